#pragma once

#include "Obis.h"
#include "Variant.h"

namespace DLMS {

// Access selector 2 of a profile's buffer: rows and columns by number, counted
// from 1; toSelectedValue 0 means up to the last column.
Variant entryDescriptor(quint32 fromEntry, quint32 toEntry, quint16 fromSelectedValue,
                        quint16 toSelectedValue);

// Access selector 1: the rows whose value in the restricting column lies
// between from and to; all columns are returned.
Variant rangeDescriptor(const Variant& from, const Variant& to, const CaptureObject& restricting);

} // namespace DLMS
