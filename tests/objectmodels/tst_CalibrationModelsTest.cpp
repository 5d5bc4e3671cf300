/*
 * Checks three calibration table models: factors by phase, Vpp factors and the Z28 structure.
 * Helpers build descriptions and replies whose numbers encode their own position, so a value in a
 * cell tells where it was taken from. Edits pass through three outcomes: refused, held as entered
 * with a fault, or accepted; a held entry keeps the value from being written. The models keep
 * showing what was read after their proxy is gone, but can no longer write.
 */
#include "CalibrationModels.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// Attribute 2 holds the factors and gets the access under test: 3 allows editing, 1 is read only.
// Attribute 5 holds the Vpp values and is read only in both cases. The map key and the attribute's
// number are kept equal.
Dictionary::Object calibrationDescription(quint8 factorsAccess)
{
    Dictionary::Object o = ModelTest::object(8192, "0.0.128.0.0.255");
    o.attributes[2].access = factorsAccess;
    Dictionary::Attribute vpp;
    vpp.number = 5;
    vpp.access = 1;
    o.attributes.insert(5, vpp);
    return o;
}

DLMS::Variant phases(int count)
{
    QVector<DLMS::Variant> list;
    for (int p = 0; p < count; ++p) {
        QVector<DLMS::Variant> fields;
        // Phase p, counted from 0, gets 100 * (p + 1) + f for factor f; the second phase's factor
        // 5 is therefore 205.
        for (int f = 0; f < 11; ++f)
            fields << DLMS::Variant(qint32(100 * (p + 1) + f));
        list << DLMS::Variant(fields, true);
    }
    return DLMS::Variant(list);
}

// Elements 0, 1, 2, ... of alternating types, as the maker's meters send them.
DLMS::Variant z28Value(int count)
{
    QVector<DLMS::Variant> elements;
    // Each element's value is its index. Indexes 1, 4, 7 and so on are 16-bit unsigned, the others
    // 32-bit signed, so writing back has to keep a type per element.
    for (int i = 0; i < count; ++i)
        elements << (i % 3 == 1 ? DLMS::Variant(quint16(i)) : DLMS::Variant(qint32(i)));
    return DLMS::Variant(elements, true);
}

} // namespace

class CalibrationModelsTest : public QObject
{
    Q_OBJECT
private slots:
    void factorsByPhase()
    {
        DlmsCalibration proxy(DlmsObject(calibrationDescription(3), nullptr));
        CalibrationFactorsModel model(&proxy);
        // The eleven factor names are there before any reply; phase columns come with the data,
        // here one name column plus three phases.
        QCOMPARE(model.rowCount(), 11);
        QCOMPARE(model.columnCount(), 1);
        ModelTest::reply(&proxy, 2, phases(3));
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.data(model.index(5, 0)).toString(), QStringLiteral("Phase shift factor"));
        QCOMPARE(model.data(model.index(5, 2)).toInt(), 205);
        QVERIFY(model.flags(model.index(5, 2)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.flags(model.index(5, 0)).testFlag(Qt::ItemIsEditable));
        // Text that is not a number is turned down and the old value stays.
        QVERIFY(!model.setData(model.index(5, 2), "12a"));
        QCOMPARE(model.data(model.index(5, 2)).toInt(), 205);
        // Beyond the double-long read: kept as entered, named, nothing written.
        QVERIFY(model.setData(model.index(5, 2), "4294967296"));
        QCOMPARE(model.data(model.index(5, 2)).toString(), QStringLiteral("4294967296"));
        QCOMPARE(model.heldEntries().size(), 1);
        QCOMPARE(model.heldEntries().first().row, 5);
        QCOMPARE(model.heldEntries().first().column, 2);
        QCOMPARE(model.heldEntries().first().type, quint8(DLMS::DoubleLong));
        QCOMPARE(model.heldEntries().first().entry.fault, DlmsNumbers::Entry::OutOfRange);
        QVERIFY(!model.write());
        QVERIFY(model.setData(model.index(5, 2), "-7"));
        QCOMPARE(model.data(model.index(5, 2)).toInt(), -7);
        QVERIFY(model.heldEntries().isEmpty());
        // With the entry back in range, the user role has nothing more to report for the cell.
        QVERIFY(!model.data(model.index(5, 2), Qt::UserRole).isValid());
        // Clearing takes the phase columns away and leaves the names.
        model.clear();
        QCOMPARE(model.columnCount(), 1);
    }

    void readOnlyFactorsAndAGoneProxy()
    {
        auto proxy = std::make_unique<DlmsCalibration>(DlmsObject(calibrationDescription(1), nullptr));
        CalibrationFactorsModel model(proxy.get());
        ModelTest::reply(proxy.get(), 2, phases(1));
        QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
        proxy.reset();
        // First phase, first factor: 100 * 1 + 0.
        QCOMPARE(model.data(model.index(0, 1)).toInt(), 100);
        QVERIFY(!model.write());
    }

    void vppRows()
    {
        DlmsCalibration proxy(DlmsObject(calibrationDescription(3), nullptr));
        VPPFactorsModel model(&proxy);
        // One phase as a structure of two unsigned values and a nested pair. The first two rows
        // swap the order of the wire: row 0 shows the second field, 2000, and row 1 the first,
        // 1000. The nested pair follows in rows 2 and 3.
        ModelTest::reply(&proxy, 5,
                         DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(
                             QVector<DLMS::Variant>{DLMS::Variant(quint32(1000)), DLMS::Variant(quint32(2000)),
                                                    DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint32(-5)),
                                                                                         DLMS::Variant(qint32(7))},
                                                                  true)},
                             true)}));
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("voltageHW"));
        QCOMPARE(model.data(model.index(0, 1)).toUInt(), 2000u);
        QCOMPARE(model.data(model.index(1, 1)).toUInt(), 1000u);
        QCOMPARE(model.data(model.index(2, 1)).toInt(), -5);
        QCOMPARE(model.data(model.index(3, 1)).toInt(), 7);
        // The title is given by section number even though there are just two columns now.
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Phase 3"));
        QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    }

    void z28Cells_data()
    {
        QTest::addColumn<int>("elements");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("shown");
        // Each row takes three elements and shows the first and third, so column c of row r is
        // element 3r + 2(c - 1). Row 10 column 2 gives 30 + 2 = 32.
        QTest::newRow("34: row 0 column 2 is element 2") << 34 << 0 << 2 << QVariant(2);
        QTest::newRow("34: row 1 column 1 is element 3") << 34 << 1 << 1 << QVariant(3);
        QTest::newRow("34: row 10 column 2 is element 32") << 34 << 10 << 2 << QVariant(32);
        QTest::newRow("20: row 6 holds 18") << 20 << 6 << 1 << QVariant(18);
        // Twenty elements end at index 19. Row 6 needs 18 and 20, so its first cell is filled and
        // its second is empty.
        QTest::newRow("20: row 6 lacks its third") << 20 << 6 << 2 << QVariant();
        QTest::newRow("20: row 7 empty") << 20 << 7 << 1 << QVariant();
        QTest::newRow("not a structure") << 0 << 0 << 1 << QVariant();
    }
    void z28Cells()
    {
        QFETCH(int, elements);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, shown);
        DlmsData proxy(DlmsObject(ModelTest::object(1, "0.0.96.128.1.255"), nullptr));
        CalibrationZ28Model model(&proxy);
        // A count of 0 stands for a reply that is a plain number instead of a structure.
        ModelTest::reply(&proxy, 2, elements ? z28Value(elements) : DLMS::Variant(quint32(5)));
        QCOMPARE(model.rowCount(), 11);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        const QModelIndex cell = model.index(row, column);
        QCOMPARE(model.data(cell).toInt(), shown.toInt());
        // An empty value also converts to 0, so validity is compared separately to tell an empty
        // cell from a zero.
        QCOMPARE(model.data(cell).isValid(), shown.isValid());
        QCOMPARE(model.flags(cell).testFlag(Qt::ItemIsEditable), shown.isValid());
    }

    void z28WritesBackWhatWasRead()
    {
        DlmsData proxy(DlmsObject(ModelTest::object(1, "0.0.96.128.1.255"), nullptr));
        CalibrationZ28Model model(&proxy);
        // A short read: nothing is sent.
        ModelTest::reply(&proxy, 2, z28Value(20));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not read whole"));
        QVERIFY(!model.write(5));

        ModelTest::reply(&proxy, 2, z28Value(34));
        // What is no integer is refused; one outside the cell's type is kept
        // as entered and holds the value back.
        QVERIFY(!model.setData(model.index(0, 1), "abc"));
        // One above the largest 32-bit signed value, 2147483647; the smallest one, entered further
        // down, fits.
        QVERIFY(model.setData(model.index(0, 1), "2147483648"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("2147483648"));
        QCOMPARE(model.heldEntries().size(), 1);
        QVERIFY(!model.write(5));
        QVERIFY(model.setData(model.index(0, 1), "-2147483648"));
        QVERIFY(model.heldEntries().isEmpty());
        // A number, but not a whole one: it is held with its own fault, where abc was refused
        // outright.
        QVERIFY(model.setData(model.index(1, 1), "1.5"));
        QCOMPARE(model.heldEntries().size(), 1);
        QCOMPARE(model.heldEntries().first().entry.fault, DlmsNumbers::Entry::BetweenSteps);
        QVERIFY(model.setData(model.index(1, 1), "3"));
        QVERIFY(model.heldEntries().isEmpty());
        // Edits are taken under the edit role; the display role is turned down and the cell keeps
        // its value.
        QVERIFY(!model.setData(model.index(0, 1), 3, Qt::DisplayRole));
        QCOMPARE(model.data(model.index(0, 1)).toInt(), -2147483648);
        QVERIFY(!model.setData(model.index(0, 0), "1"));

        // No association: the proxy refuses, but the value is built and
        // handed on; the meter's side is tested end to end.
        QVERIFY(!model.write(5));
        CalibrationZ28Model copy(nullptr);
        // Assignment carries the values over, even to a model that was created without a proxy.
        copy = model;
        QCOMPARE(copy.data(copy.index(0, 1)).toInt(), -2147483648);
        model.clear();
        QVERIFY(!model.data(model.index(0, 1)).isValid());
    }

    void z28WithoutProxy()
    {
        auto proxy = std::make_unique<DlmsData>(DlmsObject(ModelTest::object(1, "0.0.96.128.1.255"), nullptr));
        CalibrationZ28Model model(proxy.get());
        ModelTest::reply(proxy.get(), 2, z28Value(34));
        proxy.reset();
        QVERIFY(!model.write(5));
        QVERIFY(!model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
        QCOMPARE(model.data(model.index(0, 1)).toInt(), 0);
    }

    void headersAndNamesInBothLanguages()
    {
        CalibrationFactorsModel factors(nullptr);
        VPPFactorsModel vpp(nullptr);
        CalibrationZ28Model z28(nullptr);
        QCOMPARE(factors.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Parameter"));
        QCOMPARE(factors.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Phase 2"));
        QCOMPARE(z28.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Phase 2"));
        QVERIFY(!z28.headerData(3, Qt::Horizontal).isValid());
        QVERIFY(!factors.headerData(0, Qt::Vertical).isValid());
        QCOMPARE(z28.data(z28.index(10, 0)).toString(), QStringLiteral("Apparent power offset factor"));
        QCOMPARE(factors.data(factors.index(0, 0)).toString(), QStringLiteral("Voltage transfer ratio"));
        // Both models list the same factors in the same order.
        QCOMPARE(CalibrationFactorsModel::FACTOR_NAMES, CalibrationZ28Model::FACTOR_NAMES);

        // The same model objects now answer in Russian, so names and titles are translated at the
        // time of the call.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QCOMPARE(vpp.data(vpp.index(0, 0)).toString(), QString::fromUtf8("Напряжение RMS"));
        QCOMPARE(vpp.data(vpp.index(1, 0)).toString(), QString::fromUtf8("Напряжение Vpp"));
        QCOMPARE(factors.data(factors.index(5, 0)).toString(), QString::fromUtf8("Коэффициент сдвига фазы"));
        QCOMPARE(z28.data(z28.index(0, 0)).toString(), QString::fromUtf8("Коэффициент передачи напряжения"));
        QCOMPARE(factors.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Параметр"));
        QCOMPARE(z28.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Фаза 1"));
    }
};

KALVIO_TEST(CalibrationModelsTest)
#include "tst_CalibrationModelsTest.moc"
