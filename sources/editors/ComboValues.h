#pragma once

#include <QComboBox>
#include <QString>

// Makes the item whose data is the value current. A value without one gets
// an item of its own with the fallback text, right-aligned so that it stands
// apart from the named ones.
inline void selectValueOrAppend(QComboBox* box, int value, const QString& fallbackText)
{
    int index = box->findData(value, Qt::UserRole, Qt::MatchExactly);
    if (index < 0) {
        box->addItem(fallbackText, value);
        index = box->count() - 1;
        box->setItemData(index, int(Qt::AlignRight), Qt::TextAlignmentRole);
    }
    box->setCurrentIndex(index);
}
