#pragma once

// What the end-to-end classes of the link core share: a bench of the core on a
// real transport against the simulated meter, and the meter's log in short.

#include "../IO/IOTestSupport.h"
#include "HdlcCore.h"
#include "HdlcWire.h"
#include "IOSerialPortFactory.h"
#include "IOTcpIpFactory.h"
#include "SimMeter.h"

#include <QElapsedTimer>
#include <QMap>
#include <QPoint>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

// The link core over the real transports, against the simulated meter: over
// TCP on the loopback and over a socat pseudo-terminal pair.
namespace HdlcBench {

enum class Line { Tcp, Serial };

// Generous: a report that does not come at all is the failure looked for.
inline constexpr int ReportWaitMs = 30000;
inline const DLMS::Error NoReport = DLMS::Error(0xFFFF);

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

inline QString prefix(SimMeter::Direction direction)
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

inline QString note(const SimMeter::LogEntry& entry)
{
    return entry.note.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(entry.note);
}

// One log entry as a short line: "C>" a frame the meter received, "M>" one it
// sent, "M-" one a fault kept off the line; the frame's kind and counters
// ("+" when more segments follow), and the meter's note in brackets. Read
// from the bytes here, apart from both codecs under test.
inline QString describe(const SimMeter::LogEntry& entry)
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

inline QStringList shortLog(const SimMeter& meter)
{
    QStringList lines;
    for (const SimMeter::LogEntry& entry : meter.log())
        lines.append(describe(entry));
    return lines;
}

inline QStringList hexLog(const SimMeter& meter)
{
    QStringList lines;
    for (const SimMeter::LogEntry& entry : meter.log())
        lines.append(prefix(entry.direction) + QString::fromLatin1(entry.bytes.toHex(' ')) + note(entry));
    return lines;
}

// A mismatch shows both logs whole, line against line.
inline QByteArray logMismatch(const QStringList& actual, const QStringList& expected)
{
    const QString indent = QStringLiteral("\n    ");
    return (QStringLiteral("the meter's log differs; it holds:") + indent + actual.join(indent)
            + QStringLiteral("\n  expected:") + indent + expected.join(indent))
        .toLocal8Bit();
}

inline QString lineName(Line line)
{
    return line == Line::Tcp ? QStringLiteral("tcp") : QStringLiteral("serial");
}

} // namespace HdlcBench

Q_DECLARE_METATYPE(HdlcBench::Line)
Q_DECLARE_METATYPE(SimMeter::Fault)
Q_DECLARE_METATYPE(SimMeter::Habit)

namespace HdlcBench {

inline bool socatFound()
{
    return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty();
}

// The faults of one line, each ending in a resend, an error code or a clean
// close, with the meter's log that shows which frames did it.
void faultRows(Line line);
void checkFault();

} // namespace HdlcBench
