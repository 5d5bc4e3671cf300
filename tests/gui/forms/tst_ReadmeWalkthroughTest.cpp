/*
 * Runs the real simmeter program as a child process and drives the main window through its
 * widgets, as a user would over TCP. Each test takes the port from the first line simmeter prints,
 * moves into a temporary directory, builds the core on its own thread and then the window. The
 * working directory matters, because logs and dictionaries are looked up by relative paths. The
 * core thread is stopped while the window still exists; after that simmeter is killed and the old
 * directory restored. One test looks at how a segmented association request is logged, the other
 * walks through connecting, reading the pages and connecting again.
 */
#include "AppSettings.h"
#include "CoreThread.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "EditorActivityCalendar.h"
#include "EditorClock.h"
#include "EditorHolidays.h"
#include "EditorScriptTable.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "WidgetControls.h"
#include "WidgetCurrentEnergy.h"
#include "WidgetCurrentValues.h"
#include "WidgetDeviceState.h"
#include "WidgetObjectSelector.h"
#include "WidgetServiceInfo.h"
#include "TestPaths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QApplication>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

// The steps the README gives a newcomer, against the simmeter program itself:
// no collection yet, TCP to 127.0.0.1 and the meter's port, the public client,
// "Read" for the physical address, "Open", the builder, "Save" in the editor.
class ReadmeWalkthroughTest : public QObject
{
    Q_OBJECT

private slots:
    // First: the daily log opens in the working directory of its first use.
    void readerWithASmallReceiveSize();
    void connectAsTheReadmeSays();
};

// The association request of the log's first TX lines, taken from its
// segments (server address of 2 bytes, client address of 1).
static QByteArray loggedAssociationRequest(const QByteArray& log, int* frames)
{
    // Stays empty, with a frame count of 0, when the log holds no association request.
    QByteArray shown;
    bool following = false;
    *frames = 0;
    for (const QByteArray& line : log.split('\n')) {
        const int tx = line.indexOf("TX:\t");
        if (tx < 0)
            continue;
        // Skips the four characters of the marker; fromHex passes over blanks between the bytes.
        const QByteArray frame = QByteArray::fromHex(line.mid(tx + 4));
        // Twelve bytes are the frame without any information: flag, 2 of format, 3 of addresses,
        // control, 2 of header check, 2 of frame check and the closing flag. A control byte with
        // its lowest bit set is not an information frame.
        if (frame.size() < 12 || (quint8(frame.at(6)) & 0x01) != 0)
            continue;
        // The information starts after 9 bytes and ends 3 before the end, so a frame of 44 bytes
        // carries 32.
        const QByteArray information = frame.mid(9, frame.size() - 12);
        // Until the request has begun, frames that do not start with the LLC header E6 E6 00 and
        // the tag 60 are passed over. Later segments have no such header and are taken as they
        // come.
        if (!following && !information.startsWith(QByteArray::fromHex("E6E60060")))
            continue;
        // Removes the LLC header from the first segment, so the result starts with the tag 60.
        shown += following ? information : information.mid(3);
        ++*frames;
        // Bit 0x08 of the first format byte says that more segments follow: A8 goes on, A0 is the
        // last one.
        following = quint8(frame.at(1)) & 0x08;
        if (!following)
            break;
    }
    return shown;
}

// Limits what simmeter accepts in one frame, so that the association request with its password has
// to be split, then reads the log file back and checks that the password is masked across the
// segments.
void ReadmeWalkthroughTest::readerWithASmallReceiveSize()
{
    QProcess simmeter;
    simmeter.start(TestSupport::simmeterExe(),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--max-info-rx"), QStringLiteral("32")});
    QVERIFY(simmeter.waitForStarted());
    // readLine does not wait, so the output has to be there first.
    QVERIFY(simmeter.waitForReadyRead(30000));
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(simmeter.readLine()));
    QVERIFY(listening.hasMatch());

    QTemporaryDir dir;
    // Kept for the way back at the end. The settings are reloaded after the change of directory,
    // and the core is built after both.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    AppSettings::reloadForTests();
    auto* control = new Dictionary::DictionaryControl;
    control->loadCollections();
    auto* core = new DlmsApp::Core(control);
    QThread* thread = CoreThread::start(core);
    {
        MainWindow window(core);
        window.show();
        // No collection for the reader: the builder opens, "Cancel" resets the link.
        TestSupport::ModalAnswerer answerer;
        // Queued before the click on "Open", since the answer must be ready when the dialog comes
        // up.
        answerer.expect(TestSupport::ModalAnswerer::cancel());
        auto* page = window.findChild<WidgetConnection*>();
        // Widgets are found by object name; a name that no longer exists gives null, which the
        // callers do not check.
        const auto field = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        const auto button = [page](const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); };
        page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"))->setCurrentText(QStringLiteral("TCP connection"));
        field("lineEditIpAddress")->setText(QStringLiteral("127.0.0.1"));
        field("lineEditIpPort")->setText(listening.captured(1));
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))
            ->setCurrentText(QStringLiteral("Readout reader (low)"));
        field("lineEditPassword")->setText(QStringLiteral("123456"));
        field("lineEditAddress")->setText(QStringLiteral("0011"));
        button("pushButtonOpen")->click();
        // Gives the log's content when the folder holds exactly one file, and nothing otherwise,
        // so the waits below simply try again until the file is there.
        const auto logged = [] {
            const QStringList names = QDir(QStringLiteral("logs")).entryList(QDir::Files);
            QFile file(QStringLiteral("logs/") + names.value(0));
            return names.size() == 1 && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(logged().contains("Connection established"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, 30000);
        QCOMPARE(answerer.seen().at(0).className, QStringLiteral("Dictionary::DialogCollectionBuilder"));
        QVERIFY(!core->isReady());
        // Both signs are awaited: the core has let go of its link and the page offers "Open"
        // again.
        QTRY_VERIFY_WITH_TIMEOUT(!core->io() && !button("pushButtonOpen")->isHidden(), 30000);
        // The core is stopped before the log is read for the last time below.
        QVERIFY(CoreThread::stop(thread, core));

        int frames = 0;
        const QByteArray aarq = loggedAssociationRequest(logged(), &frames);
        // With a single frame the test would say nothing about masking across segments.
        QVERIFY2(frames > 1, "the request went in one frame");
        // The password field keeps its true length: AC with 8 bytes, in it 80 with 6 bytes, then
        // six asterisks (2A), one for each character of "123456".
        QVERIFY(aarq.contains(QByteArray::fromHex("AC0880062A2A2A2A2A2A")));
        // Looks for the pairs 12, 23, 34, 45 and 56, so that a piece of the password left readable
        // is found even if the segments cut the rest away.
        for (int i = 0; i + 1 < 6; ++i)
            QVERIFY(!aarq.contains(QByteArray("123456").mid(i, 2)));
    }
    simmeter.kill();
    simmeter.waitForFinished();
    QDir::setCurrent(previous);
}

// Does the whole walk in one window, and the steps build on each other: the detected address is
// used by "Open", the saved collection fills the pages, and the second "Open" relies on the file
// the first one stored. A wait after a read keeps the next step from starting on a page that is
// still busy.
void ReadmeWalkthroughTest::connectAsTheReadmeSays()
{
    QProcess simmeter;
    simmeter.start(TestSupport::simmeterExe(), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(simmeter.waitForStarted());
    QVERIFY(simmeter.waitForReadyRead(30000));
    const QRegularExpressionMatch listening =
        QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(simmeter.readLine()));
    QVERIFY(listening.hasMatch());

    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    AppSettings::reloadForTests();
    auto* control = new Dictionary::DictionaryControl;
    control->loadCollections();
    auto* core = new DlmsApp::Core(control);
    QThread* thread = CoreThread::start(core);
    {
        MainWindow window(core);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        const auto field = [page](const char* name) { return page->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        const auto button = [page](const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); };
        const auto label = [page](const char* name) { return page->findChild<QLabel*>(QString::fromLatin1(name)); };

        page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"))->setCurrentText(QStringLiteral("TCP connection"));
        field("lineEditIpAddress")->setText(QStringLiteral("127.0.0.1"));
        field("lineEditIpPort")->setText(listening.captured(1));
        page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))
            ->setCurrentText(QStringLiteral("Public client (without password)"));
        // Not set by the test: the logical address has to be 1 without the user typing it.
        QCOMPARE(field("lineEditLogicalAddress")->text(), QStringLiteral("1"));
        page->findChild<QComboBox*>(QStringLiteral("comboBoxTypeAddress"))->setCurrentText(QStringLiteral("Physical"));
        button("pushButtDetectAddress")->click();
        // The detected address is looked at once the page accepts input again.
        QTRY_VERIFY_WITH_TIMEOUT(page->isEnabled(), 30000);
        QCOMPARE(field("lineEditAddress")->text(), QStringLiteral("0011"));

        TestSupport::ModalAnswerer answerer;
        QStringList shown;
        // The handlers are used in the order they are queued. This one notes the builder's texts
        // and presses nothing; the next notes the editor's texts and presses "Save".
        answerer.expect([&shown](QWidget* builder) {
            shown << builder->windowTitle() << builder->findChild<QLabel*>(QStringLiteral("label"))->text();
        });
        answerer.expect([&shown](QWidget* editor) {
            shown << editor->windowTitle()
                  << editor->findChild<QLineEdit*>(QStringLiteral("lineEditCollectionName"))->text();
            editor->findChild<QPushButton*>(QStringLiteral("pushButtonSave"))->click();
        });
        button("pushButtonOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(core->isReady(), 30000);
        // Four texts in this order show that the builder came first and the editor second, with
        // the collection name already filled in.
        QCOMPARE(shown, (QStringList{"Collection builder", "Gathering a collection of objects", "Collection editor",
                                     "LLC Velmar - Z43M.10-GK"}));
        // A relative path, so the file lies in the temporary directory and no earlier run can have
        // left it there.
        QVERIFY(QFile::exists(QStringLiteral("dictionaries/LLC Velmar.xml")));
        QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("LLC Velmar"));
        QCOMPARE(label("labelProduct")->text(), QStringLiteral("Z43M.10-GK"));
        QCOMPARE(label("labelFirmware")->text(), QStringLiteral("2.2.0"));
        QCOMPARE(label("labelSerialNumber")->text(), QStringLiteral("00012345"));
        QTRY_COMPARE(window.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Ready!"));

        // The clock page: "Read" shows the meter's clock, 90 s ahead.
        auto* clock = window.findChild<EditorClock*>();
        QVERIFY(clock);
        QTRY_VERIFY(clock->isEnabled());
        QCOMPARE(clock->windowTitle(), QStringLiteral("Clock - 0.0.0.0.0.0"));
        clock->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        // The awaited field tells that the answer has arrived; the deviation and the status are
        // then checked without waiting.
        QTRY_COMPARE_WITH_TIMEOUT(clock->findChild<QLineEdit*>(QStringLiteral("lineEditClockBase"))->text(),
                                  QStringLiteral("6"), 30000);
        // The seconds are left open: 90 s is 1 minute and 30 seconds, but the time between the
        // reading and the comparison can shift the last part.
        QVERIFY(clock->findChild<QLineEdit*>(QStringLiteral("lineEditTimeDeviation"))
                    ->text()
                    .startsWith(QStringLiteral("0 days 0 hours 1 minutes ")));
        QCOMPARE(clock->findChild<QSpinBox*>(QStringLiteral("spinBoxStatus"))->toolTip(),
                 QStringLiteral("Invalid value\nDaylight saving activate"));
        QTRY_VERIFY(clock->isEnabled());

        // The special days page: the meter's three holidays.
        auto* holidays = window.findChild<EditorSpecialDays*>();
        QVERIFY(holidays && !holidays->isTabHidden());
        holidays->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(holidays->findChild<QTableView*>()->model()->rowCount(), 3, 30000);

        // The tariff schedule page: the passive calendar "Tariffs 2026".
        auto* calendar = window.findChild<EditorActivityCalendar*>();
        QVERIFY(calendar && !calendar->isTabHidden());
        // Chosen before "Read", since the passive calendar is the one whose name is awaited below.
        calendar->findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
        calendar->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(calendar->findChild<QLineEdit*>(QStringLiteral("lineEditCalendarName"))->text(),
                                  QStringLiteral("Tariffs 2026"), 30000);
        QTRY_COMPARE(calendar->findChild<QTreeView*>()->model()->rowCount(), 7);
        // The name and the rows may be there before the read is over, so the end of it is awaited
        // separately.
        QTRY_VERIFY(!calendar->isBusy());

        // The first pages of the tree, each read once.
        const auto readPage = [](QWidget* page, const char* button) {
            page->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
        auto* info = window.findChild<WidgetServiceInfo*>();
        QVERIFY(info && info->isEnabled());
        readPage(info, "pushButtonReadData");
        QTRY_COMPARE_WITH_TIMEOUT(info->model()->rowCount(), 23, 30000);
        auto* state = window.findChild<WidgetDeviceState*>();
        // isVisibleTo asks whether the box would show if its page did, so the page need not be the
        // current one.
        QVERIFY(state && !state->isTabHidden() && state->relayBox()->isVisibleTo(state));
        // The page's own button: each of its editors has one of the same name.
        state->findChild<QFrame*>(QStringLiteral("frame"))->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(state->relayBox()->findChildren<QLineEdit*>().at(0)->text(), QStringLiteral("Closed"),
                                  30000);
        QTRY_VERIFY(!state->isBusy());
        auto* values = window.findChild<WidgetCurrentValues*>();
        QVERIFY(values && !values->isTabHidden());
        readPage(values, "pushButtonRead");
        QTRY_COMPARE_WITH_TIMEOUT(values->model()->rowCount(), 35, 30000);
        auto* energy = window.findChild<WidgetCurrentEnergy*>();
        QVERIFY(energy && !energy->isTabHidden());
        readPage(energy, "pushButton");
        // The user role is compared as a number, which keeps the check apart from how the cell's
        // text is formatted.
        QTRY_COMPARE_WITH_TIMEOUT(energy->currentModel()->index(0, 0).data(Qt::UserRole).toDouble(), 1234567.0, 30000);
        // The billing values have a model of their own, so they are awaited as well before the
        // next page is read.
        QTRY_VERIFY(!energy->billingModel()->hasMissingValues());
        auto* controls = window.findChild<WidgetControls*>();
        QVERIFY(controls && !controls->isTabHidden());
        readPage(controls, "pushButtonRead");
        // Checked, not merely not read (which isChecked() also answers true for).
        QTRY_VERIFY_WITH_TIMEOUT(
            controls->findChild<QCheckBox*>(QStringLiteral("checkBoxOutput1"))->checkState() == Qt::Checked, 30000);
        QVERIFY(controls->findChild<QCheckBox*>(QStringLiteral("checkBoxInput1"))->checkState() == Qt::Checked);
        QTRY_VERIFY(controls->isEnabled());

        // "Device objects": "ScriptTable" opened, 0.0.10.0.100.255 double-clicked,
        // its window's "Read" shows scripts 1 to 4.
        auto* objects = window.findChild<WidgetObjectSelector*>()->findChild<QTreeView*>();
        QModelIndex scriptTable;
        // Looks through the top rows by text, since the place of a class in the list is not fixed
        // here. Without a match the index stays invalid and the check below fails.
        for (int row = 0; row < objects->model()->rowCount(); ++row) {
            if (objects->model()->index(row, 0).data().toString() == QLatin1String("ScriptTable"))
                scriptTable = objects->model()->index(row, 0);
        }
        QVERIFY(scriptTable.isValid());
        objects->expand(scriptTable);
        QCOMPARE(objects->model()->index(0, 0, scriptTable).data().toString(), QStringLiteral("0.0.10.0.100.255"));
        // Emits the signal itself instead of sending mouse events, so no row has to be scrolled
        // into view.
        emit objects->doubleClicked(objects->model()->index(0, 0, scriptTable));
        // A QPointer becomes null if the window is deleted, so the later checks can tell a window
        // that was closed and destroyed from one that stayed. The editor is a window of its own
        // and is looked for among the top-level widgets.
        QPointer<EditorScriptTable> scripts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* editor = qobject_cast<EditorScriptTable*>(top))
                scripts = editor;
        }
        QVERIFY(scripts && scripts->isVisible());
        QCOMPARE(scripts->windowTitle(), QStringLiteral("Script Table - 0.0.10.0.100.255"));
        scripts->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(scripts->findChild<QTreeWidget*>()->topLevelItemCount(), 4, 30000);
        QTRY_VERIFY(scripts->isEnabled());

        // click() does nothing on a disabled button, so the page has to be ready first.
        QTRY_VERIFY(button("pushButtonClose")->isEnabled());
        button("pushButtonClose")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!core->io() && !button("pushButtonOpen")->isHidden(), 30000);
        QVERIFY(!core->isReady());
        // The tree empties; the script table's window stays, disabled.
        QTRY_VERIFY(!objects->model());
        // Each hears the core on its own queued event: the tree's can come first.
        QTRY_VERIFY(scripts && scripts->isVisible() && !scripts->isEnabled());
        // This window outlasts the connection, so the test removes it itself before connecting
        // again.
        delete scripts;

        // The next "Open" finds the stored collection: no dialog.
        button("pushButtonOpen")->click();
        QTRY_VERIFY_WITH_TIMEOUT(core->isReady(), 30000);
        // Still the builder and the editor of the first "Open"; a third entry would mean that the
        // stored collection was not matched.
        QCOMPARE(answerer.seen().size(), 2);
        QTRY_VERIFY(button("pushButtonClose")->isEnabled());
        button("pushButtonClose")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!core->io() && !button("pushButtonOpen")->isHidden(), 30000);
        // Done inside the block, so the thread has ended before the window is destroyed.
        QVERIFY(CoreThread::stop(thread, core));
    }
    simmeter.kill();
    simmeter.waitForFinished();
    QDir::setCurrent(previous);
}

KALVIO_TEST(ReadmeWalkthroughTest)
#include "tst_ReadmeWalkthroughTest.moc"
