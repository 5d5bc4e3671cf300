/*
 * Runs the serial transport over a pseudo-terminal pair: the transport opens one end, and the test
 * or a Peer thread plays the meter on the other. init makes a fresh pair for each test, so a
 * stopped line or changed setting does not carry over. The reception tests keep the test thread's
 * event loop running while the meter writes. The exchange test blocks that thread instead, so its
 * meter needs a thread of its own. The factory tests follow which handles share a transport and
 * when it is deleted.
 */
#include "IOSerialPort.h"
#include "IOSerialPortFactory.h"
#include "HdlcFrame.h"
#include "IOTestSupport.h"
#include "TestMain.h"

#include <QPointer>
#include <QSerialPort>
#include <QtTest>

using IOTest::Peer;
using IOTest::SignalLog;

class IOSerialPortTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<IOTest::PtyPair> m_pty;

    // Null when the meter's end cannot be opened, so callers check the pointer before they write.
    // The caller owns the port, and destroying it closes that end.
    std::unique_ptr<QSerialPort> openMeter()
    {
        auto meter = std::make_unique<QSerialPort>(m_pty->meterEnd());
        if (!meter->open(QIODevice::ReadWrite))
            return nullptr;
        return meter;
    }

    IO::IOSettings settingsFor(const QString& portName)
    {
        IO::IOSettings settings;
        settings.portName = portName;
        return settings;
    }

private slots:
    void init()
    {
        m_pty = std::make_unique<IOTest::PtyPair>();
        QString error;
        QVERIFY2(m_pty->start(&error), qPrintable(error));
    }

    // Runs after the test function has returned, so transports local to it are gone before the
    // line is.
    void cleanup() { m_pty.reset(); }

    void openAndClose()
    {
        IO::IOSerialPort port;
        // No port has been named yet: open fails, and an exchange on the closed transport gives an
        // empty reply.
        QVERIFY(!port.open());
        QVERIFY(!port.isOpen());
        QVERIFY(port.exchange("request", 5000).isEmpty());

        QVERIFY(port.open(m_pty->transportEnd()));
        QVERIFY(port.isOpen());
        QCOMPARE(port.name(), m_pty->transportEnd());

        // A second open changes nothing, not even the port.
        QVERIFY(!port.open(m_pty->meterEnd()));
        QVERIFY(port.isOpen());
        QCOMPARE(port.name(), m_pty->transportEnd());

        port.close();
        QVERIFY(!port.isOpen());
        QVERIFY(!port.open(m_pty->transportEnd() + "-missing"));
    }

    void blocks_data() { IOTest::addBlockRows(); }

    void blocks()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(int, gapMs);
        QFETCH(bool, framed);
        QFETCH(QByteArrayList, blocks);

        IO::IOSerialPort port;
        QVERIFY(port.open(m_pty->transportEnd()));
        auto meter = openMeter();
        QVERIFY(meter);
        SignalLog log(&port);
        if (framed)
            port.setFrameTest(HDLC::Frame::wholeFrameLength, 2000);

        IOTest::writePieces(*meter, pieces, gapMs, true);
        // This returns as soon as the count is right. A surplus block could still follow, so
        // another 300 ms pass before the contents are compared.
        QTRY_COMPARE_WITH_TIMEOUT(log.of('R').size(), blocks.size(), 10000);
        QTest::qWait(300);
        QCOMPARE(log.of('R'), blocks);
        QVERIFY(log.blocksPaired());
        QVERIFY(log.of('T').isEmpty());
    }

    void write()
    {
        IO::IOSerialPort port;
        QVERIFY(port.open(m_pty->transportEnd()));
        auto meter = openMeter();
        QVERIFY(meter);
        SignalLog log(&port);

        // The literal holds no zero byte, so its length is found from the terminator: 9 bytes, two
        // 7E flags around the 7 that the length byte 07 counts.
        auto frame = QSharedPointer<QByteArray>::create("\x7E\xA0\x07\x03\x21\x93\x0F\x01\x7E");
        port.write(frame);
        QCOMPARE(log.events.size(), 1);
        QCOMPARE(log.events[0].kind, 'T');
        // Compares the shared pointers, not the bytes: the signal must carry the very array given
        // to write.
        QCOMPARE(log.events[0].data, frame);
        QCOMPARE(IOTest::readFor(*meter, frame->size(), 5000), *frame);

        // A write after close must add no event, so the count stays at 1.
        port.close();
        port.write(frame);
        QCOMPARE(log.events.size(), 1);
    }

    void writeToDeadLineShowsNothing()
    {
        IO::IOSerialPort port;
        QVERIFY(port.open(m_pty->transportEnd()));
        SignalLog log(&port);
        // The line dies while the port is open. Bytes that cannot go out must not be reported as
        // transmitted.
        m_pty->stop();

        port.write(QSharedPointer<QByteArray>::create("\x7E\xA0\x07\x03\x21\x93\x0F\x01\x7E"));
        QVERIFY(log.events.isEmpty());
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

        const QByteArray request("/?!\r\n");
        IO::IOSerialPort port;
        QVERIFY(port.open(m_pty->transportEnd()));
        SignalLog log(&port);

        QByteArray received;
        const QString meterEnd = m_pty->meterEnd();
        // The port is created inside the script because a QObject belongs to the thread that makes
        // it. If it does not open, the script ends without ready(), and waitReady gives up after
        // 10 s instead of letting the exchange start.
        Peer peer([&](Peer& self) {
            QSerialPort meter(meterEnd);
            if (!meter.open(QIODevice::ReadWrite))
                return;
            self.ready();
            received = IOTest::readFor(meter, request.size(), 10000);
            IOTest::writePieces(meter, answer, gapMs, false);
            // Keeps the meter's end open until join, so the line does not close while exchange is
            // still waiting.
            self.holdOpen();
        });
        QVERIFY(peer.waitReady());

        QCOMPARE(port.exchange(request, timeout), reply);
        // The peer's thread writes received, so it may be read only once join has waited for that
        // thread.
        peer.join();
        QCOMPARE(received, request);
        // The exchange itself is not shown in the monitor.
        QVERIFY(log.events.isEmpty());

        if (!laterBlocks.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(log.of('R'), laterBlocks, 10000);
        // With no later blocks expected, this pause gives a stray one time to show up before the
        // log is compared with the empty list.
        QTest::qWait(300);
        QCOMPARE(log.of('R'), laterBlocks);
        QVERIFY(log.blocksPaired());
    }

    // Each failing row differs from 9600 baud, 8 data bits, parity 0 and 1 stop bit in one
    // respect. QSerialPort has no values for 9 data bits, parity 1 or 0 stop bits.
    void factoryCreate_data()
    {
        QTest::addColumn<bool>("missingPort");
        QTest::addColumn<int>("baudRate");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("opens");
        QTest::newRow("line settings") << false << 19200 << 7 << 2 << 2 << true;
        QTest::newRow("missing port") << true << 9600 << 8 << 0 << 1 << false;
        QTest::newRow("data bits 9") << false << 9600 << 9 << 0 << 1 << false;
        QTest::newRow("parity 1") << false << 9600 << 8 << 1 << 1 << false;
        QTest::newRow("stop bits 0") << false << 9600 << 8 << 0 << 0 << false;
        QTest::newRow("baud rate 0") << false << 0 << 8 << 0 << 1 << false;
    }

    void factoryCreate()
    {
        QFETCH(bool, missingPort);
        QFETCH(int, baudRate);
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, opens);

        IO::IOSettings settings =
            settingsFor(missingPort ? m_pty->transportEnd() + "-missing" : m_pty->transportEnd());
        settings.baudRate = baudRate;
        settings.dataBits = dataBits;
        settings.parity = parity;
        settings.stopBits = stopBits;
        // An announced message that never comes fails the test, so it is announced just for rows
        // where the port exists and the settings are refused.
        if (!opens && !missingPort)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refuses the line settings"));

        IO::IOSerialPortFactory factory;
        const QSharedPointer<IO::IIO> first = factory.create(settings);
        QVERIFY(first);
        QCOMPARE(first->isOpen(), opens);

        // Only an open transport is shared; another attempt gets a transport of its own.
        settings.baudRate = 4800;
        settings.dataBits = 8;
        settings.parity = 0;
        settings.stopBits = 1;
        // Asks through another factory object and with other settings. In the first row it must
        // still get the open transport, which the checks below find at 19200 baud and not at 4800.
        const QSharedPointer<IO::IIO> second = IO::IOSerialPortFactory().create(settings);
        QCOMPARE(second == first, opens);

        if (opens) {
            auto* port = qobject_cast<IO::IOSerialPort*>(first.data());
            QVERIFY(port);
            QCOMPARE(port->baudRate(), baudRate);
            QCOMPARE(port->dataBits(), dataBits);
            QCOMPARE(port->parity(), parity);
            QCOMPARE(port->stopBits(), stopBits);
        }
    }

    void factoryReleasesLastHandle()
    {
        IO::IOSerialPortFactory factory;
        QSharedPointer<IO::IIO> handle = factory.create(settingsFor(m_pty->transportEnd()));
        QVERIFY(handle->isOpen());
        // A QPointer does not keep its object alive. It turns null on deletion, which shows that
        // releasing the last handle destroyed the transport at once.
        QPointer<IO::IIO> transport = handle.data();

        handle.reset();
        QVERIFY(transport.isNull());
        handle = factory.create(settingsFor(m_pty->transportEnd()));
        QVERIFY(handle->isOpen());
    }

    void factoryReleaseInOtherThreadDeletesInOwnThread()
    {
        IO::IOSerialPortFactory factory;
        QSharedPointer<IO::IIO> handle = factory.create(settingsFor(m_pty->transportEnd()));
        QVERIFY(handle->isOpen());
        QPointer<IO::IIO> transport = handle.data();

        std::unique_ptr<QThread> worker(QThread::create([&handle] { handle.reset(); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        // wait() runs no events in this thread, so the transport must still exist here.
        // QTRY_VERIFY then runs the event loop, in which the object is deleted by the thread it
        // belongs to.
        QVERIFY(!transport.isNull());
        QTRY_VERIFY(transport.isNull());
        QVERIFY(factory.create(settingsFor(m_pty->transportEnd()))->isOpen());
    }

    void factoryFailedTransportKeepsLiveEntry()
    {
        IO::IOSerialPortFactory factory;
        const IO::IOSettings settings = settingsFor(m_pty->transportEnd());

        // Occupies the port, which QSerialPort opens exclusively, so that the first create yields
        // a closed transport.
        QSerialPort blocker(m_pty->transportEnd());
        QVERIFY(blocker.open(QIODevice::ReadWrite));
        QSharedPointer<IO::IIO> failed = factory.create(settings);
        QVERIFY(!failed->isOpen());
        blocker.close();

        const QSharedPointer<IO::IIO> live = factory.create(settings);
        QVERIFY(live->isOpen());
        QVERIFY(live != failed);

        // Both transports were created from the same settings. Releasing the failed one must not
        // remove the live one's entry, or the next create would not return it.
        failed.reset();
        QCOMPARE(factory.create(settings), live);
    }
};

KALVIO_TEST(IOSerialPortTest)
#include "tst_IOSerialPortTest.moc"
