#pragma once

#include <QItemDelegate>
#include <QStyledItemDelegate>

class QComboBox;
class QLocale;
class QSpinBox;

// What the engineer did in a cell's editor, the same for every delegate: an
// editor opened and left without a change commits nothing, so that a value
// it cannot hold, or would show clamped to its range, stays in its cell as
// it was.
namespace CellEditor {

// The role under which a cell holding one of the meter's integers gives the
// DLMS type it was read in.
constexpr int numberTypeRole = Qt::UserRole + 2;

// Call once the editor shows its cell: what it shows now is what it opened
// with, and the keys typed into it from now on are the engineer's.
void opened(QWidget* editor);
// The engineer typed into the editor: what it shows is an entry, even the
// value it opened with.
void markChanged(QWidget* editor);
// Whether setModelData has an entry to commit: the editor shows another
// value than it opened with, or a key was typed into it (one never opened on
// a cell holds what was put into it), and it does not show blank. Enter
// alone commits nothing.
bool hasEntry(const QWidget* editor);
// The spin box shows the number where its range holds it; otherwise (no
// number, or one outside the range) it shows blank, never another value,
// and its tool tip names what the cell holds, `held`.
void showNumber(QSpinBox* spin, const QVariant& number, const QString& held);
// The tool tip of an editor shown blank for what its cell holds.
void nameHeld(QWidget* editor, const QString& held);
// The desktop's own time format with the seconds it may leave out ("HH:mm",
// "h:mm AP"): a time the meter holds to the second is shown and edited whole.
QString timeFormat(const QLocale& locale);
// The desktop's own date order and separators, its year in four digits
// ("dd.MM.yy", "M/d/yy" leave two: a year typed there lands in the century
// the field held), then timeFormat: a date-time is shown and typed whole.
QString dateTimeFormat(const QLocale& locale);

} // namespace CellEditor

// Qt's own editors of a cell, under the rule of CellEditor: for the views
// whose cells need no editor of their own. A time is shown and edited to its
// second, a text of any length whole.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// A combo box of the choices the model gives for the cell (role 257); the
// cell's own value stays offered and selected when it is not among them.
class ComboBoxDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Fills the combo box with the cell's choices and its own text; returns
    // the row of that text.
    static int fillComboBox(QComboBox* combo, const QModelIndex& index);
};

// A spin box of a fixed range; a value outside it opens blank (CellEditor).
class SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    SpinBoxDelegate(int minimum, int maximum, QObject* parent = nullptr);
    explicit SpinBoxDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // For callers that change the range while an editor is open; a range
    // whose minimum would pass its maximum is not taken.
    void setRange(QSpinBox* editor, int minimum, int maximum);
    void setMinimum(QSpinBox* editor, int minimum);
    void setMaximum(QSpinBox* editor, int maximum);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

private:
    int m_maximum = 99;
    int m_minimum = -99;
};

// The editors of the special days table, one per column.
class SpecialDaysDeligate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit SpecialDaysDeligate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
