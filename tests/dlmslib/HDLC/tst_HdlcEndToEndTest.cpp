/*
 * Runs complete link sessions (open, exchanges, close) between the client core and a simulated
 * meter and compares the traffic the meter logged with a list worked out by hand. The first test
 * runs once per address form and line, with segmented data both ways, and rebuilds each expected
 * frame in full. The second checks event notifications against a shortened log of frame names and
 * counters. In both, the meter's settings and reply must be in place before the client asks, and
 * the log is judged only after the close.
 */
#include "HdlcBench.h"
#include "TestMain.h"

using namespace HdlcBench;

// The link core over the real transports, against the simulated meter: over
// TCP on the loopback and over a socat pseudo-terminal pair. The habits and
// the faults of a meter are classes of their own, run side by side.
class HdlcEndToEndTest : public QObject
{
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the other test functions, so without socat the TCP rows do
    // not run either.
    void initTestCase() { QVERIFY2(socatFound(), "socat is needed (scripts/packages.txt)"); }

    void openExchangeClose_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("client");
        // With 0 the meter writes its address in the same form as the client; 4 or 1 makes the two
        // forms differ.
        QTest::addColumn<int>("meterAddressSize");
        QTest::addColumn<QByteArray>("toMeter");   // server address field the client writes
        QTest::addColumn<QByteArray>("fromMeter"); // and the one the meter writes

        for (const Line line : {Line::Tcp, Line::Serial}) {
            const QString name = lineName(line);
            QTest::addRow("%s, 2-byte", qPrintable(name))
                << line << 1 << 17 << 16 << 0 << QByteArray::fromHex("0223") << QByteArray::fromHex("0223");
            // An address byte holds 7 bits, and its lowest bit is set only in the last byte of the
            // field. Lower 4660 splits into 36 and 52, giving 48 69 (52 << 1 | 1), and upper 1 is
            // widened to 00 02 to match.
            QTest::addRow("%s, 4-byte for a lower above 127", qPrintable(name))
                << line << 1 << 4660 << 16 << 0 << QByteArray::fromHex("00024869")
                << QByteArray::fromHex("00024869");
            // Upper 300 splits into 2 and 44, giving 04 58; lower 17 is widened to 00 23.
            QTest::addRow("%s, 4-byte for an upper above 127", qPrintable(name))
                << line << 300 << 17 << 1 << 0 << QByteArray::fromHex("04580023")
                << QByteArray::fromHex("04580023");
            QTest::addRow("%s, meter answers in 4 bytes what fits in 2", qPrintable(name))
                << line << 1 << 17 << 16 << 4 << QByteArray::fromHex("0223")
                << QByteArray::fromHex("00020023");
            // The client still writes upper 1 and lower 0 as 02 01, while the meter's single byte
            // is 1 << 1 | 1 = 03. The client has to accept the shorter form as the same station.
            QTest::addRow("%s, 1-byte meter", qPrintable(name))
                << line << 1 << 0 << 16 << 1 << QByteArray::fromHex("0201") << QByteArray::fromHex("03");
        }
    }
    // Both ways in segments, with the negotiated lengths; every frame on the
    // line is checked byte for byte, in order.
    void openExchangeClose()
    {
        QFETCH(Line, line);
        QFETCH(int, upper);
        QFETCH(int, lower);
        QFETCH(int, client);
        QFETCH(int, meterAddressSize);
        QFETCH(QByteArray, toMeter);
        QFETCH(QByteArray, fromMeter);

        SimMeter::Settings settings;
        settings.serverUpper = quint16(upper);
        settings.serverLower = quint16(lower);
        settings.addressSize = meterAddressSize;
        // These limits are the meter's own view, so the client must end up with them swapped: it
        // may send 48 bytes and receive 64. Unequal values make a mix-up of the directions show.
        settings.maxInfoTransmit = 64;
        settings.maxInfoReceive = 48;
        settings.windowTransmit = 3;
        settings.windowReceive = 2;
        const QByteArray request = HdlcWire::pattern(130, 1);
        const QByteArray longReply = HdlcWire::pattern(150, 2);
        const QByteArray shortRequest = QByteArray::fromHex("E6E600C001C1000F0000280000FF0200");

        // No time-out can fire in a good run: the log below leaves no room for a resend.
        Bench bench(line, {10000, 10000, 3});
        QString error;
        QVERIFY2(bench.start(settings, &error), qPrintable(error));
        // The size picks the reply: the 130-byte request gets the 150-byte one, and the 16-byte
        // request comes back unchanged.
        bench.meter().setHandler([longReply](const QByteArray& information) {
            return std::optional<QByteArray>(information.size() > 100 ? longReply : information);
        });

        QCOMPARE(int(bench.open(quint16(upper), quint16(lower), quint16(client))), 0);
        QVERIFY(bench.core.isConnected());
        HDLC::Parameters negotiated;
        negotiated.maxInfoLengthTransmit = 48;
        negotiated.maxInfoLengthReceive = 64;
        negotiated.windowSizeTransmit = 2;
        negotiated.windowSizeReceive = 3;
        QCOMPARE(bench.core.parameters(), negotiated);

        QByteArray reply;
        QCOMPARE(int(bench.exchange(request, &reply)), 0);
        QCOMPARE(reply, longReply);
        QCOMPARE(int(bench.exchange(shortRequest, &reply)), 0);
        QCOMPARE(reply, shortRequest);
        QCOMPARE(int(bench.close()), 0);
        QVERIFY(!bench.core.isConnected());

        // The client address always takes one byte: 16 becomes 21 and 1 becomes 03.
        const QByteArray clientField(1, char(client << 1 | 1));
        const auto c = [&](quint8 control, const QByteArray& info = {}, bool more = false) {
            return "C> " + QString::fromLatin1(HdlcWire::frame(toMeter, clientField, control, info, more).toHex(' '));
        };
        // The destination comes first in a frame, so the two address fields swap places compared
        // with the client's frames.
        const auto m = [&](quint8 control, const QByteArray& info = {}, bool more = false) {
            return "M> " + QString::fromLatin1(HdlcWire::frame(clientField, fromMeter, control, info, more).toHex(' '));
        };
        using HdlcWire::iControl;
        using HdlcWire::rrControl;
        // The limits as the meter states them: 05 is followed by 40 (64 bytes), 06 by 30 (48
        // bytes), 07 by window 3 and 08 by window 2.
        const QByteArray ua = QByteArray::fromHex("818012050140060130070400000003080400000002");
        // The request goes out as 48 + 48 + 34 bytes and the reply comes as 64 + 64 + 22. Although
        // windows of 2 and 3 were agreed, each segment but the last waits for an RR. The last
        // request segment gets no RR: the first reply segment acknowledges it with N(R) 3.
        const QStringList expected{
            c(0x93),
            m(0x73, ua),
            c(iControl(0, 0), request.mid(0, 48), true),
            m(rrControl(1)),
            c(iControl(1, 0), request.mid(48, 48), true),
            m(rrControl(2)),
            c(iControl(2, 0), request.mid(96)),
            m(iControl(0, 3), longReply.mid(0, 64), true),
            c(rrControl(1)),
            m(iControl(1, 3), longReply.mid(64, 64), true),
            c(rrControl(2)),
            m(iControl(2, 3), longReply.mid(128)),
            // Counters go on into the next exchange.
            c(iControl(3, 3), shortRequest),
            m(iControl(3, 4), shortRequest),
            c(0x53),
            m(0x73),
        };
        const QStringList actual = hexLog(bench.meter());
        QVERIFY2(actual == expected, logMismatch(actual, expected).constData());
    }

    // The meter's event notifications, unasked while idle and in place of an
    // answer, reach the client; the answer still comes.
    void eventNotifications_data()
    {
        QTest::addColumn<Line>("line");
        QTest::newRow("tcp") << Line::Tcp;
        QTest::newRow("serial") << Line::Serial;
    }
    void eventNotifications()
    {
        QFETCH(Line, line);
        const QByteArray reply = HdlcWire::pattern(40, 3);
        const QByteArray idleEvent = QByteArray::fromHex("E6E700C2000001");
        const QByteArray polledEvent = QByteArray::fromHex("E6E700C2000002");
        Bench bench(line, {400, 150, 3});
        QString error;
        QVERIFY2(bench.start(SimMeter::Settings(), &error), qPrintable(error));
        bench.meter().setCannedReply(reply);
        // The spy must be connected before the meter sends, as it records only signals emitted
        // after its creation.
        QSignalSpy events(&bench.core, &HDLC::Core::eventNotification);
        QCOMPARE(int(bench.open(1, 17, 16)), 0);

        bench.meter().sendEventNotification(idleEvent);
        QVERIFY(events.wait(ReportWaitMs));
        QCOMPARE(*events.at(0).at(0).value<QSharedPointer<QByteArray>>(), idleEvent);

        bench.meter().queueEventNotification(polledEvent);
        QByteArray answer;
        QCOMPARE(int(bench.exchange(QByteArray::fromHex("C001C1000F0000280000FF0200"), &answer)), 0);
        QCOMPARE(answer, reply);
        // Checked before entry 1 is read, which would be out of range if the second event had not
        // been reported.
        QCOMPARE(events.count(), 2);
        QCOMPARE(*events.at(1).at(0).value<QSharedPointer<QByteArray>>(), polledEvent);
        QCOMPARE(int(bench.close()), 0);
        // The queued event takes the answer's turn, so the client polls with RR and then gets the
        // reply. The poll still carries 0 because a UI frame has no sequence number and does not
        // advance the receive counter.
        const QStringList expected{"C> SNRM", "M> UA", "M> UI", "C> I 0 0", "M> UI",
                                   "C> RR 0", "M> I 0 1",   "C> DISC", "M> UA"};
        // The log is compared repeatedly for up to 5 s, and is read again for the message if it
        // never matches.
        if (!QTest::qWaitFor([&] { return shortLog(bench.meter()) == expected; }, 5000))
            QFAIL(logMismatch(shortLog(bench.meter()), expected).constData());
    }
};

KALVIO_TEST(HdlcEndToEndTest)
#include "tst_HdlcEndToEndTest.moc"
