/*
 * Exercises RegisterAndDataViewModel without a meter: each test builds a model on the dictionary
 * core made in init(), names the objects it wants and then plays the meter itself. Replies go in
 * through ModelTest::reply, which makes rows appear, while the readiness test emits the proxies'
 * signals by hand. The checks cover which objects are accepted, how a value reads in each role,
 * how busy proxies add up to one readiness report, and the header texts. Models are local to the
 * test functions, so they are gone before cleanup() drops the core they use.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ModelTestSupport.h"
#include "RegisterAndDataViewModel.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

namespace {

// The first argument is the COSEM class: 1 for data, 3 for a register, 8 for a clock. Five names
// fall under 0.0.96.1.x, and the one of class 8 is there to be rejected. The -1 and -3 are the
// scalers the values test counts on, so changing them or the types breaks its expected texts.
QVector<Dictionary::Object> viewDictionary()
{
    Dictionary::Object voltage = ModelTest::object(3, "0.0.96.1.3.255", 255, -1, 35);
    voltage.name = QStringLiteral("Voltage");
    Dictionary::Object serial = ModelTest::object(1, "0.0.96.1.0.255", DLMS::DoubleLongUnsigned);
    serial.name = QStringLiteral("Serial");
    return {serial,
            ModelTest::object(1, "0.0.96.1.1.255", DLMS::Long64Unsigned),
            ModelTest::object(3, "1.0.1.8.0.255", 255, -3, 30),
            ModelTest::object(1, "0.0.96.1.2.255"),
            voltage,
            ModelTest::object(8, "0.0.96.1.4.255"),
            ModelTest::object(1, "0.0.96.2.0.255", DLMS::VisibleString),
            ModelTest::object(1, "0.0.96.2.1.255", DLMS::DateTimeType)};
}

} // namespace

class RegisterAndDataViewModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;

private slots:
    void init()
    {
        // A fresh core for every test, so objects added by one test cannot show up in the next.
        m_dictionary.reset(new ModelTest::DictionaryCore(viewDictionary()));
        QVERIFY(m_dictionary->isValid());
    }
    void cleanup() { m_dictionary.reset(); }

    // The pattern's -1 stands for any number in that place. It meets five names, the clock falls
    // out, and four objects remain.
    void patternAddsDataAndRegistersOnce()
    {
        RegisterAndDataViewModel model(m_dictionary->core);
        QVERIFY(model.isEmpty());
        // The clock under the pattern is not the model's: skipped without a word.
        model.addValue({0, 0, 96, 1, -1, 255});
        QCOMPARE(model.objects().size(), 4);
        // Position 3 is the register, after the data objects ending in 1.0, 1.1 and 1.2: both
        // classes share one list.
        QCOMPARE(model.objects().at(3)->object()->logicalName(), DLMS::Obis(QStringLiteral("0.0.96.1.3.255")));
        // Objects already held are not added a second time, so the count stays at four.
        model.addValue({0, 0, 96, 1, -1, 255});
        QCOMPARE(model.objects().size(), 4);
        // Named whole, it was expected to hold a value.
        QTest::ignoreMessage(QtWarningMsg, "\"object {0.0.96.1.4.255} has an invalid class\"");
        // The expected warning has to be announced before this call; QtTest fails the test if it
        // never comes.
        model.addValue(DLMS::Obis(QStringLiteral("0.0.96.1.4.255")));
        QCOMPARE(model.objects().size(), 4);
        // One more data object, outside the pattern used above, makes five.
        model.addValue(DLMS::Obis(QStringLiteral("0.0.96.2.0.255")));
        QCOMPARE(model.objects().size(), 5);
        // No dictionary name begins with 9, 9, so nothing is added.
        model.addValue({9, 9});
        QCOMPARE(model.objects().size(), 5);
    }

    // The display column is expected under both the display and the edit role. The user column is
    // the typed value, and its QVariant type matters as much as its content.
    void values_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QVariant>("user");
        // Scaler -1 moves the point by one place: 2301 becomes 230.1.
        QTest::newRow("register scaled") << "0.0.96.1.3.255" << DLMS::Variant(quint16(2301)) << "230.1" << QVariant(230.1);
        // The fraction the meter sent survives the scaler: 2301.5 becomes 230.15 and is not cut to
        // one decimal.
        QTest::newRow("register float") << "0.0.96.1.3.255" << DLMS::Variant(2301.5f) << "230.15" << QVariant(230.15);
        // Past 2^53 a double is another number: the meter's digits instead.
        QTest::newRow("long64-unsigned above 2^32, whole")
            << "0.0.96.1.1.255" << DLMS::Variant(quint64(12345678901234567890ULL)) << "12345678901234567890"
            << QVariant("12345678901234567890");
        // 2^53 is 9007199254740992, the last value of the unbroken run of integers a double holds,
        // and it still counts as a number.
        QTest::newRow("long64-unsigned 2^53 stays a number")
            << "0.0.96.1.1.255" << DLMS::Variant(quint64(9007199254740992ULL)) << "9007199254740992"
            << QVariant(9007199254740992.0);
        // The limit applies to the digits, not to the scaled result. 1234567890123456789 needs
        // more than 53 bits, so the point is set three places from the end of the text and no
        // double is involved.
        QTest::newRow("long64 register past 2^53, scaler -3")
            << "1.0.1.8.0.255" << DLMS::Variant(qint64(1234567890123456789LL)) << "1234567890123456.789"
            << QVariant("1234567890123456.789");
        QTest::newRow("negative long64 register past 2^53, scaler -3")
            << "1.0.1.8.0.255" << DLMS::Variant(qint64(-1234567890123456789LL)) << "-1234567890123456.789"
            << QVariant("-1234567890123456.789");
        // The same register with a small raw value gives a double again, so the type is chosen per
        // value and not per object.
        QTest::newRow("long64 register, scaler -3, stays a number")
            << "1.0.1.8.0.255" << DLMS::Variant(qint64(123456789)) << "123456.789" << QVariant(123456.789);
        // The largest 32-bit unsigned value, 2^32 - 1; taken as a signed 32-bit number it would
        // come out as -1.
        QTest::newRow("double-long-unsigned") << "0.0.96.1.0.255" << DLMS::Variant(quint32(4294967295U))
                                              << "4294967295" << QVariant(4294967295.0);
        // 0.1f widened directly to double is about 0.10000000149, so the model has to go by the
        // short decimal form to give 0.1.
        QTest::newRow("float32 data") << "0.0.96.1.2.255" << DLMS::Variant(0.1f) << "0.1" << QVariant(0.1);
        QTest::newRow("empty text") << "0.0.96.2.0.255" << DLMS::Variant(QString()) << "-" << QVariant("-");
        // A moment as the program writes it; a real one is a date for a workbook.
        QTest::newRow("typed as date-time")
            << "0.0.96.2.1.255" << DLMS::Variant(QByteArray::fromHex("07EA0B0201" "0A0F0000" "800000"))
            << "02.11.2026 10:15:00" << QVariant(QDateTime(QDate(2026, 11, 2), QTime(10, 15)));
        // The minute and second bytes are FF and print as asterisks. QDateTime cannot hold such a
        // moment, so the user role falls back to the displayed text.
        QTest::newRow("typed as date-time, fields not specified")
            << "0.0.96.2.1.255" << DLMS::Variant(QByteArray::fromHex("07EA0B02FF" "0AFFFFFF" "800000"))
            << "02.11.2026 10:*:*" << QVariant("02.11.2026 10:*:*");
        // The object is typed as text, so its digits stay a string even though they would parse as
        // a number.
        QTest::newRow("text is not a number") << "0.0.96.2.0.255" << DLMS::Variant(QStringLiteral("12"))
                                              << "12" << QVariant("12");
    }
    void values()
    {
        QFETCH(QString, name);
        QFETCH(DLMS::Variant, value);
        QFETCH(QString, display);
        QFETCH(QVariant, user);
        RegisterAndDataViewModel model(m_dictionary->core);
        model.addValue(DLMS::Obis(name));
        // Attribute 2 carries the value. The row exists only once this reply has arrived, so the
        // lookups below must come after it.
        ModelTest::reply(model.objects().first(), 2, value);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 1)).toString(), display);
        QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toString(), display);
        // The type is compared on its own because QVariant equality in Qt 5 converts between
        // types, and the text 12 could pass for the number 12.
        QCOMPARE(model.data(model.index(0, 1), Qt::UserRole).userType(), user.userType());
        QCOMPARE(model.data(model.index(0, 1), Qt::UserRole), user);
        // Column 2 and row 1 are each one past the end.
        QVERIFY(!model.data(model.index(0, 2)).isValid());
        QVERIFY(!model.data(model.index(1, 0)).isValid());
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
    }

    // Rows are appended in the order replies arrive, while proxies keep the order in which they
    // were added. A row number is therefore no index into objects().
    void userRoleTestsTheReplyThatMadeTheRow()
    {
        RegisterAndDataViewModel model(m_dictionary->core);
        model.addValue(DLMS::Obis(QStringLiteral("0.0.96.1.0.255")));
        model.addValue(DLMS::Obis(QStringLiteral("0.0.96.2.0.255")));
        model.addValue(DLMS::Obis(QStringLiteral("0.0.96.1.3.255")));
        // The second read failed: the third value is in row 1. The proxy at
        // position 1 holds a text, the row's own value a number.
        ModelTest::reply(model.objects().at(0), 2, DLMS::Variant(quint32(5)));
        ModelTest::reply(model.objects().at(2), 2, DLMS::Variant(quint16(2301)));
        QCOMPARE(model.rowCount(), 2);
        // Only the start of the name cell is compared; whatever follows the dictionary name is
        // left open.
        QCOMPARE(model.data(model.index(1, 0)).toString().left(7), QStringLiteral("Voltage"));
        QCOMPARE(model.data(model.index(1, 1), Qt::UserRole), QVariant(230.1));
        // And the other way round: a text row next to a number proxy.
        ModelTest::reply(model.objects().at(1), 2, DLMS::Variant(QStringLiteral("7.5")));
        // Row 2 belongs to the proxy at position 1, while position 2 holds the register.
        QCOMPARE(model.data(model.index(2, 1), Qt::UserRole), QVariant("7.5"));
    }

    // The model counts busy proxies and reports on every signal whether the count is zero. Three
    // go busy (1, 2, 3), then finish (2, 1, 0): five reports of false and one of true.
    void readinessBalancesAndClearForgetsOutstandingReports()
    {
        RegisterAndDataViewModel model(m_dictionary->core);
        model.addValue({0, 0, 96, 1, 0, 255});
        model.addValue({0, 0, 96, 1, 1, 255});
        model.addValue({0, 0, 96, 1, 2, 255});
        QSignalSpy ready(&model, &RegisterAndDataViewModel::readinessChange);
        // Returns the reports since the last call and empties the spy, so each comparison sees
        // only its own step.
        const auto reports = [&] {
            QList<bool> values;
            for (const QList<QVariant>& args : qAsConst(ready))
                values << args.at(0).toBool();
            ready.clear();
            return values;
        };
        for (DlmsData* proxy : model.objects())
            emit proxy->readinessChange(false);
        emit model.objects().at(0)->readinessChange(true);
        emit model.objects().at(1)->readinessChange(true);
        emit model.objects().at(2)->readinessChange(true);
        QCOMPARE(reports(), QList<bool>({false, false, false, false, false, true}));

        // Cleared while two reads are out: ready at once, and again ready
        // after the next round.
        emit model.objects().at(0)->readinessChange(false);
        emit model.objects().at(1)->readinessChange(false);
        model.clear();
        QCOMPARE(reports(), QList<bool>({false, false, true}));
        QVERIFY(model.isEmpty());
        // Had the count of two survived clear(), this single read would end at two instead of zero
        // and the final true would be missing.
        model.addValue({0, 0, 96, 1, 0, 255});
        emit model.objects().at(0)->readinessChange(false);
        emit model.objects().at(0)->readinessChange(true);
        QCOMPARE(reports(), QList<bool>({false, true}));
        // Not busy: clear reports nothing.
        model.clear();
        QCOMPARE(reports(), QList<bool>());
    }

    void readValuesEmptiesTheRows()
    {
        RegisterAndDataViewModel model(m_dictionary->core);
        model.addValue({0, 0, 96, 1, 0, 255});
        ModelTest::reply(model.objects().at(0), 2, DLMS::Variant(quint32(5)));
        QCOMPARE(model.rowCount(), 1);
        // No association: nothing is sent, the rows go all the same.
        model.readValues();
        QCOMPARE(model.rowCount(), 0);
        // With no rows left the index is invalid, and flags() still has to answer for it.
        QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsEnabled);
    }

    void headersInBothLanguages()
    {
        RegisterAndDataViewModel model(m_dictionary->core);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Parameter name"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Parameter value"));
        // Columns past the two named ones get a numbered title.
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Column 2"));
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());
        // The model already exists when the translation is loaded, so titles must be looked up on
        // each request and not stored by the constructor.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Название параметра"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Значение параметра"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString::fromUtf8("Столбец 2"));
    }
};

KALVIO_TEST(RegisterAndDataViewModelTest)
#include "tst_RegisterAndDataViewModelTest.moc"
