#pragma once

#include "Obis.h"

#include <QDateTime>

class SimDlmsServer;

// The objects of the meter that the simmeter program serves, beside the
// identity objects and the association that every server has.
namespace SimDefaultMeter {

extern const DLMS::Obis clock;       // 0.0.1.0.0.255, class 8, the current time
extern const DLMS::Obis energy;      // 1.0.1.8.0.255, class 3, Wh
extern const DLMS::Obis power;       // 1.0.1.7.0.255, class 3, W, scaler -1
extern const DLMS::Obis loadProfile; // 1.0.99.1.0.255, class 7, clock and energy every 30 min
extern const DLMS::Obis relay;       // 0.0.96.3.10.255, class 70, the supply relay
extern const DLMS::Obis activityCalendar;    // 0.0.13.0.0.255, class 20
extern const DLMS::Obis specialDays;         // 0.0.11.0.0.255, class 11
extern const DLMS::Obis tariffScripts;       // 0.0.10.0.100.255, class 9
extern const DLMS::Obis billingScripts;      // 0.0.10.0.1.255, class 9
extern const DLMS::Obis endOfBillingPeriod;  // 0.0.15.0.0.255, class 22
extern const DLMS::Obis registerActivation;  // 0.0.14.0.1.255, class 6
extern const DLMS::Obis limiter;             // 0.0.17.0.0.255, class 71
extern const DLMS::Obis calibration;         // 0.0.128.0.0.255, class 8192 (the maker's)
extern const DLMS::Obis lcdSettings;         // 0.0.128.0.1.255, class 8193 (the maker's)
// 0.0.44.0.0.255, class 18 with the maker's extension, blocks of 256 bytes;
// unlocked by method 7 with imageTransferKey.
extern const DLMS::Obis imageTransfer;
extern const QByteArray imageTransferKey;
extern const DLMS::Obis gprsModemSetup;  // 0.0.25.4.0.255, class 45
extern const DLMS::Obis gsmDiagnostic;   // 0.0.25.6.0.255, class 47, version 0
extern const DLMS::Obis hdlcSetup;       // 0.0.22.0.0.255, class 23
extern const DLMS::Obis localPortSetup;  // 0.0.20.0.0.255, class 19, passwords P1, P2, W5
extern const DLMS::Obis modemSetup;          // 0.0.128.10.0.255, class 8195 (the maker's)
extern const DLMS::Obis ipv4Setup;           // 0.0.128.10.1.255, class 8194 (the maker's)
extern const DLMS::Obis extendedGsmSettings; // 0.0.128.10.2.255, class 5240 (the maker's)
extern const DLMS::Obis discreteIO;          // 0.0.96.3.0.255, class 1, long-unsigned mask, read-write
extern const DLMS::Obis limitersState;       // 0.0.180.181.0.255, class 1, 8-bit string, read-write
extern const DLMS::Obis relayLock;           // 0.0.180.185.0.255, class 1, boolean, read-write
extern const DLMS::Obis instantaneousProfile; // 1.0.94.7.0.255, class 7, the instantaneous values on capture
// The measurement profiles beside the load profile, each with clock and
// values in its entries, selective access by range and by entry.
extern const DLMS::Obis dailyProfile;        // 1.0.99.2.0.255, energy import and export, the last 7 days
extern const DLMS::Obis billingProfile;      // 1.0.98.1.0.255, energy by tariff, the last 12 months
extern const DLMS::Obis dailyBillingProfile; // 1.0.98.2.0.255, active and reactive energy, the last 10 days
extern const DLMS::Obis qualityLog;          // 0.0.99.98.14.255, the three phase voltages, 5 entries
// The event journals 0.0.99.98.e.255 for e = 0 (voltage), 1 (current),
// 8 (calibration), 2 (power) and 20 (relay): each clock and its event code
// 0.0.96.11.e.255 (class 1, unsigned), a few entries.
extern const QVector<DLMS::Obis> journals;
// The communication module pages' objects.
extern const DLMS::Obis moduleModemSetup;    // 0.4.25.128.0.255, class 8195, forwarding word 0x34 (GSM and RF bits)
extern const DLMS::Obis moduleGprsSetup;     // 0.4.25.4.0.255, class 45, APN "apn","user","pass"
extern const DLMS::Obis moduleGsmDiagnostic; // 0.4.25.6.0.255, class 47
extern const DLMS::Obis moduleExtendedGsm;   // 0.0.96.52.240.255, class 5240
extern const DLMS::Obis moduleSimType;       // 0.0.173.0.0.255, class 1, enum
extern const DLMS::Obis rfSetting;           // 0.0.170.0.0.255, class 1, the 10-byte RF record
extern const DLMS::Obis rfNetworkSetting;    // 0.0.172.0.0.255, class 1, the 5-byte retranslation record
extern const QByteArray rfSettingRecord;
extern const QByteArray rfNetworkRecord;
// Beside these: the general information (0.0.96.1.x, 1.0.0.x), the
// instantaneous values of three phases (1.0.x.7.y), the energy registers
// 1.0.1-4.8.0-4 now (F 255) and at the end of the billing period (F 101),
// the device state (0.0.96.2/6/8/9/14/20/51.x, one date-time of
// 1 January 2000 00:00, unset) and the relay's locks and counter
// (0.0.96.4.3, 0.0.180.185.0, 0.0.96.15.0), read-only.

// The profile holds the 48 half hours before now.
void addObjects(SimDlmsServer& server, const QDateTime& now = QDateTime::currentDateTime());

} // namespace SimDefaultMeter
