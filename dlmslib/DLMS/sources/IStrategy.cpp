/*
 * Holds the steps that the concrete services share. A request starts with the three bytes from
 * startRequest, or continueRequest for a follow-up, gets its descriptor and encoded value
 * appended, and leaves through send. A reply enters at receivingData, which checks the invoke id,
 * has parse read it and gives the outcome to finish. The id stored by startRequest ties both
 * directions together, so that call has to come first.
 */
#include "IStrategy.h"

#include "AXDRConverter.h"
#include "ByteStream.h"
#include "DlmsCore.h"
#include "states/DlmsIState.h"

#include <QDebug>

namespace DLMS {

IStrategy::IStrategy(IState* owner) : QObject(nullptr), m_owner(owner)
{
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
}

IStrategy::~IStrategy() = default;

void IStrategy::receivingData(QSharedPointer<QByteArray> apdu)
{
    // Only the low four bits are the invoke id: 0xC1 and 0x81 both count as 1. A reply that is too
    // short or has another tag is not dropped here but goes on to parse.
    if (apdu && apdu->size() >= 3 && quint8(apdu->at(0)) == responseTag()
        && (quint8(apdu->at(2)) & 0x0F) != (m_invokeIdAndPriority & 0x0F)) {
        // A late answer to a cancelled request, most likely: not ours.
        qWarning() << "answer with invoke id" << (int(quint8(apdu->at(2))) & 0x0F)
                   << "dropped, waiting for" << (int(m_invokeIdAndPriority) & 0x0F);
        m_droppedForeignAnswer = true;
        return;
    }
    Error error = MemoryOutOfRange;
    try {
        error = apdu ? parse(*apdu) : MemoryOutOfRange;
    } catch (Error thrown) {
        error = thrown;
    }
    finish(error);
}

QByteArray IStrategy::startRequest(quint8 tag, quint8 type)
{
    Core* core = m_owner ? m_owner->core() : nullptr;
    m_invokeIdAndPriority = core ? core->nextInvokeIdAndPriority() : 0xC1;
    return continueRequest(tag, type);
}

QByteArray IStrategy::continueRequest(quint8 tag, quint8 type) const
{
    QByteArray out;
    writeU8(out, tag);
    writeU8(out, type);
    writeU8(out, m_invokeIdAndPriority);
    return out;
}

bool IStrategy::send(const QByteArray& apdu)
{
    return m_owner && m_owner->transfer(QSharedPointer<QByteArray>::create(apdu));
}

QByteArray IStrategy::descriptor(quint16 classId, const Obis& logicalName, quint8 index)
{
    QByteArray out;
    writeU16(out, classId);
    // toByteArray refers to the name's own bytes; copy them before it goes.
    writeBytes(out, QByteArray(logicalName.toByteArray().constData(), 6));
    writeU8(out, index);
    return out;
}

quint8 IStrategy::responseType(const char*& cursor, const QByteArray& apdu, quint8 tag)
{
    // On another tag the second byte is not read, so the cursor has moved by one byte only.
    return readU8(cursor, apdu) == tag ? readU8(cursor, apdu) : 0;
}

bool IStrategy::appendEncoded(QByteArray& apdu, const Variant& value)
{
    bool ok = true;
    const QSharedPointer<QByteArray> encoded = AXDRConverter::encode(value, &ok);
    if (ok)
        apdu.append(*encoded);
    return ok;
}

Error IStrategy::decodeResult(const char*& cursor, const QByteArray& data)
{
    bool ok = true;
    m_result = *AXDRConverter::decode(cursor, data, &ok);
    if (!ok)
        return InvalidData;
    // The value the meter meant is not the one that ends early.
    const qint64 left = data.constData() + data.size() - cursor;
    // With ten bytes of data and a value that ends after eight, left is 2 and the decoded value is
    // discarded.
    if (left > 0) {
        qWarning() << left << "bytes after the value in the answer";
        m_result = Variant();
        return InvalidData;
    }
    return NoError;
}

void IStrategy::finish(Error error)
{
    m_error = error;
    // Last step: the receiver may delete this strategy.
    if (error != WaitingForNextBlock)
        emit complete(error);
}

} // namespace DLMS
