/*
 * Plays the meter for the library over an in-memory transport. An information frame the library
 * writes is taken apart at fixed offsets, joined with earlier segments of the same request,
 * recorded and handed to the script, whose answers go back as frames. Replies pushed by a test
 * pass through the same frame builder, so both ways share the two sequence counters, which a SNRM
 * sets back to zero.
 */
#include "DlmsLink.h"

#include "../HDLC/HdlcWire.h"
#include "states/DlmsStateOpen.h"

#include <QTest>

namespace DlmsTest {
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}
} // namespace DlmsTest

DlmsLink::DlmsLink()
    : io(QSharedPointer<TestSupport::MemoryIO>::create()),
      hdlc(QSharedPointer<HDLC::Core>::create(io, HDLC::Timeouts{20000, 20000, 3})),
      core(hdlc)
{
    io->setResponder([this](const QByteArray& block) { return onWritten(block); });
}

DlmsLink::~DlmsLink()
{
    // The transport is shared and may outlive this object, so the callback that holds this has to
    // go first.
    io->setResponder({});
}

bool DlmsLink::openLink()
{
    if (hdlc->open(HDLC::Parameters(), 17, 1, 16) != DLMS::NoError)
        return false;
    return QTest::qWaitFor([this] { return hdlc->isConnected(); }, 10000);
}

bool DlmsLink::associate(quint16 maxPduSize, bool keepAlive, int keepAliveTimeout)
{
    if (!hdlc->isConnected() && !openLink())
        return false;
    DLMS::AssociationSettings& settings = core.settingsInForce();
    settings.maxPduSize = maxPduSize;
    settings.keepAliveEnabled = keepAlive;
    settings.keepAliveTimeout = keepAliveTimeout;
    core.setState(QSharedPointer<DLMS::StateOpen>::create(&core, &core), DLMS::Core::None,
                  DLMS::NoError);
    return core.status() == DLMS::Core::Associated;
}

void DlmsLink::replyInfo(const QByteArray& info)
{
    if (info.startsWith(QByteArray::fromHex("E6E700")))
        io->deliver(iFrame(info.left(3) + echoed(info.mid(3))));
    else
        io->deliver(iFrame(info));
}

QByteArray DlmsLink::echoed(QByteArray apdu) const
{
    const quint8 tag = apdu.isEmpty() ? 0 : quint8(apdu.at(0));
    // Byte 2 is the invoke id; with a reply or request shorter than three bytes the reply stays as
    // scripted.
    if (echoInvokeId && apdu.size() >= 3 && (tag == 0xC4 || tag == 0xC5 || tag == 0xC7)
        && !requests.isEmpty() && requests.last().size() >= 3)
        apdu[2] = requests.last().at(2);
    return apdu;
}

bool DlmsLink::waitRequests(int count, int timeout)
{
    return QTest::qWaitFor([&] { return requests.size() >= count; }, timeout);
}

QByteArray DlmsLink::iFrame(const QByteArray& info)
{
    const quint8 control = HdlcWire::iControl(m_meterSend, m_meterReceive);
    m_meterSend = (m_meterSend + 1) & 7;
    return HdlcWire::fromMeter(control, info);
}

QList<QByteArray> DlmsLink::onWritten(const QByteArray& block)
{
    // 7E, format (2), server address (2), client address (1), control, HCS (2), info, FCS (2), 7E
    if (block.size() < 9 || quint8(block.at(0)) != 0x7E)
        return {};
    const bool more = quint8(block.at(1)) & 0x08;
    // The low three bits of the first format byte go on top: A0 1F gives 31, and less 10 bytes of
    // header and checks that leaves 21 bytes of info from offset 9.
    const int length = ((quint8(block.at(1)) & 0x07) << 8) | quint8(block.at(2));
    const quint8 control = quint8(block.at(6));
    const QByteArray info = length > 10 ? block.mid(9, length - 10) : QByteArray();

    if (control == 0x93) { // SNRM
        m_meterSend = 0;
        m_meterReceive = 0;
        return {HdlcWire::fromMeter(0x73, HdlcWire::uaParameters(128, 128))};
    }
    if (control == 0x53) // DISC
        return {HdlcWire::fromMeter(0x73)};
    if (control & 0x01) // RR and other supervisory frames: nothing to add
        return {};

    // Control 32 carries send number 1, so 2 is expected next; the mask turns 8 into 0.
    m_meterReceive = ((control >> 1) + 1) & 7;
    m_segments.append(info);
    // A segment with more to follow is only acknowledged; the script waits for the whole request.
    if (more)
        return {HdlcWire::fromMeter(HdlcWire::rrControl(m_meterReceive))};
    const QByteArray whole = m_segments;
    m_segments.clear();
    if (!whole.startsWith(QByteArray::fromHex("E6E600")))
        return {};
    const QByteArray apdu = whole.mid(3);
    requests.append(apdu);
    QList<QByteArray> frames;
    if (meter) {
        for (const QByteArray& answer : meter(apdu))
            frames.append(iFrame(QByteArray::fromHex("E6E700") + echoed(answer)));
    }
    return frames;
}
