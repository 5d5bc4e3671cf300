/*
 * Supplies what KeyTextEditModel needs to edit bit texts: the accepted keys, the row limit, the
 * titles and the text of a new row. Storage and the checks for duplicates stay in the base class.
 */
#include "DictionaryBitMaskEditModel.h"

namespace Dictionary {

namespace {
const char* const bitMaskTableColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::DictionaryBitMaskEditModel", "№ of bit"),
    QT_TRANSLATE_NOOP("Dictionary::DictionaryBitMaskEditModel", "Description"),
};
// Bits 0 to 15.
constexpr int bitMaskTableCapacity = 16;
} // namespace

DictionaryBitMaskEditModel::DictionaryBitMaskEditModel(QObject* parent)
    : KeyTextEditModel(parent)
{
}

DictionaryBitMaskEditModel::~DictionaryBitMaskEditModel() = default;

int DictionaryBitMaskEditModel::keyOf(const QVariant& value) const
{
    bool ok = false;
    const uint key = value.toUInt(&ok);
    // The row limit is also the key limit: 15 is accepted, 16 gives -1. An insertion into a table
    // below the limit therefore finds a free bit.
    if (!ok || key >= static_cast<uint>(bitMaskTableCapacity))
        return -1;
    return static_cast<int>(key);
}

int DictionaryBitMaskEditModel::capacity() const
{
    return bitMaskTableCapacity;
}

QString DictionaryBitMaskEditModel::columnTitle(int section) const
{
    return tr(bitMaskTableColumnTitles[section]);
}

QString DictionaryBitMaskEditModel::newRowText(int key) const
{
    return tr("№ of bit %1").arg(key);
}

} // namespace Dictionary
