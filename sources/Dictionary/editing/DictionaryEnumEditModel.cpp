#include "DictionaryEnumEditModel.h"

#include <cmath>

namespace Dictionary {

namespace {
const char* const enumTableColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::DictionaryEnumEditModel", "Value"),
    QT_TRANSLATE_NOOP("Dictionary::DictionaryEnumEditModel", "Description"),
};
} // namespace

DictionaryEnumEditModel::DictionaryEnumEditModel(QObject* parent)
    : KeyTextEditModel(parent)
{
}

DictionaryEnumEditModel::~DictionaryEnumEditModel() = default;

int DictionaryEnumEditModel::keyOf(const QVariant& value) const
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The value is one byte: never cut a wider number down to it.
    if (!ok || !(number >= 0.0 && number < 256.0))
        return -1;
    return static_cast<int>(std::trunc(number));
}

int DictionaryEnumEditModel::capacity() const
{
    // 255, not 256: below it a free value is never above 254.
    return 255;
}

QString DictionaryEnumEditModel::columnTitle(int section) const
{
    return tr(enumTableColumnTitles[section]);
}

QString DictionaryEnumEditModel::newRowText(int key) const
{
    return tr("Value %0").arg(key);
}

} // namespace Dictionary
