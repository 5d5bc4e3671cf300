/*
 * Checks HDLC framing on bytes in memory, with no line or meter: modulo-8 counters, address
 * coding, writing and parsing a frame, finding frames in received bytes, and cutting an APDU into
 * segments and joining them again. Expected bytes come from literals or from the HdlcWire
 * builders, so the frame code is not measured only against itself. Each table-driven test pairs a
 * function ending in _data, which fills rows, with a slot that fetches the columns by name and
 * runs once per row. The tests share no state, so their order does not matter.
 */
#include "HdlcFrame.h"
#include "HdlcWire.h"
#include "TestMain.h"

#include <QtTest>

using HDLC::Counter;
using HDLC::Frame;
using HdlcWire::iControl;

// Qt Test finds the private slots through the meta-object, so a new test must be declared in this
// section to run. A failing QCOMPARE or QVERIFY returns from the current function only, which ends
// that row and lets the next one start.
class HdlcFrameTest : public QObject
{
    Q_OBJECT
private slots:
    // A counter keeps the value modulo 8 both when built and when assigned: 13 gives 5 and 255
    // gives 7. N(S) and N(R) rely on this, as each has three bits in the control byte.
    void counterWrapsModulo8()
    {
        Counter c(13);
        QCOMPARE(int(c.value()), 5);
        c = 255;
        QCOMPARE(int(c.value()), 7);
        QCOMPARE(int((c + 1).value()), 0);
        // Adding must leave the operand alone, so c is still 7 after c + 1 gave 0.
        QCOMPARE(int(c.value()), 7);
        // Going below zero wraps as well: 0 - 1 gives 7, and 2 + 9 = 11 gives 3.
        QCOMPARE(int((Counter(0) - 1).value()), 7);
        QCOMPARE(int((Counter(2) + 9).value()), 3);
        // The postfix forms return the old value and the prefix forms the new one, each tried
        // across the wrap between 7 and 0.
        QCOMPARE(int((c++).value()), 7);
        QCOMPARE(int(c.value()), 0);
        QCOMPARE(int((c--).value()), 0);
        QCOMPARE(int(c.value()), 7);
        QCOMPARE(int((++c).value()), 0);
        QCOMPARE(int((--c).value()), 7);
        QVERIFY(Counter(7) == Counter(15));
        QVERIFY(Counter(7) != Counter(6));
    }

    void checksumIsX25()
    {
        // The check value of CRC-16/X.25 pins both this side and the test builder.
        QCOMPARE(HdlcWire::crc("123456789"), quint16(0x906E));
        // Qt's qChecksum must agree with the value above. The array's size is 9, as QByteArray
        // does not count the terminating zero.
        const QByteArray data("123456789");
        QCOMPARE(qChecksum(data.constData(), uint(data.size())), quint16(0x906E));
    }

    // Each address byte carries seven bits, shifted left by one, and a set low bit marks the last
    // byte of the field. Client 16 becomes 16 * 2 + 1 = 0x21; server 1/17 becomes 02 23. Rows with
    // empty fields are addresses that must be refused.
    void address_data()
    {
        QTest::addColumn<int>("client");
        QTest::addColumn<int>("upper");
        QTest::addColumn<int>("lower");
        QTest::addColumn<QByteArray>("clientField");
        QTest::addColumn<QByteArray>("serverField");
        QTest::newRow("short") << 16 << 1 << 17 << QByteArray::fromHex("21")
                               << QByteArray::fromHex("0223");
        QTest::newRow("lower 127 still short") << 1 << 127 << 127 << QByteArray::fromHex("03")
                                               << QByteArray::fromHex("FEFF");
        // Above 127 a part needs two bytes: 4660 = 36 * 128 + 52, so 36 * 2 = 0x48 and 52 * 2 + 1
        // = 0x69. The upper part widens with it, to 00 02, since both parts take the same size.
        QTest::newRow("lower 4660") << 16 << 1 << 4660 << QByteArray::fromHex("21")
                                    << QByteArray::fromHex("00024869");
        QTest::newRow("lower 16383") << 16 << 1 << 16383 << QByteArray::fromHex("21")
                                     << QByteArray::fromHex("0002FEFF");
        // Here the upper part forces the four-byte form: 200 = 1 * 128 + 72 gives 02 90, and lower
        // 5 is padded to 00 0B.
        QTest::newRow("upper 200") << 127 << 200 << 5 << QByteArray::fromHex("FF")
                                   << QByteArray::fromHex("0290000B");
        // One past each limit: a client has seven bits, so 127 is the highest, and each server
        // part has at most fourteen, so 16383 is the highest.
        QTest::newRow("client 128") << 128 << 1 << 17 << QByteArray() << QByteArray();
        QTest::newRow("lower 16384") << 16 << 1 << 16384 << QByteArray() << QByteArray();
        QTest::newRow("upper 16384") << 16 << 16384 << 1 << QByteArray() << QByteArray();
    }
    void address()
    {
        QFETCH(int, client);
        QFETCH(int, upper);
        QFETCH(int, lower);
        QFETCH(QByteArray, clientField);
        QFETCH(QByteArray, serverField);
        const bool valid = !clientField.isEmpty();

        // The frame starts with a valid address, so that a refused setAddress can be seen to leave
        // it in place.
        Frame frame(Frame::I, 1, 2, 3);
        const QByteArray oldServer = frame.serverAddressField();
        QCOMPARE(frame.setAddress(quint8(client), quint16(upper), quint16(lower)), valid);
        if (!valid) {
            QCOMPARE(frame.serverAddressField(), oldServer);
            // The client address is returned as the raw field byte, so client 1 reads as 1 * 2 + 1
            // = 0x03. The server getters below return decoded numbers instead.
            QCOMPARE(int(frame.clientAddress()), 0x03);
            // Constructors leave both fields empty.
            const Frame refused(Frame::SNRM, quint8(client), quint16(upper), quint16(lower));
            QVERIFY(refused.clientAddressField().isEmpty());
            QVERIFY(refused.serverAddressField().isEmpty());
            return;
        }
        QCOMPARE(frame.clientAddressField(), clientField);
        QCOMPARE(frame.serverAddressField(), serverField);
        QCOMPARE(int(frame.clientAddress()), int(quint8(clientField.at(0))));
        QCOMPARE(int(frame.serverUpperAddress()), upper);
        QCOMPARE(int(frame.serverLowerAddress()), lower);
    }

    // The frames are written here, while the rows are built; the slot itself only compares bytes.
    void serialize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");

        // The length 08 counts all but the two flags of the 10 bytes. The destination comes first,
        // here server 02 23, then the source 21 and the control byte 93. Without information there
        // is a single checksum, BD 64.
        QTest::newRow("SNRM literal")
            << *Frame(Frame::SNRM, 16, 1, 17).serialize(false)
            << QByteArray::fromHex("7EA00802232193BD647E");
        QTest::newRow("DISC")
            << *Frame(Frame::DISC, 16, 1, 17).serialize(false) << HdlcWire::fromClient(0x53);

        // Control 0xB1 is made of N(R) 5 in the top three bits (0xA0), the poll bit (0x10) and the
        // RR type (0x01). The poll bit is set without being asked for.
        Frame rr(Frame::RR, 16, 1, 17);
        rr.nr = 5;
        QTest::newRow("RR N(R) 5") << *rr.serialize(false) << HdlcWire::fromClient(0xB1);

        const QByteArray apdu = QByteArray::fromHex("C001C1000100002A0000FF0200");
        Frame i(Frame::I, 16, 1, 17, apdu);
        i.ns = 3;
        i.nr = 6;
        QTest::newRow("I with info") << *i.serialize(false)
                                     << HdlcWire::fromClient(iControl(3, 6), apdu);
        // The argument says that the server is the sender, which puts the client field first as
        // the destination.
        QTest::newRow("from server, reversed addresses")
            << *i.serialize(true) << HdlcWire::fromMeter(iControl(3, 6), apdu);

        // Both counters of a new frame are 0, so clearing the poll bit is the only change to the
        // control byte.
        Frame noFinal(Frame::I, 16, 1, 17, apdu);
        noFinal.setPollFinal(false);
        QTest::newRow("P clear") << *noFinal.serialize(false)
                                 << HdlcWire::fromClient(iControl(0, 0, false), apdu);

        HdlcWire::Address longAddress;
        longAddress.server = QByteArray::fromHex("00024869");
        QTest::newRow("4-byte server")
            << *Frame(Frame::SNRM, 16, 1, 4660).serialize(false)
            << HdlcWire::fromClient(0x93, {}, false, longAddress);

        // A segment that is not the last one carries the segmentation bit.
        const QList<Frame> parts = Frame::split(Frame(Frame::I, 16, 1, 17, apdu), {1, 1, 8, 8});
        // The 13-byte APDU is cut at 8 bytes into 8 and 5. The second segment gets N(S) 1 and no
        // segmentation bit.
        QTest::newRow("first segment") << *parts.at(0).serialize(false)
                                       << HdlcWire::fromClient(iControl(0, 0), apdu.left(8), true);
        QTest::newRow("last segment") << *parts.at(1).serialize(false)
                                      << HdlcWire::fromClient(iControl(1, 0), apdu.mid(8));
    }
    // Hex text with spaces makes a failed comparison readable byte by byte.
    void serialize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes.toHex(' '), expected.toHex(' '));
    }

    // The type is the control byte without its poll/final bit and counters: 0x97 gives 0x87, while
    // 0x85 gives N(R) 4 and type 0x05. Kind 0 is an information frame, 1 a supervisory one and 3
    // an unnumbered one. A clear low bit alone means kind 0, because the next bit already belongs
    // to N(S).
    void parseControl_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("pf");
        QTest::addColumn<int>("ns");
        QTest::addColumn<int>("nr");
        QTest::newRow("DM") << 0x1F << 0 << 0x0F << 3 << true << 0 << 0;
        QTest::newRow("UA") << 0x73 << 0 << 0x63 << 3 << true << 0 << 0;
        QTest::newRow("UA without F") << 0x63 << 0 << 0x63 << 3 << false << 0 << 0;
        QTest::newRow("UI") << 0x13 << 0 << 0x03 << 3 << true << 0 << 0;
        QTest::newRow("FRMR") << 0x97 << 0 << 0x87 << 3 << true << 0 << 0;
        QTest::newRow("RR N(R) 5") << 0xB1 << 0 << 0x01 << 1 << true << 0 << 5;
        QTest::newRow("RNR N(R) 4 no F") << 0x85 << 0 << 0x05 << 1 << false << 0 << 4;
        QTest::newRow("REJ") << 0x39 << 0 << 0x09 << 1 << true << 0 << 1;
        QTest::newRow("SREJ") << 0xFD << 0 << 0x0D << 1 << true << 0 << 7;
        QTest::newRow("I 3/6") << int(iControl(3, 6)) << 0 << 0x00 << 0 << true << 3 << 6;
        QTest::newRow("I 7/7 no F") << int(iControl(7, 7, false)) << 0 << 0 << 0 << false << 7
                                    << 7;
        // Unknown types are refused with 263, yet the type and the final bit are still filled in,
        // so a caller can tell what arrived.
        QTest::newRow("0x0B unknown") << 0x0B << 263 << 0x0B << 3 << false << 0 << 0;
        QTest::newRow("0xFF unknown") << 0xFF << 263 << 0xEF << 3 << true << 0 << 0;
    }
    void parseControl()
    {
        QFETCH(int, control);
        QFETCH(int, result);
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(bool, pf);
        QFETCH(int, ns);
        QFETCH(int, nr);
        QCOMPARE(int(Frame::kindOf(quint8(control))), kind);
        QCOMPARE(int(Frame::typeOf(quint8(control))), type);

        Frame frame;
        QCOMPARE(int(Frame::parse(frame, HdlcWire::fromMeter(quint8(control)), true)), result);
        QCOMPARE(int(frame.type()), type);
        QCOMPARE(frame.pollFinal(), pf);
        // For a refused control byte the counters and the information are left unchecked.
        if (result == 0) {
            QCOMPARE(int(frame.ns.value()), ns);
            QCOMPARE(int(frame.nr.value()), nr);
            QVERIFY(frame.info().isEmpty());
        }
    }

    void parseFields()
    {
        const QByteArray info = HdlcWire::pattern(40);
        HdlcWire::Address address;
        address.server = QByteArray::fromHex("00024869");
        // Bytes after the frame are ignored.
        const QByteArray block = HdlcWire::fromMeter(iControl(2, 5), info, true, address)
            + QByteArray::fromHex("7E0102");
        Frame frame;
        // Parsing must replace old information, not append to it.
        frame.info() = "old";
        QCOMPARE(int(Frame::parse(frame, block, true)), 0);
        QCOMPARE(frame.info(), info);
        QCOMPARE(int(frame.type()), 0);
        QVERIFY(!frame.isLastSegment());
        // Again the raw byte: client 16 is 0x21.
        QCOMPARE(int(frame.clientAddress()), 0x21);
        QCOMPARE(int(frame.serverUpperAddress()), 1);
        QCOMPARE(int(frame.serverLowerAddress()), 4660);
        QCOMPARE(int(frame.ns.value()), 2);
        QCOMPARE(int(frame.nr.value()), 5);

        // The other direction swaps the fields, and what this side writes reads back.
        Frame sent(Frame::I, 16, 1, 4660, info);
        // Unequal counters would show N(S) and N(R) being swapped on the way through.
        sent.ns = 4;
        sent.nr = 1;
        Frame back;
        QCOMPARE(int(Frame::parse(back, *sent.serialize(false), false)), 0);
        QCOMPARE(back.clientAddressField(), sent.clientAddressField());
        QCOMPARE(back.serverAddressField(), sent.serverAddressField());
        QCOMPARE(back.info(), info);
        QCOMPARE(int(back.ns.value()), 4);
        QCOMPARE(int(back.nr.value()), 1);
        QVERIFY(back.isLastSegment());

        // A one-byte server address carries only the upper part.
        Frame shortServer;
        // The destination 03 ends at once, as its low bit is set: 3 >> 1 = 1 is the upper part,
        // and the lower part reads as 0. At 9 bytes with both flags this is the shortest frame
        // possible.
        QCOMPARE(int(Frame::parse(shortServer, QByteArray::fromHex("7EA0070321930F017E"), false)), 0);
        QCOMPARE(int(shortServer.type()), int(Frame::SNRM));
        QCOMPARE(int(shortServer.serverUpperAddress()), 1);
        QCOMPARE(int(shortServer.serverLowerAddress()), 0);
    }

    void parseErrors_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("error");

        // The indexes changed below count in this 15-byte frame: the header checksum is at 7 and
        // 8, the information at 9 to 11, the frame checksum at 12 and 13, and the closing flag at
        // 14.
        const QByteArray good = HdlcWire::fromMeter(0x73, QByteArray::fromHex("818000"));
        QTest::newRow("8 bytes") << QByteArray::fromHex("7EA0072102231F7E") << 256;
        QTest::newRow("empty") << QByteArray() << 256;
        QTest::newRow("no opening flag") << QByteArray(good).replace(0, 1, "\x7F") << 257;

        HdlcWire::Address longClient;
        // None of these four bytes has the low bit that ends an address, so the field runs on into
        // a fifth byte.
        longClient.client = QByteArray::fromHex("02040608");
        QTest::newRow("5-byte destination")
            << HdlcWire::fromMeter(0x73, {}, false, longClient) << 259;
        HdlcWire::Address longServer;
        // This field does end, but only at its fifth byte, and four is the limit.
        longServer.server = QByteArray::fromHex("0204060801");
        QTest::newRow("5-byte source") << HdlcWire::fromMeter(0x73, {}, false, longServer) << 259;

        QByteArray badHcs = good;
        badHcs[7] = char(badHcs[7] ^ 0x01);
        QTest::newRow("HCS") << badHcs << 260;
        QByteArray badFcs = good;
        badFcs[good.size() - 3] = char(badFcs[good.size() - 3] ^ 0x80);
        QTest::newRow("FCS") << badFcs << 261;
        // The header checksum does not cover the information, so this change shows up in the frame
        // checksum.
        QByteArray badInfo = good;
        badInfo[10] = char(badInfo[10] ^ 0x01);
        QTest::newRow("information changed") << badInfo << 261;

        // Dropping just the closing flag is enough: the length of 13 plus two flags needs 15
        // bytes, and 14 are left.
        QTest::newRow("length beyond block") << good.left(good.size() - 1) << 262;
        QTest::newRow("truncated") << good.left(12) << 262;
        // A consistent header whose length field is below the header size.
        QByteArray shortLength = QByteArray::fromHex("A0042102 2373");
        // The checksum is made to match, low byte first, so that only the length can be at fault.
        // It says 4, while the format, addresses, control byte and checksum take 8.
        const quint16 hcs = HdlcWire::crc(shortLength);
        shortLength.append(char(hcs & 0xFF)).append(char(hcs >> 8));
        QTest::newRow("length below header")
            << QByteArray("\x7E", 1) + shortLength + QByteArray::fromHex("00007E") << 262;

        QTest::newRow("unknown type") << HdlcWire::fromMeter(0x0B) << 263;
        // Address fields that run to the end leave no room for control and HCS.
        QTest::newRow("ends in address") << QByteArray::fromHex("7EA00A00000001000000") << 273;
        // After addresses 00 00 00 01 and 02 23 and control 73, one byte remains where the
        // checksum needs two. The length of 10 would not fit this 11-byte block either, but 273 is
        // what must be reported.
        QTest::newRow("ends before HCS") << QByteArray::fromHex("7EA00A0000000102237301")
                                         << 273;
    }
    void parseErrors()
    {
        QFETCH(QByteArray, block);
        QFETCH(int, error);
        Frame frame;
        // A refused frame must not keep information from an earlier one, so parse empties it on
        // each of these errors.
        frame.info() = "stale";
        QCOMPARE(int(Frame::parse(frame, block, true)), error);
        QVERIFY(frame.info().isEmpty());
    }

    // Where frames begin and end in received bytes.
    void cut_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        // A positive value is the number of bytes up to the end of the first whole frame, 0 means
        // more bytes are needed, and -1 means the data does not begin with a frame.
        QTest::addColumn<int>("wholeFrameLength");
        const QByteArray rr = HdlcWire::fromMeter(0x31);       // 10 bytes
        const QByteArray info = HdlcWire::fromMeter(0x10, "ab"); // 14 bytes
        QTest::newRow("one frame") << rr << int(Frame::Cut::Whole) << 10 << 10;
        QTest::newRow("a frame and more") << info + rr << int(Frame::Cut::Whole) << 14 << 14;
        QTest::newRow("a frame's first half") << info.left(7) << int(Frame::Cut::Partial) << 0 << 0;
        QTest::newRow("the flag alone") << QByteArray("\x7E") << int(Frame::Cut::Partial) << 0 << 0;
        QTest::newRow("flag and one format byte") << QByteArray("\x7E\xA0") << int(Frame::Cut::Partial) << 0 << 0;
        // The spare flag is cut off as one byte of fill, but the whole length counts it too: 1 +
        // 10 = 11.
        QTest::newRow("spare flag") << "\x7E" + rr << int(Frame::Cut::Fill) << 1 << 11;
        QTest::newRow("spare flag, then half a frame") << "\x7E" + rr.left(5) << int(Frame::Cut::Fill) << 1 << 0;
        QTest::newRow("no flag: junk to the next one") << "xyz" + rr << int(Frame::Cut::Junk) << 3 << -1;
        QTest::newRow("junk without a flag") << QByteArray("xyz") << int(Frame::Cut::Junk) << 3 << -1;
        // The junk stops before the last byte, a flag that may open the next frame: 7 of the 8
        // bytes go.
        QTest::newRow("another format type") << QByteArray::fromHex("7E9007022321937E")
                                             << int(Frame::Cut::Junk) << 7 << -1;
        // The smallest length is 7: two format bytes, two one-byte addresses, control and a
        // two-byte checksum. A length of 6 is junk at once, without waiting for more bytes.
        QTest::newRow("length below any header") << QByteArray::fromHex("7EA006022321") << int(Frame::Cut::Junk)
                                                 << 6 << -1;
    }
    void cut()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, kind);
        QFETCH(int, length);
        QFETCH(int, wholeFrameLength);
        const Frame::Cut cut = Frame::cut(data);
        QCOMPARE(int(cut.kind), kind);
        // A partial frame has nothing to take yet, so its length is not compared.
        if (kind != int(Frame::Cut::Partial))
            QCOMPARE(cut.length, length);
        QCOMPARE(Frame::wholeFrameLength(data), wholeFrameLength);
    }

    // The pieces a receiver takes one after the other, and what waits for
    // more bytes.
    void cutSequence_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QByteArray>("rest");
        const QByteArray rr = HdlcWire::fromMeter(0x31);
        const QByteArray info = HdlcWire::fromMeter(0x10, "ab");
        const QByteArray ui = HdlcWire::fromMeter(0x13, QByteArray::fromHex("E6E700C2"));
        const QByteArray flag("\x7E");
        // One flag may close a frame and open the next. After the 14-byte frame the receiver
        // therefore moves on by 13, and the last closing flag stays behind as the rest, since
        // another frame may still use it.
        QTest::newRow("two frames sharing a flag") << info + rr.mid(1) << QByteArrayList{info, rr} << flag;
        QTest::newRow("three frames sharing flags")
            << ui + info.mid(1) + rr.mid(1) << QByteArrayList{ui, info, rr} << flag;
        // Only one fill flag comes out, so the first frame's own closing flag is not taken a
        // second time.
        QTest::newRow("own flags and a fill flag between")
            << info + flag + rr << QByteArrayList{info, flag, rr} << flag;
        // Here the closing flag is followed by something that cannot be a frame, so it goes with
        // its frame: the step is the full 14 bytes and the junk is just xyz.
        QTest::newRow("a closing flag, then junk") << info + "xyz" + rr
            << QByteArrayList{info, "xyz", rr} << flag;
        QTest::newRow("a flag opening junk") << info + flag + "xyz" + rr
            << QByteArrayList{info, flag + "xyz", rr} << flag;
        QTest::newRow("a shared flag, the next frame still to come")
            << info + rr.mid(1, 4) << QByteArrayList{info} << flag + rr.mid(1, 4);
    }
    void cutSequence()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArrayList, pieces);
        QFETCH(QByteArray, rest);
        QByteArrayList taken;
        int offset = 0;
        for (;;) {
            const Frame::Cut cut = Frame::cut(data, offset);
            if (cut.kind == Frame::Cut::Partial)
                break;
            // The piece is as long as length, but the step is next(), which can be one less when a
            // closing flag is kept for the following frame.
            taken << data.mid(offset, cut.length);
            // A step of zero would make this loop run for ever.
            QVERIFY(cut.next() > 0);
            offset += cut.next();
        }
        QCOMPARE(taken, pieces);
        QCOMPARE(data.mid(offset), rest);
        // Every frame taken parses.
        for (const QByteArray& piece : taken) {
            Frame frame;
            // Flags and the short junk pieces are passed over by size, as no frame is shorter than
            // 9 bytes.
            if (piece.size() > 8)
                QCOMPARE(int(Frame::parse(frame, piece, true)), int(DLMS::NoError));
        }
    }

    void split_data()
    {
        QTest::addColumn<int>("apduSize");
        QTest::addColumn<int>("transmit");
        QTest::addColumn<int>("serverLower");
        QTest::addColumn<int>("firstNs");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("300 by 128") << 300 << 128 << 17 << 0 << QList<int>{128, 128, 44};
        QTest::newRow("exactly one") << 128 << 128 << 17 << 0 << QList<int>{128};
        QTest::newRow("one over") << 129 << 128 << 17 << 0 << QList<int>{128, 1};
        // An empty APDU still gives one segment, with no information, so there is something to
        // send.
        QTest::newRow("empty APDU") << 0 << 128 << 17 << 0 << QList<int>{0};
        // Starting from 6, the three segments are numbered 6, 7 and 0.
        QTest::newRow("N(S) wraps") << 30 << 10 << 17 << 6 << QList<int>{10, 10, 10};
        QTest::newRow("transmit 0 refuses") << 10 << 0 << 17 << 0 << QList<int>();
        // The 11-bit length field bounds a segment whatever was negotiated.
        QTest::newRow("limit, short server") << 5000 << 65535 << 17 << 0
                                             << QList<int>{2037, 2037, 926};
        // The length can be at most 2047. With a short server address 10 of those bytes are
        // overhead, leaving 2037; the long form takes two more, leaving 2035. So 5000 splits into
        // 2037, 2037 and 926.
        QTest::newRow("limit, long server") << 2036 << 65535 << 4660 << 0
                                            << QList<int>{2035, 1};
    }
    void split()
    {
        QFETCH(int, apduSize);
        QFETCH(int, transmit);
        QFETCH(int, serverLower);
        QFETCH(int, firstNs);
        QFETCH(QList<int>, sizes);

        const QByteArray apdu = HdlcWire::pattern(apduSize);
        Frame frame(Frame::I, 16, 1, quint16(serverLower), apdu);
        frame.ns = quint8(firstNs);
        frame.nr = 3;
        // Cleared on purpose: split sets the bit on every segment, whatever the source frame had.
        frame.setPollFinal(false);
        HDLC::Parameters parameters;
        parameters.maxInfoLengthTransmit = quint16(transmit);
        const QList<Frame> segments = Frame::split(frame, parameters);

        QCOMPARE(segments.size(), sizes.size());
        QByteArray joined;
        for (int i = 0; i < segments.size(); ++i) {
            const Frame& segment = segments.at(i);
            QCOMPARE(segment.info().size(), sizes.at(i));
            QCOMPARE(segment.isLastSegment(), i == segments.size() - 1);
            QVERIFY(segment.pollFinal());
            QCOMPARE(int(segment.ns.value()), (firstNs + i) % 8);
            QCOMPARE(int(segment.nr.value()), 3);
            QCOMPARE(segment.serverAddressField(), frame.serverAddressField());
            joined += segment.info();

            const QByteArray bytes = *segment.serialize(false);
            // The length is the low three bits of the first format byte and all of the second. The
            // mask drops the format type and the segmentation bit. A 128-byte segment with a short
            // server address gives 138, for 140 bytes with flags.
            const int length = (quint8(bytes.at(1)) & 0x07) << 8 | quint8(bytes.at(2));
            QCOMPARE(length, bytes.size() - 2);
            QVERIFY(length <= 2047);
        }
        // A refused split yields no segments, so there is nothing to compare with the APDU.
        if (!segments.isEmpty())
            QCOMPARE(joined, apdu);
    }

    // Merging appends the information of the next segment and takes over its N(S) and its
    // segmentation bit. The 20 bytes come as 8, 8 and 4, so the frame counts as complete only
    // after the third, with N(S) 2.
    void merge()
    {
        const QList<Frame> parts = Frame::split(
            Frame(Frame::I, 16, 1, 17, HdlcWire::pattern(20)), {1, 1, 8, 8});
        Frame joined = parts.at(0);
        QVERIFY(joined.merge(parts.at(1)));
        QVERIFY(!joined.isLastSegment());
        QVERIFY(joined.merge(parts.at(2)));
        QVERIFY(joined.isLastSegment());
        QCOMPARE(joined.info(), HdlcWire::pattern(20));
        QCOMPARE(int(joined.ns.value()), 2);

        const Frame before = joined;
        // Another type, server, client or a missing address must be refused, and the information
        // collected so far must stay as it was.
        QVERIFY(!joined.merge(Frame(Frame::RR, 16, 1, 17)));
        QVERIFY(!joined.merge(Frame(Frame::I, 16, 1, 18, "x")));
        QVERIFY(!joined.merge(Frame(Frame::I, 17, 1, 17, "x")));
        Frame noAddress(Frame::I);
        noAddress.info() = "x";
        QVERIFY(!joined.merge(noAddress));
        QCOMPARE(joined.info(), before.info());

        // A frame without a type takes whatever follows, and keeps having no type.
        Frame untyped;
        // The merged segment has its poll bit set, so clearing it here shows that merge does not
        // copy it. Only the addresses and the information are expected to come across.
        untyped.setPollFinal(false);
        QVERIFY(untyped.merge(parts.at(0)));
        QCOMPARE(int(untyped.type()), 0xFF);
        QVERIFY(!untyped.pollFinal());
        QCOMPARE(untyped.serverAddressField(), parts.at(0).serverAddressField());
        QCOMPARE(untyped.info(), parts.at(0).info());
    }
};

// The class has Q_OBJECT in a source file, so the moc file must be included after it; otherwise
// its meta-object would be undefined when linking.
KALVIO_TEST(HdlcFrameTest)
#include "tst_HdlcFrameTest.moc"
