#pragma once

#include "Obis.h"

#include <QString>

class WidgetSerialMonitor;

// The serial monitor's request composer, as the engineer uses it.
namespace Composer {

// The composer filled in for a SET of the attribute, its value given as the
// bytes of its A-XDR encoding in hexadecimal, and Transmit clicked with the
// mouse; false when Transmit was not offered.
bool transmitSet(WidgetSerialMonitor* monitor, const DLMS::Obis& name, quint16 classId, quint8 attr,
                 const QString& hex);

} // namespace Composer
