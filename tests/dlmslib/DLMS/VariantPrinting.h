#pragma once

#include "Variant.h"

namespace DLMS {

// Found by QCOMPARE through argument lookup, so failures show tag, storage and text.
char* toString(const Variant& value);

} // namespace DLMS
