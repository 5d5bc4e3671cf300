/*
 * Drives the main window against a simulated meter: its layout at a first start, the status texts,
 * connecting with and without a fitting collection, the ways a link can end, the saved window
 * settings and a tour of the pages. A test typically builds a window on the harness core, opens
 * the connection, waits for the core to be ready or the link to be gone, and then reads the
 * widgets. Dialogs are answered by a ModalAnswerer, told what to do before the step that opens
 * them. The harness, its meter, the dictionaries folder and the settings are shared, so a test
 * finds what earlier ones left.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsCore.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "ProgramMessages.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "WidgetObjectSelector.h"
#include "TestPaths.h"
#include "AwesomeTab.h"
#include "GuiFixture.h"
#include "SimDefaultMeter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QtTest>

using Answerer = TestSupport::ModalAnswerer;

namespace {

// An upper bound for the waits on a connection; they end as soon as their condition holds, so a
// large value costs time only on failure.
constexpr int ConnectTimeoutMs = 30000;

// Tab titles from left to right, so one comparison checks number, order and wording.
QStringList tabTexts(QTabWidget* tabs)
{
    QStringList texts;
    for (int i = 0; i < tabs->count(); ++i)
        texts << tabs->tabText(i);
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and the tests share one harness.
// Moving a slot changes the settings, collections and meter objects it starts with.
class MainWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    // Dereferences without a check, so it may be used only once initTestCase() has made the
    // harness.
    MeterHarness& h() { return *m_harness; }

    // The label holds the lasting status of the core. The passing message on how a link ended is
    // read through statusBar()->currentMessage() instead, and the tests keep the two apart.
    static QLabel* statusLabel(MainWindow& window)
    {
        return window.statusBar()->findChild<QLabel*>();
    }

    // The tests here use client 0 with an empty password, and client 1 with the reader's password.
    void open(MainWindow& window, int client, const QByteArray& password) { h().open(window, client, password); }

    // QVERIFY returns from this helper, not from its caller: a failed close is recorded, but the
    // calling test runs on.
    void close(MainWindow& window) { QVERIFY(h().close(window)); }

private slots:
    void initTestCase();
    // Must stay the first test: a window writes its settings when it is destroyed, and this one
    // needs a folder without a settings file.
    void firstStartLayout();
    void statusTexts_data();
    void statusTexts();
    void matchingCollectionMakesReady();
    void noMatchingCollectionStaysNotReady();
    void windowSettingsSaved();
    void fullScreenIsSaved();
    void missingUserManual();
    void aboutAndSettingsOpen();
    void silentMeter_data();
    void silentMeter();
    void identificationEndIsSaid_data();
    void identificationEndIsSaid();
    void clickBesideHistoryListOpens();
    void readmeCollectionInUpdateModeReadsEveryPage();
};

// One harness serves all tests; if it isn't valid, Qt Test skips them.
void MainWindowTest::initTestCase()
{
    m_harness = std::make_unique<MeterHarness>();
    QVERIFY(h().isValid());
}

void MainWindowTest::firstStartLayout()
{
    // No settings file yet: the defaults.
    QVERIFY(!QFile::exists(h().path(QStringLiteral("settings.ini"))));
    MainWindow window(h().core);
    window.show();
    QCOMPARE(window.windowTitle(), Utils::windowTitle());
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(!window.isFullScreen());

    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"File", "Dictionaries", "Help"}));
    // The report needs a ready meter; matchingCollectionMakesReady() sees this action enabled and
    // disabled again.
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionDeviceReport"))->isEnabled());

    QCOMPARE(tabTexts(window.findChild<QTabWidget*>(QStringLiteral("tabWidget_2"))),
             (QStringList{"Monitoring", "History"}));
    QCOMPARE(tabTexts(window.findChild<QTabWidget*>(QStringLiteral("tabWidget_3"))),
             (QStringList{"Commands que", "Device objects"}));
    auto* stack = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    const QStringList pages = {"General information", "Status of the metering device", "Current values",
                               "Accumulated energy", "Clock", "Measurement profiles", "Event journals",
                               "Special days table", "Tariff schedule", "Tariff schedule",
                               "Disconnect control", "Limiters", "Configuring communication modules", "Calibration", "LCD settings", "Settings Lcd",
                               "Diagrams", "Controls", "Service settings", "Access settings", "Image transfer"};
    // The journal groups follow their heading in the stack.
    QStringList stacked = pages;
    // "Event journals" is at index 6, so its two groups go to 7 and 8. The stack thus has 23 pages
    // where the tree has 21 top-level items, and an index into one doesn't fit the other after the
    // journals.
    stacked.insert(pages.indexOf("Event journals") + 1, "Metrological journals");
    stacked.insert(pages.indexOf("Event journals") + 2, "Others");
    QCOMPARE(tabTexts(stack), stacked);
    // Pages are switched through the tree, so the stack shows no tabs of its own.
    QVERIFY(stack->tabBar()->isHidden());
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    QCOMPARE(tree->topLevelItemCount(), pages.size());
    // Hidden until a meter that has them is ready: the device state, the
    // profiles and journals, both tariff schedules, disconnect control,
    // calibration, display, diagrams, controls, service, access and firmware
    // pages.
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(tree->topLevelItem(i)->text(0), pages.at(i));
        // Shown from the start are 0, 2, 3, 4, 7 and 11: General information, Current values,
        // Accumulated energy, Clock, Special days table and Limiters.
        QCOMPARE(tree->topLevelItem(i)->isHidden(),
                 QList<int>({1, 5, 6, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20}).contains(i));
    }
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(tree->iconSize(), QSize(28, 28));
    // The connection page stands above the command queue.
    auto* column = window.findChild<QWidget*>(QStringLiteral("widget_2"));
    QCOMPARE(column->layout()->itemAt(0)->widget()->objectName(), QStringLiteral("WidgetConnection"));
    // Empty, not "Ready for connect": the label gets its text with a status change, and none has
    // been sent to this window.
    QVERIFY(statusLabel(window)->text().isEmpty());
}

// Kind 0 stands for a status without a command. With a command its text wins over that of the
// status: the "method" row has status 1, yet expects "Executing method {0.0.96.1.1.255} [1]" and
// not "Ready!".
void MainWindowTest::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << 0 << 0 << "Ready for connect";
    QTest::newRow("1") << 1 << 0 << 0 << "Ready!";
    QTest::newRow("2") << 2 << 0 << 0 << "Establishing an HDLC connection...";
    QTest::newRow("3") << 3 << 0 << 0 << "Establishing an DLMS connection...";
    QTest::newRow("4") << 4 << 0 << 0 << "Close connection...";
    QTest::newRow("5") << 5 << 0 << 0 << "Executing command";
    // An unknown status gives an empty text; an unknown kind, as in the last row, loses only its
    // verb and keeps the space, name and index.
    QTest::newRow("unknown status") << 9 << 0 << 0 << "";
    QTest::newRow("read") << 5 << 1 << 2 << "Reading data {0.0.96.1.1.255} [2]";
    QTest::newRow("write") << 5 << 2 << 3 << "Writing data {0.0.96.1.1.255} [3]";
    QTest::newRow("method") << 1 << 3 << 1 << "Executing method {0.0.96.1.1.255} [1]";
    QTest::newRow("unknown kind") << 5 << 8 << 4 << " {0.0.96.1.1.255} [4]";
}

void MainWindowTest::statusTexts()
{
    QFETCH(int, status);
    QFETCH(int, kind);
    QFETCH(int, index);
    QFETCH(QString, text);

    MainWindow window(h().core);
    // Stays null for kind 0, so the window also has to cope with a status that carries no command.
    QSharedPointer<DlmsCommand> command;
    if (kind != 0)
        command = QSharedPointer<DlmsCommand>::create(quint8(kind), DLMS::Obis(QStringLiteral("0.0.96.1.1.255")),
                                                      quint8(index), quint16(1));
    // As the core sends it: queued from its thread.
    emit h().core->statusChanged(DlmsApp::Core::Status(status), command);
    // The label changes only when the event loop delivers the signal, so the text is waited for.
    QTRY_COMPARE(statusLabel(window)->text(), text);
}

// Follows a whole connection: collection installed, link opened, meter ready, pages and object
// tree filled, report opened, link closed and all of it taken back.
void MainWindowTest::matchingCollectionMakesReady()
{
    h().pointSettingsAtMeter();
    // The collection the README has a newcomer copy into "dictionaries".
    QVERIFY(h().installSimulatedMeterCollection());
    MainWindow window(h().core);
    window.show();
    auto* report = window.findChild<QAction*>(QStringLiteral("actionDeviceReport"));
    // Nothing is expected of it while connecting, so an empty seen() later proves that no dialog
    // came up.
    Answerer answerer;

    open(window, 0, QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QVERIFY(report->isEnabled());
    // Being ready comes first and the pages fill afterwards, so their contents are waited for.
    QTRY_COMPARE(window.findChild<QLabel*>(QStringLiteral("labelDeveloper"))->text(), QStringLiteral("LLC Velmar"));
    // The installed copy answers the pages' lookups.
    QCOMPARE(h().core->dictionaryHelper()->objectDescription(DLMS::Obis(QStringLiteral("0.0.96.1.1.255"))),
             QStringLiteral("Meter model"));
    // The queue has run empty.
    QTRY_COMPARE(statusLabel(window)->text(), QStringLiteral("Ready!"));
    QVERIFY(answerer.seen().isEmpty());
    // The device-objects tab shows the installed collection by class.
    auto* objects = window.findChild<WidgetObjectSelector*>()->findChild<QTreeView*>();
    // The view has a model only while the meter is ready, and rows once it is filled; the first
    // row stands for class 1.
    QTRY_VERIFY(objects->model()->rowCount() > 0);
    QCOMPARE(objects->model()->index(0, 0).data().toString(), h().core->dictionaryHelper()->className(1));

    // "Device information" runs the report dialog modally.
    answerer.expect(Answerer::cancel());
    // A modal dialog runs inside trigger(), which returns only once the dialog is closed. The
    // answer therefore has to be set up before, and the result can be checked right after without
    // waiting.
    report->trigger();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().className, QStringLiteral("DialogDeviceReport"));
    QCOMPARE(answerer.seen().first().windowTitle, QStringLiteral("Device report"));

    close(window);
    // Back to the text of status 0, as in the first row of statusTexts_data().
    QTRY_COMPARE(statusLabel(window)->text(), QStringLiteral("Ready for connect"));
    QVERIFY(!h().core->isReady());
    QVERIFY(!report->isEnabled());
    // The model goes with the readiness: the view has none.
    QTRY_VERIFY(!objects->model());
}

// Identification succeeds here, but no collection fits the client. The builder dialog is offered,
// and cancelling it must leave the core not ready and the folder as it was.
void MainWindowTest::noMatchingCollectionStaysNotReady()
{
    h().pointSettingsAtMeter();
    // Taken before connecting, to show at the end that the cancelled builder added or removed no
    // file.
    const QStringList dictionaries = QDir(h().path(QStringLiteral("dictionaries"))).entryList(QDir::Files);
    MainWindow window(h().core);
    window.show();
    // Set up before the connection is opened, since a spy doesn't see signals sent earlier.
    QSignalSpy identified(h().core, &DlmsApp::Core::getDeviceInformationSuccess);
    Answerer answerer;
    // The builder opens at once; cancelled, it leaves the meter not ready.
    answerer.expect(Answerer::cancel());

    // The collection in the folder is for the public client only.
    open(window, 1, MeterHarness::readerPassword);
    QTRY_VERIFY_WITH_TIMEOUT(identified.count() == 1, ConnectTimeoutMs);
    QTRY_COMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().at(0).className, QStringLiteral("Dictionary::DialogCollectionBuilder"));
    // Gives a late change time to arrive; checked at once, "not ready" could hold merely because
    // nothing had happened yet.
    QTest::qWait(100);
    QVERIFY(!h().core->isReady());
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("actionDeviceReport"))->isEnabled());
    QCOMPARE(QDir(h().path(QStringLiteral("dictionaries"))).entryList(QDir::Files), dictionaries);
    close(window);
}

// Stores a size and splitter positions, lets a window start from them, changes both and checks
// that the new values reach the settings file when the window is destroyed.
void MainWindowTest::windowSettingsSaved()
{
    MainWindowSettings* settings = AppSettings::instance()->mainWindowSettings();
    settings->x = 40;
    settings->y = 50;
    settings->width = 1400;
    settings->height = 800;
    // Without this the window comes up maximised, and the stored size has no effect to check.
    settings->fullscreen = false;
    // A splitter's two panes are kept in one QSize: the first pane as width, the second as height.
    settings->splitter1 = QSize(500, 200);
    settings->splitter2 = QSize(300, 800);
    settings->splitter3 = QSize(600, 240);
    QSize shown;
    QList<int> sizes;
    {
        MainWindow window(h().core);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!(window.windowState() & Qt::WindowMaximized));
        // The stored size as far as the screen allows (the offscreen one is 800 x 600).
        const QSize room = window.screen()->availableGeometry().size();
        QVERIFY(window.height() <= room.height());
        // The width may exceed the screen where the layout can't shrink further, so the larger of
        // the two is the limit.
        QVERIFY(window.width() <= qMax(room.width(), window.minimumSizeHint().width()));
        window.resize(1350, 780);
        QTRY_COMPARE(window.size(), QSize(1350, 780));
        window.findChild<QSplitter*>(QStringLiteral("splitter_2"))->setSizes({350, 900});
        shown = window.size();
        // QSplitter fits requested sizes to the room it has, so 350 and 900 may come out
        // differently; the real ones are read back. The settings in memory are then reset to the
        // defaults while the window still lives, so the values found later can only come from the
        // window's own saving at the end of this block.
        sizes = window.findChild<QSplitter*>(QStringLiteral("splitter_2"))->sizes();
        *settings = AppSettings::defaultMainWindowSettings();
    }
    // Written to the file, for the next start.
    AppSettings::reloadForTests();
    // Fetched again, so that the checks read the reloaded settings and not a pointer from before.
    settings = AppSettings::instance()->mainWindowSettings();
    QCOMPARE(QSize(settings->width, settings->height), shown);
    QVERIFY(!settings->fullscreen);
    QCOMPARE(settings->splitter2, QSize(sizes.first(), sizes.last()));
}

// One flag covers both large states: leaving in full screen sets it, and at the next start it
// means maximised.
void MainWindowTest::fullScreenIsSaved()
{
    {
        MainWindow window(h().core);
        window.showFullScreen();
        // The inner block ends only after the change has taken effect, as the state is saved when
        // the window goes.
        QTRY_VERIFY(window.isFullScreen());
    }
    QVERIFY(AppSettings::instance()->mainWindowSettings()->fullscreen);
    // It comes back maximised, not full screen.
    MainWindow window(h().core);
    window.show();
    QVERIFY(window.windowState() & Qt::WindowMaximized);
    QVERIFY(!window.isFullScreen());
}

// The test folder holds no manual, so the action must end in a warning box with an OK button and
// open nothing.
void MainWindowTest::missingUserManual()
{
    MainWindow window(h().core);
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    window.findChild<QAction*>(QStringLiteral("actionUserManual"))->trigger();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, QStringLiteral("The user manual file isn't found."));
    QCOMPARE(answerer.seen().first().windowTitle, Utils::applicationTitle());
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
}

void MainWindowTest::aboutAndSettingsOpen()
{
    MainWindow window(h().core);
    Answerer answerer;
    answerer.expect(Answerer::cancel());
    window.findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
    // The first dialog is closed by the time trigger() returns, so answers can be given one by
    // one. seen() keeps growing: About is entry 0, Settings entry 1.
    answerer.expect(Answerer::cancel());
    window.findChild<QAction*>(QStringLiteral("actionGlobalSettings"))->trigger();
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(0).className, QStringLiteral("DialogAbout"));
    QCOMPARE(answerer.seen().at(1).className, QStringLiteral("DialogSettings"));
    QCOMPARE(answerer.unexpected(), 0);
}


// Both rows start alike and differ once the wait is shown: the first lets it run out and expects a
// message box, the second presses Close and expects none.
void MainWindowTest::silentMeter_data()
{
    QTest::addColumn<bool>("closeWhileWaiting");
    QTest::newRow("waited out") << false;
    QTest::newRow("closed by the user") << true;
}

// A meter that stops answering: the status bar shows the wait and its
// longest end; the end is reported as no answer, or, when the user closes
// the connection meanwhile, as closed, without any box.
void MainWindowTest::silentMeter()
{
    QFETCH(bool, closeWhileWaiting);
    h().pointSettingsAtMeter();
    // The simulated server outlives a single row, so the objects are added only if an earlier test
    // or row hasn't done so.
    if (!h().server.hasObject(SimDefaultMeter::clock))
        SimDefaultMeter::addObjects(h().server);
    const QString installed = h().path(QStringLiteral("dictionaries/simulated-meter.xml"));
    // QFile::copy() refuses to overwrite, so a file already installed by an earlier test is left
    // in place instead of failing the check.
    if (!QFile::exists(installed))
        QVERIFY(QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")), installed));
    h().control->loadCollections();
    MainWindow window(h().core);
    window.show();
    Answerer answerer;
    if (!closeWhileWaiting)
        answerer.expect(Answerer::clickOk());
    // Begins before the connection is opened, so that warnings from its whole life are checked at
    // the end.
    WarningCapture warnings;
    open(window, 0, QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    const QList<QTreeWidgetItem*> clockItems = tree->findItems(QStringLiteral("Clock"), Qt::MatchExactly);
    QCOMPARE(clockItems.size(), 1);
    tree->setCurrentItem(clockItems.first());
    QTRY_COMPARE(window.currentPage()->title(), QStringLiteral("Clock"));
    QTRY_VERIFY(window.currentPage()->isEnabled());
    // The queue must be empty before the meter falls silent; otherwise a read still running, not
    // the one clicked below, could be the one that gets no answer.
    QTRY_COMPARE(statusLabel(window)->text(), QStringLiteral("Ready!"));

    h().meter.setSilent(true);
    window.currentPage()->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
    // Time-out 1.5 s, one retry: two retries of the exchange and the closing, 6 s at most.
    const QRegularExpression waiting(QStringLiteral("no answer from the meter yet, waiting at most (\\d+) s more"));
    // Matches a status such as "no answer from the meter yet, waiting at most 5 s more", from
    // which 5 is captured.
    QTRY_VERIFY_WITH_TIMEOUT(waiting.match(statusLabel(window)->text()).hasMatch(), 5000);
    const int left = waiting.match(statusLabel(window)->text()).captured(1).toInt();
    QVERIFY2(left > 0 && left <= 6, qPrintable(statusLabel(window)->text()));

    if (closeWhileWaiting) {
        window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->click();
        // io() is null once the link is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!h().core->io(), ConnectTimeoutMs);
        // Leaves time for a box that should not come; checked at once, its absence would prove
        // little.
        QTest::qWait(300);
        QVERIFY(answerer.seen().isEmpty());
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("The connection was closed."));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(answerer.seen().size() == 1, 15000);
        const QString text = answerer.seen().first().text;
        QVERIFY2(text.contains(QStringLiteral("no answer from the meter")), qPrintable(text));
        // The user should learn the cause, not the error that follows from the link having been
        // dropped.
        QVERIFY(!text.contains(QStringLiteral("HDLC connection is not open")));
        QTRY_COMPARE(window.statusBar()->currentMessage(),
                     QStringLiteral("The meter stopped answering; the connection was closed."));
    }
    // Holds for both rows: neither a meter that falls silent nor a user who closes may be logged
    // as a lost line.
    for (const QString& message : warnings.messages())
        QVERIFY2(!message.contains(QStringLiteral("was lost")), qPrintable(message));
    // The meter is shared, so it has to answer again for the tests that follow.
    h().meter.setSilent(false);
    close(window);
}

// Each row names the read that fails, how it fails and the message expected. The two error columns
// count only for "exception" and are 0 elsewhere.
void MainWindowTest::identificationEndIsSaid_data()
{
    // The identity read that ends the identification: 0 maker, 1 model, 2 firmware.
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("said");
    // Of an exception-response in place of the read: its state and service errors.
    QTest::addColumn<int>("stateError");
    QTest::addColumn<int>("serviceError");
    const QString refused = QStringLiteral("The meter refused to identify itself; the connection was closed.");
    QTest::newRow("maker refused") << 0 << "refused" << refused << 0 << 0;
    QTest::newRow("model refused") << 1 << "refused" << refused << 0 << 0;
    QTest::newRow("firmware refused") << 2 << "refused" << refused << 0 << 0;
    QTest::newRow("model read timed out")
        << 1 << "silent" << QStringLiteral("The meter stopped answering; the connection was closed.") << 0 << 0;
    QTest::newRow("Close during the model read")
        << 1 << "close" << QStringLiteral("The connection was closed.") << 0 << 0;
    // Service unknown: the meter answered, and refused the service.
    QTest::newRow("maker answered service unknown, operation not possible")
        << 0 << "exception" << refused << 2 << 1;
    QTest::newRow("model answered service unknown, service not supported")
        << 1 << "exception" << refused << 2 << 2;
    QTest::newRow("firmware answered service unknown, other reason")
        << 2 << "exception" << refused << 2 << 3;
    // Service not allowed: the association is gone.
    QTest::newRow("model answered service not allowed")
        << 1 << "exception" << QStringLiteral("The connection to the meter was lost.") << 1 << 1;
}

// However the identification ends, the status bar and the daily log say how
// the link ended: a meter that refuses to say its maker, model or firmware
// is not a lost line.
void MainWindowTest::identificationEndIsSaid()
{
    QFETCH(int, read);
    QFETCH(QString, end);
    QFETCH(QString, said);
    QFETCH(int, stateError);
    QFETCH(int, serviceError);
    h().pointSettingsAtMeter();
    // In the order of the reads, as the "read" column is an index into it: 1 is the model.
    const QList<DLMS::Obis> names = {SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                     SimDlmsServer::firmwareName};
    const DLMS::Obis before = SimDlmsServer::manufacturerName;
    const DLMS::Variant beforeValue = h().server.value(before, 2);
    // A failed check returns early, so the restoring is left to a guard. It is declared before the
    // window and so runs after the window is destroyed, giving later rows a meter that answers,
    // without faults and with its maker's name.
    const auto restore = qScopeGuard([this, before, beforeValue] {
        h().meter.setSilent(false);
        h().server.clearFaults();
        h().server.setValue(before, 2, beforeValue);
    });
    if (end == QLatin1String("refused")) {
        h().server.refuseRead(names.at(read), 2, 3); // read-write-denied
    } else if (end == QLatin1String("exception")) {
        h().server.answerReadsWithException(names.at(read), 2, quint8(stateError), quint8(serviceError));
    } else {
        // Silent from the read after the maker's on.
        SimMeter* meter = &h().meter;
        // Used by the "silent" and "close" rows, both with read 1: the maker's read itself
        // switches the meter off, so the model's is the first to go unanswered.
        h().server.setReader(before, 2, [meter, beforeValue] {
            meter->setSilent(true);
            return beforeValue;
        });
    }
    MainWindow window(h().core);
    window.show();
    Answerer answerer;
    const ProgramMessages messages;
    // The log keeps the text of earlier rows, which contains the same messages; only what is added
    // after this point is searched.
    const int logged = ProgramMessages::logFileText().size();
    const auto logSince = [logged] { return QString::fromUtf8(ProgramMessages::logFileText().mid(logged)); };
    // Requests are counted from here. With the firmware read refused, index 2, exactly 3 Get
    // requests may have been made by the end: maker, model and firmware.
    h().server.clearLog();
    open(window, 0, QByteArray());
    if (end == QLatin1String("close")) {
        // Its wait is said after a second as "<read>: no answer from the meter yet, ...".
        const QString reading = QStringLiteral("Reading data {%1} [2]").arg(names.at(read).toString());
        QTRY_VERIFY_WITH_TIMEOUT(statusLabel(window)->text().startsWith(reading), ConnectTimeoutMs);
        // Pressed only once the label names the model read, so the closing meets a read that is
        // under way.
        window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->click();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!h().core->io(), ConnectTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->currentMessage(), said, ConnectTimeoutMs);
    QVERIFY(!h().core->isReady());
    QTRY_VERIFY2(logSince().contains(said), qPrintable(logSince()));
    // Only the "service not allowed" row expects a lost connection; in the others those words must
    // not appear in the log at all.
    if (!said.contains(QStringLiteral("was lost")))
        QVERIFY2(!logSince().contains(QStringLiteral("was lost")), qPrintable(logSince()));
    // Nothing after the read that ended it was asked.
    if (end == QLatin1String("refused") || end == QLatin1String("exception"))
        QCOMPARE(h().server.count(SimDlmsServer::Service::Get), read + 1);
    // The dash shows that an identification cut short leaves no serial number on display.
    QCOMPARE(window.findChild<QLabel*>(QStringLiteral("labelSerialNumber"))->text(), QStringLiteral("-"));
    QVERIFY(answerer.seen().isEmpty());
}

// The history list of the port field, left open by typing, does not eat the
// click on "Open".
void MainWindowTest::clickBesideHistoryListOpens()
{
    h().pointSettingsAtMeter();
    h().addMatchingCollection(MeterHarness::PublicClient);
    // With the flag set the window would open maximised, and the geometry given below would not
    // hold.
    AppSettings::instance()->mainWindowSettings()->fullscreen = false;
    MainWindow window(h().core);
    window.setGeometry(0, 0, 1200, 770);
    window.show();
    // Native mouse events need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Answerer answerer;
    auto* page = window.findChild<WidgetConnection*>();
    page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
    page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
    auto* port = page->findChild<QLineEdit*>(QStringLiteral("lineEditIpPort"));
    port->clear();
    port->setFocus();
    // Typed key by key, because QLineEdit opens its completer for typing and not for setText().
    QTest::keyClicks(port, QString::number(h().meter.port()));
    QTRY_VERIFY(port->completer()->popup()->isVisible());

    auto* openButton = page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
    const QPoint at = openButton->mapTo(&window, openButton->rect().center());
    QSignalSpy clicked(openButton, &QPushButton::clicked);
    // Sent to the native window and not to the button: the click then takes the way of a real one,
    // on which an open popup can catch it. Sent to the button, it would pass the popup by. The
    // position is therefore given in window coordinates.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!port->completer()->popup()->isVisible());
    // Exactly one click has to arrive: none means the list swallowed it, two that it was delivered
    // twice.
    QTRY_COMPARE(clicked.count(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QVERIFY(answerer.seen().isEmpty());
    close(window);
}

// The collection the README gives for the simulated meter, in update mode:
// every page the tree offers can act on the default meter, and none says
// that the collection leaves out what it needs.
void MainWindowTest::readmeCollectionInUpdateModeReadsEveryPage()
{
    // Set before the window is built, so that it starts in this mode; the guard returns to normal
    // even when a check ends the test early.
    AppSettings::instance()->setStartModeForTests(AppSettings::Update);
    const auto normalStart = qScopeGuard([] { AppSettings::instance()->setStartModeForTests(AppSettings::Normal); });
    h().pointSettingsAtMeter();
    if (!h().server.hasObject(SimDefaultMeter::clock))
        SimDefaultMeter::addObjects(h().server);
    // That collection alone: others the tests before added match this meter too.
    QDir dictionaries(h().path(QStringLiteral("dictionaries")));
    // The list is made once, before the first removal, so deleting files doesn't disturb the loop.
    for (const QString& file : dictionaries.entryList(QDir::Files))
        QVERIFY(dictionaries.remove(file));
    QVERIFY(QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")),
                        dictionaries.filePath(QStringLiteral("simulated-meter.xml"))));
    h().control->loadCollections();
    // Proves that the folder was read anew and nothing of the removed collections is left.
    QCOMPARE(h().control->collections().size(), 1);
    MainWindow window(h().core);
    window.show();
    Answerer answerer;
    open(window, 0, QByteArray());
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QTRY_COMPARE(statusLabel(window)->text(), QStringLiteral("Ready!"));
    QTest::qWait(50);

    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    QList<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool shown = true;
        // An item can be unhidden itself and yet out of sight below a hidden parent, so the walk
        // goes up to the top level, where parent() is null, or stops at the first hidden ancestor.
        for (QTreeWidgetItem* item = *it; item && shown; item = item->parent())
            shown = !item->isHidden();
        // Headings can't be selected; choosing one would only send the selection back to the
        // previous item.
        if (shown && ((*it)->flags() & Qt::ItemIsSelectable))
            items << *it;
    }
    QStringList titles;
    QStringList mute;
    for (QTreeWidgetItem* item : qAsConst(items)) {
        // Cleared before each choice, so that a message read below belongs to this page and not to
        // the one before.
        window.statusBar()->clearMessage();
        tree->setCurrentItem(item);
        QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == item->text(0));
        AwesomeTab* page = window.currentPage();
        titles << page->title();
        QTest::qWait(10);
        bool canAct = false;
        // isVisibleTo() asks whether the button would show if the page did, so one hidden inside
        // the page doesn't count. A single button that is visible and enabled is enough.
        for (const QPushButton* button : page->findChildren<QPushButton*>())
            canAct = canAct || (button->isVisibleTo(page) && button->isEnabled());
        const QString said = window.statusBar()->currentMessage();
        // A message that starts with the page's title and a colon is its complaint about something
        // left out of the collection. Failing pages are gathered, not checked one by one, so that
        // a single run names them all.
        if (!page->isEnabled() || !canAct || said.startsWith(page->title() + QLatin1Char(':')))
            mute << page->title() + QStringLiteral(" ") + said;
    }
    // These two guard against a tour that passes because it visited too little: at a first start
    // Image transfer is hidden and Instantaneous values isn't in the stack at all.
    QVERIFY2(titles.contains(QStringLiteral("Image transfer")), qPrintable(titles.join(QLatin1Char('|'))));
    QVERIFY2(titles.contains(QStringLiteral("Instantaneous values")), qPrintable(titles.join(QLatin1Char('|'))));
    QVERIFY2(mute.isEmpty(), qPrintable(mute.join(QLatin1Char('|'))));
    QVERIFY(answerer.seen().isEmpty());
    close(window);
}

KALVIO_TEST(MainWindowTest)
#include "tst_MainWindowTest.moc"
