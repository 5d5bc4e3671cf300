#pragma once

#include "IDictionary.h"

namespace Dictionary {

// COSEM unit codes: key name and a translated symbol.
class DictionaryUnit : public IDictionary
{
public:
    DictionaryUnit();

    QString itemDescription(int id) const override;
};

} // namespace Dictionary
