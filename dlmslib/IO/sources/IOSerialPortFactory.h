#pragma once

#include "IIO.h"

namespace IO {

// Opens serial transports and shares the open one of each port name.
class IOSerialPortFactory : public IOFactory
{
public:
    // The caller tests the result with isOpen(); it may also be null.
    QSharedPointer<IIO> create(const IOSettings& settings) override;
};

} // namespace IO
