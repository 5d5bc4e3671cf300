#include "MainWindow.h"
#include "FitLayouts.h"
#include "ui_MainWindow.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "AwesomeTab.h"
#include "DialogAbout.h"
#include "DialogCollectionBuilder.h"
#include "DialogDeviceReport.h"
#include "DialogDictionariesObject.h"
#include "DialogSettings.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "Designer.h"
#include "EditorActivityCalendar.h"
#include "EditorClock.h"
#include "EditorHolidays.h"
#include "EditorImageTransfer.h"
#include "EditorLcdSetting.h"
#include "HdlcCore.h"
#include "WidgetAccessSetting.h"
#include "WidgetCalibration.h"
#include "WidgetConfigModules.h"
#include "WidgetConnection.h"
#include "WidgetControls.h"
#include "WidgetCurrentEnergy.h"
#include "WidgetCurrentValues.h"
#include "WidgetDeviceState.h"
#include "WidgetDiagrams.h"
#include "WidgetDisconnectControl.h"
#include "WidgetErrorLogging.h"
#include "WidgetLcd.h"
#include "WidgetLimiters.h"
#include "WidgetMeasurementProfiles.h"
#include "WidgetObjectSelector.h"
#include "WidgetProfiles.h"
#include "WidgetQueComands.h"
#include "WidgetSerialMonitor.h"
#include "WidgetServiceInfo.h"
#include "WidgetSystemSettings.h"
#include "WidgetTariffShedule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QLayout>
#include <QScreen>
#include <QSet>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <vector>

namespace {

const QMap<int, const char*> statusTexts = {
    {DlmsApp::Core::ReadyForConnect, QT_TRANSLATE_NOOP("MainWindow", "Ready for connect")},
    {DlmsApp::Core::Ready, QT_TRANSLATE_NOOP("MainWindow", "Ready!")},
    {DlmsApp::Core::HdlcConnecting, QT_TRANSLATE_NOOP("MainWindow", "Establishing an HDLC connection...")},
    {DlmsApp::Core::DlmsConnecting, QT_TRANSLATE_NOOP("MainWindow", "Establishing an DLMS connection...")},
    {DlmsApp::Core::Closing, QT_TRANSLATE_NOOP("MainWindow", "Close connection...")},
    {DlmsApp::Core::ExecutingCommand, QT_TRANSLATE_NOOP("MainWindow", "Executing command")},
};

const QMap<int, const char*> commandTexts = {
    {DlmsCommand::Get, QT_TRANSLATE_NOOP("MainWindow", "Reading data")},
    {DlmsCommand::Set, QT_TRANSLATE_NOOP("MainWindow", "Writing data")},
    {DlmsCommand::Action, QT_TRANSLATE_NOOP("MainWindow", "Executing method")},
};

QString translated(const QMap<int, const char*>& table, int key)
{
    const char* text = table.value(key, nullptr);
    return text ? QCoreApplication::translate("MainWindow", text) : QString();
}

QList<int> splitterSizes(const QSize& size)
{
    return {size.width(), size.height()};
}

QSize splitterSize(const QList<int>& sizes)
{
    return sizes.isEmpty() ? QSize() : QSize(sizes.first(), sizes.last());
}

// The stored place where it still fits the screen it is on (the first
// start's too): a window never opens beyond the edges of a smaller screen.
// `frame` is what the window manager's frame may add around the window; a
// window that cannot be made small enough starts at the screen's top left.
QRect placedOnScreen(const QRect& stored, const QSize& frame, const QSize& least)
{
    QScreen* screen = QGuiApplication::screenAt(stored.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return stored;
    const QRect available = screen->availableGeometry();
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    QRect placed(stored.topLeft(), stored.size().boundedTo(room).expandedTo(least));
    placed.moveLeft(qBound(available.left(), placed.left(), available.left() + room.width() - placed.width()));
    placed.moveTop(qBound(available.top(), placed.top(), available.top() + room.height() - placed.height()));
    return placed;
}

// A table scrolls its own columns and never widens its page: the page's
// buttons stay in view on a small screen. No column title is cut in any
// language: columns the engineer sizes start wide enough for their title,
// and columns that share out the table's width take their title's width at
// least, scrolling with the rest where the table is too narrow for them.
class HeaderTextsWhole : public QObject
{
public:
    static inline const QString name = QStringLiteral("headerTextsWhole");

    HeaderTextsWhole(QHeaderView* header, QAbstractItemView* view)
        : QObject(header)
        , m_header(header)
        , m_view(view)
    {
        setObjectName(name);
        connect(header, &QHeaderView::sectionCountChanged, this, &HeaderTextsWhole::fit);
        connect(header, &QHeaderView::geometriesChanged, this, &HeaderTextsWhole::fit);
        header->installEventFilter(this);
        view->viewport()->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // The titles' widths follow the style and font the header gets.
            fit();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int titleWidth(int section) const
    {
        return qMax(m_header->sectionSizeHint(section), m_header->minimumSectionSize());
    }

    void fit()
    {
        if (m_fitting)
            return;
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        int last = -1;
        for (int visual = m_header->count() - 1; visual >= 0 && last < 0; --visual) {
            if (!m_header->isSectionHidden(m_header->logicalIndex(visual)))
                last = m_header->logicalIndex(visual);
        }
        // Sections gone with a new model are no longer ours to give back.
        for (auto it = m_taken.begin(); it != m_taken.end();)
            it = *it >= m_header->count() ? m_taken.erase(it) : std::next(it);
        const bool lastShares = m_header->stretchLastSection() || m_lastTaken;
        QList<int> sharing;
        int widestTitle = 0;
        int titles = 0;
        int others = 0;
        for (int section = 0; section < m_header->count(); ++section) {
            if (m_header->isSectionHidden(section))
                continue;
            const QHeaderView::ResizeMode mode = m_header->sectionResizeMode(section);
            if (mode == QHeaderView::Stretch || m_taken.contains(section) || (section == last && lastShares)) {
                sharing << section;
                widestTitle = qMax(widestTitle, titleWidth(section));
                titles += titleWidth(section);
                continue;
            }
            if (mode == QHeaderView::Interactive && m_header->sectionSize(section) < titleWidth(section))
                m_header->resizeSection(section, titleWidth(section));
            others += m_header->sectionSize(section);
        }
        if (sharing.isEmpty())
            return;
        // The header shares the room out evenly; where an even share cuts a
        // title, the sections are sized here instead: each its title and an
        // even share of what is left.
        const int room = m_view->viewport()->width() - others;
        const bool even = room / sharing.size() >= widestTitle;
        const int extra = qMax(0, room - titles) / sharing.size();
        for (int section : qAsConst(sharing)) {
            if (even) {
                if (m_taken.remove(section)) {
                    m_header->setSectionResizeMode(section, QHeaderView::Stretch);
                } else if (section == last && m_lastTaken) {
                    m_lastTaken = false;
                    m_header->setStretchLastSection(true);
                }
                continue;
            }
            if (m_header->sectionResizeMode(section) == QHeaderView::Stretch) {
                m_header->setSectionResizeMode(section, QHeaderView::Interactive);
                m_taken.insert(section);
            } else if (section == last && m_header->stretchLastSection()) {
                m_header->setStretchLastSection(false);
                m_lastTaken = true;
            }
            m_header->resizeSection(section, titleWidth(section) + extra);
        }
    }

    QHeaderView* m_header;
    QAbstractItemView* m_view;
    // The sections, and the last one, that were shared out before the header
    // got too narrow for them.
    QSet<int> m_taken;
    bool m_lastTaken = false;
    bool m_fitting = false;
};

void keepHeaderTextsWhole(QWidget* page)
{
    for (QHeaderView* header : page->findChildren<QHeaderView*>()) {
        auto* view = qobject_cast<QAbstractItemView*>(header->parentWidget());
        if (header->orientation() == Qt::Horizontal && view
            && !header->findChild<QObject*>(HeaderTextsWhole::name, Qt::FindDirectChildrenOnly))
            new HeaderTextsWhole(header, view);
    }
}

QWidget* tabStack(QTabWidget* tabs)
{
    QWidget* stack = tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return stack ? stack : tabs;
}

// What the tree shows of a page before it is built: the title, icon and
// flags its constructor leaves while no meter is ready. MainWindowLazyPagesTest
// builds every page and compares.
struct PageSketch {
    const char* context;
    const char* title;
    const char* icon; // nullptr: none
    bool hidden;
    bool available;
};

struct MeterPage {
    PageSketch sketch;
    QVector<PageSketch> subPages;
    AwesomeTab* (*build)(DlmsApp::Core* core, QWidget* parent);
};

template <class Page>
AwesomeTab* buildPage(DlmsApp::Core* core, QWidget* parent)
{
    return new Page(core, parent);
}

template <class Editor>
AwesomeTab* buildEditor(DlmsApp::Core* core, QWidget* parent)
{
    return new Editor(core, DLMS::Obis(), parent);
}

// The tariff schedule page, not built yet, keeps its place before the
// activity calendar (activityCalendarName); the firmware page is always the
// last.
const std::vector<MeterPage> meterPages = {
    {{"WidgetServiceInfo", "General information", ":icons/folder.png", false, true}, {},
     buildPage<WidgetServiceInfo>},
    {{"WidgetDeviceState", "Status of the metering device", ":icons/sensor.png", true, true}, {},
     buildPage<WidgetDeviceState>},
    {{"WidgetCurrentValues", "Current values", ":icons/computing.png", false, true}, {},
     buildPage<WidgetCurrentValues>},
    {{"WidgetCurrentEnergy", "Accumulated energy", ":icons/energy.png", false, true}, {},
     buildPage<WidgetCurrentEnergy>},
    {{"EditorClock", "Clock", ":icons/clock.png", false, true}, {}, buildEditor<EditorClock>},
    {{"WidgetMeasurementProfiles", WidgetMeasurementProfiles::pageTitle, ":icons/powerSlice.png", true, false},
     {},
     buildPage<WidgetMeasurementProfiles>},
    {{"WidgetProfiles", WidgetProfiles::pageTitle, ":icons/book.png", true, false},
     {{"WidgetProfiles", "Metrological journals", nullptr, true, false},
      {"WidgetProfiles", "Others", nullptr, true, false}},
     buildPage<WidgetProfiles>},
    {{"EditorSpecialDays", "Special days table", ":icons/holiday.png", false, true}, {},
     buildEditor<EditorSpecialDays>},
    {{"WidgetTariffShedule", "Tariff schedule", ":icons/calendar.png", true, true}, {},
     buildPage<WidgetTariffShedule>},
    {{"EditorActivityCalendar", "Tariff schedule", ":icons/calendar.png", true, true}, {},
     [](DlmsApp::Core* core, QWidget* parent) -> AwesomeTab* {
         return new EditorActivityCalendar(core, MainWindow::activityCalendarName, parent);
     }},
    {{"WidgetDisconnectControl", "Disconnect control", ":icons/switches.png", true, true}, {},
     buildPage<WidgetDisconnectControl>},
    {{"WidgetLimiters", "Limiters", ":icons/fence.png", false, true}, {}, buildPage<WidgetLimiters>},
    {{"WidgetConfigModules", WidgetConfigModules::modulesTitle, ":icons/modules.png", true, false}, {},
     buildPage<WidgetConfigModules>},
    {{"WidgetCalibration", "Calibration", ":icons/maintenance.png", true, true}, {}, buildPage<WidgetCalibration>},
    {{"EditorLcdSetting", "LCD settings", ":icons/lcd.png", true, true}, {}, buildEditor<EditorLcdSetting>},
    {{"WidgetLcd", "Settings Lcd", ":icons/lcd.png", true, true}, {}, buildPage<WidgetLcd>},
    {{"WidgetDiagrams", "Diagrams", ":icons/diagram.png", true, true}, {}, buildPage<WidgetDiagrams>},
    {{"WidgetControls", "Controls", ":icons/controls.png", true, true}, {}, buildPage<WidgetControls>},
    {{"WidgetSystemSettings", "Service settings", ":icons/setting.png", true, true}, {},
     buildPage<WidgetSystemSettings>},
    {{"WidgetAccessSetting", "Access settings", ":icons/access.png", true, true}, {},
     buildPage<WidgetAccessSetting>},
    {{"EditorImageTransfer", "Image transfer", ":icons/software.png", true, true}, {},
     buildEditor<EditorImageTransfer>},
};

// What the tree shows of a page, built or not.
void showPageItem(QTreeWidgetItem* item, const QString& title, const QIcon& icon, bool hidden, bool available)
{
    item->setText(0, title);
    item->setToolTip(0, title);
    item->setIcon(0, icon);
    item->setSizeHint(0, QSize(40, 40));
    item->setHidden(hidden);
    item->setFlags(available ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
}

void showSketch(QTreeWidgetItem* item, const PageSketch& sketch)
{
    // A hidden item's icon is never seen: the page, built before any meter
    // can show it, brings its own.
    const QIcon icon = sketch.icon && !sketch.hidden
        ? QIcon(Designer::themedPixmap(QString::fromLatin1(sketch.icon)))
        : QIcon();
    showPageItem(item, QCoreApplication::translate(sketch.context, sketch.title), icon, sketch.hidden,
                 sketch.available);
}

} // namespace

MainWindow::MainWindow(DlmsApp::Core* core, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , m_core(core)
    , m_statusLabel(new QLabel(this))
    , m_waitTicker(new QTimer(this))
    , m_installedCollection(new Dictionary::DictionaryCollection)
{
    ui->setupUi(this);
    // Each built where it stays (in its tab widget's stack, before it becomes
    // a tab): under the style sheet each move of a built widget to another
    // parent styles it again, with all its children.
    m_errorHistory = new WidgetErrorLogging(tabStack(ui->tabWidget_2));
    m_connection = new WidgetConnection(core, ui->widget_2);
    m_commandQueue = new WidgetQueComands(core, tabStack(ui->tabWidget_3));
    m_deviceObjects = new WidgetObjectSelector(core, tabStack(ui->tabWidget_3));
    setWindowTitle(Utils::windowTitle());
    ui->statusbar->addWidget(m_statusLabel, 0);

    ui->tabWidget->clear();
    // The tree chooses the page: no tab bar (hidden before the pages come,
    // so that adding them measures no tabs).
    ui->tabWidget->tabBar()->hide();
    ui->tabWidget_2->clear();
    ui->verticalLayout->insertWidget(0, m_connection);

    // Before the pages: their rows ask it for names as they are built.
    m_core->dictionaryHelper()->setCollection(m_installedCollection);

    // Before the pages: their items are sized to the tree.
    ui->treeWidget->setMinimumWidth(240);
    ui->treeWidget->setMaximumWidth(450);
    ui->treeWidget->setIconSize(QSize(28, 28));

    // The meter pages, in the tree's order, built when first needed. The
    // first is shown from the start.
    for (int entry = 0; entry < int(meterPages.size()); ++entry)
        addUnbuiltPage(entry);
    if (ui->treeWidget->topLevelItemCount() > 0)
        pageOf(ui->treeWidget->topLevelItem(0));
    // A page's gates follow the meter it speaks to: with a meter ready
    // every page is built (see makeReady).
    if (m_core->isReady())
        buildAllPages();

    ui->treeWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    if (ui->treeWidget->topLevelItemCount() > 0)
        ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(0));
    keepItemTextsWhole(ui->treeWidget);
    connect(ui->treeWidget, &QTreeWidget::currentItemChanged, this, &MainWindow::switchPage, Qt::QueuedConnection);

    ui->actionDeviceReport->setEnabled(false);

    m_serialMonitor = new WidgetSerialMonitor(core, tabStack(ui->tabWidget_2));
    ui->tabWidget_2->addTab(m_serialMonitor, tr("Monitoring"));
    ui->tabWidget_2->addTab(m_errorHistory, tr("History"));

    restoreWindowSettings();
    ui->widget_2->installEventFilter(this);

    connect(ui->actionUserManual, &QAction::triggered, this, &MainWindow::openUserManual);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::openAbout);
    connect(ui->actionDeviceReport, &QAction::triggered, this, &MainWindow::openDeviceReport);
    connect(ui->actionGlobalSettings, &QAction::triggered, this, &MainWindow::openSettings);
    connect(ui->actionDictionaryCollection, &QAction::triggered, this, &MainWindow::openDictionaryCollections);
    connect(m_core, &DlmsApp::Core::updateReady, ui->actionDeviceReport, &QAction::setEnabled);
    qRegisterMetaType<DlmsApp::Core::Status>("DlmsApp::Core::Status");
    qRegisterMetaType<QSharedPointer<DlmsCommand>>("QSharedPointer<DlmsCommand>");
    connect(m_core, &DlmsApp::Core::statusChanged, this, &MainWindow::onStatusChanged, Qt::QueuedConnection);

    ui->tabWidget_3->clear();
    ui->tabWidget_3->addTab(m_commandQueue, tr("Commands que"));
    ui->tabWidget_3->addTab(m_deviceObjects, tr("Device objects"));
    // The queue stays in view under the connection page, which scrolls:
    // "Cancel all" is never below the fold. A splitter lets the engineer
    // give the object tree room.
    ui->verticalLayout->removeWidget(ui->tabWidget_3);
    auto* leftSplitter = new QSplitter(Qt::Vertical, ui->scrollArea->parentWidget());
    leftSplitter->setObjectName(QStringLiteral("splitterLeft"));
    leftSplitter->setChildrenCollapsible(false);
    delete ui->verticalLayout_2->replaceWidget(ui->scrollArea, leftSplitter);
    leftSplitter->addWidget(ui->scrollArea);
    leftSplitter->addWidget(ui->tabWidget_3);
    // The connection page keeps the height it needs; the tabs take the rest.
    leftSplitter->setStretchFactor(0, 0);
    leftSplitter->setStretchFactor(1, 1);
    leftSplitter->setSizes({ui->widget_2->sizeHint().height() + 2 * ui->scrollArea->frameWidth(),
                            ui->tabWidget_3->minimumSizeHint().height()});
    ui->tabWidget_3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Shown over the core's status until the page says otherwise.
    connect(m_connection, &WidgetConnection::statusText, this, [this](const QString& text) {
        m_statusPage = nullptr;
        if (text.isEmpty())
            ui->statusbar->clearMessage();
        else
            ui->statusbar->showMessage(text);
    });
    // How a page's Write ended, from every page and editor; the line goes
    // when another page starts its work, so it never speaks for that work.
    connect(PageStatus::instance(), &PageStatus::message, this, [this](AwesomeTab* page, const QString& text) {
        m_statusPage = page;
        ui->statusbar->showMessage(text);
    });
    connect(PageStatus::instance(), &PageStatus::workStarted, this, [this](AwesomeTab* page) {
        if (!m_statusPage || m_statusPage == page)
            return;
        m_statusPage = nullptr;
        ui->statusbar->clearMessage();
    });

    connect(m_core, &DlmsApp::Core::getDeviceInformationSuccess, this, &MainWindow::onDeviceInformationSuccess);
    connect(m_core, &DlmsApp::Core::getDeviceInformationFail, this, &MainWindow::onDeviceInformationFail);

    // A meter that is slow to answer: the engineer sees the wait and its end.
    m_waitTicker->setInterval(500);
    connect(m_waitTicker, &QTimer::timeout, this, &MainWindow::showWait);
    connect(m_core, &DlmsApp::Core::dataRecieved, this, [this] {
        m_sinceAnswer.restart();
        if (m_waitTicker->isActive())
            showWait();
    });
}

MainWindow::~MainWindow()
{
    // The pages go after the members, with the window's children.
    for (const QVector<QMetaObject::Connection>& connections : qAsConst(m_pageConnections)) {
        for (const QMetaObject::Connection& connection : connections)
            disconnect(connection);
    }
    for (const QMetaObject::Connection& connection : qAsConst(m_holderConnections))
        disconnect(connection);
    saveWindowSettings();
    delete ui;
    // The core outlives the window: its lookups must not reach the freed collection.
    if (m_core->dictionaryHelper()->collection() == m_installedCollection)
        m_core->dictionaryHelper()->setCollection(nullptr);
    delete m_installedCollection;
}

const DLMS::Obis MainWindow::activityCalendarName(QStringLiteral("0.0.13.0.0.255"));

void MainWindow::addPage(AwesomeTab* page, QTreeWidgetItem* parent)
{
    addPage(page, parent, nullptr);
}

void MainWindow::addPage(AwesomeTab* page, QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    item = registerPage(page, parent, item);
    m_pageConnections[item] = {
        connect(page, &AwesomeTab::changeSubTab, this, [this, page, item] { rebuildSubPages(page, item); }),
        connect(page, &AwesomeTab::changeHidden, this, [this, page, item] { followHidden(page, item); }),
        connect(page, &QObject::destroyed, this, [this, item] { m_pages.remove(item); }),
    };
}

void MainWindow::addUnbuiltPage(int entry)
{
    const MeterPage& meterPage = meterPages.at(entry);
    const auto add = [this](QTreeWidgetItem* item, const PageSketch& sketch) {
        showSketch(item, sketch);
        // A plain widget keeps the page's place: a holder is made with the page.
        auto* place = new QWidget;
        ui->tabWidget->addTab(place, item->text(0));
        m_waiting.insert(item, place);
    };
    auto* item = new QTreeWidgetItem(ui->treeWidget);
    add(item, meterPage.sketch);
    for (const PageSketch& sub : meterPage.subPages)
        add(new QTreeWidgetItem(item), sub);
    m_unbuilt.insert(item, entry);
}

AwesomeTab* MainWindow::pageOf(QTreeWidgetItem* item)
{
    if (!m_waiting.contains(item))
        return m_pages.value(item);
    QTreeWidgetItem* top = item;
    while (top && !m_unbuilt.contains(top))
        top = top->parent();
    if (top) {
        const int entry = m_unbuilt.take(top);
        AwesomeTab* page = meterPages.at(entry).build(m_core, holderViewport());
        addPage(page, nullptr, top);
    }
    return m_pages.value(item);
}

void MainWindow::buildAllPages()
{
    // In the tree's order, as they were built at the start.
    for (int i = 0; i < ui->treeWidget->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ui->treeWidget->topLevelItem(i);
        if (m_unbuilt.contains(item))
            pageOf(item);
    }
}

QScrollArea* MainWindow::newHolder()
{
    // A page wider or taller than the room it gets scrolls, so that no page
    // takes the left pane's room or widens the window. Built in the tab
    // widget's stack, as a page is built in its viewport: under the style
    // sheet each move of a built widget to another parent polishes it again,
    // with all its children.
    auto* holder = new QScrollArea(tabStack(ui->tabWidget));
    holder->setObjectName(QStringLiteral("pageScrollArea"));
    holder->setFrameShape(QFrame::NoFrame);
    holder->setWidgetResizable(true);
    return holder;
}

QWidget* MainWindow::holderViewport()
{
    return newHolder()->viewport();
}

QTreeWidgetItem* MainWindow::registerPage(AwesomeTab* page, QTreeWidgetItem* parent, QTreeWidgetItem* item)
{
    QWidget* waiting = m_waiting.take(item);
    if (!m_holders.contains(page)) {
        // A page built in a fresh holder's viewport stays there; any other
        // (a sub-page its page built) moves into a new one.
        QWidget* viewport = page->parentWidget();
        auto* holder = viewport ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
        if (!holder || holder->objectName() != QLatin1String("pageScrollArea") || holder->viewport() != viewport
            || holder->widget())
            holder = newHolder();
        holder->setWidget(page);
        keepHeaderTextsWhole(page);
        keepValuesWhole(page);
        scrollOnlyAsAWhole(page);
        m_holders.insert(page, holder);
        if (waiting) {
            // It takes the place kept for it in the stack.
            const bool current = ui->tabWidget->currentWidget() == waiting;
            const int index = ui->tabWidget->indexOf(waiting);
            ui->tabWidget->removeTab(index);
            ui->tabWidget->insertTab(index, holder, page->title());
            if (current)
                ui->tabWidget->setCurrentWidget(holder);
        } else {
            ui->tabWidget->addTab(holder, page->title());
        }
        m_holderConnections << connect(page, &QObject::destroyed, holder, [this, page, holder] {
            m_holders.remove(page);
            holder->deleteLater();
        });
    }
    delete waiting;
    if (!item)
        item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ui->treeWidget);
    showPageItem(item, page->title(), QIcon(page->icon()), page->isTabHidden(), page->isTabAvailable());
    m_pages.insert(item, page);
    // Items the page's sketch showed for its sub-pages stay theirs, so that
    // a chosen one stays chosen; any others go.
    QVector<AwesomeTab*> subPages;
    for (AwesomeTab* sub : page->subTabs()) {
        if (sub)
            subPages << sub;
    }
    if (item->childCount() != subPages.size()) {
        for (QTreeWidgetItem* child : item->takeChildren()) {
            delete m_waiting.take(child);
            delete child;
        }
    }
    const bool shownBefore = item->childCount() > 0;
    for (int i = 0; i < subPages.size(); ++i)
        addPage(subPages.at(i), item, shownBefore ? item->child(i) : nullptr);
    keepItemTextsWhole(ui->treeWidget);
    return item;
}

void MainWindow::forgetItems(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        forgetItems(child);
        m_pages.remove(child);
        for (const QMetaObject::Connection& connection : m_pageConnections.take(child))
            disconnect(connection);
    }
}

void MainWindow::rebuildSubPages(AwesomeTab* page, QTreeWidgetItem* item)
{
    if (!m_pages.contains(item))
        return;
    // The old items go with their map entries, so none of them can select a
    // page any more.
    forgetItems(item);
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    for (AwesomeTab* sub : page->subTabs()) {
        if (sub)
            addPage(sub, item);
    }
    qDeleteAll(children);
}

void MainWindow::followHidden(AwesomeTab* page, QTreeWidgetItem* item)
{
    if (!m_pages.contains(item))
        return;
    item->setHidden(page->isTabHidden());
    if (!page->isTabHidden() || ui->treeWidget->topLevelItemCount() == 0)
        return;
    // A hidden item hides the items under it: a current one among them,
    // such as a journal under its heading, gives way too.
    for (QTreeWidgetItem* shown = ui->treeWidget->currentItem(); shown; shown = shown->parent()) {
        if (shown == item) {
            ui->treeWidget->setCurrentItem(ui->treeWidget->topLevelItem(0));
            return;
        }
    }
}

void MainWindow::switchPage(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    // Items may have gone between the signal and this queued call.
    // Looked up, never followed: a gone item is in neither map.
    const auto known = [this](QTreeWidgetItem* item) {
        return item && (m_pages.contains(item) || m_waiting.contains(item));
    };
    const auto selectable = [&known](QTreeWidgetItem* item) {
        return known(item) && (item->flags() & Qt::ItemIsSelectable);
    };
    QTreeWidgetItem* target = nullptr;
    if (selectable(current))
        target = current;
    else if (known(current) && selectable(previous))
        target = previous;
    else if (ui->treeWidget->topLevelItemCount() > 0)
        target = ui->treeWidget->topLevelItem(0);
    if (!target)
        return;
    if (ui->treeWidget->currentItem() != target)
        ui->treeWidget->setCurrentItem(target);
    if (AwesomeTab* page = pageOf(target)) {
        auto* holder = qobject_cast<QScrollArea*>(m_holders.value(page));
        ui->tabWidget->setCurrentWidget(holder);
        // Fields its activation added since.
        keepValuesWhole(page);
        // A page that grew while hidden told no one: its holder sizes it anew.
        if (page->layout()) {
            page->layout()->invalidate();
            page->layout()->activate();
        }
        if (holder)
            holder->setWidgetResizable(true);
    }
}

AwesomeTab* MainWindow::currentPage() const
{
    const auto* holder = qobject_cast<QScrollArea*>(ui->tabWidget->currentWidget());
    return holder ? qobject_cast<AwesomeTab*>(holder->widget()) : nullptr;
}

QList<AwesomeTab*> MainWindow::pages() const
{
    // Asked for every page, the window builds the ones it has not yet.
    const_cast<MainWindow*>(this)->buildAllPages();
    QList<AwesomeTab*> list;
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (const auto* holder = qobject_cast<QScrollArea*>(ui->tabWidget->widget(i))) {
            if (auto* page = qobject_cast<AwesomeTab*>(holder->widget()))
                list << page;
        }
    }
    return list;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Sizes settle after the style has polished the widgets, and change with
    // the texts shown: the pane follows every new layout of its contents.
    if (watched == ui->widget_2 && event->type() == QEvent::LayoutRequest)
        fitLeftPane();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::fitLeftPane()
{
    // Before the first show the splitter has no sizes of its own yet.
    if (!isVisible())
        return;
    ui->splitter_2->setSizes(widenedLeftPane(ui->splitter_2->sizes()));
}

QList<int> MainWindow::widenedLeftPane(QList<int> sizes)
{
    // The left pane opens wide enough for the connection page's texts in the
    // interface language, whatever the stored splitter sizes say, and no
    // wider: the pages beside it need the room more on a small screen. The
    // engineer may still narrow it, and the window keeps its own minimum.
    ensurePolished();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = ui->verticalLayout_2->contentsMargins();
    // A little room over the hint: combo boxes widen by a pixel or two when first shown.
    const int slack = 8;
    // The form fixes minimum widths on the connection page that its texts
    // outgrow in some languages: each is raised to what its texts need.
    for (QWidget* widget : m_connection->findChildren<QWidget*>()) {
        const int texts = widget->minimumSizeHint().width();
        if (widget->minimumWidth() > 0 && widget->minimumWidth() < texts && texts <= widget->maximumWidth())
            widget->setMinimumWidth(texts);
    }
    const int contents = ui->widget_2->minimumSizeHint().width();
    const int needed = qMax(contents, ui->tabWidget_3->minimumWidth()) + scrollBar
        + 2 * ui->scrollArea->frameWidth() + margins.left() + margins.right() + slack;
    if (sizes.size() != 2 || sizes.first() >= needed)
        return sizes;
    // The right side gives what it can spare, never below its own minimum.
    const int spare = qMax(sizes[1] - ui->splitter->minimumSizeHint().width(), 0);
    const int more = qMin(needed - sizes[0], spare);
    sizes[0] += more;
    sizes[1] -= more;
    return sizes;
}

void MainWindow::onStatusChanged(DlmsApp::Core::Status status, QSharedPointer<DlmsCommand> command)
{
    if (!command) {
        m_waitTicker->stop();
        m_statusLabel->setText(translated(statusTexts, status));
        return;
    }
    m_commandText = QStringLiteral("%1 {%2} [%3]")
                        .arg(translated(commandTexts, command->type()), command->obis().toString(),
                             QString::number(command->index()));
    m_sinceAnswer.start();
    m_waitTicker->start();
    m_statusLabel->setText(m_commandText);
}

void MainWindow::showWait()
{
    // A reply usually comes within a fraction of a second.
    constexpr qint64 ShownAfterMs = 1000;
    const qint64 waited = m_sinceAnswer.elapsed();
    if (waited < ShownAfterMs) {
        m_statusLabel->setText(m_commandText);
        return;
    }
    const qint64 left = qMax<qint64>(m_core->longestWaitMs() - waited, 0);
    m_statusLabel->setText(tr("%1: no answer from the meter yet, waiting at most %n s more", nullptr,
                              int((left + 999) / 1000))
                               .arg(m_commandText));
}

void MainWindow::onDeviceInformationSuccess()
{
    // Taken before the strings: the meter they name, whose link may go while
    // its collection is found, built or edited.
    const quint64 identification = m_core->identification();
    const auto client = static_cast<quint8>(m_core->hdlc()->clientAddress() & 0xFF);
    const QString developer = m_core->deviceDeveloper();
    const QString model = m_core->deviceModel();
    const QString version = m_core->firmwareVersion();
    const Dictionary::DictionaryCollection* match =
        m_core->dictionaryControl()->findCollection(client, developer, model, version);
    if (!match) {
        buildCollection(identification, client, developer, model, version);
        return;
    }
    *m_installedCollection = *match;
    makeReady(identification);
}

void MainWindow::buildCollection(quint64 identification, quint8 client, const QString& developer,
                                 const QString& model, const QString& version)
{
    Dictionary::DialogCollectionBuilder builder(m_core, this);
    if (builder.exec() != QDialog::Accepted || !builder.collection()) {
        m_core->setReady(false);
        return;
    }
    Dictionary::DictionaryControl* control = m_core->dictionaryControl();
    if (!Dictionary::editAndStoreCollection(builder.collection().data(), control, nullptr, this)) {
        m_core->setReady(false);
        // The link stays open with every page disabled: say why and what next.
        const QString text = tr("No dictionary collection matches the connected meter, so its pages stay disabled. "
                                "Close the connection, or open it again to build a collection.");
        m_statusPage = nullptr;
        ui->statusbar->showMessage(text);
        qWarning().noquote() << text;
        return;
    }
    const Dictionary::DictionaryCollection* match = control->findCollection(client, developer, model, version);
    if (!match) {
        // Stored, but edited so that it no longer fits this meter.
        m_core->setReady(false);
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("The collection was saved, but its patterns or client address no longer match "
                                "the connected meter. The meter stays not ready."),
                             QMessageBox::Ok);
        return;
    }
    *m_installedCollection = *match;
    makeReady(identification);
}

void MainWindow::makeReady(quint64 identification)
{
    // Every page is built before the meter is ready, as at the start: each
    // then hears of the readiness and shows or hides itself for this meter
    // as it always did.
    buildAllPages();
    // A meter whose link went meanwhile (the line cut while its collection
    // was built or edited, or while the pages were built) is not made ready;
    // a collection saved for it stays.
    m_core->makeReady(identification);
}

void MainWindow::openDictionaryCollections()
{
    Dictionary::DialogDictionariesObject dialog(m_core->dictionaryControl(), this);
    dialog.exec();
}

void MainWindow::onDeviceInformationFail(DLMS::Error)
{
}

void MainWindow::openUserManual()
{
    const QString path = QCoreApplication::applicationDirPath() + Utils::userManualPath();
    // A missing file is reported here: the desktop may accept it and fail later.
    if (!QFileInfo(path).isFile() || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        QMessageBox::warning(this, Utils::applicationTitle(), tr("The user manual file isn't found."), QMessageBox::Ok);
}

void MainWindow::openSettings()
{
    DialogSettings dialog(this);
    dialog.exec();
}

void MainWindow::openAbout()
{
    DialogAbout dialog(this);
    dialog.exec();
}

void MainWindow::openDeviceReport()
{
    DialogDeviceReport dialog(m_core, this);
    dialog.exec();
}

void MainWindow::restoreWindowSettings()
{
    const MainWindowSettings* s = AppSettings::instance()->mainWindowSettings();
    // move() places the frame, resize() the window inside it.
    const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize frame(2 * border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    const QRect placed = placedOnScreen(QRect(s->x, s->y, s->width, s->height), frame,
                                        minimumSizeHint().expandedTo(minimumSize()));
    resize(placed.size());
    move(placed.topLeft());
    // A full-screen window comes back maximised.
    if (s->fullscreen)
        setWindowState(Qt::WindowMaximized);
    // A smaller window takes its width from the pages, never from the
    // connection page beside them.
    ui->splitter_2->setStretchFactor(0, 0);
    ui->splitter_2->setStretchFactor(1, 1);
    ui->splitter->setSizes(splitterSizes(s->splitter1));
    ui->splitter_2->setSizes(widenedLeftPane(splitterSizes(s->splitter2)));
    ui->splitter_3->setSizes(splitterSizes(s->splitter3));
}

void MainWindow::saveWindowSettings()
{
    AppSettings* settings = AppSettings::instance();
    MainWindowSettings* s = settings->mainWindowSettings();
    s->x = x();
    s->y = y();
    s->width = width();
    s->height = height();
    s->fullscreen = isFullScreen();
    s->splitter1 = splitterSize(ui->splitter->sizes());
    s->splitter2 = splitterSize(ui->splitter_2->sizes());
    s->splitter3 = splitterSize(ui->splitter_3->sizes());
    settings->saveMainWindowSettings();
}
