/*
 * Checks the interface page: skin, language, OBIS display and block limit. Most choices wait for
 * save(), but two things happen earlier. Stored names the page does not offer are corrected in the
 * file while the page is being built, and choosing a skin applies it to the running application at
 * once without storing it. The skin switch finishes in the event loop and ends with a modal
 * notice, so those cases install a ModalAnswerer and wait for its recorded texts before checking
 * the result. Palette and style sheet belong to the whole application and carry over between
 * cases.
 */
#include "AppSettings.h"
#include "ChangeTheme.h"
#include "Designer.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "SettingInterface.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QtTest>

namespace {

// Returns the entries in list order, so one comparison covers the number, wording and order of the
// choices.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Tells the skins apart: dark and light differ here.
QColor highlightedText()
{
    // Reads the application's palette and not a widget's, so it reports the skin in force even
    // when the page is not shown.
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

// White under the dark skin and black under the light one.
const QColor darkHighlightedText(255, 255, 255);
const QColor lightHighlightedText(0, 0, 0);
// Compared with the whole text of the message box, so the wording must match exactly.
const QString restartNotice = "Some elements will only be changed after restarting the application.";

} // namespace

class SettingInterfaceTest : public QObject
{
    Q_OBJECT
private slots:
    void skinList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("selected");
        QTest::newRow("dark") << ":skins/dark" << QStringList{"Dark", "Light"} << "Dark";
        QTest::newRow("light") << ":skins/light" << QStringList{"Dark", "Light"} << "Light";
        // The other two rows expect a list without Pink, so the entry must depend on the stored
        // path.
        QTest::newRow("pink is offered only when stored") << ":skins/pink" << QStringList{"Dark", "Light", "Pink"}
                                                          << "Pink";
    }
    void skinList()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, names);
        QFETCH(QString, selected);
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ntheme=" + stored.toUtf8() + "\n");
        fixture.load();
        const QByteArray before = fixture.iniText();
        // Set up before the page, so that a notice raised while building or saving it would be
        // recorded and fail the last check.
        ModalAnswerer answerer;
        SettingInterface tab;
        QCOMPARE(tab.title(), QString("Interface settings"));
        auto* theme = widget<QComboBox>(&tab, "comboBoxTheme");
        QCOMPARE(items(theme), names);
        QCOMPARE(theme->currentText(), selected);
        // Building the page neither writes nor switches anything.
        QCOMPARE(fixture.iniText(), before);
        // Selecting the stored skin in the list while building must not count as the user choosing
        // it, or opening the page would start a switch.
        QVERIFY(tab.findChildren<ChangeTheme*>().isEmpty());

        tab.save();
        // The file must receive the resource path, such as :skins/dark, and not the displayed
        // name.
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/theme").toString(), stored);
        QVERIFY(answerer.boxes().isEmpty());
    }

    void languageList_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("system") << "system" << "System";
        QTest::newRow("English") << "en_EN" << "English";
        QTest::newRow("Russian") << "ru_RU" << "Русский";
    }
    void languageList()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\nlanguage=" + stored.toUtf8() + "\n");
        fixture.load();
        SettingInterface tab;
        auto* language = widget<QComboBox>(&tab, "comboBoxLanguage");
        QCOMPARE(items(language), QStringList({"System", "English", "Русский"}));
        QCOMPARE(language->currentText(), selected);

        // Saved from another selection, to see each name's code.
        language->setCurrentText(selected == "English" ? "Русский" : "English");
        // The first save stores a different language than the file began with. The row for English
        // picks Русский and expects ru_RU; the other two pick English and expect en_EN.
        tab.save();
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/language").toString(),
                 QString(selected == "English" ? "ru_RU" : "en_EN"));
        // Going back to the first name must write the original code again, which ties for example
        // System to system.
        language->setCurrentText(selected);
        tab.save();
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/language").toString(), stored);
    }

    // Stored values the page does not offer are replaced and written at once.
    void unknownValuesAreCorrectedWhileBuilding_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("language");
        QTest::newRow("unknown skin") << QByteArray("theme=:skins/blue\nlanguage=en_EN") << "Dark" << "English";
        // Paths are matched with case: :skins/Dark is not :skins/dark and counts as unknown, even
        // though the replacement happens to be the same skin. The same applies to ru_ru below.
        QTest::newRow("skin in other case") << QByteArray("theme=:skins/Dark\nlanguage=en_EN") << "Dark" << "English";
        QTest::newRow("unknown language") << QByteArray("theme=:skins/light\nlanguage=de_DE") << "Light" << "System";
        QTest::newRow("language in other case") << QByteArray("theme=:skins/light\nlanguage=ru_ru") << "Light"
                                                << "System";
    }
    void unknownValuesAreCorrectedWhileBuilding()
    {
        QFETCH(QByteArray, group);
        QFETCH(QString, theme);
        QFETCH(QString, language);
        GuiFixture fixture;
        // The extra flag is a bystander. Correcting the skin or language must not drop it from the
        // group.
        fixture.writeIni("[InterfaceSettings]\n" + group + "\ndisplaySerialNumberName=true\n");
        AppSettings* settings = fixture.load();
        SettingInterface tab;
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxTheme")->currentText(), theme);
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxLanguage")->currentText(), language);

        // No save() has been called; whatever has changed in the file by now was written while the
        // page was built.
        const QVariantMap file = fixture.iniValues();
        // The rows expect only Dark or Light and System or English, so these two-way choices are
        // enough. A row with another expected name would need more here.
        const QString themePath = theme == "Dark" ? ":skins/dark" : ":skins/light";
        const QString languageCode = language == "System" ? "system" : "en_EN";
        QCOMPARE(file.value("InterfaceSettings/theme").toString(), themePath);
        QCOMPARE(file.value("InterfaceSettings/language").toString(), languageCode);
        QCOMPARE(settings->interfaceSettings()->theme, themePath);
        QCOMPARE(file.value("InterfaceSettings/displaySerialNumberName").toBool(), true);
    }

    void obisBox()
    {
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ndisplayObis=true\n");
        AppSettings* settings = fixture.load();
        SettingInterface tab;
        auto* obis = widget<QCheckBox>(&tab, "checkBoxDisplayObis");
        QVERIFY(obis->isChecked());
        obis->setChecked(false);
        tab.save();
        QCOMPARE(settings->interfaceSettings()->displayObis, false);
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/displayObis").toBool(), false);
    }

    // A limit of 0 means no limit: the box is unticked and the group with the number is hidden.
    void limitBox_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("shown");
        QTest::newRow("no limit") << 0 << false << 0;
        QTest::newRow("limit") << 20000 << true << 20000;
        // 2147483647 is the largest 32-bit int. The spin box's range has to reach it, or the value
        // would be cut when shown and then saved smaller.
        QTest::newRow("largest") << 2147483647 << true << 2147483647;
    }
    void limitBox()
    {
        QFETCH(int, stored);
        QFETCH(bool, ticked);
        QFETCH(int, shown);
        GuiFixture fixture;
        fixture.writeIni(QString("[InterfaceSettings]\nlimitBlocks=%1\n").arg(stored).toUtf8());
        fixture.load();
        SettingInterface tab;
        QCOMPARE(widget<QCheckBox>(&tab, "checkBox")->isChecked(), ticked);
        // isHidden() and not isVisible(), because the page is never shown here and isVisible()
        // would be false for both states.
        QCOMPARE(widget<QGroupBox>(&tab, "groupBox")->isHidden(), !ticked);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBox")->value(), shown);
        QCOMPARE(widget<QSpinBox>(&tab, "spinBox")->singleStep(), 10000);
        tab.save();
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/limitBlocks").toInt(), stored);
    }

    // Follows the number through unticking and ticking. Ticking reads the limit from the settings,
    // not from what was last typed.
    void tickingTheLimitLoadsTheStoredLimit()
    {
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\nlimitBlocks=20000\n");
        AppSettings* settings = fixture.load();
        SettingInterface tab;
        auto* limit = widget<QCheckBox>(&tab, "checkBox");
        auto* blocks = widget<QSpinBox>(&tab, "spinBox");
        // Typed but not saved, so it is lost on unticking: the box goes from 30000 to 0 and then
        // back to the stored 20000.
        blocks->setValue(30000);
        limit->setChecked(false);
        QCOMPARE(blocks->value(), 0);
        limit->setChecked(true);
        QCOMPARE(blocks->value(), 20000);

        // Unticking puts 0 in the number, and that 0 is what save() stores as no limit.
        limit->setChecked(false);
        tab.save();
        QCOMPARE(settings->interfaceSettings()->limitBlocks, 0);
        // With the stored limit now 0, ticking shows 0 and saves no limit.
        limit->setChecked(true);
        QVERIFY(!widget<QGroupBox>(&tab, "groupBox")->isHidden());
        QCOMPARE(blocks->value(), 0);
        // A ticked box alone does not create a limit; the number decides what is stored.
        tab.save();
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/limitBlocks").toInt(), 0);
    }

    void saveKeepsTheSerialNumberName()
    {
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ndisplaySerialNumberName=true\n");
        fixture.load();
        SettingInterface tab;
        tab.save();
        // The flag must still be in the group after a save of the other interface settings.
        QCOMPARE(fixture.iniValues().value("InterfaceSettings/displaySerialNumberName").toBool(), true);
    }

    // The switching window is up before the skin changes; the skin is applied,
    // the window hidden, then the restart notice shown. Nothing is stored.
    void choosingASkinSwitchesAtOnce()
    {
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ntheme=:skins/dark\n");
        fixture.load();
        // Puts the application into a known skin first. The palette is shared, so a skin left over
        // from another case could already be light and make the comparison below meaningless.
        Designer::loadTheme(":skins/dark");
        const QByteArray before = fixture.iniText();

        ModalAnswerer answerer;
        bool windowHiddenAtNotice = false;
        QColor colourAtNotice;
        SettingInterface tab;
        // Records the state at the moment of the notice, because checks made after the wait could
        // not tell whether the window was hidden before or after it. The size is tested first so
        // that first() is not called on an empty list.
        answerer.setInspector([&](QMessageBox*) {
            const auto windows = tab.findChildren<ChangeTheme*>();
            windowHiddenAtNotice = windows.size() == 1 && windows.first()->isHidden();
            colourAtNotice = highlightedText();
        });
        tab.show();

        // The selection change is handled inside this call, so the switching window is already
        // there when it returns.
        widget<QComboBox>(&tab, "comboBoxTheme")->setCurrentText("Light");
        const auto windows = tab.findChildren<ChangeTheme*>();
        QCOMPARE(windows.size(), 1);
        ChangeTheme* window = windows.first();
        QVERIFY(window->isVisible());
        QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(window->windowModality(), Qt::WindowModal);
        QCOMPARE(widget<QLabel>(window, "label")->text(), QString("Switching themes..."));
        // Still white: the skin has not been replaced yet. That work is left for the event loop,
        // which gives the window a chance to appear first.
        QCOMPARE(highlightedText(), darkHighlightedText);

        // Runs the event loop until the notice has been recorded, for up to 20 s. Without it the
        // pending switch would not go on.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{restartNotice}, 20000);
        QVERIFY(windowHiddenAtNotice);
        QCOMPARE(colourAtNotice, lightHighlightedText);
        QCOMPARE(answerer.boxes().first().icon, QMessageBox::Information);
        QVERIFY(!qApp->styleSheet().isEmpty());
        // Like a cancelled dialog: the skin stays on screen, the file keeps dark.
        QCOMPARE(fixture.iniText(), before);

        // The name already selected: nothing happens.
        widget<QComboBox>(&tab, "comboBoxTheme")->setCurrentText("Light");
        // The hidden window from the first switch is still a child of the page, so 1 means that no
        // second one was created.
        QCOMPARE(tab.findChildren<ChangeTheme*>().size(), 1);
    }

    // Restoring defaults changes the fields and, because the skin selection moves from Light to
    // Dark, also starts a real skin switch.
    void restoreDefaults()
    {
        GuiFixture fixture;
        // The four settings that are reset start away from their defaults. The limit of 0 matters
        // most: the page opens unticked, with the number hidden.
        fixture.writeIni("[InterfaceSettings]\ntheme=:skins/light\nlanguage=ru_RU\ndisplayObis=true\n"
                         "limitBlocks=0\ndisplaySerialNumberName=true\n");
        AppSettings* settings = fixture.load();
        // Brings the screen in line with the stored light skin, so that the dark palette checked
        // later proves a switch took place.
        Designer::loadTheme(":skins/light");
        const QByteArray before = fixture.iniText();
        ModalAnswerer answerer;
        SettingInterface tab;
        tab.show();
        tab.restoreDefaults();

        QCOMPARE(widget<QComboBox>(&tab, "comboBoxTheme")->currentText(), QString("Dark"));
        QCOMPARE(widget<QComboBox>(&tab, "comboBoxLanguage")->currentText(), QString("System"));
        QVERIFY(!widget<QCheckBox>(&tab, "checkBoxDisplayObis")->isChecked());
        QVERIFY(widget<QCheckBox>(&tab, "checkBox")->isChecked());
        QVERIFY(!widget<QGroupBox>(&tab, "groupBox")->isHidden());
        // Ticking the box loads the stored limit, which is 0 here, so the default 500000 has to be
        // in place after that and not be overwritten by it.
        QCOMPARE(widget<QSpinBox>(&tab, "spinBox")->value(), 500000);
        QCOMPARE(tab.findChildren<ChangeTheme*>().size(), 1);
        // The palette may be compared only after the notice, since the skin is applied before it
        // appears.
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{restartNotice}, 20000);
        QCOMPARE(highlightedText(), darkHighlightedText);
        QCOMPARE(fixture.iniText(), before);
        // Language and the other stored settings stay as they were, although the skin on screen
        // has already changed.
        QCOMPARE(settings->interfaceSettings()->language, QString("ru_RU"));

        tab.save();
        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("InterfaceSettings/theme").toString(), QString(":skins/dark"));
        QCOMPARE(file.value("InterfaceSettings/language").toString(), QString("system"));
        QCOMPARE(file.value("InterfaceSettings/displayObis").toBool(), false);
        QCOMPARE(file.value("InterfaceSettings/limitBlocks").toInt(), 500000);
        // This flag is not part of the reset: it stays true through both restoring and saving.
        QCOMPARE(file.value("InterfaceSettings/displaySerialNumberName").toBool(), true);
    }
};

KALVIO_TEST(SettingInterfaceTest)
#include "tst_SettingInterfaceTest.moc"
