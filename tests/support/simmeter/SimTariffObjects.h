#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QSharedPointer>
#include <QVector>

class SimDlmsServer;

// Builders of the calendar, schedule, activation, limiter and maker objects
// for the simulated meter, with realistic values and access rights.
namespace SimObjects {

// An activity calendar (class 20). The active calendar (2-5, read-only) and
// the passive one (6-9, read-write) differ; each has day ids 0 to 6 switching
// at 00:00, 07:00 and 23:00 (script table 0.0.10.0.100.255), two weeks, and
// seasons of any year, some with the day, month or time open ("*").
// Method 1 copies attributes 6-9 into 2-5.
void addActivityCalendar(SimDlmsServer& server, const DLMS::Obis& name);

// A special days table (class 11), read-write, dates with any year.
void addSpecialDaysTable(SimDlmsServer& server, const DLMS::Obis& name);

// The same table numbered from 0 (indexes 0, 1, 2) instead of from 1.
void addSpecialDaysTableFromZero(SimDlmsServer& server, const DLMS::Obis& name);

// Day profile tables for the tariff schedule, over an activity calendar
// already added. Active (5): day ids 0 to 6, each switching at 00:00 to
// id + 1, at 07:00 to 10 + id and at 23:00 to id + 1. Passive (9): day ids
// 1 to 4 switching at 00:00 to id + 2 and at 08:00 to 300.
void setTariffDayTables(SimDlmsServer& server, const DLMS::Obis& name);

// A script table (class 9): scripts 1, 2 (actions with parameters of several
// types) and 3 (no actions), read-only. Method 1 runs a script: the ids run
// are appended to the list returned; an unknown id is refused with
// other-reason (250).
QSharedPointer<QVector<quint16>> addScriptTable(SimDlmsServer& server, const DLMS::Obis& name);

// A single action schedule (class 22): script, type and execution times with
// not-specified fields, all read-write.
void addSingleActionSchedule(SimDlmsServer& server, const DLMS::Obis& name);

// A register activation (class 6): two registers, masks T1 {1} and T2 {2},
// active T1. Methods 1-3 add a register, add a mask (a mask of the same name
// is replaced) and delete a mask (an unknown one refused with other-reason).
void addRegisterActivation(SimDlmsServer& server, const DLMS::Obis& name);

// A limiter (class 71) monitoring 1.0.1.7.0.255 attribute 2; thresholds as
// double-long (3-5), durations (6, 7), emergency profile active (10) and
// actions (11) read-write; 2, 8 and 9 read-only.
void addLimiter(SimDlmsServer& server, const DLMS::Obis& name);

// The maker's calibration (class 8192) of three phases: factors (2), start
// currents (3), clock accuracy (4) read-write, VPP factors (5) read-only;
// method 1 measures new VPP factors.
void addCalibration(SimDlmsServer& server, const DLMS::Obis& name);
// The VPP factors method 1 leaves in attribute 5.
DLMS::Variant calibratedVppFactors();

// The maker's display settings (class 8193), all read-write.
void addLcdSettings(SimDlmsServer& server, const DLMS::Obis& name);

} // namespace SimObjects
