#pragma once

#include "DictionaryObject.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

namespace Dictionary {

// The method descriptions of one object, kept in ascending number.
class ModelDictionaryMethods : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit ModelDictionaryMethods(const QMap<quint16, Method>* methods, QObject* parent = nullptr);
    ~ModelDictionaryMethods() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool setMethods(const QMap<quint16, Method>* methods);
    // Valid until the rows next change; null for an index outside them.
    const Method* method(const QModelIndex& index) const;
    bool setMethod(const QModelIndex& index, const Method& method);
    // False when the number is listed already.
    bool addMethod(const Method& method);
    QMap<quint16, Method> methods() const;

private:
    bool isRow(const QModelIndex& index) const;

    QList<Method> m_methods;
};

} // namespace Dictionary
