/*
 * Checks a setup proxy for class 8194 in two ways. Without a connection, hand-made replies are fed
 * to the proxy, and the tests compare the signals it emits and a text snapshot of its members
 * taken by ipv4Members. With a connection, the proxy reads, writes and reads again through a
 * simulated meter, so the final members must have come back from the meter. The expected strings
 * depend on the field order and number bases used in ipv4Members, so a change there has to be
 * carried into them.
 */
#include "DlmsQuarnIPv4Setup.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace IPv4SetupTestData {

const DLMS::Obis ipv4Name(QStringLiteral("0.0.128.10.1.255"));

// Builds the access map by hand: attributes 2 to 12 get 3, which lets the tests write them, and
// attribute 1 gets 1. Method 1 is listed as well, for executeUpdateIMEI.
Dictionary::Object ipv4Description()
{
    QMap<quint16, quint8> attributes;
    for (quint16 a = 2; a <= 12; ++a)
        attributes.insert(a, 3);
    attributes.insert(1, 1);
    return describe(8194, ipv4Name, attributes, {{1, 1}});
}

// The C++ types pick the DLMS types of the pair, so the order and the widths matter: a 32-bit
// address first, then a 16-bit port.
Variant ipv4Connection(quint32 address, quint16 port) { return s({Variant(address), Variant(port)}); }

// Joins eleven members with '|' in attribute order, 2 to 12, so one comparison shows both a
// changed member and an untouched one. The address and the forwarding setting are in hexadecimal,
// the other numbers in decimal.
QString ipv4Members(const DlmsQuarnIPv4Setup& p)
{
    QStringList connections;
    // Addresses are padded to eight hex digits: address 1 with port 1 gives "00000001:1".
    for (const DlmsQuarnIPv4Setup::Multiconnection& m : p.multiconnection())
        connections << QStringLiteral("%1:%2").arg(m.ipAddress, 8, 16, QLatin1Char('0')).arg(m.port);
    return QStringList({QString::number(p.mode()), QString::number(p.ipAddress(), 16), QString::number(p.port()),
                        p.tcpLogin(), p.tcpPassword(), QString::number(p.welcomeMessageEnable()),
                        QString::number(p.welcomeMessageTimeout()), connections.join(QLatin1Char(' ')),
                        QString::number(p.pingRequestTimeout()), p.imei(),
                        QString::number(p.forwardingSetting(), 16)})
        .join(QLatin1Char('|'));
}

} // namespace IPv4SetupTestData

using namespace IPv4SetupTestData;

// The maker's IPv4 setup proxy: its own indices and names, replies taken or
// refused whole, and its settings written and read back against the
// simulated meter (queued only).
class DlmsQuarnIPv4SetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }

    // Each row after the member holds "x" or 1 where it has one: a refused
    // reply changes nothing and ends in parseError alone.
    void repliesTakenOrRefusedWhole_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("members"); // afterwards; empty: unchanged
        // Only the last field differs from the primed text, and it is hexadecimal: 0x34 appears as
        // 34, not 52.
        QTest::newRow("forwarding 0x34")
            << 12 << Variant(quint16(0x34)) << "" << "1|1|1|x|x|1|1|00000001:1|1|x|34";
        QTest::newRow("IMEI") << 11 << Variant(QStringLiteral("860123456789012")) << ""
                              << "1|1|1|x|x|1|1|00000001:1|1|860123456789012|1";
        QTest::newRow("TCP login octet-string") << 5 << Variant(QByteArray("m")) << "expected string type" << "";
        QTest::newRow("TCP password number") << 6 << Variant(quint8(1)) << "expected string type" << "";
        // 70000 is above the 16-bit limit of 65535; cutting it would store 70000 - 65536 = 4464
        // without notice.
        QTest::newRow("port 70000 refused, not cut") << 4 << Variant(quint32(70000)) << "expected number type" << "";
        QTest::newRow("mode unsigned") << 2 << Variant(quint8(1)) << "expected enum type" << "";
        QTest::newRow("welcome message enum") << 7 << e(1) << "expected boolean type" << "";
        // The entry itself is well formed; only the outer array in place of a structure causes the
        // refusal.
        QTest::newRow("connections as array")
            << 9 << a({ipv4Connection(2, 2)}) << "expected structure type" << "";
        // An empty structure is a valid reply and clears the primed entry, which leaves the empty
        // field between the two bars.
        QTest::newRow("connections empty") << 9 << s({}) << "" << "1|1|1|x|x|1|1||1|x|1";
    }
    void repliesTakenOrRefusedWhole()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        QFETCH(QString, members);
        // No connection is passed, so the replies below are handed straight to the proxy.
        DlmsQuarnIPv4Setup ipv4{DlmsObject(ipv4Description(), nullptr)};
        // Primes all eleven members with non-default values first; otherwise a refused reply that
        // reset a member to zero would look the same as one that left it alone.
        for (quint16 a : {2, 3, 4, 8, 10, 12})
            reply(&ipv4, a, a == 2 ? e(1) : Variant(quint8(1)));
        for (quint16 a : {5, 6, 11})
            reply(&ipv4, a, Variant(QStringLiteral("x")));
        reply(&ipv4, 7, Variant(true));
        reply(&ipv4, 9, s({ipv4Connection(1, 1)}));
        const QString primed = ipv4Members(ipv4);
        // Attached after priming, so the log holds only the signals of the reply under test.
        SignalLog log(&ipv4);
        // Must be set before the reply arrives. The added quotes match the way qWarning() streams
        // a QString, and Qt Test fails the row if the expected message never comes.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1Char('"') + warning + QLatin1Char('"')));
        reply(&ipv4, quint16(attr), value);
        if (warning.isEmpty()) {
            // A taken reply gives two signals, with readSuccess last; a refused one gives
            // parseError and nothing else.
            QCOMPARE(log.entries.size(), 2);
            QCOMPARE(log.entries.last(), QStringLiteral("readSuccess(%1)").arg(attr));
            QCOMPARE(ipv4Members(ipv4), members);
        } else {
            QCOMPARE(log.entries, QStringList{QStringLiteral("parseError(%1)").arg(attr)});
            QCOMPARE(ipv4Members(ipv4), primed);
        }
    }

    // Without a warning, unlike the modem setup; nothing stored.
    void replyWithoutMemberIsReportedRead()
    {
        DlmsQuarnIPv4Setup ipv4{DlmsObject(ipv4Description(), nullptr)};
        SignalLog log(&ipv4);
        // 13 lies beyond the described attributes and 1 has no field in the snapshot. Both must
        // give readSuccess without a second signal and leave the members at their defaults.
        reply(&ipv4, 13, Variant(quint8(1)));
        reply(&ipv4, 1, Variant(QByteArray(6, '\0')));
        QCOMPARE(log.entries, QStringList({"readSuccess(13)", "readSuccess(1)"}));
        QCOMPARE(ipv4Members(ipv4), QStringLiteral("0|0|0|||0|0||0||0"));
    }

    void copiesCarryEveryMember()
    {
        DlmsQuarnIPv4Setup ipv4{DlmsObject(ipv4Description(), nullptr)};
        // One string, one list and one number are set, so the copies are compared on different
        // kinds of member.
        reply(&ipv4, 5, Variant(QStringLiteral("login")));
        reply(&ipv4, 9, s({ipv4Connection(1, 1)}));
        reply(&ipv4, 12, Variant(quint16(0x10)));
        const DlmsQuarnIPv4Setup copy(ipv4);
        QCOMPARE(ipv4Members(copy), ipv4Members(ipv4));
        // Starts from an object without a description, so class 8194 afterwards shows that
        // assignment replaces the object too, not just the members.
        DlmsQuarnIPv4Setup assigned{DlmsObject(nullptr)};
        assigned = ipv4;
        QCOMPARE(ipv4Members(assigned), ipv4Members(ipv4));
        QCOMPARE(assigned.object()->classId(), quint16(8194));
    }

    void settingsWrittenAndReadBack()
    {
        MeterConnection c;
        QVERIFY(c.isValid());
        const QSharedPointer<SimObjects::ModemState> state = SimObjects::addIPv4Setup(c.server, ipv4Name);
        QVERIFY(c.identify());
        DlmsQuarnIPv4Setup ipv4{DlmsObject(ipv4Description(), c.core)};
        SignalLog log(&ipv4);
        // The calls only queue requests, and && stops at the first one that cannot be queued. The
        // members are valid only after the closing wait for isReady().
        const auto readAll = [&] {
            return ipv4.readMode() && ipv4.readIpAddress() && ipv4.readPort() && ipv4.readTcpLogin()
                && ipv4.readTcpPassword() && ipv4.readWelcomeMessageEnable() && ipv4.readWelcomeMessageTimeout()
                && ipv4.readMulticonnection() && ipv4.readPingRequestTimeout() && ipv4.readIMEI()
                && ipv4.readForwardingSetting() && waitFor([&] { return ipv4.isReady(); });
        };
        QVERIFY(readAll());
        QCOMPARE(log.outcomes().filter(QStringLiteral("readSuccess")).size(), 11);
        QCOMPARE(ipv4Members(ipv4), QStringLiteral("1|b90c2238|4059|meter-00012345|%1|0|5|b90c2239:4060 0a000002:5000|"
                                                   "10|860123456789012|34")
                                        .arg(QString::fromLatin1(SimObjects::ipv4TcpPassword)));

        // Drops the requests of the first read, so the loop further down sees only what was sent
        // from here on.
        c.server.clearLog();
        // Each value written differs from the one just read, so the final comparison cannot pass
        // on old data. The empty list replaces two entries.
        QVERIFY(ipv4.writeMode(2));
        QVERIFY(ipv4.writeIpAddress(0xC0A80001));
        QVERIFY(ipv4.writePort(4063));
        QVERIFY(ipv4.writeTcpLogin(QStringLiteral("meter-2")));
        QVERIFY(ipv4.writeTcpPassword(QStringLiteral("tcp-0001")));
        QVERIFY(ipv4.writeWelcomeMessageEnable(true));
        QVERIFY(ipv4.writeWelcomeMessageTimeout(9));
        QVERIFY(ipv4.writeMulticonnection({}));
        QVERIFY(ipv4.writePingRequestTimeout(20));
        QVERIFY(ipv4.writeIMEI(QStringLiteral("860000000000001")));
        QVERIFY(ipv4.writeForwardingSetting(0x04));
        QVERIFY(ipv4.executeUpdateIMEI());
        QVERIFY(waitFor([&] { return ipv4.isReady(); }));
        QCOMPARE(log.outcomes().filter(QStringLiteral("writeSuccess")).size(), 11);
        QCOMPARE(state->imeiUpdates, 1);
        // Looks at the values as the server received them: the IMEI must travel as a string and
        // the empty list as an empty structure.
        for (const SimDlmsServer::Request& r : c.server.requests()) {
            if (r.service == SimDlmsServer::Service::Set && r.index == 11)
                QCOMPARE(r.parameter, Variant(QStringLiteral("860000000000001")));
            if (r.service == SimDlmsServer::Service::Set && r.index == 9)
                QCOMPARE(r.parameter, s({}));
        }

        // The second read fetches the settings from the meter again before the members are
        // compared; 0x04 shows as 4 because the last field is unpadded hexadecimal.
        QVERIFY(readAll());
        QCOMPARE(ipv4Members(ipv4), QStringLiteral("2|c0a80001|4063|meter-2|tcp-0001|1|9||20|860000000000001|4"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
KALVIO_TEST(DlmsQuarnIPv4SetupTest)
#include "tst_DlmsQuarnIPv4SetupTest.moc"
