/*
 * Tests the limiter proxy on three levels: the number conversion alone, a proxy without a core
 * that is handed replies directly, and a proxy that talks to the simulated meter. description()
 * supplies the object each proxy is built from, small helpers build the reply values, and
 * snapshot() turns the proxy's state into one string so that before and after can be compared. The
 * type a threshold was read in decides the type it is written back in, so the meter test reads the
 * thresholds before it writes them. Without a meter the evidence is the signal log and the
 * getters; with one it is also the server's stored values and its request log.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLimiter.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace LimiterTestData {


const DLMS::Obis limiterName(QStringLiteral("0.0.17.0.0.255"));

// The flag makes the list a structure. On a number, as in Variant(quint8(3), true) further down,
// the same flag makes an enum.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
// Gives an octet-string of whatever length the digits spell, which is how names of the wrong size
// are made: "0100010700" is five bytes where a logical name has six.
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }

Dictionary::Object description()
{
    // Each pair is an attribute and its access mode, 1 for read only and 3 for read and write. So
    // 3 to 7, 10 and 11 can be written, while 1, 2, 8 and 9 can only be read.
    return describe(71, limiterName,
                    {{1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 1}, {9, 1}, {10, 3}, {11, 3}});
}

// Joins what the getters return for attributes 2 to 7, 10 and 11, so one string comparison shows
// whether a reply changed anything. An attribute added to the refused replies has to be added here
// too, or a change to it would go unseen.
QString snapshot(const DlmsLimiter& l)
{
    const DlmsLimiter::ValueDefinition m = l.monitoredValue();
    const DlmsLimiter::Actions a = l.actions();
    // The active threshold goes in with its type number as well as its text, so a change of type
    // alone shows up there even when the printed number stays the same.
    return QStringList({QString::number(m.classId), m.logicalName.toString(), QString::number(m.attributeIndex),
                        QString::number(l.activeThreshold().type()), l.activeThreshold().toString(),
                        l.normalThreshold().toString(), l.emergencyThreshold().toString(),
                        QString::number(l.thresholdDurationMinOver()), QString::number(l.thresholdDurationMinUnder()),
                        QString::number(l.emergencyProfileActive()), a.actionOverThreshold.scriptLogicalName.toString(),
                        QString::number(a.actionOverThreshold.scriptSelector),
                        a.actionUnderThreshold.scriptLogicalName.toString(),
                        QString::number(a.actionUnderThreshold.scriptSelector)})
        .join(QLatin1Char(' '));
}


// The limiter proxy: thresholds kept in the meter's number type and written
// back in it, values that do not fit that type refused before anything is
// sent, refused replies, and the monitored value of the installed collection.
class DlmsLimiterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    // QtTest runs this once before the tests, and a failure here keeps all of them from running.
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    // Runs once after the last test, so the directory outlives each test without waiting for the
    // test object itself to be destroyed.
    void cleanupTestCase() { m_directory.reset(); }
    void thresholdValueFitsTheStoredType_data()
    {
        // QtTest checks each cell against the type of its column, hence the int() and qint64()
        // casts in the rows. An empty expected Variant means that the value does not fit the type.
        QTest::addColumn<int>("type");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<Variant>("expected");
        QTest::newRow("double-long -500") << int(DLMS::DoubleLong) << qint64(-500) << Variant(qint32(-500));
        QTest::newRow("long64-unsigned 5") << int(DLMS::Long64Unsigned) << qint64(5) << Variant(quint64(5));
        QTest::newRow("long-unsigned 65535") << int(DLMS::LongUnsigned) << qint64(65535) << Variant(quint16(65535));
        // An unsigned 16-bit number ends at 65535, the row above, so 70000 must give nothing
        // rather than the wrapped 4464.
        QTest::newRow("long-unsigned 70000") << int(DLMS::LongUnsigned) << qint64(70000) << Variant();
        QTest::newRow("negative into unsigned") << int(DLMS::Unsigned) << qint64(-1) << Variant();
        QTest::newRow("negative into double-long-unsigned") << int(DLMS::DoubleLongUnsigned) << qint64(-1) << Variant();
        QTest::newRow("negative into long64-unsigned") << int(DLMS::Long64Unsigned) << qint64(-1) << Variant();
        // 1 << 31 is 2147483648, one more than a signed 32-bit number can hold.
        QTest::newRow("double-long above 32 bits") << int(DLMS::DoubleLong) << (qint64(1) << 31) << Variant();
        QTest::newRow("integer -128") << int(DLMS::Integer) << qint64(-128) << Variant(qint8(-128));
        // One below the 16-bit minimum of -32768; the row before it takes the 8-bit minimum
        // itself, which still fits.
        QTest::newRow("long -32769") << int(DLMS::Long) << qint64(-32769) << Variant();
        QTest::newRow("float64") << int(DLMS::Float64) << qint64(1000) << Variant(1000.0);
        // An enum is stored as a number but does not count as a number type here, so even 1 is
        // turned down.
        QTest::newRow("not a number type") << int(DLMS::Enum) << qint64(1) << Variant();
    }
    void thresholdValueFitsTheStoredType()
    {
        QFETCH(int, type);
        QFETCH(qint64, value);
        QFETCH(Variant, expected);
        // QFETCH needs the exact type of the column, so the type travels as int and is narrowed
        // only for the call.
        QCOMPARE(DlmsLimiter::thresholdValue(value, quint8(type)), expected);
    }

    // Replies go straight into a proxy without a core, so only the decoding and the signals are
    // tested. Several values come in another width than the getter returns: the duration as a
    // 16-bit 90 and the second selector as an 8-bit 2 are both accepted.
    void acceptedReplies()
    {
        DlmsLimiter limiter{DlmsObject(description(), nullptr)};
        // Before any reply a threshold reads as an unsigned 64-bit 0, not as an empty value.
        QCOMPARE(limiter.normalThreshold(), Variant(quint64(0)));
        SignalLog log(&limiter);
        reply(&limiter, 2, st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(qint8(2))}));
        reply(&limiter, 3, Variant(qint32(-500)));
        reply(&limiter, 6, Variant(quint16(90)));
        reply(&limiter, 10, Variant(true));
        reply(&limiter, 11, st({st({ln("0.0.10.0.106.255"), Variant(quint16(1))}), st({ln("0.0.10.0.106.255"), Variant(quint8(2))})}));
        // An empty structure is a valid reply for attribute 8. It ends in readSuccess but brings
        // no update, which is why six outcomes stand against five updates below.
        reply(&limiter, 8, st({}));
        QCOMPARE(limiter.monitoredValue().logicalName, DLMS::Obis(QStringLiteral("1.0.1.7.0.255")));
        QCOMPARE(limiter.activeThreshold(), Variant(qint32(-500)));
        QCOMPARE(limiter.thresholdDurationMinOver(), 90u);
        QVERIFY(limiter.emergencyProfileActive());
        QCOMPARE(limiter.actions().actionUnderThreshold.scriptSelector, quint16(2));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(2)", "readSuccess(3)", "readSuccess(6)", "readSuccess(10)",
                                              "readSuccess(11)", "readSuccess(8)"}));
        QCOMPARE(log.updates().size(), 5);
    }

    // Each row breaks one thing in an otherwise well-formed reply and names the warning expected
    // for it, so the row fails if another check turns the reply down first.
    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        const Variant item = st({ln("0.0.10.0.106.255"), Variant(quint16(1))});
        // All four elements have acceptable types; only the count is wrong.
        QTest::newRow("monitored value of 4") << 2 << st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(qint8(2)), Variant(qint8(2))})
                                              << "structure of 3 elements expected";
        QTest::newRow("monitored class as enum") << 2 << st({Variant(quint8(3), true), ln("1.0.1.7.0.255"), Variant(qint8(2))})
                                                 << "expected long unsigned type";
        QTest::newRow("monitored name of 5 bytes") << 2 << st({Variant(quint16(3)), hex("0100010700"), Variant(qint8(2))})
                                                   << "expected obis type";
        QTest::newRow("monitored attribute as enum") << 2 << st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(quint8(2), true)})
                                                     << "expected integer type";
        QTest::newRow("threshold as enum") << 3 << Variant(quint8(2), true) << "expected number type";
        QTest::newRow("threshold as octet-string") << 5 << hex("0102") << "expected number type";
        QTest::newRow("duration negative") << 6 << Variant(qint16(-1)) << "expected double long unsigned type";
        // 1 << 32 is 4294967296, one above the largest unsigned 32-bit number, so the width of the
        // reply does not matter here but its value does.
        QTest::newRow("duration above 32 bits") << 7 << Variant(quint64(1) << 32) << "expected double long unsigned type";
        QTest::newRow("emergency active as unsigned") << 10 << Variant(quint8(1)) << "expected boolean type";
        QTest::newRow("actions of 1") << 11 << st({item}) << "structure of 2 elements expected";
        QTest::newRow("under-threshold name of 5 bytes") << 11 << st({item, st({hex("00000A006A"), Variant(quint16(2))})})
                                                         << "expected obis type";
        QTest::newRow("selector as enum") << 11 << st({item, st({ln("0.0.10.0.106.255"), Variant(quint8(2), true)})})
                                          << "expected long unsigned type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsLimiter limiter{DlmsObject(description(), nullptr)};
        // Gives the proxy known values that differ from its initial ones, so that a refused reply
        // that cleared an attribute would show in the snapshot.
        reply(&limiter, 2, st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(qint8(2))}));
        reply(&limiter, 3, Variant(qint32(7)));
        reply(&limiter, 5, Variant(qint16(6)));
        reply(&limiter, 6, Variant(quint32(60)));
        reply(&limiter, 7, Variant(quint32(30)));
        reply(&limiter, 11, st({st({ln("0.0.10.0.106.255"), Variant(quint16(1))}), st({ln("0.0.10.0.106.255"), Variant(quint16(2))})}));
        const QString before = snapshot(limiter);
        // Made after the accepted replies, so the log holds only what the refused one causes.
        SignalLog log(&limiter);
        // Must come before the reply: QtTest fails the test if the announced warning does not
        // appear. The inner quotes are there because qWarning() prints a QString in quotes.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&limiter, ushort(attr), value);
        QCOMPARE(log.entries, QStringList({QStringLiteral("parseError(%1)").arg(attr)}));
        QCOMPARE(snapshot(limiter), before);
    }

    // Reads first, so that the proxy learns the meter's type for the thresholds, then writes plain
    // numbers and checks what arrived in the server.
    void thresholdsReadAndWrittenAsDoubleLong()
    {
        MeterConnection c;
        SimObjects::addLimiter(c.server, limiterName);
        QVERIFY(c.isValid() && c.identify());
        DlmsLimiter limiter{DlmsObject(description(), c.core)};
        QVERIFY(limiter.readActiveThreshold());
        QVERIFY(limiter.readNormalThreshold());
        QVERIFY(limiter.readEmergencyThreshold());
        QVERIFY(limiter.readMonitoredValue());
        QVERIFY(limiter.readActions());
        QVERIFY(waitFor([&] { return limiter.isReady(); }));
        QCOMPARE(limiter.activeThreshold(), Variant(qint32(12000)));
        QCOMPARE(limiter.emergencyThreshold(), Variant(qint32(6000)));
        QCOMPARE(limiter.monitoredValue().attributeIndex, qint16(2));

        // Drops the reads from the log, so the count of Set requests further down covers the four
        // writes alone.
        c.server.clearLog();
        QVERIFY(limiter.writeActiveThreshold(-15000));
        QVERIFY(limiter.writeEmergencyThreshold(8000));
        QVERIFY(limiter.writeThresholdDurationMinUnder(45));
        QVERIFY(limiter.writeEmergencyProfileActive(true));
        QVERIFY(waitFor([&] { return limiter.isReady(); }));
        QCOMPARE(c.server.value(limiterName, 3), Variant(qint32(-15000)));
        QCOMPARE(c.server.value(limiterName, 5), Variant(qint32(8000)));
        QCOMPARE(c.server.value(limiterName, 7), Variant(quint32(45)));
        QCOMPARE(c.server.value(limiterName, 10), Variant(true));
        QCOMPARE(c.server.count(SimDlmsServer::Service::Set), 4);

        // Above what a double-long holds: refused with nothing in the meter's log.
        c.server.clearLog();
        QVERIFY(!limiter.writeNormalThreshold(qint64(1) << 32));
        // Gives a request sent by mistake the time to reach the server before the log is found
        // empty.
        QTest::qWait(50);
        QCOMPARE(c.server.requests().size(), 0);
        QCOMPARE(c.server.value(limiterName, 4), Variant(qint32(12000)));
    }

    // The collection's monitored value when it names one, else the meter's;
    // the scaler is the collection's.
    void monitoredValueFromTheCollection()
    {
        // The connection is not identified; it is here for its core, through which the proxy
        // reaches the dictionary helper.
        MeterConnection c;
        DlmsLimiter limiter{DlmsObject(description(), c.core)};
        reply(&limiter, 2, st({Variant(quint16(3)), ln("1.0.1.7.0.255"), Variant(qint8(2))}));
        QCOMPARE(limiter.monitoredValue().classId, quint16(3));
        QCOMPARE(limiter.monitoredValueScaler(), 0);

        Dictionary::DictionaryCollection collection;
        Dictionary::Object limiterObject = description();
        limiterObject.monitoredClassId = 3;
        limiterObject.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.21.7.0.255"));
        limiterObject.monitoredAttribute = 2;
        Dictionary::Object power = describe(3, limiterObject.monitoredLogicalName, {{2, 1}});
        power.scalar = -1;
        collection.objects().insert(limiterObject.logicalName, limiterObject);
        collection.objects().insert(power.logicalName, power);
        Dictionary::DictionaryHelper* helper = c.core->dictionaryHelper();
        Dictionary::DictionaryCollection* previous = helper->collection();
        helper->setCollection(&collection);
        // The proxy has had no new reply since the first check, so the name comes from the
        // collection and the scaler from the power object that it points to.
        QCOMPARE(limiter.monitoredValue().logicalName, limiterObject.monitoredLogicalName);
        QCOMPARE(limiter.monitoredValueScaler(), -1);

        // Class 0 stands for no monitored value. The changed object has to be inserted again,
        // because the collection holds its own copy; the next call then falls back to the name
        // that the meter sent.
        limiterObject.monitoredClassId = 0;
        collection.objects().insert(limiterObject.logicalName, limiterObject);
        QCOMPARE(limiter.monitoredValue().logicalName, DLMS::Obis(QStringLiteral("1.0.1.7.0.255")));
        // The helper was given the address of a local that is destroyed before the connection, so
        // the former collection goes back first.
        helper->setCollection(previous);
    }
};

KALVIO_TEST(DlmsLimiterTest)
} // namespace LimiterTestData

#include "tst_DlmsLimiterTest.moc"
