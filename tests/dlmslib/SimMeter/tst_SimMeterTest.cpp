/*
 * Drives the simulated meter as a client would, over local TCP, a pseudo-terminal pair and the
 * separate simmeter program, and compares its answers byte for byte. Most tests start a Rig, whose
 * meter and socket share one thread, open the link with SNRM, and pass a list of Steps to
 * converse, which sends each frame through Peer and checks the next one to arrive. The meter can
 * only answer while Peer or a QTRY macro runs the event loop. Both sides keep N(S) and N(R)
 * counters, so the steps of a conversation depend on their order. Link answers are often backed by
 * checks on the meter's log.
 */
#include "SimMeter.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// Frames are built here by hand, with Qt's CRC, so that the meter's own codec
// is checked against something it does not share.
namespace {

// The values marked P or F already contain the poll/final bit 0x10, so they go into a frame as
// they stand. RR and RNR are bare and get the bit from sCtl. UI is bare too: an unsolicited
// notification uses it so, and one that answers a poll needs UI | 0x10.
enum : quint8 {
    RR = 0x01,
    RNR = 0x05,
    UI = 0x03,
    DM = 0x1F,   // with F
    DISC = 0x53, // with P
    UA = 0x73,   // with F
    SNRM = 0x93, // with P
    FRMR = 0x97, // with F
};

// Each address byte holds seven bits shifted left by one, and the lowest bit marks the last byte.
// Upper 1 gives 1 << 1 = 0x02, lower 17 gives (17 << 1) | 1 = 0x23, and client 16 gives 0x21.
const QByteArray MeterAddress("\x02\x23", 2); // upper 1, lower 17
const QByteArray ClientAddress("\x21", 1);    // 16
// The information field of the UA that a meter with default settings sends. Tests compare whole
// frames with it, so a change to the defaults in SimMeter::Settings must be made here as well.
const QByteArray DefaultUa = QByteArray::fromHex("818012050180060180070400000001080400000001");

// N(R) sits in the top three bits, N(S) in bits 1 to 3, and bit 0 is zero, which marks an I-frame.
// iCtl(2, 5) is 0xA0 | 0x10 | 0x04 = 0xB4. Nothing is masked, so both counters must be within 0 to
// 7.
quint8 iCtl(int ns, int nr, bool poll = true)
{
    return static_cast<quint8>((nr << 5) | (poll ? 0x10 : 0) | (ns << 1));
}

// Supervisory frames carry only N(R), and the poll/final bit is always set here: sCtl(RR, 1) is
// 0x20 | 0x10 | 0x01 = 0x31.
quint8 sCtl(quint8 type, int nr)
{
    return static_cast<quint8>((nr << 5) | 0x10 | type);
}

// Covers everything in the buffer so far, so it must be called exactly when the checked part is
// complete.
void appendCrc(QByteArray& bytes)
{
    const quint16 crc = qChecksum(bytes.constData(), static_cast<uint>(bytes.size()));
    // HDLC sends the check sequence low byte first.
    bytes.append(static_cast<char>(crc & 0xFF));
    bytes.append(static_cast<char>(crc >> 8));
}

QByteArray hdlc(const QByteArray& destination, const QByteArray& source, quint8 control,
                const QByteArray& info = QByteArray(), bool segmented = false)
{
    // The length counts the frame without its two flags: 2 format bytes, 1 control byte and 2
    // check bytes make the 5, plus the addresses. Information adds its own size and a second check
    // sequence. An SNRM to the meter gives 5 + 2 + 1 = 8; with the 5 bytes of A it would be 15.
    const int length = 5 + destination.size() + source.size() + (info.isEmpty() ? 0 : info.size() + 2);
    QByteArray body;
    // Type 0xA in the high nibble, the segmentation bit 0x08, and the top three bits of the 11-bit
    // length. A length above 2047 would spill into the segmentation bit.
    body.append(static_cast<char>(0xA0 | (segmented ? 0x08 : 0) | (length >> 8)));
    body.append(static_cast<char>(length & 0xFF));
    body += destination + source;
    body.append(static_cast<char>(control));
    // The header check comes first. When information follows, the second check covers the header
    // and its check sequence as well; without information this one is the frame's only check.
    appendCrc(body);
    if (!info.isEmpty()) {
        body += info;
        appendCrc(body);
    }
    // The flags go on last because neither the length nor the check sequences include them.
    return '\x7E' + body + '\x7E';
}

QByteArray toMeter(quint8 control, const QByteArray& info = QByteArray(), bool segmented = false)
{
    return hdlc(MeterAddress, ClientAddress, control, info, segmented);
}

QByteArray fromMeter(quint8 control, const QByteArray& info = QByteArray(), bool segmented = false)
{
    return hdlc(ClientAddress, MeterAddress, control, info, segmented);
}

// A frame reject names the control byte it refuses, then the meter's own counters laid out as in
// an I-frame control byte, then the reason bits: W 0x01, Y 0x04, Z 0x08.
QByteArray frmr(quint8 rejected, quint8 counters, quint8 reason)
{
    QByteArray info;
    info.append(static_cast<char>(rejected));
    info.append(static_cast<char>(counters));
    info.append(static_cast<char>(reason));
    return fromMeter(FRMR, info);
}

// The client end: reads whole frames off a socket or serial port while the
// event loop runs, so a meter in the same thread can answer.
class Peer
{
public:
    // The device is borrowed and must outlive the Peer.
    explicit Peer(QIODevice* device)
        : m_device(device)
    {
    }

    void send(const QByteArray& bytes) { m_device->write(bytes); }

    // The next frame from the meter, or empty when none came in time.
    QByteArray next(int timeoutMs = 10000)
    {
        // Returns the full frame size once the buffer holds that many bytes, and 0 before that.
        // The length field excludes the flags, hence the + 2. If the buffer does not begin with a
        // flag the result stays 0 and the call times out, so bytes that are no HDLC frame must be
        // fetched with raw first.
        return take(timeoutMs, [this] {
            if (m_buffer.size() < 3 || m_buffer[0] != '\x7E')
                return 0;
            const int length = (((m_buffer[1] & 0x07) << 8) | static_cast<quint8>(m_buffer[2])) + 2;
            return m_buffer.size() >= length ? length : 0;
        });
    }

    // For bytes without HDLC framing, where only the caller knows how many to expect.
    QByteArray raw(int count, int timeoutMs = 10000)
    {
        return take(timeoutMs, [this, count] { return m_buffer.size() >= count ? count : 0; });
    }

private:
    // Ready looks at m_buffer and returns how many bytes to hand out, or 0 to go on waiting.
    // Incomplete data stays in the buffer after a timeout, so a later call can still finish it.
    template<typename Ready>
    QByteArray take(int timeoutMs, Ready ready)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Reading and testing before the first wait matters: a previous call may have left a
            // whole frame in m_buffer, for which no further readyRead would come.
            m_buffer += m_device->readAll();
            if (const int size = ready()) {
                const QByteArray out = m_buffer.left(size);
                m_buffer.remove(0, size);
                return out;
            }
            const qint64 left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return QByteArray();
            // The wait runs the event loop, which is what lets a meter in this thread receive and
            // answer. One readyRead may bring only part of a frame, so the loop tests again with
            // the time that is left.
            QSignalSpy spy(m_device, &QIODevice::readyRead);
            spy.wait(static_cast<int>(left));
        }
    }

    QIODevice* m_device;
    // Bytes read beyond the frame handed out stay here for the next call, as when two answers
    // arrive together.
    QByteArray m_buffer;
};

// One exchange of a conversation, both sides as complete frames with flags.
struct Step {
    QByteArray send;
    QByteArray expect; // empty: nothing is awaited before the next step
};

// A failure here returns from this function only. A caller with more checks to make must look at
// QTest::currentTestFailed() afterwards, or it goes on after the broken conversation.
void converse(Peer& peer, const QList<Step>& steps)
{
    for (int i = 0; i < steps.size(); ++i) {
        peer.send(steps[i].send);
        // Does not prove silence by itself. If the meter did answer, that frame would be read by
        // the next step that expects something, and the comparison there would fail.
        if (steps[i].expect.isEmpty())
            continue;
        const QByteArray got = peer.next();
        if (got != steps[i].expect) {
            QFAIL(qPrintable(QStringLiteral("step %1: got %2, expected %3")
                                 .arg(i)
                                 .arg(QString::fromLatin1(got.toHex(' ')), QString::fromLatin1(steps[i].expect.toHex(' ')))));
        }
    }
}

// A meter on an ephemeral port with one client socket connected to it.
struct Rig {
    SimMeter meter;
    QTcpSocket socket;
    // Takes the address of socket, so it has to be declared after it.
    Peer peer{&socket};

    bool start()
    {
        if (!meter.listen())
            return false;
        socket.connectToHost(QHostAddress::LocalHost, meter.port());
        // Blocks without running the meter, which works because the system completes the
        // connection for a listening port. The meter takes it up once the event loop runs.
        return socket.waitForConnected(10000);
    }

    // Valid only while the meter has its default settings, since the UA must match DefaultUa.
    // Tests with other limits send the SNRM themselves.
    bool open()
    {
        peer.send(toMeter(SNRM));
        return peer.next() == fromMeter(UA, DefaultUa);
    }
};

const QByteArray A = QByteArray::fromHex("E6E6000102");
const QByteArray B = QByteArray::fromHex("E6E600C0010203");
// Twelve bytes, so with a transmit limit of 8 it is split into segments of 8 and 4.
const QByteArray C = QByteArray::fromHex("E6E600112233445566778899");

} // namespace

// QFETCH and addColumn need these types known to the meta-type system, and the macro must stand
// outside any namespace. A QList of a declared type is then registered without a line of its own.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(SimMeter::Settings)
Q_DECLARE_METATYPE(SimMeter::Fault)
Q_DECLARE_METATYPE(SimMeter::Direction)

class SimMeterTest : public QObject
{
    Q_OBJECT
private slots:
    void checkSequences()
    {
        const QByteArray digits("123456789");
        // These are the published check values of the two CRCs for the digits 1 to 9, so they test
        // the algorithms independently of Qt.
        QCOMPARE(SimHdlc::crc16x25(digits.constData(), digits.size()), quint16(0x906E));
        QCOMPARE(SimHdlc::crc16modbus(digits.constData(), digits.size()), quint16(0x4B37));
        // Frames this file builds with Qt's CRC decode with the meter's.
        QVERIFY(SimHdlc::decode(toMeter(iCtl(2, 5), C, true)));
        QByteArray broken = toMeter(iCtl(2, 5), C);
        // Counted from the end: the flag, two check bytes, the last information byte 0x99, then
        // 0x88, which is overwritten. The header and its check stay correct, so only the check
        // over the information can reveal the damage.
        broken[broken.size() - 5] = 0;
        QVERIFY(!SimHdlc::decode(broken));
    }

    void opening_data()
    {
        QTest::addColumn<SimMeter::Settings>("settings");
        QTest::addColumn<QByteArray>("snrm");
        QTest::addColumn<QByteArray>("ua");

        SimMeter::Settings defaults;
        QTest::newRow("defaults") << defaults << toMeter(SNRM) << fromMeter(UA, DefaultUa);

        // All four limits differ, so swapped fields would show. 512 needs two bytes where 128 took
        // one, which raises the length byte of the parameter group from 0x12 to 0x13.
        SimMeter::Settings large = defaults;
        large.maxInfoTransmit = 512;
        large.maxInfoReceive = 200;
        large.windowTransmit = 7;
        large.windowReceive = 3;
        QTest::newRow("own limits, two-byte length")
            << large << toMeter(SNRM)
            << fromMeter(UA, QByteArray::fromHex("818013050202000601C8070400000007080400000003"));

        // The client sends at most 100 and takes at most 256, window 1.
        QTest::newRow("client proposal lowers them")
            << large << toMeter(SNRM, QByteArray::fromHex("818013050164060201000704000000010804000000" "01"))
            << fromMeter(UA, QByteArray::fromHex("818013050201000601640704000000010804000000" "01"));

        SimMeter::Settings fixed = defaults;
        // Replaces the negotiated parameters altogether, so the expected UA has no information
        // field and no second check sequence.
        fixed.uaInformation = QByteArray();
        QTest::newRow("fixed empty UA field") << fixed << toMeter(SNRM) << fromMeter(UA);
    }
    void opening()
    {
        QFETCH(SimMeter::Settings, settings);
        QFETCH(QByteArray, snrm);
        QFETCH(QByteArray, ua);
        Rig rig;
        QVERIFY(rig.start());
        rig.meter.setSettings(settings);
        rig.peer.send(snrm);
        QCOMPARE(rig.peer.next(), ua);
        QVERIFY(rig.meter.isConnected());
    }

    void addressing_data()
    {
        QTest::addColumn<int>("addressSize");
        QTest::addColumn<int>("lower");
        QTest::addColumn<QList<quint8>>("clients");
        QTest::addColumn<QByteArray>("destination");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("answerSource"); // the meter's address in its UA

        // An empty list lets every client address in; the last two rows fill it to test the
        // filter.
        const QList<quint8> any;
        QTest::newRow("two-byte own") << 0 << 17 << any << MeterAddress << ClientAddress << QString() << MeterAddress;
        // The meter recognises its address in the longer form but answers in its own configured
        // form, so a client has to compare addresses by value rather than by bytes.
        QTest::newRow("four-byte form of own, answered in two")
            << 0 << 17 << any << QByteArray::fromHex("00020023") << ClientAddress << QString() << MeterAddress;
        QTest::newRow("four-byte configured")
            << 4 << 17 << any << MeterAddress << ClientAddress << QString() << QByteArray::fromHex("00020023");
        // 4660 does not fit into seven bits. It is split into 36 and 52, giving 36 << 1 = 0x48 and
        // (52 << 1) | 1 = 0x69, and the upper address is widened to two bytes as well.
        QTest::newRow("large lower needs four")
            << 0 << 4660 << any << QByteArray::fromHex("00024869") << ClientAddress << QString()
            << QByteArray::fromHex("00024869");
        QTest::newRow("one-byte form") << 1 << 17 << any << QByteArray("\x03") << ClientAddress << QString() << QByteArray("\x03");
        // The second byte 0x01 is a lower address of 0, which a one-byte meter accepts as no lower
        // address. The next row sends lower 17 instead and is ignored.
        QTest::newRow("two-byte form without lower to a one-byte meter")
            << 1 << 17 << any << QByteArray("\x02\x01") << ClientAddress << QString() << QByteArray("\x03");
        QTest::newRow("two-byte form with a lower to a one-byte meter")
            << 1 << 17 << any << QByteArray("\x02\x23") << ClientAddress << "other server" << QByteArray();
        QTest::newRow("other lower") << 0 << 17 << any << QByteArray("\x02\x25") << ClientAddress << "other server"
                                     << QByteArray();
        QTest::newRow("other upper") << 0 << 17 << any << QByteArray("\x04\x23") << ClientAddress << "other server"
                                     << QByteArray();
        QTest::newRow("one-byte to a two-byte meter")
            << 0 << 17 << any << QByteArray("\x03") << ClientAddress << "other server" << QByteArray();
        QTest::newRow("client accepted") << 0 << 17 << QList<quint8>{1, 16} << MeterAddress << ClientAddress << QString()
                                         << MeterAddress;
        QTest::newRow("client refused") << 0 << 17 << QList<quint8>{1} << MeterAddress << ClientAddress << "other client"
                                        << QByteArray();
    }
    void addressing()
    {
        QFETCH(int, addressSize);
        QFETCH(int, lower);
        QFETCH(QList<quint8>, clients);
        QFETCH(QByteArray, destination);
        QFETCH(QByteArray, source);
        QFETCH(QString, note);
        QFETCH(QByteArray, answerSource);

        Rig rig;
        QVERIFY(rig.start());
        SimMeter::Settings settings;
        settings.addressSize = addressSize;
        settings.serverLower = static_cast<quint16>(lower);
        settings.clients = clients;
        rig.meter.setSettings(settings);
        rig.peer.send(hdlc(destination, source, SNRM));
        if (!answerSource.isEmpty()) {
            QCOMPARE(rig.peer.next(), hdlc(source, answerSource, UA, DefaultUa));
        } else {
            // Nothing came for the ignored frame: the first answer is the DM for this DISC.
            QTRY_COMPARE(rig.meter.log().size(), 1);
            // Returns to the default address so that the DISC is taken. The link was not opened,
            // hence DM, and since this is the first frame to arrive, the ignored SNRM got no
            // answer.
            rig.meter.setSettings(SimMeter::Settings());
            rig.peer.send(toMeter(DISC));
            QCOMPARE(rig.peer.next(), fromMeter(DM));
        }
        // The first entry is the received SNRM, whose note says why it was ignored and is empty
        // when it was accepted.
        QCOMPARE(rig.meter.log().first().note, note);
    }

    // Request and answer both in segments; the log keeps every frame in order.
    void segmentedEcho()
    {
        Rig rig;
        QVERIFY(rig.start());
        SimMeter::Settings settings;
        settings.maxInfoTransmit = 16;
        settings.maxInfoReceive = 16;
        rig.meter.setSettings(settings);
        QSignalSpy information(&rig.meter, &SimMeter::informationReceived);

        // 3 + 37 = 40 bytes, which a limit of 16 cuts into segments of 16, 16 and 8 in each
        // direction.
        QByteArray request = QByteArray::fromHex("E6E600");
        for (int i = 0; i < 37; ++i)
            request.append(static_cast<char>(i));
        const QList<Step> steps{
            {toMeter(SNRM), fromMeter(UA, QByteArray::fromHex("818012050110060110070400000001080400000001"))},
            {toMeter(iCtl(0, 0), request.mid(0, 16), true), fromMeter(sCtl(RR, 1))},
            {toMeter(iCtl(1, 0), request.mid(16, 16), true), fromMeter(sCtl(RR, 2))},
            {toMeter(iCtl(2, 0), request.mid(32)), fromMeter(iCtl(0, 3), request.mid(0, 16), true)},
            {toMeter(sCtl(RR, 1)), fromMeter(iCtl(1, 3), request.mid(16, 16), true)},
            {toMeter(sCtl(RR, 2)), fromMeter(iCtl(2, 3), request.mid(32))},
            // Counters go on across exchanges.
            {toMeter(iCtl(3, 3), A), fromMeter(iCtl(3, 4), A)},
        };
        converse(rig.peer, steps);
        if (QTest::currentTestFailed())
            return;

        // One signal for each complete request, not for each segment: the 40 joined bytes and then
        // A.
        QCOMPARE(information.size(), 2);
        QCOMPARE(information.at(0).at(0).toByteArray(), request);
        const QList<SimMeter::LogEntry> log = rig.meter.log();
        // The strict alternation holds because every step here expects exactly one answer.
        QCOMPARE(log.size(), 2 * steps.size());
        for (int i = 0; i < steps.size(); ++i) {
            QCOMPARE(log[2 * i].direction, SimMeter::Direction::Received);
            QCOMPARE(log[2 * i].bytes, steps[i].send);
            QCOMPARE(log[2 * i + 1].direction, SimMeter::Direction::Sent);
            QCOMPARE(log[2 * i + 1].bytes, steps[i].expect);
        }
    }

    void linkProcedures_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        // Ends nearly every row. UA rather than DM shows that the link was still open after the
        // procedure, even after a frame reject.
        const Step close{toMeter(DISC), fromMeter(UA)};

        // The repeat must neither count as a new request nor use up a send number: the exchange
        // with B still goes on with N(S) = 1 on both sides.
        QTest::newRow("repeated I-frame gets the same answer")
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           {toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           {toMeter(iCtl(1, 1), B), fromMeter(iCtl(1, 2), B)},
                           close};
        // The frame numbered 2 is dropped, and RR 0 tells the client which number is awaited.
        // Sending number 0 afterwards works as if nothing had happened.
        QTest::newRow("unexpected N(S) is answered with V(R)")
            << QList<Step>{{toMeter(iCtl(2, 0), A), fromMeter(sCtl(RR, 0))},
                           {toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           close};
        QTest::newRow("N(R) of a frame never sent: FRMR Z")
            << QList<Step>{{toMeter(iCtl(0, 3), A), frmr(iCtl(0, 3), 0x00, 0x08)}, close};
        // After one exchange both of the meter's counters stand at 1, which gives (1 << 5) | (1 <<
        // 1) = 0x22. It has sent only frame 0, so an N(R) of 5 confirms frames that do not exist.
        QTest::newRow("RR with a foreign N(R): FRMR Z")
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           {toMeter(sCtl(RR, 5)), frmr(sCtl(RR, 5), 0x22, 0x08)},
                           close};
        // One byte more than the default limit of 128.
        QTest::newRow("information beyond the receive length: FRMR Y")
            << QList<Step>{{toMeter(iCtl(0, 0), QByteArray(129, 'x')), frmr(iCtl(0, 0), 0x00, 0x04)}, close};
        QTest::newRow("unknown command: FRMR W")
            << QList<Step>{{toMeter(0xF3), frmr(0xF3, 0x00, 0x01)}, close};
        QTest::newRow("RR after a complete answer gets RR")
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           {toMeter(sCtl(RR, 1)), fromMeter(sCtl(RR, 1))},
                           close};
        QTest::newRow("client RNR gets RR") << QList<Step>{{toMeter(sCtl(RNR, 0)), fromMeter(sCtl(RR, 0))}, close};
        // N(R) = 1 in the later answer shows that the request was accepted when it came, although
        // the client got no sign of it until its RR.
        QTest::newRow("unpolled I-frame is taken, the answer waits for a poll")
            << QList<Step>{{toMeter(iCtl(0, 0, false), A), QByteArray()},
                           {toMeter(sCtl(RR, 0)), fromMeter(iCtl(0, 1), A)},
                           close};
        QTest::newRow("disconnected: DM to everything but SNRM")
            << QList<Step>{close,
                           {toMeter(DISC), fromMeter(DM)},
                           {toMeter(iCtl(0, 0), A), fromMeter(DM)},
                           {toMeter(sCtl(RR, 0)), fromMeter(DM)},
                           {toMeter(SNRM), fromMeter(UA, DefaultUa)},
                           close};
        QTest::newRow("SNRM while connected starts the counters again")
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)},
                           {toMeter(SNRM), fromMeter(UA, DefaultUa)},
                           {toMeter(iCtl(0, 0), B), fromMeter(iCtl(0, 1), B)},
                           close};
    }
    void linkProcedures()
    {
        QFETCH(QList<Step>, steps);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        converse(rig.peer, steps);
    }

    void handlerResults()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        rig.meter.setCannedReply(C);
        // The client's N(S) goes up with every call, but the meter's only when it sends an
        // I-frame. The RR in the second exchange uses no number, so the third answer carries N(S)
        // = 1.
        converse(rig.peer, {{toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), C)}});
        // No reply: the meter has nothing to send and says RR.
        rig.meter.setHandler([](const QByteArray&) { return std::nullopt; });
        converse(rig.peer, {{toMeter(iCtl(1, 1), A), fromMeter(sCtl(RR, 2))}});
        // An empty reply is an I-frame without information.
        rig.meter.setHandler([](const QByteArray&) { return QByteArray(); });
        converse(rig.peer, {{toMeter(iCtl(2, 1), A), fromMeter(iCtl(1, 3))}});
    }

    void faults_data()
    {
        QTest::addColumn<int>("maxTransmit");
        QTest::addColumn<QList<SimMeter::Fault>>("faults");
        QTest::addColumn<QByteArray>("notification");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("note"); // must appear in the log
        QTest::addColumn<SimMeter::Direction>("noteDirection");
        using F = SimMeter::Fault;
        using D = SimMeter::Direction;
        const Step close{toMeter(DISC), fromMeter(UA)};

        // To the client this looks the same as the next row, silence and then the answer to the
        // repeat. Only the log tells them apart: here the request itself is marked lost, there it
        // was processed and the reply withheld.
        QTest::newRow("lost request")
            << 128 << QList<F>{F::LoseRequest} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), A), QByteArray()}, {toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)}, close}
            << "lost" << D::Received;
        QTest::newRow("lost reply, sent again for the repeated request")
            << 128 << QList<F>{F::LoseReply} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), A), QByteArray()}, {toMeter(iCtl(0, 0), A), fromMeter(iCtl(0, 1), A)}, close}
            << "lost" << D::Withheld;
        // Faults are taken in order, and None uses up a turn so that the first segment gets
        // through. Repeating RR 1 tells the meter that segment 1 did not arrive, and it is sent
        // again with the same number.
        QTest::newRow("lost answer segment, sent again for RR one behind")
            << 8 << QList<F>{F::None, F::LoseReply} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), C), fromMeter(iCtl(0, 1), C.left(8), true)},
                           {toMeter(sCtl(RR, 1)), QByteArray()},
                           {toMeter(sCtl(RR, 1)), fromMeter(iCtl(1, 1), C.mid(8))},
                           close}
            << "lost" << D::Withheld;
        // N(R) = 1 in the RNR shows that the request has already been taken, so the client must
        // ask with RR and not repeat its I-frame.
        QTest::newRow("RNR twice, then the answer")
            << 128 << QList<F>{F::Rnr, F::Rnr} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(sCtl(RNR, 1))},
                           {toMeter(sCtl(RR, 0)), fromMeter(sCtl(RNR, 1))},
                           {toMeter(sCtl(RR, 0)), fromMeter(iCtl(0, 1), A)},
                           close}
            << QString() << D::Sent;
        QTest::newRow("RNR for a request segment")
            << 128 << QList<F>{F::Rnr} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), A, true), fromMeter(sCtl(RNR, 1))},
                           {toMeter(sCtl(RR, 0)), fromMeter(sCtl(RR, 1))},
                           {toMeter(iCtl(1, 0), B), fromMeter(iCtl(0, 2), A + B)},
                           close}
            << QString() << D::Sent;
        // The client confirms segment 0 but receives it once more. It has to discard the duplicate
        // and ask again with the same N(R), or it would join the first eight bytes twice.
        QTest::newRow("repeated I-frame in place of the next segment")
            << 8 << QList<F>{F::None, F::RepeatIFrame} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), C), fromMeter(iCtl(0, 1), C.left(8), true)},
                           {toMeter(sCtl(RR, 1)), fromMeter(iCtl(0, 1), C.left(8), true)},
                           {toMeter(sCtl(RR, 1)), fromMeter(iCtl(1, 1), C.mid(8))},
                           close}
            << "repeat" << D::Sent;
        // 0x25 is lower address 18 in place of 17; the rest of the frame is the correct answer.
        QTest::newRow("answer from a foreign address")
            << 128 << QList<F>{F::ForeignAddress} << QByteArray()
            << QList<Step>{{toMeter(iCtl(0, 0), A), hdlc(ClientAddress, QByteArray("\x02\x25"), iCtl(0, 1), A)}, close}
            << "foreign address" << D::Sent;
        // The notification takes the place of the answer to the poll, so it carries the final bit.
        // It has no sequence numbers, and the client fetches the real answer with RR 0.
        QTest::newRow("event notification before the answer")
            << 128 << QList<F>() << QByteArray::fromHex("C2000102")
            << QList<Step>{{toMeter(iCtl(0, 0), A), fromMeter(UI | 0x10, QByteArray::fromHex("C2000102"))},
                           {toMeter(sCtl(RR, 0)), fromMeter(iCtl(0, 1), A)},
                           close}
            << QString() << D::Sent;
    }
    void faults()
    {
        QFETCH(int, maxTransmit);
        QFETCH(QList<SimMeter::Fault>, faults);
        QFETCH(QByteArray, notification);
        QFETCH(QList<Step>, steps);
        QFETCH(QString, note);
        QFETCH(SimMeter::Direction, noteDirection);

        Rig rig;
        QVERIFY(rig.start());
        SimMeter::Settings settings;
        settings.maxInfoTransmit = static_cast<quint16>(maxTransmit);
        rig.meter.setSettings(settings);
        rig.peer.send(toMeter(SNRM));
        // Faults are added only after the UA has arrived, because an SNRM would use one up too, as
        // meterInOwnThread shows.
        QVERIFY(!rig.peer.next().isEmpty());
        rig.meter.addFaults(faults);
        if (!notification.isEmpty())
            rig.meter.queueEventNotification(notification);
        converse(rig.peer, steps);
        if (QTest::currentTestFailed())
            return;
        // Every planned fault must have taken effect; one left over would mean the conversation
        // passed without it.
        QCOMPARE(rig.meter.pendingFaults(), 0);
        if (!note.isEmpty()) {
            const QList<SimMeter::LogEntry> log = rig.meter.log();
            QVERIFY(std::any_of(log.begin(), log.end(), [&](const SimMeter::LogEntry& e) {
                return e.note == note && e.direction == noteDirection;
            }));
        }
    }

    void corruptedCheckSequence()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        rig.meter.addFault(SimMeter::Fault::CorruptFcs);
        rig.peer.send(toMeter(iCtl(0, 0), A));
        const QByteArray bad = rig.peer.next();
        const QByteArray good = fromMeter(iCtl(0, 1), A);
        QCOMPARE(bad.size(), good.size());
        // The last three bytes are the two check bytes and the closing flag, so the damage lies in
        // the final check sequence alone.
        QCOMPARE(bad.left(bad.size() - 3), good.left(good.size() - 3)); // header, HCS and data intact
        QVERIFY(bad != good);
        QVERIFY(!SimHdlc::decode(bad));
        // The client asks again by repeating its frame and gets it whole.
        converse(rig.peer, {{toMeter(iCtl(0, 0), A), good}});
    }

    void delayedAnswer()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        rig.meter.setDelay(300);
        rig.meter.addFault(SimMeter::Fault::Delay);
        QSignalSpy sent(&rig.meter, &SimMeter::frameSent);
        rig.peer.send(toMeter(iCtl(0, 0), A));
        // The request is in the log but its answer is still held back, which also shows that the
        // event loop keeps running during the delay. The spy was created after the UA, so it
        // counts only the delayed frame.
        QTRY_COMPARE(rig.meter.log().size(), 3); // SNRM, UA, the request
        QCOMPARE(sent.size(), 0);
        QCOMPARE(rig.peer.next(), fromMeter(iCtl(0, 1), A));
        QCOMPARE(rig.meter.log().last().note, QStringLiteral("delayed"));
    }

    void closedConnection()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        QSignalSpy gone(&rig.meter, &SimMeter::clientDisconnected);
        rig.meter.addFault(SimMeter::Fault::Close);
        rig.peer.send(toMeter(iCtl(0, 0), A));
        QTRY_COMPARE(rig.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(gone.size(), 1);
        QVERIFY(!rig.meter.isConnected());
        // The answer that was due is logged as withheld, although the connection closed instead of
        // carrying it.
        QCOMPARE(rig.meter.log().last().direction, SimMeter::Direction::Withheld);

        // A new connection finds the link closed.
        QTcpSocket again;
        again.connectToHost(QHostAddress::LocalHost, rig.meter.port());
        QVERIFY(again.waitForConnected(10000));
        Peer peer(&again);
        converse(peer, {{toMeter(iCtl(0, 0), A), fromMeter(DM)}});
    }

    void silentMeter()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.meter.setSilent(true);
        rig.peer.send(toMeter(SNRM));
        // The SNRM must be handled while the meter is still silent; otherwise it would be answered
        // after the switch back.
        QTRY_COMPARE(rig.meter.log().size(), 1);
        QCOMPARE(rig.meter.log().first().note, QStringLiteral("silent"));
        rig.meter.setSilent(false);
        // One UA only: the silent SNRM left no answer behind.
        converse(rig.peer, {{toMeter(SNRM), fromMeter(UA, DefaultUa)}, {toMeter(DISC), fromMeter(UA)}});
    }

    void unsolicitedFrames()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.open());
        rig.meter.sendEventNotification(QByteArray::fromHex("C20001"));
        // Nobody polled, so the final bit is not set, unlike in the queued notification of the
        // faults test.
        QCOMPARE(rig.peer.next(), fromMeter(UI, QByteArray::fromHex("C20001")));

        const QByteArray probe = QByteArray::fromHex("0102030405060708FF");
        rig.meter.sendIdentificationProbe(probe);
        // The probe has no flag or length field, so next could not find its end.
        QCOMPARE(rig.peer.raw(probe.size()), probe);

        // The client's identification reply is no HDLC frame; the meter logs it whole.
        QByteArray reply = QByteArray::fromHex("A1A2A3A4A5A6A7A80F") + QByteArray("IDENTIFIER") + QByteArray(5, '\0');
        const quint16 crc = SimHdlc::crc16modbus(reply.constData(), reply.size());
        reply.append(static_cast<char>(crc & 0xFF));
        reply.append(static_cast<char>(crc >> 8));
        QVERIFY(SimMeter::isIdentificationReply(reply));
        rig.peer.send(reply);
        QTRY_COMPARE(rig.meter.log().last().note, QStringLiteral("not a frame"));
        QCOMPARE(rig.meter.log().last().bytes, reply);

        QByteArray wrong = reply;
        // Index 24 is the first check byte, so this changes the CRC and leaves the content alone.
        // The next check drops the last byte, leaving 25.
        wrong[24] = static_cast<char>(wrong[24] ^ 1);
        QVERIFY(!SimMeter::isIdentificationReply(wrong));
        QVERIFY(!SimMeter::isIdentificationReply(reply.left(25)));
    }

    // The meter finds frames in a byte stream, however it is cut.
    void streamFraming()
    {
        Rig rig;
        QVERIFY(rig.start());
        // Noise in front of a frame.
        rig.peer.send(QByteArray::fromHex("0011227E33") + toMeter(SNRM));
        QCOMPARE(rig.peer.next(), fromMeter(UA, DefaultUa));
        QCOMPARE(rig.meter.log().first().note, QStringLiteral("not a frame"));
        QCOMPARE(rig.meter.log().first().bytes, QByteArray::fromHex("0011227E33"));

        // A frame in two pieces.
        const QByteArray request = toMeter(iCtl(0, 0), A);
        // Seven bytes reach just past the control byte, so the header check is still missing and
        // the meter has to keep the piece and wait.
        rig.peer.send(request.left(7));
        QTest::qWait(50); // lets the piece arrive alone (either way the frame must be found)
        rig.peer.send(request.mid(7));
        QCOMPARE(rig.peer.next(), fromMeter(iCtl(0, 1), A));

        // Two frames in one write: two answers.
        rig.peer.send(toMeter(iCtl(1, 1), B) + toMeter(sCtl(RR, 2)));
        QCOMPARE(rig.peer.next(), fromMeter(iCtl(1, 2), B));
        QCOMPARE(rig.peer.next(), fromMeter(sCtl(RR, 2)));

        // A truncated frame is given up after silence and not answered.
        rig.peer.send(toMeter(iCtl(2, 2), C).left(10));
        QTRY_COMPARE(rig.meter.log().last().note, QStringLiteral("not a frame"));
        converse(rig.peer, {{toMeter(DISC), fromMeter(UA)}});
    }

    // A client that blocks its thread needs the meter in another one.
    void meterInOwnThread()
    {
        QThread thread;
        auto* meter = new SimMeter;
        meter->moveToThread(&thread);
        // The meter belongs to the other thread and must be deleted there; deferred deletions are
        // carried out as that thread finishes. The object has no parent, since one would prevent
        // moveToThread.
        connect(&thread, &QThread::finished, meter, &QObject::deleteLater);
        thread.start();
        // Called from the test's thread although the object lives in another, as are addFault,
        // port and framesSent, so these methods have to work across threads.
        QVERIFY(meter->listen());
        meter->addFault(SimMeter::Fault::Rnr);

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, meter->port());
        QVERIFY(socket.waitForConnected(10000));
        // Blocks on the socket without an event loop and collects data until the length field is
        // satisfied, by the same sum as Peer::next. After ten seconds without data it returns what
        // it has, and the comparison fails.
        auto exchange = [&](const QByteArray& request) {
            socket.write(request);
            QByteArray answer;
            while (socket.waitForReadyRead(10000)) {
                answer += socket.readAll();
                if (answer.size() >= 3 && answer.size() >= (((answer[1] & 7) << 8) | static_cast<quint8>(answer[2])) + 2)
                    break;
            }
            return answer;
        };
        // The fault applies to the very first frame, so the SNRM gets RNR and has to be sent
        // again.
        QCOMPARE(exchange(toMeter(SNRM)), fromMeter(sCtl(RNR, 0)));
        QCOMPARE(exchange(toMeter(SNRM)), fromMeter(UA, DefaultUa));
        QCOMPARE(meter->framesSent().size(), 2);
        // The thread must have ended before the QThread object is destroyed, since destroying a
        // running one aborts the program.
        thread.quit();
        QVERIFY(thread.wait(10000));
    }

    void serialPtyPair()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        QVERIFY2(!socat.isEmpty(), "socat is needed (scripts/packages.txt)");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString meterEnd = dir.filePath(QStringLiteral("meter"));
        const QString clientEnd = dir.filePath(QStringLiteral("client"));
        QProcess pair;
        pair.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + meterEnd, QStringLiteral("pty,raw,echo=0,link=") + clientEnd});
        QVERIFY(pair.waitForStarted(10000));
        // socat creates the two links some time after it has started, so neither end can be opened
        // before both exist.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(meterEnd) && QFile::exists(clientEnd), 10000);

        {
            SimMeter meter;
            QVERIFY(meter.openSerial(meterEnd));
            QSerialPort port(clientEnd);
            QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
            Peer peer(&port);
            converse(peer, {{toMeter(SNRM), fromMeter(UA, DefaultUa)},
                            {toMeter(iCtl(0, 0), C), fromMeter(iCtl(0, 1), C)},
                            {toMeter(DISC), fromMeter(UA)}});
        }
        pair.terminate();
        QVERIFY(pair.waitForFinished(10000));
    }

    void program()
    {
        QProcess process;
        process.start(TestSupport::simmeterExe(),
                      {QStringLiteral("--server-address"), QStringLiteral("1/4660"), QStringLiteral("--max-info-tx"),
                       QStringLiteral("4"), QStringLiteral("--reply"), QStringLiteral("0A0B0C0D0E")});
        QVERIFY(process.waitForStarted(10000));
        // The program picks its port itself and announces it in this line, which also signals that
        // it is ready to accept connections.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString line = QString::fromLatin1(process.readLine()).trimmed();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));

        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(match.captured(1).toUInt()));
        QVERIFY(socket.waitForConnected(10000));
        Peer peer(&socket);
        const QByteArray meter = QByteArray::fromHex("00024869");
        converse(peer, {{hdlc(meter, ClientAddress, SNRM),
                         hdlc(ClientAddress, meter, UA, QByteArray::fromHex("818012050104060180070400000001080400000001"))},
                        {hdlc(meter, ClientAddress, iCtl(0, 0), A),
                         hdlc(ClientAddress, meter, iCtl(0, 1), QByteArray::fromHex("0A0B0C0D"), true)},
                        {hdlc(meter, ClientAddress, sCtl(RR, 1)), hdlc(ClientAddress, meter, iCtl(1, 1), QByteArray::fromHex("0E"))}});
        // The reply of five bytes exceeded the limit of 4, so it came as 4 + 1, the second part
        // after RR 1.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
    }

    void badProgramOptions()
    {
        QProcess process;
        // The address lacks the upper/lower form that the program test uses, such as 1/4660. The
        // program must exit with code 2 and name the option on standard error.
        process.start(TestSupport::simmeterExe(), {QStringLiteral("--server-address"), QStringLiteral("17")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(process.readAllStandardError().contains("--server-address"));
    }

    void helpListsIdentityOptions()
    {
        QProcess process;
        process.start(TestSupport::simmeterExe(), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(10000));
        const QByteArray help = process.readAllStandardOutput();
        // The trailing space in the last entry keeps --serial-number from being counted as
        // --serial.
        for (const char* option : {"--manufacturer", "--model", "--firmware", "--serial-number", "--serial "})
            QVERIFY2(help.contains(option), option);
    }
};

KALVIO_TEST(SimMeterTest)
#include "tst_SimMeterTest.moc"
