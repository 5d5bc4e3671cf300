#pragma once

#include <QPair>
#include <QString>
#include <QVector>

namespace Dictionary {
namespace KeyTextRows {

// Rows of the enumeration and bit-mask tables: a one-byte key and its text.
using Row = QPair<quint8, QString>;
using Rows = QVector<Row>;

inline bool hasKey(const Rows& rows, int key)
{
    for (const Row& row : rows) {
        if (row.first == key)
            return true;
    }
    return false;
}

inline bool hasText(const Rows& rows, const QString& text)
{
    for (const Row& row : rows) {
        if (row.second == text)
            return true;
    }
    return false;
}

// The smallest key from `from` up that no row holds.
inline int freeKey(const Rows& rows, int from)
{
    int key = from;
    while (hasKey(rows, key))
        ++key;
    return key;
}

} // namespace KeyTextRows
} // namespace Dictionary
