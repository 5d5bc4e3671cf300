#pragma once

// A simulated meter for end-to-end tests: the server (secondary station) end
// of an HDLC link over TCP (127.0.0.1) or a serial device.
//
// Typical use:
//     SimMeter meter;
//     meter.listen();                               // ephemeral port
//     meter.setHandler([](const QByteArray& info) { return info; });
//     meter.addFault(SimMeter::Fault::Rnr, 2);       // next two answers are RNR
//     ... drive a client against 127.0.0.1:meter.port() ...
//     QTRY_COMPARE(meter.framesSent().size(), 3);
//
// Link behaviour: SNRM is answered by UA carrying the meter's parameters
// (lowered to what the client proposes, when it proposes any); DISC by UA when
// connected, DM otherwise; I-frames and RR while disconnected by DM. Received
// I-frames are checked for N(S), N(R) and the negotiated receive length (FRMR
// on a violation) and reassembled; a repeated last I-frame gets the previous
// answer again. A complete information field goes to the handler; its reply is
// sent in segments of the negotiated transmit length, one per RR poll, an RR
// whose N(R) is one behind makes the meter send the last segment again. The
// meter answers only frames with the P bit, one frame per answer, as a
// secondary station in normal response mode does. Window sizes are offered but
// the meter sends one I-frame per poll.
//
// Threads: the meter may be moved to its own QThread (for clients that block
// their thread). Every public function may then be called from any thread; the
// handler runs in the meter's thread.

#include "SimHdlc.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QIODevice;
class QTcpServer;

class SimMeter : public QObject
{
    Q_OBJECT
public:
    struct Settings {
        quint16 serverUpper = 1;
        quint16 serverLower = 17;
        // Size of the server address in frames the meter sends: 1 (upper
        // only), 2 or 4 bytes; 0 picks 2 when both parts are below 128, else 4.
        // Received frames match in any form that decodes to the same address;
        // a one-byte meter also takes a longer form whose lower address is 0.
        int addressSize = 0;
        // Client addresses the meter answers; empty: any.
        QList<quint8> clients;
        // The meter's own limits, offered in UA; a client's proposal in SNRM
        // can only lower them. Transmit is clamped to what a frame can carry.
        quint16 maxInfoTransmit = 128;
        quint16 maxInfoReceive = 128;
        quint8 windowTransmit = 1;
        quint8 windowReceive = 1;
        // When set, the UA information field exactly as given (even empty),
        // instead of the negotiated parameters: for tests of bad UA fields.
        std::optional<QByteArray> uaInformation;
        // What the physical-address service reports; empty: serverLower.
        std::optional<quint16> physicalAddress;
    };

    // What goes wrong with the handling of one received frame addressed to
    // the meter. Faults are queued and taken one per such frame, in order.
    enum class Fault {
        None,           // handled normally (a placeholder in a script)
        LoseRequest,    // the frame is lost on the line: not handled, no answer
        LoseReply,      // handled, but the answer is lost on the line
        CorruptFcs,     // the answer goes out with a wrong frame check sequence
        Delay,          // the answer goes out after delay() ms
        Rnr,            // RNR instead of the answer, which stays due for the next poll
        RepeatIFrame,   // the last I-frame sent goes out again (same N(S)) instead of the answer
        ForeignAddress, // the answer carries foreignAddress() as server address
        Close,          // the connection is closed instead of answering
        // The answer's first half goes out; its rest only when the next
        // frame arrives, just before that frame is handled: a pause that
        // outlasts whatever the client waits.
        SplitUntilNextFrame,
        // An I-frame with no information and the segmentation bit goes out
        // in place of the answer's next segment, which stays due.
        EmptySegment,
    };

    enum class Direction {
        Received,
        Sent,
        Withheld, // an answer that a fault kept off the line (LoseReply, Close)
    };

    struct LogEntry {
        Direction direction = Direction::Received;
        QByteArray bytes; // a whole frame, flags included, or bytes that form none
        // Empty when handled or sent normally; otherwise one of: "not a frame",
        // "other server", "other client", "silent", "lost" (received);
        // "corrupt FCS", "foreign address", "delayed", "repeat",
        // "empty segment" (sent), "held" (kept off the line for a while, then sent);
        // "lost", "close", "no connection" (withheld).
        QString note;
        qint64 elapsedMs = 0; // since the meter was made
    };

    // Gets each complete information field (LLC header included) and returns
    // the answer's information field, or nothing (the meter then answers RR).
    using Handler = std::function<std::optional<QByteArray>(const QByteArray& information)>;

    explicit SimMeter(QObject* parent = nullptr);
    ~SimMeter() override;

    // Accepts TCP connections on 127.0.0.1, or another address of the
    // machine's; 0 takes an ephemeral port. One client at a time: a new
    // connection replaces the previous one.
    bool listen(quint16 port = 0, const QHostAddress& address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const;
    // Serves on a serial device (e.g. one end of a socat pty pair).
    bool openSerial(const QString& path, qint32 baudRate = 9600);
    // Closes the listener, the connection and the serial device.
    void stop();

    void setSettings(const Settings& settings);
    Settings settings() const;
    // Default: echo.
    void setHandler(Handler handler);
    void setCannedReply(const QByteArray& reply);
    // Link state: true from UA for SNRM to UA for DISC or a lost connection.
    bool isConnected() const;

    void addFault(Fault fault, int count = 1);
    // Faults as a script, one per received frame: e.g. {None, Rnr, LoseReply}.
    void addFaults(const QList<Fault>& faults);
    void clearFaults();
    int pendingFaults() const;
    void setDelay(int ms); // for Fault::Delay; default 500
    int delay() const;
    void setForeignAddress(quint16 upper, quint16 lower); // default: lower + 1
    // A silent meter answers nothing until it is made to speak again.
    void setSilent(bool silent);

    // A UI frame (event notification) in place of the next answer; the
    // answer stays due for the client's next poll.
    void queueEventNotification(const QByteArray& information);
    // A UI frame at once, unpolled.
    void sendEventNotification(const QByteArray& information);
    // The TCP transport's identification probe (its bytes are the
    // transport's constant), written at once.
    void sendIdentificationProbe(const QByteArray& probe);
    void sendRaw(const QByteArray& bytes);
    // Ends the TCP connection (the serial device is closed).
    void closeConnection();

    // Misbehaviour that lasts until changed, unlike the one-frame faults,
    // for clients that must end an exchange with a meter that never helps.
    enum class Habit {
        None,
        RrEveryIFrame,      // every I-frame answered RR naming it again (N(R) = its N(S))
        RejEveryIFrame,     // the same with REJ
        RnrForever,         // every poll once open answered RNR
        ForeignEveryAnswer, // every answer once open carries foreignAddress()
        EndlessSegments,    // every answer's segments never end
        EventBeforeAnswer,  // an unasked UI frame and the I-frame answer in one write
        EventSharingFlag,   // the same, the UI frame's closing flag opening the answer
        SplitFrames,        // every frame written in two pieces, splitDelay() ms apart
        EmptySegments,      // every poll once open answered by an EmptySegment
    };
    void setHabit(Habit habit);
    Habit habit() const;
    void setSplitDelay(int ms); // default 80

    // A meter that takes its time, for as long as the test says: from now
    // on every answer is kept off the line (logged "held") until
    // releaseAnswers() sends them, in order. The client waits meanwhile, no
    // longer than its own time-outs.
    void holdAnswers();
    void releaseAnswers();

    // Faults of the application layer's answers. The answer to the next
    // request is held back (nothing is sent) and goes out, late, in place of
    // the answer to the request after it, whose own answer is lost. With a
    // stand-in (an information field, LLC header included) the meter answers
    // that at once instead of nothing: an exception-response, say, ends the
    // request and leaves the link up for the next one.
    void answerLate(const QByteArray& standIn = QByteArray());

    QList<LogEntry> log() const;
    // Only the bytes of the frames received / put on the line, in order.
    QList<QByteArray> framesReceived() const;
    QList<QByteArray> framesSent() const;
    void clearLog();

    // The 26-byte identification reply: length field 15 and a CRC-16/MODBUS
    // over the first 24 bytes, low byte first.
    static bool isIdentificationReply(const QByteArray& bytes);

    // The physical-address service, outside HDLC: the request is these six
    // bytes; the reply is the magic FA A5 5F DC, one byte, the address low
    // byte first and a CRC-16/X.25 over all before it, low byte first. Faults
    // and silence apply to it as to a frame (LoseReply, CorruptFcs, Delay;
    // the others answer normally). Logged with the note "physical address",
    // and not counted among the frames.
    static const QByteArray physicalAddressRequest;
    static QByteArray physicalAddressReply(quint16 address);

signals:
    void frameReceived(const QByteArray& bytes);
    void frameSent(const QByteArray& bytes);
    void informationReceived(const QByteArray& information);
    // The device took bytes the meter wrote: they are on their way to the
    // client, the meter's thread no longer holds them.
    void bytesOnLine();
    void clientConnected();
    void clientDisconnected();

private:
    enum class Answer { None, Poll, Rr, UaSnrm, Ua, Dm, Frmr, Resend };

    void runInThread(const std::function<void()>& function);
    void attach(QIODevice* device);
    void detach();
    void onReadyRead();
    void onSilence();
    void flushJunk();
    void handleFrame(const SimHdlc::Frame& frame, const QByteArray& bytes);
    void answerPhysicalAddress();
    Answer process(const SimHdlc::Frame& frame);
    Answer processI(const SimHdlc::Frame& frame);
    bool acknowledge(quint8 nr);
    void resetLink();
    void answer(Answer kind, Fault fault);
    SimHdlc::Frame frameTo(quint8 control, const QByteArray& information = QByteArray()) const;
    QByteArray ownAddress() const;
    void write(const QByteArray& bytes, const QString& note);
    // Puts bytes on the line; behind the rest of a split frame while one waits.
    void put(const QByteArray& bytes);
    // Puts the first half of the frame on the line and holds its rest for putRest.
    void putSplit(const QByteArray& bytes, const QString& note);
    void putRest();
    void record(Direction direction, const QByteArray& bytes, const QString& note);
    Fault takeFault();
    // Habits: what they change in handling a frame, in an answer, on the line.
    bool habitAnswers(const SimHdlc::Frame& frame);
    Fault habitFault(const SimHdlc::Frame& frame, Fault fault) const;
    void habitExtendSegments();
    bool habitWrite(const QByteArray& bytes, const QString& note, bool iFrame);

    // Guarded by mutex: what other threads set or read.
    mutable QMutex m_mutex;
    Settings m_settings;
    Handler m_handler;
    QList<Fault> m_faults;
    QList<QByteArray> m_notifications;
    QList<LogEntry> m_log;
    int m_delay = 500;
    std::optional<SimHdlc::Address> m_foreign;
    bool m_silent = false;
    bool m_connected = false;
    Habit m_habit = Habit::None;
    int m_splitDelay = 80;
    quint16 m_port = 0;

    // Meter thread only.
    QTcpServer* m_server = nullptr;
    QPointer<QIODevice> m_device;
    QTimer m_silence;
    QElapsedTimer m_clock;
    QByteArray m_rx;
    // The rest of a split frame not yet written, and what waits behind it:
    // a real line never mixes the bytes of two frames.
    std::optional<QByteArray> m_rest;
    QList<QByteArray> m_behindRest;
    QByteArray m_junk;

    QByteArray m_peer; // client address field of the connected client
    quint8 m_vs = 0;
    quint8 m_vr = 0;
    SimHdlc::Parameters m_link; // negotiated, from the meter's side
    QByteArray m_reassembly;
    QList<SimHdlc::Frame> m_segments; // answer segments not yet sent
    std::optional<SimHdlc::Frame> m_unacked; // last I-frame sent, not yet acknowledged
    QByteArray m_lastIFrame;   // as put on the line, for RepeatIFrame
    QByteArray m_lastAnswer;   // for a repeated request
    QByteArray m_lastRequest;  // information of the last accepted I-frame
    // Faults of the application layer's answers (meter thread).
    std::optional<QByteArray> lateAnswer(const std::optional<QByteArray>& reply);
    bool m_answerLate = false; // guarded by the mutex
    QByteArray m_lateStandIn;  // guarded by the mutex
    // Answers kept off the line by holdAnswers() (meter thread), with their notes.
    bool m_holding = false; // guarded by the mutex
    QList<QPair<QByteArray, QString>> m_heldFrames;
    std::optional<QByteArray> m_heldAnswer;
    quint8 m_frmrReason = 0;
    quint8 m_frmrControl = 0;
};

Q_DECLARE_METATYPE(SimMeter::LogEntry)
