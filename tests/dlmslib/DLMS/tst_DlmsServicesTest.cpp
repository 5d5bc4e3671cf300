/*
 * Runs GET, SET and ACTION commands over a DlmsLink whose meter side is a scripted function, then
 * checks the request bytes sent and what the replies turn into. A test associates first, because
 * the PDU size is settled there, then installs link.meter if replies matter, and then executes a
 * command. Tests that need the final result go through run(), which waits for the command to
 * finish. Tests of request bytes execute directly and look at link.requests, which holds the
 * service requests but not the association. SET in blocks is answered by SetMeter, which records
 * what it received for later comparison.
 */
#include "AXDRConverter.h"
#include "ByteStream.h"
#include "StrategyGet.h"
#include "DlmsLink.h"
#include "TestMain.h"

#include <QtTest>

using DlmsTest::hex;

namespace {

// Keeps two kinds of failure apart. A GET that the meter refuses with code 3 gives error 0 and
// resultCode 3, while a reply that can't be parsed gives a non-zero error and leaves resultCode 0.
struct Outcome
{
    int error = -1; // -1: cancelled or never finished
    quint8 resultCode = 0;
    DLMS::Variant result;
};

// Executes one command and spins the event loop until it leaves Pending, for at most 10 seconds.
// If the link does not accept the command or the time runs out, resultCode and result keep their
// defaults.
Outcome run(DlmsLink& link, QSharedPointer<DlmsCommand> command)
{
    Outcome outcome;
    // Connected before execute() so that a signal emitted from that call onwards is not missed.
    QObject::connect(command.data(), &DlmsCommand::executeSuccess, [&] { outcome.error = 0; });
    QObject::connect(command.data(), &DlmsCommand::executeFail,
                     [&](DLMS::Error error) { outcome.error = int(error); });
    if (!link.core.execute(command))
        return outcome;
    if (!QTest::qWaitFor([&] { return command->status() != DlmsCommand::Pending; }, 10000))
        return outcome;
    outcome.resultCode = command->resultCode();
    outcome.result = command->result();
    return outcome;
}

QSharedPointer<DlmsCommand> get(const DLMS::Variant& parameter = {}, quint8 selector = 0)
{
    // The attribute comes before the class in these arguments: 2, 1 is sent as class 0001 and
    // attribute 02. The SET and ACTION commands below follow the same order, so 1, 15 means method
    // 1 of class 15.
    return QSharedPointer<DlmsCommand>::create(DlmsCommand::Get,
                                               DLMS::Obis(QString("0.0.96.1.0.255")), 2, 1,
                                               parameter, selector);
}

// Byte i is i * 13 + 1 modulo 256, giving 01, 0E, 1B and so on. As 13 is odd, no value repeats
// within 256 bytes, so a lost, repeated or swapped block changes the joined data.
QByteArray octets(int size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char(i * 13 + 1);
    return out;
}

// An octet-string whose A-XDR form is exactly this long.
DLMS::Variant valueEncodedAs(int size)
{
    // The header is the tag byte plus the length form: one byte below 128, 81 and one byte below
    // 256, otherwise 82 and two bytes. For size 30 that leaves 28 octets, for 200 it leaves 197,
    // and for 1012 it leaves 1008. The size must be at least 2.
    const int header = size - 2 < 128 ? 2 : (size - 3 < 256 ? 3 : 4);
    return DLMS::Variant(octets(size - header));
}

// Reads a length and moves offset past it, so the caller finds the data right there. The bytes 4F
// give 79, 81 A5 give 165, and 82 03 EB give 1003, high byte first.
quint16 readLengthForm(const QByteArray& data, int& offset)
{
    const quint8 first = quint8(data.at(offset++));
    if (first == 0x81)
        return quint8(data.at(offset++));
    if (first == 0x82) {
        const quint16 value = quint16(quint8(data.at(offset)) << 8 | quint8(data.at(offset + 1)));
        offset += 2;
        return value;
    }
    return first;
}

// The meter's side of a SET: acknowledges every block and keeps what came.
struct SetMeter
{
    // Sizes of the blocks in order of arrival. A block whose stated length differs from its real
    // size adds an extra -1, so the comparison with the expected list fails.
    QList<int> chunks;
    QList<bool> lastFlags;
    QByteArray data;
    int wrongAckAt = 0; // acknowledge this block with the next number
    int endAt = 0;      // answer this block with endWith (and its number for a last-block answer)
    QByteArray endWith;

    // Called once per request. Blocks count from 1 in wrongAckAt and endAt, and since the chunk is
    // recorded before either is compared, their default of 0 never matches.
    QList<QByteArray> operator()(const QByteArray& apdu)
    {
        // A SET that fits one request is accepted at once and not recorded, so chunks stays empty
        // for it.
        if (apdu.startsWith(hex("C101C1")))
            return {hex("C501C100")};
        // The first block repeats the attribute header: 3 bytes of service header, 2 of class, 6
        // of OBIS code, 1 of attribute and 1 of selector flag make 13. Later blocks have the
        // last-block flag right after the first 3 bytes.
        int offset = apdu.startsWith(hex("C102C1")) ? 13 : 3;
        const bool last = apdu.at(offset) != 0;
        const QByteArray number = apdu.mid(offset + 1, 4);
        // Steps over the flag and the four-byte block number to reach the length.
        offset += 5;
        const int length = readLengthForm(apdu, offset);
        const QByteArray chunk = apdu.mid(offset);
        chunks << chunk.size();
        lastFlags << last;
        data += chunk;
        if (length != chunk.size())
            chunks << -1;
        // A last-block answer (C503) ends with the number of the block it answers, so that is
        // appended here. A normal answer (C501) has no block number and goes out as it is.
        if (chunks.size() == endAt)
            return {endWith.at(1) == 3 ? endWith + number : endWith};
        QByteArray ack = number;
        // Changes the lowest byte only, which is enough for the small numbers used here: block 1
        // is acknowledged as 2.
        if (chunks.size() == wrongAckAt)
            ack[3] = char(ack.at(3) + 1);
        // The last block is answered with result 00 before its number, an earlier one with the
        // number alone.
        return {last ? hex("C503C100") + ack : hex("C502C1") + ack};
    }
};

} // namespace

// Qt Test calls each slot once per row of the slot with the same name plus _data. A fresh DlmsLink
// is built for each row, so no association carries over. The ceiling set in getBlocksBounded is
// the exception, as it is not tied to a link.
class DlmsServicesTest : public QObject
{
    Q_OBJECT
private slots:
    void getRequestBytes_data()
    {
        QTest::addColumn<DLMS::Variant>("parameter");
        QTest::addColumn<int>("selector");
        QTest::addColumn<QByteArray>("request");
        // The true makes this a structure rather than an array. It is encoded as 02 01 11 01: a
        // structure of one element, an unsigned byte with the value 1.
        const DLMS::Variant range(QVector<DLMS::Variant>{DLMS::Variant(quint8(1))}, true);
        QTest::newRow("plain") << DLMS::Variant() << 0 << hex("C001C1 0001 0000600100FF 02 00");
        QTest::newRow("parameter without selector is not sent")
            << range << 0 << hex("C001C1 0001 0000600100FF 02 00");
        // After attribute 02 comes 01 for "selection present", then the selector, then the encoded
        // parameter. With selector 0 a single 00 stands in place of all three.
        QTest::newRow("selector 1 with parameter")
            << range << 1 << hex("C001C1 0001 0000600100FF 02 01 01 020111 01");
        QTest::newRow("selector 2 without parameter")
            << DLMS::Variant() << 2 << hex("C001C1 0001 0000600100FF 02 01 02");
    }
    // No meter function is installed, so the command is left unanswered and only the request it
    // sent is examined.
    void getRequestBytes()
    {
        QFETCH(DLMS::Variant, parameter);
        QFETCH(int, selector);
        QFETCH(QByteArray, request);
        DlmsLink link;
        QVERIFY(link.associate());
        QVERIFY(link.core.execute(get(parameter, quint8(selector))));
        QVERIFY(link.waitRequests(1));
        QCOMPARE(link.requests.at(0).toHex(' '), request.toHex(' '));
    }

    // After C401C1 comes a choice byte: 00 for data, 01 for an access result. In the first row 12
    // 002A is a 16-bit unsigned 42. In a block reply, C402C1 is followed by the last-block flag, a
    // four-byte number, the choice, and then a length with data or a result code.
    void getReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<DLMS::Variant>("result");
        QTest::newRow("value") << hex("C401C1 00 12002A") << 0 << 0 << DLMS::Variant(quint16(42));
        QTest::newRow("no value") << hex("C401C1 00") << 0 << 0 << DLMS::Variant();
        QTest::newRow("read/write denied") << hex("C401C1 01 03") << 0 << 3 << DLMS::Variant();
        QTest::newRow("other choice is the code") << hex("C401C1 05") << 0 << 5 << DLMS::Variant();
        // The octet-string announces 5 bytes but holds one, so decoding fails with 128. Where a
        // block's own length runs past the end, as in a later row, the error is 273 and decoding
        // is not reached.
        QTest::newRow("undecodable value") << hex("C401C1 00 0905AB") << 128 << 0 << DLMS::Variant();
        QTest::newRow("with list") << hex("C403C1 01 00") << 282 << 0 << DLMS::Variant();
        QTest::newRow("unknown type") << hex("C407C1 00") << 274 << 0 << DLMS::Variant();
        QTest::newRow("not a GET response") << hex("C501C1 00") << 274 << 0 << DLMS::Variant();
        QTest::newRow("truncated") << hex("C401") << 273 << 0 << DLMS::Variant();
        QTest::newRow("empty") << QByteArray() << 273 << 0 << DLMS::Variant();
        QTest::newRow("block with access result")
            << hex("C402C1 00 00000001 01 0E") << 0 << 14 << DLMS::Variant();
        QTest::newRow("block length past the end")
            << hex("C402C1 01 00000001 00 05 0902AB") << 273 << 0 << DLMS::Variant();
        // Bytes after the value: it is not the value the meter meant.
        QTest::newRow("byte after the value") << hex("C401C1 00 12002A FF") << 128 << 0 << DLMS::Variant();
        // The count says 2 but three elements follow, so 11 03 is left over after the value.
        QTest::newRow("array count one short")
            << hex("C401C1 00 0102 1101 1102 1103") << 128 << 0 << DLMS::Variant();
        QTest::newRow("block: bytes after the joined value")
            << hex("C402C1 01 00000001 00 03 1101FF") << 128 << 0 << DLMS::Variant();
    }
    void getReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        QFETCH(int, resultCode);
        QFETCH(DLMS::Variant, result);
        DlmsLink link;
        QVERIFY(link.associate());
        link.meter = [&](const QByteArray&) { return QList<QByteArray>{reply}; };
        // Failed decoding also logs a warning. It has to be announced before the command runs, and
        // Qt Test fails the row if the message never comes.
        if (error == 128)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        const Outcome outcome = run(link, get());
        QCOMPARE(outcome.error, error);
        QCOMPARE(int(outcome.resultCode), resultCode);
        if (error == 0)
            QCOMPARE(outcome.result, result);
        // Even an empty or foreign reply ends just the command, not the association.
        QCOMPARE(link.core.status(), quint8(DLMS::Core::Associated));
    }

    void getBlocks_data()
    {
        QTest::addColumn<QList<QByteArray>>("blocks");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("requests");
        // 09 05 01 02 03 04 05 split over the blocks
        QTest::newRow("two blocks")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501"),
                                 hex("C402C1 01 00000002 00 04 02030405")}
            << 0 << 2;
        QTest::newRow("data read up to its length, not from the end")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501 EEEE"),
                                 hex("C402C1 01 00000002 00 04 02030405")}
            << 0 << 2;
        // The lengths 1, 2 and 4 are written as 81 01, 82 00 02 and 04, so the three forms are
        // read within one transfer. The pieces 09, 05 01 and 02 03 04 05 join to the same
        // octet-string as in the other rows.
        QTest::newRow("three blocks, long length form")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 8101 09"),
                                 hex("C402C1 00 00000002 00 820002 0501"),
                                 hex("C402C1 01 00000003 00 04 02030405")}
            << 0 << 3;
        QTest::newRow("block skipped")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501"),
                                 hex("C402C1 01 00000003 00 04 02030405")}
            << 290 << 2;
        QTest::newRow("block repeated")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501"),
                                 hex("C402C1 01 00000001 00 04 02030405")}
            << 290 << 2;
        // A wrong number in the very first reply ends the exchange without a confirmation, hence
        // one request instead of two.
        QTest::newRow("first block not 1")
            << QList<QByteArray>{hex("C402C1 01 00000002 00 07 09050102030405")} << 290 << 1;
        QTest::newRow("joined value with a byte after it")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501"),
                                 hex("C402C1 01 00000002 00 05 02030405EE")}
            << 128 << 2;
        // A refusal, as in a normal answer: the exchange itself worked.
        QTest::newRow("meter gives up in the middle")
            << QList<QByteArray>{hex("C402C1 00 00000001 00 03 090501"),
                                 hex("C402C1 01 00000002 01 0F")}
            << 0 << 2;
    }
    void getBlocks()
    {
        QFETCH(QList<QByteArray>, blocks);
        QFETCH(int, error);
        QFETCH(int, requests);
        DlmsLink link;
        QVERIFY(link.associate());
        int next = 0;
        // Returns the prepared blocks in turn and stays silent once they run out.
        link.meter = [&](const QByteArray&) {
            return next < blocks.size() ? QList<QByteArray>{blocks.at(next++)} : QList<QByteArray>{};
        };
        if (error == 128)
            QTest::ignoreMessage(QtWarningMsg, "1 bytes after the value in the answer");
        const Outcome outcome = run(link, get());
        QCOMPARE(outcome.error, error);
        QCOMPARE(link.requests.size(), requests);
        // Each request after the first must confirm the block just received: C002C1 and the four
        // number bytes, which sit at offset 4 of the reply, after C402C1 and the flag.
        for (int i = 1; i < requests; ++i)
            QCOMPARE(link.requests.at(i).toHex(), hex("C002C1").append(blocks.at(i - 1).mid(4, 4)).toHex());
        // A refusal in the last block leaves no value, not the part joined.
        const bool refused = blocks.last().at(8) == 1;
        QCOMPARE(outcome.resultCode, quint8(refused ? blocks.last().at(9) : 0));
        if (error == 0)
            QCOMPARE(outcome.result, refused ? DLMS::Variant() : DLMS::Variant(hex("0102030405")));
    }

    // A meter that sends "not last block" for ever is stopped at the ceiling
    // of joined data, and the next command runs.
    void getBlocksBounded()
    {
        DlmsLink link;
        QVERIFY(link.associate());
        // Ten blocks of 100 bytes fill the 1000 exactly and are still accepted. Block 11 would
        // make 1100, so the transfer stops there, after the GET itself and ten confirmations: 11
        // requests.
        DLMS::StrategyGet::setMaxJoinedSize(1000);
        quint32 block = 0;
        link.meter = [&](const QByteArray& request) {
            // The first GET also has 1 in this byte, and block, still 0 at that point, tells it
            // apart from the second GET.
            if (request.at(1) == 1 && block > 0) // the next command
                return QList<QByteArray>{hex("C401C1 00 12002A")};
            QByteArray answer = hex("C402C1 00");
            DLMS::writeU32(answer, ++block);
            return QList<QByteArray>{answer + hex("00 64") + QByteArray(100, '\x11')};
        };
        QTest::ignoreMessage(QtWarningMsg,
                             "GET with blocks stopped: the data exceed 1000 bytes at block 11");
        const Outcome outcome = run(link, get());
        // Restored before the comparisons, because a failing QCOMPARE leaves the function and
        // later tests would then run with the low ceiling. Setting 0 brings back the default, as
        // checked below.
        DLMS::StrategyGet::setMaxJoinedSize(0);
        QCOMPARE(outcome.error, int(DLMS::NotEnoughMemory));
        QCOMPARE(block, quint32(11));
        QCOMPARE(link.requests.size(), 11);
        QCOMPARE(DLMS::StrategyGet::maxJoinedSize(), int(DLMS::StrategyGet::DefaultMaxJoinedSize));
        QCOMPARE(run(link, get()).error, 0);
    }

    // A normal request has 13 bytes before the value, so 1011 is the most that fits in 1024. A
    // first block spends 13 + 1 + 4 bytes and 3 for the length, 21 in all; a later one spends 3 +
    // 1 + 4 + 3 = 11. With a PDU of 100 that leaves 79 and then 89, so 200 splits into 79, 89 and
    // 32. Three bytes are set aside for the length even where one would do.
    void setSplitsByPduSize_data()
    {
        QTest::addColumn<int>("pduSize");
        QTest::addColumn<int>("encodedSize");
        QTest::addColumn<QList<int>>("chunks"); // empty: one normal request
        QTest::newRow("1011 of 1024 fits") << 1024 << 1011 << QList<int>{};
        QTest::newRow("1012 of 1024 in blocks") << 1024 << 1012 << QList<int>{1003, 9};
        QTest::newRow("200 of 100") << 100 << 200 << QList<int>{79, 89, 32};
        // 79 + 89 is exactly 168, so the second block must carry the last-block flag and no empty
        // third one may follow. One byte more needs a third block.
        QTest::newRow("168 of 100") << 100 << 168 << QList<int>{79, 89};
        QTest::newRow("169 of 100") << 100 << 169 << QList<int>{79, 89, 1};
        // 22 - 21 leaves one byte for the first block, and later blocks carry 11.
        QTest::newRow("smallest workable size") << 22 << 30 << QList<int>{1, 11, 11, 7};
    }
    void setSplitsByPduSize()
    {
        QFETCH(int, pduSize);
        QFETCH(int, encodedSize);
        QFETCH(QList<int>, chunks);
        DlmsLink link;
        QVERIFY(link.associate(quint16(pduSize)));
        SetMeter meter;
        // Passed by reference so that the blocks are recorded in this meter, which is read after
        // the run, and not in a copy.
        link.meter = std::ref(meter);
        const DLMS::Variant value = valueEncodedAs(encodedSize);
        const QByteArray encoded = *DLMS::AXDRConverter::encode(value);
        QCOMPARE(encoded.size(), encodedSize);

        const Outcome outcome = run(link, QSharedPointer<DlmsCommand>::create(
                                              DlmsCommand::Set, DLMS::Obis(QString("0.0.1.0.0.255")),
                                              2, 8, value));
        QCOMPARE(outcome.error, 0);
        if (chunks.isEmpty()) {
            QCOMPARE(link.requests.size(), 1);
            QCOMPARE(link.requests.at(0).size(), 13 + encodedSize);
            QCOMPARE(link.requests.at(0).left(13).toHex(), hex("C101C1 0008 0000010000FF 02 00").toHex());
            QVERIFY(link.requests.at(0).endsWith(encoded));
            return;
        }
        QCOMPARE(meter.chunks, chunks);
        // The first true flag must be at the final block, so no earlier block claims to be the
        // last.
        QVERIFY(!meter.lastFlags.contains(true) || meter.lastFlags.indexOf(true) == chunks.size() - 1);
        QVERIFY(meter.lastFlags.last());
        QCOMPARE(meter.data, encoded);
        QCOMPARE(link.requests.at(0).left(13).toHex(), hex("C102C1 0008 0000010000FF 02 00").toHex());
        // Offset 13 holds the last-block flag and the number follows it; numbering starts at 1.
        QCOMPARE(link.requests.at(0).mid(14, 4).toHex(), QByteArray("00000001"));
        for (int i = 0; i < link.requests.size(); ++i)
            QVERIFY(link.requests.at(i).size() <= pduSize);
    }

    // An empty reply selects the block transfer with SetMeter, and a non-empty one is sent as it
    // stands to a single request.
    void setReply_data()
    {
        QTest::addColumn<int>("wrongAckAt");
        QTest::addColumn<QByteArray>("reply"); // for a value that fits one request
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("resultCode");
        QTest::newRow("accepted") << 0 << hex("C501C1 00") << 0 << 0;
        QTest::newRow("refused") << 0 << hex("C501C1 03") << 0 << 3;
        QTest::newRow("not a SET response") << 0 << hex("C401C1 00") << 274 << 0;
        QTest::newRow("response type 4") << 0 << hex("C504C1 00") << 274 << 0;
        QTest::newRow("truncated") << 0 << hex("C501") << 273 << 0;
        QTest::newRow("block 1 acknowledged as 2") << 1 << QByteArray() << 290 << 0;
        QTest::newRow("last block acknowledged wrongly") << 3 << QByteArray() << 290 << 0;
    }
    void setReply()
    {
        QFETCH(int, wrongAckAt);
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        QFETCH(int, resultCode);
        DlmsLink link;
        QVERIFY(link.associate(100));
        SetMeter meter;
        meter.wrongAckAt = wrongAckAt;
        if (reply.isEmpty())
            link.meter = std::ref(meter);
        else
            link.meter = [&](const QByteArray&) { return QList<QByteArray>{reply}; };
        // With a PDU of 100, 200 bytes go out as three blocks, so a wrong acknowledgement at 3
        // hits the last one. 10 bytes plus the 13 of the header fit one request.
        const DLMS::Variant value = valueEncodedAs(reply.isEmpty() ? 200 : 10);
        const Outcome outcome = run(link, QSharedPointer<DlmsCommand>::create(
                                              DlmsCommand::Set, DLMS::Obis(QString("0.0.1.0.0.255")),
                                              2, 8, value));
        QCOMPARE(outcome.error, error);
        QCOMPARE(int(outcome.resultCode), resultCode);
        // Sending stops at the block that was acknowledged wrongly.
        if (wrongAckAt)
            QCOMPARE(link.requests.size(), wrongAckAt);
    }

    // The value is written only once its last block went out and was taken.
    void setEndedEarly_data()
    {
        QTest::addColumn<int>("endAt");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("resultCode");
        // Result 0 is not taken as success here: two blocks were never sent, so the command fails
        // with InvalidBlock. The meter's own code is still kept in resultCode, such as 17 for the
        // 11 in the last row.
        QTest::newRow("normal answer to block 1") << 1 << hex("C501C1 00") << 0;
        QTest::newRow("last-block answer to block 1") << 1 << hex("C503C1 00") << 0;
        QTest::newRow("last-block answer to block 2 of 3") << 2 << hex("C503C1 00") << 0;
        QTest::newRow("refusal to block 2") << 2 << hex("C503C1 11") << 17;
    }
    void setEndedEarly()
    {
        QFETCH(int, endAt);
        QFETCH(QByteArray, answer);
        QFETCH(int, resultCode);
        DlmsLink link;
        QVERIFY(link.associate(100));
        SetMeter meter;
        meter.endAt = endAt;
        meter.endWith = answer;
        link.meter = std::ref(meter);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("SET ended by the meter after block %1 of 3 "
                                                              "with result %2").arg(endAt).arg(resultCode)));
        const Outcome outcome = run(link, QSharedPointer<DlmsCommand>::create(
                                              DlmsCommand::Set, DLMS::Obis(QString("0.0.1.0.0.255")),
                                              2, 8, valueEncodedAs(200)));
        QCOMPARE(outcome.error, int(DLMS::InvalidBlock));
        QCOMPARE(int(outcome.resultCode), resultCode);
        // No further block goes out after the early answer.
        QCOMPARE(link.requests.size(), endAt);
    }

    // 40 bytes plus 13 exceed 21, so blocks are needed, but the 21 bytes before a first block's
    // data leave no room for any. The command fails before anything is sent, and the association
    // stays up.
    void setTooSmallPduFails()
    {
        DlmsLink link;
        QVERIFY(link.associate(21));
        QTest::ignoreMessage(QtWarningMsg, "PDU size 21 is too small for block transfer");
        const Outcome outcome = run(link, QSharedPointer<DlmsCommand>::create(
                                              DlmsCommand::Set, DLMS::Obis(QString("0.0.1.0.0.255")),
                                              2, 8, valueEncodedAs(40)));
        QCOMPARE(outcome.error, int(DLMS::InvalidSize));
        QVERIFY(link.requests.isEmpty());
        QCOMPARE(link.core.status(), quint8(DLMS::Core::Associated));
    }

    // The byte after method 01 tells whether a parameter follows. In the second row 09 10 is the
    // octet-string tag and the length 16.
    void actionRequestBytes_data()
    {
        QTest::addColumn<DLMS::Variant>("parameter");
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("no parameter") << DLMS::Variant() << hex("C301C1 000F 0000280000FF 01 00");
        QTest::newRow("16 octets") << DLMS::Variant(octets(16))
                                   << hex("C301C1 000F 0000280000FF 01 01 0910") + octets(16);
    }
    void actionRequestBytes()
    {
        QFETCH(DLMS::Variant, parameter);
        QFETCH(QByteArray, request);
        DlmsLink link;
        QVERIFY(link.associate());
        QVERIFY(link.core.execute(QSharedPointer<DlmsCommand>::create(
            DlmsCommand::Action, DLMS::Obis(QString("0.0.40.0.0.255")), 1, 15, parameter)));
        QVERIFY(link.waitRequests(1));
        QCOMPARE(link.requests.at(0).toHex(' '), request.toHex(' '));
    }

    // After C701C1 come the action result, a flag for return parameters, a choice of 00 for data
    // or 01 for a data-access-result, and then the value or code. A non-zero result may end the
    // reply, as FA does, but after result 00 a missing flag counts as truncated.
    void actionReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("resultCode");
        QTest::addColumn<DLMS::Variant>("result");
        QTest::newRow("returns data") << hex("C701C1 00 01 00 0902ABCD") << 0 << 0
                                      << DLMS::Variant(hex("ABCD"));
        QTest::newRow("no return parameters") << hex("C701C1 00 00") << 0 << 0 << DLMS::Variant();
        QTest::newRow("other reason") << hex("C701C1 FA") << 0 << 250 << DLMS::Variant();
        QTest::newRow("undecodable") << hex("C701C1 00 01 00 0905AB") << 128 << 0 << DLMS::Variant();
        QTest::newRow("truncated") << hex("C701C1 00") << 273 << 0 << DLMS::Variant();
        QTest::newRow("with block") << hex("C702C1 00") << 282 << 0 << DLMS::Variant();
        QTest::newRow("type 0") << hex("C700C1 00") << 274 << 0 << DLMS::Variant();
        QTest::newRow("type 7") << hex("C707C1 00") << 274 << 0 << DLMS::Variant();
        QTest::newRow("not an ACTION response") << hex("C401C1 00") << 274 << 0 << DLMS::Variant();
        // The return parameter is the meter's data-access-result, not data.
        QTest::newRow("data-access-result") << hex("C701C1 00 01 01 03") << 3 << 3 << DLMS::Variant();
        QTest::newRow("data-access-result success") << hex("C701C1 00 01 01 00") << 0 << 0 << DLMS::Variant();
        QTest::newRow("unknown return choice") << hex("C701C1 00 01 02 03") << 274 << 0 << DLMS::Variant();
        QTest::newRow("byte after the value") << hex("C701C1 00 01 00 0902ABCD EE") << 128 << 0 << DLMS::Variant();
    }
    void actionReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, error);
        QFETCH(int, resultCode);
        QFETCH(DLMS::Variant, result);
        DlmsLink link;
        QVERIFY(link.associate());
        link.meter = [&](const QByteArray&) { return QList<QByteArray>{reply}; };
        if (error == 128)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
        // The same command serves all rows; only the scripted reply differs.
        const Outcome outcome = run(link, QSharedPointer<DlmsCommand>::create(
                                              DlmsCommand::Action,
                                              DLMS::Obis(QString("0.0.10.0.0.255")), 1, 9,
                                              DLMS::Variant(quint16(1))));
        QCOMPARE(outcome.error, error);
        QCOMPARE(int(outcome.resultCode), resultCode);
        if (error == 0)
            QCOMPARE(outcome.result, result);
    }
};

KALVIO_TEST(DlmsServicesTest)
#include "tst_DlmsServicesTest.moc"
