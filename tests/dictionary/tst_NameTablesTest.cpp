/*
 * Checks the class, type and unit lookup tables of the Dictionary namespace against fixed expected
 * values. Each test builds its own table objects and looks up codes with and without a row, so
 * both the stored texts and the fallbacks are pinned down. Unit symbols are spelled as code
 * points, and a marking translator makes visible which texts pass through translation. That
 * translator is installed for the whole application, so the test using it takes it out again.
 */
#include "DictionaryClasses.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryUnit.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// Marks every text it translates with its context, to show which texts go
// through translation and under which context.
class MarkingTranslator : public QTranslator
{
public:
    // A QTranslator with no loaded file reports itself empty; this one makes its texts in code, so
    // it has to report content.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override
    {
        // The two-argument arg() fills both places in one pass, so a % marker inside the source
        // text survives. Context "QObject" with text "Type 7" gives "[QObject]Type 7".
        return QStringLiteral("[%1]%2").arg(QString::fromUtf8(context),
                                            QString::fromUtf8(sourceText));
    }
};

// Builds a string from UTF-16 units, so characters that look alike on screen stay distinguishable
// in the expected values, such as 0x00B7 and 0x2219. A character above 0xFFFF would need its two
// surrogates listed separately.
QString fromCodePoints(std::initializer_list<char16_t> points)
{
    QString text;
    for (char16_t point : points)
        text.append(QChar(point));
    return text;
}

} // namespace

class NameTablesTest : public QObject
{
    Q_OBJECT
private slots:
    void classTable()
    {
        const Dictionary::DictionaryClasses classes;
        // List comparison covers length and order, so a missing, extra or misplaced id fails. A
        // new class must be entered here in ascending position.
        const QList<int> ids = {1,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15, 17, 18, 19, 20,
                                21, 22, 23, 40, 41, 45, 47, 64, 70, 71,
                                5240, 8192, 8193, 8194, 8195};
        QCOMPARE(classes.items().keys(), ids);
        QCOMPARE(classes.itemName(7), QStringLiteral("ProfileGeneric"));
        QCOMPARE(classes.itemDescription(7), QStringLiteral("Profile generic. Data storage"));
        QCOMPARE(classes.itemName(8195), QStringLiteral("QuarnModemSetup "));
        QCOMPARE(classes.itemDescription(8195), QStringLiteral("Quarn Modem Setup"));
        QCOMPARE(classes.itemDescription(17),
                 QStringLiteral("SAP Assignment. Data access control"));
        QCOMPARE(classes.itemName(5240), QStringLiteral("ExtendedGSMSettings"));
        // An id without a row still gets a name, built from the number, while its description
        // stays empty.
        QCOMPARE(classes.itemName(99), QStringLiteral("Class 99"));
        QVERIFY(classes.itemDescription(99).isEmpty());
        QVERIFY(classes.name().isEmpty());
    }

    void typeTable()
    {
        const Dictionary::DictionaryDlmsTypes types;
        QCOMPARE(types.items().size(), 25);
        // 7 has no row in this table, so the name is generated, unlike 255, which has a real
        // entry.
        QCOMPARE(types.itemName(7), QStringLiteral("Type 7"));
        QVERIFY(types.itemDescription(7).isEmpty());
        QCOMPARE(types.itemName(255), QStringLiteral("UNDEFINED"));
        QCOMPARE(types.itemDescription(13), QStringLiteral("Binary coded desimal"));
        QCOMPARE(types.itemName(18), QStringLiteral("UINT16"));
        QCOMPARE(types.itemDescription(23), QStringLiteral("Float"));
        QCOMPARE(types.itemDescription(24), QStringLiteral("Double"));
    }

    // Qt Test pairs this with unitSymbols() through the _data suffix and runs that slot once per
    // row.
    void unitSymbols_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("degree") << 8 << "DEGREE_ANGLE" << fromCodePoints({0x00B0});
        QTest::newRow("degree Celsius, Cyrillic Es")
            << 9 << "DEGREE_TEMP" << fromCodePoints({0x00B0, 0x0421});
        QTest::newRow("cubic metre") << 13 << "CUBIC_METER" << fromCodePoints({'m', 0x00B3});
        // Codes 13 and 14 share one symbol, so only the key tells them apart.
        QTest::newRow("cubic metre corrected")
            << 14 << "CUBIC_METER_CORR" << fromCodePoints({'m', 0x00B3});
        QTest::newRow("watt hour") << 30 << "WATT_HOUR" << fromCodePoints({'W', 0x00B7, 'h'});
        QTest::newRow("var hour")
            << 32 << "VAR_HOUR" << fromCodePoints({'V', 'a', 'r', 0x00B7, 'h'});
        QTest::newRow("pulses per watt hour, bullet operator")
            << 45 << "PULSE_PER_WATTH" << fromCodePoints({'1', '/', 'W', 0x2219, 'h'});
        QTest::newRow("square volt hour")
            << 48 << "SQUARE_VOLT_HOUR" << fromCodePoints({'V', 0x00B2, 0x00B7, 'h'});
        QTest::newRow("square ampere hour")
            << 49 << "SQUARE_AMPER_HOUR" << fromCodePoints({'A', 0x00B2, 0x00B7, 'h'});
        QTest::newRow("kilowatt hour")
            << 71 << "K_WATT_HOUR" << fromCodePoints({'k', 'W', 0x00B7, 'h'});
        QTest::newRow("kilovar hour")
            << 73 << "K_VAR_HOUR" << fromCodePoints({'k', 'V', 'a', 'r', 0x00B7, 'h'});
        QTest::newRow("kilowatt") << 70 << "K_WATT" << "kW";
        QTest::newRow("watt") << 27 << "WATT" << "W";
        QTest::newRow("currency") << 10 << "CURRENCY" << "Rub";
        QTest::newRow("percent") << 56 << "PERCENT" << "%";
        // Units that have a key but no symbol. These ten are the same ten that unitTable() counts
        // as empty, so both places change together.
        const QList<QPair<int, QString>> silent = {
            {0, "NONE"},           {1, "YEAR"},           {2, "MONTH"},         {3, "WEEK"},
            {4, "DAY"},            {31, "VOLT_AMPER_HOUR"}, {46, "PULSE_PER_VARH"},
            {47, "PULSE_PER_VAH"}, {254, "OTHER"},        {255, "COUNTER"}};
        for (const auto& unit : silent) {
            QTest::newRow(qPrintable(QStringLiteral("no symbol %1").arg(unit.first)))
                << unit.first << unit.second << QString();
        }
        // Unlike classes and types, a unit code without a row yields an empty name instead of a
        // generated one.
        QTest::newRow("no row") << 15 << QString() << QString();
    }
    void unitSymbols()
    {
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(QString, symbol);
        const Dictionary::DictionaryUnit units;
        QCOMPARE(units.itemName(code), key);
        QCOMPARE(units.itemDescription(code), symbol);
        // Catches a data row whose expected key was left empty, which would otherwise match a
        // failed lookup.
        if (code != 15)
            QVERIFY(!units.itemName(code).isEmpty());
    }

    void unitTable()
    {
        const Dictionary::DictionaryUnit units;
        QCOMPARE(units.items().size(), 39);
        int empty = 0;
        for (const auto& row : units.items())
            empty += row.second.isEmpty() ? 1 : 0;
        QCOMPARE(empty, 10);
        QCOMPARE(units.itemName(1), QStringLiteral("YEAR"));
        QCOMPARE(units.itemName(255), QStringLiteral("COUNTER"));
    }

    void tablesShareTheirRows()
    {
        const Dictionary::DictionaryUnit first;
        Dictionary::DictionaryUnit second;
        second.setName(QStringLiteral("units"));
        // Rows are compared by content, while the name set on one object must not show up in the
        // other.
        QVERIFY(first.items() == second.items());
        QCOMPARE(second.name(), QStringLiteral("units"));
        QVERIFY(first.name().isEmpty());
        QVERIFY(Dictionary::DictionaryClasses().items() == Dictionary::DictionaryClasses().items());
    }

    void translationContexts()
    {
        MarkingTranslator translator;
        // The translator must outlive its installation. If a comparison below fails and returns
        // early, the QTranslator destructor removes it.
        QCoreApplication::installTranslator(&translator);
        const Dictionary::DictionaryClasses classes;
        const Dictionary::DictionaryDlmsTypes types;
        const Dictionary::DictionaryUnit units;

        QCOMPARE(classes.itemDescription(3),
                 QStringLiteral("[Dictionary::DictionaryClasses]Register. Data storage"));
        // Generated names are translated under QObject, not under the table's own class, so
        // translation files need them in that context.
        QCOMPARE(classes.itemName(99), QStringLiteral("[QObject]Class 99"));
        QCOMPARE(types.itemName(7), QStringLiteral("[QObject]Type 7"));
        QCOMPARE(units.itemDescription(30),
                 QStringLiteral("[Dictionary::DictionaryUnit]")
                     + fromCodePoints({'W', 0x00B7, 'h'}));
        // Key names, type names and empty symbols stay as they are.
        QCOMPARE(classes.itemName(3), QStringLiteral("Register"));
        QCOMPARE(types.itemDescription(18), QStringLiteral("Uint16"));
        // Passing an empty symbol to the translator would return the bare context mark, so an
        // empty result shows it was skipped.
        QVERIFY(units.itemDescription(31).isEmpty());
        QCOMPARE(units.itemName(30), QStringLiteral("WATT_HOUR"));
        QCoreApplication::removeTranslator(&translator);
        // The same object now returns plain text, which proves that translation happens at each
        // lookup and is not stored at construction.
        QCOMPARE(classes.itemDescription(3), QStringLiteral("Register. Data storage"));
    }
};

// The moc output is included below because a Q_OBJECT class declared in a .cpp file needs its
// generated code in the same translation unit.
KALVIO_TEST(NameTablesTest)
#include "tst_NameTablesTest.moc"
