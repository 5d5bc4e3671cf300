/*
 * Runs the proxies against a simulated meter and compares three views of each exchange: the
 * proxy's members, the signals it emitted, and the requests and values recorded at the meter.
 * Before each test init() builds a new connection, adds the objects, identifies, and reads the
 * meter's object list into m_descriptions, from which object() makes the proxies. Requests are
 * either queued, with run() waiting until the proxy is ready, or made synchronously by a last
 * argument of true, which gives the result at once. Tests that count requests clear the meter's
 * log first or rely on init() having done so.
 */
#include "DlmsActivityCalendar.h"
#include "DlmsAssociationLN.h"
#include "DlmsCalibration.h"
#include "DlmsClock.h"
#include "DlmsCore.h"
#include "DlmsData.h"
#include "DlmsDisconnectControl.h"
#include "DlmsExtendedGSMSettings.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsHDLCSetup.h"
#include "DlmsLocalPortSetup.h"
#include "DlmsLcdSetting.h"
#include "DlmsLimiter.h"
#include "DlmsImageTransfer.h"
#include "DlmsProfileGeneric.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "DlmsRegister.h"
#include "DlmsRegisterActivation.h"
#include "DlmsScriptTable.h"
#include "DlmsSingleActionSchedule.h"
#include "DlmsHolidaysTable.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SelectiveAccess.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;

namespace {

const DLMS::Obis clockName(QStringLiteral("0.0.1.0.0.255"));
const DLMS::Obis registerName(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis profileName(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis shortProfileName(QStringLiteral("1.0.99.2.0.255"));
const DLMS::Obis disconnectName(QStringLiteral("0.0.96.3.10.255"));
// Enough rows that the buffer does not fit one answer and has to be fetched in blocks.
constexpr int profileRows = 300;

} // namespace

// Each proxy end to end: the application core in its worker thread, the
// simulated meter over TCP, descriptions made from the meter's object list.
class ProxiesAgainstMeterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterConnection> m_connection;
    std::unique_ptr<WorkingDirectory> m_directory;
    // Name and value of the data objects that addValueTypes() created, one entry per value type.
    QVector<QPair<DLMS::Obis, DLMS::Variant>> m_values;
    // Descriptions by logical name, as read from the meter. They are rebuilt for each test, since
    // the meter is new as well.
    QMap<DLMS::Obis, Dictionary::Object> m_descriptions;

    MeterConnection& c() { return *m_connection; }

    // Usable once init() has read the object list. A name the meter does not have gives an empty
    // description and no error here, so a misspelt name shows up later as a refused request.
    DlmsObject object(const DLMS::Obis& name) { return DlmsObject(m_descriptions.value(name), c().core); }

    // Row i holds the time 2026-12-01 00:00 plus i * 900 seconds and the value 1000 + i. Row 7,
    // for example, is 01:45 with 1007. The tests below derive the expected rows of a selection
    // from this rule.
    QVector<QVector<DLMS::Variant>> rows() const
    {
        QVector<QVector<DLMS::Variant>> result;
        for (int i = 0; i < profileRows; ++i) {
            const QDateTime time(QDate(2026, 12, 1), QTime(0, 0));
            result << QVector<DLMS::Variant>{DLMS::Variant(time.addSecs(i * 900), qint16(-180), 0),
                                             DLMS::Variant(quint32(1000 + i))};
        }
        return result;
    }

    // Runs the request and waits until the proxy is ready again.
    static bool run(IDlmsBaseObject& proxy, const std::function<bool()>& request)
    {
        // A request that is refused at once ends the call with false; the wait starts only for one
        // that was taken.
        return request() && waitFor([&] { return proxy.isReady(); });
    }

    // Picks from the meter's log the requests to one object by one service, in the order they
    // arrived. It covers the time since the last clearLog().
    QList<SimDlmsServer::Request> requests(const DLMS::Obis& name, SimDlmsServer::Service service)
    {
        QList<SimDlmsServer::Request> result;
        for (const SimDlmsServer::Request& r : c().server.requests()) {
            if (r.logicalName == name && r.service == service)
                result << r;
        }
        return result;
    }

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    // QtTest calls this before each test function and before each row of a data-driven one, so
    // faults, values and access rights set by one test do not reach the next.
    void init()
    {
        m_connection.reset(new MeterConnection);
        QVERIFY(c().isValid());
        SimDlmsServer& server = c().server;
        m_values = SimObjects::addValueTypes(server);
        SimObjects::addRegister(server, registerName, DLMS::Variant(quint32(1234567)), -2, 30);
        SimObjects::addClock(server, clockName);
        server.addProfile(profileName, {{8, clockName, 2}, {3, registerName, 2}}, rows(), 900);
        // Attribute 4, the capture period, is made writable because a test writes it and reads it
        // back.
        server.setAccess(profileName, 4, SimDlmsServer::ReadWrite);
        // The second profile gets the first five rows and lacks attribute 8, which moves its entry
        // counters to other attribute numbers.
        SimObjects::addShortProfile(server, shortProfileName, {{8, clockName, 2}, {3, registerName, 2}}, rows().mid(0, 5));
        SimObjects::addDisconnectControl(server, disconnectName);
        SimObjects::addAssociationSecret(server, QByteArray("12345678"));
        // Comes after the objects have been added and before the first request, as the list read
        // next has to contain them.
        QVERIFY(c().identify());

        // Descriptions from the object list of the current association.
        DlmsAssociationLN association(
            DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), c().core));
        // Reading the list is itself checked: if it failed, later tests would work with empty
        // descriptions and fail for reasons hard to see.
        SignalLog log(&association);
        QVERIFY(run(association, [&] { return association.readObjectList(); }));
        QCOMPARE(log.outcomes(), QStringList{"readSuccess(2)"});
        // The member outlives a single test, so entries from the previous meter are removed.
        m_descriptions.clear();
        for (const DlmsAssociationLN::ObjectListElement& element : association.objectList())
            m_descriptions.insert(element.logicalName, Dictionary::Object(element));
        // Leaves out the requests made while connecting and reading the list, so a test can count
        // its own from zero.
        c().server.clearLog();
    }
    void cleanup() { m_connection.reset(); }

    void descriptionsFromTheObjectList()
    {
        // The map holds one entry per name, so equal sizes mean that no object is missing from the
        // list and that none is listed twice in place of another.
        QCOMPARE(m_descriptions.size(), c().server.objectNames().size());
        QCOMPARE(m_descriptions.value(clockName).classId, quint16(8));
        QCOMPARE(m_descriptions.value(profileName).version, 1);
        // Selector 1 selects by range and selector 2 by entry; the buffer tests need both to be
        // announced here.
        QCOMPARE(m_descriptions.value(profileName).attributes.value(2).accessSelectors, QVector<quint8>({1, 2}));
        QVERIFY(!m_descriptions.value(shortProfileName).attributes.contains(8));
        QVERIFY(m_descriptions.value(disconnectName).hasMethodAccess(2, 1));
        // Access is tested as bits, with 1 for read and 2 for write. The value of the register has
        // both, 3, while its scaler and unit lack 2.
        QVERIFY(m_descriptions.value(registerName).hasAttributeAccess(2, 3));
        QVERIFY(!m_descriptions.value(registerName).hasAttributeAccess(3, 2));
    }

    void dataOfEveryValueType()
    {
        for (int i = 0; i < m_values.size(); ++i) {
            DlmsData data(object(m_values.at(i).first));
            SignalLog log(&data);
            QVERIFY(run(data, [&] { return data.readValue(); }));
            // The full sequence matters to users of the proxy: it goes busy first, the member is
            // announced before the outcome, and it is ready again last.
            QVERIFY2(log.entries == QStringList({"ready(false)", "updateValue", "readSuccess(2)", "ready(true)"}),
                     qPrintable(QString::number(i) + ": " + log.entries.join(' ')));
            QCOMPARE(data.value(), m_values.at(i).second);
            // Written back queued and synchronously: the meter gets the value as built.
            const DLMS::Variant value = m_values.at(i).second;
            // Drops the read above, so the list of Set requests holds the two writes and nothing
            // else.
            c().server.clearLog();
            // The first write is queued and waited for, the second runs synchronously. Both have
            // to send the same parameter.
            QVERIFY(run(data, [&] { return data.writeValue(value); }));
            QVERIFY2(data.writeValue(value, true), qPrintable(log.entries.join(' ')));
            const QList<SimDlmsServer::Request> sets = requests(m_values.at(i).first, SimDlmsServer::Service::Set);
            QCOMPARE(sets.size(), 2);
            QCOMPARE(sets.at(0).parameter, value);
            QCOMPARE(sets.at(1).parameter, value);
            // Reads the value once more, since a write leaves the member as it was.
            QVERIFY(run(data, [&] { return data.readValue(); }));
            QCOMPARE(data.value(), value);
            // Two writes but one signal: a successful synchronous write reports through its return
            // value and adds no writeSuccess.
            QCOMPARE(log.count("writeSuccess(2)"), 1);
        }
    }

    // A value means little without its scaler: 1234567 with scaler -2 stands for 12345.67. The
    // proxy therefore puts a read of attribute 3 in front of the first read of the value.
    void registerReadsItsScalerAndUnitFirst()
    {
        DlmsRegister reg(object(registerName));
        SignalLog log(&reg);
        QVERIFY(run(reg, [&] { return reg.readValue(); }));
        // One call, two outcomes, with attribute 3 before attribute 2. Code that counts outcomes
        // per call has to allow for this.
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(3)", "readSuccess(2)"}));
        QCOMPARE(reg.scaler(), -2);
        QCOMPARE(reg.unit(), 30);
        QCOMPARE(reg.value(), DLMS::Variant(quint32(1234567)));
        const QList<SimDlmsServer::Request> gets = requests(registerName, SimDlmsServer::Service::Get);
        QCOMPARE(gets.size(), 2);
        QCOMPARE(gets.at(0).index, quint8(3));
        QCOMPARE(gets.at(1).index, quint8(2));
        // Known now: only the value.
        QVERIFY(run(reg, [&] { return reg.readValue(); }));
        // Two requests from the first call and one from the second, three together.
        QCOMPARE(requests(registerName, SimDlmsServer::Service::Get).size(), 3);
        // A copy has the value, the scaler and the unit.
        DlmsRegister copy(reg);
        QCOMPARE(copy.value(), reg.value());
        QCOMPARE(copy.scaler(), -2);
    }

    void clockReadsWritesAndMethods()
    {
        DlmsClock clock(object(clockName));
        SignalLog log(&clock);
        QVERIFY(run(clock, [&] {
            return clock.readTime() && clock.readTimeZone() && clock.readStatus() && clock.readDaylightSavingsBegin()
                && clock.readDaylightSavingsEnd() && clock.readDaylightSavingsDeviation()
                && clock.readDaylightSavingsEnabled() && clock.readClockBase();
        }));
        // One outcome and one update for each of the eight queued reads.
        QCOMPARE(log.outcomes().size(), 8);
        QCOMPARE(log.updates().size(), 8);
        // Compared as ISO text, which leaves out fractions of a second. The deviation is checked
        // separately below.
        QCOMPARE(clock.time().toQDateTime().toString(Qt::ISODate), SimObjects::clockTime.toQDateTime().toString(Qt::ISODate));
        QCOMPARE(clock.time().deviation, qint16(-180));
        QCOMPARE(clock.timeZone(), qint16(-180));
        QCOMPARE(clock.daylightSavingsBegin().date.month, quint8(3));
        QCOMPARE(clock.daylightSavingsEnd().date.month, quint8(10));
        QCOMPARE(clock.daylightSavingsDeviation(), qint8(60));
        QVERIFY(clock.daylightSavingsEnabled());
        QCOMPARE(clock.clockBase(), quint8(1));

        // Changes the hour alone, so the check after reading back shows that this write arrived.
        DLMS::DateTime time = SimObjects::clockTime;
        time.time.hour = 17;
        DLMS::DateTime begin = clock.daylightSavingsBegin();
        begin.date.month = 4;
        // The same date is written as begin and as end of daylight saving. The end was in October
        // before, so reading month 4 there proves that the write reached it.
        QVERIFY(run(clock, [&] {
            return clock.writeTime(time) && clock.writeTimeZone(-120) && clock.writeDaylightSavingsBegin(begin)
                && clock.writeDaylightSavingsEnd(begin) && clock.writeDaylightSavingsDeviation(-30)
                && clock.writeDaylightSavingsEnabled(false);
        }));
        QCOMPARE(log.count("writeSuccess(2)"), 1);
        // Date-times go out as 12-byte octet-strings.
        QCOMPARE(c().server.value(clockName, 2).type(), quint8(DLMS::OctetString));
        QCOMPARE(c().server.value(clockName, 3), DLMS::Variant(qint16(-120)));
        QCOMPARE(c().server.value(clockName, 7), DLMS::Variant(qint8(-30)));
        // The writes left the members alone; these reads bring the new values in.
        QVERIFY(run(clock, [&] { return clock.readTime() && clock.readDaylightSavingsEnd() && clock.readDaylightSavingsEnabled(); }));
        QCOMPARE(clock.time().time.hour, quint8(17));
        QCOMPARE(clock.daylightSavingsEnd().date.month, quint8(4));
        QVERIFY(!clock.daylightSavingsEnabled());

        // A time zone sent as long-unsigned 65416 is -120.
        c().server.setValue(clockName, 3, DLMS::Variant(quint16(65416)));
        QVERIFY(run(clock, [&] { return clock.readTimeZone(); }));
        QCOMPARE(clock.timeZone(), qint16(-120));

        c().server.clearLog();
        QVERIFY(run(clock, [&] {
            return clock.adjustToQuarter() && clock.adjustToMeasuringPeriod() && clock.adjustToMinute()
                && clock.adjustToPresetTime() && clock.shiftTime(-30);
        }));
        const QList<SimDlmsServer::Request> actions = requests(clockName, SimDlmsServer::Service::Action);
        QCOMPARE(actions.size(), 5);
        // The four adjusting calls are methods 1 to 4 and carry no data, which the meter sees as a
        // null parameter.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(actions.at(i).index, quint8(i + 1));
            QCOMPARE(actions.at(i).parameter, DLMS::Variant());
        }
        // shiftTime() is method 6, not 5, and sends the number of seconds as a signed 16-bit
        // value.
        QCOMPARE(actions.at(4).index, quint8(6));
        QCOMPARE(actions.at(4).parameter, DLMS::Variant(qint16(-30)));
        QCOMPARE(log.count("executeSuccess(6)"), 1);
        // The shift runs last, after the adjustments have put the clock on a round time. Thirty
        // seconds back from a full hour ends at minute 59; had the shift run earlier, an
        // adjustment could have undone it.
        QCOMPARE(c().server.value(clockName, 2).toCosemDateTime().time.minute, quint8(59));
    }

    // The zone (3) and the deviation (7) go back in the type the meter sent:
    // of the member's width in the other signedness as its bits; a number
    // the type cannot hold is not sent at all, never cut.
    void clockZoneAndDeviationKeepTheTypeRead_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("sent");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<DLMS::Variant>("expected"); // null: not sent

        // Marks a row whose write has to be refused before anything is sent.
        const DLMS::Variant none;
        QTest::newRow("zone long") << 3 << DLMS::Variant(qint16(-180)) << -120 << DLMS::Variant(qint16(-120));
        // The zone is a 16-bit member, as wide as the type sent, so -60 goes out as its bits:
        // 65536 - 60 = 65476.
        QTest::newRow("zone long-unsigned, negative") << 3 << DLMS::Variant(quint16(65416)) << -60
                                                      << DLMS::Variant(quint16(65476));
        QTest::newRow("zone long-unsigned, as read") << 3 << DLMS::Variant(quint16(65416)) << -120
                                                     << DLMS::Variant(quint16(65416));
        QTest::newRow("zone integer") << 3 << DLMS::Variant(qint8(60)) << -120 << DLMS::Variant(qint8(-120));
        // A signed byte ends at -128. The row before still fits with -120; -180 does not.
        QTest::newRow("zone integer, beyond") << 3 << DLMS::Variant(qint8(60)) << -180 << none;
        // An unsigned byte is narrower than the 16-bit zone, so the rule about reusing the bits
        // does not apply and a negative number has no form in this type.
        QTest::newRow("zone unsigned, negative") << 3 << DLMS::Variant(quint8(0)) << -60 << none;
        QTest::newRow("zone unsigned, its maximum") << 3 << DLMS::Variant(quint8(0)) << 255
                                                    << DLMS::Variant(quint8(255));
        QTest::newRow("zone double-long") << 3 << DLMS::Variant(qint32(-180)) << -720 << DLMS::Variant(qint32(-720));
        QTest::newRow("zone double-long-unsigned, 0") << 3 << DLMS::Variant(quint32(60)) << 0
                                                      << DLMS::Variant(quint32(0));
        // Wider than the member, so again no reuse of the bits: -60 must not go out as a huge
        // unsigned number.
        QTest::newRow("zone double-long-unsigned, negative") << 3 << DLMS::Variant(quint32(60)) << -60 << none;
        QTest::newRow("zone float32") << 3 << DLMS::Variant(60.0f) << -120 << DLMS::Variant(-120.0f);
        QTest::newRow("deviation integer") << 7 << DLMS::Variant(qint8(60)) << -30 << DLMS::Variant(qint8(-30));
        // The deviation is an 8-bit member, so here the unsigned byte has the matching width: -56
        // goes out as 256 - 56 = 200.
        QTest::newRow("deviation unsigned, its bits") << 7 << DLMS::Variant(quint8(200)) << -56
                                                      << DLMS::Variant(quint8(200));
        QTest::newRow("deviation unsigned, -1") << 7 << DLMS::Variant(quint8(60)) << -1
                                                << DLMS::Variant(quint8(255));
        QTest::newRow("deviation long") << 7 << DLMS::Variant(qint16(60)) << -120 << DLMS::Variant(qint16(-120));
        // The same type that takes a negative zone refuses a negative deviation, because it is
        // wider than the 8-bit member.
        QTest::newRow("deviation long-unsigned, negative") << 7 << DLMS::Variant(quint16(60)) << -30 << none;
        // 127 is the largest deviation the member can hold, and it fits any of the types used
        // here.
        QTest::newRow("deviation double-long-unsigned, maximum")
            << 7 << DLMS::Variant(quint32(60)) << 127 << DLMS::Variant(quint32(127));
    }
    void clockZoneAndDeviationKeepTheTypeRead()
    {
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, sent);
        QFETCH(int, minutes);
        QFETCH(DLMS::Variant, expected);
        // Set before the read, because the proxy learns the type from the reply to it.
        c().server.setValue(clockName, quint8(attr), sent);
        DlmsClock clock(object(clockName));
        QVERIFY(run(clock, [&] { return attr == 3 ? clock.readTimeZone() : clock.readDaylightSavingsDeviation(); }));
        c().server.clearLog();
        // Narrows the column to the width of the parameter; the rows keep within 16 bits for the
        // zone and 8 bits for the deviation.
        const auto write = [&] {
            return attr == 3 ? clock.writeTimeZone(qint16(minutes)) : clock.writeDaylightSavingsDeviation(qint8(minutes));
        };
        if (expected.isNull()) {
            // The refusal shows in the return value. The wait for ready comes before the meter's
            // log is looked at, so that nothing can still be on its way.
            QVERIFY(!write());
            QVERIFY(waitFor([&] { return clock.isReady(); }));
            QVERIFY(requests(clockName, SimDlmsServer::Service::Set).isEmpty());
            QCOMPARE(c().server.value(clockName, quint8(attr)), sent);
            return;
        }
        QVERIFY(run(clock, write));
        const QList<SimDlmsServer::Request> sets = requests(clockName, SimDlmsServer::Service::Set);
        QCOMPARE(sets.size(), 1);
        QCOMPARE(sets.at(0).parameter, expected);
        // The type is compared by itself as well, so a value that is equal in number but of
        // another type is named as the cause.
        QCOMPARE(int(sets.at(0).parameter.type()), int(sent.type()));
        // Read back, it is the number written.
        QVERIFY(run(clock, [&] { return attr == 3 ? clock.readTimeZone() : clock.readDaylightSavingsDeviation(); }));
        QCOMPARE(attr == 3 ? int(clock.timeZone()) : int(clock.daylightSavingsDeviation()), minutes);
    }

    void profileSettingsBufferAndSelectiveAccess()
    {
        DlmsProfileGeneric profile(object(profileName));
        SignalLog log(&profile);
        // With attribute 8 present, the entries in use are attribute 7 and the profile entries
        // attribute 8. The counterpart without it is tested below.
        QCOMPARE(profile.entriesInUseAttribute(), 7);
        QVERIFY(run(profile, [&] {
            return profile.readCaptureObjects() && profile.readCapturePeriod() && profile.readSortMethod()
                && profile.readSortObject() && profile.readEntriesInUse() && profile.readProfileEntries();
        }));
        QCOMPARE(log.outcomes().size(), 6);
        QCOMPARE(profile.captureObjects().size(), 2);
        QCOMPARE(profile.captureObjects().at(0).logicalName, clockName);
        QCOMPARE(profile.captureObjects().at(1).attributeIndex, quint16(2));
        QCOMPARE(profile.capturePeriod(), quint32(900));
        QCOMPARE(profile.sortMethod(), quint8(1));
        QCOMPARE(profile.entriesInUse(), quint32(profileRows));

        // The whole buffer comes in blocks.
        QVERIFY(run(profile, [&] { return profile.readBuffer(); }));
        QCOMPARE(profile.buffer().size(), profileRows);
        // Shows that the answer was in fact split. Without this check the test would still pass if
        // the buffer fitted one answer, and putting blocks together would go untested.
        QVERIFY(c().server.count(SimDlmsServer::Service::GetNext) > 0);
        QCOMPARE(profile.buffer().at(7).elements().at(1), DLMS::Variant(quint32(1007)));

        QVERIFY(profile.isBufferSelectorSupported(2));
        // Entries count from 1 and both ends belong to the selection: 2 to 5 gives four rows, the
        // first being row index 1 with the value 1001.
        QVERIFY(run(profile, [&] { return profile.readBuffer(DLMS::entryDescriptor(2, 5, 0, 0), 2); }));
        QCOMPARE(profile.buffer().size(), 4);
        QCOMPARE(profile.buffer().first().elements().at(1), DLMS::Variant(quint32(1001)));

        // 01:00 is four periods of 900 seconds after midnight, so the range starts at row 4 with
        // 1004. It ends at 02:00, row 8, and both ends count, which makes five rows.
        const QDateTime start(QDate(2026, 12, 1), QTime(1, 0));
        const DLMS::Variant range =
            DLMS::rangeDescriptor(DLMS::Variant(start, qint16(-180), 0), DLMS::Variant(start.addSecs(3600), qint16(-180), 0),
                                  profile.captureObjects().first());
        QVERIFY(run(profile, [&] { return profile.readBuffer(range, 1); }));
        QCOMPARE(profile.buffer().size(), 5);
        QCOMPARE(profile.buffer().first().elements().at(1), DLMS::Variant(quint32(1004)));

        // The synchronous read passes its selector and parameters on.
        c().server.clearLog();
        QVERIFY(profile.readBuffer(DLMS::entryDescriptor(10, 10, 0, 0), 2, true));
        QCOMPARE(profile.buffer().size(), 1);
        // A single request is expected: the selection of one entry fits one answer, and the
        // selector has to be in that request.
        const QList<SimDlmsServer::Request> gets = requests(profileName, SimDlmsServer::Service::Get);
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets.first().selector, quint8(2));
        // ... and is refused, sending nothing, for a selector the attribute lacks.
        QVERIFY(!profile.readBuffer(DLMS::Variant(), 3, true));
        QVERIFY(!profile.readBuffer(DLMS::Variant(), 3));
        // Still the one request from before, so neither the synchronous nor the queued form with
        // selector 3 reached the meter.
        QCOMPARE(requests(profileName, SimDlmsServer::Service::Get).size(), 1);

        // The synchronous form of the other reads, which return when the member has been set and
        // need no run().
        QVERIFY(profile.readCapturePeriod(true) && profile.readEntriesInUse(true) && profile.readSortObject(true)
                && profile.readCaptureObjects(true) && profile.readSortMethod(true) && profile.readProfileEntries(true));
        // Two writes, one queued and one synchronous, with different numbers. Reading 120
        // afterwards shows that the second took effect after the first.
        QVERIFY(run(profile, [&] { return profile.writeCapturePeriod(60); }));
        QVERIFY(profile.writeCapturePeriod(120, true));
        QVERIFY(run(profile, [&] { return profile.readCapturePeriod(); }));
        QCOMPARE(profile.capturePeriod(), quint32(120));

        c().server.clearLog();
        QVERIFY(run(profile, [&] { return profile.reset() && profile.capture(); }));
        const QList<SimDlmsServer::Request> actions = requests(profileName, SimDlmsServer::Service::Action);
        // Both methods are queued in one go and must arrive in that order, reset as method 1 and
        // capture as method 2.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0).index, quint8(1));
        QCOMPARE(actions.at(1).index, quint8(2));
        QCOMPARE(actions.at(1).parameter, DLMS::Variant());
    }

    // Without attribute 8 the entries are read at 6 and 7, queued and synchronously.
    void profileWithoutAttribute8()
    {
        DlmsProfileGeneric profile(object(shortProfileName));
        // Seven attributes instead of eight: the counters move down by one, and the proxy finds
        // this out from the description.
        QCOMPARE(profile.entriesInUseAttribute(), 6);
        QCOMPARE(profile.profileEntriesAttribute(), 7);
        SignalLog log(&profile);
        QVERIFY(run(profile, [&] { return profile.readEntriesInUse() && profile.readProfileEntries(); }));
        QCOMPARE(log.outcomes(), QStringList({"readSuccess(6)", "readSuccess(7)"}));
        // The signals go by the meaning of the attribute, not by its number. Attribute 7 announces
        // the profile entries here, while in the longer profile it is the entries in use.
        QCOMPARE(log.updates(), QStringList({"updateEntriesInUse", "updateProfileEntries"}));
        QCOMPARE(profile.entriesInUse(), quint32(5));
        QCOMPARE(profile.profileEntries(), quint32(1000));
        // Changed at the meter so that the synchronous read has to bring a new number; the old 5
        // would otherwise hide a read that did nothing.
        c().server.setValue(shortProfileName, 6, DLMS::Variant(quint32(4)));
        QVERIFY(profile.readEntriesInUse(true));
        QCOMPARE(profile.entriesInUse(), quint32(4));
        // The synchronous form has to use the shifted number too.
        QCOMPARE(requests(shortProfileName, SimDlmsServer::Service::Get).last().index, quint8(6));
    }

    void associationReadsAndChangesTheSecret()
    {
        // Made from the object list this time, with the access rights the meter gave, while init()
        // used the built-in description of the current association.
        DlmsAssociationLN association(object(SimDlmsServer::associationName));
        SignalLog log(&association);
        QVERIFY(run(association, [&] {
            return association.readAssociatedPartnersId() && association.readApplicationContextName()
                && association.readContextInfo() && association.readAuthenticationMechanismName()
                && association.readSecret() && association.readAssociationStatus();
        }));
        QCOMPARE(log.outcomes().size(), 6);
        // The structured attributes are the ones that can arrive and still fail to parse. The
        // count of outcomes above would not show this, because a parseError is an outcome as well.
        QCOMPARE(log.count("parseError(3)") + log.count("parseError(5)") + log.count("parseError(6)"), 0);
        QCOMPARE(association.associatedPartnersId().clientSap, quint8(16));
        QCOMPARE(association.applicationContextName(), QByteArray::fromHex("60857405080101"));
        QCOMPARE(association.contextInfo().dlmsVersionNumber, quint8(6));
        QCOMPARE(association.secret(), QByteArray("12345678"));
        QCOMPARE(association.associationStatus(), quint8(2));
        // No security setup reference on this meter: the meter's refusal.
        QVERIFY(!association.readSecuritySetupReference()); // not in the object list

        // Changing the secret is a method call and not a write, so its success is reported as
        // executeSuccess with the method number 2.
        QVERIFY(run(association, [&] { return association.changeSecret(QByteArray("87654321")); }));
        QCOMPARE(log.count("executeSuccess(2)"), 1);
        const QList<SimDlmsServer::Request> actions =
            requests(SimDlmsServer::associationName, SimDlmsServer::Service::Action);
        // The new secret goes out as a plain octet-string, with no structure around it.
        QCOMPARE(actions.last().parameter, DLMS::Variant(QByteArray("87654321")));
        // The method does not set the member; the read shows what the meter now holds.
        QVERIFY(run(association, [&] { return association.readSecret(); }));
        QCOMPARE(association.secret(), QByteArray("87654321"));
    }

    void disconnectControlSwitchesTheRelay()
    {
        DlmsDisconnectControl relay(object(disconnectName));
        SignalLog log(&relay);
        // Reads state, control state and mode together. It is repeated after each action because
        // neither a write nor a method changes the proxy's members.
        const auto readAll = [&] {
            return run(relay, [&] { return relay.readStateRelay() && relay.readControlState() && relay.readControlMode(); });
        };
        QVERIFY(readAll());
        QVERIFY(relay.stateRelay());
        QCOMPARE(relay.controlState(), quint8(1));
        QCOMPARE(relay.controlMode(), quint8(1));
        // The mode is written first and the disconnect follows in the same queue. The checks below
        // need both: mode 3 from the write, and state 0 from the method.
        QVERIFY(run(relay, [&] { return relay.writeControlMode(3) && relay.remoteDisconnect(); }));
        QVERIFY(readAll());
        QCOMPARE(relay.controlMode(), quint8(3));
        QVERIFY(!relay.stateRelay());
        QCOMPARE(relay.controlState(), quint8(0));
        QVERIFY(run(relay, [&] { return relay.remoteReconnect(); }));
        QVERIFY(readAll());
        QVERIFY(relay.stateRelay());
        // One disconnect and one reconnect. The write of the mode is a Set and does not appear in
        // this list.
        const QList<SimDlmsServer::Request> actions = requests(disconnectName, SimDlmsServer::Service::Action);
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0).parameter, DLMS::Variant());
        QCOMPARE(log.count("writeSuccess(4)"), 1);
    }

    // The simmeter program's meter: one object of each class, each read whole
    // by the proxy of its class made from the object list.
    void defaultMeterServesEveryClass()
    {
        // A second meter next to the one from init(), filled with other objects. Everything below
        // has to use its core and not c().
        MeterConnection meter;
        QVERIFY(meter.isValid());
        SimDefaultMeter::addObjects(meter.server);
        QVERIFY(meter.identify());
        DlmsAssociationLN association(
            DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), meter.core));
        QVERIFY(run(association, [&] { return association.readObjectList(); }));
        QSet<quint16> classes;
        for (const DlmsAssociationLN::ObjectListElement& element : association.objectList()) {
            // Hides the member function object() inside the loop, whose descriptions belong to the
            // other meter.
            const DlmsObject object(Dictionary::Object(element), meter.core);
            std::unique_ptr<IDlmsBaseObject> proxy;
            // Picks the proxy by class id. An object of a class without a case here ends the test
            // in the default branch, so a class added to the default meter needs a line here and
            // an entry in the set at the end.
            switch (element.classId) {
            case 1: proxy.reset(new DlmsData(object)); break;
            case 3: proxy.reset(new DlmsRegister(object)); break;
            case 7: proxy.reset(new DlmsProfileGeneric(object)); break;
            case 8: proxy.reset(new DlmsClock(object)); break;
            case 15: proxy.reset(new DlmsAssociationLN(object)); break;
            case 70: proxy.reset(new DlmsDisconnectControl(object)); break;
            case 6: proxy.reset(new DlmsRegisterActivation(object)); break;
            case 9: proxy.reset(new DlmsScriptTable(object)); break;
            case 11: proxy.reset(new DlmsSpecialDaysTable(object)); break;
            case 20: proxy.reset(new DlmsActivityCalendar(object)); break;
            case 22: proxy.reset(new DlmsSingleActionSchedule(object)); break;
            case 71: proxy.reset(new DlmsLimiter(object)); break;
            case 8192: proxy.reset(new DlmsCalibration(object)); break;
            case 8193: proxy.reset(new DlmsLcdSetting(object)); break;
            case 18: proxy.reset(new DlmsImageTransfer(object)); break;
            case 19: proxy.reset(new DlmsLocalPortSetup(object)); break;
            case 23: proxy.reset(new DlmsHDLCSetup(object)); break;
            case 45: proxy.reset(new DlmsGPRSModemSetup(object)); break;
            case 47: proxy.reset(new DlmsGSMDiagnostic(object)); break;
            case 8195: proxy.reset(new DlmsQuarnModemSetup(object)); break;
            case 8194: proxy.reset(new DlmsQuarnIPv4Setup(object)); break;
            case 5240: proxy.reset(new DlmsExtendedGSMSettings(object)); break;
            default: QFAIL(qPrintable(QStringLiteral("class %1").arg(element.classId)));
            }
            classes << element.classId;
            SignalLog log(proxy.get());
            int reads = 0;
            // Goes by what the proxy considers readable and counts the requests, since the number
            // differs from class to class. The reads are queued together and waited for once.
            for (const auto& access : element.attributeAccessItems) {
                if (proxy->isReadable(access.attributeId)) {
                    QVERIFY(proxy->read(access.attributeId));
                    ++reads;
                }
            }
            QVERIFY(waitFor([&] { return proxy->isReady(); }));
            // Each read must end in one outcome; the next check then demands that each of them is
            // a success and names the object if not.
            QCOMPARE(log.outcomes().size(), reads);
            QVERIFY2(log.outcomes().filter("readSuccess").size() == reads,
                     qPrintable(element.logicalName.toString() + ": " + log.outcomes().join(' ')));
        }
        // Guards against a meter that serves fewer classes than expected: the loop alone would
        // pass with an empty list.
        QCOMPARE(classes, QSet<quint16>({1, 3, 6, 7, 8, 9, 11, 15, 18, 19, 20, 22, 23, 45, 47, 70, 71, 5240, 8192,
                                         8193, 8194, 8195}));
    }

    // The meter's faults reach the right signal and code; the proxy ends ready.
    void faultsReachTheRightSignal_data()
    {
        // The second column is the beginning of the expected signal. Where it ends after the
        // comma, the code is left open and must merely not be 0; the other rows fix the whole
        // text.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("refusal") << "refuse" << "readFail(3,3)";
        QTest::newRow("exception-response") << "exception" << "readException(3,";
        QTest::newRow("delayed reply") << "delay" << "readSuccess(3)";
        QTest::newRow("silence") << "silence" << "readException(3,";
        QTest::newRow("dropped link") << "close" << "readException(3,";
        // The two bytes FF 4C are -180 as a 16-bit number, the very value the clock had. It is
        // refused because it comes as an octet-string.
        QTest::newRow("wrong type") << "type" << "parseError(3)";
        // Answers, though not ones to take: each says what it is.
        QTest::newRow("byte after the value") << "trailing" << "readException(3,128)";
        QTest::newRow("answer under another invoke id") << "invoke" << "readException(3,274)";
    }
    void faultsReachTheRightSignal()
    {
        QFETCH(QString, fault);
        QFETCH(QString, outcome);
        // The fault is set before the clock proxy sends its one request, so that it meets this
        // read and not the exchange that made the connection.
        SimDlmsServer& server = c().server;
        if (fault == "refuse")
            server.refuseRead(clockName, 3, 3);
        else if (fault == "exception")
            server.queueException(1, 1);
        else if (fault == "delay")
            c().meter.addFault(SimMeter::Fault::Delay);
        else if (fault == "silence")
            server.queueSilence();
        else if (fault == "close")
            c().meter.addFault(SimMeter::Fault::Close);
        else if (fault == "type")
            server.setValue(clockName, 3, DLMS::Variant(QByteArray("\xFF\x4C", 2)));
        else if (fault == "trailing")
            server.appendToNextValue(QByteArray(1, '\0'));
        else if (fault == "invoke")
            server.answerWithOtherInvokeId();
        DlmsClock clock(object(clockName));
        SignalLog log(&clock);
        QVERIFY(clock.readTimeZone());
        // A silent meter ends the read by a timeout of the core, so the limit is far above the
        // usual one.
        QVERIFY(waitFor([&] { return clock.isReady(); }, 40000));
        // One fault, one outcome: a fault must not be reported twice or under two signals.
        QCOMPARE(log.outcomes().size(), 1);
        QVERIFY2(log.outcomes().first().startsWith(outcome), qPrintable(log.entries.join(' ')));
        QVERIFY(!log.outcomes().first().endsWith(",0)"));
        QCOMPARE(log.entries.last(), QStringLiteral("ready(true)"));
        // Of these faults the delay alone lets the value through. In the other rows the member
        // stays at the 0 of a fresh proxy, also where the value itself had arrived with a surplus
        // byte.
        QCOMPARE(clock.timeZone(), qint16(fault == "delay" ? -180 : 0));
    }

    // A refusal inside a block answer is the meter's refusal, as in a
    // normal answer: no failed exchange, and the buffer held stays.
    void refusalInsideABlockIsARefusal()
    {
        DlmsProfileGeneric profile(object(profileName));
        // Fills the buffer first, so the last check can tell a kept buffer from an empty one.
        QVERIFY(run(profile, [&] { return profile.readCaptureObjects() && profile.readBuffer(); }));
        QCOMPARE(profile.buffer().size(), profileRows);
        c().server.failNextBlock(DLMS::DataBlockUnavailable);
        // Created after the first read, whose outcomes would otherwise stand in front of the one
        // compared.
        SignalLog log(&profile);
        QVERIFY(run(profile, [&] { return profile.readBuffer(); }));
        // The first number is the attribute, the buffer, and 14 is the code of
        // DataBlockUnavailable. A readException here would mean that the refusal was taken for a
        // broken exchange.
        QCOMPARE(log.outcomes(), QStringList{"readFail(2,14)"});
        QCOMPARE(profile.buffer().size(), profileRows);
    }

    // A synchronous read the meter refuses reports it and keeps the member.
    void synchronousReadRefusedKeepsTheMember()
    {
        DlmsProfileGeneric profile(object(profileName));
        // Gives the member its 900, which has to survive the two failures below.
        QVERIFY(profile.readCapturePeriod(true));
        c().server.refuseRead(profileName, 4, 3);
        SignalLog log(&profile);
        QVERIFY(!profile.readCapturePeriod(true));
        // Unlike a successful synchronous write, a failed synchronous read does emit its outcome,
        // in addition to returning false.
        QCOMPARE(log.outcomes(), QStringList{"readFail(4,3)"});
        QCOMPARE(log.updates(), QStringList());
        QCOMPARE(profile.capturePeriod(), quint32(900));
        // A reply of the wrong type is refused the same way as a queued one.
        c().server.refuseRead(profileName, 4, 0, 0);
        // With the refusal gone the meter answers again, now with an enum where the proxy expects
        // a number.
        c().server.setValue(profileName, 4, DLMS::Variant(quint8(1), true));
        log.clear();
        QVERIFY(!profile.readCapturePeriod(true));
        QCOMPARE(log.outcomes(), QStringList{"parseError(4)"});
        QCOMPARE(profile.capturePeriod(), quint32(900));
        // With the association closed, the synchronous forms end at once.
        QVERIFY(c().close());
        // Measures that the two calls below end by themselves. If they waited for an answer on the
        // closed association, the time would run past the limit of one second.
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!profile.readBuffer(DLMS::Variant(), 0, true));
        QVERIFY(!profile.writeCapturePeriod(5, true));
        QVERIFY(clock.elapsed() < 1000);
        // A refused synchronous call must not leave the proxy busy, or later requests would wait
        // without end.
        QVERIFY(profile.isReady());
    }
};

KALVIO_TEST(ProxiesAgainstMeterTest)
#include "tst_ProxiesAgainstMeterTest.moc"
