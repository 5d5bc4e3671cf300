#include "AwesomeTab.h"
#include "EditedFields.h"
#include "EditorProfileGeneric.h"
#include "MainWindow.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "ProfileGenericModel.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "WidgetObjectSelector.h"

#include <QAbstractItemView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace NextMeterTesting {

constexpr int NextMeterTimeoutMs = 30000;
const QString firstSerial = QStringLiteral("00012345");
const QString nextSerial = QStringLiteral("00099999");

// A value of the meter that the page shows: a bound field or view not
// showing "not read", or a cell of a grid holding a value. Empty if none.
QString shownValue(const QWidget* page)
{
    const auto within = [page](const QWidget* widget) { return widget && (widget == page || page->isAncestorOf(widget)); };
    for (EditedFields* fields : EditedFields::registries()) {
        for (const EditedFields::Binding& b : fields->bindings()) {
            if (within(b.field) && !EditedFields::isPageControl(b.field) && !EditedFields::showsNotRead(b.field))
                return b.member.isEmpty() ? b.field->objectName() : b.member;
        }
        for (QAbstractItemView* view : fields->cellViews()) {
            if (!within(view) || !view->model())
                continue;
            const QAbstractItemModel* model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex cell = model->index(row, column);
                    if (EditedFields::cellKey(view, cell) >= 0 && cell.data().toString() != AwesomeTab::notReadText())
                        return QStringLiteral("%1 %2:%3 %4")
                            .arg(view->objectName())
                            .arg(row)
                            .arg(column)
                            .arg(cell.data().toString());
                }
            }
        }
    }
    return QString();
}

QPushButton* usableButton(const QWidget* page, const QStringList& names)
{
    for (const QString& name : names) {
        for (QPushButton* button : page->findChildren<QPushButton*>(name)) {
            if (button->isVisibleTo(page->window()) && button->isEnabled())
                return button;
        }
    }
    return nullptr;
}

bool visibleInTree(const QTreeWidgetItem* item)
{
    for (; item; item = item->parent()) {
        if (item->isHidden())
            return false;
    }
    return true;
}

} // namespace NextMeterTesting

using namespace NextMeterTesting;

// What the pages keep of one meter once the next is identified: nothing,
// even when the next meter never becomes ready (no collection for it, the
// builder cancelled), and no page shows rows after its tree entry went.
class NextMeterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    MeterHarness& h() { return *m_harness; }
    DLMS::Variant m_firmware;

    // Leaves the link closed, also when a test fails half-way.
    struct LinkGuard {
        MeterHarness* harness;
        MainWindow* window;
        ~LinkGuard() { (void)harness->close(*window); }
    };

    static QTreeWidgetItem* entryItem(MainWindow& window, const QString& entry)
    {
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QTreeWidgetItem* item = nullptr;
        // The profile editors' entries come once the meter is ready.
        (void)QTest::qWaitFor([&] {
            item = tree->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive).value(0);
            return item && visibleInTree(item);
        });
        return item;
    }

    // What the export asked, dismissed: the dialog's class and text (the
    // file dialog's proposed name, or the box's text); empty if nothing.
    static QPair<QString, QString> exportAsked(TestSupport::ModalAnswerer& boxes, QWidget* page)
    {
        QPushButton* exportButton = usableButton(page, {QStringLiteral("pushButtonExcelExport")});
        if (!exportButton)
            return {};
        const int before = boxes.seen().size();
        // A question may come first (whether to save a secret read): the
        // export goes on without it. The dialogs run inside the click.
        boxes.expect(TestSupport::ModalAnswerer::cancel());
        boxes.expect(TestSupport::ModalAnswerer::cancel());
        exportButton->click();
        boxes.forgetExpected();
        QPair<QString, QString> asked;
        for (int i = before; i < boxes.seen().size(); ++i) {
            const TestSupport::ModalSeen& seen = boxes.seen().at(i);
            if (seen.icon != QMessageBox::Question)
                asked = {seen.className, seen.text};
        }
        return asked;
    }

private slots:
    void initTestCase()
    {
        m_harness = MeterHarness::withSimulatedMeter();
        QVERIFY(m_harness);
        m_firmware = h().server.value(SimDlmsServer::firmwareName, 2);
    }

    void init()
    {
        h().server.setValue(SimDlmsServer::serialNumberName, 2, DLMS::Variant(firstSerial));
        h().server.setValue(SimDlmsServer::firmwareName, 2, m_firmware);
    }

    void cleanupTestCase() { m_harness.reset(); }

    void pagesForgetThePreviousMeter_data()
    {
        // The page's entry in the tree; empty for a window of the device objects.
        QTest::addColumn<QString>("entry");
        QTest::newRow("load profile") << "Load profile";
        QTest::newRow("current values") << "Current values";
        QTest::newRow("general information") << "General information";
        QTest::newRow("accumulated energy") << "Accumulated energy";
        QTest::newRow("device state") << "Status of the metering device";
        QTest::newRow("journal") << "Voltage events journal";
        QTest::newRow("limiters") << "Limiters";
        QTest::newRow("calibration") << "Calibration";
        QTest::newRow("display settings") << "LCD settings";
        QTest::newRow("register window") << QString();
    }

    void pagesForgetThePreviousMeter()
    {
        QFETCH(QString, entry);
        MainWindow window(h().core);
        LinkGuard guard{m_harness.get(), &window};
        window.show();
        TestSupport::ModalAnswerer boxes;
        h().open(window);
        QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), NextMeterTimeoutMs);
        QCOMPARE(h().core->serialNumber(), firstSerial);

        AwesomeTab* page = nullptr;
        std::unique_ptr<QWidget> registerWindow;
        if (entry.isEmpty()) {
            registerWindow.reset(WidgetObjectSelector::buildEditor(3, h().core, SimDefaultMeter::energy));
            page = qobject_cast<AwesomeTab*>(registerWindow.get());
            QVERIFY(page);
            page->show();
        } else {
            QTreeWidgetItem* item = entryItem(window, entry);
            QVERIFY(item);
            item->treeWidget()->setCurrentItem(item);
            QTRY_VERIFY(window.currentPage() && window.currentPage()->title() == entry);
            page = window.currentPage();
        }
        if (auto* all = page->findChild<QRadioButton*>(QStringLiteral("radioButtonAll")))
            all->setChecked(true);
        QPushButton* read = nullptr;
        QTRY_VERIFY((read = usableButton(page, {"pushButtonReadData", "pushButtonRead", "pushButtonReadAll", "pushButton"})));
        read->click();
        QTRY_VERIFY_WITH_TIMEOUT(!shownValue(page).isEmpty() && !page->isBusy(), NextMeterTimeoutMs);
        const bool exports = page->findChild<QPushButton*>(QStringLiteral("pushButtonExcelExport"));
        if (exports) {
            QTRY_VERIFY(usableButton(page, {QStringLiteral("pushButtonExcelExport")}));
            // The export is offered as the first meter's.
            const QPair<QString, QString> asked = exportAsked(boxes, page);
            QCOMPARE(asked.first, QStringLiteral("QFileDialog"));
            QVERIFY2(asked.second.contains(firstSerial), qPrintable(asked.second));
        }

        QVERIFY(h().close(window));
        // Another meter, of a firmware no collection describes: the builder is
        // cancelled and the meter stays identified, not ready.
        h().server.setValue(SimDlmsServer::serialNumberName, 2, DLMS::Variant(nextSerial));
        h().server.setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(QStringLiteral("3.0.0")));
        boxes.expect(TestSupport::ModalAnswerer::cancel());
        h().open(window);
        QTRY_VERIFY_WITH_TIMEOUT(boxes.pending() == 0 && !h().meter.isConnected() && !h().core->io(),
                                 NextMeterTimeoutMs);
        QCOMPARE(h().core->serialNumber(), nextSerial);
        QVERIFY(!h().core->isReady());

        QTRY_VERIFY2_WITH_TIMEOUT(shownValue(page).isEmpty(), qPrintable(shownValue(page)), 5000);
        // Nothing of the first meter goes out under the second one's name:
        // no export, or one that says there is nothing read.
        const QPair<QString, QString> asked = exportAsked(boxes, page);
        QVERIFY2(asked.first != QLatin1String("QFileDialog"), qPrintable(asked.second));
        if (!asked.first.isEmpty())
            QCOMPARE(asked.second, QStringLiteral("Read data for export"));
        QCOMPARE(boxes.unexpected(), 0);
    }

    // A page whose entry the tree no longer shows after Close is not shown
    // either, with the rows it read.
    void closeLeavesNoPageOfAGoneEntry()
    {
        MainWindow window(h().core);
        LinkGuard guard{m_harness.get(), &window};
        window.show();
        TestSupport::ModalAnswerer boxes;
        h().open(window);
        QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), NextMeterTimeoutMs);
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QTreeWidgetItem* item = entryItem(window, QStringLiteral("Load profile"));
        QVERIFY(item);
        tree->setCurrentItem(item);
        QTRY_VERIFY(qobject_cast<EditorProfileGeneric*>(window.currentPage()));
        auto* editor = static_cast<EditorProfileGeneric*>(window.currentPage());
        editor->findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        editor->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(editor->model()->rowCount(), 48, NextMeterTimeoutMs);

        QVERIFY(h().close(window));
        // The profiles' heading hides with the meter: the entry is gone.
        QTRY_VERIFY(!visibleInTree(item));
        QTRY_VERIFY(tree->currentItem() && visibleInTree(tree->currentItem()));
        QTRY_VERIFY(window.currentPage() != editor);
        QVERIFY(window.currentPage() && !window.currentPage()->isTabHidden());
        QCOMPARE(boxes.unexpected(), 0);
    }
};

KALVIO_TEST_PER_ROW(NextMeterTest)
#include "tst_NextMeterTest.moc"
