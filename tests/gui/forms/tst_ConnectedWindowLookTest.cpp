#include "AppSettings.h"
#include "AwesomeTab.h"
#include "Designer.h"
#include "DictionaryControl.h"
#include "DlmsCore.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "ResourcePaths.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "WidgetConnection.h"
#include "WindowLook.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTranslator>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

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
        for (const QString& problem : WindowLook::cutTexts(&window) + WindowLook::missingGlyphs(&window))
            problems << where + QStringLiteral(": ") + problem;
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

    static void settle() { QTest::qWait(150); }

private slots:
    void initTestCase()
    {
        m_harness = std::make_unique<MeterHarness>();
        QVERIFY(h().isValid());
        SimDefaultMeter::addObjects(h().server);
        h().pointSettingsAtMeter();
        // The collection the README has a newcomer install: every page shows.
        QVERIFY(QDir(h().path()).mkpath(QStringLiteral("dictionaries")));
        QVERIFY(QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")),
                            h().path(QStringLiteral("dictionaries/simulated-meter.xml"))));
        h().control->loadCollections();
        QApplication::setStyle(QStringLiteral("fusion"));
    }

    void cleanupTestCase() { m_harness.reset(); }

    void everyPageFits_data() { WindowLook::addLanguageRows(); }

    void everyPageFits()
    {
        QFETCH(QString, language);
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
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

            auto* connection = window.findChild<WidgetConnection*>();
            connection->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
            connection->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
            connection->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), LookConnectTimeoutMs);

            auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
            for (QTreeWidgetItem* item : lookShownItems(tree->invisibleRootItem())) {
                tree->setCurrentItem(item);
                QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == item->text(0));
                settle();
                ++pagesSeen;
                problems << look(window, item->text(0));

                // On the small screen the page is still there to scroll to.
                window.resize(lookSmallScreen);
                settle();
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
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

KALVIO_TEST(ConnectedWindowLookTest)
#include "tst_ConnectedWindowLookTest.moc"
