#include "ValueText.h"

#include "EscapedText.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

namespace Utils {

namespace {

constexpr quint16 ClockClass = 8;
constexpr quint16 ClockTime = 2;
constexpr int DateTimeSize = 12;
constexpr quint16 YearNotSpecified = 0xFFFF;
constexpr quint8 NotSpecified = 0xFF;

// DLMS::DateTime::toString, which the device state report has always printed.
const QString dateTimeFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

bool isIntegerValue(const DLMS::Variant& value)
{
    return DLMS::Variant::numericWidth(value) > 0 && value.type() != DLMS::Enum;
}

// Digits times a power of ten as fixed-point text: exact for any length, no
// exponent, no trailing zeros in the fraction, never "-0".
QString shiftedDigitsText(bool negative, QString digits, int exponent)
{
    int first = 0;
    while (first < digits.size() - 1 && digits.at(first) == QLatin1Char('0'))
        ++first;
    digits.remove(0, first);
    if (digits == QLatin1String("0"))
        return digits;
    if (exponent >= 0) {
        digits += QString(exponent, QLatin1Char('0'));
    } else {
        const int decimals = -exponent;
        if (digits.size() <= decimals)
            digits.prepend(QString(decimals - digits.size() + 1, QLatin1Char('0')));
        const QString whole = digits.left(digits.size() - decimals);
        QString fraction = digits.mid(digits.size() - decimals);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        digits = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    }
    if (negative)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

// An integer's decimal digits shifted by the scaler: a double keeps only 53
// bits and no power of ten below 1.
QString shiftedIntegerText(const DLMS::Variant& value, int scaler)
{
    if (DLMS::Variant::isUnsignedType(value.type()))
        return shiftedDigitsText(false, QString::number(value.toUInt64()), scaler);
    const qint64 n = value.toInt64();
    return shiftedDigitsText(n < 0, QString::number(n < 0 ? quint64(0) - quint64(n) : quint64(n)), scaler);
}

// The shortest digits that read back as the same float (a float32 as a
// float32), shifted by the scaler in decimal: never a double's digits.
template <typename Float>
QString shiftedFloatText(Float f, int scaler)
{
    char buffer[64];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::scientific);
    const QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // "-d.ddde+XX"
    const int e = text.indexOf(QLatin1Char('e'));
    const bool negative = text.startsWith(QLatin1Char('-'));
    QString digits = text.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = text.midRef(e + 1).toInt();
    return shiftedDigitsText(negative, digits, exponent - (digits.size() - 1) + scaler);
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

thread_local LocalZoneSnapshot* currentSnapshot = nullptr;

// Years whose moments Qt converts with the C library alone, and whose samples
// time_t holds.
constexpr int firstSampledYear = 1971;
constexpr int lastSampledYear = 2036;
// No zone's offset from UTC reaches a day; the offset of a local day is thus
// decided within two days of it in UTC.
constexpr int marginDays = 2;
constexpr int unsettledDay = std::numeric_limits<int>::min();

// The offset of each day of the year, or unsettledDay near a change. The
// samples are an hour apart: a change undone within the hour would go unseen,
// and no zone has one.
QVector<int> yearOffsets(int year)
{
    tm start{};
    start.tm_year = year - 1900;
    start.tm_mday = 1;
    const qint64 yearStart = qint64(timegm(&start));
    const int days = QDate::isLeapYear(year) ? 366 : 365;
    const int firstHour = -(marginDays + 1) * 24;
    const int lastHour = (days + marginDays + 1) * 24;
    // By hour from firstHour: the changes up to it, and its offset.
    QVector<int> changesBefore(lastHour - firstHour + 1, 0);
    QVector<int> offsets(lastHour - firstHour + 1, 0);
    long previousOffset = 0;
    int previousDst = 0;
    for (int hour = firstHour; hour <= lastHour; ++hour) {
        const time_t moment = time_t(yearStart + qint64(hour) * 3600);
        tm local{};
        localtime_r(&moment, &local);
        const int i = hour - firstHour;
        offsets[i] = int(local.tm_gmtoff);
        const bool changed = i > 0 && (local.tm_gmtoff != previousOffset || local.tm_isdst != previousDst);
        changesBefore[i] = (i > 0 ? changesBefore[i - 1] : 0) + (changed ? 1 : 0);
        previousOffset = local.tm_gmtoff;
        previousDst = local.tm_isdst;
    }
    QVector<int> result(days, unsettledDay);
    for (int day = 0; day < days; ++day) {
        const int from = (day - marginDays) * 24 - firstHour;
        const int to = (day + 1 + marginDays) * 24 - firstHour;
        if (changesBefore.at(to) == changesBefore.at(from))
            result[day] = offsets.at(from);
    }
    return result;
}

// The moment the local clock shows at these fields; invalid in an hour the
// clock skips.
QDateTime localMoment(const QDate& date, const QTime& time)
{
    int offset = 0;
    LocalZoneSnapshot* snapshot = LocalZoneSnapshot::current();
    // The same moment as the local time's, without its conversion.
    if (snapshot && snapshot->dayOffset(date, &offset))
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace

LocalZoneSnapshot::LocalZoneSnapshot()
    : m_outer(currentSnapshot)
{
    // What each conversion would do first: the zone may have changed.
    tzset();
    currentSnapshot = this;
}

LocalZoneSnapshot::~LocalZoneSnapshot()
{
    currentSnapshot = m_outer;
}

LocalZoneSnapshot* LocalZoneSnapshot::current()
{
    return currentSnapshot;
}

bool LocalZoneSnapshot::dayOffset(const QDate& date, int* seconds)
{
    const int year = date.year();
    if (year < firstSampledYear || year > lastSampledYear)
        return false;
    auto known = m_years.constFind(year);
    if (known == m_years.constEnd())
        known = m_years.insert(year, yearOffsets(year));
    const int offset = known->at(date.dayOfYear() - 1);
    if (offset == unsettledDay)
        return false;
    *seconds = offset;
    return true;
}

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
    const QDateTime moment = whole ? localMoment(QDate(date.year, date.month, date.day),
                                                 QTime(time.hour, time.minute, time.second))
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
    const QDateTime moment = localMoment(date, time);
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
    // A scaler no meter can send (a broken collection) scales nothing.
    if (scaler < std::numeric_limits<qint8>::min() || scaler > std::numeric_limits<qint8>::max())
        scaler = 0;
    if (value.type() == DLMS::Float32) {
        const float f = value.value().toFloat();
        return std::isfinite(f) ? shiftedFloatText(f, scaler) : floatText(value);
    }
    if (value.type() == DLMS::Float64) {
        const double d = value.value().toDouble();
        return std::isfinite(d) ? shiftedFloatText(d, scaler) : floatText(value);
    }
    if (isIntegerValue(value))
        return shiftedIntegerText(value, scaler);
    // No number: the meter's own text, never a number made of it.
    return value.toString();
}

bool fieldText(const QByteArray& bytes, quint8 type, QString* text)
{
    if (type != DLMS::VisibleString && type != DLMS::Utf8String)
        return false;
    if (type == DLMS::VisibleString && std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) > 0x7E; }))
        return false;
    // Invalid sequences decode as replacement characters: they do not
    // encode back to the bytes read. A field shows no control character.
    const QString decoded = QString::fromUtf8(bytes.constData(), bytes.size());
    if (decoded.toUtf8() != bytes || Utils::hasInvisibleCharacter(decoded))
        return false;
    *text = decoded;
    return true;
}

bool fieldText(const DLMS::Variant& value, QString* text)
{
    return fieldText(value.value().toByteArray(), value.type(), text);
}

QString bytesText(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace Utils
