/*
 * Drives the link core by hand over an in-memory transport and checks the frames it writes, the
 * signals it emits and the state it ends in, from opening and its time-outs through idle traffic
 * to close, reset and a change of transport. HdlcLink carries the core and its spies; a test
 * delivers the meter's bytes and waits for the report. After HdlcLink::open the written frames
 * start from none, while after startOpening the SNRM is still among them, and the write counts
 * below depend on that.
 */
#include "HdlcLink.h"
#include "States/HdlcIState.h"
#include "TestMain.h"

#include <QThread>
#include <QtTest>
#include <QTimer>

using HdlcWire::fromClient;
using HdlcWire::fromMeter;

namespace {
// Spelled out instead of built by HdlcWire, so the first frame rests on no helper: 08 counts the
// bytes between the flags, 02 23 is server 1/17, 21 is client 16 and 93 is SNRM with the poll bit.
const QByteArray snrm = QByteArray::fromHex("7EA00802232193BD647E");
const QByteArray disc = fromClient(0x53);
const QByteArray ua = fromMeter(0x73);
const QByteArray uaOpen = fromMeter(0x73, HdlcWire::uaParameters(128, 128));

// Flips the lowest bit of one byte. The index counts the opening flag as 0, so in a frame from the
// meter 6 is the control byte and 7 the first byte of the header checksum.
QByteArray corrupt(QByteArray bytes, int index)
{
    bytes[index] = char(bytes.at(index) ^ 0x01);
    return bytes;
}
} // namespace

class HdlcCoreTest : public QObject
{
    Q_OBJECT
private slots:
    // The meter names lengths and windows from its own side, so the two directions swap: its
    // transmit length (05) becomes the core's receive length, its receive length (06) the core's
    // transmit length, and windows 07 and 08 go the same way. What the meter leaves out stays at
    // 1, 1, 128 and 128.
    void openNegotiates_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<int>("error");
        QTest::addColumn<QList<int>>("parameters"); // window tx, rx, length tx, rx

        const auto row = [](const char* name, const char* hex, int error,
                            QList<int> parameters = {1, 1, 128, 128}) {
            QTest::newRow(name) << QByteArray::fromHex(hex) << error << parameters;
        };
        row("all four", "8180140502008006020080070400000001080400000001", 0);
        row("group only", "818000", 0);
        row("meter transmit 200", "8180030501C8", 0, {1, 1, 128, 200});
        row("meter receive 512, windows", "8180 0C 0602 0200 0701 07 0802 0003", 0,
            {3, 7, 512, 128});
        // Of 00010100 the low 16 bits remain, 0100 = 256. A value of no bytes reads as 0, which is
        // accepted for the receive length, while a transmit length of 0 is refused below.
        row("long value keeps low bits", "8180 07 0604 00010100 0500", 0, {1, 1, 256, 0});
        // The frame length field ends at 2047, and a frame to this server carries 10 bytes besides
        // its information: 2 for format and length, 3 for addresses, 1 for control and 2 * 2 for
        // checksums. So 2037 fits and 2038 (07F6) does not.
        row("largest that fits", "8180 04 0602 07F5", 0, {1, 1, 2037, 128});
        row("no field", "", 268);
        row("wrong format", "818100", 268);
        row("two bytes", "8180", 268);
        row("identifier 9", "818003090101", 268);
        row("value past the end", "8180 05 0602 01", 268);
        row("length missing", "8180 01 05", 268);
        row("transmit 0", "8180 03 0601 00", 268);
        row("transmit overflows length field", "8180 04 0602 07F6", 268);
    }
    void openNegotiates()
    {
        QFETCH(QByteArray, info);
        QFETCH(int, error);
        QFETCH(QList<int>, parameters);

        HdlcLink link;
        QVERIFY(link.startOpening());
        QCOMPARE(link.io->written(), QList<QByteArray>{snrm});
        QCOMPARE(link.stateName(), QString("StateOpening"));
        QCOMPARE(link.opened.count(), 0);

        link.meter(fromMeter(0x73, info));
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), error);
        QCOMPARE(int(link.core.lastError()), error);
        QCOMPARE(link.core.isConnected(), error == 0);
        QCOMPARE(link.connected.count(), error == 0 ? 1 : 0);
        QCOMPARE(link.stateName(), QString(error == 0 ? "StateOpen" : "StateNotOpen"));
        // A refused UA is not answered with another SNRM or a DISC; the first SNRM stays the only
        // frame out.
        QCOMPARE(link.io->writeCount(), 1);
        if (error == 0) {
            const HDLC::Parameters p = link.core.parameters();
            QCOMPARE((QList<int>{p.windowSizeTransmit, p.windowSizeReceive,
                                 p.maxInfoLengthTransmit, p.maxInfoLengthReceive}),
                     parameters);
        }
    }

    // The repeat count is the number of SNRMs in all, the first included, but never less than one:
    // 0 still sends once.
    void openTimesOut_data()
    {
        QTest::addColumn<int>("repeatCount");
        QTest::addColumn<int>("snrmCount");
        QTest::newRow("repeat 3") << 3 << 3;
        QTest::newRow("repeat 1") << 1 << 1;
        QTest::newRow("repeat 0") << 0 << 1;
    }
    void openTimesOut()
    {
        QFETCH(int, repeatCount);
        QFETCH(int, snrmCount);
        HdlcLink link(HdlcLink::fast(quint16(repeatCount)));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(link.startOpening());
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), 266);
        // A lower bound only, four fifths of the nominal time: for three SNRMs 3 * 60 * 8 / 10 =
        // 144 ms of 180. A busy machine may take far longer.
        QVERIFY(clock.elapsed() >= snrmCount * 60 * 8 / 10);
        QList<QByteArray> expected;
        for (int i = 0; i < snrmCount; ++i)
            expected << snrm;
        QCOMPARE(link.io->written(), expected);
        QVERIFY(!link.core.isConnected());
        QCOMPARE(link.connected.count(), 0);
        QCOMPARE(link.stateName(), QString("StateNotOpen"));
    }

    void openRefusedByMeter_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("error");
        QTest::newRow("DM") << fromMeter(0x1F) << 267;
        QTest::newRow("I-frame") << fromMeter(0x10, "x") << 267;
        QTest::newRow("bad HCS") << corrupt(ua, 7) << 260;
    }
    void openRefusedByMeter()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, error);
        HdlcLink link;
        QVERIFY(link.startOpening());
        link.meter(answer);
        // HdlcLink's default time-outs are 20 s, so a report within these 10 s comes from the
        // answer and not from a time-out.
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), error);
        QCOMPARE(link.stateName(), QString("StateNotOpen"));
        QVERIFY(!link.core.isConnected());
    }

    // Notifications do not hold the opening open: it keeps its deadline of
    // the repeat count of response time-outs, however many come.
    void eventStormWhileOpening_data()
    {
        QTest::addColumn<int>("control");
        QTest::newRow("UI without F every 30 ms") << 0x03;
        QTest::newRow("UI with F every 30 ms") << 0x13;
    }
    void eventStormWhileOpening()
    {
        QFETCH(int, control);
        // Events every 30 ms come well within the 200 ms time-out; if each one started the timer
        // afresh, it would never run out.
        HdlcLink link({200, 200, 3});
        QTimer storm;
        QObject::connect(&storm, &QTimer::timeout, [&] { link.meter(fromMeter(quint8(control), "E")); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(link.startOpening());
        storm.start(30);
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QVERIFY2(clock.elapsed() < 3 * 200 + 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(int(HdlcLink::error(link.opened)), 266);
        QVERIFY(link.events.count() >= 1);
        QVERIFY(link.io->writeCount() <= 3);
    }

    void eventWhileOpening()
    {
        HdlcLink link;
        QVERIFY(link.startOpening());
        link.meter(fromMeter(0x13, QByteArray::fromHex("C2000102")));
        QTRY_COMPARE_WITH_TIMEOUT(link.events.count(), 1, 10000);
        QCOMPARE(HdlcLink::data(link.events), QByteArray::fromHex("C2000102"));
        // The SNRM goes out again because of the event with F, not on a time-out, which is 20 s
        // away.
        QTRY_COMPARE_WITH_TIMEOUT(link.io->written(), (QList<QByteArray>{snrm, snrm}), 10000);
        QCOMPARE(link.opened.count(), 0);
        link.meter(uaOpen);
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QVERIFY(link.core.isConnected());
    }

    // An idle link passes up only unasked UI frames meant for it; it
    // answers nothing and stays idle.
    void frameWhileIdle_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("event");
        QTest::newRow("UI") << fromMeter(0x03, QByteArray::fromHex("E6E700C2")) << true;
        QTest::newRow("UI with F") << fromMeter(0x13, QByteArray::fromHex("E6E700C2")) << true;
        // An address byte holds seven bits of the address above an end bit that is set in the last
        // byte: client 17 gives 17 * 2 + 1 = 35, hex 23, and lower address 18 gives 37, hex 25.
        QTest::newRow("UI for client 17")
            << HdlcWire::frame(QByteArray::fromHex("23"), QByteArray::fromHex("0223"), 0x13, "x")
            << false;
        QTest::newRow("UI from lower 18")
            << HdlcWire::frame(QByteArray::fromHex("21"), QByteArray::fromHex("0225"), 0x13, "x")
            << false;
        QTest::newRow("stray I-frame") << fromMeter(0x10, "x") << false;
        QTest::newRow("broken UI") << corrupt(fromMeter(0x13, "x"), 6) << false;
    }
    void frameWhileIdle()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, event);
        HdlcLink link;
        QVERIFY(link.open());
        link.meter(block);
        // A marker frame: the block before it has surely been handled.
        link.meter(fromMeter(0x13, "marker"));
        QTRY_VERIFY_WITH_TIMEOUT(HdlcLink::data(link.events) == "marker", 10000);
        // The marker is an event itself, so a dropped block leaves one and a block passed up makes
        // two.
        QCOMPARE(link.events.count(), event ? 2 : 1);
        if (event)
            QCOMPARE(HdlcLink::data(link.events, 0), QByteArray::fromHex("E6E700C2"));
        QCOMPARE(link.io->writeCount(), 0);
        QCOMPARE(link.stateName(), QString("StateOpen"));
        QVERIFY(link.core.isConnected());
        QCOMPARE(link.exchanged.count() + link.closed.count(), 0);
    }

    // A late answer on an idle link is logged by its header only: its value
    // may be a password read before a cancel.
    void lateAnswerLoggedWithoutItsValue()
    {
        HdlcLink link;
        QVERIFY(link.open());
        // Has to be set before the frame arrives; the test fails if no warning matches. Eighteen
        // digits are nine bytes, and the value begins only after 18 bytes of the frame, so none of
        // it can stand in a line of this form.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^unexpected data was received: [0-9A-F]{18}\\.\\.\\. "
                                                               "\\(\\d+ bytes\\)$")));
        // A GET answer of "P1-SECRET".
        link.meter(fromMeter(0x10, QByteArray::fromHex("E6E700C4018100090950312D534543524554")));
        link.meter(fromMeter(0x13, "marker"));
        QTRY_VERIFY_WITH_TIMEOUT(HdlcLink::data(link.events) == "marker", 10000);
    }

    // Frames for another client or another server are dropped and the
    // response timer runs on: the SNRM goes out again.
    void foreignFramesIgnored_data()
    {
        QTest::addColumn<QByteArray>("client");
        QTest::addColumn<QByteArray>("server");
        QTest::newRow("lower 18") << QByteArray::fromHex("21") << QByteArray::fromHex("0225");
        QTest::newRow("upper 2") << QByteArray::fromHex("21") << QByteArray::fromHex("0423");
        QTest::newRow("client 17") << QByteArray::fromHex("23") << QByteArray::fromHex("0223");
        // The value is still 16, but a client address takes exactly one byte, so this frame counts
        // as foreign.
        QTest::newRow("client in two bytes") << QByteArray::fromHex("0021")
                                             << QByteArray::fromHex("0223");
    }
    void foreignFramesIgnored()
    {
        QFETCH(QByteArray, client);
        QFETCH(QByteArray, server);
        // A hundred repeats at 60 ms keep the opening alive for about 6 s, long enough to see a
        // resend and still take the right UA.
        HdlcLink link(HdlcLink::fast(100));
        QVERIFY(link.startOpening());
        link.meter(HdlcWire::frame(client, server, 0x73));
        QTRY_VERIFY_WITH_TIMEOUT(link.io->writeCount() >= 2, 10000);
        QCOMPARE(link.opened.count(), 0);
        QCOMPARE(link.stateName(), QString("StateOpening"));

        // The same server in its four-byte form is ours.
        HdlcWire::Address address;
        // Each half takes two bytes of seven bits: 00 02 is upper 1 and 00 23 is lower 17, the
        // same as 02 23.
        address.server = QByteArray::fromHex("00020023");
        link.meter(fromMeter(0x73, HdlcWire::uaParameters(128, 128), false, address));
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), 0);
    }

    // DM means the meter holds no link, which is as good as a UA here. The other rows report an
    // error, and close still ends the link in each of them.
    void close_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("error");
        QTest::newRow("UA") << ua << 0;
        QTest::newRow("DM") << fromMeter(0x1F) << 0;
        QTest::newRow("RR") << fromMeter(0x11) << 267;
        QTest::newRow("bad FCS") << corrupt(fromMeter(0x73, "ab"), 12) << 261;
        QTest::newRow("silence") << QByteArray() << 266;
    }
    void close()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, error);
        HdlcLink link;
        QVERIFY(link.open());
        // Shortened only once the link is open, so that opening keeps its slow time-outs and just
        // the wait after DISC is quick.
        if (answer.isEmpty())
            link.core.setTimeouts(HdlcLink::fast(3));

        QCOMPARE(int(link.core.close()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.io->written(), QList<QByteArray>{disc}, 10000);
        QCOMPARE(link.stateName(), QString("StateClosing"));
        QVERIFY(link.core.isConnected());
        if (!answer.isEmpty())
            link.meter(answer);
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.closed)), error);
        QCOMPARE(link.disconnected.count(), 1);
        QVERIFY(!link.core.isConnected());
        QCOMPARE(link.stateName(), QString("StateNotOpen"));
        // DISC goes out once only.
        QCOMPARE(link.io->writeCount(), 1);
    }

    // A reset during opening is reported as a close without error and not through opened; it sends
    // no DISC.
    void resetStopsOpening()
    {
        HdlcLink link(HdlcLink::fast(100));
        QVERIFY(link.startOpening());
        QCOMPARE(int(link.core.reset()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.closed)), 0);
        QCOMPARE(link.disconnected.count(), 1);
        QCOMPARE(link.stateName(), QString("StateNotOpen"));
        const int written = link.io->writeCount();
        // Five time-outs of 60 ms: a timer still running would have sent another SNRM by now.
        QTest::qWait(300);
        QCOMPARE(link.io->writeCount(), written);
        QVERIFY(!link.io->written().contains(disc));
        QCOMPARE(link.opened.count(), 0);
    }

    // A refused open or close still answers through its signal.
    void refusedOperations()
    {
        HdlcLink link;
        // A send on a closed link and bad addresses are refused by the return value, while an open
        // or close in the wrong state returns 0 and reports 265 through its signal.
        QCOMPARE(int(link.core.send(QSharedPointer<QByteArray>::create("x"))), 265);
        // Two address bytes hold 14 bits, so 16383 is the last lower address; a client has one
        // byte and ends at 127.
        QCOMPARE(int(link.core.open({}, 16384, 1, 16)), 132);
        QCOMPARE(int(link.core.open({}, 17, 1, 128)), 132);
        QCOMPARE(link.io->writeCount(), 0);

        QVERIFY(link.startOpening());
        QCOMPARE(int(link.core.close()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.closed.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.closed)), 265);
        QCOMPARE(link.disconnected.count(), 0);
        QCOMPARE(link.stateName(), QString("StateOpening"));
        link.meter(uaOpen);
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);

        // A refused open leaves the open link with its own meter.
        QCOMPARE(int(link.core.open({}, 18, 2, 17)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 2, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), 265);
        QVERIFY(link.core.isConnected());
        QCOMPARE(link.connected.count(), 1);
        QCOMPARE(int(link.core.clientAddress()), 16);
        QCOMPARE(int(link.core.serverLowerAddress()), 17);
        QCOMPARE(int(link.core.serverUpperAddress()), 1);

        // Data while idle and cancel without an exchange change nothing.
        link.meter(fromMeter(0x10, "data"));
        QCOMPARE(int(link.core.cancel()), 0);
        QTest::qWait(50);
        QCOMPARE(link.events.count(), 0);
        QCOMPARE(link.exchanged.count(), 0);
        QCOMPARE(link.stateName(), QString("StateOpen"));
        // The SNRM alone, still counted because this link was opened through startOpening: the
        // refused close and open sent nothing.
        QCOMPARE(link.io->writeCount(), 1);
    }

    void setIoReplacesTransport()
    {
        HdlcLink link;
        // Setting the same transport again must not double its blocks.
        link.core.setIO(link.io);
        link.core.setIO(link.io);
        QVERIFY(link.startOpening());
        link.meter(fromMeter(0x13, "event"));
        QTRY_COMPARE_WITH_TIMEOUT(link.io->writeCount(), 2, 10000);
        QTest::qWait(50);
        QCOMPARE(link.events.count(), 1);

        auto other = QSharedPointer<TestSupport::MemoryIO>::create();
        // Changed in the middle of the opening: the old transport's UA must go unheard, while the
        // opening itself lives on and takes the UA from the new one.
        link.core.setIO(other);
        link.meter(uaOpen);
        QTest::qWait(50);
        QCOMPARE(link.opened.count(), 0);
        other->deliver(uaOpen);
        QTRY_COMPARE_WITH_TIMEOUT(link.opened.count(), 1, 10000);
        QCOMPARE(int(HdlcLink::error(link.opened)), 0);

        QCOMPARE(int(link.core.close()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(other->written(), QList<QByteArray>{disc}, 10000);
    }

    // The core runs in its own thread; the caller's thread only queues.
    void coreInWorkerThread()
    {
        QThread worker;
        auto io = QSharedPointer<TestSupport::MemoryIO>::create();
        auto* core = new HDLC::Core(nullptr, HdlcLink::slow());
        io->setResponder([](const QByteArray& block) {
            if (block == snrm)
                return QList<QByteArray>{HdlcWire::fromMeter(0x73, HdlcWire::uaParameters(64, 64))};
            if (block == disc)
                return QList<QByteArray>{ua};
            return QList<QByteArray>();
        });
        // Both are moved before the worker starts, while this thread still owns them: a QObject
        // can be pushed away from its own thread but not pulled from another.
        io->moveToThread(&worker);
        core->moveToThread(&worker);
        core->setIO(io);
        // Reports cross into this thread as a caller in the GUI thread gets them.
        QList<DLMS::Error> opened;
        QList<DLMS::Error> closed;
        // With this as context and the signal emitted in the worker, the slot is queued to the
        // test's thread, so the lists are touched by one thread only.
        connect(core, &HDLC::Core::onOpenConnection, this, [&](DLMS::Error e) { opened << e; });
        connect(core, &HDLC::Core::onCloseConnection, this, [&](DLMS::Error e) { closed << e; });
        worker.start();

        QCOMPARE(int(core->open({}, 17, 1, 16)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, 10000);
        QCOMPARE(opened.at(0), DLMS::NoError);
        QVERIFY(core->isConnected());
        QCOMPARE(int(core->close()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(closed.count(), 1, 10000);
        QCOMPARE(closed.at(0), DLMS::NoError);
        QVERIFY(!core->isConnected());

        // The core has to be deleted in its own thread, and before the test lets go of the
        // transport. The blocking call keeps the captured reference to io valid, and it must come
        // before quit, since without a running event loop it would wait for ever.
        QMetaObject::invokeMethod(core, [core, &io] {
            delete core;
            io.reset();
        }, Qt::BlockingQueuedConnection);
        worker.quit();
        worker.wait();
    }
};

KALVIO_TEST(HdlcCoreTest)
#include "tst_HdlcCoreTest.moc"
