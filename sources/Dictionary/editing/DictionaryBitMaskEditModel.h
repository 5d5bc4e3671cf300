#pragma once

#include "DictionaryKeyTextModel.h"

namespace Dictionary {

// Texts of the bits of a bit-string attribute, edited in place.
class DictionaryBitMaskEditModel : public KeyTextEditModel
{
    Q_OBJECT
public:
    explicit DictionaryBitMaskEditModel(QObject* parent = nullptr);
    ~DictionaryBitMaskEditModel() override;

protected:
    int keyOf(const QVariant& value) const override;
    int capacity() const override;
    QString columnTitle(int section) const override;
    QString newRowText(int key) const override;
};

} // namespace Dictionary
