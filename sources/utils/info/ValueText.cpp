#include "ValueText.h"

#include <QDateTime>
#include <QLocale>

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
