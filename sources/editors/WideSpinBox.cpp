/*
 * A spin box for whole numbers whose range may reach the top of quint64 or the bottom of qint64.
 * The number held is kept in a signed and an unsigned member, and m_unsigned says which one
 * counts; the text may meanwhile be an entry outside the range. Typing goes through takeText(),
 * which updates the number only when parse() accepts the text. Setters and steps go through
 * display(), which rewrites the text as well. m_notRead marks a blank box that stands for no
 * value, until a number is displayed or something is typed.
 */
#include "WideSpinBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <limits>

namespace {

// A text as a whole number: an optional sign and decimal digits; `fits`
// false when they are more than 64 bits hold.
struct Digits {
    bool number = false;
    bool negative = false;
    bool fits = false;
    // Without the sign; 0 when the digits overflow, so `fits` has to be tested before it is used.
    quint64 magnitude = 0;
};

Digits digitsOf(const QString& text)
{
    Digits digits;
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        digits.negative = t.at(0) == QLatin1Char('-');
        t.remove(0, 1);
    }
    if (t.isEmpty())
        return digits;
    for (const QChar c : qAsConst(t)) {
        // Only the ASCII digits pass: a group separator, a second sign or a digit of another
        // script makes the text no number.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return digits;
    }
    digits.number = true;
    digits.magnitude = t.toULongLong(&digits.fits);
    return digits;
}

// 2^63, the magnitude of the lowest qint64 and one more than the highest can hold.
constexpr quint64 signedTopMagnitude = quint64(std::numeric_limits<qint64>::max()) + 1;

} // namespace

WideSpinBox::WideSpinBox(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    display(0, 0);
    // textEdited is not emitted for setText(), so the text display() writes does not come back
    // through here.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { takeText(true); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        takeText(false);
        // A number of the range in its own form ("+5" as 5); any other entry
        // stays as typed for the Write to name. Passing through a blank box
        // leaves it standing for no value.
        if (hasValue())
            display(m_signed, m_unsignedValue);
    });
}

void WideSpinBox::setRange(qint64 minimum, quint64 maximum)
{
    m_unsigned = minimum >= 0;
    m_min = minimum;
    // Capped in signed mode, so that the casts of m_max to qint64 elsewhere keep its value.
    m_max = m_unsigned ? maximum : std::min<quint64>(maximum, quint64(std::numeric_limits<qint64>::max()));
    updateGeometry();
    // A new range shows no value where none was read.
    if (m_notRead) {
        // Only the held number is clamped here. Going through display() would fill the blank box
        // and emit valueChanged().
        m_unsignedValue = m_unsigned ? std::min(std::max(m_unsignedValue, quint64(m_min)), m_max) : 0;
        m_signed = m_unsigned ? qint64(m_unsignedValue) : std::min(std::max(m_signed, m_min), qint64(m_max));
        return;
    }
    // The setter clamps the held number to the new range, and its display() replaces any entry
    // still in the text.
    if (m_unsigned)
        setUnsignedValue(m_unsignedValue);
    else
        setSignedValue(m_signed);
}

void WideSpinBox::setTypeRange(quint8 type)
{
    const QPair<qint64, quint64> range = DlmsNumbers::integerRange(type);
    setRange(range.first, range.second);
}

void WideSpinBox::setNumber(const DLMS::Variant& number)
{
    if (DLMS::Variant::isUnsignedType(number.type()))
        setUnsignedValue(number.toUInt64());
    else
        setSignedValue(number.toInt64());
}

// The same bits read by the box's mode: 0xFFFFFFFF is 4294967295 in an unsigned box and -1 in a
// signed one, before the range is applied.
void WideSpinBox::setBits(quint32 bits)
{
    if (m_unsigned)
        setUnsignedValue(bits);
    else
        setSignedValue(qint32(bits));
}

bool WideSpinBox::setNumberText(const QString& text)
{
    qint64 s = 0;
    quint64 u = 0;
    // A refused text changes nothing: a box not read stays so.
    if (!parse(text, &s, &u))
        return false;
    display(s, u);
    return true;
}

void WideSpinBox::setSignedValue(qint64 value)
{
    if (m_unsigned) {
        setUnsignedValue(value < 0 ? 0 : quint64(value));
        return;
    }
    value = std::max(value, m_min);
    value = std::min(value, qint64(m_max));
    display(value, quint64(value));
}

void WideSpinBox::setUnsignedValue(quint64 value)
{
    if (!m_unsigned) {
        // Limited before the cast, as a number above qint64's top would turn negative.
        setSignedValue(value > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                           : qint64(value));
        return;
    }
    value = std::max(value, quint64(m_min));
    value = std::min(value, m_max);
    display(qint64(value), value);
}

qint64 WideSpinBox::signedValue() const
{
    return m_signed;
}

quint64 WideSpinBox::unsignedValue() const
{
    return m_unsignedValue;
}

QSize WideSpinBox::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    int width = 0;
    // Both ends are measured, since the minimum can be the longer text: -128 against 127.
    for (const QString& text : {QString::number(m_min), QString::number(m_max), specialValueText()})
        width = qMax(width, metrics.horizontalAdvance(text + QLatin1Char(' ')));
    // As the spin boxes of Qt measure theirs: room for the cursor.
    width += 2;
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QSize contents(width, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, contents, this).expandedTo(QApplication::globalStrut());
}

QSize WideSpinBox::minimumSizeHint() const
{
    // A value read from the meter shows whole, whatever the room.
    return sizeHint();
}

void WideSpinBox::showNotRead()
{
    // The held number stays and no valueChanged() goes out; a later step starts from that number.
    m_notRead = true;
    lineEdit()->setText(QString());
}

QString WideSpinBox::textOf(qint64 signedValue, quint64 unsignedValue) const
{
    // As QSpinBox: the special text stands for the minimum.
    if (!specialValueText().isEmpty() && (m_unsigned ? unsignedValue == quint64(m_min) : signedValue == m_min))
        return specialValueText();
    return m_unsigned ? QString::number(unsignedValue) : QString::number(signedValue);
}

QString WideSpinBox::valueText() const
{
    if (m_notRead)
        return QString();
    // In a box of 0 to 255, a typed "007" gives "7", while "300" comes back as typed.
    return hasValue() ? textOf(m_signed, m_unsignedValue) : lineEdit()->text().trimmed();
}

bool WideSpinBox::hasValue() const
{
    qint64 s = 0;
    quint64 u = 0;
    // Judged by the text now in the box, not by the number held, which may be older than an entry
    // out of range.
    return !m_notRead && parse(lineEdit()->text(), &s, &u);
}

DlmsNumbers::Entry WideSpinBox::entry(quint8 type) const
{
    if (m_notRead)
        return DlmsNumbers::Entry();
    QString shown = lineEdit()->text().trimmed();
    if (!specialValueText().isEmpty() && shown == specialValueText().trimmed())
        shown = QString::number(m_min);
    return DlmsNumbers::fromShown(shown, 0, type);
}

bool WideSpinBox::parse(const QString& text, qint64* signedValue, quint64* unsignedValue) const
{
    // Compared first, since the special text need not be a number.
    if (!specialValueText().isEmpty() && text == specialValueText()) {
        *signedValue = m_min;
        *unsignedValue = quint64(m_min);
        return true;
    }
    const Digits digits = digitsOf(text);
    if (!digits.number || !digits.fits)
        return false;
    if (m_unsigned) {
        // A minus is refused whatever follows it, so "-0" is no value of an unsigned box.
        if (digits.negative || digits.magnitude < quint64(m_min) || digits.magnitude > m_max)
            return false;
        *unsignedValue = digits.magnitude;
        *signedValue = qint64(digits.magnitude);
        return true;
    }
    if (digits.negative ? digits.magnitude > signedTopMagnitude : digits.magnitude > m_max)
        return false;
    // The subtraction wraps in unsigned arithmetic: 5 becomes 2^64 - 5, which is -5 as qint64.
    // This also reaches -2^63, whose magnitude no qint64 holds.
    const qint64 value = digits.negative ? qint64(0 - digits.magnitude) : qint64(digits.magnitude);
    if (value < m_min)
        return false;
    *signedValue = value;
    *unsignedValue = quint64(value);
    return true;
}

// Where parse() refuses a number out of range, this one clamps it: in a box of 0 to 255, "300"
// gives 255 and "-4" gives 0. Digits beyond 64 bits count as the end on their side. When the text
// is no number the outputs stay untouched, which stepBy() relies on.
bool WideSpinBox::nearestShown(qint64* signedValue, quint64* unsignedValue) const
{
    const Digits digits = digitsOf(lineEdit()->text());
    if (!digits.number)
        return false;
    if (m_unsigned) {
        quint64 value = digits.negative ? quint64(m_min) : digits.fits ? digits.magnitude : m_max;
        value = std::min(std::max(value, quint64(m_min)), m_max);
        *unsignedValue = value;
        *signedValue = qint64(value);
        return true;
    }
    qint64 value = 0;
    if (digits.negative)
        value = !digits.fits || digits.magnitude > signedTopMagnitude ? m_min : qint64(0 - digits.magnitude);
    else
        value = !digits.fits || digits.magnitude > m_max ? qint64(m_max) : qint64(digits.magnitude);
    value = std::min(std::max(value, m_min), qint64(m_max));
    *signedValue = value;
    *unsignedValue = quint64(value);
    return true;
}

QValidator::State WideSpinBox::validate(QString& input, int&) const
{
    const QString trimmed = input.trimmed();
    // On the way to a number: the Write names it if it stays so.
    if (trimmed.isEmpty() || trimmed == QLatin1String("+") || (trimmed == QLatin1String("-") && !m_unsigned))
        return QValidator::Intermediate;
    qint64 s = 0;
    quint64 u = 0;
    if (parse(input, &s, &u))
        return QValidator::Acceptable;
    // Any other number stays as typed, beyond the range too; an unsigned
    // box takes no minus, as a spin box of Qt's does not.
    const Digits digits = digitsOf(trimmed);
    return digits.number && !(m_unsigned && digits.negative) ? QValidator::Intermediate : QValidator::Invalid;
}

// With 300 typed in a box of 0 to 255, a step down gives 254 and a step up 255, as nearestShown()
// starts both from 255.
void WideSpinBox::stepBy(int steps)
{
    // From the number shown, or where none is shown from the one held.
    qint64 s = m_signed;
    quint64 u = m_unsignedValue;
    nearestShown(&s, &u);
    if (m_unsigned) {
        quint64 value = u;
        // The step is compared with the room left, so that nothing wraps past an end: from 2 with
        // minimum 0, five down gives 0. Otherwise adding the negative step as quint64 wraps to a
        // subtraction, 10 and -3 giving 7. It is widened before it is negated because the lowest
        // int has no positive int.
        if (steps < 0)
            value = quint64(-qint64(steps)) > value - quint64(m_min) ? quint64(m_min) : value + quint64(qint64(steps));
        else
            value = quint64(steps) > m_max - value ? m_max : value + quint64(steps);
        setUnsignedValue(value);
    } else {
        qint64 value = s;
        // Neither bound can overflow: in signed mode m_min is below 0 and m_max is not, and each
        // is moved inward. In -128 to 127, five down from -126 finds -126 below -123 and stops at
        // -128.
        if (steps < 0)
            value = value < m_min - steps ? m_min : value + steps;
        else
            value = value > qint64(m_max) - steps ? qint64(m_max) : value + steps;
        setSignedValue(value);
    }
    selectAll();
}

QAbstractSpinBox::StepEnabled WideSpinBox::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    // An entry that is no number of the range steps into it either way.
    if (!m_notRead && !hasValue())
        return StepUpEnabled | StepDownEnabled;
    // A box not read comes here too and is judged by the number it still holds.
    StepEnabled enabled = StepNone;
    if (m_unsigned ? m_unsignedValue > quint64(m_min) : m_signed > m_min)
        enabled |= StepDownEnabled;
    // The test for a negative number is needed because -1 cast to quint64 would look larger than
    // any maximum.
    if (m_unsigned ? m_unsignedValue < m_max : quint64(m_signed) < m_max || m_signed < 0)
        enabled |= StepUpEnabled;
    return enabled;
}

void WideSpinBox::display(qint64 signedValue, quint64 unsignedValue)
{
    // The first number after not read counts as a change even when it equals the one held.
    const bool changed = m_signed != signedValue || m_unsignedValue != unsignedValue || m_notRead;
    // The members are set before the text, so a slot on the line edit's textChanged already finds
    // the new number.
    m_notRead = false;
    m_signed = signedValue;
    m_unsignedValue = unsignedValue;
    lineEdit()->setText(textOf(signedValue, unsignedValue));
    if (changed)
        emit valueChanged();
}

void WideSpinBox::takeText(bool typed)
{
    // Whatever the engineer typed is an entry, no longer a value not read.
    const bool notRead = m_notRead;
    // Cleared before the parse, so that a lone "-" or a number out of range counts as an entry
    // too. When editing merely finishes, a blank box keeps the flag.
    if (typed)
        m_notRead = false;
    qint64 s = 0;
    quint64 u = 0;
    // The number held stays the last valid one, and no signal tells of the refused text.
    if (!parse(lineEdit()->text(), &s, &u))
        return;
    const bool changed = m_signed != s || m_unsignedValue != u || notRead;
    m_notRead = false;
    m_signed = s;
    m_unsignedValue = u;
    if (changed)
        emit valueChanged();
}
