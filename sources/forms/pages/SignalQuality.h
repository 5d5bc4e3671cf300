#pragma once

#include <QString>

// The modem's received signal strength as the +CSQ answer gives it: 0 means
// -113 dBm or less, 2..30 step by 2 dBm, 31 means -51 dBm or more and 99
// that the modem does not know. The GSM and NB-IoT pages show it alike.
namespace SignalQuality {

// The level in dBm for 0..31; 0 for a value that names no level (never
// shown as "0 dBm": see text()).
int toDbm(quint8 csq);

// The label beside the value, translated: "(-79 dBm)", "(-113 dBm or
// less)", "(-51 dBm or more)" or "(not known)".
QString text(quint8 csq);

} // namespace SignalQuality
