#include "Acse.h"
#include "SecretMask.h"
#include "SimHdlc.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QByteArray llc = QByteArray::fromHex("E6E600");

// A client I-frame to server 1/17 as the link puts it on the line. A frame
// with the N(S) of the one before is that frame sent again.
QByteArray requestFrame(const QByteArray& apdu, int serverAddressSize = 2, int sequence = 0)
{
    SimHdlc::Frame frame;
    frame.destination = SimHdlc::serverAddress(1, 17, serverAddressSize);
    frame.source = SimHdlc::clientAddress(32);
    frame.control = SimHdlc::iControl(quint8(sequence % 8), 0);
    frame.information = llc + apdu;
    return frame.encode();
}

QByteArray stars(int count)
{
    return QByteArray(count, DLMS::MaskByte);
}

// The APDU split over I-frames whose information fields hold at most size
// bytes, the LLC header in the first; all but the last carry the S bit.
QList<QByteArray> segments(const QByteArray& apdu, int size, int firstSequence = 0)
{
    const QByteArray whole = llc + apdu;
    QList<QByteArray> frames;
    for (int at = 0, n = firstSequence; at < whole.size(); at += size, ++n) {
        SimHdlc::Frame frame;
        frame.destination = SimHdlc::serverAddress(1, 17, 2);
        frame.source = SimHdlc::clientAddress(32);
        frame.control = SimHdlc::iControl(quint8(n % 8), 0);
        frame.information = whole.mid(at, size);
        frame.segmented = at + size < whole.size();
        frames << frame.encode();
    }
    return frames;
}

// The information field of a frame as the line showed it (flags, 2-byte
// server address, 1-byte client address).
QByteArray informationOf(const QByteArray& frame)
{
    return frame.mid(9, frame.size() - 12);
}

// The meter's I-frames of an APDU (LLC E6 E7 00) to client 32, information
// fields of at most size bytes; all but the last carry the S bit.
QList<QByteArray> replyFrames(const QByteArray& apdu, int size = 1024, int firstSequence = 0)
{
    const QByteArray whole = QByteArray::fromHex("E6E700") + apdu;
    QList<QByteArray> frames;
    for (int at = 0, n = firstSequence; at < whole.size(); at += size, ++n) {
        SimHdlc::Frame frame;
        frame.destination = SimHdlc::clientAddress(32);
        frame.source = SimHdlc::serverAddress(1, 17, 2);
        frame.control = SimHdlc::iControl(quint8(n % 8), 1);
        frame.information = whole.mid(at, size);
        frame.segmented = at + size < whole.size();
        frames << frame.encode();
    }
    return frames;
}

// A GET-Request-Normal of class/attribute on 0.0.25.4.0.255.
QByteArray getRequest(quint16 classId, quint8 attribute, int invokeId = 1)
{
    QByteArray apdu = QByteArray::fromHex("C001");
    apdu.append(char(0x80 | invokeId));
    apdu.append(char(classId >> 8)).append(char(classId & 0xFF));
    apdu.append(QByteArray::fromHex("0000190400FF")).append(char(attribute)).append('\0');
    return apdu;
}

// An APDU with the given ranges of it masked.
QByteArray maskedApdu(QByteArray apdu, const QList<QPair<int, int>>& secrets)
{
    for (const auto& secret : secrets)
        apdu.replace(secret.first, secret.second, stars(secret.second));
    return apdu;
}

} // namespace

class SecretMaskTest : public QObject
{
    Q_OBJECT

private slots:
    void masksOnlyTheSecret_data();
    void masksOnlyTheSecret();
    void builtAarqLosesItsPassword();
    void everyFrameOfABlockIsMasked();
    void damagedInputIsCopied();
    void secretSpanningSegments_data();
    void secretSpanningSegments();
    void frameCutBetweenBlocks();
    void repeatedSegmentAndLaterBlocks();
    void newLinkForgetsAnUnfinishedApdu();
    void secretRepliesKnownByTheirRequest_data();
    void secretRepliesKnownByTheirRequest();
    void secretAttributeMaskedWrittenAndRead_data();
    void secretAttributeMaskedWrittenAndRead();
    void secretReplyInBlocksAndSegments();
    void newLinkForgetsASecretRequest();
    void lateRepliesOfSecretsStayMasked_data();
    void lateRepliesOfSecretsStayMasked();
    void framesSentAgainAndTinySegments_data();
    void framesSentAgainAndTinySegments();
    void longStreamFedByteByByte();
};

void SecretMaskTest::masksOnlyTheSecret_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray aarqHead = QByteArray::fromHex("6034A109060760857405080101" "8A0207808B0760857405080201");
    const QByteArray aarqTail = QByteArray::fromHex("BE10040E01000000065F1F0400001E1D0400");
    QTest::newRow("AARQ with password")
        << aarqHead + QByteArray::fromHex("AC0880063132333435") + QByteArray("6") + aarqTail
        << aarqHead + QByteArray::fromHex("AC088006") + stars(6) + aarqTail;
    const QByteArray longHead = QByteArray::fromHex("60812AA109060760857405080101");
    QTest::newRow("AARQ, long length forms")
        << longHead + QByteArray::fromHex("AC810A80080011223344556677") + aarqTail
        << longHead + QByteArray::fromHex("AC810A8008") + stars(8) + aarqTail;
    const QByteArray publicAarq = QByteArray::fromHex("601DA109060760857405080101") + aarqTail;
    QTest::newRow("AARQ without authentication") << publicAarq << publicAarq;

    const QByteArray setSecret = QByteArray::fromHex("C10181000F0000280000FF07");
    QTest::newRow("SET of the secret")
        << setSecret + QByteArray::fromHex("00090441424344")
        << setSecret + stars(7);
    const QByteArray setFirstBlock = QByteArray::fromHex("C10281000F0000280000FF07");
    QTest::newRow("SET of the secret, first datablock")
        << setFirstBlock + QByteArray::fromHex("0000000000010409024142")
        << setFirstBlock + stars(11);
    const QByteArray setOther = QByteArray::fromHex("C10181000F0000280000FF02000A03414243");
    QTest::newRow("SET of another attribute of the association") << setOther << setOther;
    const QByteArray setOtherClass = QByteArray::fromHex("C1018100010000280000FF0700090441424344");
    QTest::newRow("SET of attribute 7 of another class") << setOtherClass << setOtherClass;

    // The other secrets a SET carries: maker's modem and IPv4 passwords,
    // extended GSM settings' password, the SIM card's PIN code.
    for (const char* head : {"C1018120030000190400FF15", "C1018120020000190400FF06", "C1018114780000190400FF03",
                             "C10181002D0000190400FF03"}) {
        const QByteArray set = QByteArray::fromHex(head);
        QTest::newRow(head) << set + QByteArray::fromHex("0009043132333435") << set + stars(8);
    }
    // The maker's secret data objects, known by their logical names.
    for (const char* head : {"C1018100010000600180FF02", "C1018100010000600181FF02"}) {
        const QByteArray set = QByteArray::fromHex(head);
        QTest::newRow(head) << set + QByteArray::fromHex("000A06313233343536") << set + stars(9);
    }
    const QByteArray setOtherData = QByteArray::fromHex("C1018100010000600182FF02000A03313233");
    QTest::newRow("SET of the data object beside them") << setOtherData << setOtherData;
    // The APN text carries the APN login and password.
    const QByteArray setApn = QByteArray::fromHex("C10181002D0000190400FF02");
    QTest::newRow("SET of the APN") << setApn + QByteArray::fromHex("000903696E74") << setApn + stars(6);
    const QByteArray makerKey = QByteArray::fromHex("C30181001200002C0000FF07");
    QTest::newRow("ACTION image transfer key")
        << makerKey + QByteArray::fromHex("0109084B45593132333435") << makerKey + stars(11);
    const QByteArray initiate = QByteArray::fromHex("C30181001200002C0000FF0101020209034B45590600001000");
    QTest::newRow("ACTION image transfer initiate") << initiate << initiate;

    const QByteArray changeSecret = QByteArray::fromHex("C30181000F0000280000FF02");
    QTest::newRow("ACTION change secret")
        << changeSecret + QByteArray::fromHex("0109083132333435363738")
        << changeSecret + stars(11);
    const QByteArray hlsReply = QByteArray::fromHex("C30181000F0000280000FF0101091011223344556677889900AABBCCDDEEFF00");
    QTest::newRow("ACTION reply to the challenge") << hlsReply << hlsReply;
    QTest::newRow("GET") << QByteArray::fromHex("C00181000100006001 00FF0200")
                         << QByteArray::fromHex("C00181000100006001 00FF0200");
    const QByteArray cut = QByteArray::fromHex("C10181000F0000280000");
    QTest::newRow("SET cut before the attribute") << cut << cut;
}

void SecretMaskTest::masksOnlyTheSecret()
{
    QFETCH(QByteArray, apdu);
    QFETCH(QByteArray, expected);

    for (int addressSize : {1, 2, 4}) {
        const QByteArray frame = requestFrame(apdu, addressSize);
        const QByteArray masked = DLMS::maskSecrets(frame);
        QCOMPARE(masked.size(), frame.size());
        // Header and check sequence stay as sent; only the APDU may change.
        const int apduStart = frame.size() - 3 - apdu.size();
        QCOMPARE(masked.left(apduStart), frame.left(apduStart));
        QCOMPARE(masked.right(3), frame.right(3));
        QCOMPARE(masked.mid(apduStart, apdu.size()).toHex(), expected.toHex());
    }
}

void SecretMaskTest::builtAarqLosesItsPassword()
{
    const QByteArray password("Pa55word");
    for (int mechanism : {1, 2}) {
        DLMS::AssociationSettings requested;
        requested.mechanism = mechanism;
        requested.password = mechanism == 1 ? QString::fromLatin1(password) : QStringLiteral("1234567890123456");
        DLMS::AssociationSettings inForce = requested;
        QByteArray aarq;
        QCOMPARE(DLMS::Acse().buildAarq(requested, inForce, aarq), DLMS::NoError);
        const QByteArray secret = mechanism == 1 ? password : inForce.clientChallenge;

        const QByteArray frame = requestFrame(aarq);
        QVERIFY(frame.contains(secret));
        const QByteArray masked = DLMS::maskSecrets(frame);
        QVERIFY(!masked.contains(secret));
        QVERIFY(masked.contains(stars(secret.size())));
        // The frame sent is not touched.
        QVERIFY(frame.contains(secret));
    }
}

void SecretMaskTest::everyFrameOfABlockIsMasked()
{
    const QByteArray first = requestFrame(QByteArray::fromHex("C10181000F0000280000FF0700090441424344"));
    const QByteArray second = requestFrame(QByteArray::fromHex("C30181000F0000280000FF0201090445464748"));
    // Frames may share a flag or stand apart, with junk around them.
    const QByteArray shared = first + second.mid(1);
    const QByteArray apart = QByteArray("xx") + first + QByteArray::fromHex("7E7E") + second + QByteArray("yy");
    for (const QByteArray& block : {shared, apart}) {
        const QByteArray masked = DLMS::maskSecrets(block);
        QCOMPARE(masked.size(), block.size());
        QVERIFY(!masked.contains("ABCD"));
        QVERIFY(!masked.contains("EFGH"));
    }

    // A block ends on the flag that opens the next frame.
    DLMS::SecretMasker masker;
    QCOMPARE(masker.mask(first), DLMS::maskSecrets(first));
    QVERIFY(!masker.mask(second.mid(1)).contains("EFGH"));

    // The meter's event notification and a secret reply sharing a flag, in
    // one block or cut at the flag.
    using Direction = DLMS::SecretMasker::Direction;
    SimHdlc::Frame event;
    event.destination = SimHdlc::clientAddress(32);
    event.source = SimHdlc::serverAddress(1, 17, 2);
    event.control = SimHdlc::UI;
    event.information = QByteArray::fromHex("E6E700C2000000");
    const QByteArray ui = event.encode();
    const QByteArray reply = replyFrames(QByteArray::fromHex("C40181000904") + "PASS").first().mid(1);
    for (int cut : {int(ui.size()), int(ui.size()) - 1, int(ui.size() + reply.size())}) {
        DLMS::SecretMasker receiver;
        receiver.mask(requestFrame(getRequest(19, 7)));
        const QByteArray line = ui + reply;
        QByteArray shown = receiver.mask(line.left(cut), Direction::Received);
        shown += receiver.mask(line.mid(cut), Direction::Received);
        QCOMPARE(shown.size(), line.size());
        QVERIFY2(!shown.contains("PASS"), qPrintable(QString::number(cut)));
        QCOMPARE(shown.left(ui.size()), ui);
    }
}

void SecretMaskTest::damagedInputIsCopied()
{
    const QByteArray frame = requestFrame(QByteArray::fromHex("C10181000F0000280000FF0700090441424344"));
    const int secretStart = frame.size() - 3 - 7;
    // Every cut of the frame: nothing read beyond the data, nothing before the secret masked.
    for (int size = 0; size <= frame.size(); ++size) {
        const QByteArray part = frame.left(size);
        const QByteArray masked = DLMS::maskSecrets(part);
        QCOMPARE(masked.size(), part.size());
        QCOMPARE(masked.left(secretStart), part.left(secretStart));
    }
    // Every cut of a secret reply in a block, and of a normal one.
    for (const char* apdu : {"C40281000000000100050903414243", "C4018100090341424344"}) {
        const QByteArray reply = replyFrames(QByteArray::fromHex(apdu)).first();
        for (int size = 0; size <= reply.size(); ++size) {
            DLMS::SecretMasker masker;
            masker.mask(requestFrame(getRequest(19, 8)));
            const QByteArray masked = masker.mask(reply.left(size), DLMS::SecretMasker::Direction::Received);
            QCOMPARE(masked.size(), size);
            QCOMPARE(masked.left(16), reply.left(qMin(size, 16)));
        }
    }
    QCOMPARE(DLMS::maskSecrets(QByteArray()), QByteArray());
    QCOMPARE(DLMS::maskSecrets(QByteArray("no frame here")), QByteArray("no frame here"));

    // Noise with frame-like starts must neither crash nor read out of bounds.
    QRandomGenerator random(7);
    for (int i = 0; i < 2000; ++i) {
        QByteArray noise(random.bounded(1, 80), '\0');
        for (char& c : noise)
            c = static_cast<char>(random.bounded(256));
        noise[0] = '\x7E';
        if (noise.size() > 1)
            noise[1] = static_cast<char>(0xA0 | random.bounded(8));
        QCOMPARE(DLMS::maskSecrets(noise).size(), noise.size());
        // The same from a meter whose reply is awaited as secret.
        DLMS::SecretMasker masker;
        masker.mask(requestFrame(getRequest(19, 8)));
        QCOMPARE(masker.mask(noise, DLMS::SecretMasker::Direction::Received).size(), noise.size());
    }
}

void SecretMaskTest::secretSpanningSegments_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<QByteArray>("expected");

    DLMS::AssociationSettings low;
    low.mechanism = 1;
    low.password = QStringLiteral("Pa55-w0rd/16char");
    DLMS::AssociationSettings inForce = low;
    QByteArray aarq;
    DLMS::Acse().buildAarq(low, inForce, aarq);
    int at = aarq.indexOf(low.password.toLatin1());
    QTest::newRow("AARQ, low-level password") << aarq << maskedApdu(aarq, {{at, 16}});

    DLMS::AssociationSettings high;
    high.mechanism = 2;
    high.password = QStringLiteral("1234567890123456");
    inForce = high;
    DLMS::Acse().buildAarq(high, inForce, aarq);
    at = aarq.indexOf(inForce.clientChallenge);
    QTest::newRow("AARQ, high-level challenge")
        << aarq << maskedApdu(aarq, {{at, inForce.clientChallenge.size()}});

    const QByteArray secret(48, 'S');
    const QByteArray setSecret = QByteArray::fromHex("C10181000F0000280000FF0700") + QByteArray::fromHex("0930") + secret;
    QTest::newRow("SET of a 48-byte secret") << setSecret << maskedApdu(setSecret, {{12, setSecret.size() - 12}});
    const QByteArray change = QByteArray::fromHex("C30181000F0000280000FF02010930") + secret;
    QTest::newRow("ACTION change secret, 48 bytes") << change << maskedApdu(change, {{12, change.size() - 12}});
    const QByteArray get = QByteArray::fromHex("C00181000F0000280000FF0700") + QByteArray(40, 'G');
    QTest::newRow("nothing secret") << get << get;
}

void SecretMaskTest::secretSpanningSegments()
{
    QFETCH(QByteArray, apdu);
    QFETCH(QByteArray, expected);
    // Small receive sizes put every boundary somewhere in the secret or its header.
    for (int size : {5, 7, 13, 32}) {
        DLMS::SecretMasker masker;
        QByteArray shown;
        const QList<QByteArray> frames = segments(apdu, size);
        QVERIFY(frames.size() > 1);
        for (const QByteArray& frame : frames) {
            const QByteArray masked = masker.mask(frame);
            QCOMPARE(masked.size(), frame.size());
            // Header and check sequences stay as sent.
            QCOMPARE(masked.left(9), frame.left(9));
            QCOMPARE(masked.right(3), frame.right(3));
            shown += informationOf(masked);
        }
        QCOMPARE(shown.mid(3).toHex(), expected.toHex());
    }
}

void SecretMaskTest::frameCutBetweenBlocks()
{
    const QByteArray apdu = QByteArray::fromHex("C10181000F0000280000FF07000910") + QByteArray(16, 'K');
    const QList<QByteArray> frames = segments(apdu, 12);
    const QByteArray line = frames.join();
    // A receiving transport may cut anywhere: every cut gives the same picture.
    QByteArray whole = DLMS::SecretMasker().mask(line);
    QVERIFY(!whole.contains('K'));
    for (int cut = 1; cut < line.size(); cut += 3) {
        DLMS::SecretMasker masker;
        const QByteArray first = masker.mask(line.left(cut));
        const QByteArray second = masker.mask(line.mid(cut));
        QCOMPARE(first.size() + second.size(), line.size());
        QVERIFY2(!(first + second).contains('K'), qPrintable(QString::number(cut)));
    }
}

void SecretMaskTest::repeatedSegmentAndLaterBlocks()
{
    // A segment the client sends again is the same part of the APDU, not more of it.
    const QByteArray apdu = QByteArray::fromHex("C10181000F0000280000FF0700091C") + QByteArray(28, 'R');
    QList<QByteArray> frames = segments(apdu, 10);
    frames.insert(2, frames.at(1));
    DLMS::SecretMasker masker;
    QByteArray shown;
    for (const QByteArray& frame : frames)
        shown += masker.mask(frame);
    QVERIFY(!shown.contains('R'));

    // A SET of the secret in data blocks: the blocks after the first carry the
    // rest of it, up to and including the last block.
    const QByteArray first = QByteArray::fromHex("C10281000F0000280000FF070000000000010409") + QByteArray(8, 'A');
    const QByteArray middle = QByteArray::fromHex("C1038100000000020409") + QByteArray(8, 'B');
    const QByteArray last = QByteArray::fromHex("C1038101000000030409") + QByteArray(8, 'C');
    const QByteArray after = QByteArray::fromHex("C1038101000000040409") + QByteArray(8, 'D');
    int sequence = frames.size() - 1;
    for (const QByteArray& block : {first, middle, last})
        QVERIFY(!masker.mask(requestFrame(block, 2, sequence++)).contains(block.right(8)));
    // After the last block, nothing more is taken for the secret.
    QVERIFY(masker.mask(requestFrame(after, 2, sequence++)).contains(QByteArray(8, 'D')));
    // The same for an ACTION with its parameter in blocks.
    const QByteArray action = QByteArray::fromHex("C30481000F0000280000FF0200000000000104090102") + QByteArray(6, 'E');
    const QByteArray nextAction = QByteArray::fromHex("C3068101000000020406") + QByteArray(6, 'F');
    QVERIFY(!masker.mask(requestFrame(action, 2, sequence++)).contains(QByteArray(6, 'E')));
    QVERIFY(!masker.mask(requestFrame(nextAction, 2, sequence++)).contains(QByteArray(6, 'F')));
}

void SecretMaskTest::newLinkForgetsAnUnfinishedApdu()
{
    // The link dropped in the middle of a segmented request; the next link
    // starts with SNRM and its AARQ must be recognised again.
    DLMS::SecretMasker masker;
    const QByteArray unfinished = segments(QByteArray::fromHex("C00181000100006001") + QByteArray(30, 'x'), 12).first();
    masker.mask(unfinished);
    SimHdlc::Frame snrm;
    snrm.destination = SimHdlc::serverAddress(1, 17, 2);
    snrm.source = SimHdlc::clientAddress(32);
    snrm.control = SimHdlc::SNRM | SimHdlc::PollFinal;
    masker.mask(snrm.encode());
    const QByteArray aarq = QByteArray::fromHex("601DA109060760857405080101AC0880063132333435") + QByteArray("6");
    QVERIFY(!masker.mask(requestFrame(aarq)).contains("123456"));
}

void SecretMaskTest::secretRepliesKnownByTheirRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("masked");

    const QByteArray data = QByteArray::fromHex("C4018100") + QByteArray::fromHex("090831323334353637FF");
    const QList<QPair<quint16, quint8>> secrets = {{15, 7}, {8195, 21}, {8194, 6}, {5240, 3},
                                                   {45, 3}, {45, 2}, {19, 7}, {19, 8}, {19, 9}};
    for (const auto& secret : secrets)
        QTest::newRow(qPrintable(QStringLiteral("GET %1/%2").arg(secret.first).arg(secret.second)))
            << getRequest(secret.first, secret.second) << data << true;
    QTest::newRow("GET of the first secret data object")
        << QByteArray::fromHex("C001810001000060018 0FF0200") << data << true;
    QTest::newRow("GET of the second secret data object")
        << QByteArray::fromHex("C001810001000060018 1FF0200") << data << true;
    QTest::newRow("GET of the meter's serial number")
        << QByteArray::fromHex("C00181000100006001 00FF0200") << data << false;
    QTest::newRow("GET of the quality of service") << getRequest(45, 4) << data << false;
    QTest::newRow("GET of the local port's address") << getRequest(19, 6) << data << false;
    QTest::newRow("GET of attribute 3 of a data object") << getRequest(1, 3) << data << false;
    // A refusal says nothing secret and stays readable.
    QTest::newRow("refused GET of the PIN code") << getRequest(45, 3) << QByteArray::fromHex("C401810103") << false;
    // The reply to a SET of a secret holds no value.
    QTest::newRow("SET of the PIN code")
        << QByteArray::fromHex("C10181002D0000190400FF0300120FE7") << QByteArray::fromHex("C5018100") << false;
}

// The reply of a secret is masked from its data on; the frame's header and
// check sequence stay as they went.
void SecretMaskTest::secretRepliesKnownByTheirRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, masked);
    using Direction = DLMS::SecretMasker::Direction;

    DLMS::SecretMasker masker;
    masker.mask(requestFrame(request), Direction::Sent);
    const QByteArray frame = replyFrames(reply).first();
    const QByteArray shown = masker.mask(frame, Direction::Received);
    QCOMPARE(shown.size(), frame.size());
    QByteArray expected = frame;
    if (masked)
        expected.replace(16, reply.size() - 4, stars(reply.size() - 4)); // after the header and LLC
    QCOMPARE(shown.toHex(' '), expected.toHex(' '));

    // The same reply to the next, plain request is shown as it came.
    masker.mask(requestFrame(getRequest(1, 2), 2, 1), Direction::Sent);
    const QByteArray plain = replyFrames(reply, 1024, 1).first();
    QCOMPARE(masker.mask(plain, Direction::Received), plain);
}

// Every secret attribute is masked the same way whether it is written or
// read: the value of its SET as the data of its GET reply.
void SecretMaskTest::secretAttributeMaskedWrittenAndRead_data()
{
    QTest::addColumn<quint16>("classId");
    QTest::addColumn<quint8>("attribute");
    const QList<QPair<quint16, quint8>> secrets = {
        {15, 7}, {19, 7}, {19, 8}, {19, 9}, {45, 3},    {45, 2},   {44, 5},
        {46, 4}, {100, 6}, {100, 7}, {8195, 21}, {8194, 6}, {5240, 3}};
    for (const auto& secret : secrets)
        QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(secret.first).arg(secret.second)))
            << secret.first << secret.second;
}

void SecretMaskTest::secretAttributeMaskedWrittenAndRead()
{
    QFETCH(quint16, classId);
    QFETCH(quint8, attribute);
    using Direction = DLMS::SecretMasker::Direction;

    // A SET-Request-Normal of the value, as the serial monitor's composer sends it.
    const QByteArray value = QByteArray::fromHex("090850317077 2D303139");
    QByteArray set = getRequest(classId, attribute);
    set[0] = char(0xC1);
    const QByteArray setApdu = set + value;
    DLMS::SecretMasker masker;
    const QByteArray setFrame = requestFrame(setApdu);
    const QByteArray sent = masker.mask(setFrame, Direction::Sent);
    // Masked from behind the attribute's index on, as every SET of a secret.
    const int maskedAt = setFrame.size() - 3 - value.size() - 1;
    QCOMPARE(sent.left(maskedAt).toHex(' '), setFrame.left(maskedAt).toHex(' '));
    QCOMPARE(sent.mid(maskedAt, value.size() + 1), stars(value.size() + 1));
    QCOMPARE(sent.right(3), setFrame.right(3));
    masker.mask(replyFrames(QByteArray::fromHex("C5018100")).first(), Direction::Received);

    // The GET of it, and its reply.
    masker.mask(requestFrame(getRequest(classId, attribute), 2, 1), Direction::Sent);
    const QByteArray reply = QByteArray::fromHex("C4018100") + value;
    const QByteArray replyFrame = replyFrames(reply, 1024, 1).first();
    const QByteArray shown = masker.mask(replyFrame, Direction::Received);
    QByteArray expected = replyFrame;
    expected.replace(16, value.size(), stars(value.size()));
    QCOMPARE(shown.toHex(' '), expected.toHex(' '));
}

// A secret read in data blocks, each block in several segments, the line cut
// anywhere: none of its bytes is shown; the headers of the blocks are.
void SecretMaskTest::secretReplyInBlocksAndSegments()
{
    using Direction = DLMS::SecretMasker::Direction;
    const QByteArray secret = QByteArray(40, 'Q') + QByteArray(40, 'W');
    const QByteArray encoded = QByteArray::fromHex("0950") + secret;
    const QByteArray block1 = QByteArray::fromHex("C40281000000000100") + char(41) + encoded.left(41);
    const QByteArray block2 = QByteArray::fromHex("C40281010000000200") + char(41) + encoded.mid(41);
    const QByteArray next = QByteArray::fromHex("C0028100000001");

    for (int segment : {7, 16, 1024}) {
        for (int cut : {0, 5, 13}) {
            DLMS::SecretMasker masker;
            const QString where = QStringLiteral("segment %1, cut %2").arg(segment).arg(cut);
            // The APDU as the pane shows it, taken from the information fields.
            int received = 0;
            const auto receive = [&](const QByteArray& apdu) {
                const QList<QByteArray> frames = replyFrames(apdu, segment, received);
                received += frames.size();
                const QByteArray line = frames.join();
                const int at = qMin(cut, line.size());
                QByteArray shown = masker.mask(line.left(at), Direction::Received);
                shown += masker.mask(line.mid(at), Direction::Received);
                QByteArray information;
                int offset = 0;
                for (const QByteArray& frame : frames) {
                    const QByteArray masked = shown.mid(offset, frame.size());
                    // Header and check sequence as they came.
                    if (masked.left(9) != frame.left(9) || masked.right(3) != frame.right(3))
                        return QByteArray("header changed");
                    information += informationOf(masked);
                    offset += frame.size();
                }
                return information.mid(3);
            };
            masker.mask(requestFrame(getRequest(8195, 21)), Direction::Sent);
            // Length bytes and data only: the blocks' headers are kept.
            QVERIFY2(receive(block1) == maskedApdu(block1, {{9, block1.size() - 9}}), qPrintable(where));
            // The client's request for the next block keeps the reply secret.
            QCOMPARE(masker.mask(requestFrame(next, 2, 1), Direction::Sent), requestFrame(next, 2, 1));
            QVERIFY2(receive(block2) == maskedApdu(block2, {{9, block2.size() - 9}}), qPrintable(where));

            // The next request is not secret, nor is its reply.
            masker.mask(requestFrame(getRequest(45, 4), 2, 2), Direction::Sent);
            QVERIFY2(receive(block1) == block1, qPrintable(where));
        }
    }
}

// A new link starts with the meter's UA to the SNRM: a reply before it may
// still answer the secret request.
void SecretMaskTest::newLinkForgetsASecretRequest()
{
    using Direction = DLMS::SecretMasker::Direction;
    DLMS::SecretMasker masker;
    masker.mask(requestFrame(getRequest(19, 7)), Direction::Sent);
    SimHdlc::Frame snrm;
    snrm.destination = SimHdlc::serverAddress(1, 17, 2);
    snrm.source = SimHdlc::clientAddress(32);
    snrm.control = SimHdlc::SNRM | SimHdlc::PollFinal;
    masker.mask(snrm.encode(), Direction::Sent);
    const QByteArray reply = replyFrames(QByteArray::fromHex("C4018100090450415353")).first();
    QVERIFY(!masker.mask(reply, Direction::Received).contains("PASS"));
    SimHdlc::Frame ua;
    ua.destination = snrm.source;
    ua.source = snrm.destination;
    ua.control = SimHdlc::UA | SimHdlc::PollFinal;
    masker.mask(ua.encode(), Direction::Received);
    QCOMPARE(masker.mask(reply, Direction::Received), reply);
    // reset() forgets it too.
    masker.mask(requestFrame(getRequest(19, 7)), Direction::Sent);
    masker.reset();
    QCOMPARE(masker.mask(reply, Direction::Received), reply);
}


namespace {

// The frame as the masker must show it: its information field taken from the
// same frame built of the masked APDU, everything else as it went.
QByteArray shownAs(const QByteArray& frame, const QByteArray& maskedFrame)
{
    return QByteArray(frame).replace(9, frame.size() - 12, informationOf(maskedFrame));
}

// Feeds one masker the blocks in the order they went over the line ('S'
// sent, 'R' received) and compares each with what it must show.
void compareStream(const QByteArrayList& line, const QByteArrayList& expected)
{
    DLMS::SecretMasker masker;
    for (int i = 0; i < line.size(); ++i) {
        const auto direction = line[i].at(0) == 'R' ? DLMS::SecretMasker::Direction::Received
                                                    : DLMS::SecretMasker::Direction::Sent;
        QCOMPARE(masker.mask(line[i].mid(1), direction).toHex(' '), expected[i].toHex(' '));
    }
}

void addStream(const char* name, const QList<QPair<char, QByteArray>>& blocks,
               const QByteArrayList& expected)
{
    QByteArrayList line;
    for (const auto& block : blocks)
        line << block.first + block.second;
    QTest::newRow(name) << line << expected;
}

} // namespace

// Blocks in the order they went over the line ('S' sent, 'R' received) and
// each one as the masker must show it.
void SecretMaskTest::framesSentAgainAndTinySegments_data()
{
    QTest::addColumn<QByteArrayList>("line");
    QTest::addColumn<QByteArrayList>("expected");

    const QByteArray aarq = QByteArray::fromHex("6036A109060760857405080101" "8A0207808B0760857405080201" "AC0A8008")
        + "SECRET12" + QByteArray::fromHex("BE10040E01000000065F1F0400001E1D0400");
    const QByteArray maskedAarq = maskedApdu(aarq, {{aarq.indexOf("SECRET12"), 8}});
    {
        const QList<QByteArray> frames = segments(aarq, 32);
        const QList<QByteArray> masked = segments(maskedAarq, 32);
        addStream("AARQ, the first segment sent again", {{'S', frames[0]}, {'S', frames[0]}, {'S', frames[1]}},
                  {shownAs(frames[0], masked[0]), shownAs(frames[0], masked[0]), shownAs(frames[1], masked[1])});
    }
    for (int size : {1, 2}) {
        const QList<QByteArray> frames = segments(aarq, size);
        const QList<QByteArray> masked = segments(maskedAarq, size);
        QList<QPair<char, QByteArray>> line;
        QByteArrayList expected;
        for (int i = 0; i < frames.size(); ++i) {
            line << qMakePair('S', frames[i]);
            expected << shownAs(frames[i], masked[i]);
        }
        addStream(size == 1 ? "AARQ in segments of one byte" : "AARQ in segments of two bytes", line, expected);
    }

    const QByteArray request = requestFrame(getRequest(19, 7));
    const QByteArray reply = QByteArray::fromHex("C40181000908") + "P1passwd";
    {
        const QList<QByteArray> frames = replyFrames(reply, 10);
        const QList<QByteArray> masked = replyFrames(maskedApdu(reply, {{4, 10}}), 10);
        const QByteArray last = shownAs(frames[1], masked[1]);
        addStream("GET of P1, the reply's last segment sent again",
                  {{'S', request}, {'R', frames[0]}, {'R', frames[1]}, {'R', frames[1]}},
                  {request, shownAs(frames[0], masked[0]), last, last});
    }

    const QByteArray first = QByteArray::fromHex("C10281000F0000280000FF0700" "0000000001" "05" "0908") + "ASS";
    const QByteArray second = QByteArray::fromHex("C1038101" "00000002" "05") + "OCSEC";
    {
        const QByteArray firstFrame = requestFrame(first, 2, 0);
        const QByteArray secondFrame = requestFrame(second, 2, 1);
        const QByteArray acknowledged = replyFrames(QByteArray::fromHex("C5028100000001")).first();
        const QByteArray secondShown = shownAs(secondFrame, requestFrame(maskedApdu(second, {{8, 6}}), 2, 1));
        addStream("SET of the secret in two blocks, the last block's frame sent again",
                  {{'S', firstFrame}, {'R', acknowledged}, {'S', secondFrame}, {'S', secondFrame}},
                  {shownAs(firstFrame, requestFrame(maskedApdu(first, {{12, 12}}), 2, 0)), acknowledged,
                   secondShown, secondShown});
    }

    // The frame check sequence of a frame cut before its closing flag stays.
    const QByteArray set = QByteArray::fromHex("C10181000F0000280000FF0700090441424344");
    const QByteArray setFrame = requestFrame(set);
    const QByteArray setShown = shownAs(setFrame, requestFrame(maskedApdu(set, {{12, 7}})));
    addStream("a block ends before the closing flag", {{'S', setFrame.chopped(1)}, {'S', setFrame.right(1)}},
              {setShown.chopped(1), setShown.right(1)});
}

void SecretMaskTest::framesSentAgainAndTinySegments()
{
    QFETCH(QByteArrayList, line);
    QFETCH(QByteArrayList, expected);
    compareStream(line, expected);
}

namespace {

// A stream of frames as they go over the line, each one with what the
// masker must show of it.
class LineScript
{
public:
    void request(const QByteArray& apdu)
    {
        const QByteArray frame = requestFrame(apdu, 2, m_sent++);
        add('S', frame, frame);
    }
    // The meter's reply in segments of at most size bytes, masked from the
    // APDU's byte maskedFrom on (0: shown as it came).
    void reply(const QByteArray& apdu, int maskedFrom, int size = 1024)
    {
        const QList<QByteArray> frames = replyFrames(apdu, size, m_received);
        const QByteArray shown = maskedFrom > 0 ? maskedApdu(apdu, {{maskedFrom, apdu.size() - maskedFrom}}) : apdu;
        const QList<QByteArray> masked = replyFrames(shown, size, m_received);
        m_received += frames.size();
        for (int i = 0; i < frames.size(); ++i)
            add('R', frames[i], shownAs(frames[i], masked[i]));
    }
    // A frame of the link: SNRM or DISC from the client, UA from the meter.
    void link(quint8 type)
    {
        SimHdlc::Frame frame;
        const QByteArray meter = SimHdlc::serverAddress(1, 17, 2);
        const QByteArray client = SimHdlc::clientAddress(32);
        const bool sent = type != SimHdlc::UA;
        frame.destination = sent ? meter : client;
        frame.source = sent ? client : meter;
        frame.control = type | SimHdlc::PollFinal;
        add(sent ? 'S' : 'R', frame.encode(), frame.encode());
        if (type == SimHdlc::UA)
            m_sent = m_received = 0;
    }
    // The last frame once more, with the same N(S).
    void again()
    {
        m_line << m_line.last();
        m_expected << m_expected.last();
    }
    void addRow(const char* name) const { QTest::newRow(name) << m_line << m_expected; }

private:
    void add(char direction, const QByteArray& frame, const QByteArray& shown)
    {
        m_line << direction + frame;
        m_expected << shown;
    }

    QByteArrayList m_line;
    QByteArrayList m_expected;
    int m_sent = 0;
    int m_received = 0;
};

QByteArray getReply(int invokeId, const QByteArray& data)
{
    return QByteArray::fromHex("C401") + char(0x80 | invokeId) + '\0' + data;
}

// A GET reply with a data block: the last one or not, its number, its raw data.
QByteArray blockReply(int invokeId, bool last, int number, const QByteArray& raw)
{
    return QByteArray::fromHex("C402") + char(0x80 | invokeId) + char(last) + QByteArray::fromHex("000000")
        + char(number) + '\0' + char(raw.size()) + raw;
}

} // namespace

// The meter answers a GET of a secret late: after the client gave up and
// sent DISC, or after its next request. Such a reply is known by its
// invoke-id and masked whenever it comes, until a new link. A plain reply
// with an id no secret request waits on stays readable; one that shares its
// id with an unanswered secret request is masked too.
void SecretMaskTest::lateRepliesOfSecretsStayMasked_data()
{
    QTest::addColumn<QByteArrayList>("line");
    QTest::addColumn<QByteArrayList>("expected");

    const QByteArray secret = QByteArray::fromHex("0908") + "L4te-P1!";
    const QByteArray plain = QByteArray::fromHex("0A05") + "plain";
    const int data = 4;  // where the data of a normal reply starts
    const int block = 9; // where the raw data of a block starts
    {
        LineScript line;
        line.request(getRequest(19, 7, 1));
        line.link(SimHdlc::DISC);
        line.reply(getReply(1, secret), data);
        line.link(SimHdlc::UA);
        line.addRow("after DISC");
    }
    {
        LineScript line;
        line.request(getRequest(15, 7, 1));
        line.link(SimHdlc::DISC);
        line.link(SimHdlc::UA);
        line.reply(getReply(1, secret), data);
        line.addRow("after DISC and its UA");
    }
    for (int size : {1024, 7}) {
        LineScript line;
        line.request(getRequest(45, 3, 1));
        line.request(getRequest(1, 2, 2));
        line.reply(getReply(1, secret), data, size);
        // The meter sends it again: masked as the first time, though it ended the request.
        line.again();
        line.reply(getReply(2, plain), 0, size);
        line.addRow(size == 1024 ? "after the next request, sent again" : "after the next request, in segments");
    }
    {
        // The next block of the secret was asked for when the client gave up.
        LineScript line;
        line.request(getRequest(8195, 21, 3));
        line.reply(blockReply(3, false, 1, secret.left(5)), block);
        line.request(QByteArray::fromHex("C00283") + QByteArray::fromHex("00000001"));
        line.link(SimHdlc::DISC);
        line.reply(blockReply(3, true, 2, secret.mid(5)), block);
        line.link(SimHdlc::UA);
        line.addRow("the last block after DISC");
    }
    {
        // The invoke-ids go round: the sixteenth request after the secret's
        // has its id. Both replies with it are masked, the secret's first;
        // once both came, a reply with it is shown again.
        LineScript line;
        line.request(getRequest(19, 9, 1));
        for (int i = 2; i <= 16; ++i) {
            line.request(getRequest(1, 2, i % 16));
            line.reply(getReply(i % 16, plain), 0);
        }
        line.request(getRequest(1, 2, 1));
        line.reply(getReply(1, secret), data);
        line.reply(getReply(1, plain), data);
        line.request(getRequest(1, 2, 1));
        line.reply(getReply(1, plain), 0);
        line.addRow("invoke-id used again");
    }
    {
        // A secret request never answered: its id stays masked until the
        // meter's UA to the next SNRM.
        LineScript line;
        line.request(getRequest(19, 8, 1));
        for (int i = 0; i < 2; ++i) {
            line.request(getRequest(1, 2, 1));
            line.reply(getReply(1, plain), data);
        }
        line.link(SimHdlc::DISC);
        line.link(SimHdlc::UA);
        line.link(SimHdlc::SNRM);
        line.reply(getReply(1, secret), data);
        line.link(SimHdlc::UA);
        line.request(getRequest(1, 2, 1));
        line.reply(getReply(1, plain), 0);
        line.addRow("unanswered until a new link");
    }
    {
        // More requests on the id than are counted: nothing is let go.
        LineScript line;
        line.request(getRequest(19, 7, 1));
        for (int i = 0; i < 300; ++i)
            line.request(getRequest(1, 2, 1));
        for (int i = 0; i < 300; ++i)
            line.reply(getReply(1, plain), data);
        line.reply(getReply(1, secret), data);
        line.addRow("too many requests to count");
    }
    {
        // A reply with another id while the secret's request is the last one.
        LineScript line;
        line.request(getRequest(5240, 3, 1));
        line.reply(getReply(5, secret), data);
        line.addRow("another invoke-id");
    }
}

void SecretMaskTest::lateRepliesOfSecretsStayMasked()
{
    QFETCH(QByteArrayList, line);
    QFETCH(QByteArrayList, expected);
    compareStream(line, expected);
}

// The serial port hands over a few bytes at a time: a long exchange fed one
// byte at a time shows what it shows fed whole, in both directions.
void SecretMaskTest::longStreamFedByteByByte()
{
    using Direction = DLMS::SecretMasker::Direction;
    const QByteArray aarq = QByteArray::fromHex("6036A109060760857405080101" "8A0207808B0760857405080201"
                                                "AC0A80083132333435363738" "BE10040E01000000065F1F0400001E1D0400");
    const QByteArray secretReply = QByteArray::fromHex("C401810009820258") + QByteArray(600, 'S');
    const QByteArray plainReply = QByteArray::fromHex("C401810009820258") + QByteArray(600, 'P');
    const QList<QPair<Direction, QByteArray>> stream = {
        {Direction::Sent, segments(aarq, 16).join()},
        {Direction::Sent, requestFrame(getRequest(19, 7), 2, 4)},
        {Direction::Received, replyFrames(secretReply, 128).join()},
        {Direction::Sent, requestFrame(getRequest(1, 2), 2, 5)},
        {Direction::Received, replyFrames(plainReply, 128, 5).join()},
    };
    DLMS::SecretMasker whole;
    DLMS::SecretMasker byByte;
    for (const auto& part : stream) {
        const QByteArray expected = whole.mask(part.second, part.first);
        QByteArray shown;
        for (int i = 0; i < part.second.size(); ++i)
            shown += byByte.mask(part.second.mid(i, 1), part.first);
        QCOMPARE(shown.toHex(), expected.toHex());
    }
    const QByteArray all = [&] {
        DLMS::SecretMasker masker;
        QByteArray out;
        for (const auto& part : stream)
            out += masker.mask(part.second, part.first);
        return out;
    }();
    QVERIFY(!all.contains("12345678"));
    QVERIFY(!all.contains('S'));
    QCOMPARE(all.count('P'), 600);
}

KALVIO_TEST(SecretMaskTest)
#include "tst_SecretMaskTest.moc"
