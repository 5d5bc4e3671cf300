/*
 * Drives the DLMS core over a scripted link and checks how commands, associations and
 * notifications end when the meter answers well, badly, late or not at all. A typical test
 * associates a DlmsLink, records the signals of its commands in a string list, then feeds the core
 * through link.reply or the link.meter callback and compares the list, which pins the order of
 * outcomes as well as their codes. The link stays in the test's own thread unless a test moves it,
 * so frames and queued calls advance while a wait runs the event loop. Expected warnings are
 * registered before the step that logs them.
 */
#include "../HDLC/HdlcWire.h"
#include "CommandTrace.h"
#include "DlmsLink.h"
#include "TestMain.h"
#include "states/DlmsEvent.h"
#include "states/DlmsStateExchange.h"
#include "states/DlmsStateOpen.h"

#include <QElapsedTimer>
#include <atomic>
#include <QThread>
#include <QtTest>

using DlmsTest::hex;

namespace {

// The attribute doubles as a tag for the request: it lands in byte 11 of the encoded GET, after
// the service bytes C0 01, the invoke id, two bytes of class id and six of logical name. Tests
// read request.at(11) to tell which command a request belongs to.
QSharedPointer<DlmsCommand> get(quint8 attribute = 2)
{
    return QSharedPointer<DlmsCommand>::create(DlmsCommand::Get,
                                               DLMS::Obis(QString("1.0.1.8.0.255")), attribute, 3);
}

// Runs the event loop until the status leaves Pending, for at most 10 s. It is true for a failed
// or cancelled command too, so callers still have to check which outcome they got.
bool finished(const QSharedPointer<DlmsCommand>& command)
{
    return QTest::qWaitFor([&] { return command->status() != DlmsCommand::Pending; }, 10000);
}

// A normal GET response: C4 01, invoke id byte C1, 00 for "data follows", then tag 12 for a 16-bit
// unsigned value and 002A, which is 42. The id byte is fixed, so tests that depend on exact ids
// switch link.echoInvokeId off and set the byte themselves.
const QByteArray answer42 = hex("C401C1 00 12002A");

} // namespace

class DlmsCoreTest : public QObject
{
    Q_OBJECT
private slots:
    // The I-frame that answers a request is the meter's only turn: a reply
    // that cannot be the answer ends the command, and the queue moves on.
    void replyThatIsNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("field");
        // An empty warning means that no message is expected, and error 0 stands for success; the
        // test function branches on both.
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("events");
        // The three bytes ahead of the APDU are the LLC header. E6 E7 00 marks a response and E6
        // E6 00 a request, so the rows below vary the direction byte, the first byte and the
        // length one at a time.
        QTest::newRow("right header") << hex("E6E700") + answer42 << QString() << 0 << 0;
        QTest::newRow("right header, nothing after it") << hex("E6E700") << QString() << 273 << 0;
        QTest::newRow("request header") << hex("E6E600") + answer42 << "invalid direction" << 276 << 0;
        QTest::newRow("wrong first byte") << hex("E7E700") + answer42 << "invalid direction" << 276 << 0;
        QTest::newRow("two bytes") << hex("E6E7") << "invalid size" << 130 << 0;
        QTest::newRow("one byte") << hex("E6") << "invalid size" << 130 << 0;
        QTest::newRow("empty information field") << QByteArray() << "invalid size" << 130 << 0;
        // The payload after the header is an event notification: C2, 00 for no time stamp, class
        // 0003, logical name 1.0.1.8.0.255, attribute 2, and the 16-bit value 00FF. It is still
        // reported as an event, hence the 1 in the last column, although the command fails.
        QTest::newRow("event notification in its place")
            << hex("E6E700 C2 00 00 03 0100010800FF 02 1200FF") << "event notification in place of the answer"
            << 274 << 1;
    }
    void replyThatIsNoAnswer()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, warning);
        QFETCH(int, error);
        QFETCH(int, events);
        DlmsLink link;
        QVERIFY(link.associate());
        // The spy has to exist before the reply goes in, or the notification row would count
        // nothing.
        QSignalSpy notified(&link.core, &DLMS::Core::eventNotification);
        const auto first = get(2);
        const auto second = get(3);
        QStringList trace;
        traceCommand(first.data(), trace, "a");
        traceCommand(second.data(), trace, "b");
        QVERIFY(link.core.execute(first));
        QVERIFY(link.core.execute(second));
        // The reply must not go in before the request is out, since a frame that arrives earlier
        // would not be tested as the answer to it.
        QVERIFY(link.waitRequests(1));

        // QtTest fails a test whose registered message does not turn up, so this line also asserts
        // that the warning is logged.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        link.replyInfo(field);
        QVERIFY(finished(first));
        // "complete" comes before the outcome in both cases. The first two entries belong to the
        // first command; the second command adds its own pair only after its answer, which is why
        // the later check starts at index 2.
        QCOMPARE(trace.mid(0, 2), (QStringList{"a:complete", error ? "a:fail " + QString::number(error)
                                                                  : QString("a:success")}));
        if (error == 0)
            QCOMPARE(first->result(), DLMS::Variant(quint16(42)));
        QCOMPARE(notified.count(), events);

        QVERIFY(link.waitRequests(2));
        // Attribute 3 in byte 11 proves that the second request is the queued command and not a
        // repeat of the first one.
        QCOMPARE(int(link.requests.at(1).at(11)), 3);
        link.reply(answer42);
        QVERIFY(finished(second));
        QCOMPARE(trace.mid(2), (QStringList{"b:complete", "b:success"}));
    }

    // A notification in a UI frame never ends the command, whatever it carries.
    void unnumberedInformationIsNoAnswer()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        const auto command = get();
        QVERIFY(link.core.execute(command));
        QVERIFY(link.waitRequests(1));
        // The pattern matches the start of the text only, as the rest of the message is of no
        // interest here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^skip unnumbered information"));
        QSignalSpy delivered(link.hdlc.data(), &HDLC::Core::eventNotification);
        // 0x13 is the control byte of a UI frame with the poll/final bit set (0x03 | 0x10). Its
        // payload is a perfectly good answer, so a core that looked at the content alone would
        // finish the command with 42.
        link.io->deliver(HdlcWire::fromMeter(0x13, hex("E6E700") + answer42));
        // Waiting for the link's own signal makes the Pending check below meaningful: without it
        // the status could still be Pending just because the frame had not been read yet.
        QVERIFY(delivered.wait(10000));
        QCOMPARE(int(command->status()), int(DlmsCommand::Pending));
        link.reply(answer42);
        QVERIFY(finished(command));
        QCOMPARE(int(command->status()), int(DlmsCommand::Success));
    }

    // Each request carries another invoke id; an answer with another one is
    // not the answer: it is dropped, and the command waits on for its own
    // until the deadline.
    void answersMatchedByInvokeId()
    {
        DlmsLink link;
        // The reply must reach the core with the id byte exactly as the test wrote it.
        link.echoInvokeId = false;
        // Short time-outs keep the last part of the test quick, where the command has to run into
        // its deadline of 300 ms.
        link.hdlc->setTimeouts(HDLC::Timeouts{300, 300, 1});
        QVERIFY(link.associate());
        QList<quint8> invokeIds;
        QList<QByteArray> replies;
        // Hands out the prepared replies in order. An empty list is returned when none is left,
        // which leaves the request unanswered.
        link.meter = [&](const QByteArray& request) {
            invokeIds << quint8(request.at(2));
            QByteArray reply = replies.isEmpty() ? QByteArray() : replies.takeFirst();
            return reply.isEmpty() ? QList<QByteArray>{} : QList<QByteArray>{reply};
        };
        // 17 requests: the ids cycle through the 4-bit range, never twice in a row.
        for (int i = 0; i < 17; ++i) {
            const auto command = get();
            replies << hex("C401C0 00 12002A");
            // Index 0 is the reply just appended, since each round consumes its own. The low four
            // bits are the invoke id: round 0 gives C1, round 14 gives CF, round 15 wraps to C0
            // and round 16 gives C1 again, so 17 rounds cover the wrap and one step beyond it.
            replies[0][2] = char(0xC0 | ((i + 1) & 0x0F));
            QVERIFY(link.core.execute(command));
            QVERIFY(finished(command));
            QCOMPARE(int(command->status()), int(DlmsCommand::Success));
        }
        QCOMPARE(invokeIds.size(), 17);
        for (int i = 0; i < invokeIds.size(); ++i)
            QCOMPARE(int(invokeIds.at(i)), 0xC0 | ((i + 1) & 0x0F));

        // An answer naming the previous request.
        const auto command = get();
        QStringList trace;
        traceCommand(command.data(), trace, "c");
        // The value 1 differs from the 42 of the earlier replies, and must not show up as the
        // result.
        replies << hex("C401C0 00 120001");
        // 18 & 0x0F is 2, so the request goes out with C2 while the reply names C1, the id of the
        // 17th request.
        replies[0][2] = char(0xC1); // the 18th request carries id 2
        QTest::ignoreMessage(QtWarningMsg, "answer with invoke id 1 dropped, waiting for 2");
        QTest::ignoreMessage(QtWarningMsg, "no answer from the meter within 300 ms");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(link.core.execute(command));
        QVERIFY(finished(command));
        // The lower bound shows that the command went on waiting after the wrong answer was
        // dropped; it sits below the 300 ms deadline to allow for timers that fire a little early.
        // The upper bound leaves room for a slow machine.
        QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The meter answered, though not this request: not the expected response.
        QCOMPARE(trace, (QStringList{"c:complete", "c:fail 274"}));
        QVERIFY(command->result().isNull());
    }

    // GET 2, cancel, GET 3: the late answer to the cancelled GET reaches the
    // link as the answer to the next one, and must not become its result.
    void lateAnswerAfterCancel()
    {
        DlmsLink link;
        link.hdlc->setTimeouts(HDLC::Timeouts{300, 300, 1});
        link.echoInvokeId = false;
        QVERIFY(link.associate());
        QByteArray lateAnswer;
        // Tells the three requests apart by attribute. The answer to attribute 2 is stored with
        // that request's id and sent in reply to attribute 3, whose own answer is never sent;
        // attribute 4 is answered properly. The values 2 and 4 make it visible whose answer ended
        // up where.
        link.meter = [&](const QByteArray& request) {
            if (request.at(11) == 2) { // held back until the next request
                lateAnswer = hex("C401C0 00 120002");
                lateAnswer[2] = request.at(2);
                return QList<QByteArray>{};
            }
            if (request.at(11) == 3)
                return QList<QByteArray>{lateAnswer};
            QByteArray answer = hex("C401C0 00 120004");
            answer[2] = request.at(2);
            return QList<QByteArray>{answer};
        };
        const auto cancelled = get(2);
        const auto next = get(3);
        const auto third = get(4);
        QStringList trace;
        traceCommand(cancelled.data(), trace, "a");
        traceCommand(next.data(), trace, "b");
        traceCommand(third.data(), trace, "c");
        QVERIFY(link.core.execute(cancelled));
        QVERIFY(link.waitRequests(1));
        // Zero means that the cancel was accepted. The command itself ends later, through its
        // executeCancel signal, so the test waits for it before going on.
        QCOMPARE(int(link.core.cancel()), 0);
        QVERIFY(finished(cancelled));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^answer with invoke id \\d+ dropped"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^no answer from the meter within"));
        QVERIFY(link.core.execute(next));
        QVERIFY(link.core.execute(third));
        QVERIFY(finished(third));
        // The second command fails at its deadline with 274, the code for an answer that was not
        // the expected one, and the third still runs. A stale answer therefore costs one command
        // and does not shift later answers by one.
        QCOMPARE(trace, (QStringList{"a:complete", "a:cancel", "b:complete", "b:fail 274", "c:complete",
                                     "c:success"}));
        QVERIFY(next->result().isNull());
        QCOMPARE(third->result(), DLMS::Variant(quint16(4)));
    }

    void exceptionResponseEndsCommand_data()
    {
        QTest::addColumn<QByteArray>("apdu");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("error");
        // The byte after the tag D8 selects the outcome: 1 is reported as a connection that is not
        // open, while other codes are logged by number. An APDU that ends after the tag counts as
        // code 0.
        QTest::newRow("service not allowed") << hex("D80101") << "dlms connection not open!" << 279;
        QTest::newRow("other") << hex("D80201") << "exception! code: 2" << 284;
        QTest::newRow("no code") << hex("D8") << "exception! code: 0" << 284;
    }
    void exceptionResponseEndsCommand()
    {
        QFETCH(QByteArray, apdu);
        QFETCH(QString, warning);
        QFETCH(int, error);
        DlmsLink link;
        QVERIFY(link.associate());
        const auto refused = get(2);
        const auto next = get(3);
        QStringList trace;
        traceCommand(refused.data(), trace, "a");
        traceCommand(next.data(), trace, "b");
        // Only the first request gets the exception; the queued one gets a normal answer, which
        // shows that the exception ended a command and not the association.
        link.meter = [&](const QByteArray& request) {
            return request.at(11) == 2 ? QList<QByteArray>{apdu} : QList<QByteArray>{answer42};
        };
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(link.core.execute(refused));
        QVERIFY(link.core.execute(next));
        QVERIFY(finished(next));
        QCOMPARE(trace, (QStringList{"a:complete", "a:fail " + QString::number(error),
                                     "b:complete", "b:success"}));
    }

    // Pushed by the meter in a UI frame while a request is out: reported,
    // and not taken as the answer.
    void eventNotificationDuringExchange()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QSignalSpy events(&link.core, &DLMS::Core::eventNotification);
        const auto command = get();
        QVERIFY(link.core.execute(command));
        QVERIFY(link.waitRequests(1));

        link.io->deliver(HdlcWire::fromMeter(0x13, hex("E6E700 C2 00 00 03 0100010800FF 02 1200FF")));
        // Once the event has been reported the frame has been handled, so a command that is still
        // Pending below has really ignored it.
        QVERIFY(events.wait(10000));
        const auto event = events.at(0).at(0).value<QSharedPointer<DLMS::Event>>();
        QCOMPARE(int(event->classId), 3);
        QCOMPARE(event->logicalName.toString(), QString("1.0.1.8.0.255"));
        QCOMPARE(int(event->attribute), 2);
        // The trailing bytes 12 00FF decode to a 16-bit unsigned 255, which cannot be confused
        // with the 42 of the real answer.
        QCOMPARE(event->value, DLMS::Variant(quint16(255)));
        QCOMPARE(int(command->status()), int(DlmsCommand::Pending));

        link.reply(answer42);
        QVERIFY(finished(command));
        QCOMPARE(command->result(), DLMS::Variant(quint16(42)));
    }

    // Asked for from another thread, run in the core's; the outcome comes
    // as signals.
    void openAssociation_data()
    {
        QTest::addColumn<QByteArray>("aare");
        QTest::addColumn<int>("error");
        // Field A2 carries the result (0 accepted, 1 refused) and A3 the diagnostic. The user
        // information in BE ends with the meter's PDU size 01F4, which is 500, and 0007. The
        // length byte 29 covers 11 + 5 + 7 + 18 = 41 bytes and has to be adjusted when a field
        // changes size.
        QTest::newRow("accepted")
            << hex("6129 A109060760857405080101 A203020100 A305A103020100"
                   "BE10040E0800065F1F040000 1E1D 01F4 0007")
            << 0;
        QTest::newRow("refused")
            << hex("6129 A109060760857405080101 A203020101 A305A10302010D"
                   "BE10040E0800065F1F040000 1E1D 01F4 0007")
            << 288;
    }
    void openAssociation()
    {
        QFETCH(QByteArray, aare);
        QFETCH(int, error);
        DlmsLink link;
        QVERIFY(link.openLink());
        link.meter = [&](const QByteArray&) { return QList<QByteArray>{aare}; };
        QSignalSpy opened(&link.core, &DLMS::Core::onOpenConnection);
        QSignalSpy connected(&link.core, &DLMS::Core::connected);
        DLMS::AssociationSettings settings = DLMS::publicClientSettings;
        settings.keepAliveEnabled = false;
        // Starts at -1 so that a caller thread that never ran open() cannot pass for a 0.
        int result = -1;
        QThread* caller = QThread::create([&] { result = int(link.core.open(settings)); });
        caller->start();
        // This blocks the thread the core lives in, so open() has to return without waiting for
        // the core's event loop; if it waited, the call would hang here until the 10 s are over.
        QVERIFY(caller->wait(10000));
        delete caller;
        QCOMPARE(result, 0);

        // Early enough even though open() has returned: the exchange with the meter runs in this
        // thread's event loop, which starts turning in the wait below.
        if (error != 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^assotiation result error:"));
        QVERIFY(opened.wait(10000));
        QCOMPARE(int(opened.at(0).at(0).value<DLMS::Error>()), error);
        QCOMPARE(connected.count(), error == 0 ? 1 : 0);
        QCOMPARE(link.requests.size(), 1);
        // 60 is the tag of an AARQ, the association request.
        QVERIFY(link.requests.at(0).startsWith(hex("60")));
        QCOMPARE(link.core.isOpen(), error == 0);
        QCOMPARE(int(link.core.status()), error == 0 ? 3 : 0);
        // The requested settings keep the 1024 the client asked for, whatever the meter answers;
        // the settings in force take over the 500 from the AARE.
        QCOMPARE(int(link.core.requestedSettings().maxPduSize), 1024);
        if (error == 0)
            QCOMPARE(int(link.core.settingsInForce().maxPduSize), 500);
        QCOMPARE(link.core.execute(get()), error == 0);
    }

    void operationCodesByState()
    {
        DlmsLink link;
        // Not open, no link.
        QCOMPARE(int(link.core.open(DLMS::publicClientSettings)), 278);
        QCOMPARE(int(link.core.lastError()), 278);
        QCOMPARE(int(link.core.close()), 279);
        QCOMPARE(int(link.core.cancel()), 282);
        QVERIFY(!link.core.execute(get()));

        // Open and idle.
        QVERIFY(link.associate());
        // With an association in place and no command running, a second open() gives 280 instead.
        QCOMPARE(int(link.core.open(DLMS::publicClientSettings)), 280);
        QCOMPARE(int(link.core.cancel()), 282);
        QCOMPARE(int(link.core.close()), 0);
        // close() returned 0 because it only queues the call to the state. The state then logs
        // this warning and the association stays usable, as the execute() below needs.
        QTest::ignoreMessage(QtWarningMsg, "this state not support close");
        QTest::qWait(1); // the state's close runs queued

        // A command running.
        const auto command = get();
        QVERIFY(link.core.execute(command));
        // The change of state happens inside execute(), with no turn of the event loop in between.
        QCOMPARE(link.core.state()->name(), QString("StageExchange"));
        QCOMPARE(int(link.core.open(DLMS::publicClientSettings)), 282);
        QCOMPARE(int(link.core.close()), 279);
        // A running command blocks open() and close(), but further commands are still accepted and
        // queued.
        QVERIFY(link.core.execute(get(3)));
        QCOMPARE(int(link.core.cancel()), 0);
        QVERIFY(finished(command));
        QCOMPARE(int(command->status()), int(DlmsCommand::Cancelled));
    }

    void closeWithoutLinkDoesNothing()
    {
        DlmsLink link;
        // Puts the core into the open state by hand, with no link and no AARQ behind it, a
        // combination that associate() would not produce.
        link.core.setState(QSharedPointer<DLMS::StateOpen>::create(&link.core, &link.core),
                           DLMS::Core::None, DLMS::NoError);
        QVERIFY(link.core.isOpen());
        QCOMPARE(int(link.core.close()), 0);
        QTest::qWait(1); // nothing is queued, so nothing is logged
    }

    void linkLoss()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QStringList trace;
        const auto running = get(2);
        const auto first = get(3);
        const auto second = get(4);
        traceCommand(running.data(), trace, "run");
        traceCommand(first.data(), trace, "w1");
        traceCommand(second.data(), trace, "w2");
        DLMS::Core& core = link.core;
        // Core signals go into the same list as the command signals, so the comparison below also
        // fixes their order relative to each other.
        connect(&core, &DLMS::Core::disconnected, [&] { trace << "disconnected"; });
        connect(&core, &DLMS::Core::onCloseConnection,
                [&](DLMS::Error e) { trace << "close " + QString::number(int(e)); });
        const auto flag = [&](const char* name) {
            // The name is captured by value and the list by reference, because the returned lambda
            // outlives this call while the list lives as long as the test.
            return [&trace, name](bool on) { trace << QString(name) + (on ? " on" : " off"); };
        };
        connect(&core, &DLMS::Core::availableOpen, flag("open"));
        connect(&core, &DLMS::Core::availableQuery, flag("query"));
        connect(&core, &DLMS::Core::availableClose, flag("close"));
        connect(&core, &DLMS::Core::availableCancel, flag("cancel"));
        QSignalSpy changes(&core, &DLMS::Core::executeCommandChange);

        QVERIFY(core.execute(running));
        QVERIFY(core.execute(first));
        QVERIFY(core.execute(second));
        QVERIFY(link.waitRequests(1));
        // Drops what starting the commands recorded, so the lists hold the effects of the link
        // loss alone.
        trace.clear();
        changes.clear();

        QVERIFY(link.hdlc->reset() == DLMS::NoError);
        QVERIFY(finished(second));
        // The running command fails with 278 because its request was out; the two waiting ones
        // were never sent and are cancelled. They all end before the core announces the loss, so a
        // handler of "disconnected" finds no command left, and the availability flags change last.
        QCOMPARE(trace, (QStringList{"run:complete", "run:fail 278", "w1:complete", "w1:cancel",
                                     "w2:complete", "w2:cancel", "disconnected", "close 278",
                                     "open on", "query off", "close off", "cancel off"}));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(int(core.status()), 0);
        QVERIFY(!core.execute(get()));
        QVERIFY(core.commandModel()->isEmpty());
    }

    // Commands submitted from another thread while the link goes: each one is
    // refused or ends; none stays queued, silent, for the next association,
    // nor is dropped when the queue reports new commands while one is taken.
    void executeRacesLinkLoss()
    {
        DlmsLink link;
        for (int cycle = 0; cycle < 100; ++cycle) {
            QVERIFY(link.associate());
            QList<QSharedPointer<DlmsCommand>> accepted;
            std::atomic_bool stop{false};
            QThread* submitter = QThread::create([&] {
                // The cap bounds the work of a cycle if the loop runs much faster than the link is
                // lost.
                while (!stop && accepted.size() < 5000) {
                    const auto command = get();
                    // A refused command gets no outcome and would stay Pending, so only accepted
                    // ones are kept for the check. The list has no lock: this thread reads it
                    // after the submitter has been joined.
                    if (link.core.execute(command))
                        accepted << command;
                }
            });
            submitter->start();
            // Waits 0, 1, 2 or 3 ms in turn, so the loss hits the submitter at different moments.
            QTest::qWait(cycle % 4);
            QCOMPARE(int(link.hdlc->reset()), 0);
            QVERIFY(QTest::qWaitFor([&] { return link.core.status() == DLMS::Core::NoAssociation; }, 10000));
            // Gives the submitter a little time to try its luck after the association has gone as
            // well.
            QTest::qWait(1);
            stop = true;
            QVERIFY(submitter->wait(10000));
            delete submitter;
            // Delivers what was posted before the submitter stopped. The model and the commands
            // are checked after that, or work still in the event queue would look like a forgotten
            // command.
            QCoreApplication::processEvents();
            QVERIFY(link.core.commandModel()->isEmpty());
            for (const auto& command : qAsConst(accepted))
                QVERIFY2(command->status() != DlmsCommand::Pending, qPrintable(QString("cycle %1").arg(cycle)));
        }
    }

    // The link refuses to close mid-exchange and stays up: the association,
    // the running command and the queue are kept.
    void refusedLinkCloseKeepsAssociation()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QStringList trace;
        const auto running = get(2);
        const auto waiting = get(3);
        traceCommand(running.data(), trace, "run");
        traceCommand(waiting.data(), trace, "wait");
        QSignalSpy closed(&link.core, &DLMS::Core::onCloseConnection);
        QSignalSpy disconnected(&link.core, &DLMS::Core::disconnected);
        QSignalSpy linkClosed(link.hdlc.data(), &HDLC::Core::onCloseConnection);
        QVERIFY(link.core.execute(running));
        QVERIFY(link.core.execute(waiting));
        QVERIFY(link.waitRequests(1));

        // Zero only says that the request to close was taken. The refusal comes later as 265 in
        // the link's onCloseConnection signal.
        QCOMPARE(int(link.hdlc->close()), 0);
        QVERIFY(linkClosed.wait(10000));
        QCOMPARE(int(linkClosed.at(0).at(0).value<DLMS::Error>()), 265);
        QVERIFY(link.hdlc->isConnected());
        QCOMPARE(closed.count() + disconnected.count(), 0);
        QCOMPARE(int(link.core.status()), int(DLMS::Core::Associated));
        // The core must still be in its exchange state, not merely report an association, for the
        // reply below to reach the running command.
        QVERIFY(link.core.state().dynamicCast<DLMS::StateExchange>());
        QVERIFY(trace.isEmpty());

        link.reply(answer42);
        QVERIFY(link.waitRequests(2));
        link.reply(answer42);
        QVERIFY(finished(waiting));
        QCOMPARE(trace, (QStringList{"run:complete", "run:success", "wait:complete", "wait:success"}));
        QCOMPARE(closed.count(), 0);
    }

    void commandsRunInSubmissionOrder()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QStringList trace;
        QList<QSharedPointer<DlmsCommand>> commands;
        for (quint8 attribute : {2, 3, 4}) {
            commands << get(attribute);
            traceCommand(commands.last().data(), trace, QString::number(attribute));
        }
        QSignalSpy changes(&link.core, &DLMS::Core::executeCommandChange);
        link.meter = [&](const QByteArray& request) {
            // Submitted while the second runs: waits behind the third.
            if (link.requests.size() == 2) {
                commands << get(5);
                traceCommand(commands.last().data(), trace, "5");
                link.core.execute(commands.last());
            }
            // Echoes the attribute as the value: byte 11 follows tag 11, an 8-bit unsigned, so
            // attribute 3 comes back as 3. A result that went to the wrong command would show.
            return QList<QByteArray>{hex("C401C1 00 11") + request.mid(11, 1)};
        };
        for (int i = 0; i < 3; ++i)
            QVERIFY(link.core.execute(commands.at(i)));
        // commands.last() is the fourth command only once the callback has added it; waiting on it
        // earlier would watch the third.
        QTRY_COMPARE_WITH_TIMEOUT(commands.size(), 4, 10000);
        QVERIFY(finished(commands.last()));

        QCOMPARE(trace, (QStringList{"2:complete", "2:success", "3:complete", "3:success",
                                     "4:complete", "4:success", "5:complete", "5:success"}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(int(link.requests.at(i).at(11)), i + 2);
            QCOMPARE(commands.at(i)->result(), DLMS::Variant(quint8(i + 2)));
            // Each command causes two changes, its start and a null pointer at its end. For i = 1
            // these are entries 2 and 3.
            QCOMPARE(changes.at(2 * i).at(0).value<QSharedPointer<DlmsCommand>>(), commands.at(i));
            QVERIFY(changes.at(2 * i + 1).at(0).value<QSharedPointer<DlmsCommand>>().isNull());
        }
    }

    // The next command waits until the link has dropped the cancelled
    // exchange, so the link does not refuse it.
    void cancelRunningCommand()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        QStringList trace;
        const auto cancelled = get(2);
        const auto waiting = get(3);
        traceCommand(cancelled.data(), trace, "a");
        traceCommand(waiting.data(), trace, "b");
        QSignalSpy linkExchanges(link.hdlc.data(), &HDLC::Core::onDataExchange);
        QVERIFY(link.core.execute(cancelled));
        QVERIFY(link.core.execute(waiting));
        QVERIFY(link.waitRequests(1));

        QCOMPARE(int(link.core.cancel()), 0);
        // The meter has not answered the first request, so the second can go out only because the
        // cancel released the link.
        QVERIFY(link.waitRequests(2));
        QCOMPARE(trace, (QStringList{"a:complete", "a:cancel"}));
        QCOMPARE(linkExchanges.count(), 1); // the cancelled one, before b went out
        QCOMPARE(int(link.requests.at(1).at(11)), 3);

        link.reply(answer42);
        QVERIFY(finished(waiting));
        QCOMPARE(trace, (QStringList{"a:complete", "a:cancel", "b:complete", "b:success"}));
    }

    // The cores run in a protocol thread; commands come from this one and
    // their outcomes return here as queued signals.
    void commandsFromAnotherThread()
    {
        DlmsLink link;
        // Captures nothing, so it does not matter which thread calls it after the move.
        link.meter = [](const QByteArray& request) {
            return QList<QByteArray>{hex("C401C1 00 11") + request.mid(11, 1)};
        };
        QThread protocol;
        protocol.start();
        QThread* const main = QThread::currentThread();
        link.io->moveToThread(&protocol);
        link.hdlc->moveToThread(&protocol);
        link.core.moveToThread(&protocol);
        // The model does not follow the core into the protocol thread; it stays with the thread
        // that made the core.
        QCOMPARE(link.core.commandModel()->thread(), main);

        QVERIFY(link.hdlc->open(HDLC::Parameters(), 17, 1, 16) == DLMS::NoError);
        QTRY_VERIFY_WITH_TIMEOUT(link.hdlc->isConnected(), 10000);
        // Runs in the core's thread, where the state object has to be created. The blocking call
        // also makes sure the core is open before the first execute().
        QMetaObject::invokeMethod(&link.core, [&link] {
            link.core.settingsInForce().keepAliveEnabled = false;
            link.core.setState(QSharedPointer<DLMS::StateOpen>::create(&link.core, &link.core),
                               DLMS::Core::None, DLMS::NoError);
        }, Qt::BlockingQueuedConnection);

        QList<int> done;
        QList<QThread*> threads;
        QList<QSharedPointer<DlmsCommand>> commands;
        for (quint8 attribute = 2; attribute < 8; ++attribute) {
            commands << get(attribute);
            // With this test object as the context the slot runs in the main thread, so the two
            // lists need no lock. The attribute is copied because the loop variable moves on
            // before the signal arrives.
            connect(commands.last().data(), &DlmsCommand::executeSuccess, this, [&, attribute] {
                done << attribute;
                threads << QThread::currentThread();
            });
            QVERIFY(link.core.execute(commands.last()));
        }
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 6, 10000);
        QCOMPARE(done, (QList<int>{2, 3, 4, 5, 6, 7}));
        for (int i = 0; i < commands.size(); ++i) {
            QCOMPARE(commands.at(i)->result(), DLMS::Variant(quint8(i + 2)));
            QCOMPARE(threads.at(i), main);
        }
        QTRY_COMPARE_WITH_TIMEOUT(link.core.commandModel()->rowCount(), 0, 10000);

        // An object can be moved away only from the thread it lives in, so the move back runs
        // there, while that thread's event loop still turns. Afterwards link is destroyed in the
        // thread that owns its objects.
        QMetaObject::invokeMethod(&link.core, [&] {
            link.core.moveToThread(main);
            link.hdlc->moveToThread(main);
            link.io->moveToThread(main);
        }, Qt::BlockingQueuedConnection);
        protocol.quit();
        QVERIFY(protocol.wait(10000));
    }

    void refusedRequestFailsAtOnce()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        // The link is busy with an exchange of its own.
        QCOMPARE(int(link.hdlc->send(QSharedPointer<QByteArray>::create(hex("E6E600 C001")))), 0);
        const auto command = get();
        QStringList trace;
        traceCommand(command.data(), trace, "c");
        // Sets up command and state by hand, so that entering the exchange state makes it send
        // while the link is taken.
        link.core.setCurrentCommand(command);
        QTest::ignoreMessage(QtWarningMsg, "this state not support send");
        link.core.setState(QSharedPointer<DLMS::StateExchange>::create(&link.core, &link.core),
                           DLMS::Core::None, DLMS::NoError);
        // The failure is complete as soon as setState() returns; no event loop has run since. The
        // core is back in the open state with no current command, ready for the next one.
        QCOMPARE(trace, (QStringList{"c:complete", "c:fail 264"}));
        QVERIFY(link.core.currentCommand().isNull());
        QCOMPARE(link.core.state()->name(), QString("StateOpen"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file.
KALVIO_TEST(DlmsCoreTest)
#include "tst_DlmsCoreTest.moc"
