/*
 * Turns numeric DLMS type tags into names: a constant table is converted once into items keyed by
 * id, every dictionary object takes its items from that one set when constructed, and lookups then
 * read the object's own member.
 */
#include "DictionaryDlmsTypes.h"

#include <QObject>

namespace Dictionary {

namespace {

struct Row
{
    int id;
    const char* key;
    const char* name;
};

// 255 is the "no type" marker of attribute records.
const Row rows[] = {
    {0, "NONE", "None"},
    {1, "ARRAY", "Array"},
    {2, "STRUCTURE", "Structure"},
    {3, "BOOLEAN", "Bool"},
    {4, "BIT_STRING", "Bit string"},
    {5, "INT32", "Int32"},
    {6, "UINT32", "Uint32"},
    {9, "OCTET_STRING", "Octet string"},
    {10, "STRING", "String"},
    {12, "STRING_UTF8", "UTF8 string"},
    {13, "BINARY_CODED_DESIMAL", "Binary coded desimal"},
    {15, "INT8", "Int8"},
    {16, "INT16", "Int16"},
    {17, "UINT8", "Uint8"},
    {18, "UINT16", "Uint16"},
    {19, "COMPACT_ARRAY", "Compact array"},
    {20, "INT64", "Int64"},
    {21, "UINT64", "Uint64"},
    {22, "ENUM", "Enum"},
    {23, "FLOAT32", "Float"},
    {24, "FLOAT64", "Double"},
    {25, "DATETIME", "DateTime"},
    {26, "DATE", "Date"},
    {27, "TIME", "Time"},
    {255, "UNDEFINED", "Undefined"},
};

DictionaryItems buildItems()
{
    DictionaryItems items;
    // The id becomes the lookup key, so each row needs an id of its own; the pair holds the key
    // name first and the display name second.
    for (const Row& row : rows)
        items.insert(row.id, qMakePair(QString::fromUtf8(row.key), QString::fromUtf8(row.name)));
    return items;
}

// Built on first use, so a table made during static initialisation elsewhere
// still finds its rows.
const DictionaryItems& typeItems()
{
    static const DictionaryItems items = buildItems();
    return items;
}

} // namespace

DictionaryDlmsTypes::DictionaryDlmsTypes()
{
    m_items = typeItems();
}

QString DictionaryDlmsTypes::itemName(int id) const
{
    const auto it = m_items.constFind(id);
    // The ids have gaps: 7 has no row, so it gives "Type 7" (before translation) instead of an
    // empty name.
    if (it == m_items.constEnd())
        return QObject::tr("Type %0").arg(id);
    // The first half of the pair is the key name, so 5 gives "INT32", not the display name
    // "Int32".
    return it->first;
}

} // namespace Dictionary
