#pragma once

#include "IDictionary.h"

namespace Dictionary {

// DLMS data-type tags: key name and display name.
class DictionaryDlmsTypes : public IDictionary
{
public:
    DictionaryDlmsTypes();

    QString itemName(int id) const override;
};

} // namespace Dictionary
