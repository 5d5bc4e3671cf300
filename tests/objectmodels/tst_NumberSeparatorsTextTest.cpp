/*
 * Feeds NumberSeparators a locale, a text and a number of decimal places, and checks which plain
 * number comes out. Each data row is one such case, with a null string as the expected number
 * where the text must be refused. An accepted number also goes through localText() and back
 * through QLocale, so reading and writing are checked against each other.
 */
#include "NumberSpinBox.h"
#include "TestMain.h"

#include <QLocale>
#include <QString>
#include <QtTest>

// The number a desktop's format reads in a text with separators, as number
// boxes take it: group separators only where the format writes them, the
// decimal point only its own.
class NumberSeparatorsTextTest : public QObject
{
    Q_OBJECT

private slots:
    void numberAsTheDesktopReadsIt_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("places");
        QTest::addColumn<QString>("number"); // null: none the box holds
        const QString none;
        QTest::newRow("US, groups of three") << "en_US" << "1,234,567" << 0 << "1234567";
        QTest::newRow("US, a group of four") << "en_US" << "1,2345" << 0 << none;
        QTest::newRow("US, a first group of four") << "en_US" << "1234,567" << 0 << none;
        QTest::newRow("US, a group after the point") << "en_US" << "1.234,5" << 3 << none;
        QTest::newRow("US, grouped with places") << "en_US" << "-4,000.25" << 2 << "-4000.25";
        QTest::newRow("US, a separator still to come") << "en_US" << "4," << 0 << none;
        // With one place allowed, the two extra zeros change nothing and 12.500 reads as 12.5. In
        // the next row the last 1 of 12.501 would be lost, so that text is refused.
        QTest::newRow("US, zeros past the places") << "en_US" << "12.500" << 1 << "12.5";
        QTest::newRow("US, a digit past the places") << "en_US" << "12.501" << 1 << none;
        QTest::newRow("US, a point without places") << "en_US" << "12." << 0 << "12";
        QTest::newRow("German, groups and places") << "de_DE" << "1.234.567,5" << 1 << "1234567.5";
        QTest::newRow("German, a point in a fraction") << "de_DE" << "1,5.0" << 2 << none;
        QTest::newRow("Russian, a no-break space") << "ru_RU" << QString::fromUtf8("4\u00A0000") << 0 << "4000";
        QTest::newRow("Russian, a blank") << "ru_RU" << "4 000,5" << 1 << "4000.5";
        QTest::newRow("Russian, a blank out of place") << "ru_RU" << "40 00" << 0 << none;
        QTest::newRow("Russian, a point") << "ru_RU" << "4.5" << 1 << none;
        QTest::newRow("C, groups of three") << "C" << "4,000" << 0 << "4000";
    }
    void numberAsTheDesktopReadsIt()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(int, places);
        QFETCH(QString, number);
        const QLocale desktop(locale);
        QVERIFY(NumberSeparators::holdsSeparator(desktop, text));
        QCOMPARE(NumberSeparators::numberIn(desktop, text, places), number);
        // QCOMPARE takes a null and an empty QString as equal, so a refusal needs this check of
        // its own.
        QCOMPARE(NumberSeparators::numberIn(desktop, text, places).isNull(), number.isNull());
        // What it takes goes back into the desktop's notation as that number.
        if (!number.isNull())
            QCOMPARE(desktop.toDouble(NumberSeparators::localText(desktop, number)), number.toDouble());
    }
};

KALVIO_TEST(NumberSeparatorsTextTest)
#include "tst_NumberSeparatorsTextTest.moc"
