#include "IOSerialPortFactory.h"

#include "IOSerialPort.h"
#include "TransportRegistry.h"

#include <QDebug>

namespace IO {

namespace {
TransportRegistry& registry()
{
    // Never destroyed: handles may still be released while the process exits.
    static TransportRegistry* const instance = new TransportRegistry;
    return *instance;
}
} // namespace

QSharedPointer<IIO> IOSerialPortFactory::create(const IOSettings& settings)
{
    const QString& key = settings.portName;
    if (QSharedPointer<IIO> shared = registry().find(key))
        return shared;

    auto* port = new IOSerialPort;
    QSharedPointer<IIO> handle = registry().wrap(port, key);
    const bool configured = port->setBaudRate(settings.baudRate)
        && port->setDataBits(settings.dataBits) && port->setParity(settings.parity)
        && port->setStopBits(settings.stopBits);
    if (!configured) {
        qWarning() << "serial port" << key << "refuses the line settings" << settings.baudRate
                   << settings.dataBits << settings.parity << settings.stopBits;
        return handle;
    }
    if (!port->open(key))
        return handle;
    return registry().insert(key, handle);
}

} // namespace IO
