/*
 * Drives the TCP transport against a loopback server made anew for each test, with the meter's end
 * taken from that server as a socket or as a bare descriptor. Tests of reception write from the
 * test thread and let its event loop run, so that the transport can read. Tests of exchange block
 * that thread, so a Peer thread builds its own socket from the descriptor. A SignalLog records
 * what the transport reports, and the factory tests count connections at the server to tell a
 * shared transport from a new one.
 */
#include "IOTcpIp.h"
#include "IOTcpIpFactory.h"
#include "HdlcFrame.h"
#include "../HDLC/HdlcWire.h"
#include "IOTestSupport.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpSocket>
#include <QtTest>

using IOTest::Peer;
using IOTest::SignalLog;

namespace {
// Received as a block of its own, these 9 bytes make the transport answer with the identification
// below instead of passing them on.
const QByteArray probe("\x01" "ID-PROBE", 9);
// Header, length 15, "KalvioTool" and five zeros, CRC-16 low-order byte first.
const QByteArray identificationReply =
    QByteArray::fromHex("0149442D5245504C0F4B616C76696F546F6F6C0000000000C003");
} // namespace

class IOTcpIpTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IOTest::MeterServer> m_server;

    quint16 port() const { return m_server->serverPort(); }

    IO::IOSettings settingsFor(quint16 port)
    {
        IO::IOSettings settings;
        settings.host = QStringLiteral("127.0.0.1");
        settings.port = port;
        return settings;
    }

    // An open transport and the meter's end of its connection.
    std::unique_ptr<QTcpSocket> openWithMeter(IO::IOTcpIp& tcp)
    {
        // The connection has to exist before the server can hand it over. Null means that either
        // step failed. The caller owns the returned socket, and destroying it hangs up on the
        // transport.
        if (!tcp.open(QStringLiteral("127.0.0.1"), port(), false))
            return nullptr;
        return m_server->takeSocket();
    }

private slots:
    void init()
    {
        m_server = std::make_unique<IOTest::MeterServer>();
        QVERIFY(m_server->listenLocal());
    }

    void cleanup() { m_server.reset(); }

    void openAndClose()
    {
        IO::IOTcpIp tcp;
        QVERIFY(!tcp.isOpen());
        // An announced message must be logged or the test fails, so this also checks that open
        // without a host and port gives the warning.
        QTest::ignoreMessage(QtWarningMsg, "cannot TCP connection");
        QVERIFY(!tcp.open());
        QVERIFY(tcp.exchange("request", 5000).isEmpty());

        // The text must match exactly, including the quotation marks that are part of the logged
        // message.
        QTest::ignoreMessage(QtInfoMsg, "\"State TCP: A connection is established\"");
        QVERIFY(tcp.open("127.0.0.1", port(), false));
        QVERIFY(tcp.isOpen());
        QCOMPARE(tcp.name(), QString("127.0.0.1:%1").arg(port()));
        QCOMPARE(tcp.host(), QString("127.0.0.1"));
        QCOMPARE(tcp.port(), int(port()));
        // Takes the first connection out of the server, so that the takeDescriptor below could
        // find only a second one.
        auto meter = m_server->takeSocket();
        QVERIFY(meter);

        // Already connected: no second connection.
        QVERIFY(tcp.open("127.0.0.1", port(), false));
        QCOMPARE(m_server->takeDescriptor(200), qintptr(-1));

        meter->close();
        // The transport learns of the hang-up through its event loop, hence the retrying check.
        // The same object must then be able to connect again.
        QTRY_VERIFY(!tcp.isOpen());

        QVERIFY(tcp.open("127.0.0.1", port(), false));
        QVERIFY(m_server->takeSocket());
        tcp.close();
        QVERIFY(!tcp.isOpen());
    }

    void openFails_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("refused") << "127.0.0.1" << int(IOTest::closedPort());
        QTest::newRow("port 0") << "127.0.0.1" << 0;
        // Cut to 16 bits, this number would be an ordinary port: 65536 + 50000 = 115536 would
        // become 50000. The name check in openFails finds such a cut, as it expects 115536.
        QTest::newRow("port above 16 bits") << "127.0.0.1" << 65536 + int(IOTest::closedPort());
        QTest::newRow("no host") << "" << int(IOTest::closedPort());
    }

    void openFails()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        IO::IOTcpIp tcp;
        QVERIFY(!tcp.open(host, port, false));
        QVERIFY(!tcp.isOpen());
        // Name and key keep the number as given.
        QCOMPARE(tcp.name(), QString("%1:%2").arg(host).arg(port));
    }

    void connectTimeout()
    {
        IOTest::FullListener unanswered;
        QVERIFY(unanswered.port() != 0);
        IO::IOSettings settings = settingsFor(unanswered.port());
        // The factory's transport takes this read time-out as its limit for connecting too.
        settings.readTimeout = 300;

        QElapsedTimer elapsed;
        elapsed.start();
        const QSharedPointer<IO::IIO> tcp = IO::IOTcpIpFactory().create(settings);
        QVERIFY(tcp);
        // Where the system completes the connection in spite of the full queue there is no
        // time-out to measure, so the test is skipped.
        if (tcp->isOpen())
            QSKIP("the system answered beyond the listen queue");
        // The configured wait, not the system's own connect time-out of minutes.
        QVERIFY2(elapsed.elapsed() >= 300 * 9 / 10 && elapsed.elapsed() < 300 + 2000,
                 qPrintable(QString::number(elapsed.elapsed())));
    }

    void blocks_data() { IOTest::addBlockRows(); }

    void blocks()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, gapMs);
        QFETCH(bool, framed);
        QFETCH(QByteArrayList, blocks);

        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        SignalLog log(&tcp);
        if (framed)
            tcp.setFrameTest(HDLC::Frame::wholeFrameLength, 2000);

        IOTest::writePieces(*meter, pieces, gapMs, true);
        // The count can be reached before a surplus block arrives, so the contents are compared
        // only after a further 300 ms.
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R').size(), blocks.size(), 10000);
        QTest::qWait(300);
        QCOMPARE(log.of('R'), blocks);
        QVERIFY(log.blocksPaired());
        QVERIFY(log.of('T').isEmpty());
    }

    // A whole frame goes up at once, even while the line stays busy.
    void wholeFrameWhileLineBusy()
    {
        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        tcp.setFrameTest(HDLC::Frame::wholeFrameLength, 2000);
        SignalLog log(&tcp);
        const QByteArray frame = HdlcWire::fromMeter(0x10, "answer");
        QByteArrayList pieces{frame};
        // Fifteen single bytes with 20 ms gaps keep the line busy for about 300 ms after the
        // frame.
        for (int i = 0; i < 15; ++i)
            pieces << "x";
        IOTest::writePieces(*meter, pieces, 20, true);
        // The frame came before the stream of other bytes ended.
        QCOMPARE(log.of('R').value(0), frame);
        // Joined, because how the single bytes are grouped into blocks does not matter here, only
        // that all 15 arrive after the frame.
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R').mid(1).join(), QByteArray(15, 'x'), 10000);
    }

    // A slow line never pauses within a frame: its bytes still go up while
    // it comes, not only at its end, so that the link sees it arrive.
    void frameOnASlowLineGoesUpWhileItComes()
    {
        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        tcp.setFrameTest(HDLC::Frame::wholeFrameLength, 0);
        SignalLog log(&tcp);
        const QByteArray frame = HdlcWire::fromMeter(0x10, HdlcWire::pattern(128));
        int sent = 0;
        // Sends the next bytes of the frame and waits until they are written, since the meter's
        // socket shares this thread with the transport. sent is the offset of the first byte not
        // yet sent.
        const auto put = [&](int bytes) {
            meter->write(frame.mid(sent, bytes));
            meter->waitForBytesWritten(5000);
            sent += bytes;
        };
        // A byte every 20 ms, far less than the silence that ends a block,
        // until bytes after the frame's first piece have gone up.
        put(10);
        // Ten bytes are not a whole frame, so the pause that follows them is what sends them up.
        // Bytes beyond these ten are what the loop below waits for.
        QVERIFY(QTest::qWaitFor([&] { return !log.of('R').isEmpty(); }, 10000));
        QElapsedTimer clock;
        clock.start();
        // Ends when more than the first 10 bytes have gone up, when only the frame's last byte is
        // left, or after 10 s. For a frame of 140 bytes, sent would run from 10 to at most 139, so
        // the loop never completes the frame itself.
        while (sent < frame.size() - 1 && log.of('R').join().size() <= 10 && clock.elapsed() < 10000) {
            put(1);
            QTest::qWait(20);
        }
        QVERIFY2(log.of('R').join().size() > 10, "nothing after the first piece went up before the frame ended");
        // At least two bytes were still unsent, so the end of the frame cannot have triggered the
        // delivery.
        QVERIFY(sent < frame.size() - 1);
        // Sends the rest in one piece. The joined blocks must then equal the frame, with no byte
        // lost or repeated where it was cut.
        put(frame.size() - sent);
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R').join(), frame, 10000);
    }

    // A peer that streams without pausing gets its bytes cut into blocks of a
    // fixed ceiling, with a log line, instead of one block without end.
    void streamWithoutPause()
    {
        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        SignalLog log(&tcp);
        QByteArrayList pieces;
        // 40 pieces of 4096 bytes make 163840. With at most 65536 in a block, that takes at least
        // three blocks.
        for (int i = 0; i < 40; ++i)
            pieces << QByteArray(4096, char('a' + i % 26));
        IOTest::writePieces(*meter, pieces, 0, true);
        // Waits for the total and not for a number of blocks, because the cuts depend on how the
        // bytes arrive.
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R').join().size(), 40 * 4096, 10000);
        for (const QByteArray& block : log.of('R'))
            QVERIFY(block.size() <= 65536);
    }

    // The peer's hang-up is reported once; our own close is not a loss.
    void peerHangsUp()
    {
        IO::IOTcpIp tcp;
        // Attached before the first connection and kept through the second, so its count covers
        // both.
        QSignalSpy lost(&tcp, &IO::IIO::connectionLost);
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        // Two bytes of an unfinished frame are still on their way when the meter hangs up. The
        // loss must be reported all the same.
        meter->write("\x7E\xA0");
        meter->flush();
        meter->close();
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
        QVERIFY(!tcp.isOpen());
        QTest::qWait(100);
        QCOMPARE(lost.count(), 1);

        auto again = openWithMeter(tcp);
        QVERIFY(again);
        tcp.close();
        // Leaves time for a late signal. The count must stay at the 1 from the peer's hang-up.
        QTest::qWait(200);
        QCOMPARE(lost.count(), 1);
    }

    // The block must match the probe exactly: one byte more (10) or only the first 5 makes it
    // ordinary data, which is delivered and not answered.
    void identificationProbe_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<bool>("answered");
        QTest::newRow("probe") << probe << true;
        QTest::newRow("probe and more") << probe + QByteArray("\x7E", 1) << false;
        QTest::newRow("part of the probe") << probe.left(5) << false;
    }

    void identificationProbe()
    {
        QFETCH(QByteArray, block);
        QFETCH(bool, answered);

        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        SignalLog log(&tcp);

        meter->write(block);
        if (answered) {
            // The reply has 26 bytes: 8 of header, 1 of length, 15 of name and 2 of CRC. The 200
            // ms that follow would reveal a second reply, and the empty log shows that the probe
            // is kept from the receivers.
            QTRY_COMPARE_WITH_TIMEOUT(meter->bytesAvailable(), qint64(identificationReply.size()),
                                      10000);
            QTest::qWait(200);
            QCOMPARE(meter->readAll(), identificationReply);
            QVERIFY(log.events.isEmpty());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(log.of('R'), QByteArrayList {block}, 10000);
            QTest::qWait(200);
            QCOMPARE(meter->bytesAvailable(), qint64(0));
        }

        // Nothing of the block stays behind for the next one.
        log.events.clear();
        meter->write("next");
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R'), QByteArrayList {"next"}, 10000);
        QVERIFY(log.blocksPaired());
    }

    void write()
    {
        IO::IOTcpIp tcp;
        SignalLog log(&tcp);
        auto frame = QSharedPointer<QByteArray>::create("\x7E\xA0\x07\x03\x21\x93\x0F\x01\x7E");
        // Not connected yet, so nothing is sent and nothing may be reported as sent.
        tcp.write(frame);
        QVERIFY(log.events.isEmpty());

        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        tcp.write(frame);
        QCOMPARE(log.events.size(), 1);
        QCOMPARE(log.events[0].kind, 'T');
        QCOMPARE(log.events[0].data, frame);
        QCOMPARE(IOTest::readFor(*meter, frame->size(), 5000), *frame);

        meter->close();
        QTRY_VERIFY(!tcp.isOpen());
        // After the hang-up, write reports nothing and exchange returns an empty reply without a
        // 'T' event, so the count stays at 1.
        tcp.write(frame);
        QVERIFY(tcp.exchange(*frame, 100).isEmpty());
        QCOMPARE(log.events.size(), 1);
    }

    void exchange_data()
    {
        IOTest::addExchangeRows();
    }

    void exchange()
    {
        QFETCH(QByteArrayList, answer);
        QFETCH(int, gapMs);
        QFETCH(int, timeout);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArrayList, laterBlocks);

        // The size is given because the request starts with a zero byte, at which a plain string
        // constructor would stop.
        const QByteArray request("\x00\x01\x00\x10\x00\x01", 6);
        IO::IOTcpIp tcp;
        QVERIFY(tcp.open("127.0.0.1", port(), false));
        // Only the descriptor is taken here, because a QTcpSocket has to be used in the thread
        // that made it, and that is the peer's.
        const qintptr descriptor = m_server->takeDescriptor();
        QVERIFY(descriptor >= 0);
        SignalLog log(&tcp);

        QByteArray received;
        Peer peer([&](Peer& self) {
            QTcpSocket meter;
            meter.setSocketDescriptor(descriptor);
            self.ready();
            received = IOTest::readFor(meter, request.size(), 10000);
            IOTest::writePieces(meter, answer, gapMs, false);
            self.holdOpen();
        });
        QVERIFY(peer.waitReady());

        QCOMPARE(tcp.exchange(request, timeout), reply);
        peer.join();
        QCOMPARE(received, request);
        // Unlike the serial transport, this one shows the exchange in the log: the request as 'T'
        // and a reply that came as 'D'. There is no 'R', since the reply goes back to the caller
        // and not to the receivers.
        QCOMPARE(log.of('T'), QByteArrayList {request});
        QCOMPARE(log.of('D'), reply.isEmpty() ? QByteArrayList {} : QByteArrayList {reply});
        QVERIFY(log.of('R').isEmpty());

        // The reply's 'D' has no 'R' after it, so blocksPaired would fail if that event stayed in
        // the log.
        log.events.clear();
        if (!laterBlocks.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(log.of('R'), laterBlocks, 10000);
        QTest::qWait(300);
        QCOMPARE(log.of('R'), laterBlocks);
        QVERIFY(log.blocksPaired());
    }

    // The meter's first answer is a probe in each row, and the row gives what follows the repeated
    // request. A second probe is returned as the reply, which shows that the request is repeated
    // just once.
    void exchangeAnsweredByProbe_data()
    {
        QTest::addColumn<QByteArray>("secondAnswer");
        QTest::newRow("then the reply") << QByteArray("reply");
        QTest::newRow("probe again") << probe;
        QTest::newRow("then nothing") << QByteArray();
    }

    void exchangeAnsweredByProbe()
    {
        QFETCH(QByteArray, secondAnswer);

        const QByteArray request("request");
        IO::IOTcpIp tcp;
        QVERIFY(tcp.open("127.0.0.1", port(), false));
        const qintptr descriptor = m_server->takeDescriptor();
        QVERIFY(descriptor >= 0);
        SignalLog log(&tcp);

        QByteArray received;
        Peer peer([&](Peer& self) {
            QTcpSocket meter;
            meter.setSocketDescriptor(descriptor);
            self.ready();
            received = IOTest::readFor(meter, request.size(), 10000);
            IOTest::writePieces(meter, {probe}, 0, false);
            // The transport must drop the probe and send the request again, so the same 7 bytes
            // are expected a second time.
            received += IOTest::readFor(meter, request.size(), 10000);
            if (!secondAnswer.isEmpty())
                IOTest::writePieces(meter, {secondAnswer}, 0, false);
            // Anything more, such as an identification reply, would be read here.
            received += IOTest::readFor(meter, 1, 300);
            self.holdOpen();
        });
        QVERIFY(peer.waitReady());

        QCOMPARE(tcp.exchange(request, 1000), secondAnswer);
        peer.join();
        // Exactly two requests, 14 bytes: neither a third one nor an identification reply reached
        // the meter.
        QCOMPARE(received, request + request);
        QCOMPARE(log.of('T'), QByteArrayList({request, request}));
        // The discarded probe is still shown as received. When nothing follows it, exchange runs
        // out its 1000 ms, returns an empty reply and adds no event.
        QByteArrayList shown {probe};
        if (!secondAnswer.isEmpty())
            shown.append(secondAnswer);
        QCOMPARE(log.of('D'), shown);
        QVERIFY(log.of('R').isEmpty());
    }

    void unknownStateIsLogged()
    {
        IO::IOTcpIp tcp;
        auto meter = openWithMeter(tcp);
        QVERIFY(meter);
        // The socket is reached as a child object of the transport, so this test depends on that
        // parentage.
        auto* socket = tcp.findChild<QTcpSocket*>();
        QVERIFY(socket);
        QTest::ignoreMessage(QtInfoMsg, "\"State TCP: Unknown status\"");
        // A client connection does not enter ListeningState by itself, so the signal is emitted by
        // hand to reach the branch for unknown states.
        emit socket->stateChanged(QAbstractSocket::ListeningState);
    }

    void factoryShares()
    {
        IO::IOTcpIpFactory factory;
        IO::IOSettings settings = settingsFor(port());
        const QSharedPointer<IO::IIO> first = factory.create(settings);
        QVERIFY(first->isOpen());
        QCOMPARE(first->name(), QString("127.0.0.1:%1").arg(port()));

        // The proxy setting does not tell transports apart: another factory object with the
        // changed value must still return the first one.
        settings.useProxy = true;
        QCOMPARE(IO::IOTcpIpFactory().create(settings), first);
        // Removes the one expected connection. The -1 on the next line then shows that the second
        // create made no other.
        QVERIFY(m_server->takeSocket());
        QCOMPARE(m_server->takeDescriptor(200), qintptr(-1));
    }

    void factoryReleasesLastHandle()
    {
        IO::IOTcpIpFactory factory;
        QSharedPointer<IO::IIO> handle = factory.create(settingsFor(port()));
        QVERIFY(handle->isOpen());
        auto meter = m_server->takeSocket();
        QVERIFY(meter);
        QPointer<IO::IIO> transport = handle.data();

        handle.reset();
        QVERIFY(transport.isNull());
        // The meter sees the connection end, so the release closed the socket as well as deleting
        // the object.
        QTRY_COMPARE(meter->state(), QAbstractSocket::UnconnectedState);
        handle = factory.create(settingsFor(port()));
        QVERIFY(handle->isOpen());
        QVERIFY(m_server->takeSocket());
    }

    void factoryFailedTransportKeepsLiveEntry()
    {
        IO::IOTcpIpFactory factory;
        const quint16 freePort = IOTest::closedPort();
        // Nobody listens on this port yet, so the attempt is refused and leaves a closed transport
        // with the same host and port as the live one below.
        QSharedPointer<IO::IIO> failed = factory.create(settingsFor(freePort));
        QVERIFY(failed);
        QVERIFY(!failed->isOpen());

        IOTest::MeterServer server;
        QVERIFY(server.listenLocal(freePort));
        const QSharedPointer<IO::IIO> live = factory.create(settingsFor(freePort));
        QVERIFY(live->isOpen());
        QVERIFY(live != failed);

        // The failed transport goes last, and its release must not take the live one's entry with
        // it. The server's single connection confirms that the final create opened nothing.
        failed.reset();
        QCOMPARE(factory.create(settingsFor(freePort)), live);
        QVERIFY(server.takeSocket());
        QCOMPARE(server.takeDescriptor(200), qintptr(-1));
    }
};

KALVIO_TEST(IOTcpIpTest)
#include "tst_IOTcpIpTest.moc"
