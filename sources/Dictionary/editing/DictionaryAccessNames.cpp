#include "DictionaryAccessNames.h"

#include <QMap>

namespace Dictionary {

namespace {

// Stand-in for the object layer's shared tables until they are linked here.
const QMap<quint8, const char*>& dictionaryAttributeAccessNames()
{
    static const QMap<quint8, const char*> names{
        {0, "No access"},
        {1, "Read only"},
        {2, "Write only"},
        {3, "Read and write"},
        {4, "Authenticated read"},
        {5, "Authenticated write"},
        {6, "Authenticated read and write"},
    };
    return names;
}

const QMap<quint8, const char*>& dictionaryMethodAccessNames()
{
    static const QMap<quint8, const char*> names{
        {0, "No access"},
        {1, "Have access"},
        {2, "Authenticated access"},
        {3, "Secret access"},
    };
    return names;
}

} // namespace

const char* attributeAccessRightSource(quint8 level)
{
    return dictionaryAttributeAccessNames().value(level, nullptr);
}

const char* methodAccessRightSource(quint8 level)
{
    return dictionaryMethodAccessNames().value(level, nullptr);
}

} // namespace Dictionary
