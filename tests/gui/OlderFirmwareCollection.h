#pragma once

#include "Obis.h"
#include "DictionaryCollection.h"

#include <QVector>

class SimDlmsServer;

// The simulated meter's collection from the fixture, for its firmware 1.17.0
// (the fixture's patterns name 2.x): completed from the meter's object list,
// the instantaneous profile given `columns`, and no path, so that a save
// never goes over the fixture. False when the fixture cannot be read.
bool olderFirmwareCollection(const SimDlmsServer& server, const QVector<DLMS::CaptureObject>& columns,
                             Dictionary::DictionaryCollection* collection);
