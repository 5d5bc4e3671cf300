#include "DlmsSingleActionSchedule.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace ScheduleTestData {

using Schedule = DlmsSingleActionSchedule;

const DLMS::Obis scheduleName(QStringLiteral("0.0.15.0.0.255"));

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }

Dictionary::Object description() { return describe(22, scheduleName, {{1, 1}, {2, 3}, {3, 3}, {4, 3}}); }

QString snapshot(const Schedule& s)
{
    return QStringLiteral("%1/%2 %3 ").arg(s.script().scriptLogicalName).arg(s.script().scriptSelector).arg(s.type())
         + Schedule::encodeExecutionTime(s.executionTime()).toString();
}

Schedule::ExecutionTime at(const DLMS::Time& time, const DLMS::Date& date)
{
    Schedule::ExecutionTime t;
    t.time = time;
    t.date = date;
    return t;
}


// The single action schedule proxy: execution times with not-specified
// fields kept byte for byte, short times and dates refused, a logical name
// that is not six bytes or six numbers neither read nor sent.
class DlmsSingleActionScheduleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    void acceptedReplies()
    {
        Schedule schedule{DlmsObject(description(), nullptr)};
        QCOMPARE(schedule.type(), uchar(0));
        SignalLog log(&schedule);
        reply(&schedule, 2, st({hex("00000A0064FF"), Variant(quint16(1))}));
        QCOMPARE(schedule.script().scriptLogicalName, QStringLiteral("0.0.10.0.100.255"));
        QCOMPARE(schedule.script().scriptSelector, quint16(1));
        // Longer octet-strings are read from their first bytes.
        reply(&schedule, 4, ar({st({hex("FFFFFFFF"), hex("FFFFFFFFFF")}), st({hex("0C000000AA"), hex("07EA0C0DFFAA")})}));
        QCOMPARE(Schedule::encodeExecutionTime(schedule.executionTime()),
                 ar({st({hex("FFFFFFFF"), hex("FFFFFFFFFF")}), st({hex("0C000000"), hex("07EA0C0DFF")})}));
        reply(&schedule, 4, ar({}));
        QVERIFY(schedule.executionTime().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "\"unexpected attribute 1\"");
        reply(&schedule, 1, hex("00000F0000FF"));
        QCOMPARE(log.entries, QStringList({"updateScript", "readSuccess(2)", "updateExecutionTime", "readSuccess(4)",
                                           "updateExecutionTime", "readSuccess(4)", "readSuccess(1)"}));
    }

    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QStringList>("warnings");
        const QString count = QStringLiteral("The number of elements does not meet expectations. We expect 2, but %1 provided");
        QTest::newRow("script of 3") << 2 << st({hex("00000A0064FF"), Variant(quint16(1)), Variant(quint16(1))})
                                     << QStringList({count.arg(3), "expected structure type"});
        QTest::newRow("script name of 5 bytes") << 2 << st({hex("00000A0064"), Variant(quint16(1))})
                                                << QStringList({"expected structure type"});
        QTest::newRow("selector as enum") << 2 << st({hex("00000A0064FF"), Variant(quint8(1), true)})
                                          << QStringList({"expected structure type"});
        QTest::newRow("type as unsigned") << 3 << Variant(quint8(1)) << QStringList({"expected enum type"});
        QTest::newRow("times not an array") << 4 << st({}) << QStringList({"expected array type"});
        QTest::newRow("time of 3 bytes") << 4 << ar({st({hex("FFFFFFFF"), hex("FFFFFFFFFF")}), st({hex("0C0000"), hex("FFFFFFFFFF")})})
                                         << QStringList({"expected array type"});
        QTest::newRow("date of 4 bytes") << 4 << ar({st({hex("0C000000"), hex("07EA0C0D")})})
                                         << QStringList({"expected array type"});
        QTest::newRow("time as enum") << 4 << ar({st({Variant(quint8(1), true), hex("07EA0C0DFF")})})
                                      << QStringList({"expected array type"});
        QTest::newRow("pair of 1") << 4 << ar({st({hex("0C000000")})}) << QStringList({count.arg(1), "expected array type"});
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QStringList, warnings);
        Schedule schedule{DlmsObject(description(), nullptr)};
        reply(&schedule, 2, st({hex("00000A0064FF"), Variant(quint16(4))}));
        reply(&schedule, 3, Variant(quint8(2), true));
        reply(&schedule, 4, ar({st({hex("0C000000"), hex("FFFFFFFFFF")})}));
        const QString before = snapshot(schedule);
        SignalLog log(&schedule);
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&schedule, ushort(attr), value);
        QCOMPARE(log.entries, QStringList({QStringLiteral("parseError(%1)").arg(attr)}));
        QCOMPARE(snapshot(schedule), before);
    }

    void scriptNameThatIsNotSixNumbersIsNotSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("five parts") << "0.0.10.0.100";
        QTest::newRow("256") << "0.0.10.0.256.255";
        QTest::newRow("letters") << "0.0.a.0.100.255";
        QTest::newRow("empty part") << "0.0..0.100.255";
        QTest::newRow("negative") << "0.0.-1.0.100.255";
        QTest::newRow("empty") << "";
    }
    void scriptNameThatIsNotSixNumbersIsNotSent()
    {
        QFETCH(QString, name);
        MeterConnection c;
        SimObjects::addSingleActionSchedule(c.server, scheduleName);
        QVERIFY(c.isValid() && c.identify());
        Schedule schedule{DlmsObject(description(), c.core)};
        c.server.clearLog();
        Schedule::Script script;
        script.scriptLogicalName = name;
        script.scriptSelector = 2;
        QVERIFY(!schedule.writeScript(script, false));
        QVERIFY(!schedule.writeScript(script, true));
        QCOMPARE(c.server.count(SimDlmsServer::Service::Set), 0);
    }

    void writtenAndReadBackByteForByte()
    {
        MeterConnection c;
        SimObjects::addSingleActionSchedule(c.server, scheduleName);
        QVERIFY(c.isValid() && c.identify());
        Schedule schedule{DlmsObject(description(), c.core)};

        QVERIFY(schedule.readScript(true));
        QVERIFY(schedule.readType(true));
        QVERIFY(schedule.readExecutionTime(true));
        QCOMPARE(schedule.type(), uchar(1));
        QCOMPARE(schedule.executionTime().size(), 2);
        QCOMPARE(schedule.executionTime().at(0).time.hundredths, quint8(0xFF));

        DLMS::Date lastDay(0xFFFF, 0xFF, 0xFE);
        DLMS::Date anyDay;
        const QList<Schedule::ExecutionTime> times{at(DLMS::Time(0xFF, 30, 0, 0xFF), anyDay),
                                                   at(DLMS::Time(23, 59, 59, 0), lastDay)};
        Schedule::Script script;
        script.scriptLogicalName = QStringLiteral(" 0.0.10.0.101.255 ");
        script.scriptSelector = 3;
        QVERIFY(schedule.writeExecutionTime(times, true));
        QVERIFY(schedule.writeScript(script, true));
        QVERIFY(schedule.writeType(4, false));
        QVERIFY(waitFor([&] { return schedule.isReady(); }));
        QCOMPARE(c.server.value(scheduleName, 4),
                 ar({st({hex("FF1E00FF"), hex("FFFFFFFFFF")}), st({hex("173B3B00"), hex("FFFFFFFEFF")})}));
        QCOMPARE(c.server.value(scheduleName, 2), st({hex("00000A0065FF"), Variant(quint16(3))}));

        SignalLog log(&schedule);
        QVERIFY(schedule.readExecutionTime(false));
        QVERIFY(schedule.readScript(false));
        QVERIFY(schedule.readType(false));
        QVERIFY(waitFor([&] { return schedule.isReady(); }));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(4)", "readSuccess(2)", "readSuccess(3)"}));
        QCOMPARE(Schedule::encodeExecutionTime(schedule.executionTime()), c.server.value(scheduleName, 4));
        QCOMPARE(schedule.script().scriptLogicalName, QStringLiteral("0.0.10.0.101.255"));
        QCOMPARE(schedule.type(), uchar(4));
    }

    // A synchronous read of a short date: warning, false, nothing stored.
    void synchronousReadRefusesAShortDate()
    {
        MeterConnection c;
        SimObjects::addSingleActionSchedule(c.server, scheduleName);
        QVERIFY(c.isValid() && c.identify());
        Schedule schedule{DlmsObject(description(), c.core)};
        QVERIFY(schedule.readExecutionTime(true));
        const QString before = snapshot(schedule);
        c.server.setValue(scheduleName, 4, ar({st({hex("0C000000"), hex("07EA0C0D")})}));
        SignalLog log(&schedule);
        QTest::ignoreMessage(QtWarningMsg, "\"expected array type\"");
        QVERIFY(!schedule.readExecutionTime(true));
        QCOMPARE(snapshot(schedule), before);
        QCOMPARE(log.updates(), QStringList());

        c.server.refuseRead(scheduleName, 3, DLMS::ReadWriteDenied, 1);
        QTest::ignoreMessage(QtWarningMsg, "\"expected enum type\"");
        QVERIFY(!schedule.readType(true));
        QCOMPARE(log.outcomes(), QStringList({"readFail(3,3)"}));
    }
};

KALVIO_TEST(DlmsSingleActionScheduleTest)
} // namespace ScheduleTestData

#include "tst_DlmsSingleActionScheduleTest.moc"
