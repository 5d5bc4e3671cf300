/*
 * Checks the tab for profile generic settings against a real ini file. Each test writes the file
 * through GuiFixture, loads it into AppSettings and only then builds the tab, because the widgets
 * take their values while the tab is constructed. Edits stay in the widgets until save() carries
 * them to the settings and the file, so the tests compare all three places.
 */
#include "AppSettings.h"
#include "GuiFixture.h"
#include "SettingProfileGeneric.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QtTest>

namespace {
// The two arrays run in parallel: box i belongs to key i, and states[i] and defaults[i] in the
// tests use the same order. Index 3, checkBoxItemRead with blockRead, also shows and hides the
// group box.
const char* const checkBoxes[] = {"checkBoxCaptureObjectRead", "checkBoxDepthRead", "checkBoxItemCountRead",
                                  "checkBoxItemRead"};
const char* const keys[] = {"captureObjectRead", "depthRead", "countRead", "blockRead"};
} // namespace

class SettingProfileGenericTest : public QObject
{
    Q_OBJECT
private slots:
    void showsAndSavesEveryBox_data()
    {
        QTest::addColumn<QVector<bool>>("states");
        QTest::newRow("first only") << QVector<bool>{true, false, false, false};
        QTest::newRow("all") << QVector<bool>{true, true, true, true};
        QTest::newRow("none") << QVector<bool>{false, false, false, false};
        // The counterpart of "first only": the group must show although the other three boxes are
        // clear.
        QTest::newRow("by entry only") << QVector<bool>{false, false, false, true};
    }
    void showsAndSavesEveryBox()
    {
        QFETCH(QVector<bool>, states);
        GuiFixture fixture;
        QByteArray ini = "[ProfileGeneric]\nblockSize=12\n";
        for (int i = 0; i < 4; ++i)
            ini += QByteArray(keys[i]) + (states[i] ? "=true\n" : "=false\n");
        fixture.writeIni(ini);
        fixture.load();
        SettingProfileGeneric tab;
        QCOMPARE(tab.title(), QString("Profile generic settings"));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(widget<QCheckBox>(&tab, checkBoxes[i])->isChecked(), states[i]);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxItemCount")->value(), 12);
        // isHidden() is asked because the tab itself is not shown here; isVisible() would be false
        // for a child of an unshown window in both cases.
        QCOMPARE(widget<QGroupBox>(&tab, "groupBox")->isHidden(), !states[3]);

        // Inverted, so every box must be read.
        for (int i = 0; i < 4; ++i)
            widget<QCheckBox>(&tab, checkBoxes[i])->setChecked(!states[i]);
        tab.save();
        const QVariantMap file = fixture.iniValues();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(file.value(QString("ProfileGeneric/") + keys[i]).toBool(), !states[i]);
    }

    void groupFollowsTheByEntryBox()
    {
        GuiFixture fixture;
        fixture.writeIni("[ProfileGeneric]\nblockRead=false\nblockSize=12\n");
        AppSettings* settings = fixture.load();
        SettingProfileGeneric tab;
        auto* byEntry = widget<QCheckBox>(&tab, "checkBoxItemRead");
        auto* group = widget<QGroupBox>(&tab, "groupBox");
        QVERIFY(group->isHidden());

        byEntry->setChecked(true);
        QVERIFY(!group->isHidden());
        // The 12 was filled in although the group was hidden when the tab was built.
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxItemCount")->value(), 12);

        // Hidden, but its value is still stored.
        widget<QSpinBox>(&tab, "spinBoxItemCount")->setValue(20);
        byEntry->setChecked(false);
        QVERIFY(group->isHidden());
        tab.save();
        QCOMPARE(settings->profileGenericSettings()->blockSize, 20);
        QCOMPARE(settings->profileGenericSettings()->blockRead, false);
    }

    void blockSizeRange()
    {
        GuiFixture fixture;
        fixture.writeIni("[ProfileGeneric]\nblockSize=150\n");
        AppSettings* settings = fixture.load();
        SettingProfileGeneric tab;
        auto* count = widget<QSpinBox>(&tab, "spinBoxItemCount");
        // QSpinBox stops at 99 unless given another maximum, so 150 shows that the box has a wider
        // range and does not clamp a stored value.
        QCOMPARE(count->value(), 150);
        tab.save();
        QCOMPARE(fixture.iniValues().value("ProfileGeneric/blockSize").toInt(), 150);

        // The store keeps no block of 0 entries: the box goes no lower than 1.
        count->setValue(0);
        QCOMPARE(count->value(), 1);
        tab.save();
        QCOMPARE(settings->profileGenericSettings()->blockSize, 1);
    }

    void restoreDefaultsChangesOnlyTheWidgets()
    {
        GuiFixture fixture;
        // Every box is stored as the opposite of its default, and 40 differs from the default of
        // 5, so each widget has to move.
        fixture.writeIni("[ProfileGeneric]\ncaptureObjectRead=true\ndepthRead=false\ncountRead=false\n"
                         "blockRead=false\nblockSize=40\n");
        AppSettings* settings = fixture.load();
        const QByteArray before = fixture.iniText();
        SettingProfileGeneric tab;
        tab.restoreDefaults();

        const bool defaults[] = {false, true, true, true};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(widget<QCheckBox>(&tab, checkBoxes[i])->isChecked(), defaults[i]);
        QVERIFY(!widget<QGroupBox>(&tab, "groupBox")->isHidden());
        QCOMPARE(widget<QSpinBox>(&tab, "spinBoxItemCount")->value(), 5);
        // Without save() neither the file nor the loaded settings may follow the widgets.
        QCOMPARE(fixture.iniText(), before);
        QCOMPARE(settings->profileGenericSettings()->blockSize, 40);
    }
};

KALVIO_TEST(SettingProfileGenericTest)
#include "tst_SettingProfileGenericTest.moc"
