/*
 * Tests how a proxy takes a request from the call to its outcome: the description decides whether
 * it is accepted, a queue holds it, the core sends it, and one signal reports the end. DlmsObject
 * keeps what it accepted until commit(), while the calls of IDlmsBaseObject go out without one.
 * Tests of the access rules run without a core; the others mostly share the simulated meter from
 * connection(), which is built at first use and dropped by cleanup() so that faults and stored
 * values do not reach the next test. The later tests cover what a proxy remembers of a meter's
 * types, and how waiting requests end when they are cancelled, the link goes or the proxy is
 * destroyed.
 */
#include "CommandModel.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "DlmsData.h"
#include "DlmsHolidaysTable.h"
#include "DlmsObject.h"
#include "IDlmsBaseObject.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "TestMain.h"

#include <QTimer>
#include <QtTest>

#include <memory>
#include <utility>

using namespace ProxyTest;

namespace {

const DLMS::Obis dataName(QByteArray::fromHex("0000600100FF")); // 0.0.96.1.0.255

// The serial number object the simulated meter always has, readable and writable here.
Dictionary::Object serialDescription(quint8 access = 3)
{
    // Attribute 1 is read only and attribute 2 takes the mode passed in, so passing 2 makes a
    // value that can be written but not read.
    return describe(1, SimDlmsServer::serialNumberName, {{1, 1}, {2, access}});
}

// A core that counts who listens to the two signals a proxy follows.
class FollowedCore : public DlmsApp::Core
{
public:
    using DlmsApp::Core::Core;
    // receivers() is protected in QObject, which is why counting takes a subclass. The text in
    // SIGNAL() must match the signal's signature exactly, or the count is 0.
    int readyListeners() const { return receivers(SIGNAL(updateReady(bool))); }
    int identityListeners() const { return receivers(SIGNAL(getDeviceInformationSuccess())); }
};

} // namespace

// The proxy core and base: access, queueing, readiness, outcomes and the
// synchronous forms, alone and against the simulated meter.
class DlmsObjectTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterConnection> m_connection;
    // Lives from initTestCase() to cleanupTestCase(), longer than any m_connection, which goes
    // after each test.
    std::unique_ptr<WorkingDirectory> m_directory;

    // Builds and identifies the meter connection on the first call in a test and hands out the
    // same one after that. The reference is good until cleanup(), so it must not be kept from one
    // test to the next.
    MeterConnection& connection()
    {
        if (!m_connection) {
            m_connection.reset(new MeterConnection);
            // QVERIFY cannot be used here, since it leaves with a plain return and this function
            // returns a reference. qFatal ends the whole run instead.
            if (!m_connection->isValid() || !m_connection->identify())
                qFatal("no simulated meter");
        }
        return *m_connection;
    }

    // Counts the Get requests for one name since the server's log was last cleared. It uses
    // m_connection directly, so connection() must have been called in the same test.
    int gets(const DLMS::Obis& name) const
    {
        // The condition is a bool and adds 1 for a match and 0 otherwise.
        int n = 0;
        for (const SimDlmsServer::Request& r : m_connection->server.requests())
            n += r.service == SimDlmsServer::Service::Get && r.logicalName == name;
        return n;
    }

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    // QtTest calls this after each test and after each data row, so every row that uses
    // connection() starts with a fresh meter.
    void cleanup() { m_connection.reset(); }

    // The dictionary's decoded access modes rule: write-only is not readable,
    // authenticated read not writable.
    void attributeAccess_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("writable");
        QTest::newRow("no access") << 0 << true << false << false;
        QTest::newRow("read only") << 1 << true << true << false;
        QTest::newRow("write only") << 2 << true << false << true;
        QTest::newRow("read and write") << 3 << true << true << true;
        QTest::newRow("authenticated read") << 4 << true << true << false;
        QTest::newRow("authenticated write") << 5 << true << false << true;
        QTest::newRow("authenticated read and write") << 6 << true << true << true;
        // A mode above the known ones counts as no access at all.
        QTest::newRow("unknown mode") << 7 << true << false << false;
        // The mode is not used in this row: the attribute is left out of the description, and that
        // alone must refuse both directions.
        QTest::newRow("not listed") << 3 << false << false << false;
    }
    void attributeAccess()
    {
        QFETCH(int, mode);
        QFETCH(bool, listed);
        QFETCH(bool, readable);
        QFETCH(bool, writable);
        const Dictionary::Object description =
            describe(1, dataName, listed ? QMap<quint16, quint8>{{2, quint8(mode)}} : QMap<quint16, quint8>{});
        DlmsObject object(description, nullptr);
        // Without a core, read and write answer from the description alone, so the return value is
        // the access rule itself. With mode 2, for example, the read is refused and the write is
        // queued.
        QCOMPARE(object.read(2), readable);
        QCOMPARE(object.write(2, DLMS::Variant(quint8(1))), writable);
        IDlmsBaseObject proxy(object);
        QCOMPARE(proxy.isReadable(2), readable);
        QCOMPARE(proxy.isWritable(2), writable);
        // Nothing accepted without a core: no request, and the object stays ready.
        QSignalSpy readiness(&object, &DlmsObject::readinessChange);
        QCOMPARE(object.commit(), false);
        QVERIFY(readiness.isEmpty());
        QVERIFY(object.isReady());
    }

    void methodAccess_data()
    {
        // Method modes have their own scale: 2 allows a method to be executed, while for an
        // attribute it means write only.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("executable");
        QTest::newRow("no access") << 0 << false;
        QTest::newRow("access") << 1 << true;
        QTest::newRow("authenticated") << 2 << true;
        QTest::newRow("secret") << 3 << true;
    }
    void methodAccess()
    {
        QFETCH(int, mode);
        QFETCH(bool, executable);
        // The third argument lists attributes and the fourth methods; here there is only method 1.
        DlmsObject object(describe(70, dataName, {}, {{1, quint8(mode)}}), nullptr);
        QCOMPARE(object.execute(1), executable);
        QCOMPARE(object.execute(2), false); // not listed
        QCOMPARE(IDlmsBaseObject(object).isExecutable(1), executable);
    }

    void accessSelectors_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<int>("selector");
        QTest::addColumn<bool>("supported");
        // Selector 0 means a read without selection, so it is supported even for attribute 9,
        // which the description does not list.
        QTest::newRow("0 on a listed attribute") << 2 << 0 << true;
        QTest::newRow("0 on an unlisted attribute") << 9 << 0 << true;
        QTest::newRow("listed selector") << 2 << 1 << true;
        QTest::newRow("unlisted selector") << 2 << 2 << false;
        QTest::newRow("selector of an attribute without any") << 3 << 1 << false;
        QTest::newRow("selector of an unlisted attribute") << 9 << 1 << false;
    }
    void accessSelectors()
    {
        QFETCH(int, attribute);
        QFETCH(int, selector);
        QFETCH(bool, supported);
        // The last argument maps an attribute to its selectors: attribute 2 has selector 1 and
        // nothing else.
        DlmsObject object(describe(7, dataName, {{2, 1}, {3, 1}}, {}, {{2, {1}}}), nullptr);
        QCOMPARE(object.isAccessSelectorSupported(quint8(attribute), quint8(selector)), supported);
        // The base's read applies it before anything is queued.
        IDlmsBaseObject proxy(object);
        // Only the row with selector 2 on attribute 2 gets here.
        if (!supported && attribute == 2)
            QVERIFY(!proxy.read(2, DLMS::Variant(), quint8(selector)));
    }

    // While a method waits in the queue a second call of it is refused, but another method is
    // still taken. Reads differ: the same attribute can be read twice, as a later test does.
    void actionOfAQueuedMethodIsRefused()
    {
        DlmsObject object(describe(7, dataName, {}, {{1, 1}, {2, 1}}), nullptr);
        QVERIFY(object.execute(1));
        QVERIFY(!object.execute(1));
        QVERIFY(object.execute(2));
        object.commit(); // empties the queue even when nothing is accepted
        QVERIFY(object.execute(1));
    }

    // A copy starts ready; an assignment keeps the target's state and follows
    // the newly assigned core.
    void copiesAndAssignment()
    {
        MeterConnection& c = connection();
        // Kept busy by a read that is still under way while it is copied.
        DlmsObject busy(serialDescription(), c.core);
        QVERIFY(busy.read(2));
        QVERIFY(busy.commit());
        QVERIFY(!busy.isReady());
        DlmsObject copy(busy);
        QVERIFY(copy.isReady());
        QCOMPARE(copy.core(), c.core);
        QCOMPARE(copy.logicalName(), SimDlmsServer::serialNumberName);
        // Watches the copy while the original finishes; the end of the original's request must not
        // be reported by the copy.
        QSignalSpy copyReadiness(&copy, &DlmsObject::readinessChange);
        QVERIFY(waitFor([&] { return busy.isReady(); }));
        QVERIFY(copyReadiness.isEmpty());

        DlmsObject target(nullptr);
        QVERIFY(target.read(2) == false); // empty description
        // Makes the source busy again, so that the assignment has a state it could wrongly carry
        // over to the target.
        QVERIFY(busy.read(2) && busy.commit());
        target = busy;
        QVERIFY(target.isReady());
        QCOMPARE(target.core(), c.core);
        QVERIFY(waitFor([&] { return busy.isReady(); }));

        // A core of its own, so that it can be deleted without taking down the shared
        // connection's.
        auto* core = new DlmsApp::Core(&c.control);
        DlmsObject assigned(nullptr);
        assigned = DlmsObject(serialDescription(), core);
        QCOMPARE(assigned.core(), core);
        delete core;
        QCOMPARE(assigned.core(), nullptr);
        // The description survives the core, so the read is still accepted. commit() then finds no
        // core, returns false and leaves the object ready.
        QVERIFY(assigned.read(2));
        QVERIFY(!assigned.commit());
        QVERIFY(assigned.isReady());
    }

    // Every accepted request ends in exactly one outcome; readiness goes
    // false once and true after the last outcome.
    void oneOutcomePerRequestAndBalancedReadiness()
    {
        MeterConnection& c = connection();
        // The meter answers a read of this attribute with result 3, which is the second number in
        // readFail(2,3) below.
        c.server.refuseRead(SimDlmsServer::modelName, 2, 3);
        c.server.addData(dataName, DLMS::Variant(quint16(7)), 3);
        IDlmsBaseObject serial(DlmsObject(serialDescription(), c.core));
        IDlmsBaseObject model(DlmsObject(describe(1, SimDlmsServer::modelName, {{2, 1}}), c.core));
        IDlmsBaseObject data(DlmsObject(describe(1, dataName, {{2, 3}}, {}), c.core));
        SignalLog serialLog(&serial), modelLog(&model), dataLog(&data);

        // Two reads of the same attribute must give two outcomes but only one pair of readiness
        // changes.
        QVERIFY(serial.read(2));
        QVERIFY(serial.read(2));
        QVERIFY(model.read(2));
        // The write goes before the read and both outcomes must come in that order; the server
        // then holds 9 instead of the 7 it started with.
        QVERIFY(data.write(2, DLMS::Variant(quint16(9))));
        QVERIFY(data.read(2));
        QVERIFY(waitFor([&] { return serial.isReady() && model.isReady() && data.isReady(); }));
        // Leaves time for a surplus outcome to arrive, which would otherwise come after the
        // comparison.
        QTest::qWait(50);
        QCOMPARE(serialLog.entries,
                 QStringList({"ready(false)", "readSuccess(2)", "readSuccess(2)", "ready(true)"}));
        QCOMPARE(modelLog.entries, QStringList({"ready(false)", "readFail(2,3)", "ready(true)"}));
        QCOMPARE(dataLog.entries, QStringList({"ready(false)", "writeSuccess(2)", "readSuccess(2)", "ready(true)"}));
        QCOMPARE(c.server.value(dataName, 2), DLMS::Variant(quint16(9)));
    }

    // The meter's answer arrives through the member's signal with the data.
    void readDeliversTheReply()
    {
        MeterConnection& c = connection();
        DlmsObject object(serialDescription(), c.core);
        // Set up before commit() so that the answer cannot be missed. The value is the second
        // argument of the signal.
        QSignalSpy replies(&object, &DlmsObject::attributeReadSuccess);
        QVERIFY(object.read(2));
        QVERIFY(object.commit());
        QVERIFY(replies.wait(10000));
        QCOMPARE(replies.first().at(1).value<DLMS::Variant>(), DLMS::Variant(QStringLiteral("00012345")));
    }

    void exceptionAndMethodOutcomes()
    {
        MeterConnection& c = connection();
        c.server.addObject(70, dataName);
        // A method result of 0 is success. The 11 given to method 2 comes back as the second
        // number of executeFail(2,11).
        c.server.setMethod(dataName, 1, 0);
        c.server.setMethod(dataName, 2, 11);
        IDlmsBaseObject proxy(DlmsObject(describe(70, dataName, {{2, 1}}, {{1, 1}, {2, 1}}), c.core));
        SignalLog log(&proxy);
        QVERIFY(proxy.execute(1));
        QVERIFY(proxy.execute(2));
        QVERIFY(waitFor([&] { return proxy.isReady(); }));
        // Queued only after both methods have finished, so that the read is the request that meets
        // the exception.
        c.server.queueException(1, 1);
        QVERIFY(proxy.read(2));
        QVERIFY(waitFor([&] { return proxy.isReady(); }));
        QCOMPARE(log.outcomes().size(), 3);
        QCOMPARE(log.outcomes().mid(0, 2), QStringList({"executeSuccess(1)", "executeFail(2,11)"}));
        // Only the start is compared, since the exact error number is left open. The next check
        // asks just that it is not 0, which would mean no error.
        QVERIFY2(log.outcomes().at(2).startsWith("readException(2,"), qPrintable(log.outcomes().at(2)));
        QVERIFY(!log.outcomes().at(2).endsWith(",0)"));
    }

    // Closed association: nothing accepted, nothing sent, the object stays ready.
    void nothingAcceptedLeavesTheObjectReady()
    {
        MeterConnection& c = connection();
        QVERIFY(c.close());
        IDlmsBaseObject proxy(DlmsObject(serialDescription(), c.core));
        SignalLog log(&proxy);
        QVERIFY(!proxy.read(2));
        QVERIFY(proxy.isReady());
        // Starts as true, so the false checked below must have been set by the call.
        bool ok = true;
        QElapsedTimer clock;
        clock.start();
        // The returned pointer can be followed even after a refusal; it then points to an empty
        // value.
        QCOMPARE(*proxy.readSync(2, &ok), DLMS::Variant());
        QVERIFY(!ok);
        // A refused request must return at once instead of waiting for an answer that cannot come.
        QVERIFY(clock.elapsed() < 1000);
        // Runs the event loop once more, so that signals still queued would reach the log.
        QTest::qWait(50);
        QCOMPARE(log.entries, QStringList());
    }

    // A proxy made from a core alone gets its description later and still reports.
    void describedLaterStillReports()
    {
        MeterConnection& c = connection();
        // Has a core but no description yet, so no attribute is known and the read is refused.
        IDlmsBaseObject proxy(c.core);
        QVERIFY(!proxy.read(2));
        proxy.setObject(DlmsObject(serialDescription(), c.core));
        SignalLog log(&proxy);
        QVERIFY(proxy.read(2));
        QVERIFY(waitFor([&] { return log.count("ready(true)") == 1; }));
        QCOMPARE(log.entries, QStringList({"ready(false)", "readSuccess(2)", "ready(true)"}));
    }

    void synchronousForms_data()
    {
        // The signal column holds the start of the one outcome expected, or nothing when no
        // outcome signal may appear.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("signal");
        QTest::newRow("answered") << "" << true << "";
        QTest::newRow("refused by the meter") << "refuse" << false << "readFail(2,3)";
        QTest::newRow("exception-response") << "exception" << false << "readException(2,";
        QTest::newRow("not readable here") << "access" << false << "";
        QTest::newRow("selector not supported") << "selector" << false << "";
    }
    void synchronousForms()
    {
        QFETCH(QString, fault);
        QFETCH(bool, ok);
        QFETCH(QString, signal);
        MeterConnection& c = connection();
        // Sets up the meter's side of the fault. The "access" and "selector" rows need nothing
        // here, because the proxy turns those requests down itself.
        if (fault == "refuse")
            c.server.refuseRead(SimDlmsServer::serialNumberName, 2, 3);
        if (fault == "exception")
            c.server.queueException(1, 1);
        // Mode 2 makes the attribute write only in the description, although the meter would let
        // it be read.
        IDlmsBaseObject proxy(DlmsObject(serialDescription(fault == "access" ? 2 : 3), c.core));
        SignalLog log(&proxy);
        // Forgets the requests made so far, so that the count of Gets at the end covers this read
        // alone.
        c.server.clearLog();
        bool done = true;
        const QSharedPointer<DLMS::Variant> value =
            fault == "selector" ? proxy.readSync(2, DLMS::Variant(), 1, &done) : proxy.readSync(2, &done);
        QCOMPARE(done, ok);
        QCOMPARE(*value, ok ? DLMS::Variant(QStringLiteral("00012345")) : DLMS::Variant());
        QTest::qWait(20);
        // The answered row comes through here too: a synchronous read that succeeds hands its
        // value to the caller and adds no readSuccess to the log. Only failures reported by the
        // meter show up as a signal.
        if (signal.isEmpty())
            QCOMPARE(log.outcomes(), QStringList());
        else
            QVERIFY2(log.outcomes().size() == 1 && log.outcomes().first().startsWith(signal),
                     qPrintable(log.entries.join(' ')));
        QVERIFY(!log.outcomes().join(' ').contains(",0)")); // the real error, not 0
        // Readiness comes back after the outcome.
        if (!signal.isEmpty() || ok)
            QCOMPARE(log.entries.last(), QStringLiteral("ready(true)"));
        // These two rows must be stopped before anything is sent.
        if (fault == "access" || fault == "selector")
            QCOMPARE(gets(SimDlmsServer::serialNumberName), 0);
        QVERIFY(proxy.isReady());
    }

    void synchronousWriteAndExecute()
    {
        MeterConnection& c = connection();
        // The meter holds the value with access 1 while the description below says 3. The proxy
        // therefore lets the write through, and the refusal comes from the meter.
        c.server.addData(dataName, DLMS::Variant(quint16(1)), 1);
        c.server.setMethod(dataName, 1, 0);
        IDlmsBaseObject proxy(DlmsObject(describe(1, dataName, {{2, 3}}, {{1, 1}}), c.core));
        SignalLog log(&proxy);
        bool ok = true;
        proxy.writeSync(2, DLMS::Variant(quint16(5)), &ok);
        QVERIFY(!ok); // the meter holds it read-only
        QCOMPARE(log.outcomes(), QStringList({"writeFail(2,3)"}));
        // With false as the last argument the call waits, and its return value is the meter's
        // result instead of mere acceptance: 0 gives true here, and the 11 set next gives false.
        QVERIFY(proxy.execute(1, DLMS::Variant(), false));
        c.server.setMethod(dataName, 1, 11);
        QVERIFY(!proxy.execute(1, DLMS::Variant(), false));
    }

    // The handlers drop their own connections only: other receivers of the
    // command still hear it.
    void otherReceiversOfACommandStillHearIt()
    {
        MeterConnection& c = connection();
        DlmsObject object(serialDescription(), c.core);
        // The command is made by hand, so that the test can listen to it beside the object's own
        // handlers.
        const auto command = QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, SimDlmsServer::serialNumberName,
                                                                 quint8(2), quint16(1));
        int heard = 0;
        // A queued connection delivers through the event loop, so the call may still be pending
        // when commitAndWait() returns; that is why the next check waits for it.
        connect(command.data(), &DlmsCommand::executeSuccess, this, [&heard] { ++heard; }, Qt::QueuedConnection);
        QVERIFY(object.commitAndWait(command));
        QVERIFY(waitFor([&] { return heard == 1; }));
        QCOMPARE(command->result(), DLMS::Variant(QStringLiteral("00012345")));
        QVERIFY(object.isReady());
    }

    // However a proxy gets its core and however often, it listens to it
    // once, lets go of the core before, and forgets the types read of it at
    // the end of a link and at the next identification.
    void proxyFollowsItsCoreOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("base assignment") << "base";
        QTest::newRow("class assignment") << "class";
        QTest::newRow("setObject") << "setObject";
    }
    void proxyFollowsItsCoreOnce()
    {
        QFETCH(QString, how);
        Dictionary::DictionaryControl control;
        FollowedCore first(&control);
        FollowedCore second(&control);
        // The core may have listeners of its own, so the checks compare against these starting
        // counts. They serve for the second core as well, which is built in the same way.
        const int ready = first.readyListeners();
        const int identity = first.identityListeners();
        const Dictionary::Object description = serialDescription();
        // Hands the proxy a core in the way the row names. The cast picks the assignment of the
        // base class, which does not run the one of DlmsData, so both paths have to keep the
        // listening right.
        const auto give = [&how, &description](DlmsData& proxy, DlmsApp::Core* core) {
            const DlmsObject object(description, core);
            if (how == "base")
                static_cast<IDlmsBaseObject&>(proxy) = IDlmsBaseObject(object);
            else if (how == "class")
                proxy = DlmsData(object);
            else
                proxy.setObject(object);
        };
        const DLMS::Variant text(QStringLiteral("A-0001"));

        // Held by pointer so that it can be destroyed while both cores still live and their
        // listeners can be counted afterwards.
        auto proxy = std::make_unique<DlmsData>(DlmsObject(description, nullptr));
        // Five times the same core must still leave one listener on each signal, not five.
        for (int i = 0; i < 5; ++i)
            give(*proxy, &first);
        QCOMPARE(first.readyListeners(), ready + 1);
        QCOMPARE(first.identityListeners(), identity + 1);

        // Feeds a value in without a meter. From here on readString(2) shows whether the proxy
        // still remembers what it read.
        reply(proxy.get(), 2, text);
        QCOMPARE(proxy->readString(2), text);
        // Only the change to false ends a link; true must leave the memory alone.
        emit first.updateReady(true);
        QCOMPARE(proxy->readString(2), text);
        emit first.updateReady(false);
        QCOMPARE(proxy->readString(2), DLMS::Variant());
        // The value was forgotten just above, so it is put back before the second way of losing it
        // is tried.
        reply(proxy.get(), 2, text);
        emit first.getDeviceInformationSuccess();
        QCOMPARE(proxy->readString(2), DLMS::Variant());

        // Another core: the first is let go, and its meter's types with it.
        reply(proxy.get(), 2, text);
        give(*proxy, &second);
        QCOMPARE(proxy->readString(2), DLMS::Variant());
        QCOMPARE(first.readyListeners(), ready);
        QCOMPARE(first.identityListeners(), identity);
        QCOMPARE(second.readyListeners(), ready + 1);
        reply(proxy.get(), 2, text);
        // The first core no longer has a say: the end of its link must not clear what was read
        // through the second.
        emit first.updateReady(false);
        QCOMPARE(proxy->readString(2), text);

        // A copy follows on its own and keeps what was read.
        {
            // Lives only inside this block, so the count rises to two listeners here and falls
            // again when the block ends.
            const IDlmsBaseObject copy(*proxy);
            QCOMPARE(copy.readString(2), text);
            QCOMPARE(second.readyListeners(), ready + 2);
        }
        // The destroyed proxy must take its connections with it, which brings both counts back to
        // where they began.
        proxy.reset();
        QCOMPARE(second.readyListeners(), ready);
        QCOMPARE(second.identityListeners(), identity);
    }

    // A page's proxy built before any connection and given the core by its
    // class's assignment: the next meter's Write of what it has not read
    // goes in the class's types, not in those the meter before sent.
    void nextMeterIsWrittenInItsOwnTypes()
    {
        MeterConnection& c = connection();
        const DLMS::Obis name(QStringLiteral("0.0.11.0.0.255"));
        // A list with one entry whose index has the type passed in. Index 1 is the same in both
        // meters, so only its type tells them apart.
        const auto entries = [](const DLMS::Variant& index) {
            return a({s({index, DLMS::Variant(QByteArray::fromHex("FFFF0101FF")), DLMS::Variant(quint8(2))})});
        };
        c.server.addObject(11, name);
        c.server.setAttribute(name, 2, entries(DLMS::Variant(quint32(1))), SimDlmsServer::ReadWrite);
        // Starts without core or description; the assignment on the next line gives it both.
        DlmsSpecialDaysTable table{DlmsObject(nullptr)};
        table = DlmsSpecialDaysTable(DlmsObject(describe(11, name, {{1, 1}, {2, 3}}), c.core));
        QVERIFY(table.readEntries());
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QCOMPARE(table.entries().size(), 1);

        QVERIFY(c.close());
        // Changed while the link is down, as if another meter were connected next: the index is
        // now 16 bits wide instead of 32.
        c.server.setValue(name, 2, entries(DLMS::Variant(quint16(1))));
        // Taken before identify(), so the wait below ends only with a success that belongs to this
        // identification and not to the first one.
        const int identified = c.successes;
        QVERIFY(c.identify());
        QVERIFY(waitFor([&] { return c.successes > identified; }));
        // Writes the entries still held from the first meter, without a new read. Had the types
        // been kept as well, the index would go out as 32 bits.
        QVERIFY(table.writeEntries(table.entries()));
        QVERIFY(waitFor([&] { return table.isReady(); }));
        DLMS::Variant sent;
        // Keeps the last Set for this name. If there was none, sent stays empty and the array
        // check below fails.
        for (const SimDlmsServer::Request& r : c.server.requests()) {
            if (r.service == SimDlmsServer::Service::Set && r.logicalName == name)
                sent = r.parameter;
        }
        QVERIFY(sent.isArray() && sent.count() == 1);
        // The first element of the first entry is the index.
        QCOMPARE(sent.at(0).at(0).type(), quint8(DLMS::LongUnsigned));
    }

    // A list goes back in the meter's types when entries were added or
    // removed: an entry kept as read, a new one in its neighbour's types; a
    // date goes under the tag it came with.
    void listEntriesKeepTheTypesRead_data()
    {
        // Three lists for each row: what the meter returns, what the caller writes in the class's
        // types, and what must go out.
        QTest::addColumn<DLMS::Variant>("read");
        QTest::addColumn<DLMS::Variant>("written");
        QTest::addColumn<DLMS::Variant>("sent");

        // The third and fourth bytes are month and day in hex, so 0C 19 is 25 December.
        const QByteArray may1 = QByteArray::fromHex("FFFF0501FF");
        const QByteArray jan1 = QByteArray::fromHex("FFFF0101FF");
        const QByteArray dec25 = QByteArray::fromHex("FFFF0C19FF");
        // The meter's: index long-unsigned, date under tag 26, day id long-unsigned.
        const auto meterDay = [](quint16 index, const QByteArray& date, quint16 id) {
            // raw() keeps the bytes under the date tag, where a plain byte array would become an
            // octet-string.
            return s({DLMS::Variant(index), DLMS::Variant::raw(DLMS::DateType, date), DLMS::Variant(id)});
        };
        // The class's: index long-unsigned, date octet-string, day id unsigned.
        const auto classDay = [](quint16 index, const QByteArray& date, quint8 id) {
            return s({DLMS::Variant(index), DLMS::Variant(date), DLMS::Variant(id)});
        };
        const DLMS::Variant read = a({meterDay(1, jan1, 2), meterDay(2, may1, 3), meterDay(3, dec25, 2)});
        QTest::newRow("unedited") << read << a({classDay(1, jan1, 2), classDay(2, may1, 3), classDay(3, dec25, 2)})
                                  << read;
        // Entries 2 and 3 have each moved up one place, so they can no longer be matched by
        // position alone.
        QTest::newRow("first removed") << read << a({classDay(2, may1, 3), classDay(3, dec25, 2)})
                                       << a({meterDay(2, may1, 3), meterDay(3, dec25, 2)});
        QTest::newRow("one added at the end")
            << read << a({classDay(1, jan1, 2), classDay(2, may1, 3), classDay(3, dec25, 2), classDay(4, jan1, 5)})
            << a({meterDay(1, jan1, 2), meterDay(2, may1, 3), meterDay(3, dec25, 2), meterDay(4, jan1, 5)});
        // The list is as long as before, so an equal count does not prove that the entries still
        // line up.
        QTest::newRow("one added, one removed")
            << read << a({classDay(1, jan1, 2), classDay(3, dec25, 2), classDay(4, may1, 7)})
            << a({meterDay(1, jan1, 2), meterDay(3, dec25, 2), meterDay(4, may1, 7)});
        // The edited entry matches none that was read, yet its date and id must still go out in
        // the meter's types.
        QTest::newRow("reordered, one edited")
            << read << a({classDay(3, dec25, 2), classDay(1, jan1, 2), classDay(2, may1, 9)})
            << a({meterDay(3, dec25, 2), meterDay(1, jan1, 2), meterDay(2, may1, 9)});
        QTest::newRow("two removed")
            << read << a({classDay(3, dec25, 2)}) << a({meterDay(3, dec25, 2)});
        // Read empty: nothing tells the meter's types.
        QTest::newRow("read empty") << a({}) << a({classDay(1, jan1, 2)}) << a({classDay(1, jan1, 2)});

        // Entries of their own types each: one kept goes as it was, wherever it now stands.
        const DLMS::Variant mixed = a({s({DLMS::Variant(quint8(1)), DLMS::Variant(qint8(-1))}),
                                       s({DLMS::Variant(quint16(2)), DLMS::Variant(qint32(-2))})});
        // The entry kept was second, in 16 and 32 bits, and now stands first, where an entry in 8
        // bits used to be. It is found by its values and goes out in its own types.
        QTest::newRow("mixed, first removed")
            << mixed << a({s({DLMS::Variant(quint8(2)), DLMS::Variant(qint8(-2))})})
            << a({s({DLMS::Variant(quint16(2)), DLMS::Variant(qint32(-2))})});
        // A list inside an entry: its entries too.
        const auto action = [](const QByteArray& time, quint16 selector) {
            return s({DLMS::Variant::raw(DLMS::TimeType, time), DLMS::Variant(selector)});
        };
        const auto classAction = [](const QByteArray& time, quint16 selector) {
            return s({DLMS::Variant(time), DLMS::Variant(selector)});
        };
        const QByteArray six = QByteArray::fromHex("06000000");
        const QByteArray noon = QByteArray::fromHex("0C000000");
        // The outer index goes back from 8 to 16 bits, and the added noon action takes the time
        // tag from the six o'clock action beside it.
        QTest::newRow("nested list, action added")
            << a({s({DLMS::Variant(quint16(1)), a({action(six, 1)})})})
            << a({s({DLMS::Variant(quint8(1)), a({classAction(six, 1), classAction(noon, 2)})})})
            << a({s({DLMS::Variant(quint16(1)), a({action(six, 1), action(noon, 2)})})});
        // A date read as an octet-string stays one; a value that fits no type read goes as given.
        QTest::newRow("octet-string date read")
            << a({classDay(1, jan1, 2)}) << a({s({DLMS::Variant(quint16(1)), DLMS::Variant::raw(DLMS::DateType, jan1),
                                                  DLMS::Variant(quint8(2))})})
            << a({classDay(1, jan1, 2)});
        // A signed 8-bit number ends at 127, so 300 cannot take the type read and keeps the 16
        // bits it was given.
        QTest::newRow("id beyond the type read")
            << a({s({DLMS::Variant(qint8(1))})}) << a({s({DLMS::Variant(quint16(300))})})
            << a({s({DLMS::Variant(quint16(300))})});
    }
    void listEntriesKeepTheTypesRead()
    {
        QFETCH(DLMS::Variant, read);
        QFETCH(DLMS::Variant, written);
        QFETCH(DLMS::Variant, sent);
        MeterConnection& c = connection();
        c.server.addObject(1, dataName);
        c.server.setAttribute(dataName, 2, read, SimDlmsServer::ReadWrite);
        IDlmsBaseObject proxy(DlmsObject(describe(1, dataName, {{1, 1}, {2, 3}}), c.core));
        QSignalSpy reads(&proxy, &IDlmsBaseObject::readSuccess);
        // The read has to come first, since its reply is where the proxy learns the types.
        QVERIFY(proxy.read(2));
        QVERIFY(waitFor([&] { return reads.count() == 1 && proxy.isReady(); }));
        // Removes the read from the log, so that the write must be the only request left.
        c.server.clearLog();
        QVERIFY(proxy.write(2, written));
        QVERIFY(waitFor([&] { return proxy.isReady(); }));
        const QList<SimDlmsServer::Request> requests = c.server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).service, SimDlmsServer::Service::Set);
        QCOMPARE(requests.at(0).parameter, sent);
    }

    // A SET or an ACTION taken out of the queue before it ran ends in its
    // cancel signal, queued or synchronous, and in nothing else: whoever sent
    // it can say it did not go.
    void cancelledRequestSaysItDidNotGo_data()
    {
        QTest::addColumn<bool>("action");
        // Tells whether the caller waits for the result; the outcome must be the same in both
        // forms.
        QTest::addColumn<bool>("sync");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("queued SET") << false << false << "writeCancel(2)";
        QTest::newRow("synchronous SET") << false << true << "writeCancel(2)";
        QTest::newRow("queued ACTION") << true << false << "executeCancel(1)";
        QTest::newRow("synchronous ACTION") << true << true << "executeCancel(1)";
    }
    void cancelledRequestSaysItDidNotGo()
    {
        QFETCH(bool, action);
        QFETCH(bool, sync);
        QFETCH(QString, outcome);
        MeterConnection& c = connection();
        // Its read occupies the meter, so that the proxy's request is still in the queue when the
        // queue is emptied.
        IDlmsBaseObject first(DlmsObject(describe(1, SimDlmsServer::modelName, {{2, 1}}), c.core));
        IDlmsBaseObject proxy(DlmsObject(describe(1, dataName, {{2, 3}}, {{1, 1}}), c.core));
        SignalLog log(&proxy);
        // "Cancel all" while the meter has the read in hand: the request
        // waits behind it.
        DLMS::CommandModel* queue = c.core->dlms()->commandModel();
        bool cancelled = false;
        // The meter may report more than once. std::exchange returns the old value, so only the
        // first report finds false and empties the queue.
        connect(&c.meter, &SimMeter::informationReceived, this, [&] {
            if (!std::exchange(cancelled, true))
                queue->removeRows(0, queue->rowCount(), QModelIndex());
        });
        QVERIFY(first.read(2));
        const DLMS::Variant value(quint8(7));
        if (sync) {
            // The synchronous call runs the event loop while it waits, so the cancellation happens
            // inside it and must turn this to false.
            bool ok = true;
            if (action)
                proxy.executeSync(1, value, &ok);
            else
                proxy.writeSync(2, value, &ok);
            QVERIFY(!ok);
        } else {
            QVERIFY(action ? proxy.execute(1, value) : proxy.write(2, value));
        }
        QVERIFY(waitFor([&] { return cancelled && proxy.isReady() && first.isReady(); }));
        // The handler refers to locals of this function, so it is disconnected before they go.
        disconnect(&c.meter, &SimMeter::informationReceived, this, nullptr);
        QCOMPARE(log.outcomes(), QStringList{outcome});
        // Neither kind of request may have reached the server.
        QCOMPARE(c.server.count(SimDlmsServer::Service::Set) + c.server.count(SimDlmsServer::Service::Action), 0);
    }

    // The wait ends when the command is cancelled in the command queue and
    // when the link goes; a proxy destroyed during its wait does no harm.
    void synchronousWaitEnds_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancelled in the queue") << "cancel";
        QTest::newRow("link lost") << "link";
        QTest::newRow("proxy destroyed") << "destroy";
    }
    void synchronousWaitEnds()
    {
        QFETCH(QString, how);
        MeterConnection& c = connection();
        // The next read is answered late; to be cancelled, the proxy's waits behind it.
        c.meter.setDelay(1500);
        c.meter.addFault(SimMeter::Fault::Delay);
        IDlmsBaseObject first(DlmsObject(describe(1, SimDlmsServer::modelName, {{2, 1}}), c.core));
        // A plain pointer, because the "destroy" row deletes the proxy in the middle of its own
        // call.
        auto* proxy = new IDlmsBaseObject(DlmsObject(serialDescription(), c.core));
        if (how == "cancel")
            QVERIFY(first.read(2));
        // Becomes null when the proxy is deleted, which shows that the deletion really took place
        // during the wait.
        QPointer<IDlmsBaseObject> watch(proxy);
        // The underscore is needed because signals is a macro in Qt.
        QStringList signals_;
        connect(proxy, &IDlmsBaseObject::readException, this,
                [&](ushort, DLMS::Error e) { signals_ << QString::number(int(e)); });
        // The timer is started before readSync(), which does not return to this function until its
        // wait ends, so the callback runs inside that wait.
        QTimer::singleShot(300, this, [&] {
            if (how == "cancel")
                c.core->dlms()->commandModel()->removeRows(0, 1);
            else if (how == "link")
                c.meter.closeConnection();
            else
                delete proxy;
        });
        QElapsedTimer clock;
        clock.start();
        bool ok = true;
        // The result is shared and not owned by the proxy alone, so it can still be read after the
        // proxy is gone.
        const QSharedPointer<DLMS::Variant> value = proxy->readSync(2, &ok);
        // A lost link is noticed by the link layer's time-outs (3 x 3 s).
        QVERIFY(clock.elapsed() < 20000);
        QVERIFY(!ok);
        QCOMPARE(*value, DLMS::Variant());
        // The checks further down use the proxy, so this row has to end here.
        if (how == "destroy") {
            QVERIFY(watch.isNull());
            QVERIFY(waitFor([&] { return first.isReady(); }));
            return;
        }
        // A lost link is reported once as an exception, while a cancelled read raises none.
        QCOMPARE(signals_.size(), how == "link" ? 1 : 0);
        // Both must be at rest before the proxy is deleted, including the delayed read of the
        // "cancel" row.
        QVERIFY(waitFor([&] { return proxy->isReady() && first.isReady(); }));
        delete proxy;
    }
};

KALVIO_TEST(DlmsObjectTest)
#include "tst_DlmsObjectTest.moc"
