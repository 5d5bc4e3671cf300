/*
 * Runs the report dialog against a simulated meter and checks three things: the requests the meter
 * logged, the message boxes that came up, and the workbook read back from disk. A test first fills
 * the simulated server and arms its faults, then connects, then ticks sections, queues the answers
 * to the expected boxes and clicks the start button. The dialog is created on first use, so
 * changes to the server and the collection come before it. The meter, the dialog and the global
 * block size are set up anew around each test row.
 */
#include "AppSettings.h"
#include "CommandModel.h"
#include "DialogDeviceReport.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "DlmsData.h"
#include "SelectiveAccess.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "WideExportRows.h"
#include "XlsxDump.h"
#include "editors/EditorMeter.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The tests find reportProfile under "Power slices", and the two journals, which differ in one
// field of the name, under "Metrological journals".
const DLMS::Obis reportProfile(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis reportJournal(QStringLiteral("0.0.99.98.0.255"));
const DLMS::Obis reportSecondJournal(QStringLiteral("0.0.99.98.1.255"));
const DLMS::Obis reportCounter(QStringLiteral("0.0.96.128.42.255"));
const DLMS::Obis reportOperatingTime(QStringLiteral("0.0.96.8.0.255"));
const QString reportPowerSlices = QStringLiteral("Power slices");
const QString reportMetrological = QStringLiteral("Metrological journals");
const QString reportGeneral = QStringLiteral("General information");
const QString reportEnergy = QStringLiteral("Current energy");

// Entry k (from 1) holds the counter value 1000 + k.
void addReportProfile(SimDlmsServer& server, const DLMS::Obis& name, int entries)
{
    // The values identify the entries in the workbook: with 12 entries they run from 1001 to 1012,
    // so a cell holding 1008 came from entry 8.
    QVector<QVector<DLMS::Variant>> rows;
    for (int k = 1; k <= entries; ++k)
        rows << QVector<DLMS::Variant>{DLMS::Variant(quint32(1000 + k))};
    // One captured column, attribute 2 of the counter, so a row of the buffer is a single number.
    server.addProfile(name, {{1, reportCounter, 2}}, rows);
    // Selectors 1 and 2 are offered for the buffer, attribute 2. Block reads by entry number need
    // selector 2; a test that wants the buffer read in one piece takes it away again.
    server.setSelectors(name, 2, {1, 2});
}

using ReportReads = QList<QPair<int, int>>;

// Every box in turn, whatever comes: the file dialog saves to path, a question
// is answered Yes or No, any other box OK.
TestSupport::ModalAnswerer::Answer answerEach(const QString& path, bool yes)
{
    // Path and answer are captured by value, because the returned function is called later, when a
    // box opens, long after this one has returned.
    return [path, yes](QWidget* modal) {
        // Null for anything but a message box, which is why box is tested before its buttons are
        // looked at.
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (qobject_cast<QFileDialog*>(modal))
            TestSupport::ModalAnswerer::saveAs(path)(modal);
        else if (box && box->button(QMessageBox::Yes))
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        else
            TestSupport::ModalAnswerer::clickOk()(modal);
    };
}

// The texts of every non-empty cell of one sheet.
QStringList sheetTexts(const TestSupport::XlsxDump& dump, int sheet)
{
    QStringList texts;
    // Cells are taken by reference from the dump, so a text is found wherever the report placed
    // it; the callers use this to prove that a phrase is absent from a sheet.
    for (const QString& ref : dump.cellRefs(sheet))
        texts << dump.cell(sheet, ref).toString();
    return texts;
}

// The (from, to) of each buffer read of the object; (0, 0) for a read without selection.
ReportReads reportBufferReads(SimDlmsServer& server, const DLMS::Obis& name)
{
    // Built from the server's request log in the order of arrival, so a comparison with the
    // expected list checks the block order as well as the bounds.
    ReportReads reads;
    for (const SimDlmsServer::Request& r : server.requests()) {
        // Reads of other attributes, such as the entries in use (7), and reads of other objects
        // are left out.
        if (r.service != SimDlmsServer::Service::Get || r.logicalName != name || r.index != 2)
            continue;
        if (r.selector == 0) {
            reads << qMakePair(0, 0);
            continue;
        }
        // The first two elements of the selection are the first and the last entry, counted from 1
        // and both included: {8, 12} asks for five rows.
        const QVector<DLMS::Variant>& e = r.parameter.elements();
        reads << qMakePair(int(e.at(0).toInt()), int(e.at(1).toInt()));
    }
    return reads;
}

// Column B from the Excel row given down to the first empty cell.
QStringList columnB(const TestSupport::XlsxDump& dump, int sheet, int firstRow)
{
    // An empty result means that the first row given already has no value in column B, which is
    // how the tests check that a sheet has no data rows.
    QStringList values;
    for (int row = firstRow; dump.cell(sheet, QStringLiteral("B%1").arg(row)).isValid(); ++row)
        values << dump.cell(sheet, QStringLiteral("B%1").arg(row)).toString();
    return values;
}

} // namespace

// The device report against the simulated meter: what is asked of the meter,
// the workbook read back, and how runs end.
class DialogDeviceReportTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Declared after m_meter, so it is destroyed before the meter whose core it was built on;
    // cleanup() keeps the same order.
    std::unique_ptr<DialogDeviceReport> m_dialog;
    // The setting belongs to the whole application, so the value found in init() is kept here for
    // cleanup() to put back.
    int m_savedBlockSize = 0;

    // Valid between init() and cleanup() only; outside them the pointer is empty.
    EditorMeter& m() { return *m_meter; }
    // The first call creates and shows the dialog. The helpers below go through here, so the first
    // section(), choose() or button() of a test opens it with the collection as it is at that
    // moment. Names, scalers and access rights have to be changed before that call.
    DialogDeviceReport& dialog()
    {
        if (!m_dialog) {
            m_dialog.reset(new DialogDeviceReport(m().core()));
            m_dialog->show();
        }
        return *m_dialog;
    }
    // Searches the titles in column 1 of the top level alone, as the recursive flag is not given.
    // The result is null when the section is absent, and the tests use it without a check, so the
    // meter must hold an object that fills the section asked for.
    QTreeWidgetItem* section(const QString& title)
    {
        auto* tree = dialog().findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        const QList<QTreeWidgetItem*> found = tree->findItems(title, Qt::MatchFixedString, 1);
        return found.isEmpty() ? nullptr : found.first();
    }
    // In the order of the tree, which the comparisons in the tests therefore check too.
    QStringList sectionTitles()
    {
        auto* tree = dialog().findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QStringList titles;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            titles << tree->topLevelItem(i)->text(1);
        return titles;
    }
    QPushButton* button(const char* name) { return dialog().findChild<QPushButton*>(QString::fromLatin1(name)); }
    // The start button being enabled stands for the end of a run. The result is false when the
    // wait runs out, so it has to be wrapped in QVERIFY.
    bool idle()
    {
        return editorWait([this] { return button("startReportPushButton")->isEnabled(); });
    }
    // The count is set in both modes. With all entries chosen the spin box is disabled but still
    // takes a value from code, and that value must not influence what is read. The box clamps to
    // its range of 0 to 255.
    void choose(bool allEntries, int count)
    {
        dialog().findChild<QRadioButton*>(allEntries ? QStringLiteral("radioButtonAllEntries")
                                                     : QStringLiteral("radioButtonNumberEntries"))
            ->setChecked(true);
        dialog().findChild<QSpinBox*>(QStringLiteral("spinBox"))->setValue(count);
    }
    // The first warning seen, or an empty string when there was none. The pointer is used directly
    // because m() is not const.
    QString warningText() const
    {
        for (const TestSupport::ModalSeen& seen : m_meter->boxes.seen()) {
            if (seen.icon == int(QMessageBox::Warning))
                return seen.text;
        }
        return QString();
    }
    // Counts the warnings over the whole test, so a result of 1 also shows that errors were not
    // reported in one box each.
    int warnings() const
    {
        int count = 0;
        for (const TestSupport::ModalSeen& seen : m_meter->boxes.seen())
            count += seen.icon == int(QMessageBox::Warning) ? 1 : 0;
        return count;
    }
    // Commands still in the core's queue, whoever put them there: besides the dialog's own
    // requests it counts those of other proxies on the same core.
    int queued() { return m().core()->dlms()->commandModel()->rowCount(); }

private slots:
    // Runs before each test function and before each of its data rows, so the request log and the
    // list of boxes seen start empty every time.
    void init()
    {
        m_meter.reset(new EditorMeter);
        QVERIFY(m().isValid());
        m_savedBlockSize = AppSettings::instance()->profileGenericSettings()->blockSize;
        // With blocks of 5, twelve entries are asked for as 1 to 5, 6 to 10 and 11 to 12, the
        // split that the expected reads and notes below are written for.
        AppSettings::instance()->profileGenericSettings()->blockSize = 5;
    }
    void cleanup()
    {
        // The dialog goes first, because it works on the core that the meter owns. Qt Test calls
        // cleanup() after a failed check as well, so the block size is restored in that case too.
        m_dialog.reset();
        m_meter.reset();
        AppSettings::instance()->profileGenericSettings()->blockSize = m_savedBlockSize;
    }

    // The form, the sections the collection fills and "General information",
    // which stays checked.
    void formAndSections()
    {
        addReportProfile(m().server(), reportProfile, 3);
        QVERIFY(m().connect());
        QCOMPARE(dialog().windowTitle(), QStringLiteral("Device report"));
        auto* spin = dialog().findChild<QSpinBox*>(QStringLiteral("spinBox"));
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 255);
        QCOMPARE(spin->value(), 5);
        QVERIFY(spin->isEnabled());
        // Choosing all entries locks the number but keeps it, so it is still there when the user
        // switches back.
        choose(true, 5);
        QVERIFY(!spin->isEnabled());
        QCOMPARE(spin->value(), 5);
        QVERIFY(!dialog().findChild<QProgressBar*>()->isVisible());

        // Only sections the collection has objects for; none of energy or journals here.
        QCOMPARE(sectionTitles(), QStringList({reportGeneral, reportPowerSlices}));
        QTreeWidgetItem* general = section(reportGeneral);
        QCOMPARE(general->checkState(0), Qt::Checked);
        // Checked and disabled together: the user cannot untick the section, so the identity is
        // part of a report whenever the collection holds its objects.
        QVERIFY(!(general->flags() & Qt::ItemIsEnabled));
        QCOMPARE(general->childCount(), 3); // model, serial number, firmware
        for (int c = 0; c < general->childCount(); ++c) {
            QCOMPARE(general->child(c)->checkState(0), Qt::Checked);
            QVERIFY(!(general->child(c)->flags() & Qt::ItemIsEnabled));
        }
        QTreeWidgetItem* slices = section(reportPowerSlices);
        QCOMPARE(slices->checkState(0), Qt::Unchecked);
        // Each child item carries its object's logical name as bytes in column 2 under UserRole;
        // everyListedProfileInOneSection() finds a profile by the same key.
        QCOMPARE(slices->child(0)->data(2, Qt::UserRole).toByteArray(), reportProfile.toByteArray());
    }

    // Each row gives the settings, the exact list of buffer reads they must lead to, and the first
    // entry that must appear in the sheet. The last entry is 12 whenever there are rows.
    void profileEntries_data()
    {
        QTest::addColumn<bool>("allEntries");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("selectorInCollection");
        QTest::addColumn<ReportReads>("reads");
        QTest::addColumn<int>("firstEntry"); // of the rows in the sheet; 0: no rows
        QTest::addColumn<double>("claimed");  // entries in use the meter claims; 0: the true 12
        // The newest entries have the highest numbers, so five of twelve start at 12 - 5 + 1 = 8,
        // and they fit into one block.
        QTest::newRow("last five of twelve") << false << 5 << 5 << true << ReportReads{{8, 12}} << 8 << 0.0;
        QTest::newRow("all twelve in blocks")
            << true << 5 << 5 << true << ReportReads{{1, 5}, {6, 10}, {11, 12}} << 1 << 0.0;
        // Asking for 40 of 12 must not lead to a start below 1; it becomes the same three blocks
        // as reading everything.
        QTest::newRow("more wanted than kept")
            << false << 40 << 5 << true << ReportReads{{1, 5}, {6, 10}, {11, 12}} << 1 << 0.0;
        // With a count of 0 the buffer is not touched at all, and the sheet says that there are no
        // records.
        QTest::newRow("none wanted") << false << 0 << 5 << true << ReportReads{} << 0 << 0.0;
        // A block size of 0 cannot divide anything, so the buffer is read without a selection,
        // which reportBufferReads() gives as (0, 0).
        QTest::newRow("block size 0: the buffer once") << true << 5 << 0 << true << ReportReads{{0, 0}} << 1 << 0.0;
        QTest::newRow("no selector 2: the buffer once") << true << 5 << 5 << false << ReportReads{{0, 0}} << 1 << 0.0;
        // A count no meter keeps would queue requests without end.
        QTest::newRow("hostile count: the buffer once")
            << true << 5 << 5 << true << ReportReads{{0, 0}} << 1 << 4294967295.0;
    }
    // Which entries are asked for, in which blocks, and the sheet they make.
    void profileEntries()
    {
        QFETCH(bool, allEntries);
        QFETCH(int, count);
        QFETCH(int, blockSize);
        QFETCH(bool, selectorInCollection);
        QFETCH(ReportReads, reads);
        QFETCH(int, firstEntry);
        QFETCH(double, claimed);
        // Replaces the 5 set in init(); cleanup() still restores the value found before that.
        AppSettings::instance()->profileGenericSettings()->blockSize = blockSize;
        addReportProfile(m().server(), reportProfile, 12);
        // Only the claim in attribute 7 changes; the buffer keeps its 12 rows, so the rows
        // expected in the sheet stay 1001 to 1012.
        if (claimed > 0)
            m().server().setAttribute(reportProfile, 7, DLMS::Variant(quint32(claimed)));
        // Leaves selector 1 alone, so entries can no longer be picked by number.
        if (!selectorInCollection)
            m().server().setSelectors(reportProfile, 2, {1});
        QVERIFY(m().connect());
        m().setObjectName(reportProfile, QStringLiteral("Load profile 1"));
        choose(allEntries, count);
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);

        // The answers are used up in the order of the boxes: Yes to the question about the long
        // read, a file name for the save dialog, OK to the closing message.
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("report.xlsx")));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("startReportPushButton")->click();
        QVERIFY(idle());
        // Polled, because an enabled start button does not by itself show that the third box has
        // come and been answered.
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QCOMPARE(m().boxes.unexpected(), 0);
        QCOMPARE(reportBufferReads(m().server(), reportProfile), reads);
        // The suggested file name is box 1, the save dialog. Its first 14 characters are the fixed
        // part; what follows is left unchecked.
        QCOMPARE(m().boxes.seen().at(1).text.left(14), QStringLiteral("Device report "));

        TestSupport::XlsxDump dump(QStringLiteral("report.xlsx"));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.sheetNames(), QStringList({reportGeneral, QStringLiteral("Load profile 1")}));
        QCOMPARE(dump.cell(1, QStringLiteral("A3")), QVariant(QStringLiteral("Entries in use:")));
        // The sheet repeats the meter's own claim even when it differs from the rows received:
        // 4294967295 in the last data row, with twelve rows below it.
        QCOMPARE(dump.cell(1, QStringLiteral("B3")), QVariant(claimed > 0 ? claimed : 12.0));
        QStringList values;
        // Row 6 is the first data row when the sheet carries no note about missing entries.
        for (int row = 6; dump.cell(1, QStringLiteral("B%1").arg(row)).isValid(); ++row)
            values << dump.cell(1, QStringLiteral("B%1").arg(row)).toString();
        QStringList expected;
        // The test on firstEntry sits in the loop condition, so 0 gives no rows. A start of 8
        // gives 1008 to 1012.
        for (int k = firstEntry; firstEntry > 0 && k <= 12; ++k)
            expected << QString::number(1000 + k);
        if (firstEntry == 0)
            expected << QStringLiteral("No records available");
        // The message about missing records stands in column A, where a data row has its number,
        // so it is compared apart from the values of column B.
        if (firstEntry == 0)
            QCOMPARE(dump.cell(1, QStringLiteral("A6")), QVariant(expected.first()));
        else
            QCOMPARE(values, expected);
        // The identity, in the order of the answers.
        QCOMPARE(dump.cell(0, QStringLiteral("A4")), QVariant(QStringLiteral("Parameter name")));
        // Row 4 is the header of the table, so row 5 holds the first value that was answered, the
        // model.
        QCOMPARE(dump.cell(0, QStringLiteral("B5")), QVariant(QStringLiteral("Z43M.10-GK")));
    }

    // Numbers a double cannot hold go into every table of the report as the
    // meter's digits: the serial number, the energy registers under their
    // scalers, and a profile of the same registers.
    void wideNumbersKeepTheMetersDigits()
    {
        // The same list feeds three places: each number becomes a register of its own and a column
        // of the profile, and the first one also becomes the serial number.
        const QVector<WideExport> rows = wideExports();
        QVector<DLMS::CaptureObject> columns;
        QVector<DLMS::Variant> entry;
        for (int i = 0; i < rows.size(); ++i) {
            const DLMS::Obis name(QStringLiteral("1.0.1.8.%1.255").arg(i));
            SimObjects::addRegister(m().server(), name, rows.at(i).value, rows.at(i).scaler, 30);
            columns << DLMS::CaptureObject{3, name, 2};
            entry << rows.at(i).value;
        }
        // One entry whose columns follow the order of the list, so the column index in the sheet
        // leads back to the number expected there.
        m().server().addProfile(reportProfile, columns, {entry});
        m().server().setSelectors(reportProfile, 2, {1, 2});
        QVERIFY(m().connect());
        // Identified by its text; the report then reads the number the meter now holds.
        m().server().setValue(SimDlmsServer::serialNumberName, 2, rows.first().value);
        // The collection gets the same scaler that the simulated register was created with, before
        // the dialog is opened by the first call of section().
        for (int i = 0; i < rows.size(); ++i)
            m().collection().objects()[DLMS::Obis(QStringLiteral("1.0.1.8.%1.255").arg(i))].scalar = rows.at(i).scaler;
        m().setObjectName(reportProfile, QStringLiteral("Load profile 1"));
        section(reportEnergy)->setCheckState(0, Qt::Checked);
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);

        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("wide.xlsx")));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("startReportPushButton")->click();
        QVERIFY(idle());
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QCOMPARE(m().boxes.unexpected(), 0);

        TestSupport::XlsxDump dump(QStringLiteral("wide.xlsx"));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.sheetNames(), QStringList({reportGeneral, reportEnergy, QStringLiteral("Load profile 1")}));
        // The sheets label a value with the dictionary's name for its object. Looking for the cell
        // beside that name keeps the test independent of the row the value lands in.
        const Dictionary::DictionaryHelper* names = m().core()->dictionaryHelper();
        // Mismatches are collected and checked once at the end, so a single run shows each place
        // where digits were lost instead of stopping at the first.
        QStringList wrong;
        const QString serial = wideExportMismatch(
            dump, 0, dump.refBeside(0, names->objectName(SimDlmsServer::serialNumberName)), rows.first());
        if (!serial.isEmpty())
            wrong << QStringLiteral("serial number, ") + serial;
        // Register i is looked up twice: beside its name in the energy sheet, and in row 6 of the
        // profile sheet in column 'B' + i, so i = 2 is cell D6.
        for (int i = 0; i < rows.size(); ++i) {
            const DLMS::Obis name(QStringLiteral("1.0.1.8.%1.255").arg(i));
            const QString value = wideExportMismatch(dump, 1, dump.refBeside(1, names->objectName(name)), rows.at(i));
            if (!value.isEmpty())
                wrong << QStringLiteral("register, ") + value;
            // The one entry's row: its number in column A, the registers from column B.
            const QString captured =
                wideExportMismatch(dump, 2, QStringLiteral("%1%2").arg(QChar('B' + i)).arg(6), rows.at(i));
            if (!captured.isEmpty())
                wrong << QStringLiteral("profile, ") + captured;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every profile the pages list is in exactly one section; display lists
    // and the instantaneous values' profiles, which no journal page lists, in none.
    void everyListedProfileInOneSection_data()
    {
        // An empty list of sections means that the profile must not appear anywhere in the tree.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sections");
        const QStringList others{QStringLiteral("Others journals")};
        QTest::newRow("relay journal") << "0.0.99.98.20.255" << others;
        QTest::newRow("power quality log") << "0.0.99.98.14.255" << QStringList(reportPowerSlices);
        QTest::newRow("a listed journal") << "0.0.99.98.2.255" << others;
        QTest::newRow("a journal no list names") << "0.0.99.98.31.255" << others;
        QTest::newRow("a load profile no page names") << "1.0.99.3.0.255" << QStringList(reportPowerSlices);
        QTest::newRow("metrological") << "0.0.99.98.0.255" << QStringList(reportMetrological);
        QTest::newRow("display list") << "0.0.21.0.1.255" << QStringList();
        QTest::newRow("instantaneous values") << "1.0.94.7.1.255" << QStringList();
    }
    void everyListedProfileInOneSection()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, sections);
        const DLMS::Obis profile(name);
        addReportProfile(m().server(), profile, 3);
        QVERIFY(m().connect());
        auto* tree = dialog().findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        // A title is added for each hit, so a profile listed twice, even inside one section, gives
        // two titles and fails the comparison.
        QStringList found;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c) {
                if (tree->topLevelItem(i)->child(c)->data(2, Qt::UserRole).toByteArray() == profile.toByteArray())
                    found << tree->topLevelItem(i)->text(1);
            }
        }
        QCOMPARE(found, sections);
    }

    // What the meter refused or a lost link kept back: before anything is
    // saved a question names it, and only Yes saves; the workbook marks it,
    // and nothing not read shows as 0 or as "No records available".
    void incompleteReportSaysWhatIsMissing_data()
    {
        // The fault is a key that the test turns into a prepared failure of the simulated server.
        // The other columns describe the second journal's sheet and the one note that the first
        // journal may carry.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("yes");
        // The text up to the final line "Save what was read?", which the test appends. Empty means
        // that this question must not come.
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("firstNote");      // A4 of the first journal's sheet; empty: read whole
        QTest::addColumn<QVariant>("secondCount");   // B3 of the second journal's sheet
        QTest::addColumn<QString>("secondNote");     // A4 of that sheet
        QTest::addColumn<QStringList>("secondRows"); // its counter values
        const QString incomplete = QStringLiteral("The report is incomplete.");
        const QString lost = QStringLiteral("The connection to the meter was lost: the report is incomplete.");
        const QString notRead = QStringLiteral("Journal 1: not read");
        const QString recordsNotRead = QStringLiteral("The records were not read.");
        // A refused count leaves nothing to divide into blocks, so the journal is missing as a
        // whole, and B3 holds the words "not read" in place of a number.
        QTest::newRow("count refused") << "count" << true << incomplete + "\n\nNot read:\n    • " + notRead
                                       << QString() << QVariant(QStringLiteral("not read")) << recordsNotRead
                                       << QStringList();
        // The blocks on either side of the refused one are kept: 1001 to 1005 and 1011 to 1012
        // remain, and the gap is named by its entry numbers.
        QTest::newRow("middle block refused")
            << "block" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 6 to 10 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 6 to 10 were not read.")
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1011", "1012"};
        // An exception response answers the block the meter was at; the
        // link stands.
        QTest::newRow("middle block answered with an exception")
            << "exception" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 6 to 10 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 6 to 10 were not read.")
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1011", "1012"};
        // Answers that are no lost link: bytes after the value, an answer
        // under another invoke id.
        QTest::newRow("middle block answered with a byte after the value")
            << "trailing" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 6 to 10 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 6 to 10 were not read.")
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1011", "1012"};
        QTest::newRow("middle block answered under another invoke id")
            << "invoke" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 6 to 10 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 6 to 10 were not read.")
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1011", "1012"};
        // Read whole, entry 3 of another shape: the rows before it are taken,
        // the rest named, and the file only on the engineer's word.
        QTest::newRow("whole buffer cut at entry 3")
            << "whole shape" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 3 to 12 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 3 to 12 were not read.")
            << QStringList{"1001", "1002"};
        // Two rows where five were asked for, without an error.
        QTest::newRow("middle block short")
            << "short" << true << incomplete + "\n\nNot read:\n    • Journal 1: entries 8 to 10 not read"
            << QString() << QVariant(12.0) << QStringLiteral("Entries 8 to 10 were not read.")
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1011", "1012"};
        // Entries 6 to 12 where 6 to 10 were asked: the report is whole,
        // each entry once, and says nothing is missing.
        QTest::newRow("middle block answered long")
            << "long" << true << QString() << QString() << QVariant(12.0) << QString()
            << QStringList{"1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "1010", "1011",
                           "1012"};
        QTest::newRow("link lost") << "link" << true << lost + "\n\nNot read:\n    • " + notRead
                                   << QString() << QVariant(QStringLiteral("not read")) << recordsNotRead
                                   << QStringList();
        // With the answer No there is no workbook, so the remaining columns are empty and the test
        // returns before using them.
        QTest::newRow("link lost, not saved") << "link" << false << lost + "\n\nNot read:\n    • " + notRead
                                              << QString() << QVariant() << QString() << QStringList();
        // Lost before the first journal's records were asked for: they are
        // missing, not "No records available".
        QTest::newRow("link lost within a journal")
            << "early" << true
            << lost + "\n\nNot read:\n    • Journal 0: entries 1 to 4 not read\n    • " + notRead
            << QStringLiteral("Entries 1 to 4 were not read.") << QVariant(QStringLiteral("not read"))
            << recordsNotRead << QStringList();
    }
    void incompleteReportSaysWhatIsMissing()
    {
        QFETCH(QString, fault);
        QFETCH(bool, yes);
        QFETCH(QString, question);
        QFETCH(QString, firstNote);
        QFETCH(QVariant, secondCount);
        QFETCH(QString, secondNote);
        QFETCH(QStringList, secondRows);
        // Four entries make a single block and twelve make three, so the second journal has a
        // middle block, entries 6 to 10, that can fail while its neighbours succeed.
        addReportProfile(m().server(), reportJournal, 4);
        addReportProfile(m().server(), reportSecondJournal, 12);
        if (fault == QLatin1String("count")) {
            // Refuses the entries in use, attribute 7, and leaves the buffer readable.
            m().server().refuseRead(reportSecondJournal, 7, 3);
        } else if (fault == QLatin1String("whole shape")) {
            // A block size of 0 makes the report take the buffer in one read, so the misshaped
            // entry 3 costs all that follows it, entries 3 to 12.
            AppSettings::instance()->profileGenericSettings()->blockSize = 0;
            m().server().misshapeEntry(reportSecondJournal, 3);
        } else if (fault == QLatin1String("trailing") || fault == QLatin1String("invoke")) {
            // The value is copied before the reader is installed, because from then on the reader
            // itself has to supply it.
            const DLMS::Variant buffer = m().server().value(reportSecondJournal, 2);
            // The third call answers the second block.
            auto calls = QSharedPointer<int>::create(0);
            // The counter is shared through a pointer: the reader goes on living in the server
            // after this block has ended, and its lambda is not mutable. The change is applied to
            // the answer being made, hence the third call: one for the count of entries, one for
            // entries 1 to 5, one for 6 to 10.
            m().server().setReader(reportSecondJournal, 2, [this, buffer, calls, fault] {
                // Only this condition advances the counter; the branch below looks at the number
                // it left.
                if (++*calls == 3 && fault == QLatin1String("trailing"))
                    m().server().appendToNextValue(QByteArray(1, '\0'));
                else if (*calls == 3)
                    m().server().answerWithOtherInvokeId();
                return buffer;
            });
        } else if (fault == QLatin1String("block") || fault == QLatin1String("short")
                   || fault == QLatin1String("exception") || fault == QLatin1String("long")) {
            const DLMS::Variant buffer = m().server().value(reportSecondJournal, 2);
            // The first call counts the entries, the second answers the first block.
            auto calls = QSharedPointer<int>::create(0);
            // These faults apply to the request after the current one. Armed in the second call,
            // while entries 1 to 5 are being answered, they strike the read of 6 to 10, and
            // entries 11 and 12 come through again.
            m().server().setReader(reportSecondJournal, 2, [this, buffer, calls, fault] {
                // The increment stands in the first operand, so it happens once per call whatever
                // the fault; the later branches compare without counting.
                if (++*calls == 2 && fault == QLatin1String("block"))
                    m().server().refuseRead(reportSecondJournal, 2, 3, 1);
                else if (*calls == 2 && fault == QLatin1String("exception"))
                    m().server().queueException(2, 1);
                else if (*calls == 2 && fault == QLatin1String("long"))
                    m().server().lengthenReads(reportSecondJournal, 2, 2);
                else if (*calls == 2)
                    m().server().shortenReads(reportSecondJournal, 2, 2);
                return buffer;
            });
        } else {
            // The first journal is answered; the second one's count never is,
            // and the line drops while it waits. The first call counts the
            // entries: early, what follows the count goes unanswered.
            const DLMS::Variant buffer = m().server().value(reportJournal, 2);
            auto calls = QSharedPointer<int>::create(0);
            m().server().setReader(reportJournal, 2, [this, buffer, calls, fault] {
                // Call 1 is the count of entries, so "early" silences the first journal's own
                // records. Call 2 delivers those records, so "link" silences the next request, the
                // second journal's count.
                if (++*calls == (fault == QLatin1String("early") ? 1 : 2)) {
                    m().server().queueSilence();
                    // The line closes 300 ms later, while the dialog still waits for the silenced
                    // answer. The meter is the timer's context, so the call is dropped if the
                    // meter is destroyed first.
                    QTimer::singleShot(300, &m().meter(), [this] { m().meter().closeConnection(); });
                }
                return buffer;
            });
        }
        QVERIFY(m().connect());
        // These names are what the question and the sheet titles show, so they are set before the
        // dialog is opened.
        m().setObjectName(reportJournal, QStringLiteral("Journal 0"));
        m().setObjectName(reportSecondJournal, QStringLiteral("Journal 1"));
        choose(true, 5);
        section(reportMetrological)->setCheckState(0, Qt::Checked);
        // The first box is the question about the long read, the same for each fault. What follows
        // differs from fault to fault, so the next boxes are answered by kind. Five is an upper
        // bound: answers left over are not checked, only boxes beyond them.
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        for (int i = 0; i < 5; ++i)
            m().boxes.expect(answerEach(QStringLiteral("incomplete.xlsx"), yes));
        button("startReportPushButton")->click();

        // The position of the first box that passes the test, or -1. Positions serve both to show
        // that a box came and to compare the order of two boxes.
        const auto index = [this](const std::function<bool(const TestSupport::ModalSeen&)>& test) {
            const QVector<TestSupport::ModalSeen>& seen = m().boxes.seen();
            for (int i = 0; i < seen.size(); ++i) {
                if (test(seen.at(i)))
                    return i;
            }
            return -1;
        };
        // The whole text is compared, so a missing or additional line in the list of gaps counts
        // as a different question.
        const auto asked = [&question](const TestSupport::ModalSeen& seen) {
            return seen.text == question + QStringLiteral("\n\nSave what was read?");
        };
        const auto fileDialog = [](const TestSupport::ModalSeen& seen) {
            return seen.className == QLatin1String("QFileDialog");
        };
        const auto saved = [](const TestSupport::ModalSeen& seen) {
            return seen.icon == int(QMessageBox::Information);
        };
        // All box texts joined, evaluated for the failure message so that a timeout shows what the
        // dialog said instead.
        const auto texts = [this] {
            QStringList texts;
            for (const TestSupport::ModalSeen& seen : m().boxes.seen())
                texts << seen.text;
            return texts.join(QStringLiteral("\n---\n"));
        };
        // Asked for 6 to 10 the meter sends 6 to 12: seven entries, of which the last two are
        // dropped because the next block brings 11 and 12. Qt Test fails the test if the announced
        // warning is not logged.
        if (fault == QLatin1String("long"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                                   ": the meter sent 7 entries for the 5 asked; the last 2 were not taken$")));
        // Position 0 is the question about the long read, so the boxes waited for must come after
        // it.
        QTRY_VERIFY2_WITH_TIMEOUT((question.isEmpty() || index(asked) > 0) && (!yes || index(saved) > 0),
                                  qPrintable(texts()), 30000);
        // A run ends in one of two ways: the dialog closes, or it stays open and can be started
        // again.
        QTRY_VERIFY(!dialog().isVisible() || button("startReportPushButton")->isEnabled());
        // Gives a late box time to open before the unexpected ones are counted.
        QTest::qWait(100);
        QCOMPARE(m().boxes.unexpected(), 0);
        // Declining must stop before the file dialog, not merely leave the file unwritten.
        if (!yes) {
            QCOMPARE(index(fileDialog), -1);
            QVERIFY(!QFile::exists(QStringLiteral("incomplete.xlsx")));
            return;
        }
        // The question has to precede the choice of a file. In the "long" row it never comes, and
        // its position of -1 satisfies the comparison as well.
        QVERIFY(index(asked) < index(fileDialog));
        QVERIFY(index(fileDialog) < index(saved));

        TestSupport::XlsxDump dump(QStringLiteral("incomplete.xlsx"));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // A journal the run did not reach may have no sheet: the question named it.
        QStringList sheets{reportGeneral, QStringLiteral("Journal 0"), QStringLiteral("Journal 1")};
        // The shorter workbook is accepted for the two link faults alone; with any other fault a
        // missing second sheet fails the comparison below.
        if ((fault == QLatin1String("link") || fault == QLatin1String("early")) && dump.sheetCount() == 2)
            sheets.removeLast();
        QCOMPARE(dump.sheetNames(), sheets);
        // The first journal's count was answered under each fault, even "early", so its sheet
        // shows 4 although its records may be missing.
        QCOMPARE(dump.cell(1, QStringLiteral("B3")), QVariant(4.0));
        // A note in A4 moves the table down by one: without it the data starts in row 6, with it
        // the header is in row 6 and the data starts in row 7.
        if (firstNote.isEmpty()) {
            QCOMPARE(columnB(dump, 1, 6), QStringList({"1001", "1002", "1003", "1004"}));
        } else {
            QCOMPARE(dump.cell(1, QStringLiteral("A4")), QVariant(firstNote));
            QCOMPARE(columnB(dump, 1, 7), QStringList());
            QVERIFY(!sheetTexts(dump, 1).contains(QStringLiteral("No records available")));
        }
        if (sheets.size() == 2)
            return;
        // The other one says what it lacks, with its header two rows below.
        QCOMPARE(dump.cell(2, QStringLiteral("A3")), QVariant(QStringLiteral("Entries in use:")));
        QCOMPARE(dump.cell(2, QStringLiteral("B3")), secondCount);
        // This is the "long" row: nothing is missing, so no question was asked, and the twelve
        // values start in row 6 without repeats.
        if (secondNote.isEmpty()) {
            QCOMPARE(index(asked), -1);
            QCOMPARE(columnB(dump, 2, 6), secondRows);
            return;
        }
        QCOMPARE(dump.cell(2, QStringLiteral("A4")), QVariant(secondNote));
        QCOMPARE(dump.cell(2, QStringLiteral("A5")), QVariant());
        QVERIFY(dump.cell(2, QStringLiteral("A6")).isValid());
        QCOMPARE(columnB(dump, 2, 7), secondRows);
        QVERIFY(!sheetTexts(dump, 2).contains(QStringLiteral("No records available")));
    }

    // Cancel closes the dialog while no run goes on; nothing is read.
    void cancelClosesAnIdleDialog()
    {
        QVERIFY(m().connect());
        QPushButton* cancel = button("cancelReportPushButton");
        QVERIFY(cancel->isEnabled());
        cancel->click();
        QVERIFY(!dialog().isVisible());
        QCOMPARE(dialog().result(), int(QDialog::Rejected));
        // Counts from the start of the test, so it also relies on connect() leaving no Get request
        // in the server's log.
        QCOMPARE(m().server().count(SimDlmsServer::Service::Get), 0);
    }

    // The long-read question names the ticked sections that hold profiles.
    void longReadQuestionNamesWhatIsTicked_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QString>("question");
        const QString end = QStringLiteral(" may take a long time to read.\nDo you want to continue?");
        QTest::newRow("power slices") << QStringList(reportPowerSlices) << QStringLiteral("\"Power slices\"") + end;
        // The section titled "Others journals" is called just "Others" in the question, so the
        // expected text is not built from the titles.
        QTest::newRow("journals") << QStringList{reportMetrological, QStringLiteral("Others journals")}
                                  << QStringLiteral("\"Metrological journals\" and \"Others\"") + end;
        QTest::newRow("all three")
            << QStringList{reportPowerSlices, reportMetrological, QStringLiteral("Others journals")}
            << QStringLiteral("\"Power slices\", \"Metrological journals\" and \"Others\"") + end;
    }
    void longReadQuestionNamesWhatIsTicked()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QString, question);
        // The meter fills all three profile sections in each row, so the question can only get its
        // names right by following the ticks.
        addReportProfile(m().server(), reportProfile, 3);
        addReportProfile(m().server(), reportJournal, 3);
        addReportProfile(m().server(), DLMS::Obis(QStringLiteral("0.0.99.98.20.255")), 3);
        QVERIFY(m().connect());
        for (const QString& title : ticked)
            section(title)->setCheckState(0, Qt::Checked);
        // Cancelling the question ends the run at once, which keeps the test to a single box and
        // no reads.
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button("startReportPushButton")->click();
        QVERIFY(idle());
        QCOMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(m().boxes.seen().first().text, question);
        QCOMPARE(m().server().count(SimDlmsServer::Service::Get), 0);
    }

    // No to the question reads nothing and returns to idle.
    void noReadsNothing()
    {
        addReportProfile(m().server(), reportProfile, 12);
        QVERIFY(m().connect());
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button("startReportPushButton")->click();
        QVERIFY(idle());
        // Time for a late box or request to show up; the checks for "nothing happened" would
        // otherwise run too early to mean much.
        QTest::qWait(100);
        QCOMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(m().boxes.seen().first().icon, int(QMessageBox::Question));
        QCOMPARE(m().server().count(SimDlmsServer::Service::Get), 0);
        QCOMPARE(queued(), 0);
    }

    // Refusals of the meter: one box, at the end, before the question that
    // names what is missing and the save.
    void errorsListedOnceAtTheEnd()
    {
        // The profile is read without trouble, while the journal's buffer and the serial number
        // are refused. Successes and refusals are thus mixed in one run.
        addReportProfile(m().server(), reportProfile, 12);
        addReportProfile(m().server(), reportJournal, 4);
        m().server().refuseRead(reportJournal, 2, 3);
        m().server().refuseRead(SimDlmsServer::serialNumberName, 2, 3);
        QVERIFY(m().connect());
        m().setObjectName(reportJournal, QStringLiteral("Journal 0"));
        m().setObjectName(SimDlmsServer::serialNumberName, QStringLiteral("Serial"));
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);
        section(reportMetrological)->setCheckState(0, Qt::Checked);
        // Five boxes in a fixed order: the question about the long read, the list of errors, the
        // question that names what is missing, the save dialog and the closing message.
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("errors.xlsx")));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("startReportPushButton")->click();
        QVERIFY(idle());
        QTRY_COMPARE(m().boxes.seen().size(), 5);
        QCOMPARE(m().boxes.unexpected(), 0);
        QCOMPARE(warnings(), 1);
        QCOMPARE(m().boxes.seen().at(1).icon, int(QMessageBox::Warning));
        QCOMPARE(m().boxes.seen().at(2).icon, int(QMessageBox::Question));
        QCOMPARE(m().boxes.seen().at(3).className, QStringLiteral("QFileDialog"));
        QCOMPARE(m().boxes.seen().at(4).icon, int(QMessageBox::Information));
        const QString text = warningText();
        QVERIFY2(text.startsWith(QStringLiteral("Errors occurred while exchanging data with the metering device")),
                 qPrintable(text));
        // Four entries fit into one block, so the journal is refused once and must have exactly
        // one line, as must the serial number.
        for (const QString& line : {QStringLiteral("Object: Serial attribute: 2 error: "),
                                    QStringLiteral("Object: Journal 0 attribute: 2 error: ")})
            QVERIFY2(text.count(line) == 1, qPrintable(text));

        TestSupport::XlsxDump dump(QStringLiteral("errors.xlsx"));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // The identity sheet names the missing value above its table, in row 3.
        QCOMPARE(dump.cell(0, QStringLiteral("A3")), QVariant(QStringLiteral("Not read: Serial")));
        // The sheets follow the sections: 0 is the identity, 1 the profile, 2 the journal.
        QCOMPARE(dump.cell(2, QStringLiteral("A4")), QVariant(QStringLiteral("Entries 1 to 4 were not read.")));
        QVERIFY(!sheetTexts(dump, 2).contains(QStringLiteral("No records available")));
    }

    // The line is lost in the middle of a profile: the failed exchange is
    // listed with the refusals in one box, and the dialog closes.
    void lostLinkShowsErrorsAndCloses()
    {
        addReportProfile(m().server(), reportProfile, 12);
        // A refusal that happens before the line is lost, so the single box has to bring both
        // kinds of error together.
        m().server().refuseRead(SimDlmsServer::serialNumberName, 2, 3);
        const DLMS::Variant buffer = m().server().value(reportProfile, 2);
        // The next block goes unanswered, and the line drops while it waits.
        m().server().setReader(reportProfile, 2, [this, buffer] {
            // Armed on each call, so the request that follows any read of the buffer gets no
            // answer.
            m().server().queueSilence();
            QTimer::singleShot(300, &m().meter(), [this] { m().meter().closeConnection(); });
            return buffer;
        });
        QVERIFY(m().connect());
        m().setObjectName(SimDlmsServer::serialNumberName, QStringLiteral("Serial"));
        choose(true, 5);
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        // Whether the last failure or the lost readiness ends the run first,
        // the save dialog (if any) and the boxes are closed.
        for (int i = 0; i < 3; ++i)
            m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button("startReportPushButton")->click();
        // No click closes the dialog here; it has to close by itself once the link is gone.
        QTRY_VERIFY(!dialog().isVisible());
        QTest::qWait(200);
        QCOMPARE(warnings(), 1);
        const QString text = warningText();
        // How many exchanges fail with the line is left open, so one such entry is enough, whereas
        // the refusal was a single event and may appear only once.
        QVERIFY2(text.count(QStringLiteral("Error code: ")) >= 1, qPrintable(text));
        QVERIFY2(text.count(QStringLiteral("Object: Serial attribute: 2 error: ")) == 1, qPrintable(text));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Cancel, the loss of readiness and closing the dialog in the middle of a
    // profile take back the dialog's own requests only: another window's
    // command, queued behind them, still runs.
    void endingARunLeavesOtherCommands_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << QStringLiteral("cancel");
        QTest::newRow("readiness lost") << QStringLiteral("ready");
        QTest::newRow("dialog closed") << QStringLiteral("close");
    }
    void endingARunLeavesOtherCommands()
    {
        QFETCH(QString, how);
        // Two hundred entries in blocks of 5 are 40 reads, enough for the run to be still under
        // way when it is ended.
        addReportProfile(m().server(), reportProfile, 200);
        m().server().addData(reportCounter, DLMS::Variant(quint16(7)));
        // Set by the reader below as soon as the meter serves the profile's buffer; the test waits
        // for it before it ends the run.
        bool end = false;
        const DLMS::Variant buffer = m().server().value(reportProfile, 2);
        m().server().setReader(reportProfile, 2, [&end, buffer] {
            end = true;
            return buffer;
        });
        QVERIFY(m().connect());
        choose(true, 5);
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        button("startReportPushButton")->click();
        // The blocks wait in the queue together rather than one after the other, so ending the run
        // really has requests to take back.
        QVERIFY(queued() > 10);

        // Stands for another window: a proxy of its own on the same core, whose read is queued
        // behind the dialog's blocks.
        DlmsData other(DlmsObject(*m().collection().object(reportCounter), m().core()));
        QSignalSpy otherRead(&other, &IDlmsBaseObject::readSuccess);
        QVERIFY(other.readValue());
        QVERIFY(editorWait([&end] { return end; }));
        // For lost readiness the answer is queued before setReady(false), so it is in place when
        // the question about saving opens.
        if (how == QLatin1String("cancel"))
            button("cancelReportPushButton")->click();
        else if (how == QLatin1String("ready"))
            m().boxes.expect(TestSupport::ModalAnswerer::cancel()); // save what was read?
        if (how == QLatin1String("ready"))
            m().setReady(false);
        else if (how == QLatin1String("close"))
            dialog().close();

        // The foreign read must succeed exactly once, and the queue must then run empty: the
        // dialog's blocks are gone and nothing else is left behind.
        QTRY_COMPARE(otherRead.count(), 1);
        QTRY_COMPARE(queued(), 0);
        // A full run would have made 40 reads, so fewer shows that the remaining blocks were
        // withdrawn and not sent.
        QVERIFY(reportBufferReads(m().server(), reportProfile).size() < 40);
        QVERIFY(button("startReportPushButton")->isEnabled());
        // Cancel during a run ends the run and keeps the dialog open, unlike Cancel in an idle
        // dialog, which closes it.
        QCOMPARE(dialog().isVisible(), how == QLatin1String("cancel"));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Closed while it waits for a profile's entries in use: the run ends
    // there and no block is queued after it.
    void closingDuringEntriesInUseQueuesNothing()
    {
        addReportProfile(m().server(), reportProfile, 12);
        QVERIFY(m().connect());
        // The close is posted with a zero timer, so it does not happen inside the server's
        // handling of the request but from the event loop, while the dialog is still waiting for
        // the count.
        m().server().setReader(reportProfile, 7, [this] {
            QTimer::singleShot(0, m_dialog.get(), [this] { m_dialog->close(); });
            return DLMS::Variant(quint32(12));
        });
        section(reportPowerSlices)->setCheckState(0, Qt::Checked);
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        button("startReportPushButton")->click();
        // Checked without waiting, so the dialog must already be closed when click() returns.
        QVERIFY(!dialog().isVisible());
        QTest::qWait(200);
        // The count of 12 was delivered, and still no block may follow it.
        QCOMPARE(reportBufferReads(m().server(), reportProfile).size(), 0);
        QCOMPARE(queued(), 0);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // What no proxy reads, or a request the proxy refuses before it is
    // queued, counts as done with its error line: the run ends by itself.
    void runAlwaysEnds_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("line"); // in the warning; empty: no box at all
        QTest::newRow("class 4 in a value section")
            << QStringLiteral("class4") << QStringLiteral("error: objects of class id 4 are not read");
        QTest::newRow("value not readable")
            << QStringLiteral("value") << QStringLiteral("attribute: 2 error: the request was not sent");
        QTest::newRow("buffer not readable")
            << QStringLiteral("buffer") << QStringLiteral("attribute: 2 error: the request was not sent");
        QTest::newRow("entries in use refused")
            << QStringLiteral("entries") << QStringLiteral("attribute: 7 error: ");
        QTest::newRow("nothing selected") << QStringLiteral("empty") << QString();
    }
    void runAlwaysEnds()
    {
        QFETCH(QString, setup);
        QFETCH(QString, line);
        addReportProfile(m().server(), reportProfile, 12);
        if (setup == QLatin1String("class4")) {
            // No section is ticked in this case, so the object is reached through the section that
            // is always checked.
            m().server().addObject(4, reportOperatingTime);
            m().server().setAttribute(reportOperatingTime, 2, DLMS::Variant(quint32(5)));
        } else if (setup == QLatin1String("entries")) {
            m().server().refuseRead(reportProfile, 7, 3);
        }
        QVERIFY(m().connect());
        // The access right is cleared in the collection after connecting and before the dialog
        // opens. The meter would still answer; it is the proxy that refuses, so the request never
        // reaches the queue.
        if (setup == QLatin1String("value"))
            m().collection().objects()[SimDlmsServer::serialNumberName].attributes[2].access = 0;
        else if (setup == QLatin1String("buffer"))
            m().collection().objects()[reportProfile].attributes[2].access = 0;
        // Without the three identity objects the section "General information" disappears as well.
        // What remains is an unticked profile, so the run has nothing to read.
        if (setup == QLatin1String("empty")) {
            for (const DLMS::Obis& name : {SimDlmsServer::modelName, SimDlmsServer::serialNumberName,
                                           SimDlmsServer::firmwareName})
                m().collection().objects().remove(name);
        } else if (setup == QLatin1String("buffer") || setup == QLatin1String("entries")) {
            section(reportPowerSlices)->setCheckState(0, Qt::Checked);
            m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        }
        // One box for the errors, Yes to saving an incomplete report, the file name and the
        // closing message. Where a profile is ticked, the question about the long read comes
        // before them.
        if (!line.isEmpty()) {
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
            m().boxes.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("ends.xlsx")));
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        button("startReportPushButton")->click();
        QVERIFY(idle());
        if (line.isEmpty()) {
            // An empty run ends silently: no box opens and nothing is asked of the meter.
            QCOMPARE(sectionTitles(), QStringList(reportPowerSlices));
            QTest::qWait(100);
            QCOMPARE(m().boxes.seen().size(), 0);
            QCOMPARE(m().server().count(SimDlmsServer::Service::Get), 0);
            return;
        }
        QTRY_VERIFY(warnings() == 1);
        QVERIFY2(warningText().count(line) == 1, qPrintable(warningText()));
        // With no prepared answer left, the closing message has been answered too, so the workbook
        // is on disk before it is opened below.
        QTRY_COMPARE(m().boxes.pending(), 0);
        QCOMPARE(m().boxes.unexpected(), 0);
        // A request that was refused before it was queued must not leave a command behind.
        QCOMPARE(queued(), 0);
        if (setup == QLatin1String("entries")) {
            // The profile keeps its sheet, marked as not read.
            TestSupport::XlsxDump dump(QStringLiteral("ends.xlsx"));
            QVERIFY2(dump.isValid(), qPrintable(dump.error()));
            // The refused count is shown in words, so it cannot be mistaken for a profile with 0
            // entries.
            QCOMPARE(dump.cell(1, QStringLiteral("B3")), QVariant(QStringLiteral("not read")));
            QVERIFY(!sheetTexts(dump, 1).contains(QStringLiteral("No records available")));
        }
    }
};

KALVIO_TEST(DialogDeviceReportTest)
#include "tst_DialogDeviceReportTest.moc"
