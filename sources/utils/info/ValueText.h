#pragma once

#include "CosemDateTime.h"
#include "NumberText.h"
#include "Variant.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

// How the program shows what a meter holds, the same on pages, in table
// models and in workbooks: numbers with every digit, date-times as the text
// of DLMS::DateTime::toString ("02.11.2026 10:15:00", "*" for a field not
// specified), and in a workbook a real moment as a date cell.
namespace Utils {

// What a column or a field holds, decided once from what is known of it;
// a value's own date-time tag is honoured whatever the kind.
enum class ValueKind { Plain, DateTime };

// The time of a clock (class 8, attribute 2) or an attribute the collection
// types as date-time.
ValueKind valueKind(quint16 classId, quint16 attribute, quint8 dictionaryType);

// The date-time a value holds: a tagged date-time (type 25), or a 12-byte
// octet-string where the caller knows the field holds one.
bool cosemDateTime(const DLMS::Variant& value, bool octetStringIsDateTime, DLMS::DateTime* out);

// The program's text of a date-time, without hundredths.
QString dateTimeText(const DLMS::DateTime& value);

// The text of a tagged date, time or date-time (types 25, 26, 27), or of a
// 12-byte octet-string where the caller knows it is a date-time; a null
// string for any other value.
QString dateTimeText(const DLMS::Variant& value, bool octetStringIsDateTime);

// A workbook cell: the moment as a QDateTime when every field to the second
// is given (a real date) and the local clock shows it, else the text.
QVariant dateTimeCell(const DLMS::DateTime& value);
// The same from the program's text, as a model keeps it.
QVariant dateTimeCell(const QString& text);

// While one lives, dateTimeCell on this thread takes the local zone's offset
// of a day from hourly samples taken once per year, instead of a conversion
// per moment that rereads the zone (a long table has one per row). Only a
// day near a change of the offset is still converted moment by moment.
class LocalZoneSnapshot
{
public:
    LocalZoneSnapshot();
    ~LocalZoneSnapshot();
    LocalZoneSnapshot(const LocalZoneSnapshot&) = delete;
    LocalZoneSnapshot& operator=(const LocalZoneSnapshot&) = delete;

    // The snapshot of this thread, or null.
    static LocalZoneSnapshot* current();
    // The offset from UTC in seconds of every moment of the day, when the
    // offset stays the same from two days before to two days after it.
    bool dayOffset(const QDate& date, int* seconds);

private:
    QHash<int, QVector<int>> m_years;
    LocalZoneSnapshot* m_outer;
};

// The shortest decimal that reads back as the same floating-point value: a
// float32 0.1 shows as 0.1, not as the double nearest to it.
QString floatText(const DLMS::Variant& value);

// A number times 10^scaler in fixed notation, every digit exact: an integer's
// own digits, a float's shortest digits that read back to it, shifted in
// decimal. Anything else (a string, an enum, bytes) is no number and shows
// its own text, unscaled.
QString scaledNumberText(const DLMS::Variant& value, int scaler);

// The text a line edit shows for the bytes of a visible-string or utf8-string:
// false when no text gives those bytes back when sent again (a visible-string
// beyond printable ASCII, bytes that are no UTF-8, a cut character) or when a
// field would not show them (control characters, zero bytes, invisible format
// characters: see hasInvisibleCharacter).
bool fieldText(const QByteArray& bytes, quint8 type, QString* text);
// The same for a value; false for any other type.
bool fieldText(const DLMS::Variant& value, QString* text);
// The bytes as the tool tips name them: "41 FF 80".
QString bytesText(const QByteArray& bytes);

} // namespace Utils
