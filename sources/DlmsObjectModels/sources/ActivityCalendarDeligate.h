#pragma once

#include <QItemDelegate>

// Editors of the tariff schedule: a time editor for the time, spin boxes of
// 0 to 8 for the tariffs, where 0 empties the cell; a tariff read above 8
// opens blank and, left so, stays as read (CellEditor).
class ActivityCalendarDeligate : public QItemDelegate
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
