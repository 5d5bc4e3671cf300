#pragma once

#include <QStyledItemDelegate>

// The editor of a cell that holds one of the meter's integers, its type
// given under CellEditor::numberTypeRole: a box over the type's whole range
// that takes any number as typed, so that an entry the type cannot hold (one
// beyond it, a fraction) reaches the model as entered, which keeps it to be
// named at the Write instead of dropping a keystroke. A separator counts as
// the desktop reads it (NumberSeparators), as the cell shows its number: a
// text it reads no number in commits nothing, as does an editor left without
// a change. A cell of a float (float32, float64) shows every digit of it,
// and its editor opens so and takes the number the desktop reads, or
// nothing, the same way. Other cells get the base's editors.
class NumberCellDelegate : public QStyledItemDelegate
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
