/*
 * Tests the GSM settings proxy with injected replies and against a simulated meter. gsmMembers()
 * turns the seven settings into one line of text, which is compared to see what was stored or left
 * alone. The reads and writes take a flag: true waits and gives the result as the return value,
 * false queues the request and reports through signals. A waiting call that succeeds leaves no
 * outcome in SignalLog, while one that fails does.
 */
#include "DlmsExtendedGSMSettings.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace GsmSettingsTestData {

const DLMS::Obis gsmName(QStringLiteral("0.0.128.10.2.255"));

Dictionary::Object gsmDescription()
{
    QMap<quint16, quint8> attributes;
    for (quint16 a = 2; a <= 8; ++a)
        attributes.insert(a, 3);
    attributes.insert(1, 1);
    return describe(5240, gsmName, attributes);
}

// The bar keeps an empty text visible as an empty field: a blank password after login x gives
// x||1|1|1|1|1. The order is that of attributes 2 to 8.
QString gsmMembers(const DlmsExtendedGSMSettings& g)
{
    return QStringList({g.login(), g.password(), QString::number(g.prefferedNetworkType()),
                        QString::number(g.prefferedSim()), QString::number(g.simSwitchingTimeout()),
                        QString::number(g.connectionCheckTimeout()), QString::number(g.connectionBreakTimeout())})
        .join(QLatin1Char('|'));
}

} // namespace GsmSettingsTestData

using namespace GsmSettingsTestData;

// The extended GSM settings proxy: replies taken or refused whole, and its
// settings written and read back against the simulated meter in both forms.
class DlmsExtendedGSMSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }

    void repliesTakenOrRefusedWhole_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("members"); // afterwards; empty: unchanged
        // e(3) is an enum. The next row sends the same number as unsigned and is refused, so here
        // the type counts as well as the value.
        QTest::newRow("network type enum 3") << 4 << e(3) << "" << "x|x|3|1|1|1|1";
        QTest::newRow("network type unsigned") << 4 << Variant(quint8(3)) << "expected enum type" << "";
        QTest::newRow("login octet-string") << 2 << Variant(QByteArray("apn")) << "expected string type" << "";
        QTest::newRow("password empty") << 3 << Variant(QString()) << "" << "x||1|1|1|1|1";
        // Cut to 16 bits, 70000 would become 4464 and pass for a real time-out. In the same way
        // SIM 256 cut to 8 bits would become 0.
        QTest::newRow("switching time-out 70000 refused, not cut")
            << 6 << Variant(quint32(70000)) << "expected number type" << "";
        QTest::newRow("SIM 256 refused") << 5 << Variant(quint16(256)) << "expected number type" << "";
        // A signed 32-bit number is taken because 600 fits the member; the value decides, not the
        // width it was sent in.
        QTest::newRow("break time-out double-long 600") << 8 << Variant(qint32(600)) << "" << "x|x|1|1|1|1|600";
        QTest::newRow("check time-out enum") << 7 << e(1) << "expected number type" << "";
    }
    void repliesTakenOrRefusedWhole()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        QFETCH(QString, members);
        DlmsExtendedGSMSettings gsm{DlmsObject(gsmDescription(), nullptr)};
        reply(&gsm, 2, Variant(QStringLiteral("x")));
        reply(&gsm, 3, Variant(QStringLiteral("x")));
        reply(&gsm, 4, e(1));
        // With these replies no member is left at its default, so a reset shows as clearly as a
        // wrong value.
        for (quint16 a = 5; a <= 8; ++a)
            reply(&gsm, a, Variant(quint8(1)));
        const QString primed = gsmMembers(gsm);
        SignalLog log(&gsm);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1Char('"') + warning + QLatin1Char('"')));
        reply(&gsm, quint16(attr), value);
        if (warning.isEmpty()) {
            // An accepted reply leaves two entries with the success last, while a refused one
            // leaves the parseError alone.
            QCOMPARE(log.entries.size(), 2);
            QCOMPARE(log.entries.last(), QStringLiteral("readSuccess(%1)").arg(attr));
            QCOMPARE(gsmMembers(gsm), members);
        } else {
            QCOMPARE(log.entries, QStringList{QStringLiteral("parseError(%1)").arg(attr)});
            QCOMPARE(gsmMembers(gsm), primed);
        }
    }

    void replyWithoutMemberIsReportedRead()
    {
        DlmsExtendedGSMSettings gsm{DlmsObject(gsmDescription(), nullptr)};
        SignalLog log(&gsm);
        // Attribute 1 has no member in this proxy, so the reply draws a warning yet ends in
        // readSuccess, with no update signal and the members still at their defaults.
        QTest::ignoreMessage(QtWarningMsg, "\"unexpected attribute 1\"");
        reply(&gsm, 1, Variant(QByteArray(6, '\0')));
        QCOMPARE(log.entries, QStringList{"readSuccess(1)"});
        QCOMPARE(gsmMembers(gsm), QStringLiteral("||0|0|0|0|0"));
    }

    void copiesCarryEveryMember()
    {
        DlmsExtendedGSMSettings gsm{DlmsObject(gsmDescription(), nullptr)};
        reply(&gsm, 2, Variant(QStringLiteral("internet")));
        reply(&gsm, 8, Variant(quint16(600)));
        const DlmsExtendedGSMSettings copy(gsm);
        QCOMPARE(gsmMembers(copy), gsmMembers(gsm));
        // Built without the description, so the class id 5240 checked below can only have come
        // from the assignment.
        DlmsExtendedGSMSettings assigned{DlmsObject(nullptr)};
        assigned = gsm;
        QCOMPARE(gsmMembers(assigned), gsmMembers(gsm));
        QCOMPARE(assigned.object()->classId(), quint16(5240));
    }

    void settingsWrittenAndReadBack()
    {
        MeterConnection c;
        QVERIFY(c.isValid());
        SimObjects::addExtendedGsmSettings(c.server, gsmName);
        QVERIFY(c.identify());
        DlmsExtendedGSMSettings gsm{DlmsObject(gsmDescription(), c.core)};
        SignalLog log(&gsm);
        QVERIFY(gsm.readLogin(true));
        QVERIFY(gsm.readPassword(true));
        QVERIFY(gsm.readPrefferedNetworkType(true));
        // Attributes 5 and 6 are queued before the waiting read of 7, so that call has to work
        // with requests ahead of it. Only the queued reads, 5, 6 and 8, appear in the outcomes
        // below.
        QVERIFY(gsm.readPrefferedSim(false));
        QVERIFY(gsm.readSimSwitchingTimeout(false));
        QVERIFY(gsm.readConnectionCheckTimeout(true));
        QVERIFY(gsm.readConnectionBreakTimeout(false));
        QVERIFY(waitFor([&] { return gsm.isReady(); }));
        QCOMPARE(gsmMembers(gsm),
                 QStringLiteral("internet|%1|2|1|300|60|600").arg(QString::fromLatin1(SimObjects::gsmApnPassword)));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(5)", "readSuccess(6)", "readSuccess(8)"}));

        c.server.clearLog();
        QVERIFY(gsm.writeLogin(QStringLiteral("m2m"), true));
        // An empty password is a value to write, not a sign to skip the setting: the server must
        // hold an empty string afterwards.
        QVERIFY(gsm.writePassword(QString(), false));
        QVERIFY(gsm.writePrefferedNetworkType(3, true));
        QVERIFY(gsm.writePrefferedSim(2, false));
        QVERIFY(gsm.writeSimSwitchingTimeout(900, true));
        QVERIFY(gsm.writeConnectionCheckTimeout(120, false));
        QVERIFY(gsm.writeConnectionBreakTimeout(1200, true));
        QVERIFY(waitFor([&] { return gsm.isReady(); }));
        QCOMPARE(c.server.value(gsmName, 3), Variant(QString()));
        QCOMPARE(c.server.value(gsmName, 4), e(3));
        // The same text must come back whether the reads wait or are queued.
        for (bool sync : {true, false}) {
            QVERIFY(gsm.readLogin(sync));
            QVERIFY(gsm.readPassword(sync));
            QVERIFY(gsm.readPrefferedNetworkType(sync));
            QVERIFY(gsm.readPrefferedSim(sync));
            QVERIFY(gsm.readSimSwitchingTimeout(sync));
            QVERIFY(gsm.readConnectionCheckTimeout(sync));
            QVERIFY(gsm.readConnectionBreakTimeout(sync));
            QVERIFY(waitFor([&] { return gsm.isReady(); }));
            QCOMPARE(gsmMembers(gsm), QStringLiteral("m2m||3|2|900|120|1200"));
        }
    }

    // The waiting forms: the meter's real code or error, the member kept, a
    // wrong type refused, no hang when the link drops.
    void syncFormsFollowTheBaseRules()
    {
        MeterConnection c;
        QVERIFY(c.isValid());
        SimObjects::addExtendedGsmSettings(c.server, gsmName);
        QVERIFY(c.identify());
        DlmsExtendedGSMSettings gsm{DlmsObject(gsmDescription(), c.core)};
        // Two good reads come first and the log is attached after them, so the members have real
        // values to lose and the log holds only what the failing calls cause.
        QVERIFY(gsm.readSimSwitchingTimeout(true));
        QVERIFY(gsm.readLogin(true));
        const QString before = gsmMembers(gsm);
        SignalLog log(&gsm);

        // The 3 is the code that comes back in readFail(6,3). The refusal must be over by the
        // later read of attribute 6, which has to reach the value 70000.
        c.server.refuseRead(gsmName, 6, 3, 1);
        QVERIFY(!gsm.readSimSwitchingTimeout(true));
        c.server.queueException(1, 1);
        QVERIFY(!gsm.readLogin(true));
        c.server.refuseWrite(gsmName, 2, 3, 1);
        QVERIFY(!gsm.writeLogin(QStringLiteral("x"), true));
        // The meter answers this read, but the value does not fit, so the call returns false and
        // signals parseError, not readFail.
        c.server.setValue(gsmName, 6, Variant(quint32(70000)));
        QTest::ignoreMessage(QtWarningMsg, "\"expected number type\"");
        QVERIFY(!gsm.readSimSwitchingTimeout(true));
        QCOMPARE(log.outcomes().size(), 4);
        QCOMPARE(log.outcomes().at(0), QStringLiteral("readFail(6,3)"));
        QVERIFY(log.outcomes().at(1).startsWith(QLatin1String("readException(2,")));
        // The exact error numbers are left open; the last one only has to differ from 0.
        QVERIFY(!log.outcomes().at(1).endsWith(QLatin1String(",0)")));
        QCOMPARE(log.outcomes().mid(2), QStringList({"writeFail(2,3)", "parseError(6)"}));
        QCOMPARE(log.updates(), QStringList());
        QCOMPARE(gsmMembers(gsm), before);

        // Both waiting calls must give up with false within 60 seconds taken together. isReady()
        // must be true afterwards, which shows that the lost link left no request pending.
        c.meter.addFault(SimMeter::Fault::Close);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!gsm.readLogin(true));
        QVERIFY(!gsm.writePassword(QStringLiteral("y"), true));
        QVERIFY(clock.elapsed() < 60000);
        QCOMPARE(gsmMembers(gsm), before);
        QVERIFY(gsm.isReady());
    }
};

KALVIO_TEST(DlmsExtendedGSMSettingsTest)
#include "tst_DlmsExtendedGSMSettingsTest.moc"
