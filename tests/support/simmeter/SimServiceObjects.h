#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QByteArray>
#include <QMap>
#include <QSharedPointer>

class SimDlmsServer;
class SimMeter;

// The maker's service objects: firmware switch and service commands, the
// settings rows, associations per client, the display mode and calibration.
namespace SimObjects {

extern const DLMS::Obis firmwareSwitchName;     // 0.0.180.179.0.255, boolean, read-write
extern const DLMS::Obis restartName;            // 0.0.180.180.0.255, boolean, write-only
extern const DLMS::Obis factoryParametersName;  // 0.0.166.164.0.255
extern const DLMS::Obis factoryInitName;        // 0.0.166.165.0.255
extern const DLMS::Obis energyResetName;        // 0.0.166.166.0.255
extern const DLMS::Obis eventCountersResetName; // 0.0.166.167.0.255
extern const DLMS::Obis accountingFlagsName;    // 0.0.135.220.0.255, unsigned, read-write
extern const DLMS::Obis displayModeName;        // 0.0.96.4.1.255, unsigned, read-write
extern const DLMS::Obis calibrationDataName;    // 0.0.99.99.1.255, structure of 34 double-long
extern const DLMS::Obis temperatureFactorName;  // 0.0.96.166.0.255, long
extern const DLMS::Obis firstSecretDataName;    // 0.0.96.1.128.255
extern const DLMS::Obis secondSecretDataName;   // 0.0.96.1.129.255

// The firmware switch (false: the maker's DLMS firmware) and the five
// commands, each taking the boolean TRUE at attribute 2.
void addServiceCommands(SimDlmsServer& server);
// A granted restart is answered, then the meter drops the link.
void dropLinkOnRestart(SimMeter& meter, SimDlmsServer& server);

// The service settings rows beside the identity objects (serial number and
// model are the server's own), with a meter's types, and the accounting flags.
void addServiceRows(SimDlmsServer& server, quint8 accountingFlags = 0x02);

// Associations 0.0.40.0.1.255 to 0.0.40.0.3.255 of the clients 16, 32 and
// 48 beside the current one. Attribute 7 of each, and of the current one for
// the associated client, is that client's secret; method 2 replaces it, so
// the next association of that client needs the new one. Clients 32 and 48
// use low-level security with the given secrets.
struct AssociationSecrets {
    QMap<quint8, QByteArray> secrets;
};
QSharedPointer<AssociationSecrets> addAssociations(SimDlmsServer& server, const QByteArray& readerSecret,
                                                   const QByteArray& configuratorSecret);
DLMS::Obis associationOf(quint8 client);

// The secrets of the maker's older firmware, in two data objects, read-write.
void addSecretData(SimDlmsServer& server, const DLMS::Variant& first, const DLMS::Variant& second);

void addDisplayMode(SimDlmsServer& server, quint8 mode);

// The calibration factors as a data object: 11 factors of three phases and
// the start current factor last; and the temperature factor.
DLMS::Variant calibrationData(qint32 startCurrentFactor = 35);
void addCalibrationData(SimDlmsServer& server);

} // namespace SimObjects
