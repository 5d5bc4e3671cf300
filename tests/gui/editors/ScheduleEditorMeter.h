#pragma once

#include "DictionaryCollection.h"
#include "MeterConnection.h"

#include <QStringList>
#include <QTemporaryDir>

// The simulated meter's default objects behind the real core, identified with
// the given maker and firmware, its dictionary collection installed, in a
// temporary working directory of its own. Editors made after ready() start
// active.
class ScheduleEditorMeter
{
public:
    explicit ScheduleEditorMeter(const QString& maker = QStringLiteral("LLC Velmar"),
                                 const QString& firmware = QStringLiteral("2.2.0"));
    ~ScheduleEditorMeter();

    // Identified, collection installed, core ready.
    bool ready();
    // The GETs, SETs and ACTIONs of one object since the log was cleared, as
    // "GET 2", "SET 2 <value hex>", "ACTION 3 <argument hex>".
    QStringList requestsOf(const DLMS::Obis& name) const;

    QTemporaryDir dir;
    MeterConnection c;
    Dictionary::DictionaryCollection collection;

private:
    QString m_previousDir;
};
