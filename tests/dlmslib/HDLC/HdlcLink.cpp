/*
 * Wires a core to an in-memory transport and plays the meter's side of an opening by hand.
 * startOpening sends the SNRM and waits until it is written; open goes on to deliver the UA and
 * waits for the report. error and data read one entry of a spy.
 */
#include "HdlcLink.h"

#include "States/HdlcIState.h"

#include <QTest>

HdlcLink::HdlcLink(const HDLC::Timeouts& timeouts)
    : io(QSharedPointer<TestSupport::MemoryIO>::create()),
      core(io, timeouts),
      opened(&core, &HDLC::Core::onOpenConnection),
      closed(&core, &HDLC::Core::onCloseConnection),
      exchanged(&core, &HDLC::Core::onDataExchange),
      connected(&core, &HDLC::Core::connected),
      disconnected(&core, &HDLC::Core::disconnected),
      readyRead(&core, &HDLC::Core::readyRead),
      events(&core, &HDLC::Core::eventNotification)
{
}

bool HdlcLink::startOpening()
{
    // Counted beforehand, so that a frame written earlier is not taken for the new SNRM.
    const int before = io->writeCount();
    if (core.open(HDLC::Parameters(), 17, 1, 16) != DLMS::NoError)
        return false;
    return QTest::qWaitFor([&] { return io->writeCount() > before; }, 10000);
}

bool HdlcLink::open(const QByteArray& uaInfo)
{
    const int reports = opened.count();
    if (!startOpening())
        return false;
    meter(HdlcWire::fromMeter(0x73, uaInfo));
    if (!QTest::qWaitFor([&] { return opened.count() > reports; }, 10000))
        return false;
    // Drops the SNRM, so tests that start on an open link count writes from zero.
    io->clearWritten();
    return error(opened) == DLMS::NoError && core.isConnected();
}

QString HdlcLink::stateName() const
{
    return core.state()->name();
}

DLMS::Error HdlcLink::error(const QSignalSpy& spy, int index)
{
    // 0xFFFF marks a report that never came, apart from NoError.
    if (spy.isEmpty())
        return DLMS::Error(0xFFFF);
    return spy.at(index < 0 ? spy.count() - 1 : index).at(0).value<DLMS::Error>();
}

QByteArray HdlcLink::data(const QSignalSpy& spy, int index)
{
    if (spy.isEmpty())
        return {};
    return *spy.at(index < 0 ? spy.count() - 1 : index).at(0).value<QSharedPointer<QByteArray>>();
}
