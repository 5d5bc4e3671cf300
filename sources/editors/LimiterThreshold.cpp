#include "LimiterThreshold.h"

#include "DlmsLimiter.h"
#include "EditedFields.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <limits>

namespace LimiterThreshold {

namespace {

// Beyond these a box would only round: a float needing more shows not read.
constexpr int mostDecimals = 15;
constexpr int floatDecimals = 3;

// The number as its box shows it, rounded to the box's decimals.
double roundedTo(const QDoubleSpinBox* box, double value)
{
    return std::isfinite(value) ? QString::number(value, 'f', box->decimals()).toDouble() : value;
}

// The shortest decimal that reads back as the threshold: a float32's own
// digits, not those of the double it widens to.
QString digitsOf(const DLMS::Variant& threshold)
{
    if (threshold.type() == DLMS::Float32) {
        const float value = threshold.value().toFloat();
        for (int precision = 1; precision < 9; ++precision) {
            const QString text = QString::number(double(value), 'g', precision);
            if (float(text.toDouble()) == value)
                return text;
        }
        return QString::number(double(value), 'g', 9);
    }
    if (threshold.type() == DLMS::Float64)
        return QString::number(threshold.value().toDouble(), 'g', QLocale::FloatingPointShortest);
    return DLMS::Variant::isUnsignedType(threshold.type()) ? QString::number(threshold.toUInt64())
                                                           : QString::number(threshold.toInt64());
}

// Ten to the power moves the decimal point in the text, so that no binary
// product adds digits the number never had.
double shifted(const QString& digits, int power)
{
    const int at = digits.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = at < 0 ? digits : digits.left(at);
    const int exponent = at < 0 ? 0 : digits.mid(at + 1).toInt();
    return QStringLiteral("%1e%2").arg(mantissa).arg(exponent + power).toDouble();
}

double inUnits(const DLMS::Variant& threshold, int scaler)
{
    const double raw = rawOf(threshold);
    return std::isfinite(raw) ? shifted(digitsOf(threshold), scaler) : raw;
}

} // namespace

QPair<qint64, quint64> integerRange(quint8 type, bool* known)
{
    // Each type's whole range: a threshold is never cut on its way to the meter.
    static const QMap<quint8, QPair<qint64, quint64>> ranges{
        {DLMS::DoubleLong, {std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())}},
        {DLMS::DoubleLongUnsigned, {0, std::numeric_limits<quint32>::max()}},
        {DLMS::Integer, {-128, 127}},
        {DLMS::Long, {-32768, 32767}},
        {DLMS::Unsigned, {0, 255}},
        {DLMS::LongUnsigned, {0, 65535}},
        {DLMS::Long64, {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())}},
        {DLMS::Long64Unsigned, {0, std::numeric_limits<quint64>::max()}},
        {DLMS::Enum, {0, 255}},
    };
    const auto found = ranges.constFind(type);
    if (known)
        *known = found != ranges.constEnd();
    return found != ranges.constEnd() ? *found : QPair<qint64, quint64>(0, 127);
}

QPair<QString, QString> rangeText(quint8 type)
{
    if (isFloat(type)) {
        const double top = type == DLMS::Float32 ? double(std::numeric_limits<float>::max())
                                                 : std::numeric_limits<double>::max();
        return {QString::number(-top, 'g', 9), QString::number(top, 'g', 9)};
    }
    const QPair<qint64, quint64> range = integerRange(type);
    return {QString::number(range.first), QString::number(range.second)};
}

bool isFloat(quint8 type)
{
    return type == DLMS::Float32 || type == DLMS::Float64;
}

double rawOf(const DLMS::Variant& threshold)
{
    if (isFloat(threshold.type()))
        return threshold.value().toDouble();
    return DLMS::Variant::isUnsignedType(threshold.type()) ? double(threshold.toUInt64())
                                                           : double(threshold.toInt64());
}

bool show(QDoubleSpinBox* box, const DLMS::Variant& threshold, int scaler)
{
    const double factor = std::pow(10.0, scaler);
    const double raw = rawOf(threshold);
    // The ends in units, moved as the value is, so that the type's largest
    // value lies inside: a float's own digits (the largest float32 shows as
    // 3.4028235e38, a little above its double), an integer's.
    double low = 0;
    double high = 0;
    if (isFloat(threshold.type())) {
        high = inUnits(threshold.type() == DLMS::Float32 ? DLMS::Variant(std::numeric_limits<float>::max())
                                                         : DLMS::Variant(std::numeric_limits<double>::max()),
                       scaler);
        low = -high;
    } else {
        bool known = false;
        const QPair<qint64, quint64> range = integerRange(threshold.type(), &known);
        low = shifted(QString::number(range.first), scaler);
        high = shifted(QString::number(range.second), scaler);
        if (!known && std::isfinite(raw)) {
            low = std::min(low, raw * factor);
            high = std::max(high, raw * factor);
        }
    }
    // A float64 scaled up may pass what a double holds: the box stops there.
    const double top = std::numeric_limits<double>::max();
    const double first = std::max(low, -top);
    const double last = std::min(high, top);
    const double shown = inUnits(threshold, scaler);
    // The first value ends the not-read look and puts back the range it
    // hid: before the type's range goes on, not after.
    if (EditedFields::showsNotRead(box))
        box->setValue(box->maximum());
    int decimals = std::max(-scaler, 0);
    // A float leaves room for a fraction to be typed, and shows whole.
    if (isFloat(threshold.type()))
        decimals = std::max(decimals, floatDecimals);
    if (isFloat(threshold.type()) && std::isfinite(shown)) {
        while (decimals < mostDecimals && QString::number(shown, 'f', decimals).toDouble() != shown)
            ++decimals;
    }
    box->setDecimals(decimals);
    box->setSingleStep(factor);
    box->setRange(first, last);
    if (std::isfinite(shown) && roundedTo(box, shown) != shown) {
        EditedFields::showUnshown(box, digitsOf(threshold));
        return false;
    }
    return EditedFields::showNumber(box, shown);
}

void rescale(QDoubleSpinBox* box, int from, int to)
{
    if (from == to)
        return;
    const int power = to - from;
    const double top = std::numeric_limits<double>::max();
    const auto moved = [power, top](double value, int decimals) {
        if (!std::isfinite(value))
            return value;
        return std::max(-top, std::min(top, shifted(QString::number(value, 'f', decimals), power)));
    };
    const int decimals = box->decimals();
    const double value = moved(box->value(), decimals);
    // Ends in the type's range are exact in their own digits.
    const double low = moved(box->minimum(), mostDecimals);
    const double high = moved(box->maximum(), mostDecimals);
    // The digits entered keep their places: none is rounded away.
    box->setDecimals(std::max({-to, 0, decimals - power}));
    box->setSingleStep(std::pow(10.0, to));
    box->setRange(low, high);
    box->setValue(value);
}

bool showsRead(const QDoubleSpinBox* box, const DLMS::Variant& threshold, int scaler)
{
    return box->value() == roundedTo(box, inUnits(threshold, scaler));
}

DLMS::Variant entered(const QDoubleSpinBox* box, quint8 type, int scaler)
{
    const double raw = shifted(QString::number(box->value(), 'f', box->decimals()), -scaler);
    if (type == DLMS::Float64)
        return std::isfinite(raw) ? DLMS::Variant(raw) : DLMS::Variant();
    if (type == DLMS::Float32) {
        // The box's top, scaled back, may pass the largest float by a rounding.
        const double top = double(std::numeric_limits<float>::max());
        if (std::abs(raw) > top)
            return std::abs(raw) <= top * (1 + 1e-7) ? DLMS::Variant(float(std::copysign(top, raw))) : DLMS::Variant();
        return DLMS::Variant(float(raw));
    }
    const double whole = std::round(raw);
    if (type == DLMS::Long64Unsigned)
        return whole >= 0 && whole < 18446744073709551616.0 ? DLMS::Variant(quint64(whole)) : DLMS::Variant();
    // Beyond a 64-bit integer no type holds it, and converting it would overflow.
    if (!(std::abs(whole) < 9223372036854775808.0))
        return DLMS::Variant();
    return DlmsLimiter::thresholdValue(qint64(whole), type);
}

} // namespace LimiterThreshold
