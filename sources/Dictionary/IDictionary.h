#pragma once

#include <QMap>
#include <QPair>
#include <QString>

namespace Dictionary {

using DictionaryItems = QMap<int, QPair<QString, QString>>;

// A built-in name table: id -> (key name, display text). The rows are constant
// and shared by every object of one table.
class IDictionary
{
public:
    IDictionary() = default;
    virtual ~IDictionary();

    virtual QString name() const;
    virtual QString itemName(int id) const;
    virtual QString itemDescription(int id) const;
    virtual const DictionaryItems& items() const;
    virtual void setName(const QString& name);

protected:
    DictionaryItems m_items;
    QString m_name;
};

} // namespace Dictionary
