#include "../IO/IOTestSupport.h"
#include "HdlcCore.h"
#include "HdlcWire.h"
#include "IOSerialPortFactory.h"
#include "IOTcpIpFactory.h"
#include "SimMeter.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

// The link core over the real transports, against the simulated meter: over
// TCP on the loopback and over a socat pseudo-terminal pair.
namespace {

enum class Line { Tcp, Serial };

// Generous: a report that does not come at all is the failure looked for.
constexpr int ReportWaitMs = 30000;
const DLMS::Error NoReport = DLMS::Error(0xFFFF);

// The meter answers from its own thread, as a real one does while the
// client's thread is busy.
class MeterThread
{
public:
    MeterThread() : meter(new SimMeter)
    {
        meter->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, meter, &QObject::deleteLater);
        thread.start();
    }
    ~MeterThread()
    {
        meter->stop();
        thread.quit();
        thread.wait();
    }

    SimMeter* const meter;
    QThread thread;
};

// A meter, a transport connected to it through the factories, and a link core
// on that transport with spies on its reports.
class Bench
{
public:
    Bench(Line line, const HDLC::Timeouts& timeouts)
        : m_line(line),
          core(nullptr, timeouts),
          opened(&core, &HDLC::Core::onOpenConnection),
          closed(&core, &HDLC::Core::onCloseConnection),
          exchanged(&core, &HDLC::Core::onDataExchange),
          readyRead(&core, &HDLC::Core::readyRead)
    {
    }

    SimMeter& meter() { return *m_meter.meter; }

    bool start(const SimMeter::Settings& settings, QString* error)
    {
        meter().setSettings(settings);
        IO::IOSettings io;
        if (m_line == Line::Tcp) {
            if (!meter().listen()) {
                *error = QStringLiteral("the meter does not listen");
                return false;
            }
            io.host = QStringLiteral("127.0.0.1");
            io.port = meter().port();
            io.readTimeout = ReportWaitMs;
            m_io = IO::IOTcpIpFactory().create(io);
        } else {
            if (!m_pty.start(error))
                return false;
            if (!meter().openSerial(m_pty.meterEnd())) {
                *error = QStringLiteral("the meter does not open its end of the line");
                return false;
            }
            io.portName = m_pty.transportEnd();
            m_io = IO::IOSerialPortFactory().create(io);
        }
        if (!m_io || !m_io->isOpen()) {
            *error = QStringLiteral("the transport does not open");
            return false;
        }
        core.setIO(m_io);
        return true;
    }

    DLMS::Error open(quint16 upper, quint16 lower, quint16 client)
    {
        const int before = opened.count();
        if (core.open(HDLC::Parameters(), lower, upper, client) != DLMS::NoError)
            return NoReport;
        return await(opened, before);
    }

    // The answer lands in reply when the exchange succeeds.
    DLMS::Error exchange(const QByteArray& request, QByteArray* reply = nullptr)
    {
        const int before = exchanged.count();
        const int answers = readyRead.count();
        if (core.send(QSharedPointer<QByteArray>::create(request)) != DLMS::NoError)
            return NoReport;
        const DLMS::Error result = await(exchanged, before);
        if (reply && readyRead.count() > answers)
            *reply = *readyRead.last().at(0).value<QSharedPointer<QByteArray>>();
        return result;
    }

    DLMS::Error close()
    {
        const int before = closed.count();
        if (core.close() != DLMS::NoError)
            return NoReport;
        return await(closed, before);
    }

    // The close that a failed exchange starts by itself.
    DLMS::Error closing() { return await(closed, 0); }

    // When the meter closes its end, the serial pair goes too, as a line
    // does whose device is pulled out: the transport's end hangs up.
    void endLineWithTheMeter()
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            for (const SimMeter::LogEntry& entry : meter().log()) {
                if (entry.note == QLatin1String("close")) {
                    m_watch.stop();
                    m_pty.stop();
                    return;
                }
            }
        });
        m_watch.start(5);
    }

    static DLMS::Error await(QSignalSpy& spy, int before)
    {
        if (!QTest::qWaitFor([&] { return spy.count() > before; }, ReportWaitMs))
            return NoReport;
        return spy.at(before).at(0).value<DLMS::Error>();
    }

private:
    // Torn down from the bottom: the core and its transport before the meter,
    // the meter before its line.
    Line m_line;
    QTimer m_watch;
    IOTest::PtyPair m_pty;
    MeterThread m_meter;
    QSharedPointer<IO::IIO> m_io;

public:
    HDLC::Core core;
    QSignalSpy opened;
    QSignalSpy closed;
    QSignalSpy exchanged;
    QSignalSpy readyRead;
};

QString prefix(SimMeter::Direction direction)
{
    switch (direction) {
    case SimMeter::Direction::Received:
        return QStringLiteral("C> ");
    case SimMeter::Direction::Sent:
        return QStringLiteral("M> ");
    case SimMeter::Direction::Withheld:
        break;
    }
    return QStringLiteral("M- ");
}

QString note(const SimMeter::LogEntry& entry)
{
    return entry.note.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(entry.note);
}

// One log entry as a short line: "C>" a frame the meter received, "M>" one it
// sent, "M-" one a fault kept off the line; the frame's kind and counters
// ("+" when more segments follow), and the meter's note in brackets. Read
// from the bytes here, apart from both codecs under test.
QString describe(const SimMeter::LogEntry& entry)
{
    QString text = prefix(entry.direction);
    const QByteArray& bytes = entry.bytes;
    int pos = 3;
    for (int field = 0; field < 2; ++field) {
        while (pos < bytes.size() && !(bytes[pos] & 1))
            ++pos;
        ++pos;
    }
    if (bytes.size() < 3 || pos >= bytes.size()) {
        text += QStringLiteral("? ") + QString::fromLatin1(bytes.toHex());
    } else {
        const quint8 control = quint8(bytes[pos]);
        const int nr = control >> 5;
        if (!(control & 1)) {
            text += QStringLiteral("I %1 %2").arg((control >> 1) & 7).arg(nr);
            if (bytes[1] & 0x08)
                text += QStringLiteral(" +");
        } else if ((control & 3) == 1) {
            static const QMap<int, QString> names{{0x01, "RR"}, {0x05, "RNR"}, {0x09, "REJ"}, {0x0D, "SREJ"}};
            text += names.value(control & 0x0F, QStringLiteral("S?")) + QStringLiteral(" %1").arg(nr);
        } else {
            static const QMap<int, QString> names{{0x83, "SNRM"}, {0x63, "UA"},  {0x43, "DISC"},
                                                  {0x0F, "DM"},   {0x03, "UI"},  {0x87, "FRMR"}};
            text += names.value(control & 0xEF, QStringLiteral("U? %1").arg(control, 2, 16, QLatin1Char('0')));
        }
    }
    return text + note(entry);
}

QStringList shortLog(const SimMeter& meter)
{
    QStringList lines;
    for (const SimMeter::LogEntry& entry : meter.log())
        lines.append(describe(entry));
    return lines;
}

QStringList hexLog(const SimMeter& meter)
{
    QStringList lines;
    for (const SimMeter::LogEntry& entry : meter.log())
        lines.append(prefix(entry.direction) + QString::fromLatin1(entry.bytes.toHex(' ')) + note(entry));
    return lines;
}

// A mismatch shows both logs whole, line against line.
QByteArray logMismatch(const QStringList& actual, const QStringList& expected)
{
    const QString indent = QStringLiteral("\n    ");
    return (QStringLiteral("the meter's log differs; it holds:") + indent + actual.join(indent)
            + QStringLiteral("\n  expected:") + indent + expected.join(indent))
        .toLocal8Bit();
}

QString lineName(Line line)
{
    return line == Line::Tcp ? QStringLiteral("tcp") : QStringLiteral("serial");
}

} // namespace

Q_DECLARE_METATYPE(Line)
Q_DECLARE_METATYPE(SimMeter::Fault)
Q_DECLARE_METATYPE(SimMeter::Habit)

class HdlcEndToEndTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(),
                 "socat is needed (scripts/packages.txt)");
    }

    void openExchangeClose_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("meterAddressSize");
        QTest::addColumn<QByteArray>("toMeter");   // server address field the client writes
        QTest::addColumn<QByteArray>("fromMeter"); // and the one the meter writes

        for (const Line line : {Line::Tcp, Line::Serial}) {
            const QString name = lineName(line);
            QTest::addRow("%s, 2-byte", qPrintable(name))
                << line << 1 << 17 << 16 << 0 << QByteArray::fromHex("0223") << QByteArray::fromHex("0223");
            QTest::addRow("%s, 4-byte for a lower above 127", qPrintable(name))
                << line << 1 << 4660 << 16 << 0 << QByteArray::fromHex("00024869")
                << QByteArray::fromHex("00024869");
            QTest::addRow("%s, 4-byte for an upper above 127", qPrintable(name))
                << line << 300 << 17 << 1 << 0 << QByteArray::fromHex("04580023")
                << QByteArray::fromHex("04580023");
            QTest::addRow("%s, meter answers in 4 bytes what fits in 2", qPrintable(name))
                << line << 1 << 17 << 16 << 4 << QByteArray::fromHex("0223")
                << QByteArray::fromHex("00020023");
            QTest::addRow("%s, 1-byte meter", qPrintable(name))
                << line << 1 << 0 << 16 << 1 << QByteArray::fromHex("0201") << QByteArray::fromHex("03");
        }
    }
    // Both ways in segments, with the negotiated lengths; every frame on the
    // line is checked byte for byte, in order.
    void openExchangeClose()
    {
        QFETCH(Line, line);
        QFETCH(int, upper);
        QFETCH(int, lower);
        QFETCH(int, client);
        QFETCH(int, meterAddressSize);
        QFETCH(QByteArray, toMeter);
        QFETCH(QByteArray, fromMeter);

        SimMeter::Settings settings;
        settings.serverUpper = quint16(upper);
        settings.serverLower = quint16(lower);
        settings.addressSize = meterAddressSize;
        settings.maxInfoTransmit = 64;
        settings.maxInfoReceive = 48;
        settings.windowTransmit = 3;
        settings.windowReceive = 2;
        const QByteArray request = HdlcWire::pattern(130, 1);
        const QByteArray longReply = HdlcWire::pattern(150, 2);
        const QByteArray shortRequest = QByteArray::fromHex("E6E600C001C1000F0000280000FF0200");

        // No time-out can fire in a good run: the log below leaves no room for a resend.
        Bench bench(line, {10000, 10000, 3});
        QString error;
        QVERIFY2(bench.start(settings, &error), qPrintable(error));
        bench.meter().setHandler([longReply](const QByteArray& information) {
            return std::optional<QByteArray>(information.size() > 100 ? longReply : information);
        });

        QCOMPARE(int(bench.open(quint16(upper), quint16(lower), quint16(client))), 0);
        QVERIFY(bench.core.isConnected());
        HDLC::Parameters negotiated;
        negotiated.maxInfoLengthTransmit = 48;
        negotiated.maxInfoLengthReceive = 64;
        negotiated.windowSizeTransmit = 2;
        negotiated.windowSizeReceive = 3;
        QCOMPARE(bench.core.parameters(), negotiated);

        QByteArray reply;
        QCOMPARE(int(bench.exchange(request, &reply)), 0);
        QCOMPARE(reply, longReply);
        QCOMPARE(int(bench.exchange(shortRequest, &reply)), 0);
        QCOMPARE(reply, shortRequest);
        QCOMPARE(int(bench.close()), 0);
        QVERIFY(!bench.core.isConnected());

        const QByteArray clientField(1, char(client << 1 | 1));
        const auto c = [&](quint8 control, const QByteArray& info = {}, bool more = false) {
            return "C> " + QString::fromLatin1(HdlcWire::frame(toMeter, clientField, control, info, more).toHex(' '));
        };
        const auto m = [&](quint8 control, const QByteArray& info = {}, bool more = false) {
            return "M> " + QString::fromLatin1(HdlcWire::frame(clientField, fromMeter, control, info, more).toHex(' '));
        };
        using HdlcWire::iControl;
        using HdlcWire::rrControl;
        const QByteArray ua = QByteArray::fromHex("818012050140060130070400000003080400000002");
        const QStringList expected{
            c(0x93),
            m(0x73, ua),
            c(iControl(0, 0), request.mid(0, 48), true),
            m(rrControl(1)),
            c(iControl(1, 0), request.mid(48, 48), true),
            m(rrControl(2)),
            c(iControl(2, 0), request.mid(96)),
            m(iControl(0, 3), longReply.mid(0, 64), true),
            c(rrControl(1)),
            m(iControl(1, 3), longReply.mid(64, 64), true),
            c(rrControl(2)),
            m(iControl(2, 3), longReply.mid(128)),
            // Counters go on into the next exchange.
            c(iControl(3, 3), shortRequest),
            m(iControl(3, 4), shortRequest),
            c(0x53),
            m(0x73),
        };
        const QStringList actual = hexLog(bench.meter());
        QVERIFY2(actual == expected, logMismatch(actual, expected).constData());
    }

    // The meter's event notifications, unasked while idle and in place of an
    // answer, reach the client; the answer still comes.
    void eventNotifications_data()
    {
        QTest::addColumn<Line>("line");
        QTest::newRow("tcp") << Line::Tcp;
        QTest::newRow("serial") << Line::Serial;
    }
    void eventNotifications()
    {
        QFETCH(Line, line);
        const QByteArray reply = HdlcWire::pattern(40, 3);
        const QByteArray idleEvent = QByteArray::fromHex("E6E700C2000001");
        const QByteArray polledEvent = QByteArray::fromHex("E6E700C2000002");
        Bench bench(line, {400, 150, 3});
        QString error;
        QVERIFY2(bench.start(SimMeter::Settings(), &error), qPrintable(error));
        bench.meter().setCannedReply(reply);
        QSignalSpy events(&bench.core, &HDLC::Core::eventNotification);
        QCOMPARE(int(bench.open(1, 17, 16)), 0);

        bench.meter().sendEventNotification(idleEvent);
        QVERIFY(events.wait(ReportWaitMs));
        QCOMPARE(*events.at(0).at(0).value<QSharedPointer<QByteArray>>(), idleEvent);

        bench.meter().queueEventNotification(polledEvent);
        QByteArray answer;
        QCOMPARE(int(bench.exchange(QByteArray::fromHex("C001C1000F0000280000FF0200"), &answer)), 0);
        QCOMPARE(answer, reply);
        QCOMPARE(events.count(), 2);
        QCOMPARE(*events.at(1).at(0).value<QSharedPointer<QByteArray>>(), polledEvent);
        QCOMPARE(int(bench.close()), 0);
        const QStringList expected{"C> SNRM", "M> UA", "M> UI", "C> I 0 0", "M> UI",
                                   "C> RR 0", "M> I 0 1",   "C> DISC", "M> UA"};
        if (!QTest::qWaitFor([&] { return shortLog(bench.meter()) == expected; }, 5000))
            QFAIL(logMismatch(shortLog(bench.meter()), expected).constData());
    }

    // A meter that never lets an exchange move on, that floods it, or that
    // splits and joins its frames on the line: every exchange ends within
    // its time-outs, with the answer or the code for what went wrong.
    void habits_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<SimMeter::Habit>("habit");
        QTest::addColumn<QList<SimMeter::Fault>>("faults"); // one per frame, from the SNRM on
        QTest::addColumn<int>("exchangeResult");
        QTest::addColumn<int>("closeResult");
        QTest::addColumn<int>("withinMs"); // from the request to the exchange's report
        QTest::addColumn<int>("events");

        using H = SimMeter::Habit;
        using F = SimMeter::Fault;
        const int ok = DLMS::NoError;
        const int retries = DLMS::RetryNumberExceeded;
        // Time-outs {400, 150, 3}: five response time-outs at the most.
        for (const Line line : {Line::Tcp, Line::Serial}) {
            const QByteArray name = lineName(line).toLatin1();
            const auto row = [&](const char* text) {
                return &QTest::addRow("%s, %s", name.constData(), text);
            };
            *row("RR naming every I-frame again") << line << H::RrEveryIFrame << QList<F>() << retries << ok
                                                  << 2000 << 0;
            *row("REJ naming every I-frame again") << line << H::RejEveryIFrame << QList<F>() << retries << ok
                                                   << 2000 << 0;
            *row("RNR for ever") << line << H::RnrForever << QList<F>() << retries << ok << 3000 << 0;
            *row("foreign address on every answer") << line << H::ForeignEveryAnswer << QList<F>()
                                                    << int(DLMS::ResponseTimeout) << ok << 4000 << 0;
            *row("segments without end") << line << H::EndlessSegments << QList<F>()
                                         << int(DLMS::IncorrectPacketSize) << ok << 10000 << 0;
            *row("an event and the answer in one write") << line << H::EventBeforeAnswer << QList<F>() << ok
                                                         << ok << 2000 << 3;
            // Taken at once: a frame skipped for want of its own flag would be asked for again.
            *row("an event and the answer sharing a flag") << line << H::EventSharingFlag << QList<F>() << ok
                                                           << ok << 2000 << 3;
            *row("every frame in two writes 80 ms apart") << line << H::SplitFrames << QList<F>() << ok << ok
                                                          << 3000 << 0;
        }
        for (const Line line : {Line::Tcp, Line::Serial})
            QTest::addRow("%s, hang-up in the middle of an answer", qPrintable(lineName(line)))
                << line << H::None << QList<F>{F::None, F::None, F::Close} << int(DLMS::HdlcNotOpen)
                << int(DLMS::HdlcNotOpen) << 1000 << 0;
    }
    void habits()
    {
        QFETCH(Line, line);
        QFETCH(SimMeter::Habit, habit);
        QFETCH(QList<SimMeter::Fault>, faults);
        QFETCH(int, exchangeResult);
        QFETCH(int, closeResult);
        QFETCH(int, withinMs);
        QFETCH(int, events);

        SimMeter::Settings settings;
        settings.maxInfoTransmit = 16;
        const QByteArray request = QByteArray::fromHex("C001C1000F0000280000FF0200");
        const QByteArray reply = HdlcWire::pattern(40, 3);
        Bench bench(line, {400, 150, 3});
        QString error;
        QVERIFY2(bench.start(settings, &error), qPrintable(error));
        QSignalSpy notified(&bench.core, &HDLC::Core::eventNotification);
        bench.core.setMaxApduSize(256);
        bench.meter().setCannedReply(reply);
        bench.meter().addFaults(faults);
        if (line == Line::Serial && faults.contains(SimMeter::Fault::Close))
            bench.endLineWithTheMeter();
        if (habit == SimMeter::Habit::SplitFrames)
            bench.meter().setHabit(habit);
        QCOMPARE(int(bench.open(1, 17, 16)), 0);
        bench.meter().setHabit(habit);

        QElapsedTimer clock;
        clock.start();
        QByteArray answer;
        QCOMPARE(int(bench.exchange(request, &answer)), exchangeResult);
        QVERIFY2(clock.elapsed() < withinMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notified.count(), events);
        if (exchangeResult == DLMS::NoError) {
            QCOMPARE(answer, reply);
            // Nothing was asked twice: request, two polls, DISC.
            QCOMPARE(int(bench.close()), closeResult);
            QCOMPARE(int(bench.meter().framesReceived().size()), 5);
        } else {
            QCOMPARE(int(bench.closing()), closeResult);
        }
        QVERIFY(!bench.core.isConnected());
    }

    void faults_data()
    {
        QTest::addColumn<Line>("line");
        QTest::addColumn<QList<SimMeter::Fault>>("faults"); // one per frame, from the SNRM on
        QTest::addColumn<int>("silence");                   // 1: from the start, 2: once open
        QTest::addColumn<QPoint>("foreign");                // upper, lower; null: the meter's lower + 1
        QTest::addColumn<int>("openResult");
        QTest::addColumn<int>("exchangeResult"); // unused when the open fails
        QTest::addColumn<int>("closeResult");
        QTest::addColumn<QStringList>("meterLog");

        using F = SimMeter::Fault;
        const QStringList open{"C> SNRM", "M> UA"};
        const QStringList answer{"C> I 0 0", "M> I 0 1 +", "C> RR 1", "M> I 1 1 +", "C> RR 2", "M> I 2 1"};
        const QStringList answerAfterFirst = answer.mid(2);
        const QStringList close{"C> DISC", "M> UA"};
        const int ok = DLMS::NoError;

        for (const Line line : {Line::Tcp, Line::Serial}) {
            const QByteArray name = lineName(line).toLatin1();
            const auto row = [&](const char* text) {
                return &QTest::addRow("%s, %s", name.constData(), text);
            };

            // Resends.
            *row("SNRM lost: sent again") << line << QList<F>{F::LoseRequest} << 0 << QPoint()
                << ok << ok << ok << QStringList{"C> SNRM [lost]"} + open + answer + close;
            *row("request lost: sent again after the time-out") << line << QList<F>{F::None, F::LoseRequest} << 0
                << QPoint() << ok << ok << ok << open + QStringList{"C> I 0 0 [lost]"} + answer + close;
            *row("answer lost: the request again, the meter repeats its answer")
                << line << QList<F>{F::None, F::LoseReply} << 0 << QPoint() << ok << ok << ok
                << open + QStringList{"C> I 0 0", "M- I 0 1 + [lost]"} + answer + close;
            *row("answer segment lost: the poll again") << line << QList<F>{F::None, F::None, F::LoseReply} << 0
                << QPoint() << ok << ok << ok
                << open + answer.mid(0, 3) + QStringList{"M- I 1 1 + [lost]"} + answer.mid(2) + close;
            *row("corrupt FCS in an answer segment: asked for again")
                << line << QList<F>{F::None, F::CorruptFcs} << 0 << QPoint() << ok << ok << ok
                << open + QStringList{"C> I 0 0", "M> I 0 1 + [corrupt FCS]", "C> RR 0", "M> I 0 1 +"}
                       + answerAfterFirst + close;
            *row("RNR three times, as often as the repeat count: the answer comes") << line
                << QList<F>{F::None, F::Rnr, F::Rnr, F::Rnr} << 0 << QPoint() << ok << ok << ok
                << open + QStringList{"C> I 0 0", "M> RNR 1", "C> RR 0", "M> RNR 1", "C> RR 0", "M> RNR 1",
                                      "C> RR 0", "M> I 0 1 +"}
                       + answerAfterFirst + close;
            *row("RNR four times, more than the repeat count: retries exceeded, DISC") << line
                << QList<F>{F::None, F::Rnr, F::Rnr, F::Rnr, F::Rnr} << 0 << QPoint() << ok
                << int(DLMS::RetryNumberExceeded) << ok
                << open + QStringList{"C> I 0 0", "M> RNR 1", "C> RR 0", "M> RNR 1", "C> RR 0", "M> RNR 1",
                                      "C> RR 0", "M> RNR 1"}
                       + close;
            *row("answer segment repeated: dropped, the poll again")
                << line << QList<F>{F::None, F::None, F::RepeatIFrame} << 0 << QPoint() << ok << ok << ok
                << open + answer.mid(0, 3) + QStringList{"M> I 0 1 + [repeat]"} + answer.mid(2) + close;
            *row("answer from a foreign lower address: ignored, the request again")
                << line << QList<F>{F::None, F::ForeignAddress} << 0 << QPoint() << ok << ok << ok
                << open + QStringList{"C> I 0 0", "M> I 0 1 + [foreign address]"} + answer + close;
            *row("answer from a foreign upper address: ignored, the request again")
                << line << QList<F>{F::None, F::ForeignAddress} << 0 << QPoint(2, 17) << ok << ok << ok
                << open + QStringList{"C> I 0 0", "M> I 0 1 + [foreign address]"} + answer + close;
            *row("UA from a foreign address: ignored, SNRM again") << line << QList<F>{F::ForeignAddress} << 0
                << QPoint() << ok << ok << ok
                << QStringList{"C> SNRM", "M> UA [foreign address]"} + open + answer + close;

            // Error codes.
            *row("corrupt FCS in the UA: open fails") << line << QList<F>{F::CorruptFcs} << 0 << QPoint()
                << int(DLMS::InvalidFrameChecksum) << 0 << 0 << QStringList{"C> SNRM", "M> UA [corrupt FCS]"};
            *row("corrupt check sequence in the UA for DISC: close fails")
                << line << QList<F>{F::None, F::None, F::None, F::None, F::CorruptFcs} << 0 << QPoint() << ok
                << ok << int(DLMS::InvalidHeaderChecksum)
                << open + answer + QStringList{"C> DISC", "M> UA [corrupt FCS]"};
            *row("answer segment repeated past the repeat count: retries exceeded, DISC")
                << line
                << QList<F>{F::None, F::None, F::RepeatIFrame, F::RepeatIFrame, F::RepeatIFrame, F::RepeatIFrame}
                << 0 << QPoint() << ok << int(DLMS::RetryNumberExceeded) << ok
                << open + answer.mid(0, 3)
                       + QStringList{"M> I 0 1 + [repeat]", "C> RR 1", "M> I 0 1 + [repeat]", "C> RR 1",
                                     "M> I 0 1 + [repeat]", "C> RR 1", "M> I 0 1 + [repeat]"}
                       + close;
            *row("silent from the start: SNRM three times, open times out")
                << line << QList<F>() << 1 << QPoint() << int(DLMS::ResponseTimeout) << 0 << 0
                << QStringList{"C> SNRM [silent]", "C> SNRM [silent]", "C> SNRM [silent]"};
            *row("silent once open: four resends, exchange and close time out")
                << line << QList<F>() << 2 << QPoint() << ok << int(DLMS::ResponseTimeout)
                << int(DLMS::ResponseTimeout)
                << open + QStringList{"C> I 0 0 [silent]", "C> I 0 0 [silent]", "C> I 0 0 [silent]",
                                      "C> I 0 0 [silent]", "C> I 0 0 [silent]", "C> DISC [silent]"};
            *row("DISC lost: sent once, close times out")
                << line << QList<F>{F::None, F::None, F::None, F::None, F::LoseRequest} << 0 << QPoint() << ok
                << ok << int(DLMS::ResponseTimeout) << open + answer + QStringList{"C> DISC [lost]"};
            // A TCP hang-up ends the link at once; a serial line that goes
            // quiet leaves the link to its time-outs.
            const int lost = line == Line::Tcp ? int(DLMS::HdlcNotOpen) : int(DLMS::ResponseTimeout);
            *row("connection closed by the meter: the link ends")
                << line << QList<F>{F::None, F::Close} << 0 << QPoint() << ok << lost
                << lost << open + QStringList{"C> I 0 0", "M- I 0 1 + [close]"};
        }
    }
    // Each fault ends in a resend, an error code or a clean close, and the
    // meter's log shows which frames did it.
    void faults()
    {
        QFETCH(Line, line);
        QFETCH(QList<SimMeter::Fault>, faults);
        QFETCH(int, silence);
        QFETCH(QPoint, foreign);
        QFETCH(int, openResult);
        QFETCH(int, exchangeResult);
        QFETCH(int, closeResult);
        QFETCH(QStringList, meterLog);

        SimMeter::Settings settings;
        settings.maxInfoTransmit = 16;
        const QByteArray request = QByteArray::fromHex("C001C1000F0000280000FF0200");
        const QByteArray reply = HdlcWire::pattern(40, 3);

        // Short, but well above a round trip through either transport (the
        // serial one takes up to some 150 ms to hand a frame on).
        Bench bench(line, {400, 150, 3});
        QString error;
        QVERIFY2(bench.start(settings, &error), qPrintable(error));
        bench.meter().setCannedReply(reply);
        bench.meter().addFaults(faults);
        bench.meter().setSilent(silence == 1);
        if (!foreign.isNull())
            bench.meter().setForeignAddress(quint16(foreign.x()), quint16(foreign.y()));

        QCOMPARE(int(bench.open(1, 17, 16)), openResult);
        if (openResult == DLMS::NoError) {
            bench.meter().setSilent(silence == 2);
            QByteArray answer;
            QCOMPARE(int(bench.exchange(request, &answer)), exchangeResult);
            if (exchangeResult == DLMS::NoError) {
                QCOMPARE(answer, reply);
                QCOMPARE(int(bench.close()), closeResult);
            } else {
                QCOMPARE(int(bench.closing()), closeResult);
            }
        }
        QVERIFY(!bench.core.isConnected());
        QCOMPARE(bench.closed.count(), openResult == DLMS::NoError ? 1 : 0);
        // The meter logs the last frames in its own thread.
        if (!QTest::qWaitFor([&] { return shortLog(bench.meter()) == meterLog; }, 5000))
            QFAIL(logMismatch(shortLog(bench.meter()), meterLog).constData());
        QCOMPARE(bench.meter().pendingFaults(), 0);
    }
};

KALVIO_TEST(HdlcEndToEndTest)
#include "tst_HdlcEndToEndTest.moc"
