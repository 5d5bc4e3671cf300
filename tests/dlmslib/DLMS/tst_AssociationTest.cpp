/*
 * Opens associations through DLMS::Core against a scripted meter and checks how each opening ends.
 * A test sets link.meter to a function that turns a request APDU into a list of replies, where an
 * empty list means silence, and then starts the opening. With no authentication or a password the
 * AARE decides the outcome; the high-level mechanism adds an exchange in which each side proves
 * the secret on the other's challenge. The tests then compare the reported error, the signals, the
 * logged warnings, the requests sent and the core's status, which is 0 when not open, 2 while that
 * exchange is pending and 3 when open.
 */
#include "Aes128.h"
#include "AssociationSettings.h"
#include "DlmsLink.h"
#include "TestMain.h"
#include "WarningLog.h"
#include "states/DlmsIState.h"

#include <QtTest>

// The settings travel as a test-data column, and addColumn() and QFETCH need the type known to
// Qt's meta-type system.
Q_DECLARE_METATYPE(DLMS::AssociationSettings)

using DlmsTest::hex;

namespace {

// Exactly 16 characters, because encrypt() uses these bytes directly as the AES-128 key; the
// client gets the same text as its password.
const QByteArray secret = "Sixteen byte key";
const QByteArray meterChallenge = hex("00112233445566778899AABBCCDDEEFF");

// Works on a copy, so the shared preset stays as it is. Keep-alive is switched off because the
// tests count link.requests exactly, and a request they did not cause would upset the count.
DLMS::AssociationSettings client(const DLMS::AssociationSettings& preset, const QString& password)
{
    DLMS::AssociationSettings settings = preset;
    settings.password = password;
    settings.keepAliveEnabled = false;
    return settings;
}

// The meter's accepting AARE; a mechanism below 0 leaves its name out.
QByteArray acceptingAare(int mechanism = -1, const QByteArray& challenge = {},
                         const QByteArray& result = hex("A203020100 A305A103020100"))
{
    // Lengths here are single BER bytes, which reach 127. The default answer has 11 bytes of
    // context name, 12 of result and diagnostic and 18 of user information, 41 in all, so it
    // starts 61 29. A mechanism name adds 13 and a 16-byte challenge 20, giving 74 (4A); the
    // 32-byte challenge gives 90, still within range.
    QByteArray elements = hex("A109060760857405080101") + result;
    if (mechanism >= 0)
        elements += hex("8802078089076085740508 02") + char(mechanism);
    // The outer length also covers the inner tag and length byte, hence the 2: a 16-byte challenge
    // is framed as AA 12 80 10. An empty challenge leaves the whole element out, which is how the
    // "no meter challenge" row is made.
    if (!challenge.isEmpty())
        elements += hex("AA") + char(challenge.size() + 2) + hex("80") + char(challenge.size()) + challenge;
    elements += hex("BE10040E0800065F1F0400001E1D04000007");
    return hex("61") + char(elements.size()) + elements;
}

// Encrypts one block as the meter would. Only pointers go to aesEncrypt(), so block and key must
// each hold at least 16 bytes; bytes of the block past the sixteenth have no effect, which the
// 32-byte challenge case relies on.
QByteArray encrypt(const QByteArray& block, const QByteArray& key)
{
    QByteArray out(16, '\0');
    DLMS::aesEncrypt(reinterpret_cast<const quint8*>(block.constData()),
                     reinterpret_cast<const quint8*>(key.constData()),
                     reinterpret_cast<quint8*>(out.data()));
    return out;
}

// The client challenge as it went out in the AARQ (AC 12 80 10 and 16 bytes).
QByteArray sentChallenge(const QByteArray& aarq)
{
    // The 4 skips the matched tag and length bytes. An AARQ without a challenge gives an empty
    // array, which must not be handed to encrypt().
    const int at = aarq.indexOf(hex("AC128010"));
    return at < 0 ? QByteArray() : aarq.mid(at + 4, 16);
}

// Builds a successful action response that returns value as an octet string. The third byte, C1,
// carries the invoke id, which the "otherId" answer replaces. The length is one byte, so value
// must stay below 128 bytes.
QByteArray actionAnswer(const QByteArray& value)
{
    return hex("C701C100 0100 09") + char(value.size()) + value;
}

// Holds one link with spies on its core. Members are constructed in declaration order, so link
// must stay declared before the two spies that connect to link.core, and it is destroyed after
// them.
struct Opening
{
    Opening() : opened(&link.core, &DLMS::Core::onOpenConnection), connected(&link.core, &DLMS::Core::connected) {}

    // The error the opening reported, -1 when it never ended. The link is
    // opened first unless it is up already.
    int open(const DLMS::AssociationSettings& settings)
    {
        // The count is taken before anything starts, so a signal sent from within core.open() is
        // seen too, and a second opening on the same object does not mistake the first one's
        // report for its own. A link that fails to open, a core.open() that returns an error and
        // ten seconds without a report all give -1.
        const int before = opened.count();
        if ((!link.hdlc->isConnected() && !link.openLink()) || link.core.open(settings) != DLMS::NoError)
            return -1;
        if (!QTest::qWaitFor([&] { return opened.count() > before; }, 10000))
            return -1;
        return int(opened.last().at(0).value<DLMS::Error>());
    }

    DlmsLink link;
    QSignalSpy opened;
    QSignalSpy connected;
};

// Looks for text anywhere inside a message, so the expected strings may be fragments of longer
// warnings.
bool logged(const WarningLog& log, const QString& text)
{
    for (const QString& message : log.messages()) {
        if (message.contains(text))
            return true;
    }
    return false;
}

} // namespace

class AssociationTest : public QObject
{
    Q_OBJECT
private slots:
    void judgeAare_data()
    {
        QTest::addColumn<DLMS::AssociationSettings>("settings");
        QTest::addColumn<QByteArray>("aare");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("logText");

        const auto publicClient = client(DLMS::publicClientSettings, "");
        const auto reader = client(DLMS::readerSettings, "123456");
        const auto configurator = client(DLMS::configuratorSettings, secret);

        QTest::newRow("public") << publicClient << acceptingAare() << 0 << "";
        QTest::newRow("low without mechanism name") << reader << acceptingAare() << 0 << "";
        QTest::newRow("low confirmed") << reader << acceptingAare(1) << 0 << "";

        // The meter may not pick a mechanism of its own, least of all to skip
        // the challenge check.
        QTest::newRow("low answered with high") << reader << acceptingAare(2, meterChallenge) << 283
                                                << "requested: 1 answered: 2";
        QTest::newRow("high answered with low") << configurator << acceptingAare(1) << 283
                                                << "requested: 2 answered: 1";
        QTest::newRow("high answered with none") << configurator << acceptingAare(0) << 283
                                                 << "requested: 2 answered: 0";
        QTest::newRow("none answered with low") << publicClient << acceptingAare(1) << 283
                                                << "requested: 0 answered: 1";

        // Result 1 (rejected) with diagnostic 0D, which is 13 in the log text. The answer carries
        // no initiate error, and the expected text then shows 255 and 0 for the two service error
        // fields; the same four numbers return in acseDiagnostics().
        QTest::newRow("refused") << reader
                                 << acceptingAare(-1, {}, hex("A203020101 A305A10302010D")) << 288
                                 << "assotiation result error: 1 source diagnostic: 13 service error: "
                                    "255 confirmed service error 0";
        // An AARE without its result or its diagnostic has accepted nothing.
        QTest::newRow("no result") << reader << acceptingAare(-1, {}, hex("A305A103020100")) << 288
                                   << "association response without result";
        QTest::newRow("no diagnostic") << reader << acceptingAare(-1, {}, hex("A203020100")) << 288
                                       << "association response without source diagnostic";
        QTest::newRow("nothing at all") << reader << hex("6100") << 288
                                        << "association response without result";
        // The user information holds a confirmed service error, 0E 01 06 03, in place of an
        // initiate response. The expected warning names the reason given by the last byte, while
        // the error stays the 288 of other refusals.
        QTest::newRow("initiate error named")
            << publicClient << hex("611F A109060760857405080101 A203020101 A305A103020101 BE06 0404 0E010603")
            << 288 << "initiate error: PDU size too short";
        QTest::newRow("not an AARE") << reader << hex("6200") << 282 << "failed parse AARE, error: 282";
        // The lengths promise more than is there: A1 announces 9 bytes and 2 follow. The parser
        // has to stop with 130 rather than read past the end.
        QTest::newRow("context cut")
            << reader << hex("6105 A1090607") << 130 << "failed parse AARE, error: 130";
    }
    void judgeAare()
    {
        QFETCH(DLMS::AssociationSettings, settings);
        QFETCH(QByteArray, aare);
        QFETCH(int, error);
        QFETCH(QString, logText);

        Opening opening;
        // The same AARE answers whatever request comes, so a client that wrongly went on after it
        // would show up in the request count below.
        opening.link.meter = [&](const QByteArray&) { return QList<QByteArray>{aare}; };
        WarningLog log;
        QCOMPARE(opening.open(settings), error);
        if (!logText.isEmpty())
            QVERIFY2(logged(log, logText), qPrintable(log.messages().join('\n')));

        DLMS::Core& core = opening.link.core;
        // Success and failure alike must report through onOpenConnection exactly once; connected
        // is added only for an accepted association.
        QCOMPARE(opening.opened.count(), 1);
        QCOMPARE(opening.connected.count(), error == 0 ? 1 : 0);
        QCOMPARE(int(core.status()), error == 0 ? 3 : 0);
        QCOMPARE(core.state()->name(), QString(error == 0 ? "StateOpen" : "StateNotOpen"));
        // The AARQ and nothing after it.
        QCOMPARE(opening.link.requests.size(), 1);
        QCOMPARE(quint8(opening.link.requests.first().at(0)), quint8(0x60));
        if (QTest::currentDataTag() == QByteArray("public")) {
            // The public client sends neither a mechanism name nor a challenge: the length 1D is
            // 29, made of 11 bytes of context name and 18 of user information.
            QCOMPARE(opening.link.requests.first().toHex().toUpper(),
                     QByteArray("601DA109060760857405080101BE10040E01000000065F1F0400001E1D0400"));
        }
        // The diagnostics pack one value per byte from the top: 0D is source diagnostic 13, 01 the
        // result, FF the service error 255 and 00 the confirmed service error.
        if (QTest::currentDataTag() == QByteArray("refused"))
            QCOMPARE(core.acseDiagnostics(), quint32(0x0D01FF00));
    }

    void refusedBeforeAarq_data()
    {
        QTest::addColumn<DLMS::AssociationSettings>("settings");
        QTest::addColumn<int>("error");
        // One byte short of the 16 that the AES key takes, which makes this the boundary case for
        // the length check.
        QTest::newRow("secret of 15 bytes") << client(DLMS::developerSettings, "fifteen bytes!!") << 133;
        QTest::newRow("secret typed empty") << client(DLMS::configuratorSettings, "") << 133;
        QTest::newRow("password typed empty") << client(DLMS::readerSettings, "") << 133;
        DLMS::AssociationSettings unsupported = client(DLMS::configuratorSettings, secret);
        unsupported.mechanism = 5;
        QTest::newRow("mechanism 5") << unsupported << 283;
    }
    void refusedBeforeAarq()
    {
        QFETCH(DLMS::AssociationSettings, settings);
        QFETCH(int, error);
        Opening opening;
        WarningLog log;
        // open() gives -1 if core.open() itself returns an error, so getting 133 or 283 here means
        // the refusal arrived through onOpenConnection. The link is already up by then, yet no
        // request may have gone out.
        QCOMPARE(opening.open(settings), error);
        QVERIFY(logged(log, "failed to send AARQ"));
        QVERIFY(opening.link.requests.isEmpty());
        QCOMPARE(int(opening.link.core.status()), 0);
        QVERIFY(opening.link.core.state()->availableOpen());
    }

    void passThreeRequest()
    {
        Opening opening;
        // Both values are sampled inside the meter function, at the moment the third-pass request
        // arrives and the association is still undecided. The starting values would fail the
        // checks if that request never came.
        int statusMeanwhile = -1;
        bool executeRefused = false;
        opening.link.meter = [&](const QByteArray& apdu) {
            if (quint8(apdu.at(0)) == 0x60)
                return QList<QByteArray>{acceptingAare(2, meterChallenge)};
            statusMeanwhile = opening.link.core.status();
            executeRefused = !opening.link.core.execute(QSharedPointer<DlmsCommand>::create(
                DlmsCommand::Get, DLMS::Obis(QString("0.0.1.0.0.255")), 2, 8));
            // Silence keeps the association pending, so the state can be examined after the
            // request. For the same reason the test calls core.open() and waitRequests() itself:
            // Opening::open() would wait for a report that is not due.
            return QList<QByteArray>{};
        };
        QVERIFY(opening.link.openLink());
        QCOMPARE(int(opening.link.core.open(client(DLMS::configuratorSettings, secret))), 0);
        QVERIFY(opening.link.waitRequests(2));

        // reply_to_HLS_authentication of 0.0.40.0.0.255 with the challenge
        // under the secret (checked against another AES implementation).
        QCOMPARE(opening.link.requests.at(1).toHex().toUpper(),
                 QByteArray("C301C1000F0000280000FF01010910EF8A4230FACAAD456535839D77EDB1B7"));
        // Commands must wait until the meter has proved the secret. With status 2 execute() has to
        // refuse the Get, and no end of the opening has been reported yet.
        QCOMPARE(statusMeanwhile, 2);
        QVERIFY(executeRefused);
        QCOMPARE(opening.opened.count(), 0);
        QCOMPARE(opening.link.core.state()->name(), QString("StatePending"));
    }

    // The answer column names the branch the scripted meter takes in its third-pass reply. It is
    // empty where the opening must end at the AARE, because that reply is then not reached.
    void highLevelCheck_data()
    {
        QTest::addColumn<QByteArray>("challenge");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("logText");
        QTest::newRow("right") << meterChallenge << "right" << 0 << "";
        // The client compares the first 16 bytes of the returned value, so trailing bytes do no
        // harm, whereas 15 correct bytes are refused in the "short" case.
        QTest::newRow("right with more bytes") << meterChallenge << "right+" << 0 << "";
        QTest::newRow("long meter challenge") << meterChallenge + meterChallenge << "right" << 0 << "";
        QTest::newRow("wrong") << meterChallenge << "wrong" << 287 << "invalid encryption key";
        QTest::newRow("too short") << meterChallenge << "short" << 287 << "invalid encryption key";
        QTest::newRow("refused by the meter") << meterChallenge << "refuse" << 287
                                              << "invalid encryption key";
        // The reply carries the right proof but inside a get response, so the service tag alone
        // must make it fail, with 274 instead of the 287 of a wrong proof.
        QTest::newRow("not an action response") << meterChallenge << "get" << 274
                                                << "high level connection error: 274";
        QTest::newRow("meter challenge of 8 bytes") << meterChallenge.left(8) << "" << 130
                                                    << "meter challenge too short: 8";
        QTest::newRow("no meter challenge") << QByteArray() << "" << 130 << "meter challenge too short: 0";
        // Our own answer to our own challenge would be the proof the meter owes.
        QTest::newRow("meter reflects the client challenge")
            << meterChallenge << "reflect" << 130 << "meter challenge equals the client challenge";
        QTest::newRow("answer with another invoke id")
            << meterChallenge << "otherId" << 266 << "no answer from the meter within 300 ms";
    }
    void highLevelCheck()
    {
        QFETCH(QByteArray, challenge);
        QFETCH(QString, answer);
        QFETCH(int, error);
        QFETCH(QString, logText);

        Opening opening;
        QByteArray passThree;
        // Echoing is off for "otherId" so that the reply can keep an invoke id different from the
        // request's. The client then has to go on waiting as if nothing had come, and the short
        // time-outs set next let that wait end after 300 ms.
        opening.link.echoInvokeId = answer != "otherId";
        if (answer == "otherId")
            opening.link.hdlc->setTimeouts(HDLC::Timeouts{300, 300, 1});
        opening.link.meter = [&](const QByteArray& apdu) {
            if (quint8(apdu.at(0)) == 0x60)
                return QList<QByteArray>{acceptingAare(2, answer == "reflect" ? sentChallenge(apdu) : challenge)};
            passThree = apdu;
            // The proof is the client's own challenge, taken from the first request, encrypted
            // under the shared secret.
            const QByteArray proof = encrypt(sentChallenge(opening.link.requests.first()), secret);
            if (answer == "right")
                return QList<QByteArray>{actionAnswer(proof)};
            if (answer == "right+")
                return QList<QByteArray>{actionAnswer(proof + "tail")};
            // Encrypting the proof once more gives a value of the right length with the wrong
            // content, so the comparison itself is tested and not the length check.
            if (answer == "wrong")
                return QList<QByteArray>{actionAnswer(encrypt(proof, secret))};
            if (answer == "short")
                return QList<QByteArray>{actionAnswer(proof.left(15))};
            if (answer == "refuse")
                return QList<QByteArray>{hex("C701C10300")};
            if (answer == "otherId") // the request went out with invoke id 1
                return QList<QByteArray>{actionAnswer(proof).replace(2, 1, hex("C2"))};
            return QList<QByteArray>{hex("C401C1000910") + proof};
        };
        WarningLog log;
        QCOMPARE(opening.open(client(DLMS::developerSettings, secret)), error);
        if (!logText.isEmpty())
            QVERIFY2(logged(log, logText), qPrintable(log.messages().join('\n')));

        QCOMPARE(opening.connected.count(), error == 0 ? 1 : 0);
        QCOMPARE(int(opening.link.core.status()), error == 0 ? 3 : 0);
        // A meter challenge that is too short or reflected ends the opening at the AARE, leaving
        // the AARQ as the sole request. In the other rows the third pass goes out as the second
        // one, even if the meter's reply to it then fails.
        QCOMPARE(opening.link.requests.size(), challenge.size() < 16 || answer == "reflect" ? 1 : 2);
        if (challenge.size() > 16) {
            // The cipher block answers the first 16 bytes; the rest of the
            // challenge's length is zero.
            const QByteArray value = encrypt(challenge, secret) + QByteArray(challenge.size() - 16, '\0');
            // The first 13 bytes are the action header up to the flag announcing a parameter; the
            // octet string follows. For the 32-byte challenge it is 09 20, then 16 cipher bytes
            // and 16 zeros.
            QCOMPARE(passThree.mid(13).toHex(), (hex("09") + char(value.size()) + value).toHex());
        }
    }

    // The I-frame after the AARQ is the meter's turn: one that cannot be the
    // AARE ends the opening, and a new open works on the same link.
    void aareThatIsNoAnswer_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("error");
        // E6 E6 00 is the LLC header of a request, while a meter's response starts with E6 E7 00.
        // The AARE behind it would be accepted, so the header alone causes the 276.
        QTest::newRow("request header") << hex("E6E600") + acceptingAare() << 276;
        // The LLC header takes three bytes, so this field ends inside it; the empty field below
        // has none of it.
        QTest::newRow("two bytes") << hex("E6E7") << 130;
        QTest::newRow("empty") << QByteArray() << 130;
    }
    void aareThatIsNoAnswer()
    {
        QFETCH(QByteArray, field);
        QFETCH(int, error);
        Opening opening;
        bool answer = false;
        opening.link.meter = [&](const QByteArray&) {
            // The first AARQ stays unanswered here because the test sends the raw field itself
            // through replyInfo(), where a normal reply could not carry a wrong header. The answer
            // flag turns the meter cooperative for the second opening.
            return answer ? QList<QByteArray>{acceptingAare()} : QList<QByteArray>{};
        };
        QVERIFY(opening.link.openLink());
        // core.open() is called directly because the faulty field has to go in after the AARQ has
        // arrived and before the wait for the report.
        QCOMPARE(int(opening.link.core.open(client(DLMS::readerSettings, "123456"))), 0);
        QVERIFY(opening.link.waitRequests(1));
        {
            WarningLog log;
            opening.link.replyInfo(field);
            QVERIFY(QTest::qWaitFor([&] { return opening.opened.count() > 0; }, 10000));
            QVERIFY2(logged(log, "association opening ended without an AARE, error: " + QString::number(error)),
                     qPrintable(log.messages().join('\n')));
        }
        QCOMPARE(int(opening.opened.first().at(0).value<DLMS::Error>()), error);
        QCOMPARE(int(opening.link.core.status()), 0);
        answer = true;
        // The first report is still in the spy; open() waits for one more and returns the last, so
        // the 0 belongs to this second opening.
        QCOMPARE(opening.open(client(DLMS::readerSettings, "123456")), 0);
    }

    // The meter may answer the AARQ or the challenge reply with an
    // exception-response; nothing else will come, so the opening ends there.
    void exceptionResponse_data()
    {
        QTest::addColumn<bool>("highLevel");
        QTest::addColumn<QByteArray>("exception");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("logText");
        QTest::newRow("AARQ, not open") << false << hex("D80101") << 279
                                        << "association opening ended without an AARE, error: 279";
        QTest::newRow("AARQ, other") << false << hex("D80203") << 284
                                     << "association opening ended without an AARE, error: 284";
        QTest::newRow("pass 3, not open") << true << hex("D80101") << 279
                                          << "high level connection error: 279";
        QTest::newRow("pass 3, other") << true << hex("D80302") << 284
                                       << "high level connection error: 284";
    }
    void exceptionResponse()
    {
        QFETCH(bool, highLevel);
        QFETCH(QByteArray, exception);
        QFETCH(int, error);
        QFETCH(QString, logText);

        Opening opening;
        bool refuse = true;
        // Kept from the latest AARQ because the test opens twice: link.requests.first() would
        // still hold the challenge of the failed opening, and a proof made from it would be wrong.
        QByteArray aarq;
        opening.link.meter = [&](const QByteArray& apdu) {
            const bool isAarq = quint8(apdu.at(0)) == 0x60;
            if (isAarq)
                aarq = apdu;
            // Picks the request to refuse. Without high level the AARQ matches, as true differs
            // from false; with high level the AARQ is answered normally and the third pass, where
            // isAarq is false, gets the exception.
            if (refuse && isAarq != highLevel)
                return QList<QByteArray>{exception};
            if (isAarq)
                return QList<QByteArray>{highLevel ? acceptingAare(2, meterChallenge) : acceptingAare()};
            return QList<QByteArray>{actionAnswer(encrypt(sentChallenge(aarq), secret))};
        };
        const auto settings = highLevel ? client(DLMS::developerSettings, secret)
                                        : client(DLMS::readerSettings, "123456");
        {
            WarningLog log;
            QCOMPARE(opening.open(settings), error);
            QVERIFY2(logged(log, logText), qPrintable(log.messages().join('\n')));
        }
        DLMS::Core& core = opening.link.core;
        QCOMPARE(opening.connected.count(), 0);
        QCOMPARE(int(core.status()), 0);
        QCOMPARE(core.state()->name(), QString("StateNotOpen"));
        QVERIFY(core.state()->availableOpen());
        // A refused AARQ must stop the client after one request; a refused third pass has the AARQ
        // before it, hence two.
        QCOMPARE(opening.link.requests.size(), highLevel ? 2 : 1);

        // The link stayed up; the next open goes through on it.
        refuse = false;
        QVERIFY(opening.link.hdlc->isConnected());
        QCOMPARE(opening.open(settings), 0);
        // One report for the refused opening and one for the successful one.
        QCOMPARE(opening.opened.count(), 2);
        QCOMPARE(int(core.status()), 3);
    }

    // A meter that answers nothing: the link's response time-out closes the
    // link, and with it the opening ends.
    void silentMeter_data()
    {
        QTest::addColumn<bool>("highLevel");
        QTest::newRow("after the AARQ") << false;
        QTest::newRow("after pass 3") << true;
    }
    void silentMeter()
    {
        QFETCH(bool, highLevel);

        Opening opening;
        DLMS::Core& core = opening.link.core;
        // Saved so that the second opening can run with the normal time-outs again.
        const HDLC::Timeouts patient = opening.link.hdlc->timeouts();
        const HDLC::Timeouts impatient{300, 300, 1};
        bool silent = true;
        QByteArray aarq;
        opening.link.meter = [&](const QByteArray& apdu) {
            const bool isAarq = quint8(apdu.at(0)) == 0x60;
            if (isAarq)
                aarq = apdu;
            // The same selection as in exceptionResponse(), but with silence: the AARQ goes
            // unanswered without high level, the third pass with it.
            if (silent && isAarq != highLevel)
                return QList<QByteArray>{};
            if (isAarq) {
                // Only the exchange that goes unanswered may run short of time.
                if (silent)
                    opening.link.hdlc->setTimeouts(impatient);
                return QList<QByteArray>{highLevel ? acceptingAare(2, meterChallenge) : acceptingAare()};
            }
            return QList<QByteArray>{actionAnswer(encrypt(sentChallenge(aarq), secret))};
        };
        const auto settings = highLevel ? client(DLMS::developerSettings, secret)
                                        : client(DLMS::readerSettings, "123456");
        QSignalSpy closed(&core, &DLMS::Core::onCloseConnection);
        QVERIFY(opening.link.openLink());
        // Shortened after openLink(), so that bringing up the link keeps its normal time-outs.
        // With high level the meter function shortens them when the AARQ arrives, leaving just the
        // third pass to run out of time.
        if (!highLevel)
            opening.link.hdlc->setTimeouts(impatient);
        {
            WarningLog log;
            QCOMPARE(int(core.open(settings)), 0);
            // The end is awaited on onCloseConnection because a silent meter brings no
            // onOpenConnection; Opening::open() would give -1 here and hide the reason.
            QVERIFY(QTest::qWaitFor([&] { return closed.count() > 0; }, 20000));
            QVERIFY2(logged(log, "device does not respond"), qPrintable(log.messages().join('\n')));
        }
        QCOMPARE(int(closed.first().at(0).value<DLMS::Error>()), 278);
        QCOMPARE(opening.opened.count(), 0);
        QCOMPARE(int(core.status()), 0);
        QCOMPARE(core.state()->name(), QString("StateNotOpen"));
        QVERIFY(core.state()->availableOpen());

        silent = false;
        // The normal time-outs must be back before the retry. The link was closed by the time-out,
        // so open() brings it up again before it starts the association.
        opening.link.hdlc->setTimeouts(patient);
        QCOMPARE(opening.open(settings), 0);
        QCOMPARE(int(core.status()), 3);
    }
};

KALVIO_TEST(AssociationTest)
#include "tst_AssociationTest.moc"
