#pragma once

#include "HdlcCore.h"
#include "HdlcWire.h"
#include "MemoryIO.h"

#include <QSignalSpy>

// A core on an in-memory transport, with spies on all its reports. The test
// plays the meter at client 16, server 1/17.
class HdlcLink
{
public:
    // Nothing fires within a test unless the test waits for it.
    static HDLC::Timeouts slow() { return {20000, 20000, 3}; }
    // Short enough to run time-outs quickly, long enough for a busy machine
    // to answer first when the test answers at once.
    static HDLC::Timeouts fast(quint16 repeatCount = 3) { return {60, 60, repeatCount}; }

    explicit HdlcLink(const HDLC::Timeouts& timeouts = slow());

    // Opens the link, the meter answering SNRM with this UA information field.
    bool open(const QByteArray& uaInfo = HdlcWire::uaParameters(128, 128));
    // Starts opening; the SNRM is out when this returns.
    bool startOpening();
    void meter(const QByteArray& block) { io->deliver(block); }
    QString stateName() const;

    static DLMS::Error error(const QSignalSpy& spy, int index = -1);
    static QByteArray data(const QSignalSpy& spy, int index = -1);

    QSharedPointer<TestSupport::MemoryIO> io;
    HDLC::Core core;
    QSignalSpy opened;
    QSignalSpy closed;
    QSignalSpy exchanged;
    QSignalSpy connected;
    QSignalSpy disconnected;
    QSignalSpy readyRead;
    QSignalSpy events;
};
