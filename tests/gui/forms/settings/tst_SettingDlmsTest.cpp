/*
 * Checks how the DLMS page carries three settings between the [DlmsSettings] group and its
 * widgets: APDU size, keep-alive switch and keep-alive interval. The cases write a group, load it,
 * build the page, then change widgets or save and compare the file or the loaded settings. The
 * interval is stored in milliseconds and shown in whole seconds, so an untouched field must keep
 * its exact stored value while a changed one is converted back.
 */
#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingDlms.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QtTest>

class SettingDlmsTest : public QObject
{
    Q_OBJECT
private slots:
    void shows_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("apdu");
        QTest::addColumn<bool>("keepAlive");
        QTest::addColumn<int>("interval");
        // No file is written for this row, so it states the defaults: 1024, keep-alive on, 30 s.
        QTest::newRow("no file") << QByteArray() << 1024 << true << 30;
        QTest::newRow("stored") << QByteArray("maximumApduSize=512\nkeepAliveEnabled=false\nkeepAliveTimeout=60000")
                                << 512 << false << 60;
        // Values outside the box's range appear as stored, here and in the next row, and are not
        // pulled to the nearest limit.
        QTest::newRow("APDU above the range") << QByteArray("maximumApduSize=2048") << 2048 << true << 30;
        QTest::newRow("APDU below the range") << QByteArray("maximumApduSize=50") << 50 << true << 30;
        // 45500 / 1000 gives 45, with 500 ms lost from the display.
        QTest::newRow("interval rounded down") << QByteArray("keepAliveTimeout=45500") << 1024 << true << 45;
        QTest::newRow("interval beyond the range") << QByteArray("keepAliveTimeout=200000") << 1024 << true << 200;
    }
    void shows()
    {
        QFETCH(QByteArray, group);
        QFETCH(int, apdu);
        QFETCH(bool, keepAlive);
        QFETCH(int, interval);
        GuiFixture fixture;
        if (!group.isEmpty())
            fixture.writeIni("[DlmsSettings]\n" + group + "\n");
        fixture.load();
        SettingDlms tab;
        QCOMPARE(tab.title(), QString("DLMS parameters"));
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxMaxApduSize")->value(), apdu);
        QCOMPARE(widget<QCheckBox>(&tab, "checkBoxKeepAlive")->isChecked(), keepAlive);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxKeepAliveInterval")->value(), interval);
    }

    // Guards against saving the displayed numbers: 45 shown for 45500 would come back as 45000.
    void untouchedSaveKeepsStoredValues()
    {
        GuiFixture fixture;
        fixture.writeIni("[DlmsSettings]\nmaximumApduSize=2048\nkeepAliveEnabled=true\nkeepAliveTimeout=45500\n");
        fixture.load();
        SettingDlms tab;
        tab.save();
        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("DlmsSettings/maximumApduSize").toInt(), 2048);
        QCOMPARE(file.value("DlmsSettings/keepAliveTimeout").toInt(), 45500);
    }

    void saveTakesChangedFields()
    {
        GuiFixture fixture;
        fixture.writeIni("[DlmsSettings]\nmaximumApduSize=2048\nkeepAliveEnabled=true\nkeepAliveTimeout=45500\n");
        AppSettings* settings = fixture.load();
        SettingDlms tab;
        widget<QSpinBox>(&tab, "spinBoxMaxApduSize")->setValue(512);
        // 46 and not 45, because the box already shows 45 for 45500 ms; setting 45 would change
        // nothing.
        widget<QSpinBox>(&tab, "spinBoxKeepAliveInterval")->setValue(46);
        tab.save();
        QCOMPARE(settings->dlmsSettings()->maximumApduSize, 512);
        // The new value is 46 * 1000, without the 500 ms of the old one.
        QCOMPARE(settings->dlmsSettings()->keepAliveTimeout, 46000);
        QCOMPARE(fixture.iniValues().value("DlmsSettings/keepAliveTimeout").toInt(), 46000);
    }

    // The interval stays editable and stored while keep-alive is off.
    void keepAliveOffKeepsTheInterval()
    {
        GuiFixture fixture;
        // The switch is missing from this group, so it starts at its default of on and unticking
        // it below is a real change.
        fixture.writeIni("[DlmsSettings]\nkeepAliveTimeout=60000\n");
        fixture.load();
        SettingDlms tab;
        widget<QCheckBox>(&tab, "checkBoxKeepAlive")->setChecked(false);
        QVERIFY(widget<QSpinBox>(&tab, "spinBoxKeepAliveInterval")->isEnabled());
        tab.save();
        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("DlmsSettings/keepAliveEnabled").toBool(), false);
        QCOMPARE(file.value("DlmsSettings/keepAliveTimeout").toInt(), 60000);
    }

    // The three stored values all differ from the defaults, so a field that was not reset would be
    // noticed.
    void restoreDefaultsChangesOnlyTheWidgets()
    {
        GuiFixture fixture;
        fixture.writeIni("[DlmsSettings]\nmaximumApduSize=256\nkeepAliveEnabled=false\nkeepAliveTimeout=5000\n");
        AppSettings* settings = fixture.load();
        const QByteArray before = fixture.iniText();
        SettingDlms tab;
        tab.restoreDefaults();
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxMaxApduSize")->value(), 1024);
        QVERIFY(widget<QCheckBox>(&tab, "checkBoxKeepAlive")->isChecked());
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxKeepAliveInterval")->value(), 30);
        QCOMPARE(fixture.iniText(), before);
        // Until save() the program keeps working with the stored 256, although the box already
        // shows 1024.
        QCOMPARE(settings->dlmsSettings()->maximumApduSize, 256);

        tab.save();
        QCOMPARE(settings->dlmsSettings()->maximumApduSize, 1024);
        QCOMPARE(settings->dlmsSettings()->keepAliveEnabled, true);
        // The restored 30 s is stored as 30 * 1000 ms.
        QCOMPARE(settings->dlmsSettings()->keepAliveTimeout, 30000);
    }
};

KALVIO_TEST(SettingDlmsTest)
#include "tst_SettingDlmsTest.moc"
