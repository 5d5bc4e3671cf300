/*
 * Checks that the special days table passes through its proxy without loss, from a reply to
 * entries and back to bytes. Reply tests use a null core and compare the result of encodeEntries()
 * with the value expected on the wire. The meter test reads the simulated table, writes a new one,
 * checks the bytes on the server and reads it again. It waits for isReady() after each request,
 * since the checks that follow need the answer.
 */
#include "DlmsHolidaysTable.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace SpecialDaysTestData {

using SpecialDay = DlmsSpecialDaysTable::SpecialDay;

const DLMS::Obis tableName(QStringLiteral("0.0.11.0.0.255"));

Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
// Turns hexadecimal text into an octet-string. A date takes five bytes: 07EA0308FF is year 2026,
// month 3, day 8 and an unspecified day of the week, and FFFF in front leaves the year open.
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }

Dictionary::Object description() { return describe(11, tableName, {{1, 1}, {2, 3}}); }

// Fields not set here keep their defaults, and an entry built this way has its date encoded as an
// octet-string.
SpecialDay entry(quint16 index, const DLMS::Date& date, quint8 dayId)
{
    SpecialDay day;
    day.index = index;
    day.date = date;
    day.dayId = dayId;
    return day;
}

// Takes Variants, not plain numbers, so that a row can send a wrong type or length in a single
// field.
Variant entryValue(const Variant& index, const Variant& date, const Variant& dayId) { return st({index, date, dayId}); }


// The special days table proxy: wildcard dates kept byte for byte, refused
// replies that change nothing, and the table written whole and read back.
class DlmsHolidaysTableTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

private slots:
    void initTestCase()
    {
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    void acceptedReplies()
    {
        DlmsSpecialDaysTable table{DlmsObject(description(), nullptr)};
        SignalLog log(&table);
        reply(&table, 2, ar({entryValue(Variant(quint8(7)), hex("FFFF0101FF"), Variant(quint8(2))),
                             entryValue(Variant(quint16(8)), hex("07EA0308FF"), Variant(qint8(1)))}));
        QCOMPARE(table.entries().size(), 2);
        const SpecialDay& first = table.entries().at(0);
        QCOMPARE(first.index, quint16(7));
        QCOMPARE(first.date.year, quint16(0xFFFF));
        QCOMPARE(first.date.month, quint8(1));
        QCOMPARE(first.date.day, quint8(1));
        QCOMPARE(first.date.dayOfWeek, quint8(0xFF));
        // The index arrived as an unsigned 7 but is encoded as long-unsigned, so the numbers go
        // out in fixed types whatever the reply used. The date bytes stay the same.
        QCOMPARE(DlmsSpecialDaysTable::encodeEntries({first}),
                 ar({entryValue(Variant(quint16(7)), hex("FFFF0101FF"), Variant(quint8(2)))}));

        // An empty array is a valid table: it replaces the two entries with none and still signals
        // an update.
        reply(&table, 2, ar({}));
        QVERIFY(table.entries().isEmpty());
        reply(&table, 1, hex("00000B0000FF"));
        QCOMPARE(log.entries, QStringList({"updateEntries", "readSuccess(2)", "updateEntries", "readSuccess(2)",
                                           "readSuccess(1)"}));
    }

    // A date the meter sent under its own tag (26) goes back under it, also
    // when edited; one sent as an octet-string, or added, as an octet-string.
    void datesGoBackInTheFormRead()
    {
        DlmsSpecialDaysTable table{DlmsObject(description(), nullptr)};
        const Variant tagged = Variant::raw(DLMS::DateType, QByteArray::fromHex("FFFF0101FF"));
        reply(&table, 2, ar({entryValue(Variant(quint16(1)), tagged, Variant(quint8(2))),
                             entryValue(Variant(quint16(2)), tagged, Variant(quint8(2))),
                             entryValue(Variant(quint16(3)), hex("07EA0308FF"), Variant(quint8(1)))}));
        QVector<SpecialDay> entries = table.entries();
        // Only the month changes, so the bytes go from FFFF0101FF to FFFF0501FF under the same
        // tag. The form has to be kept for each entry, since the third one in this table came as
        // an octet-string.
        entries[1].date.month = 5;
        // The weekday is left open, so month 12 and day 31 give FFFF0C1FFF.
        entries << entry(4, DLMS::Date(0xFFFF, 12, 31), 3);
        QCOMPARE(DlmsSpecialDaysTable::encodeEntries(entries),
                 ar({entryValue(Variant(quint16(1)), tagged, Variant(quint8(2))),
                     entryValue(Variant(quint16(2)), Variant::raw(DLMS::DateType, QByteArray::fromHex("FFFF0501FF")),
                                Variant(quint8(2))),
                     entryValue(Variant(quint16(3)), hex("07EA0308FF"), Variant(quint8(1))),
                     entryValue(Variant(quint16(4)), hex("FFFF0C1FFF"), Variant(quint8(3)))}));
    }

    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");
        const Variant good = entryValue(Variant(quint16(1)), hex("FFFF0101FF"), Variant(quint8(1)));
        QTest::newRow("not an array") << good << "expected array type";
        QTest::newRow("entry of 2") << ar({good, st({Variant(quint16(2)), hex("FFFF0101FF")})})
                                    << "structure of 3 elements expected";
        QTest::newRow("index as enum") << ar({entryValue(Variant(quint8(1), true), hex("FFFF0101FF"), Variant(quint8(1)))})
                                       << "expected long unsigned type";
        QTest::newRow("index 70000") << ar({entryValue(Variant(quint32(70000)), hex("FFFF0101FF"), Variant(quint8(1)))})
                                     << "expected long unsigned type";
        // These 12 bytes begin with a complete date, so a parser that looked only at the first
        // five would accept them. The length has to be checked too.
        QTest::newRow("date-time in place of the date")
            << ar({good, entryValue(Variant(quint16(2)), hex("07EA0308FF000000FF8000FF"), Variant(quint8(1)))})
            << "expected Date type";
        QTest::newRow("date of 4 bytes") << ar({entryValue(Variant(quint16(2)), hex("07EA0308"), Variant(quint8(1)))})
                                         << "expected Date type";
        // 256 cut to 8 bits would be 0, just as the index 70000 cut to 16 bits would be 4464, so
        // the range is checked before narrowing.
        QTest::newRow("day id 256") << ar({entryValue(Variant(quint16(2)), hex("07EA0308FF"), Variant(quint16(256)))})
                                    << "expected unsigned type";
        QTest::newRow("day id as enum") << ar({entryValue(Variant(quint16(2)), hex("07EA0308FF"), Variant(quint8(1), true))})
                                        << "expected unsigned type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        DlmsSpecialDaysTable table{DlmsObject(description(), nullptr)};
        // The last comparison encodes the entries again. It can match only because this value
        // already uses the types the encoder writes: long-unsigned index, octet-string date and
        // unsigned day id.
        const Variant before = ar({entryValue(Variant(quint16(9)), hex("FFFF0C19FF"), Variant(quint8(3)))});
        reply(&table, 2, before);
        SignalLog log(&table);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&table, 2, value);
        QCOMPARE(log.entries, QStringList({"parseError(2)"}));
        QCOMPARE(DlmsSpecialDaysTable::encodeEntries(table.entries()), before);
    }

    void writtenWholeAndReadBackByteForByte()
    {
        MeterConnection c;
        SimObjects::addSpecialDaysTable(c.server, tableName);
        QVERIFY(c.isValid() && c.identify());
        DlmsSpecialDaysTable table{DlmsObject(description(), c.core)};
        QVERIFY(table.readEntries());
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QCOMPARE(table.entries().size(), 3);

        DLMS::Date anyYear(0xFFFF, 12, 31);
        // A default Date leaves every part open, so setting the weekday alone gives FFFFFFFF01,
        // which means every Monday.
        DLMS::Date everyMonday;
        everyMonday.dayOfWeek = 1;
        const QVector<SpecialDay> entries{entry(1, anyYear, 2), entry(2, everyMonday, 5),
                                          entry(3, DLMS::Date(2026, 5, 9), 2)};
        QVERIFY(table.writeEntries(entries));
        QVERIFY(waitFor([&] { return table.isReady(); }));
        QCOMPARE(c.server.value(tableName, 2),
                 ar({entryValue(Variant(quint16(1)), hex("FFFF0C1FFF"), Variant(quint8(2))),
                     entryValue(Variant(quint16(2)), hex("FFFFFFFF01"), Variant(quint8(5))),
                     entryValue(Variant(quint16(3)), hex("07EA0509FF"), Variant(quint8(2)))}));
        QVERIFY(table.readEntries());
        QVERIFY(waitFor([&] { return table.isReady(); }));
        // The check above looks at the bytes on the server and this one at what the parser makes
        // of them. A mistake made alike in encoder and parser would cancel out here but still fail
        // there.
        QCOMPARE(table.entries(), entries);
    }
};

KALVIO_TEST(DlmsHolidaysTableTest)
} // namespace SpecialDaysTestData

#include "tst_DlmsHolidaysTableTest.moc"
