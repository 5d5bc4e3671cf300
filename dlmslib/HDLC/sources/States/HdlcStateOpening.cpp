/*
 * Opens the link by sending an SNRM and waiting for the meter's UA. setState() starts a repeating
 * timer and sends the request, and retry() repeats it until the permitted count is used up.
 * receivingData() ends the wait with StateOpen or, through fail(), with StateNotOpen.
 * Notifications that arrive meanwhile are passed on.
 */
#include "HdlcStateOpening.h"

#include "ByteStream.h"
#include "HdlcCore.h"
#include "HdlcFrame.h"
#include "HdlcStateNotOpen.h"
#include "HdlcStateOpen.h"

#include <QDebug>
#include <QTimer>

namespace HDLC {

StateOpening::StateOpening(Core* core)
    : QObject(core), IState(core, QStringLiteral("StateOpening")), m_timer(new QTimer(this))
{
}

void StateOpening::setState()
{
    connect(m_timer, &QTimer::timeout, this, [this] {
        // An answer still arriving is waited for, not asked again.
        if (isCurrent() && m_core->frameStillArriving())
            return;
        retry();
    });
    m_timer->start(m_core->timeouts().responseTimeout);
    sendSnrm();
}

void StateOpening::sendSnrm()
{
    const Frame snrm(Frame::SNRM, quint8(m_core->clientAddress()), m_core->serverUpperAddress(),
                     m_core->serverLowerAddress());
    // Kept in serialized form so that retry() can send the identical bytes again.
    m_snrm = snrm.serialize(false);
    m_core->transmit(m_snrm);
}

void StateOpening::retry()
{
    // A timeout can come after another state has taken over; nothing may be sent or reported then.
    if (!isCurrent()) {
        m_timer->stop();
        return;
    }
    ++m_retries;
    // The counter rises before this test, so repeatCount is the total number of sends: with 3, the
    // first SNRM and two repeats go out, and the third timeout fails.
    if (m_core->timeouts().repeatCount <= m_retries) {
        qWarning() << "device does not respond";
        m_timer->stop();
        fail(DLMS::ResponseTimeout);
        return;
    }
    m_core->transmit(m_snrm);
}

void StateOpening::receivingData(QSharedPointer<QByteArray> data)
{
    Frame frame;
    const DLMS::Error error = Frame::parse(frame, *data, true);
    // A block that does not parse ends the opening at once, whatever retries are left.
    if (error != DLMS::NoError) {
        m_timer->stop();
        qWarning() << "incorrect packet received";
        fail(error);
        return;
    }
    if (!m_core->isAddressedToUs(frame))
        return;

    switch (frame.type()) {
    case Frame::UI:
        // The retry timer runs on: the opening keeps its deadline however
        // many notifications come. One with F set hands the turn back, so
        // the SNRM goes again, as a retry.
        qInfo().noquote() << "Event notification" << Frame::outline(*data);
        m_core->notifyEvent(QSharedPointer<QByteArray>::create(frame.info()));
        if (frame.pollFinal())
            retry();
        return;
    case Frame::UA: {
        m_timer->stop();
        Parameters parameters;
        // The values are read into a local object, so the core's parameters stay untouched when
        // the field is unusable.
        if (!readParameters(frame.info(), parameters)) {
            qWarning() << "incorrect packet data";
            fail(DLMS::IncorrectPacketData);
            return;
        }
        m_core->vr() = 0;
        m_core->vs() = 0;
        m_core->setParameters(parameters);
        m_core->setState(QSharedPointer<StateOpen>::create(m_core), Core::Open, DLMS::NoError);
        return;
    }
    default:
        m_timer->stop();
        qWarning() << "incorrect packet type received";
        fail(DLMS::IncorrectPacketType);
        return;
    }
}

bool StateOpening::readParameters(const QByteArray& info, Parameters& parameters) const
{
    // Too short a field, an empty one included, is refused before its first bytes are read.
    if (info.size() < 3 || quint8(info.at(0)) != 0x81 || quint8(info.at(1)) != 0x80)
        return false;
    try {
        const char* cursor = info.constData() + 3;
        const char* const end = info.constData() + info.size();
        while (cursor < end) {
            const quint8 id = DLMS::readU8(cursor, info);
            const quint8 length = DLMS::readU8(cursor, info);
            // The value is big-endian: the bytes 02 00 give (2 << 8) | 0 = 512. A parameter that
            // is absent keeps the value Parameters was constructed with.
            quint64 value = 0;
            for (const char byte : DLMS::readBytes(cursor, length, info))
                value = (value << 8) | quint8(byte);
            // The meter names its own directions; ours are the reverse.
            switch (id) {
            case 0x05:
                parameters.maxInfoLengthReceive = quint16(value);
                break;
            case 0x06:
                parameters.maxInfoLengthTransmit = quint16(value);
                break;
            case 0x07:
                parameters.windowSizeReceive = quint8(value);
                break;
            case 0x08:
                parameters.windowSizeTransmit = quint8(value);
                break;
            default:
                return false;
            }
        }
    } catch (DLMS::Error) {
        // An Error thrown while reading an entry makes the whole field unusable, as an unknown id
        // does.
        return false;
    }
    // Segments must be able to carry data and their length must fit the
    // frame's 11-bit length field.
    const Frame probe(Frame::I, quint8(m_core->clientAddress()), m_core->serverUpperAddress(),
                      m_core->serverLowerAddress());
    // The probe frame is not sent; it only supplies the sizes of the two address fields, on which
    // the limit depends.
    const int limit = Frame::maxInfoLength(probe.clientAddressField().size(),
                                           probe.serverAddressField().size());
    return parameters.maxInfoLengthTransmit > 0 && parameters.maxInfoLengthTransmit <= limit;
}

void StateOpening::fail(DLMS::Error error)
{
    // Core::Open accompanies failure just as it does success; the error tells them apart.
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Open, error);
}

} // namespace HDLC
