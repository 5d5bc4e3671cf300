#include "Acse.h"
#include "SecretMask.h"
#include "SimHdlc.h"
#include "TestMain.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

const QByteArray llc = QByteArray::fromHex("E6E600");

// A client I-frame to server 1/17 as the link puts it on the line.
QByteArray requestFrame(const QByteArray& apdu, int serverAddressSize = 2)
{
    SimHdlc::Frame frame;
    frame.destination = SimHdlc::serverAddress(1, 17, serverAddressSize);
    frame.source = SimHdlc::clientAddress(32);
    frame.control = SimHdlc::iControl(0, 0);
    frame.information = llc + apdu;
    return frame.encode();
}

QByteArray stars(int count)
{
    return QByteArray(count, DLMS::MaskByte);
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
    }
}

KALVIO_TEST(SecretMaskTest)
#include "tst_SecretMaskTest.moc"
