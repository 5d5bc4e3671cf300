/*
 * Reads typed numbers by the desktop's separators and keeps a spin box from holding a number the
 * engineer never finished typing. validate(), fixup() and valueFromText() of the box all pass a
 * text with a separator through the same helpers, so they agree on what it means; other texts go
 * to QSpinBox. EntryGuard listens beside the box: the line edit's textEdited opens an entry and
 * records the box's state, the box's valueChanged notes that something was taken, and textChanged,
 * which reaches the guard after the box, decides whether to go back to that state.
 */
#include "NumberSpinBox.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>

namespace NumberSeparators {

namespace {

// QLocale reads a blank as the group separator where that is a no-break one.
bool blankGroup(const QLocale& locale)
{
    const QChar group = locale.groupSeparator();
    return group == QChar(0x00A0) || group == QChar(0x202F);
}

bool isGroup(const QLocale& locale, QChar c)
{
    return c == locale.groupSeparator() || (c == QLatin1Char(' ') && blankGroup(locale));
}

bool isSeparator(const QLocale& locale, QChar c)
{
    // Both '.' and ',' count on every desktop, even where the format uses neither, so that
    // plainText() can refuse them instead of the base class guessing.
    return c == QLatin1Char('.') || c == QLatin1Char(',') || c == locale.decimalPoint() || isGroup(locale, c);
}

} // namespace

bool holdsSeparator(const QLocale& locale, const QString& text)
{
    for (const QChar c : text) {
        if (isSeparator(locale, c))
            return true;
    }
    return false;
}

QString plainText(const QLocale& locale, const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    bool grouped = false;
    for (const QChar c : text) {
        // The decimal point and group separator are tested before the literal '.' and ',', so the
        // later test catches only a mark foreign to this format: "1.5" where the point is ',' and
        // groups are blanks gives null.
        if (c == locale.decimalPoint())
            plain += QLatin1Char('.');
        else if (isGroup(locale, c))
            grouped = true;
        else if (c == QLatin1Char('.') || c == QLatin1Char(','))
            return QString();
        else if (c == locale.negativeSign())
            plain += QLatin1Char('-');
        else if (c == locale.positiveSign())
            plain += QLatin1Char('+');
        else
            plain += c;
    }
    if (grouped) {
        // QLocale takes group separators only three digits apart, before any
        // decimal point: where it reads the text, they stand as it writes them.
        bool ok = false;
        locale.toDouble(text, &ok);
        if (!ok)
            return QString();
    }
    return plain;
}

QString numberIn(const QLocale& locale, const QString& text, int places)
{
    // With places 0, "4.000" on a US desktop loses its three zeros and then the bare point, giving
    // "4"; "4.5" has a digit left past the point and gives null. A null from plainText() has no
    // point and is passed on as null.
    const QString plain = plainText(locale, text);
    const int point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return plain;
    int end = plain.size();
    while (end - point - 1 > places && plain.at(end - 1) == QLatin1Char('0'))
        --end;
    if (end - point - 1 > places)
        return QString();
    return plain.left(end == point + 1 ? point : end);
}

QString localText(const QLocale& locale, const QString& plain)
{
    QString text = plain;
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    text.replace(QLatin1Char('-'), locale.negativeSign());
    text.replace(QLatin1Char('+'), locale.positiveSign());
    return text;
}

bool looksLikeNumber(const QLocale& locale, const QString& text)
{
    for (const QChar c : text) {
        const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+') || c == locale.negativeSign()
            || c == locale.positiveSign();
        if (!sign && !isSeparator(locale, c) && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

QString stripped(const QAbstractSpinBox* box, const QString& text)
{
    QString shown = text;
    // Only these two box types have a prefix and suffix; the text of another box is merely
    // trimmed.
    const auto* spin = qobject_cast<const QSpinBox*>(box);
    const auto* real = qobject_cast<const QDoubleSpinBox*>(box);
    const QString prefix = spin ? spin->prefix() : real ? real->prefix() : QString();
    const QString suffix = spin ? spin->suffix() : real ? real->suffix() : QString();
    if (!prefix.isEmpty() && shown.startsWith(prefix))
        shown.remove(0, prefix.size());
    if (!suffix.isEmpty() && shown.endsWith(suffix))
        shown.chop(suffix.size());
    return shown.trimmed();
}

bool holdsSeparator(const QAbstractSpinBox* box, const QString& text)
{
    return holdsSeparator(box->locale(), stripped(box, text));
}

bool untaken(const QAbstractSpinBox* box, const QString& text, int places)
{
    // Tested first because a special text may itself contain a '.' or ',' and would otherwise
    // count as an unfinished number.
    if (!box->specialValueText().isEmpty() && text == box->specialValueText())
        return false;
    const QString shown = stripped(box, text);
    return holdsSeparator(box->locale(), shown) && numberIn(box->locale(), shown, places).isNull();
}

// The guard is a child of the box and goes with it. The box must already own its line edit, which
// is looked up once here.
EntryGuard::EntryGuard(QAbstractSpinBox* box, std::function<bool(const QString&)> untaken,
                       std::function<QVariant()> keep, std::function<void(const QVariant&)> putBack)
    : QObject(box)
    , m_box(box)
    , m_line(box->findChild<QLineEdit*>())
    , m_untaken(std::move(untaken))
    , m_keep(keep ? std::move(keep) : [box] { return box->property("value"); })
    , m_putBack(putBack ? std::move(putBack) : [box](const QVariant& value) { box->setProperty("value", value); })
{
    // Before a keystroke or a paste changes the value: what the entry
    // starts from.
    connect(m_line, &QLineEdit::textEdited, this, [this] {
        // Only the first key of an entry records the state; later keys must not overwrite it, or
        // restore() would return to a half-typed number.
        if (!m_inEntry) {
            m_start = look();
            m_inEntry = true;
            m_took = false;
            m_untakenShown = false;
            emit started();
        }
        m_typing = true;
    });
    // After the box took the text, or left its value as it was.
    connect(m_line, &QLineEdit::textChanged, this, &EntryGuard::textChanged);
    connect(box, &QAbstractSpinBox::editingFinished, this, [this] {
        // Read before the put-back, whose change of text runs through textChanged() again.
        const bool withdraw = m_inEntry && m_untakenShown;
        m_inEntry = false;
        // The box shows what it holds, not the text it did not take.
        if (m_untaken(m_line->text()))
            m_putBack(m_keep());
        if (withdraw)
            emit withdrawn();
    });
    box->installEventFilter(this);
}

void EntryGuard::valueChanged()
{
    // The changes restore() makes are neither typing nor a new value from the page, so they must
    // not touch the entry's flags.
    if (m_restoring)
        return;
    if (m_typing)
        m_took = true;
    else
        m_inEntry = false; // set by the page, or stepped: a new start
}

bool EntryGuard::eventFilter(QObject*, QEvent* event)
{
    // Coming back into the box begins a new entry, so the next key records the state afresh. The
    // event itself is passed on.
    if (event->type() == QEvent::FocusIn)
        m_inEntry = false;
    return false;
}

EntryGuard::Look EntryGuard::look() const
{
    Look now;
    now.value = m_keep();
    now.minimum = m_box->property("minimum");
    now.maximum = m_box->property("maximum");
    now.special = m_box->specialValueText();
    now.toolTip = m_box->toolTip();
    for (const QByteArray& name : m_box->dynamicPropertyNames())
        now.properties.insert(QString::fromLatin1(name), m_box->property(name.constData()));
    return now;
}

void EntryGuard::restore()
{
    m_restoring = true;
    const Look now = look();
    m_box->setSpecialValueText(m_start.special);
    // The lower end first: a range put back never clamps the value on the way.
    m_box->setProperty("minimum", m_start.minimum);
    m_box->setProperty("maximum", m_start.maximum);
    if (now.toolTip != m_start.toolTip)
        m_box->setToolTip(m_start.toolTip);
    // An invalid QVariant removes a dynamic property: those that appeared during the entry go, and
    // the loop after this one puts back those changed or removed.
    for (auto it = now.properties.cbegin(); it != now.properties.cend(); ++it) {
        if (!m_start.properties.contains(it.key()))
            m_box->setProperty(it.key().toLatin1().constData(), QVariant());
    }
    for (auto it = m_start.properties.cbegin(); it != m_start.properties.cend(); ++it) {
        if (now.properties.value(it.key()) != it.value())
            m_box->setProperty(it.key().toLatin1().constData(), it.value());
    }
    // The value comes last, when its own range and special text are in force again; under the
    // entry's range it could be clamped.
    m_putBack(m_start.value);
    m_restoring = false;
}

void EntryGuard::textChanged(const QString& text)
{
    if (!m_typing)
        return;
    // Cleared before anything is put back: the text changes made by restore() and the put-back
    // arrive here again and must return at once.
    m_typing = false;
    m_untakenShown = m_inEntry && m_untaken(text);
    if (!m_untakenShown)
        return;
    const bool focused = m_box->hasFocus();
    // With 7 in the box of a US desktop, typing "1" makes it hold 1; the next key gives "1,",
    // which is untaken, so the box returns to 7 while the line shows "1," again. If "1,500"
    // follows, that is taken as 1500.
    if (m_took) {
        const int cursor = m_line->cursorPosition();
        restore();
        m_took = false;
        if (focused) {
            // Blocked so that the box does not read the text a second time; setText() moves the
            // cursor to the end, hence the saved position.
            const QSignalBlocker quiet(m_line);
            m_line->setText(text);
            m_line->setCursorPosition(cursor);
        }
    }
    // Without the focus there is no focus loss to end the entry, so it ends here and the text is
    // replaced by the held value.
    if (!focused) {
        m_inEntry = false;
        m_putBack(m_keep());
    }
    emit withdrawn();
}

} // namespace NumberSeparators

NumberSpinBox::NumberSpinBox(QWidget* parent)
    : QSpinBox(parent)
{
    // Made after the QSpinBox base, which has created the line edit by then. The default keep and
    // put-back work on the "value" property.
    auto* guard = new NumberSeparators::EntryGuard(
        this, [this](const QString& text) { return NumberSeparators::untaken(this, text, 0); });
    connect(this, QOverload<int>::of(&QSpinBox::valueChanged), guard, [guard] { guard->valueChanged(); });
}

bool NumberSpinBox::holdsUntakenText() const
{
    return NumberSeparators::untaken(this, lineEdit()->text(), 0);
}

QValidator::State NumberSpinBox::validate(QString& input, int& pos) const
{
    // A number that can be read is judged by the base class for range, through a copy: "4.000" on
    // a US desktop is checked as "4" while the line keeps the typed text. Intermediate lets typing
    // go on, Invalid refuses the key.
    const QString shown = NumberSeparators::stripped(this, input);
    if (!NumberSeparators::holdsSeparator(locale(), shown) || input == specialValueText())
        return QSpinBox::validate(input, pos);
    QString number = NumberSeparators::numberIn(locale(), shown, 0);
    if (number.isNull())
        return NumberSeparators::looksLikeNumber(locale(), shown) ? QValidator::Intermediate : QValidator::Invalid;
    // The digits as the base takes them; the text stays as typed.
    int at = number.size();
    return QSpinBox::validate(number, at);
}

void NumberSpinBox::fixup(QString& input) const
{
    // A text left unchanged here stays unaccepted, and the box falls back on its value instead of
    // a repaired number.
    if (!NumberSeparators::holdsSeparator(this, input))
        QSpinBox::fixup(input);
}

int NumberSpinBox::valueFromText(const QString& text) const
{
    const QString shown = NumberSeparators::stripped(this, text);
    if (!NumberSeparators::holdsSeparator(locale(), shown))
        return QSpinBox::valueFromText(text);
    const QString number = NumberSeparators::numberIn(locale(), shown, 0);
    // For a text that is no number the current value is returned, so reading "1,5" changes
    // nothing.
    return number.isNull() ? value() : QSpinBox::valueFromText(number);
}
