#include "AXDRConverter.h"
#include "ByteStream.h"
#include "SimAes.h"
#include "SimDlmsServer.h"
#include "TestMain.h"
#include "../DLMS/VariantPrinting.h"

#include <QSignalSpy>
#include <QtTest>

// Requests are written here byte by byte, not with the client's encoders, so
// that the server is checked against something it does not share.
namespace {

using Service = SimDlmsServer::Service;

const QByteArray Secret("0123456789ABCDEF");
const QByteArray ClientChallenge = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
const QByteArray ServerChallenge = QByteArray::fromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F");
const DLMS::Obis Register(QStringLiteral("1.0.1.8.0.255"));
const DLMS::Obis Profile(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis Clock(QStringLiteral("0.0.1.0.0.255"));

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray spaced(const QByteArray& bytes)
{
    return bytes.toHex(' ').toUpper();
}

QByteArray byte(int value)
{
    return QByteArray(1, char(value));
}

QByteArray u16(quint16 value)
{
    return byte(value >> 8) + byte(value & 0xFF);
}

QByteArray u32(quint32 value)
{
    return u16(quint16(value >> 16)) + u16(quint16(value));
}

QByteArray nameBytes(const DLMS::Obis& name)
{
    const QByteArray raw = name.toByteArray();
    return QByteArray(raw.constData(), raw.size());
}

QByteArray axdr(const DLMS::Variant& value)
{
    bool ok = true;
    const QByteArray bytes = *DLMS::AXDRConverter::encode(value, &ok);
    return ok ? bytes : QByteArray("encoding failed");
}

DLMS::Variant fromAxdr(const QByteArray& bytes)
{
    bool ok = true;
    const DLMS::Variant value = *DLMS::AXDRConverter::decode(bytes, &ok, nullptr);
    return ok ? value : DLMS::Variant(QStringLiteral("decoding failed"));
}

struct Aarq
{
    int context = 1;
    int mechanism = 0;       // 0: no authentication elements
    QByteArray authentication;
    bool mechanismName = true;
    int version = 6;
    quint32 conformance = 0x1E1D;
    quint16 maxPdu = 1024;

    QByteArray bytes() const
    {
        QByteArray body = hex("A1 09 06 07 60 85 74 05 08 01") + byte(context);
        if (mechanism) {
            body += hex("8A 02 07 80");
            if (mechanismName)
                body += hex("8B 07 60 85 74 05 08 02") + byte(mechanism);
            body += byte(0xAC) + byte(authentication.size() + 2) + byte(0x80)
                + byte(authentication.size()) + authentication;
        }
        const QByteArray initiate = hex("01 00 00 00") + byte(version) + hex("5F 1F 04 00")
            + u32(conformance).mid(1) + u16(maxPdu);
        body += byte(0xBE) + byte(initiate.size() + 2) + byte(0x04) + byte(initiate.size()) + initiate;
        return byte(0x60) + byte(body.size()) + body;
    }
};

QByteArray attributeDescriptor(quint16 classId, const DLMS::Obis& name, quint8 index)
{
    return u16(classId) + nameBytes(name) + byte(index);
}

QByteArray get(quint16 classId, const DLMS::Obis& name, quint8 index, quint8 selector = 0,
               const QByteArray& parameters = QByteArray())
{
    return hex("C0 01 C1") + attributeDescriptor(classId, name, index)
        + (selector ? byte(1) + byte(selector) + parameters : byte(0));
}

QByteArray getNext(quint32 block)
{
    return hex("C0 02 C1") + u32(block);
}

QByteArray set(quint16 classId, const DLMS::Obis& name, quint8 index, const DLMS::Variant& value)
{
    return hex("C1 01 C1") + attributeDescriptor(classId, name, index) + byte(0) + axdr(value);
}

QByteArray dataBlock(bool last, quint32 block, const QByteArray& chunk)
{
    return byte(last ? 1 : 0) + u32(block) + DLMS::writeLength(quint16(chunk.size())) + chunk;
}

QByteArray action(quint16 classId, const DLMS::Obis& name, quint8 method,
                  const std::optional<DLMS::Variant>& argument = std::nullopt)
{
    return hex("C3 01 C1") + attributeDescriptor(classId, name, method)
        + (argument ? byte(1) + axdr(*argument) : byte(0));
}

// The byte after the AARE element with the given prefix, -1 when missing.
int aareField(const QByteArray& aare, const char* prefix)
{
    const QByteArray bytes = hex(prefix);
    const int at = aare.indexOf(bytes);
    return at < 0 || at + bytes.size() >= aare.size() ? -1 : quint8(aare[at + bytes.size()]);
}

int result(const QByteArray& aare)
{
    return aareField(aare, "A2 03 02 01");
}

int diagnostic(const QByteArray& aare)
{
    return aareField(aare, "A3 05 A1 03 02 01");
}

QVector<DLMS::Variant> row(int index)
{
    const QDateTime start(QDate(2024, 3, 1), QTime(0, 0));
    return {DLMS::Variant(start.addSecs(1800 * index), 0, 0), DLMS::Variant(quint32(1000 + index)),
            DLMS::Variant(quint16(index))};
}

DLMS::Variant rows(std::initializer_list<int> indexes, int fromColumn = 0, int toColumn = 2)
{
    QVector<DLMS::Variant> out;
    for (int index : indexes)
        out << DLMS::Variant(row(index).mid(fromColumn, toColumn - fromColumn + 1), true);
    return DLMS::Variant(out);
}

DLMS::Variant captureDefinition(quint16 classId, const DLMS::Obis& name, qint8 index)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(classId), DLMS::Variant(nameBytes(name)),
                                                DLMS::Variant(index), DLMS::Variant(quint16(0))},
                         true);
}

DLMS::Variant entryDescriptor(quint32 from, quint32 to, quint16 fromColumn, quint16 toColumn)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(from), DLMS::Variant(to),
                                                DLMS::Variant(fromColumn), DLMS::Variant(toColumn)},
                         true);
}

DLMS::Variant rangeDescriptor(const DLMS::Variant& restricting, const DLMS::Variant& from,
                              const DLMS::Variant& to, const QVector<DLMS::Variant>& columns = {})
{
    return DLMS::Variant(QVector<DLMS::Variant>{restricting, from, to, DLMS::Variant(columns)}, true);
}

DLMS::Variant at(int hour, int minute)
{
    return DLMS::Variant(QDateTime(QDate(2024, 3, 1), QTime(hour, minute)), 0, 0);
}

} // namespace

class SimDlmsServerTest : public QObject
{
    Q_OBJECT

    // A server with a public association open, a register and a profile.
    void associate(SimDlmsServer& server, quint16 maxPdu = 1024)
    {
        Aarq request;
        request.maxPdu = maxPdu;
        const QByteArray aare = server.handleApdu(request.bytes(), 16);
        QCOMPARE(result(aare), 0);
        QVERIFY(server.isAssociated());
    }

    void fill(SimDlmsServer& server)
    {
        server.addObject(3, Register);
        server.setAttribute(Register, 2, DLMS::Variant(quint32(123456)), SimDlmsServer::ReadWrite);
        server.setAttribute(Register, 3,
                            DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(-1)),
                                                                 DLMS::Variant(quint8(30), true)},
                                          true));
        server.setMethod(Register, 1);
        QVector<QVector<DLMS::Variant>> buffer;
        for (int i = 0; i < 10; ++i)
            buffer << row(i);
        server.addProfile(Profile, {{8, Clock, 2}, {3, Register, 2}, {1, DLMS::Obis(QStringLiteral("0.0.96.1.0.255")), 2}},
                          buffer, 1800);
    }

    void hlsClient(SimDlmsServer& server)
    {
        server.setClient(48, SimDlmsServer::HighLevel, Secret);
        SimDlmsServer::Settings settings;
        settings.serverChallenge = ServerChallenge;
        server.setSettings(settings);
    }

private slots:
    void association_data()
    {
        QTest::addColumn<quint8>("client");
        QTest::addColumn<QByteArray>("aarq");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("diagnostic");
        // The InitiateResponse or the confirmedServiceError.
        QTest::addColumn<QByteArray>("user");

        const QByteArray accepted = hex("BE 10 04 0E 08 00 06 5F 1F 04 00 00 1C 1D 04 00 00 07");
        Aarq lowLevel;
        lowLevel.mechanism = 1;
        lowLevel.authentication = "123456";

        QTest::newRow("public client, bytes as the client sends them")
            << quint8(16) << hex("60 1D A1 09 06 07 60 85 74 05 08 01 01 BE 10 04 0E 01 00 00 00 06 5F 1F 04 00 00 1E 1D 04 00")
            << 0 << 0 << accepted;
        QTest::newRow("low level, right password") << quint8(32) << lowLevel.bytes() << 0 << 0
                                                   << accepted;
        Aarq wrong = lowLevel;
        wrong.authentication = "123457";
        QTest::newRow("low level, wrong password") << quint8(32) << wrong.bytes() << 1 << 13 << QByteArray();
        Aarq noName = lowLevel;
        noName.mechanismName = false;
        QTest::newRow("low level without mechanism name") << quint8(32) << noName.bytes() << 1 << 12
                                                          << QByteArray();
        Aarq none;
        QTest::newRow("low level client asks for none") << quint8(32) << none.bytes() << 1 << 12
                                                        << QByteArray();
        Aarq high = lowLevel;
        high.mechanism = 2;
        high.authentication = ClientChallenge;
        QTest::newRow("low level client asks for high") << quint8(32) << high.bytes() << 1 << 11
                                                        << QByteArray();
        QTest::newRow("public client asks for low") << quint8(16) << lowLevel.bytes() << 1 << 11
                                                    << QByteArray();
        QTest::newRow("unknown client") << quint8(17) << none.bytes() << 1 << 1 << QByteArray();
        Aarq ciphered;
        ciphered.context = 3;
        QTest::newRow("ciphered context") << quint8(16) << ciphered.bytes() << 1 << 2 << QByteArray();
        Aarq old;
        old.version = 5;
        QTest::newRow("DLMS version 5") << quint8(16) << old.bytes() << 1 << 1 << hex("BE 06 04 04 0E 01 06 01");
        Aarq foreign;
        foreign.conformance = 0x400000; // only general protection
        QTest::newRow("no common conformance") << quint8(16) << foreign.bytes() << 1 << 1
                                               << hex("BE 06 04 04 0E 01 06 02");
        Aarq tiny;
        tiny.maxPdu = 11;
        QTest::newRow("PDU size 11") << quint8(16) << tiny.bytes() << 1 << 1 << hex("BE 06 04 04 0E 01 06 03");
        QByteArray shortLength = none.bytes();
        shortLength[1] = char(shortLength[1] - 1);
        QTest::newRow("outer length one short") << quint8(16) << shortLength << 1 << 1 << QByteArray();
        QTest::newRow("truncated") << quint8(16) << none.bytes().left(20) << 1 << 1 << QByteArray();
        QTest::newRow("no user information") << quint8(16) << hex("60 0B A1 09 06 07 60 85 74 05 08 01 01")
                                             << 1 << 1 << QByteArray();
    }
    void association()
    {
        QFETCH(quint8, client);
        QFETCH(QByteArray, aarq);
        QFETCH(int, result);
        QFETCH(int, diagnostic);
        QFETCH(QByteArray, user);

        SimDlmsServer server;
        server.setClient(32, SimDlmsServer::LowLevel, "123456");
        const QByteArray aare = server.handleApdu(aarq, client);
        QCOMPARE(quint8(aare[0]), quint8(0x61));
        QCOMPARE(int(quint8(aare[1])), aare.size() - 2);
        QCOMPARE(::result(aare), result);
        QCOMPARE(::diagnostic(aare), diagnostic);
        QCOMPARE(server.isAssociated(), result == 0);
        if (user.isEmpty())
            QVERIFY(!aare.contains(char(0xBE)));
        else
            QVERIFY2(aare.endsWith(user), spaced(aare));
        // The mechanism name comes back only with an accepted authentication.
        QCOMPARE(aare.contains(hex("88 02 07 80 89 07 60 85 74 05 08 02 01")), client == 32 && result == 0);
        QCOMPARE(server.requests().last().service, Service::Association);
        QCOMPARE(int(server.requests().last().result), result);
    }

    void publicAareBytes()
    {
        SimDlmsServer server;
        QCOMPARE(spaced(server.handleApdu(Aarq().bytes(), 16)),
                 spaced(hex("61 29 A1 09 06 07 60 85 74 05 08 01 01 A2 03 02 01 00 A3 05 A1 03 02 01 00"
                            " BE 10 04 0E 08 00 06 5F 1F 04 00 00 1C 1D 04 00 00 07")));
        QCOMPARE(server.clientMaxReceivePduSize(), quint16(1024));
        QCOMPARE(server.negotiatedConformance(), quint32(0x1C1D));
    }

    void highLevel_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("corrupt");
        QTest::addColumn<int>("actionResult");
        QTest::addColumn<bool>("associated");

        const QByteArray right = SimAes::encrypt(ServerChallenge, Secret);
        QTest::newRow("right answer") << right << false << 0 << true;
        QTest::newRow("right answer, meter's reply corrupted") << right << true << 0 << true;
        QByteArray wrong = right;
        wrong[15] = char(wrong[15] ^ 1);
        QTest::newRow("wrong answer") << wrong << false << 250 << false;
        QTest::newRow("short answer") << right.left(15) << false << 250 << false;
    }
    void highLevel()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, corrupt);
        QFETCH(int, actionResult);
        QFETCH(bool, associated);

        SimDlmsServer server;
        hlsClient(server);
        if (corrupt)
            server.corruptNextHlsReply();
        Aarq request;
        request.mechanism = 2;
        request.authentication = ClientChallenge;
        const QByteArray aare = server.handleApdu(request.bytes(), 48);
        QCOMPARE(result(aare), 0);
        QVERIFY2(aare.contains(hex("88 02 07 80 89 07 60 85 74 05 08 02 02 AA 12 80 10") + ServerChallenge),
                 spaced(aare));
        QCOMPARE(server.associationState(), SimDlmsServer::AssociationState::Pending);
        QCOMPARE(server.clientChallenge(), ClientChallenge);

        // Nothing but the check is served while it is pending.
        QCOMPARE(spaced(server.handleApdu(get(1, SimDlmsServer::manufacturerName, 2), 48)),
                 spaced(hex("C4 01 C1 01 03")));

        const QByteArray check = server.handleApdu(
            hex("C3 01 C1 00 0F 00 00 28 00 00 FF 01 01 09") + byte(answer.size()) + answer, 48);
        QCOMPARE(int(quint8(check[3])), actionResult);
        QCOMPARE(server.isAssociated(), associated);
        if (actionResult != 0) {
            QCOMPARE(check.size(), 5);
            return;
        }
        QCOMPARE(spaced(check.left(8)), spaced(hex("C7 01 C1 00 01 00 09 10")));
        const QByteArray expected = SimAes::encrypt(ClientChallenge, Secret);
        QCOMPARE(check.mid(8) == expected, !corrupt);
        QCOMPARE(check.size(), 24);
    }

    void identityObjects_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("manufacturer") << "0.0.96.1.3.255" << "LLC Velmar";
        QTest::newRow("model") << "0.0.96.1.1.255" << "Z43M.10-GK";
        QTest::newRow("firmware version") << "0.0.180.182.0.255" << "2.2.0";
        QTest::newRow("serial number") << "0.0.96.1.0.255" << "00012345";
    }
    void identityObjects()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        SimDlmsServer server;
        associate(server);
        const QByteArray reply = server.handleApdu(get(1, DLMS::Obis(name), 2), 16);
        QCOMPARE(spaced(reply), spaced(hex("C4 01 C1 00 0A") + byte(text.size()) + text.toLatin1()));
        const QByteArray logicalName = server.handleApdu(get(1, DLMS::Obis(name), 1), 16);
        QCOMPARE(spaced(logicalName), spaced(hex("C4 01 C1 00 09 06") + nameBytes(DLMS::Obis(name))));
    }

    void getRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("result");
        QTest::newRow("unknown object") << get(3, DLMS::Obis(QStringLiteral("1.0.2.8.0.255")), 2) << 4;
        QTest::newRow("other class") << get(4, Register, 2) << 9;
        QTest::newRow("unknown attribute") << get(3, Register, 9) << 4;
        QTest::newRow("write-only") << get(3, Register, 4) << 3;
        QTest::newRow("selector on a register") << get(3, Register, 2, 2, axdr(entryDescriptor(1, 1, 0, 0))) << 250;
        QTest::newRow("selector 3 on a profile") << get(7, Profile, 2, 3, axdr(entryDescriptor(1, 1, 0, 0))) << 250;
        QTest::newRow("entry descriptor of three") << get(7, Profile, 2, 2, hex("02 03 06 00000001 06 00000001 12 0000"))
                                                   << 12;
        QTest::newRow("range on a column not captured")
            << get(7, Profile, 2, 1, axdr(rangeDescriptor(captureDefinition(3, Register, 3), at(0, 0), at(1, 0))))
            << 250;
    }
    void getRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, result);
        SimDlmsServer server;
        fill(server);
        server.setAttribute(Register, 4, DLMS::Variant(quint8(0)), SimDlmsServer::WriteOnly);
        associate(server);
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(hex("C4 01 C1 01") + byte(result)));
        QCOMPARE(int(server.requests().last().result), result);
    }

    void scriptedRefusals()
    {
        SimDlmsServer server;
        fill(server);
        associate(server);
        server.refuseRead(Register, 2, 2, 2);
        server.refuseWrite(Register, 2, 141);
        const QByteArray read = get(3, Register, 2);
        QCOMPARE(spaced(server.handleApdu(read, 16)), spaced(hex("C4 01 C1 01 02")));
        QCOMPARE(spaced(server.handleApdu(read, 16)), spaced(hex("C4 01 C1 01 02")));
        QCOMPARE(spaced(server.handleApdu(read, 16)), spaced(hex("C4 01 C1 00 06 0001E240")));
        const QByteArray write = set(3, Register, 2, DLMS::Variant(quint32(7)));
        QCOMPARE(spaced(server.handleApdu(write, 16)), spaced(hex("C5 01 C1 8D")));
        QCOMPARE(spaced(server.handleApdu(write, 16)), spaced(hex("C5 01 C1 8D")));
        server.clearFaults();
        QCOMPARE(spaced(server.handleApdu(write, 16)), spaced(hex("C5 01 C1 00")));
        QCOMPARE(server.value(Register, 2), DLMS::Variant(quint32(7)));
    }

    void getWithBlocks_data()
    {
        QTest::addColumn<int>("maxPdu");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expectedBlocks");
        // A normal reply takes 4 bytes of header and 2 of tag and length; a
        // block 9 bytes of header and the length form of its data.
        QTest::newRow("fits exactly") << 64 << 58 << 0;
        QTest::newRow("one byte over") << 64 << 59 << 2;
        QTest::newRow("many small blocks") << 40 << 300 << 11;
        QTest::newRow("two-byte lengths") << 300 << 1000 << 4;
        QTest::newRow("three-byte lengths") << 1024 << 5000 << 5;
    }
    void getWithBlocks()
    {
        QFETCH(int, maxPdu);
        QFETCH(int, size);
        QFETCH(int, expectedBlocks);
        SimDlmsServer server;
        QByteArray content(size, '\0');
        for (int i = 0; i < size; ++i)
            content[i] = char(i * 7);
        server.addData(Register, DLMS::Variant(content));
        associate(server, quint16(maxPdu));

        QByteArray reply = server.handleApdu(get(1, Register, 2), 16);
        QByteArray data;
        quint32 expectedBlock = 1;
        int blocks = 0;
        while (reply.size() > 1 && quint8(reply[1]) == 2) {
            QVERIFY2(reply.size() <= maxPdu, spaced(reply.left(16)));
            QCOMPARE(spaced(reply.left(3)), spaced(hex("C4 02 C1")));
            const char* cursor = reply.constData() + 4;
            QCOMPARE(DLMS::readU32(cursor, reply), expectedBlock);
            QCOMPARE(DLMS::readU8(cursor, reply), quint8(0));
            const quint16 length = DLMS::readLength(cursor, reply);
            QCOMPARE(int(length), int(reply.constData() + reply.size() - cursor));
            data += QByteArray(cursor, length);
            ++blocks;
            if (quint8(reply[3]) != 0)
                break;
            // Each block but the last is as large as the PDU allows.
            QVERIFY(reply.size() >= maxPdu - 1);
            reply = server.handleApdu(getNext(expectedBlock++), 16);
        }
        if (blocks == 0) {
            QVERIFY(reply.size() <= maxPdu);
            QCOMPARE(spaced(reply.left(4)), spaced(hex("C4 01 C1 00")));
            data = reply.mid(4);
        }
        QCOMPARE(fromAxdr(data), DLMS::Variant(content));
        QCOMPARE(blocks, expectedBlocks);
        QCOMPARE(server.count(Service::GetNext), std::max(blocks - 1, 0));
    }

    void getNextFailures_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<quint32>("block");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no transfer") << false << 1u << 0 << hex("C4 02 C1 01 00000001 01 10");
        QTest::newRow("wrong block number") << true << 2u << 0 << hex("C4 02 C1 01 00000002 01 13");
        QTest::newRow("scripted refusal in a block") << true << 1u << 3 << hex("C4 02 C1 01 00000002 01 03");
    }
    void getNextFailures()
    {
        QFETCH(bool, started);
        QFETCH(quint32, block);
        QFETCH(int, fault);
        QFETCH(QByteArray, reply);
        SimDlmsServer server;
        server.addData(Register, DLMS::Variant(QByteArray(200, 'x')));
        associate(server, 64);
        if (started)
            QCOMPARE(quint8(server.handleApdu(get(1, Register, 2), 16)[1]), quint8(2));
        if (fault)
            server.failNextBlock(quint8(fault));
        QCOMPARE(spaced(server.handleApdu(getNext(block), 16)), spaced(reply));
        // The transfer is over either way.
        QCOMPARE(spaced(server.handleApdu(getNext(block + 1), 16)),
                 spaced(hex("C4 02 C1 01") + u32(block + 1) + hex("01 10")));
    }

    void selectiveAccess_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<DLMS::Variant>("descriptor");
        QTest::addColumn<DLMS::Variant>("rows");

        const DLMS::Variant clockColumn = captureDefinition(8, Clock, 2);
        QTest::newRow("entries 1 to 10, all columns, bytes as the client sends them")
            << 2 << fromAxdr(hex("02 04 06 00000001 06 0000000A 12 0001 12 0000"))
            << rows({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        QTest::newRow("entries 3 to 4") << 2 << entryDescriptor(3, 4, 1, 0) << rows({2, 3});
        QTest::newRow("entries 9 to the end") << 2 << entryDescriptor(9, 0, 1, 0) << rows({8, 9});
        QTest::newRow("entries past the end") << 2 << entryDescriptor(11, 20, 1, 0) << rows({});
        QTest::newRow("entries 2 to 3, column 2") << 2 << entryDescriptor(2, 3, 2, 2) << rows({1, 2}, 1, 1);
        QTest::newRow("entries 1 to 2, columns 2 to the end") << 2 << entryDescriptor(1, 2, 2, 0) << rows({0, 1}, 1, 2);
        QTest::newRow("range 01:00 to 02:00") << 1 << rangeDescriptor(clockColumn, at(1, 0), at(2, 0))
                                              << rows({2, 3, 4});
        QTest::newRow("range between rows") << 1 << rangeDescriptor(clockColumn, at(1, 10), at(1, 50)) << rows({3});
        QTest::newRow("range of one instant") << 1 << rangeDescriptor(clockColumn, at(0, 0), at(0, 0))
                                                 << rows({0});
        QTest::newRow("range with the bounds reversed") << 1 << rangeDescriptor(clockColumn, at(2, 0), at(1, 0))
                                                        << rows({});
        DLMS::Variant openEnd = at(0, 0);
        QByteArray unspecified = openEnd.toByteArray();
        unspecified.replace(0, 2, hex("FFFF")); // any year
        unspecified[5] = char(0xFF);            // any hour
        QTest::newRow("upper bound with unspecified year and hour")
            << 1 << rangeDescriptor(clockColumn, at(4, 0), DLMS::Variant(unspecified)) << rows({8, 9});
        QTest::newRow("range on the register column")
            << 1 << rangeDescriptor(captureDefinition(3, Register, 2), DLMS::Variant(quint32(1003)),
                                    DLMS::Variant(quint32(1004)))
            << rows({3, 4});
        QTest::newRow("range, selected columns")
            << 1
            << rangeDescriptor(clockColumn, at(0, 30), at(1, 0),
                               {captureDefinition(1, DLMS::Obis(QStringLiteral("0.0.96.1.0.255")), 2),
                                clockColumn})
            << DLMS::Variant(QVector<DLMS::Variant>{
                   DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(1)), row(1)[0]}, true),
                   DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(2)), row(2)[0]}, true)});
    }
    void selectiveAccess()
    {
        QFETCH(int, selector);
        QFETCH(DLMS::Variant, descriptor);
        QFETCH(DLMS::Variant, rows);
        SimDlmsServer server;
        fill(server);
        associate(server);
        const QByteArray reply = server.handleApdu(get(7, Profile, 2, quint8(selector), axdr(descriptor)), 16);
        QCOMPARE(spaced(reply.left(4)), spaced(hex("C4 01 C1 00")));
        QCOMPARE(fromAxdr(reply.mid(4)), rows);
        const SimDlmsServer::Request logged = server.requests().last();
        QCOMPARE(int(logged.selector), selector);
        QCOMPARE(logged.parameter, descriptor);
    }

    void profileAttributes()
    {
        SimDlmsServer server;
        fill(server);
        associate(server);
        const QByteArray captures = server.handleApdu(get(7, Profile, 3), 16);
        QCOMPARE(spaced(captures.left(19)), spaced(hex("C4 01 C1 00 01 03 02 04 12 0008 09 06 0000010000FF")));
        QCOMPARE(spaced(server.handleApdu(get(7, Profile, 7), 16)), spaced(hex("C4 01 C1 00 06 0000000A")));
        server.setValue(Profile, 2, rows({1, 2}));
        QCOMPARE(spaced(server.handleApdu(get(7, Profile, 7), 16)), spaced(hex("C4 01 C1 00 06 00000002")));
    }

    void setNormal_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("result");
        QTest::addColumn<DLMS::Variant>("stored");
        const DLMS::Variant before(quint32(123456));
        QTest::newRow("accepted") << set(3, Register, 2, DLMS::Variant(quint32(99))) << 0
                                  << DLMS::Variant(quint32(99));
        QTest::newRow("other type") << set(3, Register, 2, DLMS::Variant(quint16(99))) << 12 << before;
        QTest::newRow("read-only attribute") << set(3, Register, 3, DLMS::Variant(quint16(1))) << 3 << before;
        QTest::newRow("unknown object") << set(3, DLMS::Obis(QStringLiteral("1.0.2.8.0.255")), 2,
                                               DLMS::Variant(quint32(1)))
                                        << 4 << before;
        QTest::newRow("undecodable value") << hex("C1 01 C1") + attributeDescriptor(3, Register, 2) + hex("00 06 0001")
                                           << 12 << before;
    }
    void setNormal()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, result);
        QFETCH(DLMS::Variant, stored);
        SimDlmsServer server;
        fill(server);
        associate(server);
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(hex("C5 01 C1") + byte(result)));
        QCOMPARE(server.value(Register, 2), stored);
        QCOMPARE(server.count(Service::Set), 1);
    }

    void setWithBlocks_data()
    {
        QTest::addColumn<QList<QByteArray>>("requests");
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("misnumber");

        const QByteArray value = axdr(DLMS::Variant(QByteArray(150, 'v')));
        const QByteArray first = hex("C1 02 C1") + attributeDescriptor(1, Register, 2) + byte(0);
        const auto next = [](const QByteArray& block) { return hex("C1 03 C1") + block; };
        QTest::newRow("three blocks")
            << QList<QByteArray>{first + dataBlock(false, 1, value.left(60)),
                                 next(dataBlock(false, 2, value.mid(60, 60))),
                                 next(dataBlock(true, 3, value.mid(120)))}
            << QList<QByteArray>{hex("C5 02 C1 00000001"), hex("C5 02 C1 00000002"), hex("C5 03 C1 00 00000003")}
            << true << false;
        QTest::newRow("one block, marked last")
            << QList<QByteArray>{first + dataBlock(true, 1, value)}
            << QList<QByteArray>{hex("C5 03 C1 00 00000001")} << true << false;
        QTest::newRow("block skipped")
            << QList<QByteArray>{first + dataBlock(false, 1, value.left(60)),
                                 next(dataBlock(true, 3, value.mid(60)))}
            << QList<QByteArray>{hex("C5 02 C1 00000001"), hex("C5 03 C1 13 00000003")} << false << false;
        QTest::newRow("first block numbered 2")
            << QList<QByteArray>{first + dataBlock(false, 2, value.left(60))}
            << QList<QByteArray>{hex("C5 03 C1 13 00000002")} << false << false;
        QTest::newRow("continuation without a first block")
            << QList<QByteArray>{next(dataBlock(true, 2, value))}
            << QList<QByteArray>{hex("C5 03 C1 12 00000002")} << false << false;
        QTest::newRow("acknowledgement misnumbered on request")
            << QList<QByteArray>{first + dataBlock(false, 1, value.left(60)),
                                 next(dataBlock(true, 2, value.mid(60)))}
            << QList<QByteArray>{hex("C5 02 C1 00000000"), hex("C5 03 C1 00 00000002")} << true << true;
        QTest::newRow("blocks do not form a value")
            << QList<QByteArray>{first + dataBlock(true, 1, value.left(60))}
            << QList<QByteArray>{hex("C5 03 C1 0C 00000001")} << false << false;
    }
    void setWithBlocks()
    {
        QFETCH(QList<QByteArray>, requests);
        QFETCH(QList<QByteArray>, replies);
        QFETCH(bool, stored);
        QFETCH(bool, misnumber);
        SimDlmsServer server;
        server.addData(Register, DLMS::Variant(QByteArray("old")), SimDlmsServer::ReadWrite);
        associate(server);
        if (misnumber)
            server.misnumberNextSetAck();
        for (int i = 0; i < requests.size(); ++i)
            QCOMPARE(spaced(server.handleApdu(requests[i], 16)), spaced(replies[i]));
        QCOMPARE(server.value(Register, 2),
                 stored ? DLMS::Variant(QByteArray(150, 'v')) : DLMS::Variant(QByteArray("old")));
        if (stored)
            QCOMPARE(server.requests().last().parameter, DLMS::Variant(QByteArray(150, 'v')));
    }

    void requestLongerThanThePdu()
    {
        SimDlmsServer server;
        SimDlmsServer::Settings settings;
        settings.maxReceivePduSize = 100;
        server.setSettings(settings);
        server.addData(Register, DLMS::Variant(QByteArray()), SimDlmsServer::ReadWrite);
        associate(server);
        // 13 bytes of header and 87 of value fill the PDU exactly.
        QCOMPARE(spaced(server.handleApdu(set(1, Register, 2, DLMS::Variant(QByteArray(85, 'a'))), 16)),
                 spaced(hex("C5 01 C1 00")));
        QCOMPARE(spaced(server.handleApdu(set(1, Register, 2, DLMS::Variant(QByteArray(86, 'a'))), 16)),
                 spaced(hex("D8 01 04")));
        QCOMPARE(server.requests().last().note, QStringLiteral("too long"));
    }

    void actions_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no return data") << action(3, Register, 1, DLMS::Variant(qint8(0))) << hex("C7 01 C1 00 00");
        QTest::newRow("return data") << action(3, Register, 2) << hex("C7 01 C1 00 01 00 09 02 AB CD");
        QTest::newRow("refused") << action(3, Register, 3) << hex("C7 01 C1 FA 00");
        QTest::newRow("no access") << action(3, Register, 4) << hex("C7 01 C1 03 00");
        QTest::newRow("unknown method") << action(3, Register, 9) << hex("C7 01 C1 04 00");
        QTest::newRow("other class") << action(1, Register, 1) << hex("C7 01 C1 09 00");
        QTest::newRow("handler doubles its argument")
            << action(3, Register, 5, DLMS::Variant(quint16(21))) << hex("C7 01 C1 00 01 00 12 002A");
        QTest::newRow("check outside a pending association")
            << action(15, SimDlmsServer::associationName, 1, DLMS::Variant(QByteArray(16, 'x')))
            << hex("C7 01 C1 03 00");
    }
    void actions()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        SimDlmsServer server;
        fill(server);
        server.setMethod(Register, 2, 0, DLMS::Variant(hex("AB CD")));
        server.setMethod(Register, 3, 250, DLMS::Variant(hex("AB CD")));
        server.setMethod(Register, 4, 0, std::nullopt, SimDlmsServer::NoMethodAccess);
        server.setMethod(Register, 5);
        server.setMethodHandler(Register, 5, [](const DLMS::Variant& argument, std::optional<DLMS::Variant>* data) {
            *data = DLMS::Variant(quint16(argument.toInt() * 2));
            return quint8(0);
        });
        associate(server);
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(reply));
        QCOMPARE(server.count(Service::Action), 1);
    }

    void refusedOutsideAnAssociation_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<quint8>("client");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("note");
        QTest::newRow("GET before the AARQ") << get(1, SimDlmsServer::manufacturerName, 2) << quint8(17)
                                             << hex("D8 01 01") << "not associated";
        QTest::newRow("GET of another client") << get(1, SimDlmsServer::manufacturerName, 2) << quint8(32)
                                               << hex("D8 01 01") << "not associated";
        QTest::newRow("unknown tag") << hex("C8 01 C1") << quint8(16) << hex("D8 02 02") << "unsupported";
        QTest::newRow("GET with list") << hex("C0 03 C1 01") << quint8(16) << hex("D8 01 02") << "unsupported";
        QTest::newRow("truncated GET") << get(1, SimDlmsServer::manufacturerName, 2).left(8) << quint8(16)
                                       << hex("D8 02 03") << "malformed";
        QTest::newRow("GET with a byte too many") << get(1, SimDlmsServer::manufacturerName, 2) + byte(0)
                                                  << quint8(16) << hex("D8 02 03") << "malformed";
        QTest::newRow("empty") << QByteArray() << quint8(16) << hex("D8 02 03") << "malformed";
    }
    void refusedOutsideAnAssociation()
    {
        QFETCH(QByteArray, request);
        QFETCH(quint8, client);
        QFETCH(QByteArray, reply);
        QFETCH(QString, note);
        SimDlmsServer server;
        server.setClient(32, SimDlmsServer::Lowest);
        if (client != 17)
            associate(server);
        QCOMPARE(spaced(server.handleApdu(request, client)), spaced(reply));
        QCOMPARE(server.requests().last().note, note);
    }

    void queuedReplies()
    {
        SimDlmsServer server;
        associate(server);
        const QByteArray request = get(1, SimDlmsServer::manufacturerName, 2);
        server.queueException(1, 2);
        server.queueRawReply(hex("C4 03 C1"));
        server.queueSilence();
        server.notify(3, Register, 2, DLMS::Variant(quint32(5)), SimDlmsServer::Delivery::IFrame);
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(hex("D8 01 02")));
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(hex("C4 03 C1")));
        QCOMPARE(server.handleApdu(request, 16), QByteArray());
        QCOMPARE(spaced(server.handleApdu(request, 16)), spaced(hex("C2 00 0003 0100010800FF 02 06 00000005")));
        QCOMPARE(server.handleApdu(request, 16).left(4), hex("C4 01 C1 00"));

        QStringList notes;
        for (const SimDlmsServer::Request& logged : server.requests())
            notes << logged.note;
        QCOMPARE(notes, (QStringList{"", "exception", "raw", "silent", "notification", ""}));
        QCOMPARE(server.count(Service::Get), 5);
        QCOMPARE(server.count(Service::Association), 1);
        server.clearLog();
        QVERIFY(server.requests().isEmpty());
    }

    void eventNotifications()
    {
        QCOMPARE(spaced(SimDlmsServer::eventNotificationApdu(3, Register, 2, DLMS::Variant(quint32(5)))),
                 spaced(hex("C2 00 00 03 01 00 01 08 00 FF 02 06 00000005")));
        const QByteArray time = at(1, 0).toByteArray();
        QCOMPARE(spaced(SimDlmsServer::eventNotificationApdu(8, Clock, 2, DLMS::Variant(quint8(1)), time)),
                 spaced(hex("C2 01 0C") + time + hex("0008 0000010000FF 02 11 01")));

        SimDlmsServer server;
        QSignalSpy spy(&server, &SimDlmsServer::notification);
        server.notify(3, Register, 2, DLMS::Variant(quint32(5)), SimDlmsServer::Delivery::UiOnPoll);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spaced(spy.at(0).at(0).toByteArray()), spaced(hex("E6 E7 00 C2 00 00 03 01 00 01 08 00 FF 02 06 00000005")));
        QCOMPARE(spy.at(0).at(1).value<SimDlmsServer::Delivery>(), SimDlmsServer::Delivery::UiOnPoll);
    }

    void llcHeaders()
    {
        SimDlmsServer server;
        const std::optional<QByteArray> aare = server.handle(hex("E6 E6 00") + Aarq().bytes(), 16);
        QVERIFY(aare);
        QCOMPARE(spaced(aare->left(4)), spaced(hex("E6 E7 00 61")));
        QVERIFY(!server.handle(hex("E6 E7 00") + get(1, SimDlmsServer::manufacturerName, 2), 16));
        QCOMPARE(server.requests().last().note, QStringLiteral("bad LLC"));
        // An unanswered request gives no information field at all.
        server.queueSilence();
        QVERIFY(!server.handle(hex("E6 E6 00") + get(1, SimDlmsServer::manufacturerName, 2), 16));
    }

    void associationObject()
    {
        SimDlmsServer server;
        fill(server);
        associate(server);
        const auto read = [&](quint8 index) {
            const QByteArray reply = server.handleApdu(get(15, SimDlmsServer::associationName, index), 16);
            return reply.startsWith(hex("C4 01 C1 00")) ? fromAxdr(reply.mid(4)) : DLMS::Variant(QString("refused"));
        };
        const DLMS::Variant list = read(2);
        QVERIFY(list.isArray());
        QCOMPARE(list.count(), server.objectNames().size());
        // The register: class 3, version 0, its attributes and methods with access.
        DLMS::Variant registerEntry;
        for (const DLMS::Variant& entry : list.elements())
            if (entry.at(2).toByteArray() == nameBytes(Register))
                registerEntry = entry;
        QCOMPARE(registerEntry.at(0), DLMS::Variant(quint16(3)));
        QCOMPARE(registerEntry.at(1), DLMS::Variant(quint8(0)));
        const DLMS::Variant attributes = registerEntry.at(3).at(0);
        QCOMPARE(attributes.count(), 3);
        QCOMPARE(attributes.at(1), DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(2)),
                                                                        DLMS::Variant(quint8(3), true),
                                                                        DLMS::Variant()},
                                                 true));
        QCOMPARE(registerEntry.at(3).at(1).at(0).at(1), DLMS::Variant(quint8(1), true));
        // A profile buffer lists its selectors.
        for (const DLMS::Variant& entry : list.elements())
            if (entry.at(2).toByteArray() == nameBytes(Profile))
                QCOMPARE(entry.at(3).at(0).at(1).at(2),
                         DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(1)), DLMS::Variant(qint8(2))}));

        QCOMPARE(read(3), DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(16)), DLMS::Variant(quint16(1))},
                                        true));
        QCOMPARE(read(8), DLMS::Variant(quint8(2), true));
    }

    void release()
    {
        SimDlmsServer server;
        associate(server);
        QCOMPARE(spaced(server.handleApdu(hex("62 00"), 16)), spaced(hex("63 03 80 01 00")));
        QVERIFY(!server.isAssociated());
        associate(server);
        server.release();
        QCOMPARE(spaced(server.handleApdu(get(1, SimDlmsServer::manufacturerName, 2), 16)), spaced(hex("D8 01 01")));
    }
};

KALVIO_TEST(SimDlmsServerTest)
#include "tst_SimDlmsServerTest.moc"
