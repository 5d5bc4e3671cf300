/*
 * Unpacks one pushed attribute value in a single static call: it checks length, tag and absent
 * time, then fills the caller's event in wire order and decodes the rest as the value.
 */
#include "DlmsEvent.h"

#include "AXDRConverter.h"

#include <QDebug>

namespace DLMS {

Error EventNotification::receivingData(QSharedPointer<QByteArray> apdu,
                                       QSharedPointer<Event> event)
{
    // Eleven bytes precede the value, so 12 leaves room for its tag.
    if (!apdu || !event || apdu->size() < 12)
        return InvalidSize;
    const QByteArray& data = *apdu;
    if (quint8(data.at(0)) != 0xC2)
        return InvalidMethod;
    // Byte 1 marks the absent time; a present one puts its length in byte 2.
    if (data.at(2) != 0) {
        qWarning() << "time not supported";
        return InvalidTag;
    }
    event->classId = quint8(data.at(3));
    event->logicalName = Obis(data.constData() + 4, 6);
    event->attribute = quint8(data.at(10));
    bool ok = true;
    const QSharedPointer<Variant> value = AXDRConverter::decode(data.mid(11), &ok, nullptr);
    event->value = *value;
    return ok ? NoError : InvalidData;
}

} // namespace DLMS
