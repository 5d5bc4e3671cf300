#pragma once

#include "IIO.h"

namespace IO {

// Opens TCP transports and shares the open one of each "host:port".
class IOTcpIpFactory : public IOFactory
{
public:
    // The caller tests the result with isOpen(); it may also be null.
    QSharedPointer<IIO> create(const IOSettings& settings) override;
};

} // namespace IO
