/*
 * Runs the client's real transport, HDLC core and DLMS core against a simulated meter and compares
 * what the client reports with what the meter's server holds. Meter owns the server and its
 * thread, Client owns the protocol thread with the transport and both cores, and the tests act
 * from the main thread. A session is built in order: transport, link, association, then commands
 * through submit() or run(). Signals cross back to the main thread as queued calls and are
 * collected there in Outcome and in the lists of Client, so the tests read them without locks.
 */
#include "AssociationSettings.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "IOSerialPort.h"
#include "IOTcpIp.h"
#include "SelectiveAccess.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "StrategyGet.h"
#include "TestMain.h"
#include "VariantPrinting.h"
#include "states/DlmsEvent.h"

#include "../IO/IOTestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

// The client library against the simulated meter, over TCP and over a pair
// of pseudo-terminals. As in the program, the transport and both cores live
// in a protocol thread and the commands come from this one; the meter has a
// thread of its own.
namespace {

// Upper limit in milliseconds for one wait. It is there to end a hung test, not to measure speed;
// tests that care about time have limits of their own.
constexpr int Wait = 30000;
// Both secrets are used twice, in Meter for the server and in settingsFor() for the client, and
// have to agree for an association to be accepted.
const QString LowSecret = QStringLiteral("123456");
const QString HighSecret = QStringLiteral("1234567890123456");
const DLMS::Obis ProfileName(QStringLiteral("1.0.99.2.0.255"));
const DLMS::Obis ClockName(QStringLiteral("0.0.1.0.0.255"));
const DLMS::Obis NoteName(QStringLiteral("0.128.96.0.0.255"));
const DLMS::Obis EnergyName(QStringLiteral("1.0.1.8.0.255"));
// Small enough that every profile read and the long write need blocks.
constexpr quint16 PduSize = 256;
// The three 32-bit columns alone take 40 * 12 = 480 bytes, which is more than one PDU of 256
// holds. Fewer rows could turn the block transfers into single answers.
constexpr int ProfileRows = 40;

// One row per 900 s from midnight UTC, the same period that addProfile() is given. Row 10 is 02:30
// and row 29 is 07:15.
DLMS::Variant timeOfRow(int row)
{
    const QDateTime time = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(row) * 900);
    return DLMS::Variant(time, 0, 0);
}

// Every column is computed from the row number, so a missing or swapped row shows in the
// comparison. Row 10 holds 100070, 100 and 0xFFFF000A; the last column lies above the signed
// 32-bit range, which would expose a value decoded as signed.
QVector<DLMS::Variant> profileRow(int row)
{
    return {timeOfRow(row), DLMS::Variant(quint32(100000 + row * 7)), DLMS::Variant(quint32(row * row)),
            DLMS::Variant(quint32(0xFFFF0000u + quint32(row)))};
}

// Builds the expected result of a selective read. Both ends are included and counted from 0, and
// the first columns are kept: rows(2, 31, 3) is 30 rows of three values.
DLMS::Variant rows(int from, int to, int columns)
{
    QVector<DLMS::Variant> selected;
    for (int row = from; row <= to; ++row)
        selected << DLMS::Variant(profileRow(row).mid(0, columns), true);
    return DLMS::Variant(selected);
}

// The meter: HDLC side and DLMS server, served from its own thread.
struct Meter
{
    // The server is filled before the thread starts, and attached to the meter last.
    Meter()
    {
        SimDlmsServer::Settings settings = server.settings();
        settings.maxReceivePduSize = PduSize;
        server.setSettings(settings);
        // 32 and 48 are the client addresses that the reader and configurator settings present;
        // associateAndIdentify compares the two sides.
        server.setClient(32, SimDlmsServer::LowLevel, LowSecret.toUtf8());
        server.setClient(48, SimDlmsServer::HighLevel, HighSecret.toUtf8());

        server.addObject(8, ClockName);
        server.addObject(3, EnergyName);
        server.setAttribute(EnergyName, 2, DLMS::Variant(quint32(1234567)));
        QVector<QVector<DLMS::Variant>> table;
        for (int row = 0; row < ProfileRows; ++row)
            table << profileRow(row);
        // Four capture columns to match the four values of profileRow(). The energy register
        // stands in for the three number columns, and only the clock in front is used for
        // selection by range.
        server.addProfile(ProfileName,
                          {{8, ClockName, 2}, {3, EnergyName, 2}, {3, EnergyName, 2}, {3, EnergyName, 2}},
                          table, 900);
        // Starts out empty and writable, so a test can tell a stored note from one that never
        // arrived.
        server.addData(NoteName, DLMS::Variant(QByteArray()), SimDlmsServer::ReadWrite);

        // A plain pointer without a parent, since the object moves to another thread. The
        // connection to finished() deletes it there when the thread ends.
        meter = new SimMeter;
        meter->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, meter, &QObject::deleteLater);
        thread.start();
        attachDlmsServer(meter, &server);
    }
    ~Meter()
    {
        // The thread is stopped and joined in the destructor body, before the members go, so the
        // meter is no longer running when the server is destroyed.
        meter->stop();
        thread.quit();
        thread.wait();
    }

    SimDlmsServer server;
    SimMeter* meter = nullptr;
    QThread thread;
};

// Outcome of one command as its signals told it, in order.
struct Outcome
{
    QStringList trace;
    // A command that was accepted leaves two entries, "complete" and then its outcome. A refused
    // one leaves the single entry "refused", so this stays false for it.
    bool finished() const { return trace.size() == 2; }
};

// The client side: transport, HDLC core and DLMS core in a protocol thread.
class Client : public QObject
{
public:
    Client()
    {
        // An empty object that gives invokeMethod() a target in the protocol thread before the
        // cores exist.
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }
    ~Client() override
    {
        // Taken here because the lambda runs in the protocol thread, where currentThread() would
        // name that one.
        QThread* const here = QThread::currentThread();
        // The objects are deleted in the thread they live in, and users before what they use: DLMS
        // core, HDLC core, transport. The call blocks and needs a running event loop there, so it
        // comes before quit(). The context is pushed back to the calling thread, which then
        // destroys it as a member.
        QMetaObject::invokeMethod(
            &m_context,
            [this, here] {
                delete m_core;
                m_hdlc.reset();
                m_io.reset();
                m_context.moveToThread(here);
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool connectTcp(quint16 port, const HDLC::Timeouts& timeouts = HDLC::Timeouts())
    {
        // Written in the protocol thread and read here; that needs no lock because build() returns
        // after the lambda has finished.
        bool ok = false;
        // The cores are built even if the transport did not open, so the return value has to be
        // checked before the session is used.
        build(timeouts, [&] {
            auto io = QSharedPointer<IO::IOTcpIp>::create();
            ok = io->open(QStringLiteral("127.0.0.1"), port, false);
            return io;
        });
        return ok;
    }
    bool connectSerial(const QString& path, const HDLC::Timeouts& timeouts = HDLC::Timeouts())
    {
        bool ok = false;
        build(timeouts, [&] {
            auto io = QSharedPointer<IO::IOSerialPort>::create();
            ok = io->open(path);
            return io;
        });
        return ok;
    }

    // The error the link or association reported; -1 when none came in time.
    int openLink(quint16 client)
    {
        // Cleared first so that the first entry found below belongs to this attempt and not to an
        // earlier one.
        m_linkOpened.clear();
        // -2 marks a request refused at the call, apart from -1 for silence and from the codes
        // that arrive by signal.
        if (m_hdlc->open(HDLC::Parameters(), 17, 1, client) != DLMS::NoError)
            return -2;
        return QTest::qWaitFor([&] { return !m_linkOpened.isEmpty(); }, Wait) ? m_linkOpened.first() : -1;
    }
    int associate(DLMS::AssociationSettings settings)
    {
        settings.keepAliveEnabled = false;
        // The same 256 as the meter's receive limit, so that transfers need blocks in both
        // directions whatever the chosen settings say.
        settings.maxPduSize = PduSize;
        m_opened.clear();
        // Same convention as openLink(): 0 for success, a positive code from the signal, -1 when
        // nothing came, -2 when refused at once.
        if (m_core->open(settings) != DLMS::NoError)
            return -2;
        return QTest::qWaitFor([&] { return !m_opened.isEmpty(); }, Wait) ? m_opened.first() : -1;
    }

    // Queues a command; its signals are recorded in outcome.
    QSharedPointer<DlmsCommand> submit(quint8 type, const DLMS::Obis& name, quint8 index, quint16 classId,
                                       std::shared_ptr<Outcome> outcome, const DLMS::Variant& parameter = {},
                                       quint8 selector = 0)
    {
        auto command = QSharedPointer<DlmsCommand>::create(type, name, index, classId, parameter, selector);
        DlmsCommand* c = command.data();
        // Connected before execute(), or a fast outcome could be lost. With this object as context
        // the lambdas run in the main thread, and they share ownership of the outcome, so a late
        // signal is harmless after the caller has dropped its copy.
        connect(c, &DlmsCommand::executeComplete, this, [outcome] { outcome->trace << "complete"; });
        connect(c, &DlmsCommand::executeSuccess, this, [outcome] { outcome->trace << "success"; });
        connect(c, &DlmsCommand::executeFail, this,
                [outcome](DLMS::Error error) { outcome->trace << QStringLiteral("fail %1").arg(int(error)); });
        connect(c, &DlmsCommand::executeCancel, this, [outcome] { outcome->trace << "cancel"; });
        // A refused command sends no signals, so the refusal is noted by hand to give the trace
        // something to show.
        if (!m_core->execute(command))
            outcome->trace << "refused";
        return command;
    }
    // Runs one command to its end; its signals, "timeout" when it did not end.
    QStringList run(QSharedPointer<DlmsCommand>* command, quint8 type, const DLMS::Obis& name, quint8 index,
                    quint16 classId, const DLMS::Variant& parameter = {}, quint8 selector = 0)
    {
        auto outcome = std::make_shared<Outcome>();
        *command = submit(type, name, index, classId, outcome, parameter, selector);
        // The check for "refused" ends the wait at once; otherwise a refused command would hold
        // the test for the full 30 s, because finished() needs two entries. The command pointer is
        // already set by now, so the caller can look at its result in any case.
        if (!QTest::qWaitFor([&] { return outcome->finished() || outcome->trace.contains("refused"); }, Wait))
            outcome->trace << "timeout";
        return outcome->trace;
    }
    DLMS::Variant read(const DLMS::Obis& name, quint8 index, quint16 classId, QStringList* trace)
    {
        QSharedPointer<DlmsCommand> command;
        *trace = run(&command, DlmsCommand::Get, name, index, classId);
        // On failure this is whatever the command holds, so callers check the trace along with the
        // value.
        return command->result();
    }

    // An association ends with its link.
    bool closeAll()
    {
        if (m_hdlc->close() != DLMS::NoError)
            return false;
        // closedErrors is not cleared here, unlike the lists in openLink() and associate(). It
        // collects over the life of the Client, and tests compare it to see exactly which closings
        // were reported.
        return QTest::qWaitFor([&] { return !m_hdlc->isConnected() && !closedErrors.isEmpty(); }, Wait);
    }

    DLMS::Core* core() const { return m_core; }
    QSharedPointer<HDLC::Core> hdlc() const { return m_hdlc; }

    QList<QSharedPointer<DLMS::Event>> events;
    // Filled in the main thread by the connections made in build(), so tests can read it directly
    // between waits.
    QList<int> closedErrors;

private:
    template <typename Make>
    void build(const HDLC::Timeouts& timeouts, Make make)
    {
        // The transport and the cores are created in the protocol thread and so belong to it, as
        // their timers and sockets require. Capturing by reference is possible because the call
        // blocks until the lambda is done.
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                m_io = make();
                m_hdlc = QSharedPointer<HDLC::Core>::create(m_io, timeouts);
                m_core = new DLMS::Core(m_hdlc);
            },
            Qt::BlockingQueuedConnection);
        // The slots have this object as context and therefore run in the main thread. Connecting
        // after the build misses nothing: neither the link nor an association has been asked for
        // yet.
        connect(m_hdlc.data(), &HDLC::Core::onOpenConnection, this,
                [this](DLMS::Error error) { m_linkOpened << int(error); });
        connect(m_core, &DLMS::Core::onOpenConnection, this, [this](DLMS::Error error) { m_opened << int(error); });
        connect(m_core, &DLMS::Core::onCloseConnection, this,
                [this](DLMS::Error error) { closedErrors << int(error); });
        connect(m_core, &DLMS::Core::eventNotification, this,
                [this](QSharedPointer<DLMS::Event> event) { events << event; });
    }

    QThread m_thread;
    // Lives in the protocol thread: the target of calls to run there.
    QObject m_context;
    QSharedPointer<IO::IIO> m_io;
    QSharedPointer<HDLC::Core> m_hdlc;
    // Not a shared pointer like the two above; the destructor deletes it, ahead of the link it was
    // built on.
    DLMS::Core* m_core = nullptr;
    QList<int> m_linkOpened;
    QList<int> m_opened;
};

DLMS::AssociationSettings settingsFor(const QString& client)
{
    // An unknown name is treated as the configurator, so a typing error here gives high-level
    // security and not an error. The public client has no password to fill in.
    DLMS::AssociationSettings settings;
    if (client == QLatin1String("public")) {
        settings = DLMS::publicClientSettings;
    } else if (client == QLatin1String("reader")) {
        settings = DLMS::readerSettings;
        settings.password = LowSecret;
    } else {
        settings = DLMS::configuratorSettings;
        settings.password = HighSecret;
    }
    return settings;
}

} // namespace

class DlmsEndToEndTest : public QObject
{
    Q_OBJECT
private:
    // A client linked and associated over the row's transport.
    bool start(Meter& meter, Client& session, const QString& who, IOTest::PtyPair& pty,
               const HDLC::Timeouts& timeouts = HDLC::Timeouts())
    {
        // QFETCH reads the row of the running test function, so a test that calls this helper
        // needs a "transport" column in its data.
        QFETCH(QString, transport);
        if (transport == QLatin1String("tcp")) {
            // The meter listens first because its port is known only after that.
            if (!meter.meter->listen() || !session.connectTcp(meter.meter->port(), timeouts))
                return false;
        } else {
            QString error;
            if (!pty.start(&error)) {
                qWarning() << error;
                return false;
            }
            // The two ends of the pseudo-terminal pair play the two sides of a serial cable. The
            // caller owns the pair, which has to live as long as the session uses it.
            if (!meter.meter->openSerial(pty.meterEnd()) || !session.connectSerial(pty.transportEnd(), timeouts))
                return false;
        }
        const DLMS::AssociationSettings settings = settingsFor(who);
        // The address goes into the link as well as the association, since the HDLC side has to
        // present the same client as the AARQ.
        if (session.openLink(settings.clientAddress) != 0)
            return false;
        return session.associate(settings) == 0;
    }

    void addTransports()
    {
        QTest::addColumn<QString>("transport");
        QTest::newRow("tcp") << "tcp";
        QTest::newRow("serial") << "serial";
    }

private slots:
    void associateAndIdentify_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("client");
        // Two transports times three clients give six rows, named for example "tcp reader".
        for (const char* transport : {"tcp", "serial"})
            for (const char* client : {"public", "reader", "configurator"})
                QTest::addRow("%s %s", transport, client) << transport << client;
    }
    void associateAndIdentify()
    {
        QFETCH(QString, client);
        Meter meter;
        Client session;
        IOTest::PtyPair pty;
        QVERIFY(start(meter, session, client, pty));
        // The server's own view confirms that it recognised the client, not merely that some
        // association was opened.
        QCOMPARE(meter.server.associatedClient(), quint8(settingsFor(client).clientAddress));
        QCOMPARE(session.core()->status(), quint8(DLMS::Core::Associated));

        for (const DLMS::Obis& name : {SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                       SimDlmsServer::firmwareName, SimDlmsServer::serialNumberName}) {
            QStringList trace;
            const DLMS::Variant value = session.read(name, 2, 1, &trace);
            QCOMPARE(trace, (QStringList{"complete", "success"}));
            // Compared with the value the server holds instead of a literal, so the simulated
            // identity can change without touching the test.
            QCOMPARE(value, meter.server.value(name, 2));
        }

        QVERIFY(session.closeAll());
        QCOMPARE(session.core()->status(), quint8(DLMS::Core::NoAssociation));
    }

    void profileByEntryAndRange_data() { addTransports(); }
    void profileByEntryAndRange()
    {
        Meter meter;
        Client session;
        IOTest::PtyPair pty;
        QVERIFY(start(meter, session, "reader", pty));

        QSharedPointer<DlmsCommand> command;
        // Entries and columns count from 1 on the wire and the last one is included: entries 3 to
        // 32 are rows 2 to 31, and columns 1 to 3 leave out the fourth. The final 2 is the
        // selector for access by entry.
        QCOMPARE(session.run(&command, DlmsCommand::Get, ProfileName, 2, 7,
                             DLMS::entryDescriptor(3, 32, 1, 3), 2),
                 (QStringList{"complete", "success"}));
        QCOMPARE(command->resultCode(), quint8(0));
        QCOMPARE(command->result(), rows(2, 31, 3));
        // Each further block is asked for with a GetNext, so more than one of them means an answer
        // in at least three blocks. The count is kept because the server goes on adding to it.
        const int blocksByEntry = meter.server.count(SimDlmsServer::Service::GetNext);
        QVERIFY(blocksByEntry > 1);

        // Selector 1 picks by a range of the clock column. The times of rows 10 and 29 are both
        // included, which makes 20 rows, with all four columns.
        QCOMPARE(session.run(&command, DlmsCommand::Get, ProfileName, 2, 7,
                             DLMS::rangeDescriptor(timeOfRow(10), timeOfRow(29), {8, ClockName, 2}), 1),
                 (QStringList{"complete", "success"}));
        QCOMPARE(command->resultCode(), quint8(0));
        QCOMPARE(command->result(), rows(10, 29, 4));
        QVERIFY(meter.server.count(SimDlmsServer::Service::GetNext) > blocksByEntry + 1);
        QVERIFY(session.closeAll());
    }

    void writeInBlocksAndExecute_data() { addTransports(); }
    void writeInBlocksAndExecute()
    {
        Meter meter;
        // Method 1 of the register returns 77, a value that no attribute in this test has, so the
        // result must come from the call.
        meter.server.setMethod(EnergyName, 1, 0, DLMS::Variant(quint16(77)));
        Client session;
        IOTest::PtyPair pty;
        QVERIFY(start(meter, session, "configurator", pty));

        // 768 bytes, three times the PDU size, so the value cannot fit into one request.
        QByteArray note(3 * PduSize, '\0');
        for (int i = 0; i < note.size(); ++i)
            note[i] = char(i * 7);
        QSharedPointer<DlmsCommand> command;
        QCOMPARE(session.run(&command, DlmsCommand::Set, NoteName, 2, 1, DLMS::Variant(note)),
                 (QStringList{"complete", "success"}));
        QCOMPARE(command->resultCode(), quint8(0));
        QVERIFY(meter.server.count(SimDlmsServer::Service::SetBlock) > 1);
        // Read on the server side, which checks the joined blocks without relying on a second
        // transfer through the client.
        QCOMPARE(meter.server.value(NoteName, 2), DLMS::Variant(note));

        QCOMPARE(session.run(&command, DlmsCommand::Action, EnergyName, 1, 3, DLMS::Variant(qint8(0))),
                 (QStringList{"complete", "success"}));
        QCOMPARE(command->resultCode(), quint8(0));
        QCOMPARE(command->result(), DLMS::Variant(quint16(77)));
        QCOMPARE(meter.server.requests().last().service, SimDlmsServer::Service::Action);
        QVERIFY(session.closeAll());
    }

    void eventNotification_data() { addTransports(); }
    void eventNotification()
    {
        Meter meter;
        Client session;
        IOTest::PtyPair pty;
        QVERIFY(start(meter, session, "public", pty));

        // The link passes on notifications only during an exchange (an idle
        // one drops what comes unasked), so the meter sends it in place of
        // its first answer, which follows on the next poll.
        meter.server.notify(3, EnergyName, 2, DLMS::Variant(quint32(4321)), SimDlmsServer::Delivery::UiOnPoll);
        QStringList trace;
        // The read must return the stored 1234567 and not the 4321 of the notification that came
        // first.
        QCOMPARE(session.read(EnergyName, 2, 3, &trace), DLMS::Variant(quint32(1234567)));
        // The event reaches the list by a signal of its own, so it is waited for separately from
        // the command.
        QTRY_COMPARE_WITH_TIMEOUT(session.events.size(), 1, Wait);
        const DLMS::Event event = *session.events.first();
        QCOMPARE(event.classId, quint16(3));
        QCOMPARE(event.logicalName, EnergyName);
        QCOMPARE(event.attribute, quint16(2));
        QCOMPARE(event.value, DLMS::Variant(quint32(4321)));
        QCOMPARE(trace, (QStringList{"complete", "success"}));
        QVERIFY(session.closeAll());
    }

    // A broken or hostile meter: every command ends within its time-outs
    // with the code that says why, never with a value the meter did not
    // mean for it, and the next command is served.
    void hostileAnswers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("trace");
        QTest::newRow("another invoke id") << "invoke" << QStringList{"complete", "fail 274"};
        QTest::newRow("GET blocks that never end") << "endless" << QStringList{"complete", "fail 285"};
        QTest::newRow("GET blocks that bring no data") << "empty" << QStringList{"complete", "fail 290"};
        QTest::newRow("a few empty GET blocks, then the data") << "few empty"
                                                                << QStringList{"complete", "success"};
        QTest::newRow("SET answered last block early") << "set" << QStringList{"complete", "fail 290"};
        QTest::newRow("value with a byte after it") << "trailing" << QStringList{"complete", "fail 128"};
    }
    void hostileAnswers()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, trace);
        Meter meter;
        Client session;
        HDLC::Timeouts quick;
        // One second and one repeat keep the rows that run into a time-out well inside the 10 s
        // checked below.
        quick.responseTimeout = 1000;
        quick.repeatCount = 1;
        if (!meter.meter->listen() || !session.connectTcp(meter.meter->port(), quick))
            QFAIL("no TCP session");
        const DLMS::AssociationSettings settings = settingsFor("reader");
        QCOMPARE(session.openLink(settings.clientAddress), 0);
        QCOMPARE(session.associate(settings), 0);

        QSharedPointer<DlmsCommand> command;
        QElapsedTimer clock;
        clock.start();
        QStringList got;
        if (fault == "invoke") {
            meter.server.answerWithOtherInvokeId();
            got = session.run(&command, DlmsCommand::Get, EnergyName, 2, 3);
        } else if (fault == "endless") {
            // The limit is static and so shared by the whole process. It is set back to 0 right
            // after the run, before the later rows read profiles of their own.
            DLMS::StrategyGet::setMaxJoinedSize(4096);
            meter.server.setEndlessBlocks(true);
            got = session.run(&command, DlmsCommand::Get, ProfileName, 2, 7);
            DLMS::StrategyGet::setMaxJoinedSize(0);
            meter.server.setEndlessBlocks(false);
            // 4096 / 128 = 32. Blocks that are at least half full reach the limit before that many
            // requests, so the client must have stopped on the size and not on a time-out.
            QVERIFY(meter.server.count(SimDlmsServer::Service::GetNext) < 4096 / (PduSize / 2));
        } else if (fault == "empty" || fault == "few empty") {
            // -1 makes the meter send empty blocks without end, while the other row sends exactly
            // as many as the client puts up with, which tests the limit from its allowed side.
            meter.server.sendEmptyBlocks(fault == "empty" ? -1 : DLMS::StrategyGet::MaxEmptyBlocks);
            got = session.run(&command, DlmsCommand::Get, ProfileName, 2, 7);
            meter.server.sendEmptyBlocks(0);
            // Doubling the limit leaves room for the blocks with real data in the second row, and
            // still shows that the client gave up early in the first.
            QVERIFY(meter.server.count(SimDlmsServer::Service::GetNext) <= 2 * DLMS::StrategyGet::MaxEmptyBlocks);
            if (fault == "few empty")
                QCOMPARE(command->result(), meter.server.value(ProfileName, 2));
        } else if (fault == "set") {
            meter.server.endSetEarly();
            // 600 bytes need several blocks of a 256-byte PDU, so there is something left to send
            // when the meter claims to be finished. The note must still be empty on the server
            // afterwards.
            got = session.run(&command, DlmsCommand::Set, NoteName, 2, 1, DLMS::Variant(QByteArray(600, 'n')));
            QCOMPARE(meter.server.value(NoteName, 2), DLMS::Variant(QByteArray()));
        } else {
            // One zero byte after a complete value is enough for the client to reject the answer
            // as a whole, even though the value in front of it could be decoded.
            meter.server.appendToNextValue(QByteArray(1, '\0'));
            got = session.run(&command, DlmsCommand::Get, EnergyName, 2, 3);
        }
        QCOMPARE(got, trace);
        QVERIFY(command->result().isNull() || trace.last() == "success");
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));

        QStringList next;
        // Another read on the same association shows that the fault left neither the link nor the
        // queue stuck.
        QCOMPARE(session.read(SimDlmsServer::serialNumberName, 2, 1, &next),
                 meter.server.value(SimDlmsServer::serialNumberName, 2));
        QCOMPARE(next, (QStringList{"complete", "success"}));
        QVERIFY(session.closeAll());
    }

    // GET serial number, cancel, GET model: the meter's late answer to the
    // first never becomes the result of the second.
    void lateAnswerAfterCancel()
    {
        Meter meter;
        Client session;
        HDLC::Timeouts quick;
        quick.responseTimeout = 1000;
        quick.repeatCount = 1;
        QVERIFY(meter.meter->listen() && session.connectTcp(meter.meter->port(), quick));
        const DLMS::AssociationSettings settings = settingsFor("reader");
        QCOMPARE(session.openLink(settings.clientAddress), 0);
        QCOMPARE(session.associate(settings), 0);
        const DLMS::Variant serial = meter.server.value(SimDlmsServer::serialNumberName, 2);
        const DLMS::Variant model = meter.server.value(SimDlmsServer::modelName, 2);
        // If both objects held the same value, a mix-up of the answers would go unnoticed.
        QVERIFY(serial != model);

        meter.meter->answerLate();
        auto first = std::make_shared<Outcome>();
        session.submit(DlmsCommand::Get, SimDlmsServer::serialNumberName, 2, 1, first);
        // Cancelling before the meter has the request would leave no late answer to test, so the
        // server's count is awaited first.
        QTRY_COMPARE_WITH_TIMEOUT(meter.server.count(SimDlmsServer::Service::Get), 1, Wait);
        QCOMPARE(int(session.core()->cancel()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(first->finished(), Wait);
        QCOMPARE(first->trace, (QStringList{"complete", "cancel"}));

        // It reaches the client as the answer to the model request, whose own
        // answer is lost: an answer, though not the expected one.
        QSharedPointer<DlmsCommand> second;
        QCOMPARE(session.run(&second, DlmsCommand::Get, SimDlmsServer::modelName, 2, 1),
                 (QStringList{"complete", "fail 274"}));
        QVERIFY(second->result().isNull());

        QStringList next;
        // A third object, read normally, shows that the answers are in step with the requests
        // again.
        QCOMPARE(session.read(SimDlmsServer::manufacturerName, 2, 1, &next),
                 meter.server.value(SimDlmsServer::manufacturerName, 2));
        QCOMPARE(next, (QStringList{"complete", "success"}));
    }

    // Answers to the AARQ that must not open the association.
    void hostileAssociation_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("error");
        QTest::newRow("wrong password, AARE without result") << "reader" << "result" << 288;
        QTest::newRow("AARE without diagnostic") << "reader" << "diagnostic" << 288;
        QTest::newRow("challenge equal to the client's") << "configurator" << "reflect" << 130;
    }
    void hostileAssociation()
    {
        QFETCH(QString, who);
        QFETCH(QString, fault);
        QFETCH(int, error);
        Meter meter;
        Client session;
        QVERIFY(meter.meter->listen() && session.connectTcp(meter.meter->port()));
        DLMS::AssociationSettings settings = settingsFor(who);
        if (fault == "result") {
            // The password is wrong and the AARE does not say that it was refused. The client has
            // to treat the missing result as a refusal.
            settings.password = QStringLiteral("654321");
            meter.server.omitAareElements(true, false);
        } else if (fault == "diagnostic") {
            // Here the password is right, and the missing diagnostic alone must be enough to
            // refuse.
            meter.server.omitAareElements(false, true);
        } else {
            // With high-level security each side answers the other's challenge. A meter that
            // returns the client's own challenge could have the client compute the very answer
            // that the meter owes.
            meter.server.reflectChallenge();
        }
        QCOMPARE(session.openLink(settings.clientAddress), 0);
        QCOMPARE(session.associate(settings), error);
        QCOMPARE(session.core()->status(), quint8(DLMS::Core::NoAssociation));
        // The client's reply to a challenge travels as an ACTION, so a count of 0 shows that it
        // gave none to the reflected one.
        QCOMPARE(meter.server.count(SimDlmsServer::Service::Action), 0);

        // The same link serves a right association afterwards.
        QCOMPARE(session.associate(settingsFor(who)), 0);
        QVERIFY(session.closeAll());
    }

    // The connection goes away in the middle of a block transfer with more
    // commands queued: every one of them ends, and a new link works.
    void droppedLink_data() { addTransports(); }
    void droppedLink()
    {
        Meter meter;
        // Held by pointer so that it can be replaced further down while the same meter keeps
        // running.
        auto session = std::make_unique<Client>();
        IOTest::PtyPair pty;
        // The client notices by its time-outs; short ones take the same path.
        HDLC::Timeouts quick;
        quick.responseTimeout = 400;
        quick.repeatCount = 1;
        QVERIFY(start(meter, *session, "reader", pty, quick));

        // The meter falls silent once the client asks for the second block.
        const QMetaObject::Connection silence = QObject::connect(meter.meter, &SimMeter::informationReceived, meter.meter,
                         [&meter](const QByteArray& information) {
                             // Bytes 0 to 2 are the LLC header; C0 02 behind it is a GET request
                             // for the next block. The slot runs in the thread that emits the
                             // signal, before the emit returns, so silence begins with this very
                             // request.
                             if (information.mid(3, 2) == QByteArray::fromHex("C002"))
                                 meter.meter->setSilent(true);
                         },
                         Qt::DirectConnection);
        QList<std::shared_ptr<Outcome>> outcomes;
        for (int i = 0; i < 4; ++i) {
            outcomes << std::make_shared<Outcome>();
            // Entries 1 to 0 and columns 1 to 0 mean the whole table, as 0 stands for the last
            // one. The first command starts its transfer and the other three wait in the queue.
            session->submit(DlmsCommand::Get, ProfileName, 2, 7, outcomes.last(), DLMS::entryDescriptor(1, 0, 1, 0), 2);
        }
        // Makes sure that the line is dropped in the middle of a transfer, not before the first
        // answer.
        QTRY_VERIFY_WITH_TIMEOUT(meter.server.count(SimDlmsServer::Service::GetNext) >= 1, Wait);
        // The meter drops the line.
        meter.meter->closeConnection();

        for (const auto& outcome : qAsConst(outcomes))
            QTRY_VERIFY_WITH_TIMEOUT(outcome->finished(), Wait);
        // 278: the link is gone.
        QCOMPARE(outcomes.first()->trace, (QStringList{"complete", "fail 278"}));
        // The waiting commands were never sent, so they are cancelled, in contrast to the running
        // one, which fails with the reason.
        for (int i = 1; i < outcomes.size(); ++i)
            QCOMPARE(outcomes.at(i)->trace, (QStringList{"complete", "cancel"}));
        // Comparing the whole list also shows that the loss is reported once.
        QTRY_COMPARE_WITH_TIMEOUT(session->closedErrors, QList<int>{278}, Wait);
        QCOMPARE(session->core()->status(), quint8(DLMS::Core::NoAssociation));
        QVERIFY(!session->hdlc()->isConnected());

        // A new connection, link and association serve again.
        session = std::make_unique<Client>();
        // The hook has to go before the meter speaks again, or the next block request would
        // silence it once more.
        QObject::disconnect(silence);
        meter.meter->setSilent(false);
        // The new session gets a pair of its own; the TCP row leaves it unused.
        IOTest::PtyPair secondPty;
        QVERIFY(start(meter, *session, "reader", secondPty));
        QStringList trace;
        QCOMPARE(session->read(SimDlmsServer::serialNumberName, 2, 1, &trace),
                 meter.server.value(SimDlmsServer::serialNumberName, 2));
        QCOMPARE(trace, (QStringList{"complete", "success"}));
        QVERIFY(session->closeAll());
    }

    // The meter hangs up in the middle of a block transfer over TCP: with the
    // program's time-outs the command still fails at once, not after them.
    void hangUpEndsAtOnce()
    {
        Meter meter;
        Client session;
        QVERIFY(meter.meter->listen());
        QVERIFY(session.connectTcp(meter.meter->port()));
        const DLMS::AssociationSettings settings = settingsFor("reader");
        QCOMPARE(session.openLink(settings.clientAddress), 0);
        QCOMPARE(session.associate(settings), 0);

        // Written in the meter's thread and read in this one, hence atomic. Zero means that the
        // hook has not fired.
        std::atomic<qint64> hangUp{0};
        QObject::connect(meter.meter, &SimMeter::informationReceived, meter.meter,
                         [&](const QByteArray& information) {
                             if (information.mid(3, 2) != QByteArray::fromHex("C002"))
                                 return;
                             // Taken before the connection is closed, so the measured time
                             // includes the closing itself.
                             hangUp = QDateTime::currentMSecsSinceEpoch();
                             meter.meter->closeConnection();
                         },
                         Qt::DirectConnection);
        auto outcome = std::make_shared<Outcome>();
        session.submit(DlmsCommand::Get, ProfileName, 2, 7, outcome, DLMS::entryDescriptor(1, 0, 1, 0), 2);
        QTRY_VERIFY_WITH_TIMEOUT(outcome->finished(), Wait);
        const qint64 late = QDateTime::currentMSecsSinceEpoch() - hangUp;
        // The first condition matters: had the hook never fired, the command would have ended for
        // some other reason. Less than a second shows that the client reacted to the closed
        // socket.
        QVERIFY2(hangUp > 0 && late < 1000, qPrintable(QString::number(late)));
        QCOMPARE(outcome->trace, (QStringList{"complete", "fail 278"}));
        QTRY_COMPARE_WITH_TIMEOUT(session.closedErrors, QList<int>{278}, Wait);
        QVERIFY(!session.hdlc()->isConnected());
        QCOMPARE(session.core()->status(), quint8(DLMS::Core::NoAssociation));
        auto next = std::make_shared<Outcome>();
        session.submit(DlmsCommand::Get, EnergyName, 2, 3, next);
        // execute() refuses on the spot without an association, so the trace is complete without a
        // wait.
        QCOMPARE(next->trace, QStringList{"refused"});
    }
};

// As in the other test, the moc output below is needed because the Q_OBJECT class is defined in a
// source file.
KALVIO_TEST(DlmsEndToEndTest)
#include "tst_DlmsEndToEndTest.moc"
