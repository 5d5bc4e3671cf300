#pragma once

#include "CosemDateTime.h"

#include <QRegularExpression>
#include <QString>

// Strict reading of the typed and stored text forms of COSEM dates and
// times ("01.04.* 00:00:00", "*:30:*"). A text is taken only when the whole
// of it has the pattern's shape and every group is "*" (not specified) or a
// decimal number within its field's range; nothing is cut to 8 or 16 bits,
// so "256" never becomes 0 and "12:30" never becomes a time.
namespace CosemText {

// One group: "*" gives notSpecified, else only ASCII digits whose value lies
// from min to max.
bool parseField(const QString& text, int min, int max, int notSpecified, int& value);

// pattern groups 1-3: hour, minute, second. Hundredths become 0.
bool parseTime(const QString& text, const QRegularExpression& pattern, DLMS::Time& time);

// pattern groups 1-6: day, month, year, hour, minute, second. Day of week
// not specified, hundredths 0, deviation and clock status not specified.
// The result must also be a real date (31 February is refused).
bool parseDateTime(const QString& text, const QRegularExpression& pattern, DLMS::DateTime& dateTime);

// An edited day, month or year cell: a value of 0 or less means not
// specified; any other value must lie within the field's range and be a
// whole number. Returns false for anything else.
bool parseDay(const QVariant& value, quint8& day);
bool parseMonth(const QVariant& value, quint8& month);
bool parseYear(const QVariant& value, quint16& year);

} // namespace CosemText
