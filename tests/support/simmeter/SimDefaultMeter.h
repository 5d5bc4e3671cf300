#pragma once

#include "Obis.h"

#include <QDateTime>

class SimDlmsServer;

// The objects of the meter that the simmeter program serves, beside the
// identity objects and the association that every server has.
namespace SimDefaultMeter {

extern const DLMS::Obis clock;       // 0.0.1.0.0.255, class 8, the current time
extern const DLMS::Obis energy;      // 1.0.1.8.0.255, class 3, Wh
extern const DLMS::Obis loadProfile; // 1.0.99.1.0.255, class 7, clock and energy every 30 min
extern const DLMS::Obis relay;       // 0.0.96.3.10.255, class 70, the supply relay
// 0.0.44.0.0.255, class 18 with the maker's extension, blocks of 256 bytes;
// unlocked by method 7 with imageTransferKey.
extern const DLMS::Obis imageTransfer;
extern const QByteArray imageTransferKey;

// The profile holds the 48 half hours before now.
void addObjects(SimDlmsServer& server, const QDateTime& now = QDateTime::currentDateTime());

} // namespace SimDefaultMeter
