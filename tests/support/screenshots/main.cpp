// Saves pictures of the windows in every skin for people to look at; they are
// not compared by any test. Run through scripts/screenshots.sh.
//
// Usage: screenshots <output folder> [ru_RU]

#include "AppSettings.h"
#include "AwesomeTab.h"
#include "CoreThread.h"
#include "DialogAbout.h"
#include "DialogDeviceReport.h"
#include "DialogSettings.h"
#include "Designer.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "MainWindow.h"
#include "OlderFirmwareCollection.h"
#include "QtTranslation.h"
#include "ResourcePaths.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "SimDefaultMeter.h"
#include "SimServiceObjects.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestPaths.h"
#include "DlmsAssociationLN.h"
#include "DlmsProfileGeneric.h"
#include "WidgetConnection.h"
#include "WidgetMeasurementProfiles.h"
#include "WidgetObjectSelector.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QTreeWidget>
#include <QTreeView>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void settle()
{
    // Handling events can post new ones, such as a layout that asks for a repaint, so one round
    // may not be enough. Nothing is waited for here: work that hangs on a timer or on an answer of
    // the meter needs waitFor().
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

bool save(QWidget* widget, const QDir& folder, const QString& name)
{
    // Pending layout and paint work is done first, since grab() draws the widget in the state it
    // has at that moment. The picture is drawn from the widget itself, so other windows lying over
    // it do not show.
    settle();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Polls the condition while handling events, because the meter and the windows live in this thread
// and would stand still during a plain sleep. The condition is tested before the clock, so one
// that already holds returns at once. A condition that is always false makes this a pause of the
// given length with events still handled; the functions below use it so.
bool waitFor(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The meter pages that read on "Read", each chosen in the tree and filled.
bool saveFilledPages(MainWindow& window, const QDir& output, const QString& prefix)
{
    // Class name of the page and object name of the button that starts its reading. The class name
    // also becomes part of the picture's file name.
    const QList<QPair<QString, QString>> pages = {
        {QStringLiteral("WidgetServiceInfo"), QStringLiteral("pushButtonReadData")},
        {QStringLiteral("WidgetDeviceState"), QStringLiteral("pushButtonRead")},
        {QStringLiteral("WidgetCurrentValues"), QStringLiteral("pushButtonRead")},
        {QStringLiteral("WidgetCurrentEnergy"), QStringLiteral("pushButton")},
        {QStringLiteral("WidgetControls"), QStringLiteral("pushButtonRead")},
        {QStringLiteral("WidgetConfigurationRF"), QStringLiteral("pushButtonReadAll")},
        {QStringLiteral("WidgetConfigurationGSM"), QStringLiteral("pushButtonRead")},
        {QStringLiteral("WidgetConfigurationNbIoT"), QStringLiteral("pushButtonRead")},
    };
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    bool ok = true;
    for (const auto& entry : pages) {
        AwesomeTab* page = nullptr;
        for (AwesomeTab* candidate : window.findChildren<AwesomeTab*>()) {
            if (QString::fromLatin1(candidate->metaObject()->className()) == entry.first)
                page = candidate;
        }
        // A page the window does not have is passed over without counting as a failure.
        if (!page)
            continue;
        // Sub-pages (the communication modules') stand below their heading.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            // The tree has no link to the pages here, so the item is found by its text, which has
            // to equal the page's title. Hidden items are left out, as their page is not offered.
            if ((*it)->text(0) == page->title() && !(*it)->isHidden())
                tree->setCurrentItem(*it);
        }
        waitFor([] { return false; }, 200);
        // The device state's own buttons stand in its frame; its editors have buttons of the same name.
        QWidget* buttons = page->findChild<QWidget*>(QStringLiteral("frame"), Qt::FindDirectChildrenOnly);
        // Without a direct child called "frame" the whole page is searched.
        if (auto* read = (buttons ? buttons : page)->findChild<QPushButton*>(entry.second))
            read->click();
        // The pause comes before the busy check: right after the click the page may not be busy
        // yet, and the check would pass before the reading has begun.
        waitFor([] { return false; }, 1500); // the first answers arrive
        waitFor([page] { return !page->isBusy(); }, 10000);
        // The picture is taken even when the wait ran out. The &= always evaluates its right side,
        // so one failed picture does not keep the others from being tried.
        ok &= save(&window, output, prefix + QStringLiteral("page-") + entry.first);
    }
    return ok;
}

// The first measurement profile chosen in the tree and read whole.
bool saveProfilePage(MainWindow& window, const QDir& output, const QString& prefix)
{
    auto* profiles = window.findChild<WidgetMeasurementProfiles*>();
    // value(0) gives null for an empty list, so a window without the page and a page without
    // profiles both end in the message below.
    AwesomeTab* editor = profiles ? profiles->subTabs().value(0) : nullptr;
    if (!editor) {
        std::fprintf(stderr, "the meter has no measurement profile\n");
        return false;
    }
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        // Parent and child are both compared, so an item of the same title under another heading
        // is not chosen. The parent is expanded to let the picture show the chosen item.
        if ((*it)->parent() && (*it)->parent()->text(0) == profiles->title() && (*it)->text(0) == editor->title()) {
            tree->expandItem((*it)->parent());
            tree->setCurrentItem(*it);
        }
    }
    waitFor([&window, editor] { return window.currentPage() == editor; }, 5000);
    // Chosen before the click, so that the reading starts with this choice in force.
    if (auto* all = editor->findChild<QRadioButton*>(QStringLiteral("radioButtonAll")))
        all->setChecked(true);
    if (auto* read = editor->findChild<QPushButton*>(QStringLiteral("pushButtonReadData")))
        read->click();
    waitFor([] { return false; }, 1500);
    waitFor([editor] { return !editor->isBusy(); }, 10000);
    return save(&window, output, prefix + QStringLiteral("page-measurement-profile"));
}

// The editor windows of the extended GSM settings, HDLC and local port
// objects, read, at the size and place the program gives them.
bool saveEditorWindows(WidgetObjectSelector* tab, QTreeView* view, const QDir& output, const QString& prefix)
{
    const QList<QPair<QString, QString>> objects = {
        {QStringLiteral("0.0.128.10.2.255"), QStringLiteral("extended-gsm")},
        {QStringLiteral("0.0.22.0.0.255"), QStringLiteral("hdlc")},
        {QStringLiteral("0.0.20.0.0.255"), QStringLiteral("local-port")},
    };
    bool ok = true;
    for (const auto& object : objects) {
        // The search starts at the first top row and, being recursive, also goes through the
        // children, where the objects stand below their classes. It compares the whole displayed
        // text and stops at the first hit.
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, object.first,
                                                           1, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            std::fprintf(stderr, "%s is not in the device objects\n", qPrintable(object.first));
            ok = false;
            continue;
        }
        // The editor opens as a window of its own and openEditor() is not asked for it, so it is
        // recognised by comparison: the visible top-level widget that was not there before the
        // call.
        const QWidgetList before = qApp->topLevelWidgets();
        tab->openEditor(found.first());
        QWidget* editor = nullptr;
        for (QWidget* widget : qApp->topLevelWidgets()) {
            if (!before.contains(widget) && widget->isVisible())
                editor = widget;
        }
        // An object missing from the tree only costs its own picture, while an editor that does
        // not appear ends the function.
        if (!editor)
            return false;
        if (auto* read = editor->findChild<QPushButton*>(QStringLiteral("pushButtonRead")))
            read->click();
        waitFor([] { return false; }, 1000);
        ok &= save(editor, output, prefix + QStringLiteral("connected-editor-") + object.second);
        // Gone before the next object is opened and before the caller closes the link.
        delete editor;
    }
    return ok;
}

// The "Device objects" tab with the script tables shown, and the editor a
// double click opens, after its "Read".
bool saveDeviceObjects(MainWindow& window, const QDir& output, const QString& prefix)
{
    auto* tab = window.findChild<WidgetObjectSelector*>();
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabWidget_3"));
    if (!tab || !tabs)
        return false;
    tabs->setCurrentWidget(tab);
    auto* view = tab->findChild<QTreeView*>();
    QAbstractItemModel* model = view->model();
    if (!model)
        return false;
    QModelIndex scripts;
    // The model has two levels: classes at the top and their objects below. The object's name is
    // compared with the text in the first column, and the outer loop stops after the class in
    // which it was found.
    for (int row = 0; row < model->rowCount() && !scripts.isValid(); ++row) {
        const QModelIndex classRow = model->index(row, 0);
        for (int child = 0; child < model->rowCount(classRow); ++child) {
            if (model->index(child, 0, classRow).data().toString() == SimDefaultMeter::tariffScripts.toString())
                scripts = model->index(child, 0, classRow);
        }
    }
    if (!scripts.isValid())
        return false;
    // A row below a collapsed parent is not drawn, so the class is opened before the view scrolls
    // to the object.
    view->expand(scripts.parent());
    view->scrollTo(scripts);
    view->setCurrentIndex(scripts);
    bool ok = save(&window, output, prefix + QStringLiteral("connected-device-objects"));
    const QWidgetList before = qApp->topLevelWidgets();
    // Emitting the view's own signal runs whatever is connected to it, as a real double click
    // would, without having to work out mouse positions.
    emit view->doubleClicked(scripts);
    QWidget* editor = nullptr;
    for (QWidget* widget : qApp->topLevelWidgets()) {
        if (!before.contains(widget) && widget->isVisible())
            editor = widget;
    }
    if (!editor)
        return false;
    editor->resize(700, 500);
    if (auto* read = editor->findChild<QPushButton*>(QStringLiteral("pushButtonRead")))
        read->click();
    waitFor([] { return false; }, 1000);
    // Done after the pause, because expandAll() opens only the items that exist at that time, and
    // the answers may have added some.
    if (auto* tree = editor->findChild<QTreeWidget*>())
        tree->expandAll();
    ok &= save(editor, output, prefix + QStringLiteral("connected-device-objects-editor"));
    delete editor;
    ok &= saveEditorWindows(tab, view, output, prefix);
    // Back to the first tab, so that pictures taken later do not start from the device objects.
    tabs->setCurrentIndex(0);
    return ok;
}

// The server behind the meter, listening on a port of its own.
bool serve(SimMeter& meter, SimDlmsServer& server)
{
    // Attached before listening, so that a client never meets a meter with no server behind it.
    // Both objects belong to the caller and have to outlive the connection.
    attachDlmsServer(&meter, &server);
    if (meter.listen())
        return true;
    std::fprintf(stderr, "the simulated meter does not listen\n");
    return false;
}

// Connects through the connection page over TCP, as the given client (the
// index of the page's list) with its password.
bool openThroughPage(WidgetConnection* page, quint16 port, int client, const QString& password, DlmsApp::Core* core)
{
    // The fields are found by their object names and used without a check, so renaming one in the
    // form has to be followed here. An empty password leaves the field as the page has it. The
    // click only starts the connection; the result is whether the core became ready within the 30
    // seconds waitFor() allows.
    page->findChild<QComboBox*>(QStringLiteral("comboBoxInterface"))->setCurrentIndex(1);
    page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(client);
    if (!password.isEmpty())
        page->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(password);
    page->findChild<QLineEdit*>(QStringLiteral("lineEditIpAddress"))->setText(QStringLiteral("127.0.0.1"));
    page->findChild<QLineEdit*>(QStringLiteral("lineEditIpPort"))->setText(QString::number(port));
    page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
    page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
    return waitFor([core] { return core->isReady(); });
}

void closeThroughPage(WidgetConnection* page, DlmsApp::Core* core)
{
    auto* close = page->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
    // Also called after an attempt that failed, when there may be nothing to close. In either case
    // the wait goes on until the core has let go of its transport, so that its thread is not
    // stopped in the middle of closing.
    if (close->isEnabled())
        close->click();
    waitFor([core] { return !core->io(); }, 10000);
}

// A main window of its own core connected through its connection page as
// the given client; `shoot` takes its pictures, then the link closes.
bool shootConnected(Dictionary::DictionaryControl& dictionaries, quint16 port, int client, const QString& password,
                    const char* failure, const std::function<bool(MainWindow&)>& shoot)
{
    auto* core = new DlmsApp::Core(&dictionaries);
    QThread* thread = CoreThread::start(core);
    bool ok = false;
    {
        // The window lives in a block of its own: the link is closed and the core's thread stopped
        // while it still exists, and it is destroyed before the function returns. The caller's
        // meter and server outlive all of this.
        MainWindow window(core);
        window.resize(1280, 720);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        if (openThroughPage(page, port, client, password, core))
            ok = shoot(window);
        else
            std::fprintf(stderr, "%s\n", failure);
        // Runs whether or not the pictures were taken, so that a failed connection is cleared away
        // like a good one.
        closeThroughPage(page, core);
        CoreThread::stop(thread, core);
    }
    return ok;
}

// The main window connected to a simulated meter in this process, as the
// README walk-through leaves it.
bool saveConnected(Dictionary::DictionaryControl& dictionaries, const QDir& output, const QString& prefix)
{
    SimMeter meter;
    SimDlmsServer server;
    if (!serve(meter, server))
        return false;
    // The meter of the simmeter program with the collection the README
    // installs: every page of the program shows.
    SimDefaultMeter::addObjects(server);
    // The simmeter program's model: its GSM module shows.
    SimObjects::setModel(server, QStringLiteral("Z43M.10-GK"));
    QDir().mkpath(QStringLiteral("dictionaries"));
    const QString installed = QStringLiteral("dictionaries/simulated-meter.xml");
    // The path is relative to the working directory, which main() has set to a temporary folder.
    // QFile::copy() refuses to overwrite, so a file already there is kept instead of being
    // reported as an error.
    if (!QFile::exists(installed)
        && !QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")), installed)) {
        std::fprintf(stderr, "cannot install the simulated meter's collection\n");
        return false;
    }
    // Loaded after the file is in place and before the connection is opened, so the collection is
    // known by the time the meter is identified.
    dictionaries.loadCollections();

    auto* core = new DlmsApp::Core(&dictionaries);
    QThread* thread = CoreThread::start(core);
    bool ok = false;
    {
        MainWindow window(core);
        // A common small screen: every page must fit it.
        window.resize(1280, 720);
        window.show();
        auto* page = window.findChild<WidgetConnection*>();
        if (openThroughPage(page, meter.port(), 0, QString(), core)) {
            waitFor([] { return false; }, 300);
            ok = save(&window, output, prefix + QStringLiteral("connected-mainwindow"));
            ok &= save(page, output, prefix + QStringLiteral("connected-page"));
            // Each page the tree offers, as the engineer would open it.
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            // Counts only the items that get a picture: hidden ones and headings that cannot be
            // selected take no number. The first page photographed is thus "connected-page-1",
            // whatever stands before it in the tree.
            int number = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                QTreeWidgetItem* item = *it;
                if (item->isHidden() || !(item->flags() & Qt::ItemIsSelectable))
                    continue;
                tree->setCurrentItem(item);
                // The window may have no current page for a moment, hence the null check before
                // the title is compared. When the five seconds run out, the picture shows whatever
                // page is there.
                waitFor([&window, item] { return window.currentPage() && window.currentPage()->title() == item->text(0); },
                        5000);
                waitFor([] { return false; }, 300);
                ok &= save(&window, output, prefix + QStringLiteral("connected-page-%1").arg(++number));
            }
            ok &= saveFilledPages(window, output, prefix);
            ok &= saveProfilePage(window, output, prefix);
            ok &= saveDeviceObjects(window, output, prefix);
            // "Device information": the report dialog with the meter's sections.
            DialogDeviceReport report(core, &window);
            // Shown without exec(), which would not return until somebody closed the dialog. Being
            // local to this branch, the report is destroyed before the link is closed.
            report.show();
            waitFor([] { return false; }, 300);
            ok &= save(&report, output, prefix + QStringLiteral("connected-report"));
        } else {
            std::fprintf(stderr, "the simulated meter did not become ready\n");
        }
        closeThroughPage(page, core);
        CoreThread::stop(thread, core);
    }
    return ok;
}

// The service pages filled from a simulated meter of the maker, connected
// as the reader (the access page is the public client's to see nothing of).
bool savePages(Dictionary::DictionaryControl& dictionaries, const QDir& output, const QString& prefix)
{
    // The same bytes go to the server's association and, as text, into the password field of the
    // connection page, so the two cannot drift apart.
    const QByteArray readerSecret("123456");
    SimMeter meter;
    SimDlmsServer server;
    if (!serve(meter, server))
        return false;
    // The name begins with "Z41M", which is what the product pattern of the collection below asks
    // for. A change to one has to be carried over to the other.
    server.setValue(SimDlmsServer::modelName, 2, DLMS::Variant(QStringLiteral("Z41M.11-GK")));
    SimObjects::addServiceCommands(server);
    SimObjects::addServiceRows(server);
    SimObjects::addSingleActionSchedule(server, DLMS::Obis(QStringLiteral("0.0.15.0.0.255")));
    SimObjects::addAssociations(server, readerSecret, QByteArray("12345678"));
    // Each entry names class, object and attribute: class 3 is a register in DLMS, and its
    // attribute 2 is the value.
    SimObjects::addDisplayList(server, 1, {{3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2},
                                           {3, DLMS::Obis(QStringLiteral("1.0.1.7.0.255")), 2}});
    SimObjects::addDisplayMode(server, 0x06);
    SimObjects::addCalibrationData(server);

    Dictionary::DictionaryCollection collection;
    collection.setName(QStringLiteral("Service pages"));
    collection.setDeveloper(QStringLiteral("^LLC Velmar$"));
    collection.setProduct(QStringLiteral("^Z41M"));
    collection.setVersion(QStringLiteral("^2\\.2\\.0$"));
    collection.setAccess(32);
    QList<DlmsAssociationLN::ObjectListElement> elements;
    // The collection takes its objects from the server's own list, so this has to follow all the
    // calls that add objects; one added later would be on the meter but not in the collection.
    DlmsAssociationLN::parseObjectList(server.objectList(), elements);
    for (const DlmsAssociationLN::ObjectListElement& element : qAsConst(elements))
        collection.insertObject(Dictionary::Object(element));
    dictionaries.addCollection(collection);

    return shootConnected(
        dictionaries, meter.port(), 1, QString::fromLatin1(readerSecret),
        "the simulated meter did not become ready as the reader", [&](MainWindow& window) {
            // The lambda holds the local variables by reference. That works because
            // shootConnected() calls it before returning and does not keep it.
            bool ok = true;
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            const QList<QPair<QString, QString>> pages = {
                {QStringLiteral("WidgetSystemSettings"), QStringLiteral("service-settings")},
                {QStringLiteral("WidgetAccessSetting"), QStringLiteral("access-settings")},
                {QStringLiteral("WidgetLcd"), QStringLiteral("lcd")},
                {QStringLiteral("WidgetCalibration"), QStringLiteral("calibration")},
            };
            // The second text is the file name here, not a button as in saveFilledPages(); the
            // buttons are searched for further down.
            for (const auto& wanted : pages) {
                AwesomeTab* shown = nullptr;
                for (AwesomeTab* tab : window.findChildren<AwesomeTab*>()) {
                    if (tab->metaObject()->className() == wanted.first)
                        shown = tab;
                }
                // Only the top level is searched, and the tool tip is compared instead of the
                // visible text. Without a matching page the loop does not start.
                for (int i = 0; shown && i < tree->topLevelItemCount(); ++i) {
                    if (tree->topLevelItem(i)->toolTip(0) == shown->title())
                        tree->setCurrentItem(tree->topLevelItem(i));
                }
                settle();
                // The page's Read (the access page has one a row), then what the meter answered.
                QList<QPushButton*> reads;
                // Limited to direct children, so buttons of the same name inside nested editors
                // are not pressed along with the page's own.
                for (const char* name : {"pushButtonRead", "pushButtonReadAll"}) {
                    if (auto* button = shown ? shown->findChild<QPushButton*>(QString::fromLatin1(name),
                                                                               Qt::FindDirectChildrenOnly)
                                             : nullptr)
                        reads << button;
                }
                // Used only when the page has neither of the named buttons. It gathers the buttons
                // without an object name, by their caption in English or Russian, since the
                // pictures are made in both languages.
                for (QPushButton* button : shown && reads.isEmpty() ? shown->findChildren<QPushButton*>()
                                                                     : QList<QPushButton*>()) {
                    if (button->objectName().isEmpty() && button->isVisibleTo(shown)
                        && (button->text() == QLatin1String("Read") || button->text() == QString::fromUtf8("Прочитать")))
                        reads << button;
                }
                for (QPushButton* button : qAsConst(reads)) {
                    // click() does nothing on a disabled button, so each one is given time to
                    // become enabled before it is pressed.
                    waitFor([button] { return button->isEnabled(); }, 5000);
                    button->click();
                }
                waitFor([] { return false; }, 1500);
                ok &= save(&window, output, prefix + QStringLiteral("page-") + wanted.second);
            }
            return ok;
        });
}

// The maker's meter of firmware 1.17.0 (the older tariff schedule page and
// the relay lock), three-phase or one-phase, with the limiters, disconnect
// control, diagrams and tariff schedule pages read from it, and each diagram.
bool saveMeterPages(Dictionary::DictionaryControl& dictionaries, const QDir& output, const QString& prefix,
                    bool onePhase)
{
    SimMeter meter;
    SimDlmsServer server;
    if (!serve(meter, server))
        return false;
    SimDefaultMeter::addObjects(server);
    server.setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(QStringLiteral("1.17.0")));
    SimObjects::setTariffDayTables(server, SimDefaultMeter::activityCalendar);
    // Current and voltage of the one phase; the powers are the meter's own.
    struct OnePhaseValue {
        const char* name;
        quint32 value;
        qint8 scaler;
        quint8 unit;
        const char* title;
    };
    // A value counts as the number times ten to the power of the scaler: 2310 with -2 is 23.10
    // amperes, 2305 with -1 is 230.5 volts. 33 and 35 are the DLMS codes of these units.
    const QVector<OnePhaseValue> onePhaseValues{{"1.0.11.7.0.255", 2310, -2, 33, "Current"},
                                                {"1.0.12.7.0.255", 2305, -1, 35, "Voltage"}};
    // Filled on both branches: listed by hand for one phase, read back from the meter's profile
    // for three. The collection is later built from these columns, so they have to agree with what
    // the server offers.
    QVector<DLMS::CaptureObject> columns;
    if (onePhase) {
        SimObjects::setModel(server, QStringLiteral("Z23M.10-G"));
        for (const OnePhaseValue& e : onePhaseValues) {
            const DLMS::Obis name(QString::fromLatin1(e.name));
            server.addObject(3, name);
            server.setAttribute(name, 2, DLMS::Variant(e.value));
            // Attribute 3 of a register is a structure of scaler and unit, in this order.
            server.setAttribute(
                name, 3,
                DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(e.scaler), DLMS::Variant(e.unit, true)}, true));
        }
        for (const char* name : {"1.0.11.7.0.255", "1.0.12.7.0.255", "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255",
                                 "1.0.13.7.0.255", "1.0.14.7.0.255"})
            columns << DLMS::CaptureObject{3, DLMS::Obis(QString::fromLatin1(name)), 2};
        // The profile gets the columns of one phase, the two registers added above among them, and
        // starts with no rows.
        SimObjects::addLiveProfile(server, SimDefaultMeter::instantaneousProfile, columns, {});
    } else {
        // Attribute 3 of a generic profile lists its columns, so the three-phase case follows the
        // default meter without a second list here.
        DlmsProfileGeneric::parseCaptureObjects(server.value(SimDefaultMeter::instantaneousProfile, 3), columns);
    }

    // The simulated meter's collection with its names, for this firmware.
    Dictionary::DictionaryCollection collection;
    if (!olderFirmwareCollection(server, columns, &collection)) {
        std::fprintf(stderr, "cannot load the simulated meter's collection\n");
        return false;
    }
    // main() runs this function for both kinds of meter on the same dictionaries, so the
    // collections get different names and product patterns. "^Z23M" fits the model "Z23M.10-G" set
    // above; "^Z43M" does not.
    collection.setName(onePhase ? QStringLiteral("Older firmware, one phase") : QStringLiteral("Older firmware"));
    collection.setProduct(onePhase ? QStringLiteral("^Z23M") : QStringLiteral("^Z43M"));
    for (const OnePhaseValue& e : onePhaseValues) {
        auto found = collection.objects().find(DLMS::Obis(QString::fromLatin1(e.name)));
        // The loop runs for both kinds of meter, and a register the collection does not have is
        // passed over.
        if (found == collection.objects().end())
            continue;
        found->name = found->description = QString::fromLatin1(e.title);
        // Scaler and unit come from the same table as the server's attribute 3, so the collection
        // and the meter describe the value alike.
        found->scalar = e.scaler;
        found->unit = e.unit;
    }
    dictionaries.addCollection(collection);

    // Started with "update": the firmware page shows on the maker's meter too.
    AppSettings::instance()->setStartModeForTests(AppSettings::Update);
    // The start mode has to be set by now, since the main window is built inside this call.
    return shootConnected(
        dictionaries, meter.port(), 0, QString(), "the simulated meter of firmware 1.17.0 did not become ready",
        [&](MainWindow& window) {
            bool ok = true;
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            QList<QPair<QString, QString>> pages = {{QStringLiteral("WidgetDiagrams"), QStringLiteral("pushButtonRead")},
                                                    {QStringLiteral("WidgetCurrentEnergy"), QStringLiteral("pushButton")},
                                                    {QStringLiteral("EditorImageTransfer"), QStringLiteral("pushButtonRead")}};
            if (!onePhase)
                pages << qMakePair(QStringLiteral("WidgetLimiters"), QStringLiteral("pushButtonRead"))
                      << qMakePair(QStringLiteral("WidgetDisconnectControl"), QStringLiteral("pushButtonRead"))
                      << qMakePair(QStringLiteral("WidgetTariffShedule"), QStringLiteral("pushButtonReadData"));
            const QString phases = onePhase ? QStringLiteral("1p-") : QStringLiteral("3p-");
            for (const auto& wanted : pages) {
                const QList<AwesomeTab*> all = window.pages();
                // The iterator points into the list copied above, so that list has to live as long
                // as the iterator is used, which includes the wait below.
                const auto found = std::find_if(all.cbegin(), all.cend(), [&wanted](AwesomeTab* tab) {
                    return QString::fromLatin1(tab->metaObject()->className()) == wanted.first;
                });
                // The pages take the core's readiness queued.
                if (found == all.cend() || !waitFor([found] { return !(*found)->isTabHidden(); }, 5000)) {
                    // Here a page that is missing or stays hidden counts as a failure, unlike in
                    // saveFilledPages(); the remaining pages are still tried.
                    std::fprintf(stderr, "%s is not offered\n", qPrintable(wanted.first));
                    ok = false;
                    continue;
                }
                AwesomeTab* page = *found;
                for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                    if ((*it)->text(0) == page->title() && !(*it)->isHidden())
                        tree->setCurrentItem(*it);
                }
                waitFor([&window, page] { return window.currentPage() == page; }, 5000);
                if (auto* read = page->findChild<QPushButton*>(wanted.second)) {
                    waitFor([read] { return read->isEnabled(); }, 5000);
                    read->click();
                }
                waitFor([] { return false; }, 1000);
                // The page has to be idle and enabled again, as a picture taken earlier would show
                // it greyed out.
                waitFor([page] { return !page->isBusy() && page->isEnabled(); }, 10000);
                const QString name = prefix + QStringLiteral("meter-") + phases + wanted.first;
                auto* diagrams = wanted.first == QLatin1String("WidgetDiagrams")
                                     ? page->findChild<QTabWidget*>(QStringLiteral("tabWidget"))
                                     : nullptr;
                // All pages but the diagrams need one picture only and are finished here.
                if (!diagrams) {
                    ok &= save(&window, output, name);
                    continue;
                }
                // One picture for each tab, numbered from 1: the name ends in "-1" for the tab at
                // index 0.
                for (int tab = 0; tab < diagrams->count(); ++tab) {
                    diagrams->setCurrentIndex(tab);
                    ok &= save(&window, output, name + QStringLiteral("-%1").arg(tab + 1));
                }
                // Any other number of diagrams makes the run fail, although the pictures of those
                // that exist have been saved.
                ok &= diagrams->count() == 2;
            }
            return ok;
        });
}

} // namespace

// Takes the unconnected windows in each skin first, then the connected ones in the light skin
// only. A wrong call gives exit code 2; a failed preparation or any failed picture gives 1. After
// a failed picture the rest are still taken, so one run shows everything that does not work.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: screenshots <output folder> [ru_RU]\n");
        return 2;
    }
    // Made absolute before the working directory changes below; a relative folder would otherwise
    // end up inside the temporary one and be deleted with it.
    const QDir output(QDir(arguments.at(1)).absolutePath());
    if (!output.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(output.path()));
        return 1;
    }
    // Any text other than "ru_RU" loads no translation, but its first two letters still become the
    // prefix of the file names.
    const QString language = arguments.value(2, QStringLiteral("en_EN"));

    // A settings file of its own, never the user's.
    QTemporaryDir workDir;
    // This comes before the first use of the settings. The "dictionaries" folder that
    // saveConnected() creates by a relative path lands here too, and QTemporaryDir removes it all
    // at the end.
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path()))
        return 1;

    QTranslator translator;
    if (language == QLatin1String("ru_RU") && !translator.load(QStringLiteral(":translator/QtLanguage_ru"))) {
        std::fprintf(stderr, "the Russian translation does not load\n");
        return 1;
    }
    // Installed before any window is built, because the windows fetch their texts while they are
    // being set up.
    app.installTranslator(&translator);
    QTranslator qtTranslator;
    if (language == QLatin1String("ru_RU") && Utils::loadQtTranslation(qtTranslator, language))
        app.installTranslator(&qtTranslator);
    // A fixed style keeps the pictures from depending on the desktop they are made on.
    QApplication::setStyle(QStringLiteral("fusion"));

    const QList<QPair<QString, QString>> skins = {
        {QStringLiteral("dark"), ResourcePaths::skinDark},
        {QStringLiteral("light"), ResourcePaths::skinLight},
        {QStringLiteral("pink"), ResourcePaths::skinPink},
    };
    // "ru_RU" gives "ru-", so a picture is called for example "ru-dark-mainwindow.png", and both
    // languages can share one output folder.
    const QString prefix = language.left(2) + QLatin1Char('-');
    // Not connected, so the core needs no thread of its own here.
    Dictionary::DictionaryControl dictionaries;
    DlmsApp::Core core(&dictionaries);
    bool ok = true;
    for (const auto& skin : skins) {
        // The interface page offers the pink skin only while it is stored.
        AppSettings::instance()->interfaceSettings()->theme = skin.second;
        // Theme and style sheet are loaded before the window is built, and each skin gets a new
        // window, so nothing of the previous skin is left in the picture.
        Designer::loadTheme(skin.second);
        Designer::loadStyleSheet();

        // A full-screen window would not keep the size set below.
        AppSettings::instance()->mainWindowSettings()->fullscreen = false;
        MainWindow window(&core);
        window.resize(1280, 720);
        window.show();
        ok &= save(&window, output, prefix + skin.first + QStringLiteral("-mainwindow"));

        DialogAbout about(&window);
        about.show();
        ok &= save(&about, output, prefix + skin.first + QStringLiteral("-about"));

        DialogSettings dialog(&window);
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
        // Each row of the list brings up one page of the settings, numbered from 1 in the file
        // name. Without the list the loop does not run.
        for (int row = 0; list && row < list->count(); ++row) {
            list->setCurrentRow(row);
            ok &= save(&dialog, output, prefix + skin.first + QStringLiteral("-settings-%1").arg(row + 1));
        }
    }
    // The loop ends with the pink skin, so the light one has to be loaded again for the connected
    // pictures.
    Designer::loadTheme(ResourcePaths::skinLight);
    Designer::loadStyleSheet();
    // The connected runs each make their own meter and core but share these dictionaries, so a
    // collection added by one is still there for the next. The name and product patterns keep them
    // apart.
    ok &= saveConnected(dictionaries, output, prefix + QStringLiteral("light-"));
    ok &= savePages(dictionaries, output, prefix + QStringLiteral("light-"));
    ok &= saveMeterPages(dictionaries, output, prefix + QStringLiteral("light-"), false);
    ok &= saveMeterPages(dictionaries, output, prefix + QStringLiteral("light-"), true);
    return ok ? 0 : 1;
}
