/*
 * Checks CurrentEnergyModel, a table of energy registers with one column per energy type and
 * direction and one row per tariff, row 0 being the total. No meter is involved: a dictionary
 * built in memory supplies the objects, and energyReply hands made-up replies to the registers the
 * model holds. The order matters: the dictionary comes first, then the model made from its core,
 * then loadRegisters(), and only then are there registers to reply to. A test that needs other
 * objects calls useDictionary before it builds its model.
 */
#include "CurrentEnergyModel.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

QVector<Dictionary::Object> energyDictionary(int unit = 71)
{
    QVector<Dictionary::Object> objects;
    for (int e = 0; e <= 4; ++e)
        objects << ModelTest::object(3, QStringLiteral("1.0.1.8.%1.255").arg(e), 255, 0, unit);
    // Three tariffs against five in column 0, so cells (3, 1) and (4, 1) exist without a register.
    // Columns 2 and 3 get no object at all.
    for (int e = 0; e <= 2; ++e)
        objects << ModelTest::object(3, QStringLiteral("1.0.2.8.%1.255").arg(e), 255, 0, 27);
    return objects;
}

// The scaler and unit reply of a register, then its value.
void energyReply(DlmsRegister* reg, qint8 scaler, const DLMS::Variant& value)
{
    // Attribute 3 is a pair of scaler and unit. It goes first so that the scaler is known when the
    // value arrives. The unit sent is 30 whatever the dictionary says.
    ModelTest::reply(reg, 3, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(scaler), DLMS::Variant(quint8(30), true)},
                                           true));
    ModelTest::reply(reg, 2, value);
}

} // namespace

class CurrentEnergyModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;

    void useDictionary(const QVector<Dictionary::Object>& objects)
    {
        // The new dictionary is constructed before reset() deletes the old one, so the two exist
        // side by side for a moment.
        m_dictionary.reset(new ModelTest::DictionaryCore(objects));
        QVERIFY(m_dictionary->isValid());
    }

private slots:
    void init() { useDictionary(energyDictionary()); }
    // Runs after the test function has returned, when its local models are already destroyed, so
    // no model outlives its dictionary.
    void cleanup() { m_dictionary.reset(); }

    void rowsFromTheTotalColumn()
    {
        CurrentEnergyModel model(m_dictionary->core, 0);
        QCOMPARE(model.rowCount(), 0);
        // An empty table counts as missing values, not as complete.
        QVERIFY(model.hasMissingValues());
        model.loadRegisters();
        // The rows come from the tariffs of column 0, here 0 to 4.
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.registers(0).size(), 5);
        QCOMPARE(model.registers(1).size(), 3);
        QCOMPARE(model.data(model.index(4, 3)).toString(), QStringLiteral("-"));
        // Each register answers with its own tariff number, so a value landing in the wrong row
        // shows up as a wrong number.
        for (int e = 0; e <= 4; ++e)
            energyReply(model.registers(0).at(e), 0, DLMS::Variant(quint32(e)));
        for (int e = 0; e <= 2; ++e)
            energyReply(model.registers(1).at(e), 0, DLMS::Variant(quint32(e)));
        QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("2"));
        // There is no 1.0.2.8.3 in the dictionary, so this cell keeps its dash. For the same
        // reason hasMissingValues() stays true although every register has answered.
        QCOMPARE(model.data(model.index(3, 1)).toString(), QStringLiteral("-"));
        QVERIFY(model.hasMissingValues());
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);

        // Billing values: none of them in this collection.
        CurrentEnergyModel billing(m_dictionary->core, 1);
        // The second constructor argument selects the billing values, which have codes ending in
        // .101. The objects here end in .255, so no row is made.
        billing.loadRegisters();
        QCOMPARE(billing.rowCount(), 0);
    }

    void values_data()
    {
        QTest::addColumn<int>("scaler");
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QVariant>("user");
        // Every digit, never an exponent: the table shows what the export writes.
        QTest::newRow("1234567 Wh") << 0 << DLMS::Variant(quint32(1234567)) << "1234567" << QVariant(1234567.0);
        QTest::newRow("1140000 Wh") << 0 << DLMS::Variant(quint32(1140000)) << "1140000" << QVariant(1140000.0);
        // 4294967295 / 1000: all ten digits have to survive the scaling.
        QTest::newRow("double-long-unsigned max, scaler -3")
            << -3 << DLMS::Variant(quint32(4294967295U)) << "4294967.295" << QVariant(4294967.295);
        // 123450 / 100 = 1234.50, shown without the closing zero.
        QTest::newRow("scaler -2, last digit 0") << -2 << DLMS::Variant(quint32(123450)) << "1234.5" << QVariant(1234.5);
        // A positive scaler multiplies: -5 * 10^2 = -500.
        QTest::newRow("negative with scaler 2") << 2 << DLMS::Variant(qint32(-5)) << "-500" << QVariant(-500.0);
        // Past what a double holds: the meter's digits, not another number.
        QTest::newRow("long64-unsigned above 2^53 kept whole")
            << 0 << DLMS::Variant(quint64(18446744073709551615ULL)) << "18446744073709551615"
            << QVariant("18446744073709551615");
        // The point is set into the digits, three places from the right, without passing through a
        // double.
        QTest::newRow("long64 above 2^53, scaler -3")
            << -3 << DLMS::Variant(qint64(1234567890123456789LL)) << "1234567890123456.789"
            << QVariant("1234567890123456.789");
        QTest::newRow("negative long64 above 2^53, scaler -3")
            << -3 << DLMS::Variant(qint64(-1234567890123456789LL)) << "-1234567890123456.789"
            << QVariant("-1234567890123456.789");
        // The limit itself: 2^53 is still exact in a double and so still comes out as a number.
        QTest::newRow("long64-unsigned 2^53 stays a number")
            << 0 << DLMS::Variant(quint64(9007199254740992ULL)) << "9007199254740992" << QVariant(9007199254740992.0);
        QTest::newRow("long64 negative") << -1 << DLMS::Variant(qint64(-50000000010LL)) << "-5000000001"
                                         << QVariant(-5000000001.0);
        // 12.5 is exact in binary, so widening the float to a double adds no stray digits.
        QTest::newRow("float32") << 0 << DLMS::Variant(12.5f) << "12.5" << QVariant(12.5);
        QTest::newRow("null-data leaves -") << 0 << DLMS::Variant() << "-" << QVariant("-");
        // The type decides, not the content: a text that looks like a number is not converted, and
        // neither is the enum below.
        QTest::newRow("text leaves -") << 0 << DLMS::Variant(QStringLiteral("12")) << "-" << QVariant("-");
        QTest::newRow("enum leaves -") << 0 << DLMS::Variant(quint8(3), true) << "-" << QVariant("-");
    }
    void values()
    {
        QFETCH(int, scaler);
        QFETCH(DLMS::Variant, value);
        QFETCH(QString, display);
        QFETCH(QVariant, user);
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        // Created after loadRegisters(), so that only signals caused by the replies are counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        energyReply(model.registers(0).at(2), qint8(scaler), value);
        QCOMPARE(model.data(model.index(2, 0)).toString(), display);
        // QVariant can find values of different numeric types equal, so the type is compared
        // separately. It tells a double from the text used for large values.
        QCOMPARE(model.data(model.index(2, 0), Qt::UserRole).userType(), user.userType());
        QCOMPARE(model.data(model.index(2, 0), Qt::UserRole), user);
        QVERIFY(!model.data(model.index(2, 0), Qt::EditRole).isValid());
        // Only the value's reply may touch a cell.
        QCOMPARE(changed.size(), display == "-" ? 0 : 1);
    }

    void scalerReplyAloneFillsNothing()
    {
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        DlmsRegister* reg = model.registers(0).at(0);
        ModelTest::reply(reg, 3, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(-3)),
                                                                      DLMS::Variant(quint8(30), true)},
                                               true));
        // The scaler is known but there is nothing to apply it to, so the cell must not turn into
        // 0.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("-"));
    }

    void registersOutsideTheTable()
    {
        // Registers only in columns 1 to 3: no rows; their replies are warnings.
        useDictionary({ModelTest::object(3, "1.0.2.8.0.255"), ModelTest::object(3, "1.0.3.8.1.255")});
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        QCOMPARE(model.rowCount(), 0);
        // The register is created even though the table has no row to show it in.
        QCOMPARE(model.registers(1).size(), 1);
        // Has to come before the reply that causes the warning. Qt Test also fails the test if the
        // announced message never appears.
        QTest::ignoreMessage(QtWarningMsg, "incorrect object obis E, C");
        energyReply(model.registers(1).at(0), 0, DLMS::Variant(quint32(1)));
        QVERIFY(model.hasMissingValues());
        // readEnergy with no rows only sends reads (none here: no association).
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.readEnergy();
        QCOMPARE(changed.size(), 0);
    }

    void readEnergyClearsTheCells()
    {
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        energyReply(model.registers(0).at(0), 0, DLMS::Variant(quint32(9)));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("9"));
        model.readEnergy();
        // The old value goes as soon as a new reading is asked for. No reply follows here, so the
        // dash stays.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("-"));
    }

    void hasMissingValuesOnlyWhenEveryCellWasRead()
    {
        // A full table of one row: the total of each of the four columns.
        useDictionary({ModelTest::object(3, "1.0.1.8.0.255"), ModelTest::object(3, "1.0.2.8.0.255"),
                       ModelTest::object(3, "1.0.3.8.0.255"), ModelTest::object(3, "1.0.4.8.0.255")});
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        for (int c = 0; c < 4; ++c) {
            QVERIFY(model.hasMissingValues());
            // The first value sent is 0, so a zero that was read must count as a value and not as
            // missing.
            energyReply(model.registers(c).at(0), 0, DLMS::Variant(quint32(c)));
        }
        QVERIFY(!model.hasMissingValues());
    }

    void readinessAndReloadWhileBusy()
    {
        CurrentEnergyModel model(m_dictionary->core, 0);
        model.loadRegisters();
        QSignalSpy ready(&model, &CurrentEnergyModel::readinessChange);
        // The registers' signals are emitted by hand: false stands for a read that begins, true
        // for one that ends. The model counts the open reads: 1, 2, then 1 again, so it passes on
        // three signals and the last still says not ready.
        emit model.registers(0).at(0)->readinessChange(false);
        emit model.registers(1).at(0)->readinessChange(false);
        emit model.registers(0).at(0)->readinessChange(true);
        QCOMPARE(ready.size(), 3);
        QCOMPARE(ready.last().at(0).toBool(), false);
        // Reloaded with a read outstanding: ready at once, and the new
        // registers balance from 0.
        model.loadRegisters();
        QCOMPARE(ready.size(), 4);
        QCOMPARE(ready.last().at(0).toBool(), true);
        // The registers are fetched anew, as loadRegisters() replaced them. Had the old open read
        // stayed in the count, this pair would end at 1 and the model would report not ready.
        emit model.registers(0).at(1)->readinessChange(false);
        emit model.registers(0).at(1)->readinessChange(true);
        QCOMPARE(ready.last().at(0).toBool(), true);
        const int before = ready.size();
        model.loadRegisters();
        // With no read open there is no change to report, so this reload emits nothing.
        QCOMPARE(ready.size(), before);
    }

    void headers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("withUnit");
        QTest::newRow("kW h") << 0 << 71 << true;
        QTest::newRow("W h") << 0 << 30 << true;
        QTest::newRow("unit 27 adds nothing") << 0 << 27 << false;
        // The objects do carry unit 71, but not under a code ending in .101, so the billing title
        // stays without a unit.
        QTest::newRow("billing looks at .101 only") << 1 << 71 << false;
    }
    void headers()
    {
        QFETCH(int, kind);
        QFETCH(int, unit);
        QFETCH(bool, withUnit);
        useDictionary(energyDictionary(unit));
        // loadRegisters() is not called: the unit in the header comes from the dictionary's
        // objects, not from the registers.
        CurrentEnergyModel model(m_dictionary->core, kind);
        const QString title = QStringLiteral("Active energy\r\nForward direction (receive)");
        // Taken from the same dictionary, so the test does not depend on how the unit is written
        // there.
        const QString symbol = m_dictionary->core->dictionaryHelper()->descriptionUnit(unit);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), withUnit ? title + ", " + symbol : title);
        // Column 1 is of unit 27 in every case; column 3 has no object.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(),
                 QStringLiteral("Active energy\r\nReverse direction (return)"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(),
                 QStringLiteral("Reactive energy\r\nReverse direction (return)"));
        // Past the last column the text falls back to the section number, counted from 0.
        QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Column 4"));
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("Summary"));
        // Row headings come from the section number alone; the table has no rows at this point.
        QCOMPARE(model.headerData(2, Qt::Vertical).toString(), QStringLiteral("Tariff 2"));
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::UserRole).isValid());
    }

    void headersInRussian()
    {
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        // Kind 1 keeps the units out of the titles, since this dictionary has no .101 objects.
        CurrentEnergyModel model(m_dictionary->core, 1);
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QString::fromUtf8("Суммарная"));
        QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QString::fromUtf8("Тариф 1"));
        // The Russian titles break the line with \n, the English ones with \r\n.
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(),
                 QString::fromUtf8("Активная энергия\nПрямое направление (прием)"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(),
                 QString::fromUtf8("Реактивная энергия\nОбратное направление (отдача)"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QString::fromUtf8("Столбец 5"));
    }
};

KALVIO_TEST(CurrentEnergyModelTest)
#include "tst_CurrentEnergyModelTest.moc"
