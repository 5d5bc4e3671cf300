#pragma once

#include <QtGlobal>

namespace Utils {

// What a profile table model tells the report workbook: the number of entries
// in use of its profile object, as last read (no request is made). The model
// of a higher layer implements it, so the export needs no knowledge of it.
class ProfileEntries
{
public:
    virtual ~ProfileEntries() = default;
    virtual quint32 entriesInUse() const = 0;
};

} // namespace Utils
