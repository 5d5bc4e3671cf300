#pragma once

#include "DictionaryObject.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

namespace Dictionary {

class DictionaryHelper;

// The attribute descriptions of one object, kept in ascending number.
class ModelDictionaryAttributes : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModelDictionaryAttributes(const QMap<quint16, Attribute>* attributes, DictionaryHelper* helper,
                              QObject* parent = nullptr);
    ~ModelDictionaryAttributes() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool setAttributes(const QMap<quint16, Attribute>* attributes);
    // Valid until the rows next change; null for an index outside them.
    const Attribute* attribute(const QModelIndex& index) const;
    bool setAttribute(const QModelIndex& index, const Attribute& attribute);
    // False when the number is listed already.
    bool addAttribute(const Attribute& attribute);
    QMap<quint16, Attribute> attributes() const;

private:
    bool isRow(const QModelIndex& index) const;

    QList<Attribute> m_attributes;
    DictionaryHelper* m_helper;
};

} // namespace Dictionary
