#pragma once

#include "Obis.h"
#include "Variant.h"

class SimDlmsServer;

// Builders of the communication objects of the simulated meter: the cellular
// modem and the HDLC and local ports, with realistic values and access.
namespace SimObjects {

// A GPRS modem setup (class 45): APN (2) and PIN code (3) read-write, quality
// of service (4) read-only.
extern const QByteArray gprsApn;
extern const quint16 gprsPinCode;
void addGprsModemSetup(SimDlmsServer& server, const DLMS::Obis& name);

// A GSM diagnostic (class 47), all read-only: operator, registered at home,
// packet-switched over LTE, two adjacent cells, a fixed capture time. Version
// 0 has the four-element cell_info (cell 4660, location 22136, quality 23,
// ber 0); version 1 the seven-element one with a 32-bit cell id, MCC, MNC and
// channel.
extern const QString gsmOperator;
void addGsmDiagnostic(SimDlmsServer& server, const DLMS::Obis& name, quint8 version = 0);

// An HDLC setup (class 23, version 1) at 9600 baud (enum 5): the speed
// read-write, windows of 1, information fields of 128 bytes, inter-octet
// 25 ms, inactivity 120 s and device address 17 read-only.
void addHdlcSetup(SimDlmsServer& server, const DLMS::Obis& name);

// A local (optical) port setup (class 19), read-only: mode 1, 300 baud
// proposing 9600, response time 200 ms, device address "12345678", and the
// passwords P1, P2 and W5.
extern const QByteArray localPortP1;
extern const QByteArray localPortP2;
extern const QByteArray localPortW5;
void addLocalPortSetup(SimDlmsServer& server, const DLMS::Obis& name);

} // namespace SimObjects
