#pragma once

#include "ItemDelegates.h"

// Editors of the tariff schedule: a time editor for the time, to its second,
// spin boxes of 0 to 8 for the tariffs, where 0 empties the cell; a tariff
// read above 8 opens blank and, left so, stays as read (CellEditor). Cells
// are shown as CellDelegate shows them.
class ActivityCalendarDeligate : public CellDelegate
{
    Q_OBJECT
public:
    explicit ActivityCalendarDeligate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};
