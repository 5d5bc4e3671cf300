/*
 * Tests the display settings proxy with single replies on a null core and with a full write and
 * read on a simulated meter. snapshot() puts the four members into one line in attribute order, so
 * each check sees the changed member and its neighbours together. The replies test primes the
 * members, sends one value and expects either a stored number or an unchanged line.
 */
#include "DlmsLcdSetting.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QtTest>

#include <memory>

using namespace ProxyTest;
using DLMS::Variant;

namespace LcdTestData {


const DLMS::Obis lcdName(QStringLiteral("0.0.128.0.1.255"));

Dictionary::Object description() { return describe(8193, lcdName, {{1, 1}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}); }

QString snapshot(const DlmsLcdSetting& l)
{
    return QStringLiteral("%1 %2 %3 %4").arg(l.displayTime()).arg(l.returnTime()).arg(l.backlightMode()).arg(l.displayedValues());
}


// The maker's display settings proxy: numbers that do not fit refused, not
// cut; the settings written and read back from the simulated meter.
class DlmsLcdSettingTest : public QObject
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
    void replies_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning"); // empty: stored
        QTest::addColumn<QString>("after");
        // The members start as 1 2 1 7, so an accepted row may change one number in the last
        // column and a refused row none.
        QTest::newRow("display time as long-unsigned 60") << 2 << Variant(quint16(60)) << "" << "60 2 1 7";
        // 600 cut to 8 bits would be 88, which could pass for a real time, so it must be refused
        // before narrowing.
        QTest::newRow("display time 600") << 2 << Variant(quint16(600)) << "expected number type" << "1 2 1 7";
        QTest::newRow("return time as enum") << 3 << Variant(quint8(5), true) << "expected number type" << "1 2 1 7";
        // The true flag makes an enum, which the backlight mode requires and the other three
        // attributes do not take.
        QTest::newRow("backlight enum 2") << 4 << Variant(quint8(2), true) << "" << "1 2 2 7";
        QTest::newRow("backlight as unsigned 1") << 4 << Variant(quint8(1)) << "expected enum type" << "1 2 1 7";
        // Cut to 16 bits, 0x12345 would become 0x2345. The last row uses the same 32-bit type and
        // is taken because 0xFFFF fits.
        QTest::newRow("displayed values 0x12345") << 5 << Variant(quint32(0x12345)) << "expected number type" << "1 2 1 7";
        QTest::newRow("displayed values as enum 3") << 5 << Variant(quint8(3), true) << "expected number type" << "1 2 1 7";
        QTest::newRow("displayed values 0xFFFF") << 5 << Variant(quint32(0xFFFF)) << "" << "1 2 1 65535";
    }
    void replies()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);
        QFETCH(QString, after);
        DlmsLcdSetting lcd{DlmsObject(description(), nullptr)};
        reply(&lcd, 2, Variant(quint8(1)));
        reply(&lcd, 3, Variant(quint8(2)));
        reply(&lcd, 4, Variant(quint8(1), true));
        reply(&lcd, 5, Variant(quint16(7)));
        // Attached after the priming replies, so exactly one outcome is expected below.
        SignalLog log(&lcd);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&lcd, ushort(attr), value);
        QCOMPARE(snapshot(lcd), after);
        QCOMPARE(log.outcomes(), QStringList({(warning.isEmpty() ? QStringLiteral("readSuccess(%1)")
                                                                  : QStringLiteral("parseError(%1)"))
                                                  .arg(attr)}));
        // The update signal belongs to a stored value only; a refused reply must not announce a
        // change.
        QCOMPARE(log.updates().size(), warning.isEmpty() ? 1 : 0);
    }

    void settingsWrittenAndReadBack()
    {
        MeterConnection c;
        SimObjects::addLcdSettings(c.server, lcdName);
        QVERIFY(c.isValid() && c.identify());
        DlmsLcdSetting lcd{DlmsObject(description(), c.core)};
        QVERIFY(lcd.writeDisplayTime(15));
        QVERIFY(lcd.writeReturnTime(120));
        QVERIFY(lcd.writeBacklightMode(DlmsLcdSetting::BackLightAuto));
        QVERIFY(lcd.writeDisplayedValues(0x0FFF));
        QVERIFY(waitFor([&] { return lcd.isReady(); }));
        // BackLightAuto goes out as enum 2, the same form that a reply for this attribute must
        // have.
        QCOMPARE(c.server.value(lcdName, 4), Variant(quint8(2), true));
        QCOMPARE(c.server.value(lcdName, 5), Variant(quint16(4095)));
        // Created once the writes are done, so the four outcomes counted below are those of the
        // reads.
        SignalLog log(&lcd);
        QVERIFY(lcd.readDisplayTime());
        QVERIFY(lcd.readReturnTime());
        QVERIFY(lcd.readBacklightMode());
        QVERIFY(lcd.readDisplayedValues());
        QVERIFY(waitFor([&] { return lcd.isReady(); }));
        QCOMPARE(log.outcomes().size(), 4);
        QCOMPARE(snapshot(lcd), QStringLiteral("15 120 2 4095"));
    }
};

KALVIO_TEST(DlmsLcdSettingTest)
} // namespace LcdTestData

#include "tst_DlmsLcdSettingTest.moc"
