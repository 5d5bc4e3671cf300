#pragma once

#include "DlmsCore.h"
#include "HdlcCore.h"
#include "MemoryIO.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <functional>

// A DLMS core on a real HDLC core over an in-memory transport. The test plays
// the meter (client 16, server 1/17): frames are built and taken apart here,
// apart from the library's frame code.
class DlmsLink
{
public:
    // Gets each request APDU (LLC header removed) and returns the reply
    // APDUs to send at once; none means the meter stays silent for now.
    using Meter = std::function<QList<QByteArray>(const QByteArray& apdu)>;

    DlmsLink();
    ~DlmsLink();

    // Opens the HDLC link; the meter answers the SNRM.
    bool openLink();
    // Link open and the association in force as if the meter had accepted it.
    bool associate(quint16 maxPduSize = 1024, bool keepAlive = false, int keepAliveTimeout = 0);

    // One reply APDU from the meter, behind E6 E7 00.
    void reply(const QByteArray& apdu) { replyInfo(QByteArray::fromHex("E6E700") + apdu); }
    // An information field exactly as given.
    void replyInfo(const QByteArray& info);
    bool waitRequests(int count, int timeout = 10000);

    QSharedPointer<TestSupport::MemoryIO> io;
    QSharedPointer<HDLC::Core> hdlc;
    DLMS::Core core;
    Meter meter;
    QList<QByteArray> requests;
    // Replies to GET, SET and ACTION carry the invoke id of the last request,
    // as meters echo it, whatever the script wrote there.
    bool echoInvokeId = true;

private:
    QList<QByteArray> onWritten(const QByteArray& block);
    QByteArray iFrame(const QByteArray& info);
    QByteArray echoed(QByteArray apdu) const;

    int m_meterSend = 0;
    int m_meterReceive = 0;
    QByteArray m_segments;
};

namespace DlmsTest {
QByteArray hex(const char* text);
}
