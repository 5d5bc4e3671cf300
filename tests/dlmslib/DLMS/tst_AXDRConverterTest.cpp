/*
 * Checks the A-XDR encoder and decoder against hand-written bytes, in both directions and through
 * full round trips. Data rows pair a value with its bytes, and the slots compare bytes, tag and
 * text, so a value that looks right but would be written differently still fails. Failure rows
 * check three channels together: the caller's flag, the converter's last error and the logged
 * warnings. The remaining slots cover what a caller relies on around a failure, such as the
 * partial result, the cursor position and the limits on nesting and length.
 */
#include "AXDRConverter.h"
#include "TestMain.h"
#include "WarningLog.h"

#include <QtTest>

using DLMS::AXDRConverter;
using DLMS::Variant;

namespace {

// fromHex skips characters that are no hex digits, so the spaces in the rows only group the bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Each byte holds its own index, wrapping to 0 after 255, so a lost or shifted byte shows up in
// the comparison.
QByteArray bytesOf(int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i);
    return bytes;
}

// Bit 0 is the first one sent, the top bit of the first byte: bits 0, 2, 8 and 9 of 10 go out as
// A0 C0.
QBitArray bitsAt(int size, std::initializer_list<int> set)
{
    QBitArray bits(size);
    for (int i : set)
        bits.setBit(i);
    return bits;
}

// The second argument makes this a structure, tag 2; without it the same elements form an array,
// tag 1.
Variant structure(const QVector<Variant>& elements)
{
    return Variant(elements, true);
}

// A date-time, date or time under its own tag, holding the form given.
Variant tagged(quint8 tag, const char* form)
{
    // The bytes start as a plain octet-string, and the conversion puts them under the tag asked
    // for.
    return Variant::convert(Variant(hex(form)), tag);
}

// count arrays, each holding the next, around a null-data value.
QByteArray nestedArrays(int count)
{
    // Each 01 01 is an array of one element, so a count of 2 gives 01 01 01 01 00.
    return hex("0101").repeated(count) + hex("00");
}

} // namespace

// QtTest pairs a slot with its _data slot by name and runs it once for each row. The names and
// types in QFETCH must match the columns added there, or the test aborts.
class AXDRConverterTest : public QObject
{
    Q_OBJECT
private slots:
    void typeNames()
    {
        // The listed tags must stay without a name, because error texts fall back to the number
        // for them, as the rows for 7 and 19 in decodeFailures_data expect. The name of tag 13
        // appears there letter by letter too.
        QCOMPARE(DLMS::typeNames.size(), 21);
        QCOMPARE(DLMS::typeNames.value(13), QString("binaryCodedDesimal"));
        QCOMPARE(DLMS::typeNames.value(25), QString("dateTime"));
        for (int tag : {7, 8, 11, 14, 19, 20, 21, 28})
            QVERIFY2(!DLMS::typeNames.contains(quint8(tag)), qPrintable(QString::number(tag)));
    }

    // Every row also decodes back to bytes that encode the same way.
    void encode_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("null-data") << Variant() << hex("00");
        QTest::newRow("boolean false") << Variant(false) << hex("0300");
        QTest::newRow("structure") << structure({Variant(quint8(5)), Variant(true)})
                                   << hex("02 02 11 05 03 01");
        QTest::newRow("array")
            << Variant(QVector<Variant>{Variant(quint16(1)), Variant(quint16(2))})
            << hex("01 02 12 0001 12 0002");
        QTest::newRow("empty array") << Variant(QVector<Variant>()) << hex("01 00");
        // 127 is the last length that fits in one byte. 200 needs 81 before it, 300 is 012C and
        // needs 82 with two bytes, and 65535 is the most that form can hold.
        QTest::newRow("octet-string 127") << Variant(bytesOf(127)) << hex("09 7F") + bytesOf(127);
        QTest::newRow("octet-string 200") << Variant(bytesOf(200)) << hex("09 81C8") + bytesOf(200);
        QTest::newRow("octet-string 300")
            << Variant(bytesOf(300)) << hex("09 82012C") + bytesOf(300);
        QTest::newRow("octet-string 65535")
            << Variant(bytesOf(65535)) << hex("09 82FFFF") + bytesOf(65535);
        // The count 0A is in bits, not bytes; ten bits take two bytes, and the six left over are
        // written as zero.
        QTest::newRow("bit-string 10") << Variant(bitsAt(10, {0, 2, 8, 9})) << hex("04 0A A0C0");
        QTest::newRow("bit-string 0") << Variant(QBitArray()) << hex("04 00");
        QTest::newRow("visible-string") << Variant(QString("AB")) << hex("0A 02 4142");
        // Two bytes, one character: the length counts bytes.
        QTest::newRow("utf8-string") << Variant::utf8(QString::fromUtf8("\xD0\xA9")) << hex("0C 02 D0A9");
        QTest::newRow("double-long") << Variant(qint32(-2)) << hex("05 FFFFFFFE");
        QTest::newRow("double-long-unsigned")
            << Variant(quint32(0x80000001)) << hex("06 80000001");
        QTest::newRow("integer") << Variant(qint8(-1)) << hex("0F FF");
        QTest::newRow("long") << Variant(qint16(-2)) << hex("10 FFFE");
        QTest::newRow("unsigned") << Variant(quint8(0xFE)) << hex("11 FE");
        QTest::newRow("long-unsigned") << Variant(quint16(0xFFFE)) << hex("12 FFFE");
        QTest::newRow("long64") << Variant(qint64(-2)) << hex("14 FFFFFFFFFFFFFFFE");
        QTest::newRow("long64-unsigned")
            << Variant(Q_UINT64_C(0xFEDCBA9876543210)) << hex("15 FEDCBA9876543210");
        // The second argument selects the enum, tag 22, where a plain quint8 becomes an unsigned,
        // tag 17.
        QTest::newRow("enum") << Variant(quint8(3), true) << hex("16 03");
        // 230.5 is 1.80078125 times 128: the exponent is stored as 7 + 127 = 134, which with the
        // fraction gives 43 66 80 00.
        QTest::newRow("float32") << Variant(230.5f) << hex("17 43668000");
        // Held as a double, this would go out under tag 24 with eight bytes.
        QTest::newRow("float32 0.1, not widened") << Variant(0.1f) << hex("17 3DCCCCCD");
        // Negative zero compares equal to zero, so only the bytes can show that the sign survived.
        QTest::newRow("float32 -0") << Variant(-0.0f) << hex("17 80000000");
        QTest::newRow("float64") << Variant(230.5) << hex("18 406CD00000000000");
        QTest::newRow("float64 0.1") << Variant(0.1) << hex("18 3FB999999999999A");
        // Tags 25 to 27: the fixed form, no length.
        QTest::newRow("date-time, tag 25")
            << Variant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)), qint16(-32768), quint8(0xFF), false)
            << hex("19 07E80102020304050080 00FF");
        // The tag byte is in hex here, so 1A is 26. Year 07E8, month 01 and day 02 are followed by
        // the weekday, 02 for Tuesday, which the encoder works out from the date.
        QTest::newRow("date, tag 26") << Variant(QDate(2024, 1, 2), false) << hex("1A 07E8010202");
        QTest::newRow("time, tag 27") << Variant(QTime(3, 4, 5), false) << hex("1B 03040500");
    }
    void encode()
    {
        QFETCH(Variant, value);
        QFETCH(QByteArray, bytes);

        // Set before the calls because the converter clears the flag on failure but does not set
        // it on success, see flagIsNeverSetTrue.
        bool ok = true;
        AXDRConverter converter;
        const QSharedPointer<QByteArray> encoded = AXDRConverter::encode(value, &ok, &converter);
        QVERIFY(ok);
        QCOMPARE(encoded->toHex(' '), bytes.toHex(' '));
        QVERIFY(converter.lastError().isEmpty());

        const QSharedPointer<Variant> decoded = AXDRConverter::decode(bytes, &ok, &converter);
        QVERIFY(ok);
        QCOMPARE(decoded->type(), value.type());
        // Encoding again compares bytes instead of values, which tells apart values that are equal
        // but written differently.
        QCOMPARE(AXDRConverter::encode(*decoded)->toHex(' '), bytes.toHex(' '));
        QCOMPARE(decoded->toString(), value.toString());
    }

    // One character takes two bytes, so the length is 02; as Latin-1 it would have been 0A 01 E9.
    void encodeAssignedVisibleStringAsUtf8()
    {
        Variant value;
        value = QString::fromUtf8("\xC3\xA9");
        QCOMPARE(AXDRConverter::encode(value)->toHex(' '), QByteArray("0a 02 c3 a9"));
    }

    // A failed encode still returns what it had written. For a length that does not fit this is
    // the lone tag byte, since the length is refused before it or any content goes out.
    void encodeFailures_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        // Converting a null value is the way to get a variant with a tag that the encoder does not
        // know.
        QTest::newRow("unassigned tag") << Variant::convert(Variant(), 7) << hex("07")
                                        << "type \"7\" not supported";
        // The failing element leaves its tag byte and the next element follows.
        QTest::newRow("element of a structure")
            << structure({Variant::convert(Variant(), 7), Variant(quint8(5))}) << hex("02 02 07 11 05")
            << "type \"7\" not supported";
        QTest::newRow("65536 bytes") << Variant(bytesOf(65536)) << hex("09")
                                     << "length 65536 exceeds 65535";
        // The limit applies to the number of bits, although 65536 of them would need just 8192
        // bytes.
        QTest::newRow("65536 bits") << Variant(QBitArray(65536)) << hex("04")
                                    << "length 65536 exceeds 65535";
        QTest::newRow("65536 characters") << Variant(QString(65536, QChar('x'))) << hex("0A")
                                          << "length 65536 exceeds 65535";
        QTest::newRow("65536 elements") << Variant(QVector<Variant>(65536)) << hex("01")
                                        << "length 65536 exceeds 65535";
        // Two-byte UTF-8 characters: the byte count is what must fit.
        QTest::newRow("40000 characters, 80000 bytes")
            << Variant(QString(40000, QChar(0xE9))) << hex("0A") << "length 80000 exceeds 65535";
    }
    void encodeFailures()
    {
        QFETCH(Variant, value);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);

        // Has to exist before the call that logs. It also keeps the expected warning out of the
        // test output.
        WarningLog log;
        bool ok = true;
        AXDRConverter converter;
        const QSharedPointer<QByteArray> encoded = AXDRConverter::encode(value, &ok, &converter);
        QVERIFY(!ok);
        QCOMPARE(encoded->toHex(' '), bytes.toHex(' '));
        QCOMPARE(converter.lastError(), error);
        // One warning for one fault, also where the bad element sits inside a structure that is
        // written to its end.
        QCOMPARE(log.messages().size(), 1);
    }

    // Both calls succeed and the flag stays false. A caller sets it to true once and can then pass
    // it through several calls to learn whether one of them failed.
    void flagIsNeverSetTrue()
    {
        bool ok = false;
        AXDRConverter::encode(Variant(quint8(1)), &ok, nullptr);
        QVERIFY(!ok);
        AXDRConverter::decode(hex("1101"), &ok, nullptr);
        QVERIFY(!ok);
    }

    // A QString streamed to the log gets quotes around it and a backslash before each inner quote,
    // so the logged text differs from lastError, which holds the plain message.
    void failureIsLoggedQuotedAndKept()
    {
        WarningLog log;
        AXDRConverter converter;
        converter.decode(hex("07"), nullptr);
        QCOMPARE(log.messages(), QStringList{"\"type \\\"7\\\" unsupported data type\""});
        QCOMPARE(converter.lastError(), QString("type \"7\" unsupported data type"));

        // A later success leaves the last failure in place.
        bool ok = true;
        // lastError therefore does not tell whether the latest call worked; the flag does.
        converter.decode(hex("00"), &ok);
        QVERIFY(ok);
        QCOMPARE(converter.lastError(), QString("type \"7\" unsupported data type"));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Variant>("value");

        QTest::newRow("null-data") << hex("00") << Variant();
        QTest::newRow("any non-zero boolean is true") << hex("03 07") << Variant(true);
        // The explicit size 3 is needed, as a C string would end at the zero byte.
        QTest::newRow("visible-string whole, its zero byte included")
            << hex("0A 03 41 00 42") << Variant(QString::fromLatin1("A\0B", 3));
        QTest::newRow("visible-string UTF-8")
            << hex("0A 02 C3A9") << Variant(QString::fromUtf8("\xC3\xA9"));
        // The decoder takes the five bytes of the value and does not treat the FF behind them as
        // an error.
        QTest::newRow("trailing byte is left") << hex("05 00000001 FF") << Variant(qint32(1));
        QTest::newRow("long64") << hex("14 FFFFFFFFFFFFFFFE") << Variant(qint64(-2));
        QTest::newRow("long64-unsigned")
            << hex("15 FFFFFFFFFFFFFFFF") << Variant(Q_UINT64_C(0xFFFFFFFFFFFFFFFF));
        QTest::newRow("double-long-unsigned")
            << hex("06 FFFFFFFF") << Variant(quint32(0xFFFFFFFF));
        QTest::newRow("integer") << hex("0F 80") << Variant(qint8(-128));
        QTest::newRow("enum") << hex("16 05") << Variant(quint8(5), true);
        QTest::newRow("bit-string") << hex("04 0A A0C0") << Variant(bitsAt(10, {0, 2, 8, 9}));
        // Three bits take the top of the byte; the five ones below them must not reach the value.
        QTest::newRow("filler bits ignored")
            << hex("04 03 FF") << Variant(bitsAt(3, {0, 1, 2}));
        // 83 is taken as the count 131 itself, not as a mark for three length bytes in the way 82
        // stands for two.
        QTest::newRow("length byte 83 is 131")
            << hex("09 83") + bytesOf(131) << Variant(bytesOf(131));
        // Tags 25 to 27 have fixed sizes and no length byte.
        QTest::newRow("date-time") << hex("19 07EA0C01070A141EFF 0000 00")
                                   << tagged(25, "07EA0C01070A141EFF 0000 00");
        // FFFF means that the year is not given, so this value has no calendar date and must keep
        // its raw fields.
        QTest::newRow("date-time, not specified fields") << hex("19 FFFF0319070200000080 00FF")
                                                         << tagged(25, "FFFF0319070200000080 00FF");
        QTest::newRow("date") << hex("1A 07E8 01 02 FF") << tagged(26, "07E8 01 02 FF");
        QTest::newRow("time") << hex("1B 0C 1E 00 00") << tagged(27, "0C 1E 00 00");
        // The time has to consume exactly four bytes, or the tag 11 of the next element would be
        // read from the wrong place.
        QTest::newRow("date-time in a structure")
            << hex("02 02 1B 0C1E0000 11 05") << structure({tagged(27, "0C1E0000"), Variant(quint8(5))});
        QTest::newRow("structure of array")
            << hex("02 02 01 01 11 05 03 01")
            << structure({Variant(QVector<Variant>{Variant(quint8(5))}), Variant(true)});
    }
    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Variant, value);

        bool ok = true;
        // A null converter is allowed; the result and the flag come back all the same.
        const QSharedPointer<Variant> decoded = AXDRConverter::decode(bytes, &ok, nullptr);
        QVERIFY(ok);
        QCOMPARE(decoded->type(), value.type());
        QCOMPARE(decoded->toString(), value.toString());
        QVERIFY(*decoded == value);
    }

    // Read, then written unedited: the meter gets the bytes it sent. Only a
    // length in a longer form than needed comes back in the shortest.
    void readValuesGoBackAsRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("written");

        // Marks the rows where the written bytes equal the read ones, so the two that differ stand
        // out.
        const auto same = [](const char* text) { return hex(text); };
        // The weekday byte is 07 although 29.02.2024 is a Thursday, and the hundredths are FF.
        // Neither would survive if the bytes were worked out again from a QDateTime.
        QTest::newRow("date-time, tag 25") << hex("19 07E8021D07173B3AFF000000") << same("19 07E8021D07173B3AFF000000");
        QTest::newRow("date, tag 26") << hex("1A 07E8021D04") << same("1A 07E8021D04");
        QTest::newRow("time, tag 27") << hex("1B 173B3AFF") << same("1B 173B3AFF");
        QTest::newRow("structure of the three")
            << hex("02 03 19 07E8021D07173B3AFF000000 1A FFFF0CFEFF 1B FF00FFFF")
            << same("02 03 19 07E8021D07173B3AFF000000 1A FFFF0CFEFF 1B FF00FFFF");
        // Length 10 is 16 bytes: twelve characters and four zero bytes, which have to stay and be
        // counted.
        QTest::newRow("visible-string, zero padded")
            << hex("0A 10 2B3739303031313132323333 00000000") << same("0A 10 2B3739303031313132323333 00000000");
        // Decoding these bytes to text and encoding it again would put replacement characters in
        // their place, so the raw bytes have to be kept beside the text.
        QTest::newRow("visible-string, bytes that are no UTF-8") << hex("0A 04 41 FF 80 C3") << same("0A 04 41 FF 80 C3");
        QTest::newRow("utf8-string, a zero byte and a cut character")
            << hex("0C 05 D0A9 00 41 D0") << same("0C 05 D0A9 00 41 D0");
        QTest::newRow("array of padded strings")
            << hex("01 02 0A 04 31320000 0A 04 33343536") << same("01 02 0A 04 31320000 0A 04 33343536");
        // A boolean made in the program is written as 01, so a value read as FF has to remember
        // its byte.
        QTest::newRow("boolean true as FF") << hex("03 FF") << same("03 FF");
        // One length byte is enough for 2, so the 81 is dropped on writing.
        QTest::newRow("length 2 as 81 02") << hex("09 81 02 AABB") << hex("09 02 AABB");
        QTest::newRow("length 3 as 82 0003") << hex("0A 82 0003 414243") << hex("0A 03 414243");
    }
    void readValuesGoBackAsRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, written);

        bool ok = true;
        AXDRConverter converter;
        const QSharedPointer<Variant> value = AXDRConverter::decode(bytes, &ok, &converter);
        QVERIFY(ok);
        QCOMPARE(AXDRConverter::encode(*value, &ok, &converter)->toHex(' '), written.toHex(' '));
        QVERIFY(ok);
        // A copy alike; a string or a date-time also through a conversion to its own tag.
        const Variant copy = *value;
        QCOMPARE(AXDRConverter::encode(copy)->toHex(' '), written.toHex(' '));
        // Rows with elements and the boolean row stop at the plain copy above.
        if (copy.count() == 0 && !copy.isBoolean())
            QCOMPARE(AXDRConverter::encode(Variant::convert(copy, copy.type()))->toHex(' '), written.toHex(' '));
    }

    // A tagged date-time, date or time keeps its tag and reads as the moment
    // it holds, like its octet-string form.
    void taggedMomentsReadAsMoments()
    {
        // One flag serves all three decodes; a failure in any of them leaves it false.
        bool ok = true;
        const Variant dateTime = *AXDRConverter::decode(hex("19 07E8021D04173B3AFF000000"), &ok, nullptr);
        const Variant date = *AXDRConverter::decode(hex("1A 07E8021D04"), &ok, nullptr);
        const Variant time = *AXDRConverter::decode(hex("1B 173B3A00"), &ok, nullptr);
        QVERIFY(ok);
        QCOMPARE(int(dateTime.type()), int(DLMS::DateTimeType));
        QCOMPARE(int(date.type()), int(DLMS::DateType));
        QCOMPARE(int(time.type()), int(DLMS::TimeType));
        QVERIFY(dateTime.isDateTime() && date.isDate() && time.isTime());
        // The expected value is in local time, so the reading 23:59:58 with deviation 0 must come
        // back unshifted on a machine in any time zone.
        QCOMPARE(dateTime.toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
        QCOMPARE(int(dateTime.toCosemDateTime().deviation), 0);
        QCOMPARE(date.toDate(), QDate(2024, 2, 29));
        QCOMPARE(int(date.toCosemDate().dayOfWeek), 4);
        QCOMPARE(time.toTime(), QTime(23, 59, 58));
        // Unspecified hundredths, FF in the date-time, and 00 in the time give the same text.
        QCOMPARE(QStringList({dateTime.toString(), date.toString(), time.toString()}),
                 QStringList({"29.02.2024 23:59:58", "29.02.2024", "23:59:58"}));
    }

    // The cursor moves over the tag and four value bytes, 5 in all, and stops at the FF, where a
    // caller would read the next value. It points into data, which must stay alive and unchanged
    // meanwhile.
    void cursorStopsBehindTheValue()
    {
        const QByteArray data = hex("05 00000001 FF");
        const char* cursor = data.constData();
        bool ok = true;
        const QSharedPointer<Variant> value = AXDRConverter::decode(cursor, data, &ok);
        QVERIFY(ok);
        QCOMPARE(value->toInt(), qint64(1));
        QCOMPARE(cursor - data.constData(), qint64(5));
    }

    void decodeFailures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        // The tag of the value returned in spite of the failure: 0 for null where a simple value
        // failed, 1 or 2 where an array or structure keeps the elements read so far.
        QTest::addColumn<int>("resultType");

        const QString outOfRange = "memory out of range";
        QTest::newRow("no data") << QByteArray() << outOfRange << 0;
        QTest::newRow("long-unsigned one byte short") << hex("12 00") << outOfRange << 0;
        QTest::newRow("octet-string shorter than its length") << hex("09 05 0102") << outOfRange
                                                              << 0;
        // Nine bits need two bytes and only one is there.
        QTest::newRow("bit-string shorter than its count") << hex("04 09 FF") << outOfRange << 0;
        // 82 announces two length bytes, but the data ends after the first.
        QTest::newRow("length cut off") << hex("09 82 01") << outOfRange << 0;
        // Ten of the twelve bytes are there.
        QTest::newRow("date-time cut short") << hex("19 07EA0C01070A141EFF 00") << outOfRange << 0;
        QTest::newRow("date cut short") << hex("1A 07E8 01 02") << outOfRange << 0;
        QTest::newRow("time cut short fails the structure") << hex("02 02 1B 0C1E00") << outOfRange << 2;
        QTest::newRow("float32 cut short") << hex("17 3FC000") << outOfRange << 0;
        // Tag 13 has a name but no decoder, so its message differs from that of a tag without a
        // name.
        QTest::newRow("bcd by name") << hex("0D 01") << "type \"binaryCodedDesimal\" not supported" << 0;
        QTest::newRow("unknown tag by number") << hex("07") << "type \"7\" unsupported data type"
                                               << 0;
        QTest::newRow("compact-array by number") << hex("13 00")
                                                 << "type \"19\" unsupported data type" << 0;
        QTest::newRow("bad element fails the structure")
            << hex("02 02 11 05 07") << "type \"7\" unsupported data type" << 2;
        QTest::newRow("array cut short") << hex("01 03 11 05 11") << outOfRange << 1;
        // One level over the limit. The outer array is still returned, hence result type 1.
        QTest::newRow("nesting too deep") << nestedArrays(AXDRConverter::MaxNesting + 1)
                                          << "nesting deeper than 64 levels" << 1;
    }
    void decodeFailures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, resultType);

        WarningLog log;
        bool ok = true;
        AXDRConverter converter;
        const QSharedPointer<Variant> value = converter.decode(bytes, &ok);
        QVERIFY(!ok);
        QCOMPARE(converter.lastError(), error);
        QCOMPARE(int(value->type()), resultType);
        QVERIFY(!log.messages().isEmpty());
    }

    // The counterpart of the row above the limit: 64 arrays are accepted, and following the first
    // element 64 times must end at the null-data value.
    void deepestAcceptedNesting()
    {
        bool ok = true;
        const QSharedPointer<Variant> value =
            AXDRConverter::decode(nestedArrays(AXDRConverter::MaxNesting), &ok, nullptr);
        QVERIFY(ok);
        const Variant* inner = value.data();
        for (int i = 0; i < AXDRConverter::MaxNesting; ++i)
            inner = &inner->at(0);
        QVERIFY(inner->isNull());
    }

    // Hostile lengths and nesting must not cost a warning per missing element
    // nor a stack frame per byte.
    void hostileDataFailsOnce_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");

        // The announced count cannot be trusted: reading has to end at the first missing element,
        // not after 65535 tries.
        QTest::newRow("array of 65535 elements, none sent")
            << hex("01 82FFFF") << "memory out of range";
        // Fifty levels stay below the nesting limit, so here the missing data is what fails. The
        // innermost failure has to stop every array around it, or each would go on to its next
        // element.
        QTest::newRow("nested arrays of 65535 elements")
            << hex("01 82FFFF").repeated(50) << "memory out of range";
        // About 200000 bytes of input; decoding has to give up at level 65, long before recursion
        // could exhaust the stack.
        QTest::newRow("100000 nested arrays")
            << nestedArrays(100000) << "nesting deeper than 64 levels";
    }
    void hostileDataFailsOnce()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);

        WarningLog log;
        bool ok = true;
        AXDRConverter converter;
        converter.decode(bytes, &ok);
        QVERIFY(!ok);
        QCOMPARE(converter.lastError(), error);
        QCOMPARE(log.messages().size(), 1);
    }

    // Three elements are announced. The first is 5, the second has a tag but no value and stays in
    // the array as null, and the third is not tried, which makes the count 2.
    void truncatedElementKeepsWhatWasRead()
    {
        bool ok = true;
        const QSharedPointer<Variant> value =
            AXDRConverter::decode(hex("01 03 11 05 11"), &ok, nullptr);
        QVERIFY(!ok);
        QCOMPARE(value->count(), 2);
        QCOMPARE(value->at(0).toInt(), qint64(5));
        QVERIFY(value->at(1).isNull());
    }
};

KALVIO_TEST(AXDRConverterTest)
#include "tst_AXDRConverterTest.moc"
