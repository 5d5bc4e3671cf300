#include "ValueText.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace Utils {

namespace {

constexpr quint16 ClockClass = 8;
constexpr quint16 ClockTime = 2;
constexpr int DateTimeSize = 12;
constexpr quint16 YearNotSpecified = 0xFFFF;
constexpr quint8 NotSpecified = 0xFF;

// DLMS::DateTime::toString, which the device state report has always printed.
const QString dateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

bool isFloat(const DLMS::Variant& value)
{
    return value.type() == DLMS::Float32 || value.type() == DLMS::Float64;
}

bool isIntegerValue(const DLMS::Variant& value)
{
    return DLMS::Variant::numericWidth(value) > 0 && value.type() != DLMS::Enum;
}

// Dividing by an exact power of ten rounds once; multiplying by 10^-n would
// round twice (0.01 has no exact double).
double scaled(double value, int scaler)
{
    if (scaler >= 0)
        return value * std::pow(10.0, scaler);
    return value / std::pow(10.0, -scaler);
}

// The full integer of a 64-bit tag and the fraction of a floating-point one;
// the other tags keep their usual reading.
double numericReading(const DLMS::Variant& value)
{
    switch (value.type()) {
    case DLMS::Long64Unsigned:
        return double(value.toUInt64());
    case DLMS::Long64:
        return double(value.toInt64());
    case DLMS::Float32:
    case DLMS::Float64:
        return value.value().toDouble();
    default:
        return double(value.toInt());
    }
}

// An integer shifted by a power of ten in its decimal text: exact for every
// 64-bit value, where a double keeps only 53 bits.
QString shiftedIntegerText(const DLMS::Variant& value, int scaler)
{
    QString digits;
    bool negative = false;
    if (DLMS::Variant::isUnsignedType(value.type())) {
        digits = QString::number(value.toUInt64());
    } else {
        const qint64 n = value.toInt64();
        negative = n < 0;
        digits = QString::number(n < 0 ? quint64(0) - quint64(n) : quint64(n));
    }
    if (scaler >= 0) {
        if (digits != QLatin1String("0"))
            digits += QString(scaler, QLatin1Char('0'));
    } else {
        const int decimals = -scaler;
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
        const QString whole = digits.left(digits.size() - decimals);
        QString fraction = digits.mid(digits.size() - decimals);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    }
    if (negative && digits != QLatin1String("0"))
        digits.prepend(QLatin1Char('-'));
    return digits;
}

// The bytes of a tagged value: the codec may hold them or the Qt form.
QByteArray taggedBytes(const DLMS::Variant& value, int size)
{
    const QVariant raw = value.value();
    if (raw.type() != QVariant::ByteArray)
        return QByteArray();
    const QByteArray bytes = raw.toByteArray();
    return bytes.size() == size ? bytes : QByteArray();
}

} // namespace

ValueKind valueKind(quint16 classId, quint16 attribute, quint8 dictionaryType)
{
    if ((classId == ClockClass && attribute == ClockTime) || dictionaryType == DLMS::DateTimeType)
        return ValueKind::DateTime;
    return ValueKind::Plain;
}

bool cosemDateTime(const DLMS::Variant& value, bool octetStringIsDateTime, DLMS::DateTime* out)
{
    if (value.type() == DLMS::DateTimeType) {
        const QByteArray bytes = taggedBytes(value, DateTimeSize);
        if (!bytes.isEmpty()) {
            const char* cursor = bytes.constData();
            *out = DLMS::readDateTime(cursor, bytes);
            return true;
        }
        const QDateTime moment = value.value().toDateTime();
        if (!moment.isValid())
            return false;
        *out = DLMS::DateTime(moment);
        return true;
    }
    if (!octetStringIsDateTime || value.type() != DLMS::OctetString)
        return false;
    const QByteArray bytes = value.toByteArray();
    if (bytes.size() != DateTimeSize)
        return false;
    const char* cursor = bytes.constData();
    *out = DLMS::readDateTime(cursor, bytes);
    return true;
}

QString dateTimeText(const DLMS::DateTime& value)
{
    return value.toString(false);
}

QString dateTimeText(const DLMS::Variant& value, bool octetStringIsDateTime)
{
    DLMS::DateTime moment;
    if (cosemDateTime(value, octetStringIsDateTime, &moment))
        return dateTimeText(moment);
    if (value.type() == DLMS::DateType) {
        const QByteArray bytes = taggedBytes(value, 5);
        if (!bytes.isEmpty()) {
            const char* cursor = bytes.constData();
            return DLMS::readDate(cursor, bytes).toString();
        }
        const QDate date = value.value().toDate();
        return date.isValid() ? DLMS::Date(date).toString() : QString();
    }
    if (value.type() == DLMS::TimeType) {
        const QByteArray bytes = taggedBytes(value, 4);
        if (!bytes.isEmpty()) {
            const char* cursor = bytes.constData();
            return DLMS::readTime(cursor, bytes).toString(false);
        }
        const QTime time = value.value().toTime();
        return time.isValid() ? DLMS::Time(time).toString(false) : QString();
    }
    return QString();
}

QVariant dateTimeCell(const DLMS::DateTime& value)
{
    const DLMS::Date& date = value.date;
    const DLMS::Time& time = value.time;
    const bool whole = date.year != YearNotSpecified && date.month != NotSpecified && date.day != NotSpecified
                    && time.hour != NotSpecified && time.minute != NotSpecified && time.second != NotSpecified;
    const QDateTime moment = whole ? QDateTime(QDate(date.year, date.month, date.day),
                                               QTime(time.hour, time.minute, time.second), Qt::LocalTime)
                                   : QDateTime();
    if (moment.isValid())
        return moment;
    return dateTimeText(value);
}

QVariant dateTimeCell(const QString& text)
{
    // Only the program's own text of a real moment is a date; any "*" is not.
    // Read by position: the general format parser cost most of a report's save.
    if (text.size() != dateTimeFormat.size())
        return text;
    for (int i = 0; i < text.size(); ++i) {
        const QChar expected = dateTimeFormat.at(i);
        const bool digit = expected.isLetter();
        const ushort c = text.at(i).unicode();
        if (digit ? (c < '0' || c > '9') : c != expected.unicode())
            return text;
    }
    const auto number = [&text](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i)
            value = value * 10 + (text.at(i).unicode() - '0');
        return value;
    };
    // A moment local time skips is not valid either.
    const QDate date(number(6, 4), number(3, 2), number(0, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    // A whole date-time takes an invalid time for midnight.
    if (!date.isValid() || !time.isValid())
        return text;
    const QDateTime moment(date, time, Qt::LocalTime);
    if (moment.isValid())
        return moment;
    return text;
}

QString floatText(const DLMS::Variant& value)
{
    if (value.type() == DLMS::Float32) {
        const float f = value.value().toFloat();
        if (!std::isfinite(f))
            return QString::number(double(f));
        for (int precision = 6; precision < 9; ++precision) {
            const QString text = QString::number(double(f), 'g', precision);
            if (text.toFloat() == f)
                return text;
        }
        return QString::number(double(f), 'g', 9);
    }
    return QString::number(value.value().toDouble(), 'g', QLocale::FloatingPointShortest);
}

QString scaledNumberText(const DLMS::Variant& value, int scaler)
{
    if (isFloat(value)) {
        const double reading = floatText(value).toDouble();
        return doubleToString(scaler == 0 ? reading : scaled(reading, scaler));
    }
    // Within the ten decimals of doubleToString, and without an exponent.
    if (isIntegerValue(value) && scaler >= -10 && scaler <= 20)
        return shiftedIntegerText(value, scaler);
    return doubleToString(scaled(numericReading(value), scaler));
}

} // namespace Utils
