/*
 * Builds a main window on a harness core and follows one added group of probe pages through its
 * life in the page tree: added with nested sub-pages, chosen, hidden, replaced and deleted. Page
 * flags drive the tree items, the current item drives the shown page, and treeTexts() turns the
 * whole tree into lines that one comparison can check. The steps of pageTree() build on each
 * other: items, flags and the current page left by one step are the starting point of the next, so
 * they can't be reordered or run alone.
 */
#include "AwesomeTab.h"
#include "EditorClock.h"
#include "WidgetControls.h"
#include "WidgetServiceInfo.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "TestMain.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// A page with a null pixmap and nothing of its own, so that the tree's handling of title, flags
// and sub-pages is seen apart from what real pages add.
class TreeProbePage : public AwesomeTab
{
public:
    TreeProbePage(DlmsApp::Core* core, const QString& title, QWidget* parent = nullptr)
        : AwesomeTab(core, QPixmap(), title, parent)
    {
    }
    // Left empty, so choosing a probe asks nothing of a meter; the test runs without a connection.
    void activate() override {}
};

// Walks depth first and lists the descendants of the item, not the item itself, two spaces deeper
// per level. The marks come from an item's own flags: "Inner" below the hidden "Second" is listed
// as "    Inner" without "(hidden)".
QStringList treeTexts(QTreeWidgetItem* item, const QString& indent = QString())
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        QString text = indent + child->text(0);
        if (child->isHidden())
            text += " (hidden)";
        if (!(child->flags() & Qt::ItemIsSelectable))
            text += " (unavailable)";
        texts << text;
        texts << treeTexts(child, indent + "  ");
    }
    return texts;
}

} // namespace

// The page tree of the main window: pages with their sub-pages, the hidden
// flags followed, sub-pages rebuilt, and the page switch.
class MainWindowPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;

private slots:
    // A failed check here makes Qt Test skip the test functions, so pageTree() can use the harness
    // without testing it again.
    void initTestCase()
    {
        m_harness = std::make_unique<MeterHarness>();
        QVERIFY(m_harness->isValid());
    }
    void cleanupTestCase() { m_harness.reset(); }

    void pageTree()
    {
        DlmsApp::Core* core = m_harness->core;
        MainWindow window(core);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        auto* stack = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        // pages() builds the pages that are still unbuilt, so the rest works on a complete stack.
        // value() gives null for an index out of range, which fails the check instead of stopping
        // the program.
        QVERIFY(qobject_cast<WidgetServiceInfo*>(window.pages().value(0)));
        QVERIFY(qobject_cast<EditorClock*>(window.pages().value(4)));
        QVERIFY(qobject_cast<WidgetControls*>(window.pages().value(19)));

        auto* group = new TreeProbePage(core, QStringLiteral("Group"), &window);
        // Flags and sub-page lists are set before addPage(), so the first comparison shows that
        // the window takes over the state a page already has.
        group->setTabAvailable(false);
        auto* first = new TreeProbePage(core, QStringLiteral("First"), group);
        auto* second = new TreeProbePage(core, QStringLiteral("Second"), group);
        auto* inner = new TreeProbePage(core, QStringLiteral("Inner"), second);
        second->setTabHidden(true);
        second->subTabs() << inner;
        group->subTabs() << first << second;
        window.addPage(group, nullptr);
        QCOMPARE(treeTexts(tree->invisibleRootItem()),
                 QStringList({"General information", "Status of the metering device (hidden)", "Current values", "Accumulated energy", "Clock", "Measurement profiles (hidden) (unavailable)", "Event journals (hidden) (unavailable)", "  Metrological journals (hidden) (unavailable)", "  Others (hidden) (unavailable)", "Special days table", "Tariff schedule (hidden)", "Tariff schedule (hidden)", "Disconnect control (hidden)", "Limiters", "Configuring communication modules (hidden) (unavailable)", "Calibration (hidden)", "LCD settings (hidden)", "Settings Lcd (hidden)", "Diagrams (hidden)", "Controls (hidden)", "Service settings (hidden)", "Access settings (hidden)", "Image transfer (hidden)", "Group (unavailable)", "  First", "  Second (hidden)", "    Inner"}));
        // 23 pages of the window's own, the two journal groups counted, plus Group, First, Second
        // and Inner.
        QCOMPARE(stack->count(), 27);
        // The journal groups are children in the tree, so the window's own pages take top-level
        // items 0 to 20 and the added group is item 21.
        QTreeWidgetItem* groupItem = tree->topLevelItem(21);
        QCOMPARE(groupItem->toolTip(0), QStringLiteral("Group"));

        // Choosing a page shows it; an unavailable item gives way to the previous one.
        tree->setCurrentItem(groupItem->child(0));
        // The switch is waited for, since it may finish only after a turn of the event loop.
        QTRY_COMPARE(window.currentPage(), static_cast<AwesomeTab*>(first));
        tree->setCurrentItem(groupItem);
        QTRY_COMPARE(tree->currentItem(), groupItem->child(0));
        QCOMPARE(window.currentPage(), static_cast<AwesomeTab*>(first));

        // The current page hidden: the first page takes its place.
        first->setTabHidden(true);
        // The hidden flag has to follow at once, while the selection that gives way may come
        // later.
        QVERIFY(groupItem->child(0)->isHidden());
        QTRY_COMPARE(tree->currentItem(), tree->topLevelItem(0));
        QTRY_COMPARE(window.currentPage(), window.pages().value(0));
        second->setTabHidden(false);
        QVERIFY(!groupItem->child(1)->isHidden());

        // New sub-pages replace the old items; the old pages no longer follow.
        auto* third = new TreeProbePage(core, QStringLiteral("Third"), group);
        // Assigning through the reference can't announce itself; the signal after it makes the
        // window read the list again. The group's own item must survive that, as groupItem is used
        // further down.
        group->subTabs() = {third};
        emit group->changeSubTab();
        QCOMPARE(treeTexts(tree->invisibleRootItem()),
                 QStringList({"General information", "Status of the metering device (hidden)", "Current values", "Accumulated energy", "Clock", "Measurement profiles (hidden) (unavailable)", "Event journals (hidden) (unavailable)", "  Metrological journals (hidden) (unavailable)", "  Others (hidden) (unavailable)", "Special days table", "Tariff schedule (hidden)", "Tariff schedule (hidden)", "Disconnect control (hidden)", "Limiters", "Configuring communication modules (hidden) (unavailable)", "Calibration (hidden)", "LCD settings (hidden)", "Settings Lcd (hidden)", "Diagrams (hidden)", "Controls (hidden)", "Service settings (hidden)", "Access settings (hidden)", "Image transfer (hidden)", "Group (unavailable)", "  Third"}));
        // Second was shown again above, so this is a real change of its flag, and the same tree is
        // expected after it as before.
        second->setTabHidden(true);
        emit second->changeSubTab();
        QCOMPARE(treeTexts(tree->invisibleRootItem()),
                 QStringList({"General information", "Status of the metering device (hidden)", "Current values", "Accumulated energy", "Clock", "Measurement profiles (hidden) (unavailable)", "Event journals (hidden) (unavailable)", "  Metrological journals (hidden) (unavailable)", "  Others (hidden) (unavailable)", "Special days table", "Tariff schedule (hidden)", "Tariff schedule (hidden)", "Disconnect control (hidden)", "Limiters", "Configuring communication modules (hidden) (unavailable)", "Calibration (hidden)", "LCD settings (hidden)", "Settings Lcd (hidden)", "Diagrams (hidden)", "Controls (hidden)", "Service settings (hidden)", "Access settings (hidden)", "Image transfer (hidden)", "Group (unavailable)", "  Third"}));
        tree->setCurrentItem(groupItem->child(0));
        QTRY_COMPARE(window.currentPage(), static_cast<AwesomeTab*>(third));

        // A page deleted with its item gone selects nothing stale.
        delete third;
        // Replaced sub-pages lose their items but remain pages of the window, so the count returns
        // to 27: the 23, Group, First, Second and Inner, without Third.
        QVERIFY(window.pages().contains(first));
        QTRY_COMPARE(stack->count(), 27);
    }
};

KALVIO_TEST(MainWindowPagesTest)
#include "tst_MainWindowPagesTest.moc"
