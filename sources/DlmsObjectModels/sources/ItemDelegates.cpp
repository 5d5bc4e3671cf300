/*
 * Item view delegates that open cell editors and write a cell back only when something was
 * entered. setEditorData fills the editor and then calls CellEditor::opened, which notes what the
 * editor shows; setModelData asks CellEditor::hasEntry before it touches the model. Between the
 * two calls the state lives in dynamic properties on the editor widget, and an event filter marks
 * typing there. A value outside a spin box's range opens blank, so that closing the editor does
 * not replace it with a clamped number.
 */
#include "ItemDelegates.h"

#include "NumberSpinBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QSpinBox>
#include <QTimeEdit>

#include <limits>

namespace {

// The model must return its list of texts under this same role, or the combo box offers only the
// cell's current text.
constexpr int choicesRole = Qt::UserRole + 1;

// The values are the model's column numbers, starting at 0. The delegate tests HolidayDay to
// HolidayYear as one range, so these three must stay adjacent and in this order.
enum SpecialDaysColumn { HolidayNumber, HolidayDayId, HolidayDay, HolidayMonth, HolidayYear };

// Names of the dynamic properties that carry an editor's state; they go away with the widget.
const char* const cellOpened = "cellEditorOpened";
const char* const cellShownAtOpen = "cellEditorShownAtOpen";
const char* const cellChanged = "cellEditorChanged";
const char* const cellFollowed = "cellEditorFollowed";
// The minimum a blank spin box had before it was lowered by a step.
const char* const cellBlankMinimum = "cellEditorBlankMinimum";

// What the editor shows: spin boxes, date and time edits and combo boxes
// announce their value on Enter even when it did not change, so the value
// shown is compared, not the signals counted.
QString editorShows(const QWidget* editor)
{
    if (const auto* box = qobject_cast<const QAbstractSpinBox*>(editor))
        return box->text();
    // The index is part of the text, so moving between two items with the same text still counts
    // as a change.
    if (const auto* combo = qobject_cast<const QComboBox*>(editor))
        return QString::number(combo->currentIndex()) + QLatin1Char(' ') + combo->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    // Other editors are compared by their user property, the one Qt's delegates read and write.
    // Without one the result is empty both times, and only a typed key marks a change.
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

// A key that types into the editor, not one that moves or leaves it.
bool typesInto(const QKeyEvent* key)
{
    // These two keys carry no printable text, so the test below would miss them.
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

// Catches typing that leaves the text as it was: 5 typed over 5 is an entry, though comparing the
// texts finds no difference.
class KeyWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && typesInto(static_cast<QKeyEvent*>(event)))
            CellEditor::markChanged(static_cast<QWidget*>(watched));
        // False passes the key on to the editor; true would swallow it.
        return false;
    }
};

// setEditorData can run more than once for an open editor, so the property keeps it to one
// watcher. The watcher is the editor's child and is deleted with it.
void followChanges(QWidget* editor)
{
    if (editor->property(cellFollowed).toBool())
        return;
    editor->setProperty(cellFollowed, true);
    editor->installEventFilter(new KeyWatcher(editor));
}

// The editor shows its cell as it was: no blank, its own range.
void endBlank(QSpinBox* spin)
{
    const QVariant minimum = spin->property(cellBlankMinimum);
    if (!minimum.isValid())
        return;
    // Setting an invalid QVariant removes the property, and hasEntry then no longer takes the
    // minimum for a blank.
    spin->setProperty(cellBlankMinimum, QVariant());
    spin->setSpecialValueText(QString());
    spin->setMinimum(minimum.toInt());
    spin->setToolTip(QString());
}

} // namespace

// Call this after the editor has its value, since what it shows now is what hasEntry compares
// with. A later call starts afresh and drops an earlier typing mark.
void CellEditor::opened(QWidget* editor)
{
    followChanges(editor);
    editor->setProperty(cellOpened, true);
    editor->setProperty(cellShownAtOpen, editorShows(editor));
    editor->setProperty(cellChanged, false);
}

void CellEditor::markChanged(QWidget* editor)
{
    editor->setProperty(cellChanged, true);
}

// The blank test comes before the typing mark, so keys that leave the box blank still give no
// entry. An editor that never went through opened counts as having one, so its value is written.
bool CellEditor::hasEntry(const QWidget* editor)
{
    // Blank stands for the cell's own value, which the box cannot hold.
    if (const auto* spin = qobject_cast<const QSpinBox*>(editor)) {
        if (spin->property(cellBlankMinimum).isValid() && spin->value() == spin->minimum())
            return false;
    }
    // Nor does a text the box did not take stand for any number.
    if (const auto* number = qobject_cast<const NumberSpinBox*>(editor)) {
        if (number->holdsUntakenText())
            return false;
    }
    return !editor->property(cellOpened).toBool() || editor->property(cellChanged).toBool()
        || editorShows(editor) != editor->property(cellShownAtOpen).toString();
}

// Needs the spin box's real range set beforehand. With 1 to 31, a 7 is shown as it is; "-" or 40
// lowers the minimum to 0 and shows that 0 as blank. Ending an earlier blank first keeps repeated
// calls from lowering the minimum further each time.
void CellEditor::showNumber(QSpinBox* spin, const QVariant& number, const QString& held)
{
    endBlank(spin);
    bool ok = false;
    // Read as 64 bits so that a number too large for int fails the range test instead of being cut
    // to fit.
    const qlonglong value = number.toLongLong(&ok);
    if (ok && value >= spin->minimum() && value <= spin->maximum()) {
        spin->setValue(int(value));
        return;
    }
    // Blank: a step below the range, with a blank special text.
    spin->setProperty(cellBlankMinimum, spin->minimum());
    // The guard avoids integer overflow at the lowest int.
    if (spin->minimum() > std::numeric_limits<int>::min())
        spin->setMinimum(spin->minimum() - 1);
    // Qt takes an empty special text as none at all and would show the number, hence the single
    // space.
    spin->setSpecialValueText(QStringLiteral(" "));
    spin->setValue(spin->minimum());
    nameHeld(spin, held);
}

void CellEditor::nameHeld(QWidget* editor, const QString& held)
{
    editor->setToolTip(
        QCoreApplication::translate("CellEditor", "The cell holds %1, which this editor cannot show.").arg(held));
}

// Adds seconds to the locale's short time format when it has none: "h:mm AP" becomes "h:mm:ss AP",
// and "HH.mm" becomes "HH.mm.ss". A format without "mm" gives way to "HH:mm:ss".
QString CellEditor::timeFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s')))
        return format;
    const int minutes = format.indexOf(QLatin1String("mm"));
    if (minutes < 0)
        return QStringLiteral("HH:mm:ss");
    // The seconds after the minutes, set off as the minutes are from the hour.
    int hours = minutes - 1;
    while (hours >= 0 && format.at(hours).toLower() != QLatin1Char('h'))
        --hours;
    // A quote copied into the separator would start quoted text and turn "ss" into plain letters.
    // In "HH 'h' mm" the search stops at the quoted h and finds a quote after it, so ":" is used
    // and the result is "HH 'h' mm:ss".
    QString separator = hours < 0 ? QString() : format.mid(hours + 1, minutes - hours - 1);
    if (separator.isEmpty() || separator.contains(QLatin1Char('\'')))
        separator = QStringLiteral(":");
    return format.insert(minutes + 2, separator + QLatin1String("ss"));
}

// Widens the year to four digits so that the century is not lost: "dd/MM/yy" becomes "dd/MM/yyyy",
// followed by a space and the time format.
QString CellEditor::dateTimeFormat(const QLocale& locale)
{
    QString date = locale.dateFormat(QLocale::ShortFormat);
    // Every run of 'y' outside quoted text becomes "yyyy".
    QString whole;
    whole.reserve(date.size() + 2);
    bool quoted = false;
    bool year = false;
    for (int i = 0; i < date.size(); ++i) {
        const QChar c = date.at(i);
        // A doubled quote, which stands for a literal one, flips the flag twice and leaves it as
        // it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('y')) {
            whole += c;
            continue;
        }
        // Skips the rest of the run, so "yy" and "yyyy" both yield a single "yyyy".
        while (i + 1 < date.size() && date.at(i + 1) == QLatin1Char('y'))
            ++i;
        whole += QLatin1String("yyyy");
        year = true;
    }
    // A format without a year is replaced whole, not extended.
    if (!year)
        whole = QStringLiteral("dd.MM.yyyy");
    return whole + QLatin1Char(' ') + timeFormat(locale);
}

// Shows times in the format the editor uses, so a cell's seconds are visible before it is opened
// too.
QString CellDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.userType() == QMetaType::QTime)
        return locale.toString(value.toTime(), CellEditor::timeFormat(locale));
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A line edit cuts a text at 32,767 characters by default.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setMaxLength(std::numeric_limits<int>::max());
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        time->setDisplayFormat(CellEditor::timeFormat(time->locale()));
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    QStyledItemDelegate::setEditorData(editor, index);
    CellEditor::opened(editor);
}

// Without an entry the model gets no setData call, so opening and closing a cell leaves its value
// alone.
void CellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (CellEditor::hasEntry(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

ComboBoxDelegate::ComboBoxDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QSize ComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QItemDelegate::sizeHint(option, index).width(), 24);
}

// The list stays empty here; setEditorData fills it from the index.
QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    return combo;
}

// Returns the row of the cell's text and leaves selecting it to the caller. A text missing from
// the choices is appended: with three choices and an unknown text the result is row 3, so the
// cell's own value stays on show. An index without a model gives one empty item at row 0.
int ComboBoxDelegate::fillComboBox(QComboBox* combo, const QModelIndex& index)
{
    combo->clear();
    const QString current = index.model() ? index.data(Qt::EditRole).toString() : QString();
    const QStringList choices = index.model() ? index.data(choicesRole).toStringList() : QStringList();
    combo->addItems(choices);
    int row = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) {
        combo->addItem(current);
        row = combo->count() - 1;
    }
    return row;
}

void ComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    combo->setCurrentIndex(fillComboBox(combo, index));
    CellEditor::opened(combo);
}

void ComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (CellEditor::hasEntry(editor))
        QItemDelegate::setModelData(editor, model, index);
}

SpinBoxDelegate::SpinBoxDelegate(int minimum, int maximum, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_maximum(maximum)
    , m_minimum(minimum)
{
}

SpinBoxDelegate::SpinBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new NumberSpinBox(parent);
    spin->setRange(m_minimum, m_maximum);
    return spin;
}

void SpinBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        CellEditor::showNumber(spin, index.data(Qt::EditRole), index.data(Qt::DisplayRole).toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
    CellEditor::opened(editor);
}

void SpinBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (CellEditor::hasEntry(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

// A reversed range is ignored and the old one stays. The new limits apply to editors created
// later, and to an open one only if it is passed in; null is allowed.
void SpinBoxDelegate::setRange(QSpinBox* editor, int minimum, int maximum)
{
    if (minimum > maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    if (editor)
        editor->setRange(m_minimum, m_maximum);
}

// Goes through setRange, so a minimum above the current maximum has no effect. To move from 1–10
// to 20–30, set the maximum first; the other way round ends at 1–30.
void SpinBoxDelegate::setMinimum(QSpinBox* editor, int minimum)
{
    setRange(editor, minimum, m_maximum);
}

void SpinBoxDelegate::setMaximum(QSpinBox* editor, int maximum)
{
    setRange(editor, m_minimum, maximum);
}

SpecialDaysDeligate::SpecialDaysDeligate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* SpecialDaysDeligate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    auto spinBox = [parent](int minimum, int maximum) {
        auto* spin = new NumberSpinBox(parent);
        spin->setRange(minimum, maximum);
        return spin;
    };
    switch (index.column()) {
    case HolidayDayId: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    // Each box limits its own number only; whether the day exists in the month is not checked
    // here.
    case HolidayDay: return spinBox(1, 31);
    case HolidayMonth: return spinBox(1, 12);
    case HolidayYear: return spinBox(0, 3000);
    default: break;
    }
    // With no editor returned, the view does not open the number column for editing.
    return nullptr;
}

void SpecialDaysDeligate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == HolidayDayId) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(ComboBoxDelegate::fillComboBox(combo, index));
    } else if (index.column() >= HolidayDay && index.column() <= HolidayYear) {
        // A year of "*" opens at 0, which stands for every year; a day or a
        // month of "-" has no number of the box's and opens blank.
        const QString shown = index.data(Qt::DisplayRole).toString();
        QVariant number = index.data(Qt::EditRole);
        if (index.column() == HolidayYear && shown == QLatin1String("*"))
            number = 0;
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            CellEditor::showNumber(spin, number, shown);
    }
    CellEditor::opened(editor);
}

// A year of "*" opened at 0 and left untouched writes nothing, while typing 0 over it does write
// 0. A day of "-" left blank stays as it is.
void SpecialDaysDeligate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!CellEditor::hasEntry(editor))
        return;
    if (index.column() == HolidayDayId) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (index.column() >= HolidayDay && index.column() <= HolidayYear) {
        // The year goes as entered, a past one too; 0 means every year.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, spin->value(), Qt::EditRole);
    }
}

void SpecialDaysDeligate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    // The editor covers the whole cell, not just the area the base class would give to the text.
    editor->setGeometry(option.rect);
}
