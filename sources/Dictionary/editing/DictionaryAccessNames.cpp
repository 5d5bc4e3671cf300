/*
 * Answers both lookups from the tables in DlmsAccessRights, passing nullptr as the result for a
 * level missing there.
 */
#include "DictionaryAccessNames.h"

#include "DlmsAccessRights.h"

namespace Dictionary {

const char* attributeAccessRightSource(quint8 level)
{
    return DlmsAccessRights::attributeAccessNames.value(level, nullptr);
}

const char* methodAccessRightSource(quint8 level)
{
    return DlmsAccessRights::methodAccessNames.value(level, nullptr);
}

} // namespace Dictionary
