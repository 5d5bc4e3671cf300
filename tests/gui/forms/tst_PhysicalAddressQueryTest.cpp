/*
 * Checks the query that asks a meter for its physical address, first the parsing of replies and
 * then the whole exchange over TCP. The parsing rows hand built byte strings straight to
 * parseReply. The exchange rows run read against a simulated meter that answers, corrupts its
 * reply or stays silent, and the last test connects to a port where nothing listens. Each result
 * is a pair of error code and address bytes, and the address is empty whenever an error is
 * expected.
 */
#include "IOTcpIpFactory.h"
#include "PhysicalAddressQuery.h"
#include "SimMeter.h"
#include "TestMain.h"

#include <QTcpServer>
#include <QtConcurrent>
#include <QtTest>

using PhysicalAddressQuery::Result;

namespace {

// Appends the CRC-16 of all the bytes given, low byte first: a CRC of 0xABCD is added as CD AB.
QByteArray withCrc(QByteArray bytes)
{
    const quint16 crc = qChecksum(bytes.constData(), static_cast<uint>(bytes.size()));
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
    return bytes;
}

} // namespace

class PhysicalAddressQueryTest : public QObject
{
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
    void simulatedMeter_data();
    void simulatedMeter();
    void noMeterOnTheLine();
};

void PhysicalAddressQueryTest::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("address");

    // Ten bytes with the CRC. The address follows the first five, low byte first, so 34 12 must
    // come out as 1234.
    const QByteArray good = withCrc(QByteArray::fromHex("FAA55FDC30" "3412" "00"));
    QTest::newRow("address 1234") << good << 0 << QByteArray::fromHex("1234");
    // Eight bytes: the CRC's low byte is also the address's high byte.
    const QByteArray eight = withCrc(QByteArray::fromHex("FAA55FDC3056"));
    QTest::newRow("eight bytes") << eight << 0 << (eight.mid(6, 1) + QByteArray::fromHex("56"));
    QByteArray changed = good;
    // Changes 30 to 31 after the CRC was computed, so the two no longer agree.
    changed[4] = '\x31';
    QTest::newRow("byte changed before the CRC") << changed << 266 << QByteArray();
    // The CRC is valid here, so the refusal must come from DD standing where DC belongs.
    QTest::newRow("wrong magic") << withCrc(QByteArray::fromHex("FAA55FDD303412")) << 266 << QByteArray();
    // Also a valid CRC, but five bytes and two of CRC leave no room for an address.
    QTest::newRow("seven bytes") << withCrc(QByteArray::fromHex("FAA55FDC30")) << 266 << QByteArray();
    QTest::newRow("nothing") << QByteArray() << 266 << QByteArray();
}

void PhysicalAddressQueryTest::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, error);
    QFETCH(QByteArray, address);

    const Result result = PhysicalAddressQuery::parseReply(reply);
    QCOMPARE(int(result.first), error);
    QCOMPARE(result.second.toHex(), address.toHex());
}

void PhysicalAddressQueryTest::simulatedMeter_data()
{
    QTest::addColumn<bool>("corrupt");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("address");

    QTest::newRow("answers") << false << false << 0 << QByteArray::fromHex("A1B2");
    QTest::newRow("corrupted reply") << true << false << 266 << QByteArray();
    QTest::newRow("silent meter") << false << true << 266 << QByteArray();
}

void PhysicalAddressQueryTest::simulatedMeter()
{
    QFETCH(bool, corrupt);
    QFETCH(bool, silent);
    QFETCH(int, error);
    QFETCH(QByteArray, address);

    SimMeter meter;
    SimMeter::Settings settings = meter.settings();
    settings.physicalAddress = 0xA1B2;
    meter.setSettings(settings);
    if (corrupt)
        meter.addFault(SimMeter::Fault::CorruptFcs);
    meter.setSilent(silent);
    QVERIFY(meter.listen());

    IO::IOSettings io;
    io.host = QStringLiteral("127.0.0.1");
    // Read after listen, when the meter has its port.
    io.port = meter.port();
    // The exchange blocks, so it runs on a pool thread while the meter answers here.
    QFuture<Result> future = QtConcurrent::run([io] {
        // The factory is created inside the task and io is captured by copy, so the pool thread
        // shares neither with the test.
        IO::IOTcpIpFactory factory;
        return PhysicalAddressQuery::read(factory, io);
    });
    // Waits while processing events, which the meter needs in order to answer. Calling result()
    // before the task has finished would block this thread and the meter with it.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 20000);
    QCOMPARE(int(future.result().first), error);
    QCOMPARE(future.result().second.toHex(), address.toHex());

    const QList<SimMeter::LogEntry> log = meter.log();
    QVERIFY(!log.isEmpty());
    // The direction is the meter's view: the request is the first entry, even in the silent row
    // where no reply follows.
    QCOMPARE(log.first().direction, SimMeter::Direction::Received);
    QCOMPARE(log.first().bytes.toHex(' '), QByteArray("fa a5 5f dc 30 81"));
    QCOMPARE(log.first().note, QStringLiteral("physical address"));
}

void PhysicalAddressQueryTest::noMeterOnTheLine()
{
    // A port that was free a moment ago: the connection is refused.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    IO::IOSettings io;
    io.host = QStringLiteral("127.0.0.1");
    io.port = probe.serverPort();
    // Closing frees the port number just assigned, so the connection below finds no listener.
    probe.close();

    IO::IOTcpIpFactory factory;
    // Called directly on this thread, since no simulated meter depends on its event loop here.
    const Result result = PhysicalAddressQuery::read(factory, io);
    QCOMPARE(int(result.first), int(DLMS::ConnectionNotOpen));
    QVERIFY(result.second.isEmpty());
}

KALVIO_TEST(PhysicalAddressQueryTest)
#include "tst_PhysicalAddressQueryTest.moc"
