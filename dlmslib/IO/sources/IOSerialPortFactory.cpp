/*
 * Supplies serial transports by port name through TransportRegistry, handing it a function that
 * configures and opens a port.
 */
#include "IOSerialPortFactory.h"

#include "IOSerialPort.h"
#include "TransportRegistry.h"

#include <QDebug>

namespace IO {

QSharedPointer<IIO> IOSerialPortFactory::create(const IOSettings& settings)
{
    const QString& key = settings.portName;
    // The settings are applied before open(), and the first refusal ends the chain, so a port with
    // unsuitable settings is not opened here.
    auto open = [&](IOSerialPort& port) {
        const bool configured = port.setBaudRate(settings.baudRate)
            && port.setDataBits(settings.dataBits) && port.setParity(settings.parity)
            && port.setStopBits(settings.stopBits);
        if (!configured) {
            qWarning() << "serial port" << key << "refuses the line settings" << settings.baudRate
                       << settings.dataBits << settings.parity << settings.stopBits;
            return false;
        }
        return port.open(key);
    };
    return TransportRegistry::of<IOSerialPortFactory>().obtain<IOSerialPort>(key, open);
}

} // namespace IO
