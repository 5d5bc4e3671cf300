// The client state machine (HDLC::Core + DLMS::Core) against a scripted meter
// that answers every frame the client writes with the next frame of the input.
// Property: every queued command ends, within a bounded number of frames and
// a bounded time after the input has run out.
//
// Input: one mode byte, then records of [kind][length][bytes]. Mode bit 0:
// the association is opened through the AARQ (the first records answer it),
// else it is taken as open. Mode bits 1-2 pick the meter's PDU size for the
// SET. Kind bit 7: the bytes are sent as they are (any frame, or none); else
// they are the information field of an I-frame with the right counters (a UI
// frame when bit 4 is set), behind E6 E7 00 when bit 6 is set, with P/F clear
// when bit 5 is set.

#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "FuzzSupport.h"
#include "HdlcCore.h"
#include "HdlcFrame.h"
#include "IIO.h"
#include "states/DlmsStateOpen.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

namespace {

constexpr quint8 Client = 16;
constexpr quint16 ServerUpper = 1;
constexpr quint16 ServerLower = 17;
// Short, so that a run that waits for time-outs stays short.
const HDLC::Timeouts FuzzTimeouts{4, 4, 1};
// No command may outlive the input by more than this.
constexpr int EndAfterInputMs = 3000;

struct Record
{
    quint8 kind = 0;
    QByteArray bytes;
};

// The meter's end of the line: answers SNRM and DISC itself, every other
// frame with the next record, delivered on the next event loop turn.
class ScriptedLine : public IO::IIO
{
public:
    explicit ScriptedLine(QList<Record> records) : m_records(std::move(records)) {}

    bool open() override { return true; }
    void close() override {}
    bool isOpen() const override { return true; }
    QString name() const override { return QStringLiteral("fuzz"); }
    QByteArray exchange(const QByteArray&, int) override { return {}; }

    void write(QSharedPointer<QByteArray> data) override
    {
        ++m_writes;
        HDLC::Frame frame;
        const bool parsed = data && HDLC::Frame::parse(frame, *data, false) == DLMS::NoError;
        if (parsed && frame.type() == HDLC::Frame::SNRM) {
            m_vs = m_vr = 0;
            // Lengths of 128 and windows of 1 both ways.
            const QByteArray parameters = QByteArray::fromHex("818014 05020080 06020080 070400000001 080400000001");
            send(HDLC::Frame(HDLC::Frame::UA, Client, ServerUpper, ServerLower, parameters).serialize(true));
            return;
        }
        if (parsed && frame.type() == HDLC::Frame::DISC) {
            send(HDLC::Frame(HDLC::Frame::UA, Client, ServerUpper, ServerLower).serialize(true));
            return;
        }
        if (parsed && frame.type() == HDLC::Frame::I)
            m_vr = quint8((frame.ns.value() + 1) & 7);
        if (m_records.isEmpty())
            return;
        const Record record = m_records.takeFirst();
        if (record.kind & 0x80) {
            send(QSharedPointer<QByteArray>::create(record.bytes));
            return;
        }
        QByteArray info = record.bytes;
        if (record.kind & 0x40)
            info.prepend(QByteArray::fromHex("E6E700"));
        const bool ui = record.kind & 0x10;
        HDLC::Frame answer(ui ? HDLC::Frame::UI : HDLC::Frame::I, Client, ServerUpper, ServerLower, info);
        answer.setPollFinal(!(record.kind & 0x20));
        if (!ui) {
            answer.ns = HDLC::Counter(m_vs);
            answer.nr = HDLC::Counter(m_vr);
            m_vs = quint8((m_vs + 1) & 7);
        }
        send(answer.serialize(true));
    }

    int writes() const { return m_writes; }
    bool exhausted() const { return m_records.isEmpty(); }

private:
    void send(QSharedPointer<QByteArray> bytes)
    {
        QPointer<ScriptedLine> self(this);
        QMetaObject::invokeMethod(this, [self, bytes] {
            if (self)
                emit self->readData(bytes);
        }, Qt::QueuedConnection);
    }

    QList<Record> m_records;
    int m_writes = 0;
    quint8 m_vs = 0;
    quint8 m_vr = 0;
};

QList<Record> records(const QByteArray& input, int from)
{
    QList<Record> out;
    for (int at = from; at + 1 < input.size();) {
        Record record;
        record.kind = quint8(input.at(at));
        const int length = quint8(input.at(at + 1));
        record.bytes = input.mid(at + 2, length);
        at += 2 + length;
        out.append(record);
    }
    return out;
}

// Sleeps in the event loop until done, checked after each event (the
// line's answers, the link's timers), or until the limit's timer fires.
template <typename Done>
void spin(Done done, int limitMs)
{
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&late] { late = true; });
    limit.start(limitMs);
    while (!done() && !late)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Fuzz::quietQt();
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input = Fuzz::rawBytes(data, size);
    const quint8 mode = quint8(input.at(0));
    const QList<Record> script = records(input, 1);
    {
        auto line = QSharedPointer<ScriptedLine>::create(script);
        auto hdlc = QSharedPointer<HDLC::Core>::create(line, HDLC::Timeouts{1000, 1000, 1});
        DLMS::Core core(hdlc);

        hdlc->open(HDLC::Parameters(), ServerLower, ServerUpper, Client);
        spin([&] { return hdlc->isConnected(); }, 2000);
        Fuzz::require(hdlc->isConnected(), "the link opens on a UA");
        hdlc->setTimeouts(FuzzTimeouts);

        DLMS::AssociationSettings settings = DLMS::publicClientSettings;
        settings.keepAliveEnabled = false;
        static const quint16 pduSizes[] = {1024, 64, 128, 30};
        settings.maxPduSize = pduSizes[(mode >> 1) & 3];
        bool ended = false;
        if (mode & 1) {
            QObject::connect(&core, &DLMS::Core::onOpenConnection, [&] { ended = true; });
            QObject::connect(&core, &DLMS::Core::onCloseConnection, [&] { ended = true; });
            core.open(settings);
            spin([&] { return ended; }, 2 * EndAfterInputMs);
            Fuzz::require(ended, "the opening ends");
        } else {
            core.settingsInForce() = settings;
            core.setState(QSharedPointer<DLMS::StateOpen>::create(&core, &core), DLMS::Core::None, DLMS::NoError);
        }

        QList<QSharedPointer<DlmsCommand>> commands;
        if (core.status() == DLMS::Core::Associated) {
            const DLMS::Obis name(QStringLiteral("1.0.1.8.0.255"));
            commands << QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, name, 2, 3);
            commands << QSharedPointer<DlmsCommand>::create(DlmsCommand::Set, name, 2, 3,
                                                            DLMS::Variant(QByteArray(100, 'x')));
            commands << QSharedPointer<DlmsCommand>::create(DlmsCommand::Action, name, 1, 3,
                                                            DLMS::Variant(qint8(0)));
            commands << QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, name, 3, 3);
            for (const auto& command : qAsConst(commands))
                core.execute(command);
        }
        const auto allEnded = [&] {
            for (const auto& command : qAsConst(commands)) {
                if (command->status() == DlmsCommand::Pending)
                    return false;
            }
            return true;
        };
        spin([&] { return allEnded() || line->exhausted(); }, 60000);
        spin(allEnded, EndAfterInputMs);

        Fuzz::require(allEnded(), "every command ends after the input has run out");
        // Each frame of the meter is worth a few of the client's (a poll, a
        // resend); each time-out a few more. More than that is a storm.
        const int bound = 4 * (script.size() + 16) + 8 * commands.size() * (FuzzTimeouts.repeatCount + 2);
        Fuzz::require(line->writes() <= bound, "the client writes a bounded number of frames");

        QObject::disconnect(&core, nullptr, nullptr, nullptr);
        hdlc->disconnect();
    }
    // Deferred deletions and queued calls of the finished run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return 0;
}
