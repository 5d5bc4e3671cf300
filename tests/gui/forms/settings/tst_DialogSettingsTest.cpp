/*
 * Drives the settings dialog through its own widgets and compares what the user sees, what the
 * program holds in memory and what settings.ini contains. Most tests write an ini file, load it
 * and only then build the dialog, so the pages start from known values. Message boxes are
 * collected as they appear, and their texts are compared as whole lists, so a missing, extra or
 * reordered box fails. Apply must change only what was edited or reset, and Cancel must leave both
 * file and memory as they were.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DialogSettings.h"
#include "Designer.h"
#include "GuiFixture.h"
#include "ModalAnswerer.h"
#include "OtherCopy.h"
#include "SettingTcpConnection.h"
#include "TabWidgets.h"
#include "TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>

namespace {

// These texts are compared whole with what the boxes say, so a change of wording in the dialog has
// to be repeated here.
const QString restartNotice = "Some elements will only be changed after restarting the application.";
const QString savedNotice = "Settings have been saved";
const QString notSavedWarning = "Settings have not been saved: \"settings.ini\" cannot be written.";

// In page order: the index is both the list row and the tab index, so titles[4] must be the
// heading of row 4. Moving a page means moving its title here.
const QStringList titles = {"COM port settings", "TCP connection settings", "Profile generic settings",
                            "DLMS parameters", "HDLC parameters", "Interface settings"};
// Section names in the ini file. They are matched as key prefixes, so their order does not matter
// to the check.
const QStringList groups = {"SerialPortSettings", "TCPSettings", "ProfileGeneric",
                            "DlmsSettings", "HdlcSettings", "InterfaceSettings"};

// A value in every field of the six groups that no page shows exactly, and
// the keys no page shows at all.
const QByteArray unusualFile = R"([DlmsSettings]
maximumApduSize=2048
keepAliveEnabled=false
keepAliveTimeout=45500

[HdlcSettings]
payloadSizeTx=4000
payloadSizeRx=16
windowsSizeTx=7
windowsSizeRx=5
readNotReadyTimeout=10
repeatCount=15

[SerialPortSettings]
COMPort=/dev/ttyUSB7
readTimeOut=2500
stopBits=2
parity=even
baudRate=14400
dataBits=7

[TCPSettings]
ipAddressesHistory=10.1.1.1, 10.1.1.2
ipPortsHistory=4059
readTimeOut=45000
useProxy=false

[ProfileGeneric]
captureObjectRead=true
depthRead=false
countRead=false
blockRead=false
blockSize=150

[InterfaceSettings]
theme=:skins/pink
language=ru_RU
displayObis=true
displaySerialNumberName=true
limitBlocks=20000

[MainWindow]
width=900
)";

// Tells the skins apart: dark and light differ here.
QColor highlightedText()
{
    // The palette is the application's, not a window's, so it can be read after the dialog is
    // gone. Naming the Active group keeps the answer independent of which window has the focus.
    return QApplication::palette().color(QPalette::Active, QPalette::HighlightedText);
}

// The search goes through all levels of children, so a button may move to another layout or
// container, but renaming it in the form ends the run through qFatal.
QPushButton* button(const DialogSettings& dialog, const char* name)
{
    return widget<QPushButton>(&dialog, name);
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. There are no fields, so every test builds its own fixture and dialog.
class DialogSettingsTest : public QObject
{
    Q_OBJECT
private slots:
    void pages()
    {
        // Declared first and so destroyed last, after the dialog that works on its settings.
        GuiFixture fixture;
        fixture.load();
        DialogSettings dialog;
        QCOMPARE(dialog.windowTitle(), "Settings - " + Utils::applicationTitle());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));

        auto* list = widget<QListWidget>(&dialog, "listWidget");
        auto* tabs = widget<QTabWidget>(&dialog, "tabWidget");
        auto* label = widget<QLabel>(&dialog, "label");
        QCOMPARE(list->count(), 6);
        QCOMPARE(tabs->count(), 6);
        // This dialog is not shown, so isVisible() would be false whatever the state of the bar;
        // isHidden() asks about the bar itself.
        QVERIFY(tabs->tabBar()->isHidden());
        // 200 wide, or as wide as the longest page title needs.
        QVERIFY(list->minimumWidth() >= 200);
        // Equal limits fix the width, so resizing the dialog does not resize the list.
        QCOMPARE(list->maximumWidth(), list->minimumWidth());
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(list->item(row)->text(), titles[row]);
            QCOMPARE(tabs->tabText(row), titles[row]);
            QVERIFY(!list->item(row)->icon().isNull());
            QCOMPARE(list->item(row)->sizeHint(), QSize(0, 40));
        }
        // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed in a
        // field could then trigger it in the middle of an edit.
        for (const char* name : {"pushButtonApply", "pushButtonRestoreDefaults", "pushButtonCancel"})
            QVERIFY(!button(dialog, name)->autoDefault());

        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(label->text(), titles[0]);
        // Choosing a row has to move both the tab and the heading at once: no events are processed
        // before the checks.
        list->setCurrentRow(4);
        QCOMPARE(tabs->currentIndex(), 4);
        QCOMPARE(label->text(), titles[4]);

        // A new dialog opens on the first page again.
        DialogSettings again;
        QCOMPARE(widget<QLabel>(&again, "label")->text(), titles[0]);
    }

    void applyWritesEveryGroupAndStaysOpen()
    {
        GuiFixture fixture;
        // A section that belongs to none of the six groups, to show that Apply does not rebuild
        // the file from the pages alone.
        fixture.writeIni("[Custom]\nnote=kept\n");
        fixture.load();
        ModalAnswerer answerer;
        DialogSettings dialog;
        dialog.show();
        // mouseClick sends mouse events, which need a shown widget, hence the show() above. Tests
        // that use click() can do without it.
        QTest::mouseClick(button(dialog, "pushButtonApply"), Qt::LeftButton);

        // Both boxes come even though nothing was edited, the restart notice first.
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice}));
        for (const auto& box : answerer.boxes()) {
            QCOMPARE(box.icon, QMessageBox::Information);
            QCOMPARE(box.title, Utils::applicationTitle());
        }
        QVERIFY(dialog.isVisible());
        const QVariantMap file = fixture.iniValues();
        for (const QString& group : groups) {
            // One key is enough for a group. The added slash makes the whole section name match,
            // so a longer name with the same beginning does not count.
            const bool written = std::any_of(file.keyBegin(), file.keyEnd(),
                                             [&](const QString& key) { return key.startsWith(group + "/"); });
            QVERIFY2(written, qPrintable(group));
        }
        QCOMPARE(file.value("Custom/note").toString(), QString("kept"));
    }

    // Nothing the engineer did not touch changes on Apply, even values the
    // pages cannot show as they are.
    void applyKeepsUntouchedSettings()
    {
        GuiFixture fixture;
        fixture.writeIni(unusualFile);
        fixture.load();
        const QVariantMap before = fixture.iniValues();
        ModalAnswerer answerer;
        DialogSettings dialog;
        // The only edit in this test, from 2048 to 512; every other key must come out as it went
        // in.
        widget<QSpinBox>(&dialog, "spinBoxMaxApduSize")->setValue(512);
        button(dialog, "pushButtonApply")->click();
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice}));

        QVariantMap expected = before;
        expected.insert("DlmsSettings/maximumApduSize", "512");
        const QVariantMap after = fixture.iniValues();
        // Comparing the keys first catches one that Apply added or dropped, which the loop over
        // the expected values could miss. The map sorts its keys, so their order in the file plays
        // no part.
        QCOMPARE(after.keys(), expected.keys());
        for (const QString& key : expected.keys())
            QVERIFY2(after.value(key) == expected.value(key), qPrintable(key));
        // Both maps come from the same reader, so two values are also checked against the numbers
        // written in unusualFile.
        QCOMPARE(after.value("SerialPortSettings/baudRate").toInt(), 14400);
        QCOMPARE(after.value("HdlcSettings/readNotReadyTimeout").toInt(), 10);
    }

    // Another copy of the program saved settings while this one's dialog was
    // open; Apply, clicked once or twice, writes only what was edited here.
    // (The other copy's changes alter the file's length, by which, and its
    // time, a copy notices another's save.)
    void applyKeepsWhatAnotherCopySaved()
    {
        GuiFixture fixture;
        fixture.writeIni(unusualFile);
        fixture.load();
        ModalAnswerer answerer;
        DialogSettings dialog;
        dialog.show();
        QVERIFY(TestSupport::OtherCopy::run(fixture.path(QString()),
                                            {"SerialPortSettings/baudRate=115200",
                                             "TCPSettings/ipAddressesHistory=10.9.9.9|10.1.1.1",
                                             "InterfaceSettings/limitBlocks=700"}));

        // The TCP time-out, shown in seconds.
        auto* timeout = widget<QSpinBox>(dialog.findChild<SettingTcpConnection*>(), "spinBoxReadTimeout");
        // Typing replaces the selection. The stored 45000 is shown as 45, which becomes 20 and is
        // written as 20000; without the selection the digits would join the old ones.
        timeout->selectAll();
        QTest::keyClicks(timeout, "20");
        QTest::mouseClick(button(dialog, "pushButtonApply"), Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice}));
        // The second click must not take the values the first one left on the pages for new edits.
        // The answerer is not cleared, so the list grows to four texts.
        QTest::mouseClick(button(dialog, "pushButtonApply"), Qt::LeftButton);
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice, restartNotice, savedNotice}));

        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("TCPSettings/readTimeOut").toInt(), 20000);
        QCOMPARE(file.value("SerialPortSettings/baudRate").toInt(), 115200);
        QCOMPARE(file.value("TCPSettings/ipAddressesHistory").toStringList(), QStringList({"10.9.9.9", "10.1.1.1"}));
        QCOMPARE(file.value("InterfaceSettings/limitBlocks").toInt(), 700);
    }

    // Restored defaults live on the pages until Apply, so Cancel has nothing to undo in the file
    // or in the settings in memory.
    void restoreDefaultsThenCancel()
    {
        GuiFixture fixture;
        fixture.writeIni(unusualFile);
        AppSettings* settings = fixture.load();
        // The raw text is kept, not the values, so even a rewrite that only reorders or reformats
        // the file would be noticed.
        const QByteArray before = fixture.iniText();
        ModalAnswerer answerer;
        {
            // The inner scope destroys the dialog before the checks below, so anything written
            // while it closes is caught too.
            DialogSettings dialog;
            dialog.show();
            button(dialog, "pushButtonRestoreDefaults")->click();
            // Every page, shown or not.
            QCOMPARE(widget<QSpinBox>(&dialog, "spinBoxMaxApduSize")->value(), 1024);
            QCOMPARE(widget<QSpinBox>(&dialog, "spinBoxRepeatCount")->value(), 3);
            QCOMPARE(widget<QSpinBox>(&dialog, "spinBoxItemCount")->value(), 5);
            // The interface page switches to the dark skin at once.
            QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{restartNotice}, 20000);
            button(dialog, "pushButtonCancel")->click();
            // Rejected is 0, which is also the result of a dialog that has not finished, so it is
            // the visibility that shows Cancel closed it.
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(fixture.iniText(), before);
        QCOMPARE(settings->dlmsSettings()->maximumApduSize, 2048);
        QCOMPARE(settings->interfaceSettings()->theme, QString(":skins/pink"));

        // A new dialog must show the stored 15 again, not the default 3 that the cancelled one
        // displayed.
        DialogSettings reopened;
        QCOMPARE(widget<QSpinBox>(&reopened, "spinBoxRepeatCount")->value(), 15);
    }

    // A skin chosen, or put back by "Restore defaults", shows at once; Cancel
    // leaves the window in the skin the file keeps.
    void cancelPutsTheSkinBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("restoreDefaults");
        // Each row has to end in the other skin. The default skin is dark, so the row that
        // restores defaults starts from light; from dark, nothing would change.
        QTest::newRow("light chosen over dark") << ":skins/dark" << false;
        QTest::newRow("defaults over light") << ":skins/light" << true;
    }
    void cancelPutsTheSkinBack()
    {
        QFETCH(QString, stored);
        QFETCH(bool, restoreDefaults);
        GuiFixture fixture;
        fixture.writeIni("[InterfaceSettings]\ntheme=" + stored.toUtf8() + "\n");
        AppSettings* settings = fixture.load();
        // The palette belongs to the whole application and outlasts a row, so the stored skin is
        // put on before its colour is taken as the reference.
        Designer::loadTheme(stored);
        const QColor storedColour = highlightedText();
        const QByteArray before = fixture.iniText();
        ModalAnswerer answerer;
        {
            DialogSettings dialog;
            dialog.show();
            if (restoreDefaults)
                button(dialog, "pushButtonRestoreDefaults")->click();
            else
                widget<QComboBox>(&dialog, "comboBoxTheme")->setCurrentText("Light");
            // The notice may arrive after the click has returned. The check keeps processing
            // events for up to 20 seconds and goes on as soon as the list matches.
            QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{restartNotice}, 20000);
            // Proves that the skin really changed; otherwise the colour check after Cancel would
            // pass without anything having been put back.
            QVERIFY(highlightedText() != storedColour);
            button(dialog, "pushButtonCancel")->click();
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The dialog is already destroyed here, so the old skin has to return without its help,
        // again with time allowed for it.
        QTRY_COMPARE_WITH_TIMEOUT(highlightedText(), storedColour, 20000);
        QCOMPARE(fixture.iniText(), before);
        QCOMPARE(settings->interfaceSettings()->theme, stored);
    }

    void restoreDefaultsThenApply()
    {
        GuiFixture fixture;
        fixture.writeIni(unusualFile);
        AppSettings* settings = fixture.load();
        ModalAnswerer answerer;
        DialogSettings dialog;
        dialog.show();
        button(dialog, "pushButtonRestoreDefaults")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.texts(), QStringList{restartNotice}, 20000);
        // Drops the notice caused by the change of skin, so that the next comparison sees only the
        // two boxes from Apply.
        answerer.clear();
        button(dialog, "pushButtonApply")->click();
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice}));

        // The file began with other values, for example 2048, 14400 and even parity, so 1024, 9600
        // and none can only come from the restored pages.
        const QVariantMap file = fixture.iniValues();
        QCOMPARE(file.value("DlmsSettings/maximumApduSize").toInt(), 1024);
        QCOMPARE(file.value("DlmsSettings/keepAliveEnabled").toBool(), true);
        QCOMPARE(file.value("DlmsSettings/keepAliveTimeout").toInt(), 30000);
        QCOMPARE(file.value("HdlcSettings/readNotReadyTimeout").toInt(), 10);
        QCOMPARE(file.value("HdlcSettings/payloadSizeTx").toInt(), 128);
        QCOMPARE(file.value("SerialPortSettings/baudRate").toInt(), 9600);
        QCOMPARE(file.value("SerialPortSettings/parity").toString(), QString("none"));
        QCOMPARE(file.value("ProfileGeneric/blockSize").toInt(), 5);
        QCOMPARE(file.value("InterfaceSettings/theme").toString(), QString(":skins/dark"));
        QCOMPARE(file.value("InterfaceSettings/limitBlocks").toInt(), 500000);
        // What no page shows keeps its value.
        QCOMPARE(file.value("SerialPortSettings/COMPort").toString(), QString("/dev/ttyUSB7"));
        QCOMPARE(file.value("TCPSettings/ipAddressesHistory").toStringList(), QStringList({"10.1.1.1", "10.1.1.2"}));
        QCOMPARE(file.value("InterfaceSettings/displaySerialNumberName").toBool(), true);
        QCOMPARE(file.value("MainWindow/width").toInt(), 900);
        // Apply updates the settings in memory as well as the file.
        QCOMPARE(settings->serialPortSettings()->baudRate, 9600);
    }

    // "Settings have been saved" only when the file was written.
    void applyReportsAFileThatCannotBeWritten()
    {
        GuiFixture fixture;
        fixture.writeIni("[DlmsSettings]\nmaximumApduSize=512\n");
        AppSettings* settings = fixture.load();
        WarningCapture warnings;
        ModalAnswerer answerer;
        DialogSettings dialog;

        // A folder in the file's place cannot be replaced by a file.
        QVERIFY(QFile::remove(fixture.path("settings.ini")));
        // The dialog was built while the file was still good, so only the write fails. The file is
        // removed first because mkdir needs the name to be free.
        QVERIFY(QDir().mkdir(fixture.path("settings.ini")));
        button(dialog, "pushButtonApply")->click();
        QCOMPARE(answerer.texts(), QStringList({restartNotice, notSavedWarning}));
        QCOMPARE(answerer.boxes().last().icon, QMessageBox::Warning);
        // 512 differs from the default 1024, so this shows that a failed write does not reset the
        // value in memory.
        QCOMPARE(settings->dlmsSettings()->maximumApduSize, 512);

        // rmdir removes only an empty folder, so this also shows that the failed Apply left
        // nothing inside it.
        QVERIFY(QDir().rmdir(fixture.path("settings.ini")));
        answerer.clear();
        button(dialog, "pushButtonApply")->click();
        QCOMPARE(answerer.texts(), QStringList({restartNotice, savedNotice}));
        // The original file was deleted and nothing was edited, so 512 must come from what the
        // program still held: a failed Apply can simply be repeated.
        QCOMPARE(fixture.iniValues().value("DlmsSettings/maximumApduSize").toInt(), 512);
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included in that same file, after the class it
// describes.
KALVIO_TEST(DialogSettingsTest)
#include "tst_DialogSettingsTest.moc"
