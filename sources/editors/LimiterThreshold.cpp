#include "LimiterThreshold.h"

#include "DecimalSpinBox.h"
#include "EditedFields.h"

#include <QLocale>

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

bool show(DecimalSpinBox* box, const DLMS::Variant& threshold, int scaler)
{
    const double factor = std::pow(10.0, scaler);
    // The first value ends the not-read look and puts back the range it
    // hid: before the type's range goes on, not after.
    if (EditedFields::showsNotRead(box))
        box->setValue(box->maximum());
    int decimals = std::max(-scaler, 0);
    if (DlmsNumbers::isWholeNumber(threshold.type())) {
        // The type's whole range, every digit: a double rounds a 64-bit
        // number past 2^53.
        box->setDecimals(decimals);
        box->setSingleStep(factor);
        box->setWholeNumbers(threshold.type(), scaler);
        return EditedFields::showNumber(box, threshold, scaler);
    }
    box->setAnyNumbers();
    // The ends in units, moved as the value is, so that the type's largest
    // value lies inside: a float's own digits (the largest float32 shows as
    // 3.4028235e38, a little above its double).
    double low = 0;
    double high = 0;
    if (isFloat(threshold.type())) {
        high = inUnits(threshold.type() == DLMS::Float32 ? DLMS::Variant(std::numeric_limits<float>::max())
                                                         : DLMS::Variant(std::numeric_limits<double>::max()),
                       scaler);
        low = -high;
    }
    // A float64 scaled up may pass what a double holds: the box stops there.
    const double top = std::numeric_limits<double>::max();
    const double first = std::max(low, -top);
    const double last = std::min(high, top);
    const double shown = inUnits(threshold, scaler);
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

void rescale(DecimalSpinBox* box, int from, int to)
{
    if (from == to)
        return;
    const int power = to - from;
    if (box->holdsWholeNumbers()) {
        // The digits entered keep their places: none is rounded away.
        const QString number = box->numberText();
        box->setDecimals(std::max({-to, 0, box->decimals() - power}));
        box->setSingleStep(std::pow(10.0, to));
        box->setWholeNumbers(box->wholeType(), to);
        if (!number.isEmpty())
            box->setNumberText(DlmsNumbers::detail::shiftDecimal(number, power));
        return;
    }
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

bool showsRead(const DecimalSpinBox* box, const DLMS::Variant& threshold, int scaler)
{
    if (box->holdsWholeNumbers()) {
        const DlmsNumbers::Entry entry = entered(box, threshold.type(), scaler);
        return entry.ok() && entry.value == threshold;
    }
    return box->value() == roundedTo(box, inUnits(threshold, scaler));
}

DlmsNumbers::Entry entered(const DecimalSpinBox* box, quint8 type, int scaler)
{
    if (box->holdsWholeNumbers())
        return DlmsNumbers::fromShown(box->numberText(), scaler, type);
    const QString shown = QString::number(box->value(), 'f', box->decimals());
    DlmsNumbers::Entry entry = DlmsNumbers::fromShown(shown, scaler, type);
    if (type != DLMS::Float32 || entry.fault != DlmsNumbers::Entry::OutOfRange)
        return entry;
    // The box's ends are the largest float in its own shortest digits, a
    // little beyond its double: that float is what they stand for.
    const DlmsNumbers::Entry wide = DlmsNumbers::fromShown(shown, scaler, DLMS::Float64);
    const double top = double(std::numeric_limits<float>::max());
    const double raw = wide.ok() ? wide.value.value().toDouble() : 0;
    if (wide.ok() && std::abs(raw) > top && std::abs(raw) <= top * (1 + 1e-7)) {
        entry.value = DLMS::Variant(float(std::copysign(top, raw)));
        entry.fault = DlmsNumbers::Entry::None;
    }
    return entry;
}

} // namespace LimiterThreshold
