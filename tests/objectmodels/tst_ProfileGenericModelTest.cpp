/*
 * Runs ProfileGenericModel on prepared meter replies and checks its rows, cell values, headers and
 * what it leaves in the dictionary. A reply to attribute 3 of the profile proxy sets the captured
 * columns, and a reply to attribute 2 brings buffer entries that the model adds as rows. The
 * fixture sets the columns before a test makes its model, and the test then sends the entries.
 * Model column 0 is the row number, so captured column n, counted from 0, stands in model column n
 * + 1.
 */
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "ProfileGenericModel.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

const QString profileClockName = QStringLiteral("0.0.1.0.0.255");
const QString profileEnergyName = QStringLiteral("1.0.1.8.0.255");
const QString profileCounterName = QStringLiteral("1.0.2.8.0.255");
const QString profileStatusName = QStringLiteral("0.0.96.5.0.255");
const QString profileEventName = QStringLiteral("0.0.96.11.0.255");
const QString profileName = QStringLiteral("1.0.99.1.0.255");

// The profile object has to stay last, because makeProfile() takes its description with last().
// Clock and counter get no description here, which lets headers() check that the clock's heading
// falls back to its OBIS name.
QVector<Dictionary::Object> profileDictionary()
{
    Dictionary::Object status = ModelTest::object(1, profileStatusName, DLMS::BitString);
    // The keys are bit numbers, not masks: 0 shows as 0x1, 2 as 0x4 and 20 as 0x100000. Bit 20
    // lies outside a 16-bit status, so it takes a longer one to reach it.
    status.attributes[2].bitMask = {{0, "Cover open"}, {2, "Magnet"}, {20, "Power failure"}};
    status.description = QStringLiteral("Status");
    Dictionary::Object event = ModelTest::object(1, profileEventName, DLMS::Enum);
    event.attributes[2].enumeration = {{3, "Cover closed"}};
    Dictionary::Object energy = ModelTest::object(3, profileEnergyName, 255, -3, 30);
    energy.description = QStringLiteral("Energy");
    return {ModelTest::object(8, profileClockName), energy, ModelTest::object(3, profileCounterName), status, event,
            ModelTest::object(7, profileName)};
}

// Builds the reply for attribute 3, with one inner vector for each column: class, OBIS name,
// attribute 2 and a 0. The names set the length and classes.at(i) is read for each of them, so
// classes must be at least as long.
DLMS::Variant columnsValue(const QStringList& names, const QVector<quint16>& classes)
{
    QVector<DLMS::Variant> columns;
    for (int i = 0; i < names.size(); ++i)
        columns << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(classes.at(i)), DLMS::Variant(DLMS::Obis(names.at(i))),
                                                        DLMS::Variant(qint8(2)), DLMS::Variant(quint16(0))},
                                 true);
    return DLMS::Variant(columns);
}

// This order is shared with entry() and with the column numbers in the tests: clock 1, energy 2,
// counter 3, status 4 and event 5 in the model. Moving a column here means changing those too.
DLMS::Variant allColumns()
{
    return columnsValue({profileClockName, profileEnergyName, profileCounterName, profileStatusName, profileEventName},
                        {8, 3, 3, 1, 1});
}

// One buffer entry with its fields in the order of allColumns(). The defaults are a clear 16-bit
// status, event 0 and counter 7, so a test needs to name just the field it looks at and those
// before it.
DLMS::Variant entry(quint32 energy, const DLMS::Variant& status = DLMS::Variant(QBitArray(16)),
                    quint8 event = 0, const DLMS::Variant& counter = DLMS::Variant(quint64(7)))
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QDateTime(QDate(2026, 12, 1), QTime(0, 0))),
                                                DLMS::Variant(energy), counter, status, DLMS::Variant(event, true)},
                         true);
}

// Element 0 is the clock in the order of allColumns(), shown by the model in column 1.
DLMS::Variant withClock(DLMS::Variant row, const DLMS::Variant& clock)
{
    row.elements()[0] = clock;
    return row;
}

// The entry with another value in the energy column (scaler -3).
DLMS::Variant withEnergy(DLMS::Variant row, const DLMS::Variant& energy)
{
    row.elements()[1] = energy;
    return row;
}

// One reply to attribute 2, that is one portion of the buffer. A test that wants several portions
// sends several of these.
DLMS::Variant entries(const QVector<DLMS::Variant>& list)
{
    return DLMS::Variant(list);
}

// Character i sets bit i of the array, so the text reads in the order the bits are sent. In
// "000000000101" indexes 9 and 11 are set. The model counts from the last bit sent, which makes
// them bits 2 and 0, or 0x5.
QBitArray bitsOf(const QString& text)
{
    QBitArray bits(text.size());
    for (int i = 0; i < text.size(); ++i)
        bits.setBit(i, text.at(i) == QLatin1Char('1'));
    return bits;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each data row of
// cells(), so rows and columns from one case do not reach the next.
class ProfileGenericModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;
    QSharedPointer<DlmsProfileGeneric> m_profile;

    // Returns a proxy that already knows its five columns. A model made on it has six columns from
    // the start, before any entry arrives. Tests call this again when they need a second proxy on
    // the same core.
    QSharedPointer<DlmsProfileGeneric> makeProfile()
    {
        auto profile = QSharedPointer<DlmsProfileGeneric>::create(
            DlmsObject(profileDictionary().last(), m_dictionary->core));
        ModelTest::reply(profile.data(), 3, allColumns());
        return profile;
    }

private slots:
    void init()
    {
        m_dictionary.reset(new ModelTest::DictionaryCore(profileDictionary()));
        // On failure this returns from init() before makeProfile() can use the core, and Qt Test
        // does not run the test function.
        QVERIFY(m_dictionary->isValid());
        m_profile = makeProfile();
    }
    void cleanup()
    {
        // The proxy was built on the dictionary's core, so it is released first.
        m_profile.reset();
        m_dictionary.reset();
    }

    // Numbering has to run on over several replies: the second one starts at row 4 and does not
    // replace the first three.
    void portionsAccumulateNumberedRows()
    {
        ProfileGenericModel model(m_dictionary->core, m_profile);
        QCOMPARE(model.columnCount(), 6);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        ModelTest::reply(m_profile.data(), 2, entries({entry(1), entry(2), entry(3)}));
        ModelTest::reply(m_profile.data(), 2, entries({entry(4), entry(5)}));
        QCOMPARE(model.rowCount(), 5);
        for (int r = 0; r < 5; ++r)
            QCOMPARE(model.data(model.index(r, 0)).toInt(), r + 1);
        // One signal for each reply, not for each row. Its arguments are parent, first and last,
        // so the second portion of two entries after three rows gives 3 and 4.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.at(1).at(1).toInt(), 3);
        QCOMPARE(inserted.at(1).at(2).toInt(), 4);
        // A new proxy or new columns leave the rows; clear empties them.
        model.setProfile(makeProfile());
        QCOMPARE(model.rowCount(), 5);
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        // After clear() there is no row behind index(0, 0), and flags() must cope with such an
        // index and not offer it for selection.
        QVERIFY(!model.flags(model.index(0, 0)).testFlag(Qt::ItemIsSelectable));
    }

    // The column numbers are the model's, with the row number at 0. An invalid user value tells
    // cells() to expect the display text in Qt::UserRole as well.
    void cells_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<DLMS::Variant>("entryValue");
        QTest::addColumn<QVariant>("display");
        QTest::addColumn<QVariant>("user");
        // The scaler -3 of the energy register moves the point three places: 1234567 shows as
        // 1234.567. In Qt::UserRole the same value is a double, not a text.
        QTest::newRow("scaled register") << 2 << entry(1234567) << QVariant("1234.567") << QVariant(1234.567);
        QTest::newRow("status, two described bits")
            << 4 << entry(0, DLMS::Variant(bitsOf("0000000000000101")))
            << QVariant("Status: 0x5. Count of events: 2\n0x1: Cover open\n0x4: Magnet") << QVariant();
        // Indexes 11 and 30 of 32 are set. Counted from the last bit these are 31 - 11 = 20 and 31
        // - 30 = 1, so the value is 0x100000 + 0x2 = 0x100002. Bit 1 has no text in the dictionary
        // and is still listed and counted.
        QTest::newRow("status, 32 bits: nothing above bit 15 dropped")
            << 4 << entry(0, DLMS::Variant(bitsOf("00000000000100000000000000000010")))
            << QVariant("Status: 0x100002. Count of events: 2\n0x2: Description missing\n0x100000: Power failure")
            << QVariant();
        QTest::newRow("status of 12 bits: the last bit sent is bit 0")
            << 4 << entry(0, DLMS::Variant(bitsOf("000000000101")))
            << QVariant("Status: 0x5. Count of events: 2\n0x1: Cover open\n0x4: Magnet") << QVariant();
        // The number is read as a mask directly: 4 is bit 2, the same bit the bit strings above
        // reach from their end.
        QTest::newRow("status sent as a number")
            << 4 << entry(0, DLMS::Variant(quint16(4))) << QVariant("Status: 0x4. Count of events: 1\n0x4: Magnet")
            << QVariant();
        QTest::newRow("status clear") << 4 << entry(0) << QVariant("Status: 0x0. Count of events: 0") << QVariant();
        QTest::newRow("enumeration with a text") << 5 << entry(0, DLMS::Variant(QBitArray(16)), 3)
                                                 << QVariant("3: Cover closed") << QVariant();
        // 9 is not in the dictionary's enumeration, which holds just 3, so the bare number is
        // shown without a colon.
        QTest::newRow("enumeration without a text") << 5 << entry(0, DLMS::Variant(QBitArray(16)), 9)
                                                    << QVariant("9") << QVariant();
        // Past what a double holds, the meter's digits; a workbook writes them as they are.
        QTest::newRow("long64-unsigned whole")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(quint64(18446744073709551557ULL)))
            << QVariant("18446744073709551557") << QVariant("18446744073709551557");
        // This is the largest case here that stays a double, with 16 digits. The next row doubles
        // it to 17 digits, which a double still holds exactly, yet a text is expected.
        QTest::newRow("long64-unsigned 2^53 stays a number")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(quint64(9007199254740992ULL)))
            << QVariant("9007199254740992") << QVariant(9007199254740992.0);
        QTest::newRow("long64-unsigned 2^54: a double, but of more digits than a workbook keeps")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(quint64(18014398509481984ULL)))
            << QVariant("18014398509481984") << QVariant("18014398509481984");
        // The scaler is applied to the digits and not by dividing a double: 1234567890123456789
        // becomes 1234567890123456.789 with all 19 digits kept. A double could not hold them, so
        // both roles give text.
        QTest::newRow("long64 past 2^53, scaler -3")
            << 2 << withEnergy(entry(0), DLMS::Variant(qint64(1234567890123456789LL))) << QVariant("1234567890123456.789")
            << QVariant("1234567890123456.789");
        QTest::newRow("negative long64 past 2^53, scaler -3")
            << 2 << withEnergy(entry(0), DLMS::Variant(qint64(-1234567890123456789LL)))
            << QVariant("-1234567890123456.789") << QVariant("-1234567890123456.789");
        // The clock's column reads as the program writes moments; a workbook
        // gets a real moment as a date.
        QTest::newRow("clock's time") << 1 << entry(0) << QVariant("01.12.2026 00:00:00")
                                      << QVariant(QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
        // Fields that were not specified show as stars. No QDateTime can stand for such a time, so
        // Qt::UserRole gives the text too.
        QTest::newRow("clock's time, fields not specified")
            << 1 << withClock(entry(0), DLMS::Variant(QByteArray::fromHex("07EA0CFFFF" "0AFFFFFF" "800000")))
            << QVariant("*.12.2026 10:*:*") << QVariant();
        // Every field given, but no moment: its text, not a date at midnight.
        QTest::newRow("clock's time, minute out of range")
            << 1 << withClock(entry(0), DLMS::Variant(QByteArray::fromHex("07EA0C01FF" "0A4B00FF" "800000")))
            << QVariant("01.12.2026 10:75:00") << QVariant();
        QTest::newRow("clock's time, tagged")
            << 1
            << withClock(entry(0), DLMS::Variant(QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30)), 0, 0, false))
            << QVariant("01.12.2026 10:20:30") << QVariant(QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30)));
        // The value's type decides here, not the column: a date-time in the counter's column reads
        // as a moment in both roles, as it does in the clock's.
        QTest::newRow("tagged date-time in a register's column")
            << 3
            << entry(0, DLMS::Variant(QBitArray(16)), 0,
                     DLMS::Variant(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)), 0, 0, false))
            << QVariant("02.01.2027 03:04:05") << QVariant(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
        // 12.25 is exact in binary, so the float and the expected double compare equal without
        // rounding.
        QTest::newRow("float32 shows its number")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(12.25f)) << QVariant("12.25")
            << QVariant(12.25);
        // A register's digits as the meter sent them, never a double's.
        QTest::newRow("float32 beyond ten decimals keeps its digits")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(1e-12f)) << QVariant("0.000000000001")
            << QVariant("0.000000000001");
        QTest::newRow("register bytes show as bytes")
            << 3 << entry(0, DLMS::Variant(QBitArray(16)), 0, DLMS::Variant(QByteArray::fromHex("0102")))
            << QVariant("01 02") << QVariant("01 02");
    }
    // Sends the one entry to a model of its own and reads row 0 in three roles. The model has to
    // exist before the reply, since the reply is what adds the row.
    void cells()
    {
        QFETCH(int, column);
        QFETCH(DLMS::Variant, entryValue);
        QFETCH(QVariant, display);
        QFETCH(QVariant, user);
        ProfileGenericModel model(m_dictionary->core, m_profile);
        ModelTest::reply(m_profile.data(), 2, entries({entryValue}));
        const QModelIndex cell = model.index(0, column);
        QCOMPARE(model.data(cell).toString(), display.toString());
        // Status and enumeration cells give the same text in both roles.
        const QVariant wanted = user.isValid() ? user : display;
        // Equality of QVariants can convert between types, so the type is compared on its own
        // first. Without this a number could pass where the digits are wanted as text, or the
        // other way round.
        QCOMPARE(model.data(cell, Qt::UserRole).userType(), wanted.userType());
        QCOMPARE(model.data(cell, Qt::UserRole), wanted);
        QVERIFY(!model.data(cell, Qt::EditRole).isValid());
    }

    // An entry with fewer fields than there are columns ends the reading of its reply. The entries
    // before it stay, and both it and those after it are left out.
    void shortEntryKeepsTheRowsBeforeIt()
    {
        ProfileGenericModel model(m_dictionary->core, m_profile);
        ModelTest::reply(m_profile.data(), 2, entries({entry(1)}));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        DLMS::Variant shortEntry = entry(3);
        // Four fields remain for five columns.
        shortEntry.elements().removeLast();
        QSignalSpy mismatch(&model, &ProfileGenericModel::bufferMismatch);
        ModelTest::reply(m_profile.data(), 2, entries({entry(2), shortEntry, entry(4)}));
        QCOMPARE(model.rowCount(), 2);
        // Energy 2 with scaler -3 gives 0.002, which shows that the added row is entry(2) and not
        // entry(4) from behind the short one.
        QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("0.002"));
        QCOMPARE(inserted.size(), 1);
        // The announced range must match the rows really stored. Announcing all three entries as 1
        // to 3 would leave views counting rows that do not exist.
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);
        QCOMPARE(mismatch.size(), 1);

        // A first entry short: nothing is announced at all.
        inserted.clear();
        ModelTest::reply(m_profile.data(), 2, entries({shortEntry}));
        // A range of inserted rows cannot be empty in Qt's models, so with nothing to add there
        // must be no signal.
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(model.rowCount(), 2);
    }

    // Asks for cells that have no value behind them, first because the stored row is shorter than
    // the columns, then because there is no profile at all.
    void cellsPastARowAndWithoutAProfile()
    {
        ProfileGenericModel model(m_dictionary->core, m_profile);
        ModelTest::reply(m_profile.data(), 2, entries({entry(1)}));
        // The columns grow after the row came: a profile of more is set.
        const QSharedPointer<DlmsProfileGeneric> wider = makeProfile();
        ModelTest::reply(wider.data(), 3,
                         columnsValue({profileClockName, profileEnergyName, profileCounterName, profileStatusName,
                                       profileEventName, profileEventName},
                                      {8, 3, 3, 1, 1, 1}));
        model.setProfile(wider);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 7);
        // Column 6 is valid for the model, which now has seven, but the stored row has five fields
        // for columns 1 to 5. The cell must come back empty and not read past the row.
        QVERIFY(!model.data(model.index(0, 6)).isValid());
        QVERIFY(!model.data(model.index(0, -1)).isValid());

        // A null profile is allowed: the number column remains, and readBuffer() returns false
        // because there is nothing to read from.
        ProfileGenericModel none(m_dictionary->core, QSharedPointer<DlmsProfileGeneric>());
        QCOMPARE(none.columnCount(), 1);
        QCOMPARE(none.headerData(0, Qt::Horizontal).toString(), QString(QChar(0x2116)));
        QVERIFY(!none.headerData(1, Qt::Horizontal).isValid());
        QVERIFY(!none.readBuffer());
    }

    void headers()
    {
        ProfileGenericModel model(m_dictionary->core, m_profile);
        // The unit's text is taken from the helper and not written out, so the test does not
        // depend on its wording. The next check makes sure the heading is compared with a real
        // unit.
        const QString wh = m_dictionary->core->dictionaryHelper()->descriptionUnit(30);
        QVERIFY(!wh.isEmpty());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString(QChar(0x2116)));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Energy, ") + wh);
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Status"));
        // The clock has no description in the dictionary, so its OBIS name stands in. It has no
        // unit either, and no comma follows.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), profileClockName);
        QVERIFY(!model.headerData(1, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(1, Qt::Horizontal, Qt::UserRole).isValid());
    }

    void captureObjectsReachTheDictionaryOnlyWhenChanged()
    {
        ProfileGenericModel model(m_dictionary->core, m_profile);
        const QString file = QDir::current().filePath(QStringLiteral("dictionaries/model-test.xml"));
        QVERIFY(QFile::exists(file));
        // New columns: stored and saved.
        ModelTest::reply(m_profile.data(), 3, allColumns());
        Dictionary::Object* installed =
            m_dictionary->core->dictionaryHelper()->findObject(DLMS::Obis(profileName));
        QCOMPARE(installed->captureObjects, m_profile->captureObjects());
        // The lambda closes the file when it returns. An open handle could keep the file from
        // being removed further down on Windows.
        const QByteArray saved = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(saved.contains("0.0.96.11.0.255"));

        // The same columns again: the file is not written.
        QVERIFY(QFile::remove(file));
        // With the file gone, any save would create it again, so its absence afterwards shows that
        // equal columns were not written.
        ModelTest::reply(m_profile.data(), 3, allColumns());
        QVERIFY(!QFile::exists(file));

        // A save that fails is a warning and is said with its cause, for the
        // page's status line; the columns follow all the same.
        QVERIFY(QDir(QStringLiteral("dictionaries")).removeRecursively());
        { QFile blocker(QStringLiteral("dictionaries")); QVERIFY(blocker.open(QIODevice::WriteOnly)); }
        // A plain file now has the directory's name, so nothing can be created below it and the
        // save has to fail. The spy must be in place before the reply that sets this off.
        QSignalSpy notSaved(&model, &ProfileGenericModel::captureObjectsNotSaved);
        // Has to come before the reply, and also checks it: Qt Test fails the test if the expected
        // warning does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("could not be saved"));
        ModelTest::reply(m_profile.data(), 3, columnsValue({profileClockName}, {8}));
        // The row number and the clock: the model took the new column although the save failed.
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(notSaved.size(), 1);
        QVERIFY(notSaved.first().first().toString().contains(QStringLiteral("model-test.xml")));
    }

    // Edits saved in the collection editor after the meter was identified
    // stay: a read of the capture objects changes only this profile's, in the
    // collection as it is now, and a collection deleted since stays deleted.
    void captureObjectsKeepTheEditsSavedSince()
    {
        Dictionary::DictionaryControl& control = m_dictionary->control;
        // As when a meter is identified: the helper holds a copy.
        Dictionary::DictionaryCollection installed = *m_dictionary->collection;
        // The helper now works on the local copy, which does not see what is later saved through
        // the control. That gives two states of one collection, which the read has to keep apart.
        m_dictionary->core->dictionaryHelper()->setCollection(&installed);
        ProfileGenericModel model(m_dictionary->core, m_profile);

        Dictionary::DictionaryCollection edited = control.collections().first();
        edited.setName(QStringLiteral("Edited"));
        edited.object(DLMS::Obis(profileEnergyName))->description = QStringLiteral("Edited energy");
        // The edited copy keeps its id, so it takes the place of the stored collection. The size
        // of 1 in the check below relies on that.
        QVERIFY(control.addCollection(edited));

        const QVector<DLMS::CaptureObject> columns = {{8, DLMS::Obis(profileClockName), 2},
                                                      {3, DLMS::Obis(profileEnergyName), 2}};
        ModelTest::reply(m_profile.data(), 3, columnsValue({profileClockName, profileEnergyName}, {8, 3}));
        QCOMPARE(m_profile->captureObjects(), columns);
        // The helper's own copy gets the new columns too, not just the collection held by the
        // control.
        QCOMPARE(installed.object(DLMS::Obis(profileName))->captureObjects, columns);

        // Both edits must have survived and the columns must be the new ones. A QCOMPARE that
        // fails here leaves just the lambda, but the test still counts as failed.
        const auto check = [&](const QList<Dictionary::DictionaryCollection>& collections) {
            QCOMPARE(collections.size(), 1);
            QCOMPARE(collections.first().name(), QStringLiteral("Edited"));
            QCOMPARE(collections.first().object(DLMS::Obis(profileEnergyName))->description,
                     QStringLiteral("Edited energy"));
            QCOMPARE(collections.first().object(DLMS::Obis(profileName))->captureObjects, columns);
        };
        check(control.collections());
        {
            // A second control reads the collections from disk, so the same check covers what was
            // saved and not just what is in memory.
            Dictionary::DictionaryControl reloaded;
            reloaded.loadCollections();
            check(reloaded.collections());
        }

        // Deleted meanwhile: the next read does not bring it back.
        QVERIFY(control.removeCollectionById(edited.id()));
        // Five columns instead of two, so the read does bring a change that could be stored. The
        // model follows it to six columns while the deleted collection stays away.
        ModelTest::reply(m_profile.data(), 3, allColumns());
        QCOMPARE(model.columnCount(), 6);
        QVERIFY(control.collections().isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("dictionaries/model-test.xml")));
        // The local copy ends with this function but the core lives until cleanup(), so the helper
        // must let go of the pointer here.
        m_dictionary->core->dictionaryHelper()->setCollection(nullptr);
    }
};

KALVIO_TEST(ProfileGenericModelTest)
#include "tst_ProfileGenericModelTest.moc"
