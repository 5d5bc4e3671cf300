/*
 * Opens and closes one main window against a simulated meter, four connections in a row, and
 * checks that the page tree, the profile editors and the page stack come out the same after each
 * opening. The harness is made before the test and supplies the core, the server with its request
 * log, and the open and close steps. The tree is flattened to a list of indented texts, so one
 * comparison covers names, order and nesting. The fourth connection stays open for reading one
 * profile through its editor.
 */
#include "EditorProfileGeneric.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "ProfileGenericModel.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int ProfilesConnectTimeoutMs = 30000;

// The headings of the profile pages with the items under them, as shown.
QStringList profileTreeTexts(QTreeWidget* tree)
{
    QStringList texts;
    // A std::function, since the lambda has to call itself; it captures itself and texts by
    // reference and so must not outlive this call.
    const std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                          const QString& indent) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* child = item->child(i);
            // Skipped before the recursion, so the children of a hidden item are left out too.
            if (child->isHidden())
                continue;
            texts << indent + child->text(0);
            walk(child, indent + QStringLiteral("  "));
        }
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // A heading without children adds nothing, not even its own name. That is why the tree
        // compares equal to an empty list once the meter is disconnected.
        if (item->childCount() > 0 && !item->isHidden()
            && (item->text(0) == QLatin1String("Measurement profiles") || item->text(0) == QLatin1String("Event journals"))) {
            texts << item->text(0);
            walk(item, QStringLiteral("  "));
        }
    }
    return texts;
}

} // namespace

// The profile and journal pages in the main window connected to the
// simulated meter with its hand-written collection, over several connections.
class ProfilePagesWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    // Valid between initTestCase and cleanupTestCase; outside that span the pointer is null.
    MeterHarness& h() { return *m_harness; }

private slots:
    void initTestCase()
    {
        m_harness = MeterHarness::withSimulatedMeter();
        QVERIFY(m_harness);
    }

    void cleanupTestCase() { m_harness.reset(); }

    void reconnectionsKeepOneEditorEach()
    {
        MainWindow window(h().core);
        window.show();
        TestSupport::ModalAnswerer answerer;
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        const QStringList expected{
            "Measurement profiles",
            "  Load profile",
            "  Daily profile",
            "  Daily billing profile",
            "  Monthly billing profile",
            "  Power quality log",
            "Event journals",
            "  Metrological journals",
            "    Instantaneous values",
            "    Voltage events journal",
            "    Current events journal",
            "    Calibration events journal",
            "  Others",
            "    Power failure events journal",
            "    Relay events journal",
        };
        // One editor for each leaf of the expected tree: 5 profiles, 4 metrological journals and 2
        // others. A new leaf above needs this number raised as well.
        const int editors = 11;
        // The first connection and three more.
        for (int connection = 1; connection <= 4; ++connection) {
            h().open(window);
            QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ProfilesConnectTimeoutMs);
            QTRY_COMPARE(profileTreeTexts(tree), expected);
            // The editors of the connection before have gone, with their places in the page stack.
            QTRY_COMPARE(window.findChildren<EditorProfileGeneric*>().size(), editors);
            const QList<AwesomeTab*> stacked = window.pages();
            QCOMPARE(std::count_if(stacked.cbegin(), stacked.cend(),
                                   [](AwesomeTab* page) { return qobject_cast<EditorProfileGeneric*>(page); }),
                     editors);
            // Leaves the last connection open for the read below; the closing call at the end of
            // the test ends it.
            if (connection == 4)
                break;
            QVERIFY(h().close(window));
            QTRY_COMPARE(profileTreeTexts(tree), QStringList());
        }

        // An editor of the tree reads its profile from the meter.
        QTreeWidgetItem* loadProfile = tree->findItems(QStringLiteral("Load profile"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(loadProfile);
        tree->setCurrentItem(loadProfile);
        // This check is what makes the static_cast below valid.
        QTRY_VERIFY(qobject_cast<EditorProfileGeneric*>(window.currentPage()));
        auto* editor = static_cast<EditorProfileGeneric*>(window.currentPage());
        QCOMPARE(editor->title(), QStringLiteral("Load profile"));
        // Drops the requests made while connecting, so the log searched below starts with this
        // read.
        h().server.clearLog();
        editor->findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        editor->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(editor->model()->rowCount(), 48, ProfilesConnectTimeoutMs);
        bool bufferRead = false;
        // One matching request is enough; index 2 is the buffer attribute of a COSEM profile
        // object.
        for (const SimDlmsServer::Request& request : h().server.requests())
            bufferRead |= request.logicalName == SimDefaultMeter::loadProfile && request.index == 2;
        QVERIFY(bufferRead);
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(h().close(window));
    }
};

KALVIO_TEST(ProfilePagesWindowTest)
#include "tst_ProfilePagesWindowTest.moc"
