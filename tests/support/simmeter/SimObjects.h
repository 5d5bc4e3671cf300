#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QPair>
#include <QVector>

class SimDlmsServer;

// Builders of COSEM objects for the simulated meter, with realistic values
// and access, for the tests of the object proxies.
namespace SimObjects {

// Data objects 0.0.96.128.N.255 holding one value of every value type,
// readable and writable; returns each name with its value.
QVector<QPair<DLMS::Obis, DLMS::Variant>> addValueTypes(SimDlmsServer& server);

// A register (class 3): value read-write, scaler-unit read-only.
void addRegister(SimDlmsServer& server, const DLMS::Obis& name, const DLMS::Variant& value, qint8 scaler,
                 quint8 unit);

// A clock (class 8) at 2026-12-13 12:00:00, UTC+3 (deviation -180), daylight
// saving from the last Sunday of March to that of October; attributes 2, 3,
// 5 to 8 writable. Methods 1 to 4 and 6 (shift time by a long of seconds).
extern const DLMS::DateTime clockTime;
void addClock(SimDlmsServer& server, const DLMS::Obis& name);

// A profile (class 7, version 1) whose object list stops at attribute 7:
// entries in use at 6, profile entries at 7, no sort object.
void addShortProfile(SimDlmsServer& server, const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                     const QVector<QVector<DLMS::Variant>>& rows);

// A disconnect control (class 70), connected, mode 1 (writable); method 1
// opens the relay (attribute 2 false, 3 disconnected), method 2 closes it.
void addDisconnectControl(SimDlmsServer& server, const DLMS::Obis& name);

// The association's secret (attribute 7, read-only) and method 2, which
// replaces it with an octet-string argument.
void addAssociationSecret(SimDlmsServer& server, const QByteArray& secret);

} // namespace SimObjects
