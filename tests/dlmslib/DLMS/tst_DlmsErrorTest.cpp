/*
 * Pins the numeric codes and texts of DLMS::Error that other code relies on. A code with no text
 * of its own comes back as its decimal number, and 0 comes back as an empty string. Nothing here
 * needs a meter or a link.
 */
#include "DlmsError.h"
#include "TestMain.h"

#include <QtTest>

class DlmsErrorTest : public QObject
{
    Q_OBJECT
private slots:
    void tableSizes()
    {
        // Exact sizes make an added or dropped table entry fail here, so a change to a table needs
        // the matching number changed as well.
        QCOMPARE(DLMS::errorNames.size(), 68);
        QCOMPARE(DLMS::longGetErrorNames.size(), 2);
        QCOMPARE(DLMS::longActionErrorNames.size(), 2);
        QCOMPARE(DLMS::accessErrorNames.size(), 2);
    }

    void errorString_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success is empty") << 0 << "";
        QTest::newRow("bootloader") << 30 << "bootloader errors shift";
        QTest::newRow("out of range") << 273 << "memory out of range";
        QTest::newRow("264 has no name") << 264 << "264";
        QTest::newRow("280 has no name") << 280 << "280";
        QTest::newRow("5 has no name") << 5 << "5";
        QTest::newRow("8 has no name") << 8 << "8";
        QTest::newRow("10 has no name") << 10 << "10";
        // Code 15 has one shared text here, while overrideTables finds a separate text for it in
        // the GET and ACTION tables.
        QTest::newRow("shared long get/action") << 15 << "long ACTION/GET aborted";
        QTest::newRow("frame flag") << 257 << "the first byte of the frame must be 0x7E";
        QTest::newRow("last code") << 293 << "incorrect method";
    }
    void errorString()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(DLMS::errorString(static_cast<DLMS::Error>(code)), text);
    }

    void overrideTables()
    {
        QCOMPARE(QString(DLMS::accessErrorNames.value(141)), QString("accesss blocked"));
        QCOMPARE(QString(DLMS::longGetErrorNames.value(15)), QString("long GET aborted"));
        QCOMPARE(QString(DLMS::longActionErrorNames.value(15)), QString("long ACTION aborted"));
    }

    void thrownByValue()
    {
        try {
            // A catch handler does no integral conversion, so this is caught below only while
            // MemoryOutOfRange has the type DLMS::Error.
            throw DLMS::MemoryOutOfRange;
        } catch (DLMS::Error e) {
            QCOMPARE(int(e), 273);
            return;
        }
        QFAIL("not caught as DLMS::Error");
    }
};

KALVIO_TEST(DlmsErrorTest)
#include "tst_DlmsErrorTest.moc"
