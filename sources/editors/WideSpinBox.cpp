#include "WideSpinBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <limits>

WideSpinBox::WideSpinBox(QWidget* parent)
    : QAbstractSpinBox(parent)
{
    display(0, 0);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { takeText(); });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        takeText();
        // Passing through a blank box leaves it standing for no value.
        if (!m_notRead)
            display(m_signed, m_unsignedValue);
    });
}

void WideSpinBox::setRange(qint64 minimum, quint64 maximum)
{
    m_unsigned = minimum >= 0;
    m_min = minimum;
    m_max = m_unsigned ? maximum : std::min<quint64>(maximum, quint64(std::numeric_limits<qint64>::max()));
    updateGeometry();
    // A new range shows no value where none was read.
    if (m_notRead) {
        m_unsignedValue = m_unsigned ? std::min(std::max(m_unsignedValue, quint64(m_min)), m_max) : 0;
        m_signed = m_unsigned ? qint64(m_unsignedValue) : std::min(std::max(m_signed, m_min), qint64(m_max));
        return;
    }
    if (m_unsigned)
        setUnsignedValue(m_unsignedValue);
    else
        setSignedValue(m_signed);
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
    m_notRead = true;
    lineEdit()->setText(QString());
}

QString WideSpinBox::valueText() const
{
    if (m_notRead)
        return QString();
    // As QSpinBox: the special text stands for the minimum.
    if (!specialValueText().isEmpty() && (m_unsigned ? m_unsignedValue == quint64(m_min) : m_signed == m_min))
        return specialValueText();
    return m_unsigned ? QString::number(m_unsignedValue) : QString::number(m_signed);
}

bool WideSpinBox::parse(const QString& text, qint64* signedValue, quint64* unsignedValue) const
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (m_unsigned) {
        if (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')))
            return false;
        const quint64 value = trimmed.toULongLong(&ok);
        if (!ok || value < quint64(m_min) || value > m_max)
            return false;
        *unsignedValue = value;
        *signedValue = qint64(value);
        return true;
    }
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok || value < m_min || value > qint64(m_max))
        return false;
    *signedValue = value;
    *unsignedValue = quint64(value);
    return true;
}

QValidator::State WideSpinBox::validate(QString& input, int&) const
{
    const QString trimmed = input.trimmed();
    if (trimmed.isEmpty() || (trimmed == QLatin1String("-") && !m_unsigned))
        return QValidator::Intermediate;
    qint64 s = 0;
    quint64 u = 0;
    if (parse(trimmed, &s, &u))
        return QValidator::Acceptable;
    // Digits that could still grow into a value in range.
    bool ok = false;
    if (m_unsigned)
        trimmed.toULongLong(&ok);
    else
        trimmed.toLongLong(&ok);
    return ok && !(m_unsigned && trimmed.startsWith(QLatin1Char('-'))) ? QValidator::Intermediate
                                                                        : QValidator::Invalid;
}

void WideSpinBox::fixup(QString& input) const
{
    input = valueText();
}

void WideSpinBox::stepBy(int steps)
{
    if (m_unsigned) {
        quint64 value = m_unsignedValue;
        if (steps < 0)
            value = quint64(-qint64(steps)) > value - quint64(m_min) ? quint64(m_min) : value + quint64(qint64(steps));
        else
            value = quint64(steps) > m_max - value ? m_max : value + quint64(steps);
        setUnsignedValue(value);
    } else {
        qint64 value = m_signed;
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
    StepEnabled enabled = StepNone;
    if (m_unsigned ? m_unsignedValue > quint64(m_min) : m_signed > m_min)
        enabled |= StepDownEnabled;
    if (m_unsigned ? m_unsignedValue < m_max : quint64(m_signed) < m_max || m_signed < 0)
        enabled |= StepUpEnabled;
    return enabled;
}

void WideSpinBox::display(qint64 signedValue, quint64 unsignedValue)
{
    const bool changed = m_signed != signedValue || m_unsignedValue != unsignedValue || m_notRead;
    m_notRead = false;
    m_signed = signedValue;
    m_unsignedValue = unsignedValue;
    lineEdit()->setText(valueText());
    if (changed)
        emit valueChanged();
}

void WideSpinBox::takeText()
{
    qint64 s = 0;
    quint64 u = 0;
    if (!parse(lineEdit()->text(), &s, &u))
        return;
    const bool changed = m_signed != s || m_unsignedValue != u || m_notRead;
    m_notRead = false;
    m_signed = s;
    m_unsignedValue = u;
    if (changed)
        emit valueChanged();
}
