/*
 * Runs the states of a DLMS client core against a scripted meter. A DlmsLink holds the core:
 * link.meter turns a request into its replies, link.requests keeps what was sent, and link.reply
 * delivers an answer by hand. The slots associate, queue commands and check the traffic, status
 * and flags that follow, while baseBehaviour and eventNotification call states and the event
 * parser directly. An expected warning has to be announced with QTest::ignoreMessage before the
 * call that logs it, and Qt Test fails the slot if it does not come.
 */
#include "CommandTrace.h"
#include "DlmsLink.h"
#include "TestMain.h"
#include "states/DlmsEvent.h"
#include "states/DlmsStateExchange.h"
#include "states/DlmsStateNotOpen.h"
#include "states/DlmsStateOpen.h"

#include <QtTest>

using DlmsTest::hex;

namespace {

// A Get request for attribute 1 of class 15, object 0.0.40.0.0.255. The third byte, C1 here, is
// the invoke id.
const QByteArray keepAliveRequest = hex("C001C1 000F 0000280000FF 01 00");
const QByteArray keepAliveReply = hex("C401C1 00 0600000001");

// Whatever its invoke id.
bool isKeepAlive(const QByteArray& request)
{
    // Only the byte at index 2 is left out of the comparison, so a request with C2 in place of C1
    // still counts.
    return request.size() == keepAliveRequest.size() && request.left(2) == keepAliveRequest.left(2)
        && request.mid(3) == keepAliveRequest.mid(3);
}

int keepAlives(const DlmsLink& link)
{
    return int(std::count_if(link.requests.begin(), link.requests.end(), isKeepAlive));
}

} // namespace

// Each slot that needs a link builds its own, so no association, queue or request list carries
// over to the next.
class DlmsStatesTest : public QObject
{
    Q_OBJECT
private slots:
    // Sent only while nothing runs and nothing waits.
    void keepAliveWhenIdle()
    {
        DlmsLink link;
        const auto command = QSharedPointer<DlmsCommand>::create(
            DlmsCommand::Get, DLMS::Obis(QString("0.0.1.0.0.255")), 2, 8);
        bool holdCommand = true;
        // Keep-alives are answered at once, but the command gets an empty list, so it stays
        // pending until link.reply is called below.
        link.meter = [&](const QByteArray& request) {
            if (isKeepAlive(request))
                return QList<QByteArray>{keepAliveReply};
            return holdCommand ? QList<QByteArray>{} : QList<QByteArray>{hex("C401C1 01 03")};
        };
        QVERIFY(link.associate(1024, true, 50));
        QVERIFY(link.waitRequests(2));
        QVERIFY(isKeepAlive(link.requests.at(0)));
        QVERIFY(isKeepAlive(link.requests.at(1)));

        QVERIFY(link.core.execute(command));
        // A keep-alive can still be the latest request just after execute(), so the count is taken
        // only once the command's own request is the last one.
        QTRY_VERIFY_WITH_TIMEOUT(!isKeepAlive(link.requests.last()), 10000);
        const int sent = link.requests.size();
        QTest::qWait(400); // eight keep-alive periods with the command running
        QCOMPARE(link.requests.size(), sent);
        QCOMPARE(int(command->status()), int(DlmsCommand::Pending));

        // The answer carries a data access error instead of a value and the command still ends as
        // Success, so that status does not prove that a value was read.
        link.reply(hex("C401C1 01 03"));
        QTRY_COMPARE_WITH_TIMEOUT(int(command->status()), int(DlmsCommand::Success), 10000);
        // With nothing left to run, the next request has to be a keep-alive again.
        QVERIFY(link.waitRequests(sent + 1));
        QVERIFY(isKeepAlive(link.requests.last()));
        QVERIFY(link.core.commandModel()->rowCount() == 0);
    }

    void keepAliveOff_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("timeout");
        // Either setting alone keeps the line quiet: a time-out of 0 means no keep-alive, not an
        // immediate one.
        QTest::newRow("disabled") << false << 50;
        QTest::newRow("no time-out") << true << 0;
    }
    void keepAliveOff()
    {
        QFETCH(bool, enabled);
        QFETCH(int, timeout);
        DlmsLink link;
        QVERIFY(link.associate(1024, enabled, timeout));
        // Six periods of the 50 ms row, long enough for an unwanted keep-alive to show.
        QTest::qWait(300);
        QCOMPARE(keepAlives(link), 0);
    }

    void badCommandTypeIsCancelled_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0") << 0;
        QTest::newRow("4") << 4;
    }
    void badCommandTypeIsCancelled()
    {
        QFETCH(int, type);
        DlmsLink link;
        QVERIFY(link.associate());
        link.meter = [](const QByteArray&) { return QList<QByteArray>{hex("C401C1 00 1101")}; };
        QStringList trace;
        const auto bad = QSharedPointer<DlmsCommand>::create(
            quint8(type), DLMS::Obis(QString("0.0.1.0.0.255")), 2, 8);
        const auto good = QSharedPointer<DlmsCommand>::create(
            DlmsCommand::Get, DLMS::Obis(QString("0.0.1.0.0.255")), 2, 8);
        traceCommand(bad.data(), trace, "bad");
        traceCommand(good.data(), trace, "good");
        QSignalSpy changes(&link.core, &DLMS::Core::executeCommandChange);
        QTest::ignoreMessage(QtWarningMsg, "incorrect command type");
        // execute() returns true even for a type the core refuses; the refusal is seen only in the
        // command's own signals.
        QVERIFY(link.core.execute(bad));
        QVERIFY(link.core.execute(good));
        // Each command adds two entries, so four mean that both have ended, with completion
        // reported before the outcome.
        QTRY_COMPARE_WITH_TIMEOUT(trace.size(), 4, 10000);
        QCOMPARE(trace, (QStringList{"bad:complete", "bad:cancel", "good:complete", "good:success"}));
        // The single request belongs to the good command: the bad one is dropped before anything
        // is sent.
        QCOMPARE(link.requests.size(), 1);
        // The null in second place shows that the core lets go of the bad command before it takes
        // up the next.
        QCOMPARE(changes.at(0).at(0).value<QSharedPointer<DlmsCommand>>(), bad);
        QVERIFY(changes.at(1).at(0).value<QSharedPointer<DlmsCommand>>().isNull());
    }

    void exchangeWithoutCommand()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QTest::ignoreMessage(QtWarningMsg, "nothing to execute");
        // Forces the exchange state with an empty queue. It has to warn and fall back to the open
        // state without sending anything.
        link.core.setState(QSharedPointer<DLMS::StateExchange>::create(&link.core, &link.core),
                           DLMS::Core::None, DLMS::NoError);
        QCOMPARE(link.core.state()->name(), QString("StateOpen"));
        QVERIFY(link.requests.isEmpty());
    }

    // A command already waiting is taken during the open state's entry, so
    // the flags reported are the exchange state's.
    void flagsAfterEntryWithWaitingCommand()
    {
        DlmsLink link;
        // Opens the link without associating, so the command can be queued before the open state
        // is entered.
        QVERIFY(link.openLink());
        link.core.commandModel()->append(QSharedPointer<DlmsCommand>::create(
            DlmsCommand::Get, DLMS::Obis(QString("0.0.1.0.0.255")), 2, 8));
        // The spies are set up before associate() to catch what it emits. Only the last value of
        // each counts, as the flags may change on the way.
        QSignalSpy query(&link.core, &DLMS::Core::availableQuery);
        QSignalSpy cancel(&link.core, &DLMS::Core::availableCancel);
        QSignalSpy open(&link.core, &DLMS::Core::availableOpen);
        QVERIFY(link.associate());
        QCOMPARE(query.last().at(0).toBool(), false);
        QCOMPARE(cancel.last().at(0).toBool(), true);
        QCOMPARE(open.last().at(0).toBool(), false);
        QCOMPARE(int(link.core.status()), 3);
        QCOMPARE(link.core.state()->name(), QString("StageExchange"));
    }

    void baseBehaviour()
    {
        DlmsLink link;
        // The states here are built on the side and not made the core's current one, so each call
        // shows the state's own answer; 293 is the result for an unsupported operation.
        DLMS::StateOpen open(&link.core, nullptr);
        QTest::ignoreMessage(QtWarningMsg, "this state not support open");
        QCOMPARE(int(open.open()), 293);
        QTest::ignoreMessage(QtWarningMsg, "this state not support cancel");
        QCOMPARE(int(open.cancel()), 293);
        QTest::ignoreMessage(QtWarningMsg, "skip frame dlms: C401 (2 bytes)");
        open.receivingData(QSharedPointer<QByteArray>::create(hex("C401")));
        // A late answer is logged by its header: its value may be a password
        // asked for before a cancel.
        QTest::ignoreMessage(QtWarningMsg, "skip frame dlms: C40181... (12 bytes)");
        // Six header bytes and six of text make the 12 logged. The expected message matches
        // exactly, so showing more than the first three bytes would fail the test.
        open.receivingData(QSharedPointer<QByteArray>::create(hex("C40181000906") + QByteArray("SECRET")));
        QVERIFY(open.isOpen());
        QVERIFY(open.availableQuery() && open.availableClose());
        QVERIFY(!open.availableOpen() && !open.availableCancel());

        DLMS::StateNotOpen notOpen(&link.core);
        QCOMPARE(int(notOpen.open()), 278); // no link
        QTest::ignoreMessage(QtWarningMsg, "this state not support query");
        QCOMPARE(int(notOpen.query()), 293);
        QVERIFY(!notOpen.isOpen());

        DLMS::StateNotOpen detached(nullptr);
        QTest::ignoreMessage(QtWarningMsg, "can not transfer data, core is null");
        QVERIFY(!detached.transfer(QSharedPointer<QByteArray>::create(hex("C0"))));
    }

    void eventNotification_data()
    {
        QTest::addColumn<QByteArray>("apdu");
        QTest::addColumn<int>("error");
        // After C2 and 00 for no time come class 0003, the six-byte logical name, attribute 02 and
        // the value: tag 12 with 002A, which is 42.
        QTest::newRow("register value") << hex("C2 00 00 03 0100010800FF 02 12002A") << 0;
        QTest::newRow("time stamp") << hex("C2 0C 0C 07E80101FF000000FF800000 03 0100010800FF 02 12002A") << 131;
        // 1 + 1 + 2 + 6 + 1 bytes end right after the attribute and give 130. The last row has 12
        // bytes, gets past that check and fails with 128 in the value, whose tag has no data
        // behind it.
        QTest::newRow("11 bytes") << hex("C2 00 00 03 0100010800FF 02") << 130;
        QTest::newRow("not a notification") << hex("C4 00 00 03 0100010800FF 02 12002A") << 274;
        QTest::newRow("value cut short") << hex("C2 00 00 03 0100010800FF 02 12") << 128;
    }
    void eventNotification()
    {
        QFETCH(QByteArray, apdu);
        QFETCH(int, error);
        // Announced only for the rows that warn, since an announced message that stays away is
        // itself a failure.
        if (error == 131)
            QTest::ignoreMessage(QtWarningMsg, "time not supported");
        if (error == 128)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        const auto event = QSharedPointer<DLMS::Event>::create();
        QCOMPARE(int(DLMS::EventNotification::receivingData(
                     QSharedPointer<QByteArray>::create(apdu), event)),
                 error);
        if (error != 0)
            return;
        QCOMPARE(int(event->classId), 3);
        QCOMPARE(event->logicalName.toString(), QString("1.0.1.8.0.255"));
        QCOMPARE(int(event->attribute), 2);
        QCOMPARE(event->value, DLMS::Variant(quint16(42)));
    }
};

KALVIO_TEST(DlmsStatesTest)
#include "tst_DlmsStatesTest.moc"
