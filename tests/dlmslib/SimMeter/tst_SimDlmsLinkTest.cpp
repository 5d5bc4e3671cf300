/*
 * Tests the DLMS server through the meter's HDLC link over a real TCP connection, once with meter
 * and server in this process and once with the simulator as a separate program. Client wraps each
 * request in a frame, keeps the sequence numbers and returns the information field of the answer.
 * connectLink has to come first, as it resets the numbering, and an association request must
 * succeed before objects can be read. A new link drops that association.
 */
#include "SimDefaultMeter.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimHdlc.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

// The DLMS server behind the meter's HDLC side, driven over TCP with frames
// made by the meter's own HDLC codec (tested on its own).
namespace {

const QByteArray MeterAddress = SimHdlc::serverAddress(1, 17, 2);

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The public client's AARQ and a GET of the manufacturer's name.
const QByteArray Aarq = hex("E6 E6 00 60 1D A1 09 06 07 60 85 74 05 08 01 01 BE 10 04 0E 01 00 00 00 06 5F 1F 04 00 00 1E 1D 04 00");
const QByteArray GetManufacturer = hex("E6 E6 00 C0 01 C1 00 01 00 00 60 01 03 FF 02 00");

// Waits by running the event loop, never by blocking in a read, because the meter it talks to may
// need the same thread to answer.
class Client
{
public:
    Client(quint16 port, quint8 address)
        : m_address(SimHdlc::clientAddress(address))
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        m_socket.waitForConnected(10000);
    }

    // Sends a frame and returns the next one from the meter (type 0 when none came).
    SimHdlc::Frame send(quint8 control, const QByteArray& information = QByteArray())
    {
        SimHdlc::Frame frame;
        frame.destination = MeterAddress;
        frame.source = m_address;
        frame.control = control;
        frame.information = information;
        m_socket.write(frame.encode());
        return next();
    }

    SimHdlc::Frame next()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            m_buffer += m_socket.readAll();
            SimHdlc::Frame frame;
            int length = 0;
            if (!m_buffer.isEmpty() && SimHdlc::scan(m_buffer, 0, frame, length) == SimHdlc::ScanResult::Frame) {
                // Removes just the frame that was found. If two arrived together, the second stays
                // in the buffer for the next call.
                m_buffer.remove(0, length);
                return frame;
            }
            // The meter may live in this thread: let its events run.
            QSignalSpy spy(&m_socket, &QIODevice::readyRead);
            spy.wait(100);
        }
        return SimHdlc::Frame();
    }

    // An I-frame exchange: the information field of the answer.
    QByteArray request(const QByteArray& information)
    {
        const SimHdlc::Frame answer = send(SimHdlc::iControl(m_vs, m_vr), information);
        // Sequence numbers have three bits, so 7 is followed by 0: (7 + 1) & 7 = 0. The send
        // number moves on even if no I-frame comes back.
        m_vs = (m_vs + 1) & 7;
        // The text ends up in the failing comparison and shows which frame came instead. m_vr
        // stays as it was, since it counts received I-frames only.
        if (!answer.isI())
            return "no I-frame: " + answer.encode().toHex();
        m_vr = (m_vr + 1) & 7;
        return answer.information;
    }

    SimHdlc::Frame poll() { return send(SimHdlc::sControl(SimHdlc::RR, m_vr)); }

    void connectLink()
    {
        // Both ends start again from 0 on a new link. send also takes the meter's answer off the
        // stream, so the first request does not mistake it for its own.
        m_vs = m_vr = 0;
        send(SimHdlc::SNRM | SimHdlc::PollFinal);
    }

private:
    QTcpSocket m_socket;
    QByteArray m_address;
    // Bytes received but not yet returned as a frame. They are kept between calls, since a read
    // may end inside a frame.
    QByteArray m_buffer;
    quint8 m_vs = 0;
    quint8 m_vr = 0;
};

} // namespace

class SimDlmsLinkTest : public QObject
{
    Q_OBJECT
private slots:
    void servedThroughTheLink()
    {
        SimMeter meter;
        SimMeter::Settings settings;
        settings.maxInfoTransmit = 512;
        meter.setSettings(settings);
        QVERIFY(meter.listen());
        SimDlmsServer server;
        server.setClient(32, SimDlmsServer::LowLevel, "123456");
        attachDlmsServer(&meter, &server);

        // Each client's requests reach the server with its own address.
        Client reader(meter.port(), 32);
        reader.connectLink();
        // The bytes after AC 08 80 06 are 31 to 36, the characters of the password set for client
        // 32 above.
        const QByteArray lowLevel = hex("E6 E6 00 60 34 A1 09 06 07 60 85 74 05 08 01 01 8A 02 07 80 8B 07 60 85 74 05 08 02 01"
                                        " AC 08 80 06 31 32 33 34 35 36"
                                        " BE 10 04 0E 01 00 00 00 06 5F 1F 04 00 00 1E 1D 04 00");
        QCOMPARE(reader.request(lowLevel).left(4), hex("E6 E7 00 61"));
        QCOMPARE(server.associatedClient(), quint8(32));
        // The answer ends in a visible string: type 0A, length 0A, then its ten characters.
        QCOMPARE(reader.request(GetManufacturer), hex("E6 E7 00 C4 01 C1 00 0A 0A") + "LLC Velmar");

        // A UI frame at once, and one in place of the next answer.
        server.notify(3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2, DLMS::Variant(quint32(5)));
        SimHdlc::Frame event = reader.next();
        QCOMPARE(event.type(), quint8(SimHdlc::UI));
        QCOMPARE(event.information, hex("E6 E7 00 C2 00 00 03 01 00 01 08 00 FF 02 06 00000005"));
        // This one is held back until the client polls, and then comes in place of the usual
        // answer.
        server.notify(1, SimDlmsServer::modelName, 2, DLMS::Variant(quint8(1)), SimDlmsServer::Delivery::UiOnPoll);
        event = reader.poll();
        QCOMPARE(event.type(), quint8(SimHdlc::UI));
        QCOMPARE(event.information.left(4), hex("E6 E7 00 C2"));

        // A new link ends the association.
        reader.connectLink();
        QVERIFY(!server.isAssociated());
        // The request still reaches the server, as its last recorded client shows, but gets an
        // exception response (D8) because the association is gone.
        QCOMPARE(reader.request(GetManufacturer), hex("E6 E7 00 D8 01 01"));
        QCOMPARE(server.requests().last().client, quint8(32));
    }

    void program()
    {
        QProcess process;
        process.start(TestSupport::simmeterExe(), {QStringLiteral("--max-info-tx"), QStringLiteral("256")});
        QVERIFY(process.waitForStarted(10000));
        // The program prints its address once it listens. The port is read from that line, so
        // connecting earlier is not possible.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine(), 10000);
        const QString line = QString::fromLatin1(process.readLine()).trimmed();
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^listening on 127\\.0\\.0\\.1:(\\d+)$")).match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));

        Client client(quint16(match.captured(1).toUInt()), 16);
        client.connectLink();
        QCOMPARE(client.request(Aarq).left(4), hex("E6 E7 00 61"));
        QCOMPARE(client.request(GetManufacturer), hex("E6 E7 00 C4 01 C1 00 0A 0A") + "LLC Velmar");
        // The register's scaler and unit, and two entries of the profile.
        QCOMPARE(client.request(hex("E6 E6 00 C0 01 C1 00 03 01 00 01 08 00 FF 03 00")),
                 hex("E6 E7 00 C4 01 C1 00 02 02 0F 00 16 1E"));
        // Selects entries 1 to 2 and columns 1 to 0, where 0 means up to the last.
        const QByteArray entries = client.request(
            hex("E6 E6 00 C0 01 C1 00 07 01 00 63 01 00 FF 02 01 02 02 04 06 00000001 06 00000002 12 0001 12 0000"));
        // Only the start is compared: an array of two structures, the first opening with a 12-byte
        // octet string. The values after it are left open.
        QVERIFY2(entries.startsWith(hex("E6 E7 00 C4 01 C1 00 01 02 02 02 09 0C")), entries.toHex(' ').constData());
        process.terminate();
        QVERIFY(process.waitForFinished(10000));
    }
};

KALVIO_TEST(SimDlmsLinkTest)
#include "tst_SimDlmsLinkTest.moc"
