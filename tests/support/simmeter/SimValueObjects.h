#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class SimDlmsServer;

// Builders for the tests of the value and profile editors.
namespace SimObjects {

// A display list (class 7) at 0.0.21.0.e.255 showing the given columns, with
// an empty buffer; its capture objects (3) and display period (4) writable.
DLMS::Obis displayListName(quint8 e);
void addDisplayList(SimDlmsServer& server, quint8 e, const QVector<DLMS::CaptureObject>& columns,
                    quint32 period = 10);

// A profile that behaves like a meter's: reset (method 1) empties the buffer,
// capture (method 2) appends a row of the captured attributes' present values,
// and a SET of its capture objects empties it. Capture objects, capture
// period and the buffer's selectors 1 and 2 as addProfile gives them, the
// capture objects and the capture period writable; its entries in use follow
// the buffer. With shortList its object list stops at attribute 7, as
// addShortProfile's: entries in use at 6, profile entries at 7.
struct LiveProfile {
    QVector<DLMS::Variant> rows;
    DLMS::Variant columns; // the capture objects the rows were taken with
    int resets = 0;
    int captures = 0;
};
QSharedPointer<LiveProfile> addLiveProfile(SimDlmsServer& server, const DLMS::Obis& name,
                                           const QVector<DLMS::CaptureObject>& columns,
                                           const QVector<QVector<DLMS::Variant>>& rows,
                                           bool shortList = false);

// The limiter's three thresholds (3-5) held in another number type (such as
// long-unsigned or long64), keeping their values; a SET must then use it.
void setLimiterThresholdType(SimDlmsServer& server, const DLMS::Obis& name, quint8 type);

// The model string the meter reports at identification (such as "Z21...").
void setModel(SimDlmsServer& server, const QString& model);

} // namespace SimObjects
