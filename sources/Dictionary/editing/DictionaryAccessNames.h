#pragma once

#include <QtGlobal>

namespace Dictionary {

// English source texts of the access rights shown by the attribute and method
// tables; null for a level without a name. The callers translate them.
const char* attributeAccessRightSource(quint8 level);
const char* methodAccessRightSource(quint8 level);

} // namespace Dictionary
