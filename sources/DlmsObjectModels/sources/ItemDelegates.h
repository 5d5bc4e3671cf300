#pragma once

#include <QItemDelegate>
#include <QStyledItemDelegate>

class QComboBox;
class QSpinBox;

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

    // Fills the combo box with the cell's choices and its own text; returns
    // the row of that text.
    static int fillComboBox(QComboBox* combo, const QModelIndex& index);
};

// A spin box of a fixed range.
class SpinBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    SpinBoxDelegate(int minimum, int maximum, QObject* parent = nullptr);
    explicit SpinBoxDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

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
