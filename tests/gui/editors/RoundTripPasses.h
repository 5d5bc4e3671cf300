#pragma once

#include "RoundTripMeter.h"

#include <QMap>

class SimDlmsServer;

// The pages and editors that write, each with its Read and Write buttons,
// and the meters they are read from: the round-trip classes share them.
namespace RoundTripPasses {

// The editors' meter: the default objects, a display list, push setups of
// versions 0 to 2 and the association's secret. Firmware 2.0.0, no model.
void addEditorObjects(SimDlmsServer& server);
QMap<QString, RoundTripMeter::Pass> editors();

// The pages' meter: the default objects and the service rows, the display
// mode and lists, the calibration factors. Firmware 2.2.0 of the pages' model.
void addPageObjects(SimDlmsServer& server);
QMap<QString, RoundTripMeter::Pass> pages();

// Either meter, made one that lets the engineer write what some meter lets
// write, and has it switched on: daylight saving enabled, the HDLC
// parameters, the register's value, the load profile's capture objects and
// period, the active calendar and the association's secret writable.
void makeWritable(SimDlmsServer& server);

} // namespace RoundTripPasses
