/*
 * Plays the server end of an HDLC link for a client under test, over one TCP socket or serial port
 * at a time. Received bytes gather in a buffer that is cut into frames; a frame addressed to the
 * meter runs through the link state machine, which picks a kind of answer, and queued faults or a
 * lasting habit may then bend that answer. Information fields are reassembled, passed to a
 * handler, and the reply leaves in segments, one per poll. Link state and device belong to the
 * meter's thread. Settings, faults and log are shared under one non-recursive mutex, so code
 * holding it must not call a method that locks it.
 */
#include "SimMeter.h"

#include <QMutexLocker>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <utility>

using namespace SimHdlc;

namespace {

// A frame length has 11 bits: keep every answer segment representable.
constexpr int MaxInformation = 2030;

// FRMR reason bits (ISO/IEC 13239): W undefined control, Y information too
// long, Z invalid N(R).
constexpr quint8 FrmrW = 0x01;
constexpr quint8 FrmrY = 0x04;
constexpr quint8 FrmrZ = 0x08;

// Bytes between two frames are silence after this long; whatever did not form
// a frame is logged then.
constexpr int SilenceMs = 500;

} // namespace

// The timer is a child of the meter so that it follows it in moveToThread(): a QTimer can only be
// started from the thread it lives in. The handler set here echoes the request.
SimMeter::SimMeter(QObject* parent)
    : QObject(parent)
    , m_handler([](const QByteArray& information) { return std::optional<QByteArray>(information); })
    , m_silence(this)
{
    qRegisterMetaType<SimMeter::LogEntry>();
    m_clock.start();
    m_silence.setSingleShot(true);
    m_silence.setInterval(SilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &SimMeter::onSilence);
}

SimMeter::~SimMeter()
{
    // The device outlives this body, as it is only deleted with the QObject children: cut off
    // here, its closing signals cannot reach a meter whose members are already gone.
    if (m_device)
        m_device->disconnect(this);
}

// Runs the function in the meter's thread and returns when it is done, so callers may capture
// locals by reference. From the meter's own thread it must be a direct call: a blocking queued
// call to oneself would deadlock. From another thread it needs the meter's event loop running.
void SimMeter::runInThread(const std::function<void()>& function)
{
    if (QThread::currentThread() == thread())
        function();
    else
        QMetaObject::invokeMethod(this, function, Qt::BlockingQueuedConnection);
}

bool SimMeter::listen(quint16 port, const QHostAddress& address)
{
    bool ok = false;
    runInThread([&] {
        // Made here and not in the constructor, so that the server is born in the thread the meter
        // has by now.
        if (!m_server) {
            m_server = new QTcpServer(this);
            connect(m_server, &QTcpServer::newConnection, this, [this] {
                // When several clients are waiting, each one attached replaces the one before, so
                // the last in the queue stays connected.
                while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                    detach();
                    attach(socket);
                    emit clientConnected();
                }
            });
        }
        // A server that listens already keeps its port, and the arguments are then ignored.
        ok = m_server->isListening() || m_server->listen(address, port);
        QMutexLocker lock(&m_mutex);
        m_port = ok ? m_server->serverPort() : 0;
    });
    return ok;
}

quint16 SimMeter::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_port;
}

bool SimMeter::openSerial(const QString& path, qint32 baudRate)
{
    bool ok = false;
    runInThread([&] {
        // The old device goes first, so a failed open also leaves the meter without a connection.
        detach();
        auto* port = new QSerialPort(path, this);
        port->setBaudRate(baudRate);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        port->setFlowControl(QSerialPort::NoFlowControl);
        ok = port->open(QIODevice::ReadWrite);
        if (ok)
            attach(port);
        else
            delete port;
    });
    return ok;
}

void SimMeter::stop()
{
    runInThread([this] {
        // The server object stays: a later listen() starts it again with its newConnection handler
        // still in place.
        if (m_server)
            m_server->close();
        detach();
    });
}

void SimMeter::attach(QIODevice* device)
{
    m_device = device;
    connect(device, &QIODevice::readyRead, this, &SimMeter::onReadyRead);
    connect(device, &QIODevice::bytesWritten, this, &SimMeter::bytesOnLine);
    if (auto* socket = qobject_cast<QTcpSocket*>(device)) {
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (m_device != socket)
                return;
            detach();
            emit clientDisconnected();
        });
    }
    // Bytes may already be waiting (a client that wrote at once).
    if (device->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SimMeter::onReadyRead, Qt::QueuedConnection);
}

// Ends the current connection and clears what belonged to it; also called with no device, before a
// first attach(). The silence handler runs by hand so that an unfinished frame is logged, not
// mixed with the next client's bytes. m_peer is kept: handleFrame() compares it only while the
// link is up.
void SimMeter::detach()
{
    m_silence.stop();
    onSilence();
    m_rest.reset();
    m_behindRest.clear();
    // Answers held for a connection gone never reach another.
    m_heldFrames.clear();
    {
        QMutexLocker lock(&m_mutex);
        m_connected = false;
    }
    resetLink();
    if (!m_device)
        return;
    QIODevice* device = m_device;
    // Cleared before the device is closed, so that anything running during the close already sees
    // no connection.
    m_device = nullptr;
    // Without this, disconnectFromHost() could bring the disconnected signal back into detach().
    device->disconnect(this);
    if (auto* socket = qobject_cast<QTcpSocket*>(device))
        socket->disconnectFromHost();
    else
        device->close();
    // Not deleted at once, because detach() may be running inside one of this device's own
    // signals, for instance when Fault::Close acts during readyRead.
    device->deleteLater();
}

void SimMeter::setSettings(const Settings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

SimMeter::Settings SimMeter::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

void SimMeter::setHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

void SimMeter::setCannedReply(const QByteArray& reply)
{
    // Even an empty reply is a reply: it goes out as one I-frame without information, not as RR.
    setHandler([reply](const QByteArray&) { return std::optional<QByteArray>(reply); });
}

bool SimMeter::isConnected() const
{
    QMutexLocker lock(&m_mutex);
    return m_connected;
}

void SimMeter::addFault(Fault fault, int count)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < count; ++i)
        m_faults.append(fault);
}

void SimMeter::addFaults(const QList<Fault>& faults)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append(faults);
}

void SimMeter::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

int SimMeter::pendingFaults() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults.size();
}

void SimMeter::setDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_delay = ms;
}

int SimMeter::delay() const
{
    QMutexLocker lock(&m_mutex);
    return m_delay;
}

void SimMeter::setForeignAddress(quint16 upper, quint16 lower)
{
    QMutexLocker lock(&m_mutex);
    m_foreign = Address{upper, lower};
}

void SimMeter::setSilent(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silent = silent;
}

void SimMeter::queueEventNotification(const QByteArray& information)
{
    QMutexLocker lock(&m_mutex);
    m_notifications.append(information);
}

void SimMeter::sendEventNotification(const QByteArray& information)
{
    // Not an answer to a poll, so without the F bit.
    runInThread([this, information] { write(frameTo(UI, information).encode(), QString()); });
}

void SimMeter::sendIdentificationProbe(const QByteArray& probe)
{
    sendRaw(probe);
}

void SimMeter::sendRaw(const QByteArray& bytes)
{
    runInThread([this, bytes] { write(bytes, QString()); });
}

void SimMeter::closeConnection()
{
    runInThread([this] {
        // Must be read before detach(), which clears m_device. The signal is emitted here because
        // detach() has cut the connection that would have emitted it.
        const bool wasSocket = qobject_cast<QTcpSocket*>(m_device.data()) != nullptr;
        detach();
        if (wasSocket)
            emit clientDisconnected();
    });
}

QList<SimMeter::LogEntry> SimMeter::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

QList<QByteArray> SimMeter::framesReceived() const
{
    // Frames that were lost, met silence or were meant for another station count too: only the two
    // notes below are left out.
    QList<QByteArray> frames;
    for (const LogEntry& e : log()) {
        if (e.direction == Direction::Received && e.note != QLatin1String("not a frame")
            && e.note != QLatin1String("physical address"))
            frames.append(e.bytes);
    }
    return frames;
}

QList<QByteArray> SimMeter::framesSent() const
{
    // Bytes from sendRaw() count too, as they are logged as sent without a note. Withheld answers
    // do not, and a held one counts only once it is released.
    QList<QByteArray> frames;
    for (const LogEntry& e : log()) {
        if (e.direction == Direction::Sent && e.note != QLatin1String("physical address"))
            frames.append(e.bytes);
    }
    return frames;
}

void SimMeter::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

const QByteArray SimMeter::physicalAddressRequest = QByteArray::fromHex("FAA55FDC3081");

QByteArray SimMeter::physicalAddressReply(quint16 address)
{
    // Address 17 (0x0011) gives the five fixed bytes, then 11 00, then the CRC over these seven:
    // nine bytes in all.
    QByteArray reply = QByteArray::fromHex("FAA55FDC30");
    reply.append(static_cast<char>(address & 0xFF));
    reply.append(static_cast<char>(address >> 8));
    const quint16 crc = crc16x25(reply.constData(), reply.size());
    reply.append(static_cast<char>(crc & 0xFF));
    reply.append(static_cast<char>(crc >> 8));
    return reply;
}

void SimMeter::answerPhysicalAddress()
{
    bool silent = false;
    {
        QMutexLocker lock(&m_mutex);
        silent = m_silent;
    }
    const QString note = QStringLiteral("physical address");
    record(Direction::Received, physicalAddressRequest, note);
    // Before takeFault(), so a silent meter uses up no fault. Past this point one is used up even
    // if it has no effect on this service.
    if (silent)
        return;
    const Fault fault = takeFault();
    const Settings s = settings();
    QByteArray reply = physicalAddressReply(s.physicalAddress.value_or(s.serverLower));
    switch (fault) {
    case Fault::LoseReply:
        record(Direction::Withheld, reply, QStringLiteral("lost"));
        return;
    case Fault::CorruptFcs:
        // XOR with a constant other than zero changes the byte whatever it was, so the CRC cannot
        // match by chance.
        reply[reply.size() - 1] = static_cast<char>(reply[reply.size() - 1] ^ 0x5A);
        break;
    case Fault::Delay:
        QTimer::singleShot(delay(), this, [this, reply, note] { write(reply, note); });
        return;
    default:
        break;
    }
    write(reply, note);
}

bool SimMeter::isIdentificationReply(const QByteArray& bytes)
{
    if (bytes.size() != 26 || bytes[8] != 15)
        return false;
    const quint16 crc = crc16modbus(bytes.constData(), 24);
    // Without the casts a CRC byte of 0x80 or more would be negative where char is signed, and
    // would not compare equal.
    return static_cast<quint8>(bytes[24]) == (crc & 0xFF) && static_cast<quint8>(bytes[25]) == (crc >> 8);
}

void SimMeter::onReadyRead()
{
    // The call queued by attach() may run after the device has gone.
    if (!m_device)
        return;
    // A read may end anywhere in a frame, so bytes are added to what earlier reads left. In the
    // loop, pos marks the end of what has been moved to m_junk.
    m_rx += m_device->readAll();
    int pos = 0;
    while (pos < m_rx.size()) {
        if (m_rx[pos] != '\x7E') {
            // mid() gives fewer than six bytes near the end of the buffer. If FA A5 is all that
            // has come, it matches as a prefix and waits; FA 00 does not match, and the FA goes to
            // m_junk.
            const QByteArray rest = m_rx.mid(pos, physicalAddressRequest.size());
            if (physicalAddressRequest.startsWith(rest)) {
                if (rest.size() < physicalAddressRequest.size())
                    break; // the rest of the query may still come
                flushJunk();
                // The bytes before pos are in m_junk already, so they go together with the query.
                m_rx.remove(0, pos + rest.size());
                pos = 0;
                answerPhysicalAddress();
                continue;
            }
            m_junk += m_rx[pos++];
            continue;
        }
        Frame frame;
        int length = 0;
        const ScanResult result = scan(m_rx, pos, frame, length);
        if (result == ScanResult::Incomplete)
            break;
        if (result == ScanResult::Invalid) {
            // Only the flag is given up: the search goes on at the very next byte, where a real
            // frame may begin.
            m_junk += m_rx[pos++];
            continue;
        }
        const QByteArray bytes = m_rx.mid(pos, length);
        // Taken out before the frame is handled: a close during handling runs onSilence(), which
        // would log the frame once more as junk. With pos at 0 the loop also ends properly on an
        // emptied buffer.
        m_rx.remove(0, pos + length);
        pos = 0;
        flushJunk();
        handleFrame(frame, bytes); // may close the connection and clear m_rx
    }
    m_rx.remove(0, pos);
    // Each read that leaves something unfinished starts the wait anew, so only a pause in the
    // bytes ends it.
    if (!m_rx.isEmpty() || !m_junk.isEmpty())
        m_silence.start();
}

void SimMeter::onSilence()
{
    // The junk came before what is still in m_rx, so this order keeps the log true to the line. An
    // unfinished frame is given up here; its late remainder will not be joined to it.
    m_junk += m_rx;
    m_rx.clear();
    flushJunk();
}

void SimMeter::flushJunk()
{
    // Spare flags between frames are not worth a log line.
    if (m_junk.count('\x7E') != m_junk.size())
        record(Direction::Received, m_junk, QStringLiteral("not a frame"));
    m_junk.clear();
}

SimMeter::Fault SimMeter::takeFault()
{
    QMutexLocker lock(&m_mutex);
    return m_faults.isEmpty() ? Fault::None : m_faults.takeFirst();
}

void SimMeter::handleFrame(const Frame& frame, const QByteArray& bytes)
{
    const Settings s = settings();
    const auto destination = decodeAddress(frame.destination);
    // A meter without a lower address also takes the longer forms with lower
    // 0: a client that never builds the one-byte form has no other way to it.
    const bool ownAddress = destination && destination->upper == s.serverUpper
        && (s.addressSize == 1 ? !destination->lower || *destination->lower == 0
                               : destination->lower && *destination->lower == s.serverLower);
    // The low bit of an HDLC address byte is the extension mark: 0x21 on the wire is client 16.
    const quint8 client = static_cast<quint8>(static_cast<quint8>(frame.source[0]) >> 1);
    // While the link is up only the client that opened it is heard; after a disconnect any
    // permitted client may be.
    const bool ownClient = frame.source.size() == 1 && (s.clients.isEmpty() || s.clients.contains(client))
        && (!isConnected() || frame.source == m_peer);
    bool silent = false;
    {
        QMutexLocker lock(&m_mutex);
        silent = m_silent;
    }

    // The rest of a frame held back goes before anything said to this one.
    putRest();
    QString note;
    if (!ownAddress)
        note = QStringLiteral("other server");
    else if (!ownClient)
        note = QStringLiteral("other client");
    else if (silent)
        note = QStringLiteral("silent");
    // Frames refused above take no fault, so a script stays in step with the frames the meter
    // would handle.
    const Fault fault = note.isEmpty() ? takeFault() : Fault::None;
    if (fault == Fault::LoseRequest)
        note = QStringLiteral("lost");
    record(Direction::Received, bytes, note);
    emit frameReceived(bytes);
    if (!note.isEmpty())
        return;

    // Set before anything is answered, because frameTo() uses it as the destination.
    m_peer = frame.source;
    if (habitAnswers(frame))
        return;
    // State changes with or without the P bit. The reply to an unpolled I-frame is cut into
    // segments now, and its first one leaves at the next poll.
    const Answer kind = process(frame);
    if (frame.poll() && kind != Answer::None)
        answer(kind, habitFault(frame, fault));
}

SimMeter::Answer SimMeter::process(const Frame& frame)
{
    const bool connected = isConnected();
    m_frmrControl = frame.control;
    switch (frame.type()) {
    case SNRM: {
        const Settings s = settings();
        Parameters offer;
        offer.maxInfoTransmit = static_cast<quint16>(std::clamp<int>(s.maxInfoTransmit, 1, MaxInformation));
        offer.maxInfoReceive = s.maxInfoReceive;
        offer.windowTransmit = s.windowTransmit;
        offer.windowReceive = s.windowReceive;
        if (!frame.information.isEmpty()) {
            // Absent parameters bound nothing.
            Parameters proposal{0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
            // Returns before resetLink(), so a malformed proposal leaves an open link as it was.
            if (!decodeParameters(frame.information, proposal))
                return Answer::Dm;
            // The directions cross: what the client can receive bounds what the meter sends. With
            // 128 here and 64 proposed, segments carry 64 bytes. The lower bound of 1 keeps a
            // proposal of 0 from giving segments that never advance.
            offer.maxInfoTransmit = std::min(offer.maxInfoTransmit, std::max<quint16>(proposal.maxInfoReceive, 1));
            offer.maxInfoReceive = std::min(offer.maxInfoReceive, proposal.maxInfoTransmit);
            offer.windowTransmit = std::min(offer.windowTransmit, proposal.windowReceive);
            offer.windowReceive = std::min(offer.windowReceive, proposal.windowTransmit);
        }
        resetLink();
        m_link = offer;
        // Locked only now: settings() above takes the same mutex.
        QMutexLocker lock(&m_mutex);
        m_connected = true;
        return Answer::UaSnrm;
    }
    case DISC:
        if (!connected)
            return Answer::Dm;
        resetLink();
        {
            QMutexLocker lock(&m_mutex);
            m_connected = false;
        }
        return Answer::Ua;
    case I:
        return connected ? processI(frame) : Answer::Dm;
    case RR:
    case REJ:
    case RNR:
        if (!connected)
            return Answer::Dm;
        if (!acknowledge(frame.nr())) {
            m_frmrReason = FrmrZ;
            return Answer::Frmr;
        }
        // RNR means the client cannot take I-frames now, so it gets a plain RR and the segments
        // stay queued. RR and REJ fetch the next one.
        return frame.type() == RNR ? Answer::Rr : Answer::Poll;
    case UI:
        return connected ? Answer::Poll : Answer::Dm;
    default:
        if (!connected)
            return Answer::Dm;
        m_frmrReason = FrmrW;
        return Answer::Frmr;
    }
}

SimMeter::Answer SimMeter::processI(const Frame& frame)
{
    // The client did not get our answer and sends its frame again: the
    // answer goes out again as it was, counters untouched.
    if (((frame.ns() + 1) & 7) == m_vr && frame.information == m_lastRequest && !m_lastAnswer.isEmpty())
        return Answer::Resend;
    // Must follow the test for a repeat, whose N(R) is the old one. Say the request had N(S) 0 and
    // N(R) 0, and the answer moved V(S) to 1: the same request again, still with N(R) 0, would put
    // the answer's segment back in the queue here.
    if (!acknowledge(frame.nr())) {
        m_frmrReason = FrmrZ;
        return Answer::Frmr;
    }
    if (frame.ns() != m_vr)
        return Answer::Rr; // RR with V(R) names the frame expected
    if (frame.information.size() > m_link.maxInfoReceive) {
        m_frmrReason = FrmrY;
        return Answer::Frmr;
    }
    if (m_reassembly.isEmpty())
        m_segments.clear(); // a new request drops what is left of the last answer
    // Moved on only after every check, so a refused frame leaves V(R) as it was. The count wraps
    // from 7 to 0.
    m_vr = (m_vr + 1) & 7;
    m_lastRequest = frame.information;
    m_reassembly += frame.information;
    if (frame.segmented)
        return Answer::Rr;

    const QByteArray information = m_reassembly;
    m_reassembly.clear();
    emit informationReceived(information);
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the mutex is free while the handler runs: it may call functions such as
        // addFault(), which lock it.
        handler = m_handler;
    }
    const std::optional<QByteArray> handled = handler ? handler(information) : std::nullopt;
    const bool holding = !m_heldAnswer;
    std::optional<QByteArray> reply = lateAnswer(handled);
    if (holding && m_heldAnswer) {
        QMutexLocker lock(&m_mutex);
        if (m_lateStandIn.isEmpty())
            return Answer::None;
        reply = std::exchange(m_lateStandIn, QByteArray());
    }
    if (reply) {
        // 300 bytes at a limit of 128 give segments of 128, 128 and 44, the first two marked as
        // segmented. The loop tests at its end so that an empty reply still makes one segment.
        const int size = std::max<int>(m_link.maxInfoTransmit, 1);
        int offset = 0;
        do {
            Frame segment;
            segment.information = reply->mid(offset, size);
            offset += size;
            segment.segmented = offset < reply->size();
            m_segments.append(segment);
        } while (offset < reply->size());
    }
    return Answer::Poll;
}

// V(S) is the number of the next I-frame, and at most one is unacknowledged. N(R) equal to V(S)
// confirms it; one less asks for it again, 7 when V(S) is 0. Any other value is false, which the
// callers turn into FRMR.
bool SimMeter::acknowledge(quint8 nr)
{
    if (nr == m_vs) {
        m_unacked.reset();
        return true;
    }
    if (m_unacked && nr == ((m_vs - 1) & 7)) {
        // The client missed our last I-frame: it goes out again, same N(S).
        m_segments.prepend(*m_unacked);
        m_unacked.reset();
        m_vs = nr;
        return true;
    }
    return false;
}

// Clears counters and queues only. The connected flag, m_link and m_peer are left to the callers,
// as is an answer set aside by answerLate().
void SimMeter::resetLink()
{
    m_vs = 0;
    m_vr = 0;
    m_reassembly.clear();
    m_segments.clear();
    m_unacked.reset();
    m_lastIFrame.clear();
    m_lastAnswer.clear();
    m_lastRequest.clear();
}

// Picks one frame, first match wins: RNR, a queued notification, a repeated I-frame, a resent
// answer, then what the kind asks for. The first three leave m_segments alone, so the real answer
// stays due. The remaining faults then act on the encoded bytes.
void SimMeter::answer(Answer kind, Fault fault)
{
    Frame frame;
    QString note;
    QByteArray pendingNotification;
    {
        QMutexLocker lock(&m_mutex);
        if (fault != Fault::Rnr && !m_notifications.isEmpty())
            pendingNotification = m_notifications.takeFirst();
    }

    bool iFrame = false;
    if (fault == Fault::Rnr) {
        frame = frameTo(sControl(RNR, m_vr));
    } else if (!pendingNotification.isNull()) {
        frame = frameTo(UI | PollFinal, pendingNotification);
    } else if (fault == Fault::RepeatIFrame && !m_lastIFrame.isEmpty()) {
        // Dereferenced without a test because the bytes came from encode(). V(S) does not move, so
        // the old sequence number is seen twice.
        frame = *decode(m_lastIFrame);
        note = QStringLiteral("repeat");
    } else if (kind == Answer::Resend) {
        frame = *decode(m_lastAnswer);
        iFrame = frame.isI();
    } else {
        switch (kind) {
        case Answer::Poll:
            // Before the empty segment is put in front, and on every poll, so that the queue
            // cannot run dry under that habit.
            habitExtendSegments();
            if (fault == Fault::EmptySegment && !m_segments.isEmpty()) {
                Frame empty;
                empty.segmented = true;
                m_segments.prepend(empty);
                note = QStringLiteral("empty segment");
            }
            if (!m_segments.isEmpty()) {
                const Frame segment = m_segments.takeFirst();
                frame = frameTo(iControl(m_vs, m_vr), segment.information);
                frame.segmented = segment.segmented;
                // Kept without its control field: if it must go out again, it gets its number from
                // the V(S) that acknowledge() sets back and a current N(R).
                m_unacked = segment;
                m_vs = (m_vs + 1) & 7;
                iFrame = true;
                break;
            }
            frame = frameTo(sControl(RR, m_vr));
            break;
        case Answer::Rr:
            frame = frameTo(sControl(RR, m_vr));
            break;
        case Answer::UaSnrm: {
            const std::optional<QByteArray> fixed = settings().uaInformation;
            frame = frameTo(UA | PollFinal, fixed ? *fixed : encodeParameters(m_link));
            break;
        }
        case Answer::Ua:
            frame = frameTo(UA | PollFinal);
            break;
        case Answer::Dm:
            frame = frameTo(DM | PollFinal);
            break;
        case Answer::Frmr: {
            QByteArray info;
            info.append(static_cast<char>(m_frmrControl));
            // V(R) sits in the top three bits and V(S) in bits 1 to 3: V(R) 2 and V(S) 1 give
            // 0x42.
            info.append(static_cast<char>((m_vr << 5) | (m_vs << 1)));
            info.append(static_cast<char>(m_frmrReason));
            frame = frameTo(FRMR | PollFinal, info);
            break;
        }
        case Answer::None:
        case Answer::Resend:
            return;
        }
    }

    // Remembered before any fault touches the bytes, so a resend after a corrupted or lost answer
    // carries the correct frame.
    const QByteArray clean = frame.encode();
    m_lastAnswer = clean;
    if (iFrame)
        m_lastIFrame = clean;

    QByteArray bytes = clean;
    switch (fault) {
    case Fault::ForeignAddress: {
        Address foreign;
        {
            QMutexLocker lock(&m_mutex);
            foreign = m_foreign.value_or(Address{m_settings.serverUpper, static_cast<quint16>(m_settings.serverLower + 1)});
        }
        frame.source = serverAddress(foreign.upper, foreign.lower.value_or(0), ownAddress().size());
        bytes = frame.encode();
        note = QStringLiteral("foreign address");
        break;
    }
    case Fault::CorruptFcs:
        // The last byte is the closing flag, so this is the second FCS byte. The frame keeps its
        // bounds and fails only its check.
        bytes[bytes.size() - 2] = static_cast<char>(bytes[bytes.size() - 2] ^ 0x5A);
        note = QStringLiteral("corrupt FCS");
        break;
    case Fault::Delay:
        QTimer::singleShot(delay(), this, [this, bytes] { write(bytes, QStringLiteral("delayed")); });
        return;
    case Fault::LoseReply:
        record(Direction::Withheld, bytes, QStringLiteral("lost"));
        return;
    case Fault::Close:
        record(Direction::Withheld, bytes, QStringLiteral("close"));
        // Already in the meter's thread, so this runs at once and resets the link; nothing may be
        // sent after it.
        closeConnection();
        return;
    case Fault::SplitUntilNextFrame:
        if (!m_rest && bytes.size() > 1) {
            putSplit(bytes, QStringLiteral("split, rest held"));
            return;
        }
        break;
    default:
        break;
    }
    bool holding = false;
    {
        // Looked at after the faults that return above: a lost, delayed or split answer is not
        // held. Corrupted and foreign ones are, with their own notes.
        QMutexLocker lock(&m_mutex);
        holding = m_holding;
    }
    if (holding) {
        m_heldFrames.append({bytes, note.isEmpty() ? QStringLiteral("held") : note});
        return;
    }
    if (habitWrite(bytes, note, iFrame))
        return;
    write(bytes, note);
}

QByteArray SimMeter::ownAddress() const
{
    const Settings s = settings();
    int size = s.addressSize;
    // An address byte has 7 bits beside the extension mark, so two bytes serve while both parts
    // are below 128: 1 and 17 take two bytes, 1 and 200 take four.
    if (size != 1 && size != 2 && size != 4)
        size = (s.serverUpper < 128 && s.serverLower < 128) ? 2 : 4;
    return serverAddress(s.serverUpper, s.serverLower, size);
}

Frame SimMeter::frameTo(quint8 control, const QByteArray& information) const
{
    Frame frame;
    // Before any client has spoken, notifications go to the public client.
    frame.destination = m_peer.isEmpty() ? clientAddress(16) : m_peer;
    frame.source = ownAddress();
    frame.control = control;
    frame.information = information;
    return frame;
}

void SimMeter::write(const QByteArray& bytes, const QString& note)
{
    if (!m_device || !m_device->isOpen()) {
        record(Direction::Withheld, bytes, QStringLiteral("no connection"));
        return;
    }
    // The log says sent even if put() queues the bytes behind a split frame's rest.
    put(bytes);
    record(Direction::Sent, bytes, note);
    emit frameSent(bytes);
}

void SimMeter::put(const QByteArray& bytes)
{
    if (m_rest)
        m_behindRest.append(bytes);
    else if (m_device && m_device->isOpen())
        m_device->write(bytes);
}

void SimMeter::putSplit(const QByteArray& bytes, const QString& note)
{
    const int half = bytes.size() / 2;
    // Must come before m_rest is set, or put() would queue the first half behind its own second
    // half. A frame of 11 bytes splits into 5 and 6, and is logged once, whole.
    put(bytes.left(half));
    m_rest = bytes.mid(half);
    record(Direction::Sent, bytes, note);
    emit frameSent(bytes);
}

void SimMeter::putRest()
{
    if (!m_rest)
        return;
    // Both the next frame and the split timer may call this; whichever comes second finds nothing.
    // The rest goes first, then what queued up behind it, in order. Without an open device all of
    // it is dropped.
    QList<QByteArray> waiting = std::exchange(m_behindRest, {});
    waiting.prepend(*m_rest);
    m_rest.reset();
    if (m_device && m_device->isOpen()) {
        for (const QByteArray& bytes : qAsConst(waiting))
            m_device->write(bytes);
    }
}

void SimMeter::record(Direction direction, const QByteArray& bytes, const QString& note)
{
    QMutexLocker lock(&m_mutex);
    m_log.append(LogEntry{direction, bytes, note, m_clock.elapsed()});
}

// Habits ------------------------------------------------------------------

void SimMeter::setHabit(Habit habit)
{
    QMutexLocker lock(&m_mutex);
    m_habit = habit;
}

SimMeter::Habit SimMeter::habit() const
{
    QMutexLocker lock(&m_mutex);
    return m_habit;
}

void SimMeter::setSplitDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_splitDelay = ms;
}

// True means the frame is dealt with and process() must be skipped, so neither V(R) nor the
// acknowledgement state moves. For N(S) 3 the answer carries N(R) 3, and the client has to send
// frame 3 again. An I-frame without the P bit takes the normal path.
bool SimMeter::habitAnswers(const Frame& frame)
{
    const Habit h = habit();
    if ((h != Habit::RrEveryIFrame && h != Habit::RejEveryIFrame) || !frame.isI() || !isConnected()
        || !frame.poll())
        return false;
    // The frame is not taken: its N(S) is what the meter still expects.
    write(frameTo(sControl(h == Habit::RrEveryIFrame ? RR : REJ, frame.ns())).encode(), QString());
    return true;
}

// A scripted fault goes before the habit. Only I-frames and RR on an open link are touched, so
// SNRM and DISC still open and close it.
SimMeter::Fault SimMeter::habitFault(const Frame& frame, Fault fault) const
{
    if (fault != Fault::None || !isConnected() || (!frame.isI() && frame.type() != RR))
        return fault;
    switch (habit()) {
    case Habit::RnrForever:
        return Fault::Rnr;
    case Habit::EmptySegments:
        return Fault::EmptySegment;
    case Habit::ForeignEveryAnswer:
        return Fault::ForeignAddress;
    default:
        return fault;
    }
}

void SimMeter::habitExtendSegments()
{
    if (habit() != Habit::EndlessSegments || m_segments.isEmpty())
        return;
    // Whatever is sent, one more segment always follows.
    m_segments.last().segmented = true;
    Frame more;
    // One segment becomes two before each send, so one is always left. The copy repeats the last
    // information field.
    more.information = m_segments.last().information;
    more.segmented = true;
    m_segments.append(more);
}

// True when the frame has been written and logged here; false leaves that to the caller.
bool SimMeter::habitWrite(const QByteArray& bytes, const QString& note, bool iFrame)
{
    int splitDelay = 0;
    const Habit h = habit();
    {
        QMutexLocker lock(&m_mutex);
        splitDelay = m_splitDelay;
    }
    if ((h == Habit::EventBeforeAnswer || h == Habit::EventSharingFlag) && iFrame && m_device
        && m_device->isOpen()) {
        const QByteArray event = frameTo(UI, QByteArray::fromHex("E6E700C2")).encode();
        // mid(1) drops the answer's opening flag, as the event's closing flag serves for both.
        // Either way it is one write but two log entries.
        put(h == Habit::EventSharingFlag ? event + bytes.mid(1) : event + bytes);
        record(Direction::Sent, event, QStringLiteral("event, same write"));
        record(Direction::Sent, bytes, note);
        emit frameSent(event);
        emit frameSent(bytes);
        return true;
    }
    if (h == Habit::SplitFrames && m_device && m_device->isOpen() && bytes.size() > 1 && !m_rest) {
        putSplit(bytes, note.isEmpty() ? QStringLiteral("split") : note + QStringLiteral(", split"));
        QTimer::singleShot(splitDelay, this, &SimMeter::putRest);
        return true;
    }
    return false;
}

// Faults of the application layer's answers ---------------------------------

void SimMeter::holdAnswers()
{
    QMutexLocker lock(&m_mutex);
    m_holding = true;
}

void SimMeter::releaseAnswers()
{
    runInThread([this] {
        {
            QMutexLocker lock(&m_mutex);
            m_holding = false;
        }
        // Taken out of the member first: write() emits signals, and a slot may come back here
        // while the loop runs.
        const QList<QPair<QByteArray, QString>> held = std::exchange(m_heldFrames, {});
        for (const auto& frame : held)
            write(frame.first, frame.second);
    });
}

void SimMeter::answerLate(const QByteArray& standIn)
{
    QMutexLocker lock(&m_mutex);
    m_answerLate = true;
    m_lateStandIn = standIn;
}

// An answer already set aside takes the place of this one. Otherwise an armed answerLate() stores
// the reply and also returns it; processI() sees from m_heldAnswer that it was stored. A request
// without a reply leaves the order armed for the next one.
std::optional<QByteArray> SimMeter::lateAnswer(const std::optional<QByteArray>& reply)
{
    if (m_heldAnswer) {
        const std::optional<QByteArray> late = m_heldAnswer;
        m_heldAnswer.reset();
        return late;
    }
    QMutexLocker lock(&m_mutex);
    if (m_answerLate && reply) {
        m_answerLate = false;
        m_heldAnswer = reply;
    }
    return reply;
}
