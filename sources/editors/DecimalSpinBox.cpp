#include "DecimalSpinBox.h"

#include "DlmsNumbers.h"
#include "NumberSpinBox.h"

#include <QLineEdit>
#include <QLocale>

#include <algorithm>

namespace {

// Takes texts without a sign or leading zeros, since the longer whole part counts as the larger
// number: 9.5 is below 10 because one digit is fewer than two.
int compareMagnitude(const QString& a, const QString& b)
{
    const QString aWhole = a.section(QLatin1Char('.'), 0, 0);
    const QString bWhole = b.section(QLatin1Char('.'), 0, 0);
    if (aWhole.size() != bWhole.size())
        return aWhole.size() < bWhole.size() ? -1 : 1;
    if (aWhole != bWhole)
        return aWhole < bWhole ? -1 : 1;
    QString aFraction = a.section(QLatin1Char('.'), 1);
    QString bFraction = b.section(QLatin1Char('.'), 1);
    // Padded to equal length, fractions compare as text: 5 against 25 becomes 50 against 25, so .5
    // is the larger.
    const int places = std::max(aFraction.size(), bFraction.size());
    aFraction = aFraction.leftJustified(places, QLatin1Char('0'));
    bFraction = bFraction.leftJustified(places, QLatin1Char('0'));
    return aFraction == bFraction ? 0 : (aFraction < bFraction ? -1 : 1);
}

// Below, equal to or above (-1, 0, 1): decimal texts in the C locale,
// digit by digit, as no double tells 64-bit numbers apart.
int compareDecimal(const QString& a, const QString& b)
{
    const QString x = DlmsNumbers::detail::shiftDecimal(a, 0);
    const QString y = DlmsNumbers::detail::shiftDecimal(b, 0);
    const bool xNegative = x.startsWith(QLatin1Char('-'));
    const bool yNegative = y.startsWith(QLatin1Char('-'));
    if (xNegative != yNegative)
        return xNegative ? -1 : 1;
    // Between two negatives the larger magnitude is the lower number: for -3 and -2 the magnitudes
    // give 1, returned as -1.
    const int magnitude = compareMagnitude(x.mid(xNegative ? 1 : 0), y.mid(yNegative ? 1 : 0));
    return xNegative ? -magnitude : magnitude;
}

} // namespace

DecimalSpinBox::DecimalSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    // Before any other receiver: the number last announced.
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this] { m_announced = numberText(); });
    // QLineEdit emits textEdited before textChanged, and only for the user's changes. The flag
    // carries that over, so text set by code announces nothing here.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typing = true; });
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!m_typing)
            return;
        m_typing = false;
        if (m_whole)
            announce();
    });
    // Last: it sees the text once the box and announce() took it.
    auto* guard = new NumberSeparators::EntryGuard(
        this, [this](const QString& text) { return NumberSeparators::untaken(this, text, decimals()); },
        [this] { return QVariant(QVariantList{value(), m_number, m_standIn}); },
        [this](const QVariant& kept) {
            const QVariantList held = kept.toList();
            m_number = held.value(1).toString();
            m_standIn = held.value(2).toDouble();
            setValue(held.value(0).toDouble());
            if (m_whole)
                announce();
        });
    connect(this, QOverload<double>::of(&QDoubleSpinBox::valueChanged), guard, [guard] { guard->valueChanged(); });
}

QString DecimalSpinBox::separatedAsLocal(const QString& text) const
{
    const QString shown = NumberSeparators::stripped(this, text);
    if (!NumberSeparators::holdsSeparator(locale(), shown))
        return QString();
    return NumberSeparators::localText(locale(), NumberSeparators::numberIn(locale(), shown, decimals()));
}

void DecimalSpinBox::setWholeNumbers(quint8 type, int scaler)
{
    // Call this after setDecimals(): the double bounds are worked out for the places the box has
    // now. The exact ends serve validate() and stepEnabled(), the doubles serve the base class and
    // standIn().
    m_whole = true;
    m_type = type;
    m_scaler = scaler;
    const QPair<QString, QString> ends = DlmsNumbers::shownRange(type, scaler);
    m_lowest = ends.first;
    m_highest = ends.second;
    const QPair<double, double> inside = DlmsNumbers::shownBounds(type, scaler, decimals());
    m_low = inside.first;
    m_high = inside.second;
    // A number of another range stands for nothing now.
    m_number.clear();
    // May clamp the value and redraw the text, so the old digits have to be gone by now.
    setRange(m_low, m_high);
}

void DecimalSpinBox::setAnyNumbers()
{
    // The base class keeps the range of the last type until the caller sets another.
    m_whole = false;
    m_number.clear();
}

bool DecimalSpinBox::setNumberText(const QString& number)
{
    if (!m_whole)
        return false;
    const QString exact = DlmsNumbers::detail::shiftDecimal(number, 0);
    QString local = exact.isNull() ? QString() : localText(exact);
    int at = 0;
    // Checked before any member changes, so a refused number leaves the box as it was.
    if (local.isNull() || validate(local, at) != QValidator::Acceptable)
        return false;
    m_number = exact;
    m_standIn = standIn(exact);
    setValue(m_standIn);
    // Another number of the same stand-in: the base class saw no change.
    announce();
    return true;
}

QString DecimalSpinBox::numberText() const
{
    const QString shown = lineEdit()->displayText();
    if (!specialValueText().isEmpty() && shown == specialValueText())
        return QString();
    const QString number = DlmsNumbers::detail::shiftDecimal(plainText(shown), 0);
    return number.isNull() ? QString() : number;
}

QValidator::State DecimalSpinBox::validate(QString& input, int& pos) const
{
    // Intermediate lets the entry stand while it is being typed; Invalid makes the line edit
    // refuse the key.
    if (NumberSeparators::untaken(this, input, decimals()))
        return NumberSeparators::looksLikeNumber(locale(), NumberSeparators::stripped(this, input))
            ? QValidator::Intermediate
            : QValidator::Invalid;
    if (!m_whole) {
        // The number as the base takes it; the text stays as typed.
        QString number = separatedAsLocal(input);
        if (number.isNull())
            return QDoubleSpinBox::validate(input, pos);
        // The base class gets a copy and a cursor of its own, so it cannot rewrite what the user
        // typed.
        int at = number.size();
        return QDoubleSpinBox::validate(number, at);
    }
    if (!specialValueText().isEmpty() && input == specialValueText())
        return QValidator::Acceptable;
    const QString number = plainText(input);
    int at = 0;
    if (at < number.size() && (number.at(at) == QLatin1Char('-') || number.at(at) == QLatin1Char('+'))) {
        // A type of no negatives takes no minus.
        if (number.at(at) == QLatin1Char('-') && !m_lowest.startsWith(QLatin1Char('-')))
            return QValidator::Invalid;
        ++at;
    }
    int digits = 0;
    int places = 0;
    bool point = false;
    for (; at < number.size(); ++at) {
        const QChar c = number.at(at);
        if (c == QLatin1Char('.')) {
            if (point || decimals() == 0)
                return QValidator::Invalid;
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Digits before and after the point are counted apart: 12.50 gives two digits and two
            // places.
            ++(point ? places : digits);
        } else {
            return QValidator::Invalid;
        }
    }
    if (places > decimals())
        return QValidator::Invalid;
    // Nothing, a lone sign or a lone point may still become a number. Text that plainText() cannot
    // read also ends here, as it arrives empty.
    if (digits + places == 0)
        return QValidator::Intermediate;
    // More digits only take it further out.
    return compareDecimal(number, m_lowest) >= 0 && compareDecimal(number, m_highest) <= 0 ? QValidator::Acceptable
                                                                                           : QValidator::Invalid;
}

void DecimalSpinBox::fixup(QString& input) const
{
    // The base class removes the locale's group separators. Where the point groups thousands, 1.5
    // would turn into 15, so text with a separator is left alone.
    if (!NumberSeparators::holdsSeparator(this, input))
        QDoubleSpinBox::fixup(input);
}

double DecimalSpinBox::valueFromText(const QString& text) const
{
    // An entry that cannot be taken leaves the value unchanged.
    if (!m_whole) {
        if (NumberSeparators::untaken(this, text, decimals()))
            return value();
        const QString number = separatedAsLocal(text);
        return QDoubleSpinBox::valueFromText(number.isNull() ? text : number);
    }
    if (!specialValueText().isEmpty() && text == specialValueText())
        return minimum();
    const QString number = DlmsNumbers::detail::shiftDecimal(plainText(text), 0);
    if (number.isNull())
        return value();
    const double d = standIn(number);
    // The box's own text taken: the number it shows from now on.
    if (text == lineEdit()->displayText()) {
        // Written from a const method, hence mutable. Any other text passed in is only converted
        // and must not replace the digits on display.
        m_number = number;
        m_standIn = d;
    }
    return d;
}

QString DecimalSpinBox::textFromValue(double value) const
{
    // Exact comparison of doubles works because standIn() rounds as the base class does. If
    // decimals() was lowered and the digits no longer fit, localText() is null and the base class
    // formats the value.
    if (m_whole && !m_number.isEmpty() && value == m_standIn) {
        const QString text = localText(m_number);
        if (!text.isNull())
            return text;
    }
    return QDoubleSpinBox::textFromValue(value);
}

void DecimalSpinBox::stepBy(int steps)
{
    if (!m_whole) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // Takes in text still being typed, so that the step starts from the number on display.
    interpretText();
    // In the meter's numbers: a step past 2^53 is lost in a double.
    const DlmsNumbers::Entry now = DlmsNumbers::fromShown(numberText(), m_scaler, m_type);
    // Read as an unsigned 64-bit number, so a narrow type of the box does not limit the step.
    const DlmsNumbers::Entry step =
        DlmsNumbers::fromShown(QString::number(singleStep(), 'f', decimals()), m_scaler, DLMS::Long64Unsigned);
    if (!now.ok() || !step.ok() || steps == 0) {
        QDoubleSpinBox::stepBy(steps);
        return;
    }
    // Counted from the type's lowest number up, held to its range.
    const QPair<qint64, quint64> range = DlmsNumbers::integerRange(m_type);
    // Unsigned arithmetic wraps, so one offset serves signed and unsigned types. For a range of
    // -128 to 127 the span is 255 and -3 has offset 125; a step of 5 up gives 130, which is 2.
    const quint64 low = quint64(range.first);
    const quint64 span = range.second - low;
    const bool isUnsigned = DLMS::Variant::isUnsignedType(m_type);
    quint64 offset = (isUnsigned ? now.value.toUInt64() : quint64(now.value.toInt64())) - low;
    // Widened before negating, as the lowest int has no positive counterpart in an int.
    const quint64 count = steps < 0 ? quint64(-qint64(steps)) : quint64(steps);
    const quint64 each = step.value.toUInt64();
    // Dividing first avoids an overflowing product: with span 255 and a step of 100, three steps
    // exceed 255 / 100 = 2 and become the whole span. The check for zero guards the division.
    const quint64 delta = each != 0 && count > span / each ? span : count * each;
    // Compares the room left instead of the sum, which could wrap past 64 bits.
    if (steps > 0)
        offset = span - offset < delta ? span : offset + delta;
    else
        offset = offset < delta ? 0 : offset - delta;
    const quint64 bits = low + offset;
    // The signedness has to follow the type, or -1 would be shown as 18446744073709551615.
    const DLMS::Variant next = isUnsigned ? DLMS::Variant(bits) : DLMS::Variant(qint64(bits));
    setNumberText(DlmsNumbers::shownText(next, m_scaler));
    // As the base class leaves a step.
    selectAll();
}

QAbstractSpinBox::StepEnabled DecimalSpinBox::stepEnabled() const
{
    const QString number = m_whole ? numberText() : QString();
    // In plain mode, at the special text or with an unfinished entry there are no digits to
    // compare, so the base class decides.
    if (number.isEmpty() || isReadOnly())
        return QDoubleSpinBox::stepEnabled();
    // Several exact numbers near an end can share the end's double. The base class would then
    // disable a step that is still possible, so the digits are compared.
    StepEnabled enabled = StepNone;
    if (compareDecimal(number, m_lowest) > 0)
        enabled |= StepDownEnabled;
    if (compareDecimal(number, m_highest) < 0)
        enabled |= StepUpEnabled;
    return enabled;
}

QString DecimalSpinBox::plainText(const QString& shown) const
{
    return NumberSeparators::numberIn(locale(), NumberSeparators::stripped(this, shown), decimals());
}

QString DecimalSpinBox::localText(const QString& number) const
{
    QString whole = number.section(QLatin1Char('.'), 0, 0);
    const QString fraction = number.section(QLatin1Char('.'), 1);
    // Null instead of a rounded number: callers take it as a refusal.
    if (fraction.size() > decimals())
        return QString();
    const QLocale here = locale();
    whole.replace(QLatin1Char('-'), here.negativeSign());
    if (decimals() == 0)
        return whole;
    // With two decimals and a decimal comma, -12.5 becomes -12,50. No group separators are added.
    return whole + here.decimalPoint() + fraction.leftJustified(decimals(), QLatin1Char('0'));
}

double DecimalSpinBox::standIn(const QString& number) const
{
    // As the base class rounds a value to its places, so that it keeps it.
    const double nearest = std::min(std::max(number.toDouble(), m_low), m_high);
    const double rounded = QString::number(nearest, 'f', decimals()).toDouble();
    // Rounding to the places can step over an end, so the result is clamped again.
    return std::min(std::max(rounded, m_low), m_high);
}

void DecimalSpinBox::announce()
{
    const QString now = numberText();
    // Silent when the base class has already signalled this number, as the constructor's first
    // connection recorded it then.
    if (now.isEmpty() || now == m_announced)
        return;
    // Set before the signals, so a receiver that calls back in does not announce the same number
    // again.
    m_announced = now;
    emit valueChanged(value());
    emit textChanged(lineEdit()->displayText());
}
