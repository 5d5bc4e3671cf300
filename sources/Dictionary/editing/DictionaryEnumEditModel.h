#pragma once

#include "DictionaryKeyTextModel.h"

namespace Dictionary {

// Texts of the values of an enumeration attribute, edited in place.
class DictionaryEnumEditModel : public KeyTextEditModel
{
    Q_OBJECT
public:
    explicit DictionaryEnumEditModel(QObject* parent = nullptr);
    ~DictionaryEnumEditModel() override;

protected:
    int keyOf(const QVariant& value) const override;
    int capacity() const override;
    QString columnTitle(int section) const override;
    QString newRowText(int key) const override;
};

} // namespace Dictionary
