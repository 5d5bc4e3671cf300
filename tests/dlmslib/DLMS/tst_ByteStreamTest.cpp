/*
 * Checks the byte-level helpers of the DLMS namespace: integer readers and writers, counted reads,
 * length prefixes, bit strings and checksums. The readers take a cursor by reference and move it
 * through a QByteArray that also gives the end, so the tests look at the value and at where the
 * cursor stopped. Running out of data is a thrown DLMS::Error, which thrownCode turns into a
 * number to compare. Slots ending in _data fill a table, and Qt Test runs the slot of the same
 * name once per row.
 */
#include "ByteStream.h"
#include "DlmsError.h"
#include "TestMain.h"

#include <QtTest>

#include <functional>

namespace {

// Runs a reader and returns the thrown code, or -1 when nothing was thrown.
int thrownCode(const std::function<void()>& read)
{
    // Only DLMS::Error is caught. An exception of another type passes through, so it cannot be
    // taken for the expected failure.
    try {
        read();
    } catch (DLMS::Error e) {
        return int(e);
    }
    return -1;
}

} // namespace

class ByteStreamTest : public QObject
{
    Q_OBJECT
private slots:
    void writersAreBigEndianAndChain()
    {
        QByteArray out;
        // Each writer returns the array it appended to, so the innermost call runs first: AB, then
        // 1234, 01020304 and the eight-byte value.
        DLMS::writeU64(DLMS::writeU32(DLMS::writeU16(DLMS::writeU8(out, 0xAB), 0x1234), 0x01020304),
                       Q_UINT64_C(0x1122334455667788));
        // The bytes go in as they are, with no length in front: the output simply ends in CAFE.
        DLMS::writeBytes(out, QByteArray::fromHex("CAFE"));
        QCOMPARE(out.toHex().toUpper(),
                 QByteArray("AB1234010203041122334455667788CAFE"));
    }

    void readersRoundTrip()
    {
        const QByteArray data = QByteArray::fromHex("AB1234010203041122334455667788");
        const char* cursor = data.constData();
        QCOMPARE(DLMS::readU8(cursor, data), quint8(0xAB));
        QCOMPARE(DLMS::readU16(cursor, data), quint16(0x1234));
        QCOMPARE(DLMS::readU32(cursor, data), quint32(0x01020304));
        QCOMPARE(DLMS::readU64(cursor, data), Q_UINT64_C(0x1122334455667788));
        // 1 + 2 + 4 + 8 bytes were read, which is the whole array; a reader that took too many or
        // too few would show here.
        QCOMPARE(cursor, data.constData() + data.size());
    }

    void littleEndianReaders()
    {
        const QByteArray pair = QByteArray::fromHex("1234");
        const char* cursor = pair.constData();
        // The first byte is the low one: 12 34 reads as 0x3412.
        QCOMPARE(DLMS::readU16LE(cursor, pair), quint16(0x3412));

        const QByteArray words = QByteArray::fromHex("0100000002000000");
        cursor = words.constData();
        QCOMPARE(DLMS::readU32LE(cursor, words), quint32(1));
        QCOMPARE(DLMS::readU32LE(cursor, words), quint32(2));
        // The same eight bytes are read again as one number. The first four form the low half (1),
        // the last four the high half (2).
        cursor = words.constData();
        QCOMPARE(DLMS::readU64LE(cursor, words), Q_UINT64_C(0x0000000200000001));
    }

    void readPastEnd_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("reader");
        // How far the cursor has moved when the reader throws. Bytes taken before the missing one
        // are not given back: three bytes for a U32 leave the cursor at 3.
        QTest::addColumn<int>("consumed");
        // reader: 0 U8, 1 U16, 2 U32, 3 U64, 4 U16LE, 5 U32LE, 6 U64LE
        QTest::newRow("u8 at end") << QByteArray() << 0 << 0;
        QTest::newRow("u16 one byte left") << QByteArray::fromHex("12") << 1 << 1;
        QTest::newRow("u32 three bytes left") << QByteArray::fromHex("123456") << 2 << 3;
        QTest::newRow("u64 seven bytes left") << QByteArray::fromHex("01020304050607") << 3 << 7;
        QTest::newRow("u16le one byte left") << QByteArray::fromHex("12") << 4 << 1;
        QTest::newRow("u32le two bytes left") << QByteArray::fromHex("1234") << 5 << 2;
        QTest::newRow("u64le five bytes left") << QByteArray::fromHex("0102030405") << 6 << 5;
    }
    void readPastEnd()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, reader);
        QFETCH(int, consumed);
        const char* cursor = data.constData();
        // Capturing by reference lets the cursor's movement be seen after the exception has ended
        // the read.
        const int code = thrownCode([&] {
            switch (reader) {
            case 0: DLMS::readU8(cursor, data); break;
            case 1: DLMS::readU16(cursor, data); break;
            case 2: DLMS::readU32(cursor, data); break;
            case 3: DLMS::readU64(cursor, data); break;
            case 4: DLMS::readU16LE(cursor, data); break;
            case 5: DLMS::readU32LE(cursor, data); break;
            case 6: DLMS::readU64LE(cursor, data); break;
            }
        });
        QCOMPARE(code, int(DLMS::MemoryOutOfRange));
        // Each byte is checked before it is taken: never past the end.
        QCOMPARE(int(cursor - data.constData()), consumed);
    }

    void readBytesBounds_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("middle") << 1 << 2 << false << QByteArray::fromHex("2233");
        QTest::newRow("exactly to end") << 1 << 3 << false << QByteArray::fromHex("223344");
        // Offset 4 is the end of the four-byte array. Reading nothing there is allowed, since no
        // byte is needed.
        QTest::newRow("zero at end") << 4 << 0 << false << QByteArray();
        QTest::newRow("one over") << 1 << 4 << true << QByteArray();
        QTest::newRow("far over") << 0 << 1000000 << true << QByteArray();
        // 2 plus the largest int does not fit an int, so a bounds check that adds position and
        // count would overflow on this row.
        QTest::newRow("int max") << 2 << std::numeric_limits<int>::max() << true << QByteArray();
        QTest::newRow("one at end") << 4 << 1 << true << QByteArray();
        // A negative count must be refused too; it may not pass as "less than what is left" and
        // pull the cursor back.
        QTest::newRow("negative") << 2 << -1 << true << QByteArray();
    }
    void readBytesBounds()
    {
        QFETCH(int, offset);
        QFETCH(int, count);
        QFETCH(bool, throws);
        QFETCH(QByteArray, expected);
        const QByteArray data = QByteArray::fromHex("11223344");
        const char* cursor = data.constData() + offset;
        QByteArray result;
        const int code = thrownCode([&] { result = DLMS::readBytes(cursor, count, data); });
        if (throws) {
            QCOMPARE(code, int(DLMS::MemoryOutOfRange));
            // A counted read fails as a whole and leaves the cursor where it was, unlike the
            // integer readers, which stop at the missing byte.
            QCOMPARE(int(cursor - data.constData()), offset);
        } else {
            QCOMPARE(code, -1);
            QCOMPARE(result, expected);
            QCOMPARE(int(cursor - data.constData()), offset + count);
        }
    }

    void readBytesCopiesAndReverses()
    {
        QByteArray data = QByteArray::fromHex("01020304");
        const char* cursor = data.constData();
        const QByteArray reversed = DLMS::readBytesReversed(cursor, 3, data);
        QCOMPARE(reversed, QByteArray::fromHex("030201"));
        QCOMPARE(int(cursor - data.constData()), 3);
        // The array is not const here, so this shows that the reversal was done on a copy and not
        // in the source buffer.
        QCOMPARE(data, QByteArray::fromHex("01020304"));
        // The cursor stands at 3 of 4, so one byte is left and two are refused.
        QCOMPARE(thrownCode([&] { DLMS::readBytesReversed(cursor, 2, data); }),
                 int(DLMS::MemoryOutOfRange));
    }

    void writeLength_data()
    {
        // Up to 127 the length is a single byte. From 128 a first byte of 81 announces one length
        // byte, and from 256 a first byte of 82 announces two, high byte first: 256 is 82 01 00.
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("0") << 0 << QByteArray::fromHex("00");
        QTest::newRow("127") << 127 << QByteArray::fromHex("7F");
        QTest::newRow("128") << 128 << QByteArray::fromHex("8180");
        QTest::newRow("255") << 255 << QByteArray::fromHex("81FF");
        QTest::newRow("256") << 256 << QByteArray::fromHex("820100");
        QTest::newRow("65535") << 65535 << QByteArray::fromHex("82FFFF");
    }
    void writeLength()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, bytes);
        // The parameter is a quint16, so 65535, the last row, is the largest length that can be
        // passed without being cut.
        QCOMPARE(DLMS::writeLength(quint16(length)), bytes);
        const char* cursor = bytes.constData();
        QCOMPARE(int(DLMS::readLength(cursor, bytes)), length);
        QCOMPARE(cursor, bytes.constData() + bytes.size());
    }

    void readLengthOtherFirstBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        // Only 81 and 82 announce further bytes. Other first bytes with the top bit set are
        // returned as the length, and the 00 behind them must stay unread.
        QTest::newRow("80 is itself") << QByteArray::fromHex("8000") << 0x80;
        QTest::newRow("83 is itself") << QByteArray::fromHex("8300") << 0x83;
        QTest::newRow("FF is itself") << QByteArray::fromHex("FF00") << 0xFF;
    }
    void readLengthOtherFirstBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        const char* cursor = bytes.constData();
        QCOMPARE(int(DLMS::readLength(cursor, bytes)), length);
        QCOMPARE(int(cursor - bytes.constData()), 1);
    }

    void readLengthTruncated_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("81 alone") << QByteArray::fromHex("81");
        // 82 announces two bytes and one follows, so the length is incomplete.
        QTest::newRow("82 one byte") << QByteArray::fromHex("8201");
    }
    void readLengthTruncated()
    {
        QFETCH(QByteArray, bytes);
        const char* cursor = bytes.constData();
        QCOMPARE(thrownCode([&] { DLMS::readLength(cursor, bytes); }),
                 int(DLMS::MemoryOutOfRange));
    }

    void writeBitString_data()
    {
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("one set bit") << "1" << QByteArray::fromHex("80");
        // Bits fill each byte from the top: 10110000 is B0, and the remaining 11 is padded with
        // six zeros to 11000000, C0.
        QTest::newRow("ten bits") << "1011000011" << QByteArray::fromHex("B0C0");
        QTest::newRow("full byte") << "00000001" << QByteArray::fromHex("01");
        QTest::newRow("nine bits") << "000000001" << QByteArray::fromHex("0080");
    }
    void writeBitString()
    {
        QFETCH(QString, bits);
        QFETCH(QByteArray, bytes);
        QBitArray array(bits.size());
        for (int i = 0; i < bits.size(); ++i)
            array.setBit(i, bits.at(i) == QLatin1Char('1'));
        // The byte already in the buffer shows that the writer appends, and that it puts no bit
        // count in front of the bits.
        QByteArray out = QByteArray::fromHex("EE");
        DLMS::writeBitString(out, array);
        QCOMPARE(out, QByteArray::fromHex("EE") + bytes);
    }

    void checksums()
    {
        const QByteArray check("123456789");
        QCOMPARE(DLMS::crc16(check), quint16(0x374B));
        // With no input the start value 0xFFFF comes back unchanged, so nothing is inverted at the
        // end.
        QCOMPARE(DLMS::crc16(QByteArray()), quint16(0xFFFF));
        // The usual check value of CRC-32 for these nine digits.
        QCOMPARE(DLMS::crc32(check.constData(), check.size()), quint32(0xCBF43926));
        QCOMPARE(DLMS::crc32(check.constData(), 0), quint32(0));

        // The CRC is 0x4B37; its low-order byte goes first on the wire.
        QByteArray framed = check;
        // crc16 returns its two bytes already swapped, so the ordinary big-endian writer puts the
        // low-order byte first. Swapping in only one of the two functions would break the frame.
        DLMS::writeU16(framed, DLMS::crc16(check));
        QCOMPARE(framed.right(2), QByteArray::fromHex("374B"));
    }
};

KALVIO_TEST(ByteStreamTest)
#include "tst_ByteStreamTest.moc"
