#pragma once

#include "DlmsError.h"
#include "Obis.h"
#include "Variant.h"

#include <QByteArray>
#include <QMetaType>
#include <QSharedPointer>

namespace DLMS {

// One attribute value that the meter pushed on its own.
struct Event
{
    quint16 classId = 0;
    Obis logicalName;
    quint16 attribute = 0;
    Variant value;
};

class EventNotification
{
public:
    // Reads an event-notification-request (without the LLC header); on a
    // failure the event keeps what was read before it.
    static Error receivingData(QSharedPointer<QByteArray> apdu, QSharedPointer<Event> event);
};

} // namespace DLMS

Q_DECLARE_METATYPE(QSharedPointer<DLMS::Event>)
