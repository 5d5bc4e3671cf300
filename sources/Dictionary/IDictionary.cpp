/*
 * Serves the table's name and its id-keyed rows to callers, where an id without a row gives empty
 * texts and inserts nothing.
 */
#include "IDictionary.h"

namespace Dictionary {

IDictionary::~IDictionary() = default;

QString IDictionary::name() const
{
    return m_name;
}

QString IDictionary::itemName(int id) const
{
    return m_items.value(id).first;
}

QString IDictionary::itemDescription(int id) const
{
    return m_items.value(id).second;
}

const DictionaryItems& IDictionary::items() const
{
    return m_items;
}

void IDictionary::setName(const QString& name)
{
    m_name = name;
}

} // namespace Dictionary
