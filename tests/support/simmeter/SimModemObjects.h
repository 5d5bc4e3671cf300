#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QSharedPointer>

class SimDlmsServer;

// Builders of the maker's modem objects for the simulated meter: the modem
// setup (class 8195), the IPv4 setup (class 8194) and the extended GSM
// settings (class 5240), with realistic values and access rights. Scalar
// attributes refuse a SET of another type, as the meter does.
namespace SimObjects {

// What the modem's methods did.
struct ModemState {
    int imeiUpdates = 0;
    int resets = 0;
};

// Modem setup: server 185.12.34.56:4059, two further connections, SMS
// handling with a white list of two numbers and a password; the modem's
// live state (IMEI, RSSI, status, address and port in use, network type,
// ICCID, software version) read-only, the rest read-write. Method 1 updates
// the IMEI, method 2 resets the modem (status back to 0).
extern const char* const modemSmsPassword; // attribute 21
QSharedPointer<ModemState> addModemSetup(SimDlmsServer& server, const DLMS::Obis& name);

// IPv4 setup: attributes 2-12 read-write (a TCP login and password among
// them); method 1 updates the IMEI.
extern const char* const ipv4TcpPassword; // attribute 6
QSharedPointer<ModemState> addIPv4Setup(SimDlmsServer& server, const DLMS::Obis& name);

// Extended GSM settings: APN login and password, preferred network type and
// SIM, three time-outs; all read-write.
extern const char* const gsmApnPassword; // attribute 3
void addExtendedGsmSettings(SimDlmsServer& server, const DLMS::Obis& name);

// A visible-string of the text followed by zero bytes up to `size` bytes,
// as meters keep fixed-size text fields.
DLMS::Variant paddedText(const char* text, int size);
// Whether a visible-string with zero bytes comes out of the shared codec
// with all its bytes (older codecs cut it at the first zero).
bool codecKeepsTextBytes();

} // namespace SimObjects
