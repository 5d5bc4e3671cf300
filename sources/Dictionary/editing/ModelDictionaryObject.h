#pragma once

#include "DictionaryObject.h"

#include <QAbstractItemModel>
#include <QList>
#include <QSharedPointer>

namespace Dictionary {

class DictionaryCollection;
class DictionaryHelper;

// The objects of one collection grouped by interface class: class rows, and
// beneath each its objects. Works on its own copies of the records; the
// collection it was built from is never changed.
class ModelDictionaryObject : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct ClassItem
    {
        quint16 classId = 0;
        QList<Object> objects;
    };

    explicit ModelDictionaryObject(DictionaryHelper* helper, QObject* parent = nullptr);
    ~ModelDictionaryObject() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // The class entry of a class row or of an object row; null otherwise.
    ClassItem* isObject(const QModelIndex& index);
    // The model's own record of an object row, writable; null otherwise.
    Object* object(const QModelIndex& index);
    bool addClass(quint16 classId);
    // The record takes the class id of the class the index names.
    bool addObject(const QModelIndex& index, const Object& object);
    bool updateObject(const Object& object);
    // A new collection (new id) holding every object, later rows winning.
    QSharedPointer<DictionaryCollection> collection() const;

private:
    // Class row of an index, or -1 when it names no row of the tree.
    int classRowOf(const QModelIndex& index) const;
    bool isObjectRow(const QModelIndex& index) const;

    QList<ClassItem> m_classes;
    DictionaryHelper* m_helper;
};

} // namespace Dictionary
