/*
 * Checks both halves of opening an association: the AARQ built from requested settings and the
 * AARE parsed into the settings in force. Building is compared byte for byte, with the random
 * client challenge filled in after the call. Parsing starts from settings with unusual values and
 * compares one line of text that covers the changed fields and the diagnostics. This shows what an
 * AARE changed and also what it left alone, which matters most for the rows that end in an error.
 */
#include "Acse.h"
#include "AssociationSettings.h"
#include "TestMain.h"

#include <QtTest>

// Lets the settings be a column of test data; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DLMS::AssociationSettings)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// An AARE around the given elements, with a short-form length.
QByteArray aare(const QByteArray& elements)
{
    // One length byte in short form holds at most 127; the longest body passed here has 41 bytes.
    return QByteArray(1, char(0x61)) + char(elements.size()) + elements;
}

// The last byte of the context name selects the referencing: 01 for logical names, 02 for short
// names.
const QByteArray contextLn = hex("A109060760857405080101");
// Result 0 in A2 and diagnostic 0 in A3.
const QByteArray accepted = hex("A203020100A305A103020100");
// An octet string of 14 bytes: 08, no quality of service, version 06, conformance 001E1D behind 5F
// 1F 04 00, PDU size 0400, which is 1024, and 0007 at the end.
const QByteArray initiateResponse = hex("BE10040E0800065F1F0400001E1D04000007");

// Settings in force before the parse, chosen so that every field the AARE
// changes shows.
DLMS::AssociationSettings before()
{
    DLMS::AssociationSettings settings;
    settings.logicalNames = 7;
    settings.dlmsVersion = 0x0105;
    settings.conformance = 0x123456;
    settings.maxPduSize = 77;
    settings.mechanism = 1;
    settings.serverChallenge = "old";
    return settings;
}

// Puts every compared field in one string, so a mismatch prints them all. The challenge goes in as
// hex because raw bytes with a percent sign and a digit would be taken for a marker by the next
// arg call.
QString describe(const DLMS::AssociationSettings& s, const DLMS::Acse& acse)
{
    return QStringLiteral("ln=%1 ver=%2 conf=%3 pdu=%4 mech=%5 stoc=%6 diag=%7")
        .arg(s.logicalNames)
        .arg(s.dlmsVersion, 4, 16, QLatin1Char('0'))
        .arg(s.conformance, 6, 16, QLatin1Char('0'))
        .arg(s.maxPduSize)
        .arg(s.mechanism)
        .arg(QString::fromLatin1(s.serverChallenge.toHex()))
        .arg(acse.diagnostics(), 8, 16, QLatin1Char('0'));
}

// 6f6c64 is "old" in hex, and 0000ff00 is what the diagnostics read when the AARE reported
// nothing.
const QString unchanged = "ln=7 ver=0105 conf=123456 pdu=77 mech=1 stoc=6f6c64 diag=0000ff00";

} // namespace

class AcseTest : public QObject
{
    Q_OBJECT
private slots:
    void presets_data()
    {
        QTest::addColumn<DLMS::AssociationSettings>("preset");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("mechanism");
        QTest::newRow("public") << DLMS::publicClientSettings << 16 << 0;
        QTest::newRow("reader") << DLMS::readerSettings << 32 << 1;
        QTest::newRow("configurator") << DLMS::configuratorSettings << 48 << 2;
        QTest::newRow("developer") << DLMS::developerSettings << 64 << 2;
    }
    void presets()
    {
        QFETCH(DLMS::AssociationSettings, preset);
        QFETCH(int, address);
        QFETCH(int, mechanism);
        QCOMPARE(int(preset.clientAddress), address);
        QCOMPARE(preset.mechanism, mechanism);
        // The engineer types every password; none is built in.
        QVERIFY(preset.password.isEmpty());
        QCOMPARE(preset.logicalNames, 1);
        // The AARQ rows below carry this as 00 1E 1D.
        QCOMPARE(preset.conformance, 0x1E1D);
        QCOMPARE(int(preset.dlmsVersion), 6);
        QCOMPARE(int(preset.maxPduSize), 1024);
        QVERIFY(preset.keepAliveEnabled);
        QCOMPARE(preset.keepAliveTimeout, 30000);
        QVERIFY(preset.clientChallenge.isEmpty());
        QVERIFY(preset.serverChallenge.isEmpty());
    }

    void buildAarq_data()
    {
        QTest::addColumn<DLMS::AssociationSettings>("requested");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("expected"); // CHALLENGE stands for the client challenge

        // Length 1D is 29 bytes: 11 for the context and 18 for the user information. The final
        // 0400 is the PDU size 1024.
        QTest::newRow("public") << DLMS::publicClientSettings << ""
                                << QByteArray("601DA109060760857405080101"
                                              "BE10040E01000000065F1F0400001E1D0400");
        // Mechanism 1 adds 23 bytes, giving 52 or 34 in hex; the password itself goes out behind
        // AC 08 80 06.
        QTest::newRow("reader") << DLMS::readerSettings << "123456"
                                << QByteArray("6034A109060760857405080101"
                                              "8A0207808B0760857405080201AC088006313233343536"
                                              "BE10040E01000000065F1F0400001E1D0400");
        // With mechanism 2 the password does not appear in the bytes; the 16-byte challenge stands
        // in its place.
        QTest::newRow("configurator") << DLMS::configuratorSettings << "Sixteen byte key"
                                      << QByteArray("603EA109060760857405080101"
                                                    "8A0207808B0760857405080202AC128010CHALLENGE"
                                                    "BE10040E01000000065F1F0400001E1D0400");
        QTest::newRow("developer") << DLMS::developerSettings << "0123456789abcdef"
                                   << QByteArray("603EA109060760857405080101"
                                                 "8A0207808B0760857405080202AC128010CHALLENGE"
                                                 "BE10040E01000000065F1F0400001E1D0400");

        // Only the low byte or bits that the AARQ carries go out.
        DLMS::AssociationSettings proposal = DLMS::publicClientSettings;
        // 0102 goes out as 02, the version 0105 as 05 and the conformance 7F00A0B1 as 00A0B1,
        // while the PDU size FFFE is sent whole.
        proposal.logicalNames = 0x0102;
        proposal.dlmsVersion = 0x0105;
        proposal.conformance = 0x7F00A0B1;
        proposal.maxPduSize = 0xFFFE;
        QTest::newRow("proposal") << proposal << ""
                                  << QByteArray("601DA109060760857405080102"
                                                "BE10040E01000000055F1F040000A0B1FFFE");

        // 81 bytes is the most that keeps the AARQ's own length in one byte.
        QTest::newRow("longest password")
            << DLMS::readerSettings << QString(81, 'p')
            << QByteArray("607FA109060760857405080101"
                          "8A0207808B0760857405080201AC538051")
                   + QByteArray(81, 'p').toHex() + "BE10040E01000000065F1F0400001E1D0400";
    }
    void buildAarq()
    {
        QFETCH(DLMS::AssociationSettings, requested);
        QFETCH(QString, password);
        QFETCH(QByteArray, expected);
        requested.password = password;
        // A separate copy, because the challenge is written to the settings in force and not to
        // the requested ones.
        DLMS::AssociationSettings inForce = requested;

        DLMS::Acse acse;
        // Old content must be replaced, not appended to.
        QByteArray out = "stale";
        QCOMPARE(int(acse.buildAarq(requested, inForce, out)), 0);
        QCOMPARE(inForce.clientChallenge.size(), 16);
        // The challenge is random, so the expected bytes can be completed only after the call.
        // Rows without the mark stay as they are.
        expected.replace("CHALLENGE", inForce.clientChallenge.toHex());
        QCOMPARE(out.toHex().toUpper(), expected.toUpper());
        // The length byte does not count itself or the tag before it.
        QCOMPARE(quint8(out.at(1)), quint8(out.size() - 2));
    }

    void refusedBeforeSending_data()
    {
        QTest::addColumn<int>("mechanism");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("error");
        // Mechanisms other than 0, 1 and 2 are refused with 283; a password that does not suit the
        // mechanism gives 133.
        QTest::newRow("mechanism 3") << 3 << "x" << 283;
        QTest::newRow("mechanism 7") << 7 << "x" << 283;
        QTest::newRow("mechanism 8") << 8 << "x" << 283;
        QTest::newRow("negative mechanism") << -1 << "x" << 283;
        QTest::newRow("empty password") << 1 << "" << 133;
        // The other elements take 46 bytes, so 82 more make 128, one over what a single length
        // byte can hold.
        QTest::newRow("password too long") << 1 << QString(82, 'p') << 133;
        QTest::newRow("password outside Latin-1") << 1 << QString::fromUtf8("пароль") << 133;
        QTest::newRow("secret of 15 bytes") << 2 << QString(15, 's') << 133;
        QTest::newRow("secret of 17 bytes") << 2 << QString(17, 's') << 133;
        // The last letter takes two bytes in UTF-8. Counting characters, or Latin-1 bytes, would
        // find 16 and let it pass.
        QTest::newRow("16 characters, 17 bytes") << 2 << QString::fromUtf8("Sixteen byte keé") << 133;
        QTest::newRow("empty secret") << 2 << "" << 133;
    }
    void refusedBeforeSending()
    {
        QFETCH(int, mechanism);
        QFETCH(QString, password);
        QFETCH(int, error);
        DLMS::AssociationSettings requested = DLMS::publicClientSettings;
        requested.mechanism = mechanism;
        requested.password = password;
        DLMS::AssociationSettings inForce = requested;

        DLMS::Acse acse;
        QByteArray out = "stale";
        QCOMPARE(int(acse.buildAarq(requested, inForce, out)), error);
        // A refusal has to clear the buffer, so that a caller cannot send what was left in it.
        QVERIFY(out.isEmpty());
    }

    void challengeIsNewEveryTime_data()
    {
        QTest::addColumn<int>("mechanism");
        QTest::addColumn<QString>("password");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("low") << 1 << "123456";
        QTest::newRow("high") << 2 << "Sixteen byte key";
    }
    void challengeIsNewEveryTime()
    {
        QFETCH(int, mechanism);
        QFETCH(QString, password);
        DLMS::AssociationSettings requested = DLMS::publicClientSettings;
        requested.mechanism = mechanism;
        requested.password = password;
        DLMS::AssociationSettings inForce = requested;

        DLMS::Acse acse;
        QByteArray first;
        QByteArray second;
        QCOMPARE(int(acse.buildAarq(requested, inForce, first)), 0);
        // The second call overwrites the challenge in the same settings, so the first has to be
        // copied before it.
        const QByteArray firstChallenge = inForce.clientChallenge;
        QCOMPARE(int(acse.buildAarq(requested, inForce, second)), 0);
        QCOMPARE(firstChallenge.size(), 16);
        QCOMPARE(inForce.clientChallenge.size(), 16);
        QVERIFY(firstChallenge != inForce.clientChallenge);
        // Sent only for high-level security.
        QCOMPARE(first.contains(firstChallenge), mechanism == 2);
    }

    void parseAare_data()
    {
        QTest::addColumn<QByteArray>("apdu");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("after");

        // The AARE has no mechanism and no challenge, so those two keep their earlier values while
        // the other fields change.
        const QString agreed = "ln=1 ver=0106 conf=001e1d pdu=1024 mech=1 stoc=6f6c64 diag=0000ff00";
        const QByteArray body = contextLn + accepted + initiateResponse;
        QTest::newRow("accepted") << aare(body) << 0 << agreed;
        // 29 is 41 in decimal, the size of the body; the longer length forms must give the same
        // result.
        QTest::newRow("length 81 form") << hex("618129") + body << 0 << agreed;
        QTest::newRow("length 82 form") << hex("61820029") + body << 0 << agreed;
        QTest::newRow("length 84 form") << hex("618400000029") + body << 0 << agreed;
        // The length has to match the bytes exactly. One too few or too many is refused before any
        // element takes effect.
        QTest::newRow("length one short") << hex("6128") + body << 130 << unchanged;
        QTest::newRow("length one long") << hex("612A") + body << 130 << unchanged;
        QTest::newRow("no length") << hex("61") << 273 << unchanged;
        // An AARE without elements is no parse error and leaves the settings as they were.
        QTest::newRow("no elements") << hex("6100") << 0 << unchanged;
        QTest::newRow("not an AARE") << hex("6000") << 282 << unchanged;
        QTest::newRow("empty") << QByteArray() << 282 << unchanged;

        // A refusal by the meter still parses with 0. It shows only in the diagnostics, where 0d
        // is the diagnostic and 01 the result.
        QTest::newRow("refused") << aare(hex("A203020101A305A10302010D")) << 0
                                 << "ln=7 ver=0105 conf=123456 pdu=77 mech=1 stoc=6f6c64 diag=0d01ff00";
        // The service error 0E 01 06 replaces the ff00 at the low end: 01 becomes the lowest byte
        // and 06 the one above it.
        QTest::newRow("confirmed service error") << aare(hex("BE0604040E010600")) << 0
                                                 << "ln=7 ver=0105 conf=123456 pdu=77 mech=1 stoc=6f6c64 diag=00000601";
        // The version was already read when the data ended, yet it must not reach the settings:
        // the fields are taken over together or not at all.
        QTest::newRow("initiate response cut after version") << aare(hex("BE050403080006")) << 273
                                                             << unchanged;
        // The flag 01 brings one more byte, 05, which has to be skipped, or all the fields behind
        // it would be read one byte off.
        QTest::newRow("quality of service present")
            << aare(hex("BE11040F080105065F1F0400001E1D04000007")) << 0
            << "ln=7 ver=0106 conf=001e1d pdu=1024 mech=1 stoc=6f6c64 diag=0000ff00";
        QTest::newRow("conformance tag") << aare(hex("BE10040E0800065F200400001E1D04000007")) << 131
                                         << unchanged;
        QTest::newRow("short-name VAA") << aare(hex("BE10040E0800065F1F0400001E1D040000FA")) << 131
                                        << unchanged;
        QTest::newRow("user information not an octet string") << aare(hex("BE03050108")) << 275
                                                                << unchanged;
        QTest::newRow("unknown user information") << aare(hex("BE03040109")) << 131 << unchanged;

        // Short names are a valid context and give ln=0; the last byte 03 in the next row is
        // refused.
        QTest::newRow("short-name context") << aare(hex("A109060760857405080102")) << 0
                                            << "ln=0 ver=0105 conf=123456 pdu=77 mech=1 stoc=6f6c64 diag=0000ff00";
        QTest::newRow("ciphered context") << aare(hex("A109060760857405080103")) << 277 << unchanged;
        QTest::newRow("foreign context") << aare(hex("A109060760857405090101")) << 277 << unchanged;
        // The element announces nine bytes and five follow.
        QTest::newRow("context cut") << aare(hex("A1090607608574")) << 130 << unchanged;
        QTest::newRow("result tag") << aare(hex("A203030100")) << 131 << unchanged;
        QTest::newRow("provider diagnostic") << aare(hex("A305A203020101")) << 131 << unchanged;

        QTest::newRow("mechanism 2") << aare(hex("88020780890760857405080202")) << 0
                                     << "ln=7 ver=0105 conf=123456 pdu=77 mech=2 stoc=6f6c64 diag=0000ff00";
        // The same code as buildAarq gives for a mechanism it does not support.
        QTest::newRow("mechanism 5") << aare(hex("88020780890760857405080205")) << 283 << unchanged;
        // The name in 89 is accepted behind the 88 element, as in the row for mechanism 2, but not
        // by itself.
        QTest::newRow("mechanism name alone") << aare(hex("890760857405080202A4020000")) << 131 << unchanged;
        QTest::newRow("mechanism cut") << aare(hex("880207808907")) << 130 << unchanged;

        QTest::newRow("server challenge")
            << aare(hex("AA128010") + hex("00112233445566778899AABBCCDDEEFF")) << 0
            << "ln=7 ver=0105 conf=123456 pdu=77 mech=1 stoc=00112233445566778899aabbccddeeff diag=0000ff00";
        QTest::newRow("challenge without 80") << aare(hex("AA0381010A")) << 131 << unchanged;
        // The element is complete, but the string inside it claims 16 bytes and has two. That
        // gives 273, where an element running past the end of the AARE gives 130.
        QTest::newRow("challenge longer than its element") << aare(hex("AA0480100102")) << 273
                                                           << unchanged;

        // These tags are known but carry nothing the settings need, so they are stepped over by
        // their length.
        QTest::newRow("skipped elements") << aare(hex("A40201028A020780AC03800100800100")) << 0
                                          << unchanged;
        QTest::newRow("unknown tag") << aare(hex("9900")) << 131 << unchanged;
        QTest::newRow("long element length") << aare(hex("A480")) << 130 << unchanged;
        QTest::newRow("element past the end") << aare(hex("A40500")) << 130 << unchanged;
        QTest::newRow("element without length") << aare(hex("A4")) << 130 << unchanged;
        // Elements take effect one by one and are not rolled back, so after an error the settings
        // can be partly changed: the context has already set ln to 0 when 99 fails.
        QTest::newRow("earlier elements kept")
            << aare(hex("A109060760857405080102") + hex("9900")) << 131
            << "ln=0 ver=0105 conf=123456 pdu=77 mech=1 stoc=6f6c64 diag=0000ff00";
    }
    void parseAare()
    {
        QFETCH(QByteArray, apdu);
        QFETCH(int, error);
        QFETCH(QString, after);
        DLMS::AssociationSettings inForce = before();
        // A fresh parser for each row, because the diagnostics are kept in it and would carry
        // over.
        DLMS::Acse acse;
        // The code is cast to int so that a mismatch prints the number.
        QCOMPARE(int(acse.parseAare(inForce, apdu)), error);
        QCOMPARE(describe(inForce, acse), after);
    }
};

KALVIO_TEST(AcseTest)
#include "tst_AcseTest.moc"
