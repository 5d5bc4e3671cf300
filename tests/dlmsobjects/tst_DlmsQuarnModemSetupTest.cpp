/*
 * Checks a setup proxy for class 8195, first with hand-made replies and no connection, then
 * against a simulated meter. The offline tests prime members with goodModemReply, send one reply
 * and compare the emitted signals and the text given by modemField and modemMembers. The connected
 * tests run the calls in a waiting and a queued form, chosen by the last bool argument. The two
 * forms report differently: a waiting call that succeeds returns true and emits no success signal,
 * while a queued one reports through signals once the meter has answered. Failures of waiting
 * calls do reach the log.
 */
#include "DlmsQuarnModemSetup.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace ModemSetupTestData {

const DLMS::Obis modemName(QStringLiteral("0.0.128.10.0.255"));

// The access of the simulated meter: the modem's live state read-only.
Dictionary::Object modemDescription()
{
    // The order matters: all 24 attributes first get 3, then insert() overwrites the read-only
    // ones with 1, and last 23 is removed. The access tests rely on 11 and 12 being in the
    // read-only list.
    QMap<quint16, quint8> attributes;
    for (quint16 a = 1; a <= 24; ++a)
        attributes.insert(a, 3);
    for (quint16 a : {1, 9, 11, 12, 13, 14, 16, 17, 24})
        attributes.insert(a, 1);
    attributes.remove(23);
    return describe(8195, modemName, attributes, {{1, 1}, {2, 1}});
}

// Address first, then port. The quint32 and quint16 parameters fix the element types that the
// encoding test expects.
Variant connection(quint32 address, quint16 port) { return s({Variant(address), Variant(port)}); }

// The member of an attribute as text.
QString modemField(const DlmsQuarnModemSetup& m, int attr)
{
    // Numbers are in decimal here, addresses included, except inside the connection list, where
    // addresses are eight hex digits. Attribute 23 has no case and falls to the empty default.
    switch (attr) {
    case 2: return QString::number(m.mode());
    case 3: return QString::number(m.ipAddress());
    case 4: return QString::number(m.port());
    case 5: return QString::number(m.welcomeMessageEnable());
    case 6: return QString::number(m.welcomeMessageTimeout());
    case 7: {
        QStringList entries;
        for (const DlmsQuarnModemSetup::Multiconnection& e : m.multiconnection())
            entries << QStringLiteral("%1:%2").arg(e.ipAddress, 8, 16, QLatin1Char('0')).arg(e.port);
        return entries.join(QLatin1Char(' '));
    }
    case 8: return QString::number(m.pingMessageTimeout());
    case 9: return m.imei();
    case 10: return QString::number(m.redirectSettings());
    case 11: return QString::number(m.rssi());
    case 12: return QString::number(m.status());
    case 13: return QString::number(m.actualIpAddress());
    case 14: return QString::number(m.actualPort());
    case 15: return m.templId();
    case 16: return QString::number(m.actualNetworkType());
    case 17: return m.iccid();
    case 18: return QString::number(m.smsHandlingEnable());
    case 19: return QString::number(m.smsUseWhiteList());
    case 20: return m.smsPhoneWhiteList().join(QLatin1Char(','));
    case 21: return m.smsPassword();
    case 22: return QString::number(m.modemResetPeriod());
    case 24: return m.modemVersionSoftware();
    default: return QString();
    }
}

// Gives 23 fields for attributes 2 to 24. The field of 23 stays empty, which accounts for the
// empty place before the last field in the expected strings.
QString modemMembers(const DlmsQuarnModemSetup& m)
{
    QStringList fields;
    for (int a = 2; a <= 24; ++a)
        fields << modemField(m, a);
    return fields.join(QLatin1Char('|'));
}

// The 22 attributes that have a member; 23 is left out because a reply to it causes a warning.
const int modemAttributes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24};

// A reply each attribute takes, to prime a proxy.
Variant goodModemReply(int attr)
{
    switch (attr) {
    // These two accept only an enum; a plain unsigned is refused, as the rows for mode and network
    // type show.
    case 2: case 16: return e(1);
    case 5: case 18: case 19: return Variant(true);
    case 7: return s({connection(0x0A000001, 4059)});
    case 9: case 15: case 17: case 21: case 24: return Variant(QStringLiteral("before"));
    case 20: return a({Variant(QStringLiteral("+100"))});
    // One small unsigned serves all the remaining numeric members, whether they are 8, 16 or 32
    // bits wide, since a number is judged by whether its value fits.
    default: return Variant(quint8(9));
    }
}

} // namespace ModemSetupTestData

using namespace ModemSetupTestData;

// Lets the list type travel through a QVariant, which addColumn and QFETCH need. It has to stand
// at global scope and before its first use.
Q_DECLARE_METATYPE(QList<DlmsQuarnModemSetup::Multiconnection>)

// The maker's modem setup proxy: replies taken or refused whole, the list's
// encoding, and its settings written and read back against the simulated
// meter in both call forms.
class DlmsQuarnModemSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }

    void newProxyIsEmpty()
    {
        // The fields of strings and lists are empty, the others 0. This is the base state that the
        // assignment test returns to.
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), nullptr)};
        QCOMPARE(modemMembers(modem), QStringLiteral("0|0|0|0|0||0||0|0|0|0|0||0||0|0|||0||"));
    }

    // A refused reply keeps the member and ends in parseError alone; a number
    // that does not fit its member is refused, never cut.
    void repliesTakenOrRefusedWhole_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        // A list, because one refused reply can cause more than one warning. An empty list marks
        // the row as a reply that must be taken.
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("stored"); // the member afterwards; empty: refused

        const QStringList none;
        const QStringList number{"expected number type"};
        // Comes from the check of an inner connection structure, so in its row it precedes the
        // warning about the whole list.
        const QString count = QStringLiteral("The number of elements does not meet expectations. We expect 2.");
        QTest::newRow("port long-unsigned") << 4 << Variant(quint16(4059)) << none << "4059";
        QTest::newRow("port 70000 refused, not cut") << 4 << Variant(quint32(70000)) << number << "";
        QTest::newRow("port as enum") << 4 << e(1) << number << "";
        // Stored as decimal text, 3104580152, because modemField prints this address without a
        // base.
        QTest::newRow("address double-long-unsigned")
            << 3 << Variant(quint32(0xB90C2238)) << none << QString::number(0xB90C2238u);
        // 2^32 has only zeros in its low 32 bits, so cutting it would store address 0.
        QTest::newRow("address of 64 bits refused") << 3 << Variant(quint64(1) << 32) << number << "";
        // 256 is the first value past 8 bits; cut to a byte it would become 0.
        QTest::newRow("ping time-out 256 refused") << 8 << Variant(quint16(256)) << number << "";
        // A float64 is accepted for a 16-bit member here because 1440.0 is a whole number within
        // its range.
        QTest::newRow("reset period float64 1440") << 22 << Variant(1440.0) << none << "1440";
        QTest::newRow("mode enum") << 2 << e(3) << none << "3";
        QTest::newRow("mode unsigned") << 2 << Variant(quint8(3)) << QStringList{"expected enum type"} << "";
        QTest::newRow("network type unsigned") << 16 << Variant(quint8(3)) << QStringList{"expected enum type"} << "";
        QTest::newRow("welcome message unsigned") << 5 << Variant(quint8(1)) << QStringList{"expected boolean type"} << "";
        QTest::newRow("IMEI visible-string") << 9 << Variant(QStringLiteral("860123456789012")) << none << "860123456789012";
        QTest::newRow("IMEI octet-string") << 9 << Variant(QByteArray("8601")) << QStringList{"expected string type"} << "";
        QTest::newRow("SMS password octet-string")
            << 21 << Variant(QByteArray("pw")) << QStringList{"expected string type"} << "";
        // Taken, not refused: there is no warning, so the empty text is the expected content, an
        // empty list in place of the primed entry.
        QTest::newRow("connections empty structure") << 7 << s({}) << none << "";
        QTest::newRow("connections two")
            << 7 << s({connection(0xB90C2239, 4060), connection(0x0A000002, 5000)}) << none
            << "b90c2239:4060 0a000002:5000";
        QTest::newRow("connections as array")
            << 7 << a({connection(1, 2)}) << QStringList{"expected structure type"} << "";
        // The first connection is good and the second has three elements. The list must not be
        // left holding the first one, so entries may be stored only once all have been checked.
        QTest::newRow("connection of 3 elements after a good one")
            << 7 << s({connection(1, 2), s({Variant(quint32(1)), Variant(quint16(2)), Variant(quint16(3))})})
            << QStringList{count, "expected structure type"} << "";
        // Both elements are present, so the count warning does not appear; the port of 70000 does
        // not fit, and the list as a whole is refused.
        QTest::newRow("connection port 70000")
            << 7 << s({connection(1, 2), s({Variant(quint32(1)), Variant(quint32(70000))})})
            << QStringList{"expected structure type"} << "";
        QTest::newRow("white list")
            << 20 << a({Variant(QStringLiteral("+79001234567")), Variant(QStringLiteral("+79007654321"))}) << none
            << "+79001234567,+79007654321";
        // The first two numbers are valid and only the third has the wrong type, which catches a
        // list filled while it is still being checked.
        QTest::newRow("white list third element octet-string")
            << 20 << a({Variant(QStringLiteral("+1")), Variant(QStringLiteral("+2")), Variant(QByteArray("+3"))})
            << QStringList{"expected string type"} << "";
        QTest::newRow("white list as structure")
            << 20 << s({Variant(QStringLiteral("+1"))}) << QStringList{"expected array type"} << "";
    }
    void repliesTakenOrRefusedWhole()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QStringList, warnings);
        QFETCH(QString, stored);
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), nullptr)};
        // Gives the tested member a known value before the log is attached, so a refusal that
        // cleared it would show up.
        reply(&modem, quint16(attr), goodModemReply(attr));
        const QString primed = modemMembers(modem);
        SignalLog log(&modem);
        // Qt Test needs the expected warnings announced before the reply that causes them, each
        // with the quotes that qWarning() puts round a QString.
        for (const QString& warning : warnings)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1Char('"') + warning + QLatin1Char('"')));
        reply(&modem, quint16(attr), value);
        if (warnings.isEmpty()) {
            // The update signal must come before readSuccess, so a listener acting on the success
            // already has the new value announced.
            QCOMPARE(log.entries.size(), 2);
            QVERIFY(log.entries.first().startsWith(QLatin1String("update")));
            QCOMPARE(log.entries.last(), QStringLiteral("readSuccess(%1)").arg(attr));
            QCOMPARE(modemField(modem, attr), stored);
        } else {
            QCOMPARE(log.entries, QStringList{QStringLiteral("parseError(%1)").arg(attr)});
            // Compares the whole snapshot, not just the tested field, so a refused reply that
            // spilled into another member is caught too.
            QCOMPARE(modemMembers(modem), primed);
        }
    }

    void replyWithoutMemberIsReportedRead()
    {
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), nullptr)};
        SignalLog log(&modem);
        // Attribute 23 has no member, yet its reply still ends in readSuccess; only the warning
        // tells that nothing was stored, and no update is emitted.
        QTest::ignoreMessage(QtWarningMsg, "\"unexpected attribute 23\"");
        reply(&modem, 23, Variant(quint8(1)));
        QCOMPARE(log.entries, QStringList{"readSuccess(23)"});
    }

    void multiconnectionEncodings_data()
    {
        QTest::addColumn<QList<DlmsQuarnModemSetup::Multiconnection>>("list");
        QTest::addColumn<Variant>("value");
        QTest::newRow("empty: an empty structure") << QList<DlmsQuarnModemSetup::Multiconnection>() << s({});
        // The second entry holds the largest 32-bit address and 16-bit port, so a signed or
        // narrower conversion in either direction would change it.
        QTest::newRow("two entries")
            << QList<DlmsQuarnModemSetup::Multiconnection>{{0xB90C2239, 4060}, {0xFFFFFFFF, 65535}}
            << s({connection(0xB90C2239, 4060), connection(0xFFFFFFFF, 65535)});
    }
    void multiconnectionEncodings()
    {
        QFETCH(QList<DlmsQuarnModemSetup::Multiconnection>, list);
        QFETCH(Variant, value);
        // Encoding is static and needs no proxy; parsing the same value back, further down, closes
        // the circle.
        const Variant sent = DlmsQuarnModemSetup::encodeMulticonnection(list);
        QCOMPARE(sent, value);
        QVERIFY(sent.isStructure());
        // The element types are checked one by one because a meter distinguishes a
        // double-long-unsigned from a long-unsigned, whatever number they hold. For the empty row
        // the loop has nothing to do.
        for (const Variant& element : sent.elements()) {
            QCOMPARE(element.at(0).type(), quint8(DLMS::DoubleLongUnsigned));
            QCOMPARE(element.at(1).type(), quint8(DLMS::LongUnsigned));
        }
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), nullptr)};
        // Puts one entry in first, so the parse has to replace the list and not add to it; in the
        // empty row the old entry must vanish.
        reply(&modem, 7, goodModemReply(7));
        QVERIFY(modem.parseMulticonnection(value));
        QVERIFY(modem.multiconnection() == list);
    }

    void copiesCarryEveryMember()
    {
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), nullptr)};
        // Sets all 22 members to non-default values, so a member left out of the copy constructor
        // or the assignment shows as a difference. A new member needs an entry in modemAttributes
        // and modemField to be covered.
        for (int attr : modemAttributes)
            reply(&modem, quint16(attr), goodModemReply(attr));
        const DlmsQuarnModemSetup copy(modem);
        QCOMPARE(modemMembers(copy), modemMembers(modem));
        // The target starts without a description; class 8195 afterwards shows that the object is
        // assigned along with the members.
        DlmsQuarnModemSetup assigned{DlmsObject(nullptr)};
        assigned = modem;
        QCOMPARE(modemMembers(assigned), modemMembers(modem));
        QCOMPARE(assigned.object()->classId(), quint16(8195));
        // Assigning a fresh temporary must also reset the members: values left from the earlier
        // assignment would differ from an empty proxy.
        assigned = DlmsQuarnModemSetup(DlmsObject(modemDescription(), nullptr));
        QCOMPARE(modemMembers(assigned), modemMembers(DlmsQuarnModemSetup(DlmsObject(nullptr))));
    }

    // Everything read synchronously, then written in both forms and read back.
    void settingsWrittenAndReadBack()
    {
        MeterConnection c;
        QVERIFY(c.isValid());
        const QSharedPointer<SimObjects::ModemState> state = SimObjects::addModemSetup(c.server, modemName);
        QVERIFY(c.identify());
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), c.core)};
        // Attached before the first read, so it counts the updates of all 22 reads below.
        SignalLog log(&modem);
        QVERIFY(modem.readMode(true));
        QVERIFY(modem.readIpAddress(true));
        QVERIFY(modem.readPort(true));
        QVERIFY(modem.readWelcomeMessageEnable(true));
        QVERIFY(modem.readWelcomeMessageTimeout(true));
        QVERIFY(modem.readMulticonnection(true));
        QVERIFY(modem.readPingMessageTimeout(true));
        QVERIFY(modem.readIMEI(true));
        QVERIFY(modem.readRedirectSettings(true));
        QVERIFY(modem.readRSSI(true));
        QVERIFY(modem.readStatus(true));
        QVERIFY(modem.readActualIpAddress(true));
        QVERIFY(modem.readActualPort(true));
        QVERIFY(modem.readTemplId(true));
        QVERIFY(modem.readActualNetworkType(true));
        QVERIFY(modem.readICCID(true));
        QVERIFY(modem.readSmsHandlingEnable(true));
        QVERIFY(modem.readSmsUseWhiteList(true));
        QVERIFY(modem.readSmsPhoneWhiteList(true));
        QVERIFY(modem.readSmsPassword(true));
        QVERIFY(modem.readModemResetPeriod(true));
        QVERIFY(modem.readModemVersionSoftware(true));
        // Each waiting read still announces its new value with an update signal; only the outcome
        // signal is absent.
        QCOMPARE(log.updates().size(), 22);
        QCOMPARE(log.outcomes(), QStringList()); // the waiting reads emit no readSuccess
        // Addresses outside the connection list are inserted as decimal numbers. The empty field
        // before the last one belongs to attribute 23.
        QCOMPARE(modemMembers(modem),
                 QStringLiteral("1|%1|4059|1|5|b90c2239:4060 0a000002:5000|10|860123456789012|48|21|3|%2|4059|T-01|2|"
                                "89701012345678901234|1|1|+79001234567,+79007654321|%3|1440||M66FAR02A12")
                     .arg(0xB90C2238u)
                     .arg(0x0A400017u)
                     .arg(QString::fromLatin1(SimObjects::modemSmsPassword)));

        c.server.clearLog();
        const QList<DlmsQuarnModemSetup::Multiconnection> connections{{0x0A000003, 4061}};
        // The first six writes wait for the meter and report through their return value; the eight
        // after them are queued, so true there means only that the request was accepted.
        QVERIFY(modem.writeMode(2, true));
        QVERIFY(modem.writeIpAddress(0xC0A80001, true));
        QVERIFY(modem.writePort(4063, true));
        QVERIFY(modem.writeWelcomeMessageEnable(false, true));
        QVERIFY(modem.writeMulticonnection(connections, true));
        QVERIFY(modem.writeSmsPhoneWhiteList({QStringLiteral("+70000000001")}, true));
        QVERIFY(modem.writeWelcomeMessageTimeout(7, false));
        QVERIFY(modem.writePingMessageTimeout(15, false));
        QVERIFY(modem.writeRedirectSettings(0x24, false));
        QVERIFY(modem.writeTemplId(QStringLiteral("T-02"), false));
        QVERIFY(modem.writeSmsHandlingEnable(false, false));
        QVERIFY(modem.writeSmsUseWhiteList(false, false));
        QVERIFY(modem.writeSmsPassword(QString(), false));
        QVERIFY(modem.writeModemResetPeriod(720, false));
        // The queued writes need the event loop to run; their signals cannot be counted before the
        // proxy is ready again.
        QVERIFY(waitFor([&] { return modem.isReady(); }));
        // Eight write outcomes for fourteen writes: the six waiting ones succeeded without a
        // signal. The next comparison shows that all eight are successes.
        QCOMPARE(log.outcomes().filter(QStringLiteral("write")).size(), 8); // the queued ones report
        QCOMPARE(log.outcomes().filter(QStringLiteral("Success")).size(), 8);
        QCOMPARE(modem.port(), quint16(4059)); // a write leaves the member to the read-back

        // The queued pass comes first, while the members still hold the old values, so it has to
        // fetch the new ones itself. The second pass repeats the reads in the waiting form.
        for (bool sync : {false, true}) {
            QVERIFY(modem.readMode(sync));
            QVERIFY(modem.readIpAddress(sync));
            QVERIFY(modem.readPort(sync));
            QVERIFY(modem.readWelcomeMessageEnable(sync));
            QVERIFY(modem.readWelcomeMessageTimeout(sync));
            QVERIFY(modem.readMulticonnection(sync));
            QVERIFY(modem.readPingMessageTimeout(sync));
            QVERIFY(modem.readRedirectSettings(sync));
            QVERIFY(modem.readTemplId(sync));
            QVERIFY(modem.readSmsHandlingEnable(sync));
            QVERIFY(modem.readSmsUseWhiteList(sync));
            QVERIFY(modem.readSmsPhoneWhiteList(sync));
            QVERIFY(modem.readSmsPassword(sync));
            QVERIFY(modem.readModemResetPeriod(sync));
            // Needed for the queued pass, where the calls above return before the replies arrive.
            QVERIFY(waitFor([&] { return modem.isReady(); }));
            QCOMPARE(modem.mode(), quint8(2));
            QCOMPARE(modem.ipAddress(), quint32(0xC0A80001));
            QCOMPARE(modem.port(), quint16(4063));
            QVERIFY(!modem.welcomeMessageEnable());
            QCOMPARE(modem.welcomeMessageTimeout(), quint8(7));
            QVERIFY(modem.multiconnection() == connections);
            QCOMPARE(modem.pingMessageTimeout(), quint8(15));
            QCOMPARE(modem.redirectSettings(), quint16(0x24));
            QCOMPARE(modem.templId(), QStringLiteral("T-02"));
            QVERIFY(!modem.smsHandlingEnable());
            QVERIFY(!modem.smsUseWhiteList());
            QCOMPARE(modem.smsPhoneWhiteList(), QStringList{"+70000000001"});
            QCOMPARE(modem.smsPassword(), QString());
            QCOMPARE(modem.modemResetPeriod(), quint16(720));
        }
        // Looks at the value held by the server, not the member, to confirm that the list went out
        // as an array of visible-strings.
        const Variant sentList = c.server.value(modemName, 20);
        QVERIFY(sentList.isArray());
        QVERIFY(sentList.at(0).isVisibleString());
        QCOMPARE(c.server.value(modemName, 21), Variant(QString()));

        // One method in each form: both counters of the simulated meter must rise to 1, but only
        // the queued reset has to report executeSuccess.
        QVERIFY(modem.executeUpdateIMEI(true));
        QVERIFY(modem.resetModem(false));
        QVERIFY(waitFor([&] { return modem.isReady(); }));
        QCOMPARE(state->imeiUpdates, 1);
        QCOMPARE(state->resets, 1);
        QCOMPARE(log.count("executeSuccess(2)"), 1);
        // The status was 3 in the first read; the fresh read after the two methods gives 0.
        QVERIFY(modem.readStatus(true));
        QCOMPARE(modem.status(), quint8(0));
    }

    // The waiting forms: the access test, the meter's real code or error,
    // the member kept; a dropped link ends them, without a hang.
    void syncFormsFollowTheBaseRules()
    {
        MeterConnection c;
        QVERIFY(c.isValid());
        SimObjects::addModemSetup(c.server, modemName);
        QVERIFY(c.identify());
        DlmsQuarnModemSetup modem{DlmsObject(modemDescription(), c.core)};
        // Loads the two members that the failing reads below aim at, so the snapshot holds real
        // values that a failure could damage.
        QVERIFY(modem.readPort(true));
        QVERIFY(modem.readMulticonnection(true));
        const QString before = modemMembers(modem);
        SignalLog log(&modem);
        // Empties the request list so that the check after the two refused writes can prove
        // nothing was sent.
        c.server.clearLog();

        // Attributes 11 and 12 have access 1 in the description. The proxy refuses them itself, in
        // both forms, before a request is made and without an outcome in the log.
        QVERIFY(!modem.writeRSSI(5, true)); // read-only: nothing sent
        QVERIFY(!modem.writeStatus(1, false));
        QVERIFY(c.server.requests().isEmpty());

        // Five failures follow, each by another route: a refused read, an exception, a refused
        // write, a value that does not fit and a failing method. Their order fixes the order of
        // the outcomes checked below.
        c.server.refuseRead(modemName, 4, 3, 1);
        QVERIFY(!modem.readPort(true));
        c.server.queueException(1, 1);
        QVERIFY(!modem.readPort(true));
        c.server.refuseWrite(modemName, 4, 3, 1);
        QVERIFY(!modem.writePort(1, true));
        // The server now answers with 70000, which the 16-bit port cannot hold: the read succeeds
        // on the link but fails in parsing, hence parseError and a false result.
        c.server.setValue(modemName, 4, Variant(quint32(70000)));
        QTest::ignoreMessage(QtWarningMsg, "\"expected number type\"");
        QVERIFY(!modem.readPort(true));
        // The 3 set here for method 1 comes back as the code in executeFail(1,3).
        c.server.setMethod(modemName, 1, 3);
        QVERIFY(!modem.executeUpdateIMEI(true));
        // One outcome for each failed waiting call, although successful ones stay silent. The two
        // writes stopped by the access test add nothing.
        QCOMPARE(log.outcomes().size(), 5);
        QCOMPARE(log.outcomes().at(0), QStringLiteral("readFail(4,3)"));
        QVERIFY(log.outcomes().at(1).startsWith(QLatin1String("readException(4,")));
        // An exception must carry a code other than 0, so a caller can tell it from an empty
        // error.
        QVERIFY(!log.outcomes().at(1).endsWith(QLatin1String(",0)")));
        QCOMPARE(log.outcomes().mid(2), QStringList({"writeFail(4,3)", "parseError(4)", "executeFail(1,3)"}));
        QCOMPARE(log.updates(), QStringList());
        QCOMPARE(modemMembers(modem), before);

        // From here the link is dropped, and a read, a write and a method are each tried in the
        // waiting form.
        c.meter.addFault(SimMeter::Fault::Close);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!modem.readMulticonnection(true));
        QVERIFY(!modem.writePort(4059, true));
        QVERIFY(!modem.resetModem(true));
        // The limit of 60000 ms covers all three calls together; it guards against a call that
        // waits for a reply that can no longer come.
        QVERIFY(clock.elapsed() < 60000);
        QCOMPARE(modemMembers(modem), before);
        // After the lost link no request may remain pending, or later waits on isReady() would
        // never end.
        QVERIFY(modem.isReady());
    }
};

// As Q_OBJECT is used in a class defined in a .cpp, its moc output must be included here, after
// the class.
KALVIO_TEST(DlmsQuarnModemSetupTest)
#include "tst_DlmsQuarnModemSetupTest.moc"
