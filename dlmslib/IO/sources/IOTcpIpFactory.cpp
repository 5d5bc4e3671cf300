#include "IOTcpIpFactory.h"

#include "IOTcpIp.h"
#include "TransportRegistry.h"

#include <limits>

namespace IO {

QSharedPointer<IIO> IOTcpIpFactory::create(const IOSettings& settings)
{
    const QString key = QStringLiteral("%0:%1").arg(settings.host).arg(settings.port);
    auto open = [&settings](IOTcpIp& tcp) {
        tcp.setConnectTimeout(settings.readTimeout);
        // A port beyond int would wrap into a valid-looking one; open() refuses -1.
        const int port = settings.port <= quint32(std::numeric_limits<int>::max())
            ? int(settings.port) : -1;
        return tcp.open(settings.host, port, settings.useProxy);
    };
    return TransportRegistry::of<IOTcpIpFactory>().obtain<IOTcpIp>(key, open);
}

} // namespace IO
