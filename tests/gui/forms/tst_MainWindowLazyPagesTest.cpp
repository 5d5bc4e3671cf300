#include "AppSettings.h"
#include "AwesomeTab.h"
#include "DictionaryControl.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "SimDefaultMeter.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "WindowLook.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int LazyConnectTimeoutMs = 30000;

QString lazyIconKey(const QIcon& icon)
{
    if (icon.isNull())
        return QStringLiteral("no icon");
    const QSize size = icon.availableSizes().value(0, QSize(28, 28));
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    return QStringLiteral("icon %1x%2 %3")
        .arg(size.width())
        .arg(size.height())
        .arg(qHashBits(image.constBits(), size_t(image.sizeInBytes())));
}

// Everything the tree shows of each item (a hidden one's icon is not seen).
QStringList lazyTreeLook(QTreeWidgetItem* parent, const QString& indent = QString())
{
    QStringList look;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        QString line = indent + item->text(0) + QStringLiteral(" | ") + item->toolTip(0) + QStringLiteral(" | ")
            + (item->isHidden() ? QStringLiteral("not seen") : lazyIconKey(item->icon(0))) + QStringLiteral(" | %1x%2").arg(item->sizeHint(0).width()).arg(item->sizeHint(0).height());
        if (item->isHidden())
            line += QStringLiteral(" | hidden");
        if (!(item->flags() & Qt::ItemIsSelectable))
            line += QStringLiteral(" | unavailable");
        look << line;
        look << lazyTreeLook(item, indent + QStringLiteral("  "));
    }
    return look;
}

QStringList lazyStackTexts(QTabWidget* stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts << stack->tabText(i);
    return texts;
}

int lazyBuiltPages(QTabWidget* stack)
{
    int built = 0;
    for (int i = 0; i < stack->count(); ++i) {
        const auto* holder = qobject_cast<QScrollArea*>(stack->widget(i));
        built += holder && holder->widget() ? 1 : 0;
    }
    return built;
}

} // namespace

// The meter pages are built when first needed: until then the tree and the
// stack show them as the built pages do, and a meter made ready finds every
// page with the gates and activation it always had.
class MainWindowLazyPagesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    MeterHarness& h() { return *m_harness; }

private slots:
    void initTestCase()
    {
        m_harness = MeterHarness::withSimulatedMeter();
        QVERIFY(m_harness);
    }

    void cleanupTestCase() { m_harness.reset(); }

    void unbuiltPagesShowAsBuilt_data() { WindowLook::addLanguageRows(); }

    // Before a meter is ready: the start builds only the page it shows; the
    // others stand in the tree and the stack as they will once built.
    void unbuiltPagesShowAsBuilt()
    {
        QFETCH(QString, language);
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        MainWindow window(h().core);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        auto* stack = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QCOMPARE(lazyBuiltPages(stack), 1);
        const QStringList unbuilt = lazyTreeLook(tree->invisibleRootItem());
        const QStringList unbuiltStack = lazyStackTexts(stack);

        const QList<AwesomeTab*> pages = window.pages();
        QCOMPARE(pages.size(), stack->count());
        QCOMPARE(lazyBuiltPages(stack), stack->count());
        QCOMPARE(lazyTreeLook(tree->invisibleRootItem()), unbuilt);
        QCOMPARE(lazyStackTexts(stack), unbuiltStack);
        // The stack holds the pages in the tree's order.
        QStringList titles;
        for (const AwesomeTab* page : pages)
            titles << page->title();
        QCOMPARE(titles, unbuiltStack);
    }

    void choosingBuildsThePage()
    {
        MainWindow window(h().core);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        auto* stack = window.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        QTreeWidgetItem* clock = tree->topLevelItem(4);
        QCOMPARE(clock->text(0), QStringLiteral("Clock"));
        tree->setCurrentItem(clock);
        QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == QStringLiteral("Clock"));
        QCOMPARE(stack->currentIndex(), 4);
        QCOMPARE(lazyBuiltPages(stack), 2);
        // An unavailable heading gives way, and builds nothing it need not.
        tree->setCurrentItem(tree->topLevelItem(6));
        QTRY_COMPARE(tree->currentItem(), clock);
        QCOMPARE(window.currentPage()->title(), QStringLiteral("Clock"));
    }

    void gatesFollowTheMeterAsBefore_data()
    {
        QTest::addColumn<QString>("variant");
        for (const char* variant : {"default", "update mode", "older firmware"})
            QTest::newRow(variant) << QString::fromLatin1(variant);
    }

    // Connected: the tree, the gates and each page's activation are those of
    // a window whose pages were all built at the start.
    void gatesFollowTheMeterAsBefore()
    {
        QFETCH(QString, variant);
        AppSettings::instance()->setStartModeForTests(variant == QLatin1String("update mode") ? AppSettings::Update
                                                                                             : AppSettings::Normal);
        const auto normalStart = qScopeGuard([] { AppSettings::instance()->setStartModeForTests(AppSettings::Normal); });
        if (variant == QLatin1String("older firmware"))
            QVERIFY(h().useOlderFirmware());
        QStringList looks[2];
        for (const bool builtFirst : {false, true}) {
            TestSupport::ModalAnswerer answerer;
            MainWindow window(h().core);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            if (builtFirst)
                QCOMPARE(window.pages().size(), 23);
            h().open(window);
            QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), LazyConnectTimeoutMs);
            // The queue has run empty and the pages have followed.
            QTRY_COMPARE_WITH_TIMEOUT(window.statusBar()->findChild<QLabel*>()->text(), QStringLiteral("Ready!"),
                                      LazyConnectTimeoutMs);
            QTest::qWait(50);
            looks[builtFirst] =
                lazyTreeLook(window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"))->invisibleRootItem());
            // Each page's activation: enabled while active with its objects ready.
            for (const AwesomeTab* page : window.pages())
                looks[builtFirst] << page->title() + (page->isEnabled() ? QStringLiteral(" | enabled")
                                                                        : QStringLiteral(" | disabled"));
            QVERIFY(answerer.seen().isEmpty());
            QVERIFY(h().close(window));
        }
        QCOMPARE(looks[0], looks[1]);
    }
};

KALVIO_TEST(MainWindowLazyPagesTest)
#include "tst_MainWindowLazyPagesTest.moc"
