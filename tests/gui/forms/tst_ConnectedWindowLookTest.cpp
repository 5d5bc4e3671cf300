#include "AppSettings.h"
#include "AwesomeTab.h"
#include "DefaultLocale.h"
#include "Designer.h"
#include "DictionaryControl.h"
#include "DlmsCore.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "ResourcePaths.h"
#include "SimAwkwardValues.h"
#include "SimDefaultMeter.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "WidgetConnection.h"
#include "WidgetObjectSelector.h"
#include "WindowLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QHeaderView>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QTabWidget>
#include <QTranslator>
#include <QTreeView>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QStyleOptionSpinBox>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int LookConnectTimeoutMs = 30000;
// A common small screen; the window must fit it with every page.
const QSize lookSmallScreen(1280, 720);

QList<QTreeWidgetItem*> lookShownItems(QTreeWidgetItem* parent)
{
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        if (item->isHidden())
            continue;
        if (item->flags() & Qt::ItemIsSelectable)
            items << item;
        items << lookShownItems(item);
    }
    return items;
}

} // namespace

// The main window as a user sees it connected to a meter with every page the
// program has: each page shown in turn, in both languages, at the default
// size and on a small screen. Pages added later are covered as they come,
// through the page tree.
class ConnectedWindowLookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    MeterHarness& h() { return *m_harness; }

    // What the user sees at this moment, each problem tagged with `where`.
    static QStringList look(MainWindow& window, const QString& where)
    {
        QStringList problems;
        for (const QString& problem : WindowLook::cutTexts(&window) + WindowLook::missingGlyphs(&window)
                                          + WindowLook::untranslatedTexts(&window))
            problems << where + QStringLiteral(": ") + problem;
        // The request composer shows the whole logical name.
        auto* composer = window.findChild<QWidget*>(QStringLiteral("WidgetSerialMonitor"))
                             ->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"));
        const int name = composer->fontMetrics().horizontalAdvance(composer->text()) + 8;
        if (composer->isVisible() && name > composer->contentsRect().width())
            problems << where + QStringLiteral(": the composer shows a part of \"%1\" (%2 > %3)")
                                    .arg(composer->text()).arg(name).arg(composer->contentsRect().width());
        // All four digits of a physical address show.
        auto* address = window.findChild<WidgetConnection*>()->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"));
        const int digits = address->fontMetrics().horizontalAdvance(QStringLiteral("8888")) + 12;
        if (digits > address->contentsRect().width())
            problems << where + QStringLiteral(": the address shows fewer than four digits");
        // The command queue's button stands in view without scrolling.
        auto* cancelAll = window.findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll"));
        if (!cancelAll->isVisible() || !WindowLook::inView(cancelAll))
            problems << where + QStringLiteral(": \"Cancel all\" is out of view");
        // So do the buttons that open and close the connection.
        for (const char* name : {"pushButtonOpen", "pushButtonClose"}) {
            auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
            if (button->isVisible() && !WindowLook::inView(button))
                problems << where + QStringLiteral(": %1 is out of view").arg(QLatin1String(name));
        }
        // On a small screen the window still fits.
        const QSize least = window.minimumSizeHint();
        if (least.width() > lookSmallScreen.width() || least.height() > lookSmallScreen.height())
            problems << where + QStringLiteral(": the window needs at least %1 x %2").arg(least.width()).arg(least.height());
        return problems;
    }

    // The page on the small screen: its texts whole, its diagrams whole.
    static QStringList lookSmall(MainWindow& window, const QString& where)
    {
        QStringList problems;
        const QString at = where + QStringLiteral(" at 1280 x 720: ");
        for (const QString& problem : WindowLook::cutTexts(&window))
            problems << at + problem;
        AwesomeTab* page = window.currentPage();
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && qobject_cast<QPushButton*>(button) && !WindowLook::inViewAcross(button))
                problems << at + QStringLiteral("%1 \"%2\" needs sideways scrolling").arg(button->objectName(), button->text());
        }
        // A table scrolls its own columns: it never widens the page.
        for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && !qobject_cast<QHeaderView*>(view) && !WindowLook::inViewAcross(view))
                problems << at + QStringLiteral("the table %1 needs sideways scrolling").arg(view->objectName());
        }
        // One vertical scroll bar per page: no scroll area inside the page's
        // own scrolls down while the page does.
        auto* holder = qobject_cast<QScrollArea*>(page->parentWidget()->parentWidget());
        const bool pageScrolls = holder && holder->verticalScrollBar()->isVisible();
        for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
            if (pageScrolls && area->isVisible() && area->verticalScrollBar()->isVisible())
                problems << at + QStringLiteral("%1 scrolls down inside the scrolling page").arg(area->objectName());
        }
        // A table shows all its rows where the page has room for them, and
        // all its columns where the page is wide enough for them with each
        // title wrapped at its longest word.
        for (QTableView* view : page->findChildren<QTableView*>()) {
            if (!holder || !view->isVisible() || !view->model())
                continue;
            const int frame = 2 * view->frameWidth();
            const QSize whole(view->horizontalHeader()->length() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0) + frame,
                              view->verticalHeader()->length() + (view->horizontalHeader()->isVisible() ? view->horizontalHeader()->height() : 0) + frame);
            const QSize room = holder->viewport()->size();
            // Across, the table keeps the margins and neighbours it has in the page.
            const int across = room.width() - (page->width() - view->width());
            const bool hides = (view->horizontalScrollBar()->isVisible() && WindowLook::leastTableWidth(view) <= across)
                || (view->verticalScrollBar()->isVisible() && whole.height() <= room.height());
            if (hides)
                problems << at + QStringLiteral("the table %1 shows %2 x %3 of its %4 x %5")
                                     .arg(view->objectName())
                                     .arg(view->viewport()->width()).arg(view->viewport()->height())
                                     .arg(whole.width() - frame).arg(whole.height() - frame);
        }
        for (QGraphicsView* view : page->findChildren<QGraphicsView*>()) {
            if (!view->isVisible() || !view->scene())
                continue;
            const QRect drawn = view->mapFromScene(view->scene()->sceneRect()).boundingRect();
            if (!view->viewport()->rect().adjusted(-1, -1, 1, 1).contains(drawn))
                problems << at + QStringLiteral("the diagram %1 is cut (%2 x %3 drawn in %4 x %5)")
                                     .arg(view->parentWidget()->objectName())
                                     .arg(drawn.width()).arg(drawn.height())
                                     .arg(view->viewport()->width()).arg(view->viewport()->height());
        }
        return problems;
    }

    // Fields that only show a value: no arrows, and not the background of a
    // field to type in, whatever their kind.
    static QStringList shownOnly(QWidget* top, const QString& where)
    {
        QStringList problems;
        const QColor typing = top->palette().color(QPalette::Base);
        for (QWidget* field : top->findChildren<QWidget*>()) {
            auto* spin = qobject_cast<QAbstractSpinBox*>(field);
            auto* line = qobject_cast<QLineEdit*>(field);
            if (!field->isVisible() || !((spin && spin->isReadOnly()) || (line && line->isReadOnly()))
                || qobject_cast<QAbstractSpinBox*>(field->parentWidget()) || !field->isEnabled())
                continue;
            if (spin && spin->buttonSymbols() != QAbstractSpinBox::NoButtons) {
                QStyleOptionSpinBox option;
                option.initFrom(spin);
                option.rect = spin->rect();
                option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
                option.buttonSymbols = spin->buttonSymbols();
                if (spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin).width() > 0)
                    problems << where + field->objectName() + QStringLiteral(" offers arrows");
            }
            const QImage look = field->grab().toImage();
            if (look.pixelColor(look.width() - 6, look.height() / 2) == typing)
                problems << where + field->objectName() + QStringLiteral(" looks like a field to type in");
        }
        return problems;
    }

    // Each tab of a page with tabs (the diagrams), in turn.
    static QList<QTabWidget*> pageTabs(AwesomeTab* page)
    {
        QList<QTabWidget*> tabs;
        for (QTabWidget* tab : page->findChildren<QTabWidget*>()) {
            if (tab->isVisible())
                tabs << tab;
        }
        return tabs;
    }

    // The page's own Read, as the engineer presses it first, and its answers:
    // the values the page shows are looked at too.
    static void readPage(AwesomeTab* page)
    {
        const QString className = QString::fromLatin1(page->metaObject()->className());
        // The profiles and journals show tables of their own, read in their tests.
        if (className == QLatin1String("EditorProfileGeneric"))
            return;
        const QStringList names = className == QLatin1String("WidgetCurrentEnergy")
            ? QStringList{QStringLiteral("pushButton")}
            : QStringList{QStringLiteral("pushButtonRead"), QStringLiteral("pushButtonReadAll"),
                          QStringLiteral("pushButtonReadData")};
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            if (!names.contains(button->objectName()) || !button->isVisible() || !button->isEnabled())
                continue;
            // Not the button of an editor the page holds.
            QWidget* owner = button->parentWidget();
            while (owner && !qobject_cast<AwesomeTab*>(owner))
                owner = owner->parentWidget();
            if (owner != page)
                continue;
            // The page turns busy through queued calls: the read is over
            // once it has turned busy and every editor in it is idle again.
            // The page turns busy through queued calls, or (the energy
            // page) holds its button disabled while it reads: the read is
            // over once either has been seen and has ended again.
            QSignalSpy started(PageStatus::instance(), &PageStatus::workStarted);
            AwesomeTab* outer = PageStatus::pageOf(page);
            ButtonWatch watch(button);
            button->click();
            QTRY_VERIFY2_WITH_TIMEOUT(watch.wentDisabled
                                          || std::any_of(started.cbegin(), started.cend(),
                                                         [outer](const QList<QVariant>& args) {
                                                             return args.at(0).value<AwesomeTab*>() == outer;
                                                         }),
                                      qPrintable(page->title() + QStringLiteral(" sends nothing for ") + button->text()),
                                      LookConnectTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(!anyBusy(page) && button->isEnabled(), LookConnectTimeoutMs);
            return;
        }
    }

    // The widest values a meter can send where a page shows them: a limiter's
    // duration of 3000000000 s, the longest network status.
    void setWidestValues()
    {
        for (int limiter = 0; limiter < 8; ++limiter) {
            const DLMS::Obis name(QStringLiteral("0.0.17.0.%1.255").arg(limiter));
            if (h().server.hasObject(name))
                h().server.setValue(name, 6, DLMS::Variant(quint32(3000000000u)));
        }
        const DLMS::Obis diagnostic(QStringLiteral("0.4.25.6.0.255"));
        if (h().server.hasObject(diagnostic))
            h().server.setValue(diagnostic, 3, DLMS::Variant(quint8(2), true));
    }

    // Whether a button was disabled at some moment since the watch began.
    class ButtonWatch : public QObject
    {
    public:
        explicit ButtonWatch(QWidget* button)
        {
            button->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled())
                wentDisabled = true;
            return false;
        }
        bool wentDisabled = false;
    };

    static bool anyBusy(AwesomeTab* page)
    {
        const QList<AwesomeTab*> inner = page->findChildren<AwesomeTab*>();
        return page->isBusy() || std::any_of(inner.cbegin(), inner.cend(), [](AwesomeTab* tab) { return tab->isBusy(); });
    }

    static void settle() { QVERIFY2(WindowLook::settle(), "the window's layout never comes to rest"); }

private slots:
    void initTestCase()
    {
        // The collection the README has a newcomer install: every page shows.
        m_harness = MeterHarness::withSimulatedMeter();
        QVERIFY(m_harness);
        QApplication::setStyle(QStringLiteral("fusion"));
        // The README's collection for the meter reader too.
        QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray reader = file.readAll();
        QVERIFY(reader.contains("<access>16</access>"));
        reader.replace("<access>16</access>", "<access>32</access>");
        QFile copy(h().path(QStringLiteral("dictionaries/simulated-meter-reader.xml")));
        QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(reader) == reader.size());
        copy.close();
        h().control->loadCollections();
        // The simmeter program's model: its GSM module shows.
        SimObjects::setModel(h().server, QStringLiteral("Z43M.10-GK"));
        SimObjects::setAwkwardValues(h().server);
        setWidestValues();
    }

    void cleanupTestCase() { m_harness.reset(); }

    // The default meter; the same in update mode (the firmware page); the
    // maker's older firmware (the older tariff schedule page), also on a US
    // desktop, whose times are wider with AM/PM. "desktop": the locale
    // numbers and times are shown in, the desktop's own where empty.
    void everyPageFits_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("desktop");
        for (const char* variant : {"default", "update mode", "older firmware"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, English").arg(QLatin1String(variant))))
                << QString() << QString::fromLatin1(variant) << QString();
            QTest::newRow(qPrintable(QStringLiteral("%1, Russian").arg(QLatin1String(variant))))
                << QStringLiteral(":translator/QtLanguage_ru") << QString::fromLatin1(variant) << QString();
        }
        QTest::newRow("older firmware, Russian, US desktop")
            << QStringLiteral(":translator/QtLanguage_ru") << QStringLiteral("older firmware") << QStringLiteral("en_US");
    }

    void everyPageFits()
    {
        QFETCH(QString, language);
        QFETCH(QString, variant);
        QFETCH(QString, desktop);
        std::optional<TestSupport::DefaultLocale> desktopLocale;
        if (!desktop.isEmpty())
            desktopLocale.emplace(QLocale(desktop));
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        AppSettings::instance()->setStartModeForTests(variant == QLatin1String("update mode") ? AppSettings::Update
                                                                                             : AppSettings::Normal);
        const auto normalStart = qScopeGuard([] { AppSettings::instance()->setStartModeForTests(AppSettings::Normal); });
        if (variant == QLatin1String("older firmware"))
            QVERIFY(h().useOlderFirmware());
        const MainWindowSettings defaults = AppSettings::defaultMainWindowSettings();
        QStringList problems;
        int pagesSeen = 0;
        {
            TestSupport::ModalAnswerer answerer;
            MainWindow window(h().core);
            window.resize(defaults.width, defaults.height);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            settle();
            // The connection page as it opens, with TCP chosen.
            problems << look(window, QStringLiteral("not connected"));

            // As the meter reader: the pages closed to the public client show too.
            auto* connection = window.findChild<WidgetConnection*>();
            // Queued after the pages' own calls for the readiness, so it
            // comes once they have built their sub-pages.
            bool pagesReady = false;
            connect(h().core, &DlmsApp::Core::updateReady, &window, [&pagesReady](bool ready) { pagesReady = ready; },
                    Qt::QueuedConnection);
            // The older firmware's collection is the public client's.
            if (variant == QLatin1String("older firmware"))
                h().open(window);
            else
                h().open(window, 1, MeterHarness::readerPassword);
            QTRY_VERIFY_WITH_TIMEOUT(pagesReady, LookConnectTimeoutMs);
            settle();
            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            for (QTreeWidgetItem* item : lookShownItems(tree->invisibleRootItem())) {
                tree->setCurrentItem(item);
                QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == item->text(0));
                settle();
                ++pagesSeen;
                readPage(window.currentPage());
                settle();
                problems << look(window, item->text(0));
                problems << shownOnly(window.currentPage(), item->text(0) + QStringLiteral(": "));

                // On the small screen the page is still there to scroll to.
                window.resize(lookSmallScreen);
                settle();
                problems << lookSmall(window, item->text(0));
                for (QTabWidget* tabs : pageTabs(window.currentPage())) {
                    for (int tab = 1; tab < tabs->count(); ++tab) {
                        tabs->setCurrentIndex(tab);
                        settle();
                        problems << lookSmall(window, item->text(0) + QLatin1Char('/') + tabs->tabText(tab));
                    }
                    tabs->setCurrentIndex(0);
                }
                auto* holder = qobject_cast<QScrollArea*>(window.currentPage()->parentWidget()->parentWidget());
                QVERIFY(holder);
                if (holder->viewport()->width() < 100 || holder->viewport()->height() < 100)
                    problems << item->text(0) + QStringLiteral(": no room for the page on a small screen");
                if (tree->width() < tree->minimumWidth())
                    problems << item->text(0) + QStringLiteral(": the page tree is squeezed");
                window.resize(defaults.width, defaults.height);
                settle();
            }
            QVERIFY(answerer.seen().isEmpty());

            auto* close = connection->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
            QTRY_VERIFY(close->isEnabled());
            close->click();
            QTRY_VERIFY_WITH_TIMEOUT(!h().meter.isConnected() && !h().core->io(), LookConnectTimeoutMs);
        }
        // The clock, the special days, the tariff schedule and the display settings at least.
        QVERIFY(pagesSeen >= 4);
        problems.removeDuplicates();
        // Each on a line of its own: the failure message is cut short.
        for (const QString& problem : qAsConst(problems))
            qWarning("%s", qPrintable(problem));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void editorWindowsFit_data() { WindowLook::addLanguageRows(); }

    // The editor windows of "Device objects": at the size their content
    // needs, within the screen, beside the left panel; their fields that only
    // show a value look so, and time-outs name their unit.
    void editorWindowsFit()
    {
        QFETCH(QString, language);
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        const QStringList names = {QStringLiteral("0.0.128.10.2.255"), QStringLiteral("0.0.22.0.0.255"),
                                   QStringLiteral("0.0.20.0.0.255")};
        QStringList problems;
        {
            TestSupport::ModalAnswerer answerer;
            MainWindow window(h().core);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto* connection = window.findChild<WidgetConnection*>();
            connection->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
            connection->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
            connection->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), LookConnectTimeoutMs);
            auto* selector = window.findChild<WidgetObjectSelector*>();
            window.findChild<QTabWidget*>(QStringLiteral("tabWidget_3"))->setCurrentWidget(selector);
            auto* view = selector->findChild<QTreeView*>();
            QTRY_VERIFY(view->model() && view->model()->rowCount() > 0);
            settle();
            QWidget* panel = window.findChild<QSplitter*>(QStringLiteral("splitter_2"))->widget(0);
            const int panelRight = panel->mapToGlobal(QPoint(panel->width(), 0)).x();
            const QRect available = window.screen()->availableGeometry();
            for (const QString& name : names) {
                const QModelIndexList found = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                                   Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY2(!found.isEmpty(), qPrintable(name));
                const QWidgetList before = QApplication::topLevelWidgets();
                selector->openEditor(found.first());
                QWidget* editor = nullptr;
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (!before.contains(widget) && widget->isVisible())
                        editor = widget;
                }
                QVERIFY2(editor, qPrintable(name));
                QVERIFY(QTest::qWaitForWindowExposed(editor));
                settle();
                const QString where = name + QStringLiteral(": ");
                const QRect frame = editor->frameGeometry();
                // An editor wider or taller than the screen can be at all starts at its edge.
                const QSize least = editor->minimumSizeHint().expandedTo(editor->minimumSize());
                const bool across = least.width() > available.width()
                                        ? frame.left() == available.left()
                                        : frame.left() >= available.left() && frame.right() <= available.right();
                const bool down = least.height() > available.height()
                                      ? frame.top() == available.top()
                                      : frame.top() >= available.top() && frame.bottom() <= available.bottom();
                if (!across || !down)
                    problems << where + QStringLiteral("beyond the screen (%1,%2 %3 x %4)")
                                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
                const bool roomBeside = available.right() - panelRight >= frame.width();
                if (roomBeside && frame.left() < panelRight)
                    problems << where + QStringLiteral("over the left panel");
                for (QScrollArea* area : editor->findChildren<QScrollArea*>()) {
                    if (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible())
                        problems << where + QStringLiteral("its content is behind a scroll bar");
                }
                for (const QString& problem : WindowLook::cutTexts(editor) + WindowLook::untranslatedTexts(editor))
                    problems << where + problem;
                problems << shownOnly(editor, where);
                for (QSpinBox* spin : editor->findChildren<QSpinBox*>()) {
                    if (spin->objectName().contains(QLatin1String("Timeout")) && spin->suffix().trimmed().isEmpty())
                        problems << where + spin->objectName() + QStringLiteral(" has no unit");
                }
                editor->close();
                settle();
            }
            QVERIFY(answerer.seen().isEmpty());
            auto* close = connection->findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
            QTRY_VERIFY(close->isEnabled());
            close->click();
            QTRY_VERIFY_WITH_TIMEOUT(!h().meter.isConnected() && !h().core->io(), LookConnectTimeoutMs);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

KALVIO_TEST_PER_ROW(ConnectedWindowLookTest)
#include "tst_ConnectedWindowLookTest.moc"
