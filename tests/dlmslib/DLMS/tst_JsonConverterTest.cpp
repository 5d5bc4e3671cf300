/*
 * Checks the conversion between a Variant and a JSON object made of a type and a value, in both
 * directions and for failures. Each _data slot supplies the rows for the slot of the same name.
 * Writing sets the ok flag either way, whereas reading only clears it, so the value a test gives
 * ok beforehand is part of the check. Error texts are looked for in the converter's lastError()
 * and in the warnings caught by a WarningLog, which must exist before the conversion runs.
 */
#include "JsonConverter.h"
#include "TestMain.h"
#include "WarningLog.h"

#include <QJsonDocument>
#include <QtTest>

using DLMS::JsonConverter;
using DLMS::Variant;

namespace {

QByteArray compact(const QJsonObject& object)
{
    // QJsonObject keeps its keys sorted, so "type" comes before "value" and the expected texts can
    // be compared byte for byte.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject parse(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Stops the whole program, so that a typing error in a row is not taken for a converter
    // failure.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test data: %s", text.constData());
    return document.object();
}

Variant structure(const QVector<Variant>& elements)
{
    // The flag makes a structure; the same vector without it gives an array, as the "array" rows
    // do.
    return Variant(elements, true);
}

QBitArray bits(const char* text)
{
    // The leftmost character becomes bit 0, so "011" sets bits 1 and 2.
    QBitArray result(int(qstrlen(text)));
    for (int i = 0; i < result.size(); ++i)
        result.setBit(i, text[i] == '1');
    return result;
}

} // namespace

class JsonConverterTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows marked readable also read back to the same value.
    void toJson_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("readable");

        QTest::newRow("uint8") << Variant(quint8(5)) << QByteArray(R"({"type":"uint8","value":5})")
                               << true;
        QTest::newRow("none") << Variant() << QByteArray(R"({"type":"none","value":null})") << true;
        QTest::newRow("structure")
            << structure({Variant(true), Variant(QByteArray::fromHex("0A1B"))})
            << QByteArray(R"({"type":"structure","value":[{"type":"boolean","value":true},)"
                          R"({"type":"octetString","value":"0A1B"}]})")
            << true;
        QTest::newRow("array") << Variant(QVector<Variant>{Variant(qint8(-1)), Variant(qint16(-300))})
                               << QByteArray(R"({"type":"array","value":[{"type":"int8","value":-1},)"
                                             R"({"type":"int16","value":-300}]})")
                               << true;
        QTest::newRow("bitString") << Variant(bits("101"))
                                   << QByteArray(R"({"type":"bitString","value":"101"})") << true;
        QTest::newRow("int32") << Variant(qint32(-5)) << QByteArray(R"({"type":"int32","value":-5})")
                               << true;
        QTest::newRow("uint32") << Variant(quint32(4294967295u))
                                << QByteArray(R"({"type":"uint32","value":4294967295})") << true;
        QTest::newRow("uint16") << Variant(quint16(65535))
                                << QByteArray(R"({"type":"uint16","value":65535})") << true;
        // The second argument is all that tells an enum from a uint8 holding the same 3.
        QTest::newRow("enum") << Variant(quint8(3), true)
                              << QByteArray(R"({"type":"enum","value":3})") << true;
        QTest::newRow("string") << Variant(QString::fromUtf8("Z\xC3\xA4hler"))
                                << QByteArray("{\"type\":\"string\",\"value\":\"Z\xC3\xA4hler\"}")
                                << true;
        // An empty value still keeps its type, because the type is read from its own member and
        // not from the content.
        QTest::newRow("empty octetString") << Variant(QByteArray())
                                           << QByteArray(R"({"type":"octetString","value":""})")
                                           << true;
        // This is -2^53 and the uint64 row below is 2^53: the ends of the range that is still
        // written as a number. toJsonFailures has values from beyond it.
        QTest::newRow("int64") << Variant(qint64(-9007199254740992LL))
                               << QByteArray(R"({"type":"int64","value":-9007199254740992})")
                               << true;
        QTest::newRow("uint64") << Variant(quint64(1) << 53)
                                << QByteArray(R"({"type":"uint64","value":9007199254740992})")
                                << true;
        // The -32768 and 0xFF given with the time do not appear in the text. Date and time types
        // are not readable, as fromJson refuses them.
        QTest::newRow("dateTime")
            << Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 5, 7)), qint16(-32768), quint8(0xFF),
                       false)
            << QByteArray(R"({"type":"dateTime","value":"2024-03-05T08:05:07"})") << false;
        QTest::newRow("date") << Variant(QDate(2024, 1, 31), false)
                              << QByteArray(R"({"type":"date","value":"2024-01-31"})") << false;
        // The seconds are written even when they are zero.
        QTest::newRow("time") << Variant(QTime(13, 5), false)
                              << QByteArray(R"({"type":"time","value":"13:05:00"})") << false;
    }
    void toJson()
    {
        QFETCH(Variant, value);
        QFETCH(QByteArray, json);
        QFETCH(bool, readable);

        // Starts false, so the check below passes only if toJson sets it on success.
        bool ok = false;
        JsonConverter converter;
        const QSharedPointer<QJsonObject> object = JsonConverter::toJson(value, &ok, &converter);
        QVERIFY(ok);
        QCOMPARE(compact(*object), json);
        QVERIFY(converter.lastError().isEmpty());

        if (readable) {
            // ok is still true from the write, and reading leaves it so unless something fails.
            const QSharedPointer<Variant> back = JsonConverter::fromJson(parse(json), &ok, &converter);
            QVERIFY(ok);
            // Type and text are compared before equality because QCOMPARE prints both sides on a
            // mismatch, while QVERIFY shows only the expression.
            QCOMPARE(back->type(), value.type());
            QCOMPARE(back->toString(), value.toString());
            QVERIFY(*back == value);
        }
    }

    void toJsonFailures_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        // A value that cannot be written leaves an object with its type but without a value.
        QTest::newRow("float32") << Variant(1.5f) << QByteArray(R"({"type":"float32"})")
                                 << "type \"float32\" is unsupported";
        QTest::newRow("float64") << Variant(1.5) << QByteArray(R"({"type":"float64"})")
                                 << "type \"float64\" is unsupported";
        // Converting an empty Variant gives one that carries just the wanted tag; 13 has a type
        // name and 7 below has none, so there even the type is left out.
        QTest::newRow("bcd") << Variant::convert(Variant(), 13)
                             << QByteArray(R"({"type":"binaryCodedDesimal"})")
                             << "type \"binaryCodedDesimal\" is unsupported";
        QTest::newRow("tag without a name") << Variant::convert(Variant(), 7) << QByteArray("{}")
                                            << "unsupported type";
        // JSON text carries doubles: a larger 64-bit number would come out changed.
        QTest::newRow("uint64 beyond exact doubles")
            << Variant((quint64(1) << 53) + 1) << QByteArray(R"({"type":"uint64"})")
            << "type \"uint64\" value exceeds the exact range of a JSON number";
        // -2^63 is a power of two that a double holds exactly, yet it is refused: the limit goes
        // by range and not by the single value.
        QTest::newRow("int64 beyond exact doubles")
            << Variant(std::numeric_limits<qint64>::min()) << QByteArray(R"({"type":"int64"})")
            << "type \"int64\" value exceeds the exact range of a JSON number";
        // The uint8 after the float would be writable, but with a flag given the first failure
        // ends the list and the structure is left without a value.
        QTest::newRow("structure stops at a failed element")
            << structure({Variant(1.5f), Variant(quint8(5))})
            << QByteArray(R"({"type":"structure"})") << "type \"float32\" is unsupported";
        // The error of the innermost element is the one kept, and each level above it ends up
        // without a value too.
        QTest::newRow("nested failure")
            << Variant(QVector<Variant>{structure({Variant(quint8(1)), Variant(2.5)})})
            << QByteArray(R"({"type":"array"})") << "type \"float64\" is unsupported";
    }
    void toJsonFailures()
    {
        QFETCH(Variant, value);
        QFETCH(QByteArray, json);
        QFETCH(QString, error);

        WarningLog log;
        // Starts true, so the check below shows that toJson clears it.
        bool ok = true;
        JsonConverter converter;
        const QSharedPointer<QJsonObject> object = JsonConverter::toJson(value, &ok, &converter);
        QVERIFY(!ok);
        QCOMPARE(compact(*object), json);
        QCOMPARE(converter.lastError(), error);
        // One failure gives one warning, even when it happens inside nested lists: the outer
        // levels do not log it again.
        QCOMPARE(log.messages().size(), 1);
    }

    void withoutFlagEveryElementIsWritten()
    {
        WarningLog log;
        // The same structure as in toJsonFailures, but without an ok pointer. Now the failed
        // element stays as a bare type and the next one is still written, so passing the flag
        // changes the output as well as reporting the result.
        const QSharedPointer<QJsonObject> object =
            JsonConverter::toJson(structure({Variant(1.5f), Variant(quint8(5))}));
        QCOMPARE(compact(*object),
                 QByteArray(R"({"type":"structure","value":[{"type":"float32"},)"
                            R"({"type":"uint8","value":5}]})"));
        // The logged text is quoted, with its inner quotes escaped by backslashes.
        QCOMPARE(log.messages(), QStringList{"\"type \\\"float32\\\" is unsupported\""});
    }

    void fromJson_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Variant>("value");

        // The fraction is cut off and not rounded, which would give 65536 and no longer fit into
        // 16 bits.
        QTest::newRow("fraction truncated")
            << QByteArray(R"({"type":"uint16","value":65535.9})") << Variant(quint16(65535));
        QTest::newRow("negative fraction toward zero")
            << QByteArray(R"({"type":"int8","value":-1.7})") << Variant(qint8(-1));
        // No range error: only the low 8 bits are kept, and 300 - 256 is 44. In the next row -1
        // becomes 255 in the same way.
        QTest::newRow("cut to the width") << QByteArray(R"({"type":"uint8","value":300})")
                                          << Variant(quint8(44));
        QTest::newRow("negative unsigned wraps") << QByteArray(R"({"type":"uint8","value":-1})")
                                                 << Variant(quint8(255));
        QTest::newRow("enum") << QByteArray(R"({"type":"enum","value":7})")
                              << Variant(quint8(7), true);
        // One beyond -2^53. Read through a double it would come out as -9007199254740992, so the
        // integer has to be taken as it is.
        QTest::newRow("all 64 bits kept")
            << QByteArray(R"({"type":"int64","value":-9007199254740993})")
            << Variant(qint64(-9007199254740993LL));
        // Reading takes either case, while writing gives upper-case digits, so such an input does
        // not come back letter for letter.
        QTest::newRow("lower-case hexadecimal")
            << QByteArray(R"({"type":"octetString","value":"0a1B"})")
            << Variant(QByteArray::fromHex("0A1B"));
        QTest::newRow("bitString") << QByteArray(R"({"type":"bitString","value":"0110"})")
                                   << Variant(bits("0110"));
        QTest::newRow("string") << QByteArray(R"({"type":"string","value":"abc"})")
                                << Variant(QString("abc"));
        QTest::newRow("empty array") << QByteArray(R"({"type":"array","value":[]})")
                                     << Variant(QVector<Variant>());
        QTest::newRow("nested")
            << QByteArray(R"({"type":"array","value":[{"type":"structure","value":[)"
                          R"({"type":"uint32","value":1},{"type":"none","value":null}]}]})")
            << Variant(QVector<Variant>{structure({Variant(quint32(1)), Variant()})});
    }
    void fromJson()
    {
        QFETCH(QByteArray, json);
        QFETCH(Variant, value);

        // Starts true because reading does not set it; a false here would stay false even after a
        // good read.
        bool ok = true;
        const QSharedPointer<Variant> read = JsonConverter::fromJson(parse(json), &ok);
        QVERIFY(ok);
        QCOMPARE(read->type(), value.type());
        QCOMPARE(read->toString(), value.toString());
        QVERIFY(*read == value);
    }

    void fromJsonFailures_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");

        // The object is checked from the outside in: empty first, then the number of members, then
        // their names, then the type and at last the value.
        QTest::newRow("empty") << QByteArray("{}") << "empty json";
        QTest::newRow("third member") << QByteArray(R"({"type":"uint8","value":1,"x":2})")
                                      << "invalid json size";
        // The count is looked at before the names, so a lone type is reported as a wrong size and
        // not as a missing value.
        QTest::newRow("one member") << QByteArray(R"({"type":"uint8"})") << "invalid json size";
        QTest::newRow("no type") << QByteArray(R"({"kind":"uint8","value":1})")
                                 << "object must contain type";
        QTest::newRow("no value") << QByteArray(R"({"type":"uint8","val":1})")
                                  << "object must contain value";
        QTest::newRow("type is a number") << QByteArray(R"({"type":17,"value":1})")
                                          << "type field must be of type string";
        QTest::newRow("type names nothing") << QByteArray(R"({"type":"uint128","value":1})")
                                            << "type \"uint128\" unsupported data type";
        // Even a 0 is refused: a none has to carry null.
        QTest::newRow("none with a value") << QByteArray(R"({"type":"none","value":0})")
                                           << "type \"none\" must be null";
        QTest::newRow("array of an object") << QByteArray(R"({"type":"array","value":{}})")
                                            << "type \"array\" must be array";
        QTest::newRow("boolean as number") << QByteArray(R"({"type":"boolean","value":1})")
                                           << "type \"boolean\" must be bool";
        QTest::newRow("number as text") << QByteArray(R"({"type":"uint16","value":"1"})")
                                        << "type \"uint16\" must be number";
        QTest::newRow("string as number") << QByteArray(R"({"type":"string","value":1})")
                                          << "type \"string\" must be string";
        QTest::newRow("bit other than 0 and 1")
            << QByteArray(R"({"type":"bitString","value":"1012"})")
            << "type \"bitString\"must only contain the characters 0 and 1";
        // Two digits make a byte, so the three here leave a half over. The length has its own
        // message, apart from the one for wrong characters.
        QTest::newRow("odd hexadecimal digits")
            << QByteArray(R"({"type":"octetString","value":"0A1"})")
            << "type \"octetString\" must have two hexadecimal digits per byte";
        QTest::newRow("not hexadecimal") << QByteArray(R"({"type":"octetString","value":"0G"})")
                                         << "type \"octetString\" must only contain hexadecimal digits";
        // Spaces between bytes are refused as characters that are not digits, although such
        // spacing is common in dumps.
        QTest::newRow("separated bytes") << QByteArray(R"({"type":"octetString","value":"0A 1B"})")
                                         << "type \"octetString\" must only contain hexadecimal digits";
        QTest::newRow("dateTime is write-only")
            << QByteArray(R"({"type":"dateTime","value":"2024-03-05T08:05:07"})")
            << "type \"dateTime\" not supported";
        QTest::newRow("float32") << QByteArray(R"({"type":"float32","value":1.5})")
                                 << "type \"float32\" not supported";
        // A bare number in a list is reported as an empty object, with no message of its own.
        QTest::newRow("element not an object")
            << QByteArray(R"({"type":"structure","value":[1]})") << "empty json";
        // Unlike writing with a flag, reading goes on after a failure. The uint8 fails first and
        // the time last, so the later error replaces the earlier one.
        QTest::newRow("last failing element is reported")
            << QByteArray(R"({"type":"structure","value":[{"type":"uint8","value":"x"},)"
                          R"({"type":"boolean","value":true},{"type":"time","value":"x"}]})")
            << "type \"time\" not supported";
        // The error comes from two arrays down and reaches the caller unchanged.
        QTest::newRow("failure deep inside")
            << QByteArray(R"({"type":"array","value":[{"type":"array","value":[)"
                          R"({"type":"uint8","value":null}]}]})")
            << "type \"uint8\" must be number";
    }
    void fromJsonFailures()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);

        WarningLog log;
        bool ok = true;
        JsonConverter converter;
        const QSharedPointer<Variant> value = JsonConverter::fromJson(parse(json), &ok, &converter);
        QVERIFY(!ok);
        // A failed read still returns a pointer that can be followed; it leads to a null Variant
        // and not to a partly filled one.
        QVERIFY(value->isNull());
        QCOMPARE(converter.lastError(), error);
        // Only the last warning is compared, since a list with several failing elements can log
        // more than one. The copy keeps error itself unchanged while its quotes are escaped to
        // match the log.
        QCOMPARE(log.messages().last(), QString("\"%1\"").arg(QString(error).replace('"', "\\\"")));
    }

    void readingNeverSetsTheFlag()
    {
        // A good read with the flag at false leaves it false. Callers have to set it to true
        // first, which also lets one flag collect the result of several reads.
        bool ok = false;
        JsonConverter::fromJson(parse(R"({"type":"uint8","value":1})"), &ok);
        QVERIFY(!ok);
    }

    void numberFromJson_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<double>("number");
        QTest::addColumn<Variant>("value");

        // Half below the smallest int32 is cut toward zero and just fits. The expected value is
        // spelled as a difference because 2147483648 does not fit an int literal.
        QTest::newRow("int32") << 5 << -2147483648.5 << Variant(qint32(-2147483647 - 1));
        // 2^32 has only zeros in its low 32 bits, so 0 is left. Likewise 32768 is 0x8000 in the
        // next row, which as an int16 is -32768.
        QTest::newRow("uint32") << 6 << 4294967296.0 << Variant(quint32(0));
        QTest::newRow("int16") << 16 << 32768.0 << Variant(qint16(-32768));
        // 2^64 - 2048, the largest double below 2^64. It lies above the int64 range, so a
        // conversion through a signed number would lose it.
        QTest::newRow("uint64") << 21 << 18446744073709549568.0
                                << Variant(Q_UINT64_C(18446744073709549568));
        // Out of range is treated in two ways: narrower types keep the low bits, but a number
        // beyond 64 bits stops at the nearest limit, here all ones and in the next row the
        // smallest int64.
        QTest::newRow("beyond 64 bits saturates") << 21 << 1e30
                                                  << Variant(Q_UINT64_C(0xFFFFFFFFFFFFFFFF));
        QTest::newRow("below 64 bits saturates") << 20 << -1e30
                                                 << Variant(std::numeric_limits<qint64>::min());
    }
    void numberFromJson()
    {
        QFETCH(int, tag);
        QFETCH(double, number);
        QFETCH(Variant, value);

        // Called with a ready QJsonValue, so the parsing of JSON text has no part in the result.
        const Variant read = JsonConverter::numberFromJson(quint8(tag), QJsonValue(number));
        QCOMPARE(read.type(), value.type());
        QCOMPARE(read.toString(), value.toString());
    }
};

KALVIO_TEST(JsonConverterTest)
#include "tst_JsonConverterTest.moc"
