#pragma once

#include "IDictionary.h"

namespace Dictionary {

// COSEM interface classes: key name and a translated description.
class DictionaryClasses : public IDictionary
{
public:
    DictionaryClasses();

    QString itemName(int id) const override;
    QString itemDescription(int id) const override;
};

} // namespace Dictionary
