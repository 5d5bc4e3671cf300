/*
 * Checks the HDLC page, whose six spin boxes map to six keys of the [HdlcSettings] group. Five of
 * them hold the stored number as it is; the read-not-ready time-out is stored in milliseconds and
 * shown in seconds. Its default of 10 ms is less than the box's first second, so the page needs a
 * special position below the range, and several cases follow that value through display, stepping,
 * saving and restoring.
 */
#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingHdlc.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QGroupBox>
#include <QSpinBox>
#include <QtTest>

namespace {
// Runs parallel to keys: entry i of both arrays names the same setting, so they must be changed
// together. The strings have to match the object names letter for letter, spinBoxWindowSiseTx
// included.
const char* const boxes[] = {"spinBoxPayloadSizeTx", "spinBoxPayloadSizeRx", "spinBoxWindowSiseTx",
                             "spinBoxWindowSizeRx", "spinBoxRNRTimeout", "spinBoxRepeatCount"};
// Entry 4 is the time-out, the one whose file value differs from the box by a factor of 1000.
const char* const keys[] = {"payloadSizeTx", "payloadSizeRx", "windowsSizeTx",
                            "windowsSizeRx", "readNotReadyTimeout", "repeatCount"};

QString secondsText(const QSpinBox* box, double seconds)
{
    // Formatting goes through the box's own locale, since 0.01 may be written with a point or a
    // comma depending on the system.
    return box->locale().toString(seconds);
}
} // namespace

class SettingHdlcTest : public QObject
{
    Q_OBJECT
private slots:
    void form()
    {
        GuiFixture fixture;
        fixture.load();
        SettingHdlc tab;
        QCOMPARE(tab.title(), QString("HDLC parameters"));
        QVERIFY(!tab.icon().isNull());
        QVERIFY(!widget<QGroupBox>(&tab, "groupBox")->isEnabled());
        QVERIFY(widget<QGroupBox>(&tab, "groupBox_2")->isEnabled());
        // isEnabled() is also false when a parent widget is disabled, so this holds whether the
        // box itself or its container is switched off.
        QVERIFY(!widget<QSpinBox>(&tab, "spinBoxWindowSiseTx")->isEnabled());
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxRepeatCount")->minimum(), 1);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxRepeatCount")->maximum(), 10);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxRNRTimeout")->maximum(), 120);
    }

    // Shown values, beyond the box's range too; every stored value goes back
    // unchanged when untouched.
    void shows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("shown");
        QTest::newRow("payload in range") << "payloadSizeTx" << 256 << "spinBoxPayloadSizeTx" << 256;
        QTest::newRow("payload too large") << "payloadSizeTx" << 4000 << "spinBoxPayloadSizeTx" << 4000;
        QTest::newRow("payload too small") << "payloadSizeRx" << 16 << "spinBoxPayloadSizeRx" << 16;
        QTest::newRow("window") << "windowsSizeRx" << 7 << "spinBoxWindowSizeRx" << 7;
        // 2500 / 1000 gives 2, yet the save below must write 2500 again.
        QTest::newRow("RNR seconds rounded down") << "readNotReadyTimeout" << 2500 << "spinBoxRNRTimeout" << 2;
        // 500 s is well over the maximum of 120.
        QTest::newRow("RNR beyond the range") << "readNotReadyTimeout" << 500000 << "spinBoxRNRTimeout" << 500;
        // 0 is one below the minimum of 1, and 15 in the next row is above the maximum of 10.
        QTest::newRow("no repeats") << "repeatCount" << 0 << "spinBoxRepeatCount" << 0;
        QTest::newRow("too many repeats") << "repeatCount" << 15 << "spinBoxRepeatCount" << 15;
    }
    void shows()
    {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(QString, box);
        QFETCH(int, shown);
        GuiFixture fixture;
        fixture.writeIni(QString("[HdlcSettings]\n%1=%2\n").arg(key).arg(stored).toUtf8());
        AppSettings* settings = fixture.load();
        SettingHdlc tab;
        QCOMPARE(widget<QSpinBox>(&tab, qPrintable(box))->value(), shown);

        tab.save();
        QCOMPARE(fixture.iniValues().value("HdlcSettings/" + key).toInt(), stored);
        // The file holds a single key, so the repeat count is the default 3 unless it is the key
        // under test.
        QCOMPARE(settings->hdlcSettings()->repeatCount, key == "repeatCount" ? stored : 3);
    }

    // A time-out under the box's first second is shown as it is, one step
    // below the range; choosing a whole second replaces it, stepping back
    // down brings it back.
    void readNotReadyUnderOneSecond()
    {
        GuiFixture fixture;
        fixture.writeIni("[HdlcSettings]\nreadNotReadyTimeout=10\n");
        AppSettings* settings = fixture.load();
        SettingHdlc tab;
        auto* box = widget<QSpinBox>(&tab, "spinBoxRNRTimeout");
        // The text is compared because value() is a whole number and cannot express 10 / 1000 =
        // 0.01.
        QCOMPARE(box->text(), secondsText(box, 0.01));

        tab.save();
        QCOMPARE(fixture.iniValues().value("HdlcSettings/readNotReadyTimeout").toInt(), 10);

        box->stepUp();
        QCOMPARE(box->value(), 1);
        tab.save();
        QCOMPARE(settings->hdlcSettings()->readNotReadyTimeout, 1000);

        // The previous save replaced the stored time-out with 1000, so the page itself has to
        // remember the original 10 ms to offer it again.
        box->stepDown();
        QCOMPARE(box->text(), secondsText(box, 0.01));
        tab.save();
        QCOMPARE(fixture.iniValues().value("HdlcSettings/readNotReadyTimeout").toInt(), 10);
    }

    void saveTakesEveryBox()
    {
        GuiFixture fixture;
        fixture.load();
        SettingHdlc tab;
        // The values differ from the defaults and from one another, so a box that is ignored or
        // saved under another box's key shows up.
        const int values[] = {64, 512, 2, 3, 45, 7};
        for (int i = 0; i < 6; ++i)
            widget<QSpinBox>(&tab, boxes[i])->setValue(values[i]);
        tab.save();
        const QVariantMap file = fixture.iniValues();
        // Entry 4 was entered as 45 s and is stored as 45000 ms; the others are stored as entered.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(file.value(QString("HdlcSettings/") + keys[i]).toInt(), i == 4 ? 45000 : values[i]);
    }

    void restoreDefaultsChangesOnlyTheWidgets()
    {
        GuiFixture fixture;
        fixture.writeIni("[HdlcSettings]\npayloadSizeTx=512\npayloadSizeRx=256\nwindowsSizeTx=7\nwindowsSizeRx=7\n"
                         "readNotReadyTimeout=5000\nrepeatCount=9\n");
        AppSettings* settings = fixture.load();
        const QByteArray before = fixture.iniText();
        SettingHdlc tab;
        tab.restoreDefaults();

        // The 0 is the time-out: 10 ms comes to no whole second, so value() is 0 although the text
        // reads 0.01.
        const int shown[] = {128, 128, 1, 1, 0, 3};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(widget<QSpinBox>(&tab, boxes[i])->value(), shown[i]);
        // The default of 10 ms is under a second.
        auto* box = widget<QSpinBox>(&tab, "spinBoxRNRTimeout");
        QCOMPARE(box->text(), secondsText(box, 0.01));
        QCOMPARE(fixture.iniText(), before);
        QCOMPARE(settings->hdlcSettings()->repeatCount, 9);

        tab.save();
        const QVariantMap file = fixture.iniValues();
        // The time-out must be saved as the real default of 10 ms, not as the 0 that value()
        // reported.
        const int stored[] = {128, 128, 1, 1, 10, 3};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(file.value(QString("HdlcSettings/") + keys[i]).toInt(), stored[i]);
    }
};

KALVIO_TEST(SettingHdlcTest)
#include "tst_SettingHdlcTest.moc"
