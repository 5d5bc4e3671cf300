#include "IOTcpIpFactory.h"

#include "IOTcpIp.h"
#include "TransportRegistry.h"

#include <limits>

namespace IO {

namespace {
TransportRegistry& registry()
{
    // Never destroyed: handles may still be released while the process exits.
    static TransportRegistry* const instance = new TransportRegistry;
    return *instance;
}
} // namespace

QSharedPointer<IIO> IOTcpIpFactory::create(const IOSettings& settings)
{
    const QString key = QStringLiteral("%0:%1").arg(settings.host).arg(settings.port);
    if (QSharedPointer<IIO> shared = registry().find(key))
        return shared;

    auto* tcp = new IOTcpIp;
    QSharedPointer<IIO> handle = registry().wrap(tcp, key);
    tcp->setConnectTimeout(settings.readTimeout);
    // A port beyond int would wrap into a valid-looking one; open() refuses -1.
    const int port = settings.port <= quint32(std::numeric_limits<int>::max()) ? int(settings.port) : -1;
    if (!tcp->open(settings.host, port, settings.useProxy))
        return handle;
    return registry().insert(key, handle);
}

} // namespace IO
