/*
 * Runs Utils::saveReportWorkbook the way a user would and checks both the dialogs it shows and the
 * workbook it leaves on disk. Small table models supply the input: one with a row, two without
 * rows, and one longer than a sheet can hold. A test first makes a WorkingFolder, then queues its
 * answers in a ModalAnswerer, then makes the call; the answers must be queued beforehand because
 * the dialogs come up inside that call. Afterwards it looks at what the answerer saw and either
 * reads the saved file through XlsxDump or compares the folder and file with their state before.
 */
#include "ApplicationInfo.h"
#include "ExcelBook.h"
#include "ModalAnswerer.h"
#include "ProfileEntries.h"
#include "ReportExport.h"
#include "TestMain.h"
#include "XlsxDump.h"

#include "../excel/LongTable.h"
#include "../excel/WorkingFolder.h"

#include <QDate>
#include <QMessageBox>
#include <QtTest>

namespace {

// A profile table without entries read; its profile reports 96 in use.
class EmptyProfileModel : public QAbstractTableModel, public Utils::ProfileEntries
{
public:
    // With no rows there are no cells to export, so the sheet can show nothing but its head, the
    // two column titles and the notice that stands in for records.
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Horizontal titles alone are supplied. Vertical ones come back as a null QVariant, and
        // the sheet test finds "Time" in column A, not moved one column to the right.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return section == 0 ? QStringLiteral("Time") : QStringLiteral("Value");
        return {};
    }
    // Differs on purpose from the row count of 0: if the exporter took the number from the rows,
    // the sheet would show 0 and the check on B3 would fail.
    quint32 entriesInUse() const override { return 96; }
};

// One titled row: "r" with "x" and "y" under "A" and "B".
class OneRowModel : public QAbstractTableModel
{
public:
    int rowCount(const QModelIndex& = {}) const override { return 1; }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Other roles get a null value, so a font or alignment asked for a cell is not answered
        // with the cell's text.
        if (role != Qt::DisplayRole)
            return {};
        return index.column() == 0 ? QStringLiteral("x") : QStringLiteral("y");
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row titles make the sheet use column A for "r", which moves "A" and "B" to columns B and
        // C. The cell map in sheetPerTable relies on this shift.
        if (orientation == Qt::Vertical)
            return QStringLiteral("r");
        return section == 0 ? QStringLiteral("A") : QStringLiteral("B");
    }
};

// Qt's default headers, no rows.
class EmptyDefaultModel : public QAbstractTableModel
{
public:
    // headerData is left to Qt, which numbers the columns from 1. The three titles are therefore
    // the numbers 1, 2 and 3, and they reach the sheet as numbers, not as text.
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& = {}) const override { return 3; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

// Gives an empty array when the file cannot be opened, which looks the same as an empty file. A
// caller comparing two results should first make sure that the earlier one is not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A profile table of any length; entries in use as many as its rows.
class LongProfileModel : public LongTableModel, public Utils::ProfileEntries
{
public:
    explicit LongProfileModel(int rows)
        : LongTableModel(rows, 1, true)
    {
    }
    // The count follows the rows, so a profile of 1048572 rows also reports 1048572 entries in
    // use.
    quint32 entriesInUse() const override { return quint32(rowCount()); }
};

} // namespace

class ReportWorkbookTest : public QObject
{
    Q_OBJECT

private slots:
    void sheetPerTable()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        // The title has 38 characters, while Excel allows 31 in a sheet name. The tab is expected
        // to end after "Monthly billing values of the m", and cell A1 still holds the whole title.
        const QString longTitle = QStringLiteral("Monthly billing values of the meter T1");
        QCOMPARE(longTitle.size(), 38);
        QSharedPointer<QAbstractTableModel> filled(new OneRowModel);
        const QVector<Utils::ReportTable> tables = {
            {longTitle, filled},
            {QStringLiteral("Load profile"), QSharedPointer<QAbstractTableModel>(new EmptyProfileModel)},
            {QStringLiteral("Events"), QSharedPointer<QAbstractTableModel>(new EmptyDefaultModel)},
        };

        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("chosen.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // The date is taken before and after the call, and either one is accepted in the sheet, so
        // a run that passes midnight does not fail.
        const QString before = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        Utils::saveReportWorkbook(tables, QStringLiteral("Device report a/b:c*"), nullptr);
        const QString after = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));

        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        const TestSupport::ModalSeen dialog = answerer.seen().at(0);
        QCOMPARE(dialog.className, QStringLiteral("QFileDialog"));
        QCOMPARE(dialog.windowTitle, Utils::applicationTitle());
        // The characters slash, colon and asterisk cannot stand in a file name on each platform,
        // so a space replaces each. The asterisk was last, which is why a blank precedes the
        // extension.
        QCOMPARE(dialog.text, QStringLiteral("Device report a b c .xlsx"));
        QCOMPARE(dialog.filters, QStringList(QStringLiteral("Excel (*.xlsx)")));
        QCOMPARE(dialog.directory, folder.path());
        const TestSupport::ModalSeen box = answerer.seen().at(1);
        QCOMPARE(box.icon, int(QMessageBox::Information));
        QCOMPARE(box.text, QStringLiteral("File saved successfully!"));
        QCOMPARE(box.windowTitle, Utils::applicationTitle());

        // The user's choice "chosen.xlsx" decides the file, not the name the dialog proposed.
        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("chosen.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.sheetNames(), QStringList({longTitle.left(31), QStringLiteral("Load profile"),
                                                 QStringLiteral("Events")}));
        for (int sheet = 0; sheet < 3; ++sheet) {
            QCOMPARE(dump.cell(sheet, QStringLiteral("A1")), QVariant(tables.at(sheet).title));
            QCOMPARE(dump.cell(sheet, QStringLiteral("A2")), QVariant(QStringLiteral("Date the report was uploaded:")));
            const QString date = dump.cell(sheet, QStringLiteral("B2")).toString();
            QVERIFY2(date == before || date == after, qPrintable(date));
        }
        const QMap<QString, QVariant> firstSheet = {
            {QStringLiteral("B4"), QStringLiteral("A")}, {QStringLiteral("C4"), QStringLiteral("B")},
            {QStringLiteral("A5"), QStringLiteral("r")}, {QStringLiteral("B5"), QStringLiteral("x")},
            {QStringLiteral("C5"), QStringLiteral("y")},
        };
        for (auto it = firstSheet.cbegin(); it != firstSheet.cend(); ++it)
            QCOMPARE(dump.cell(0, it.key()), it.value());
        // Counting the cells proves that nothing else was written: A1, A2 and B2 from the head,
        // plus the five in the map, make 8. The corner A4, above the row titles, is not among
        // them.
        QCOMPARE(dump.cellRefs(0).size(), 2 + 1 + firstSheet.size());
        QCOMPARE(dump.merged(0), QStringList());

        // Empty profile: entries in use, header at row 4, the notice merged in row 5.
        QCOMPARE(dump.cell(1, QStringLiteral("A3")), QVariant(QStringLiteral("Entries in use:")));
        // The type is checked apart from the value, because 96 stored as text would look alike in
        // the sheet but could not be calculated with. Numbers are compared as doubles.
        QCOMPARE(dump.cellType(1, QStringLiteral("B3")), QStringLiteral("n"));
        QCOMPARE(dump.cell(1, QStringLiteral("B3")), QVariant(96.0));
        QCOMPARE(dump.cell(1, QStringLiteral("A5")), QVariant(QStringLiteral("Time")));
        QCOMPARE(dump.cell(1, QStringLiteral("B5")), QVariant(QStringLiteral("Value")));
        QCOMPARE(dump.cell(1, QStringLiteral("A6")), QVariant(QStringLiteral("No records available")));
        // Cell names count rows from 1, so the header is row 5 here and the notice row 6. The
        // merge covers three columns although the model has two.
        QCOMPARE(dump.merged(1), QStringList(QStringLiteral("A6:C6")));

        // Default headers: titles shifted right, the notice spans exactly the header.
        QCOMPARE(dump.cell(2, QStringLiteral("A3")), QVariant());
        QCOMPARE(dump.cell(2, QStringLiteral("B4")), QVariant(1.0));
        QCOMPARE(dump.cell(2, QStringLiteral("D4")), QVariant(3.0));
        QCOMPARE(dump.cell(2, QStringLiteral("A5")), QVariant(QStringLiteral("No records available")));
        // Four columns are merged: A, which is kept for row titles, and the three numbered columns
        // B to D.
        QCOMPARE(dump.merged(2), QStringList(QStringLiteral("A5:D5")));
    }

    // Sheets hold 1048576 rows. Above a table: title, date, "Entries in use:"
    // for a profile, what was not read, an empty row, then its header row.
    void tableLongerThanASheet_data()
    {
        // The room is what remains of 1048576 rows below the header. For a table the header is row
        // 4, leaving 1048572; for a profile it is row 5, leaving 1048571. The same 1048572 rows
        // that just fit a table are thus one too many for a profile.
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("profile");
        QTest::addColumn<int>("room");
        QTest::newRow("table, ten rows past") << 1048582 << false << 1048572;
        QTest::newRow("table, one row past") << 1048573 << false << 1048572;
        QTest::newRow("profile, one row past") << 1048572 << true << 1048571;
    }
    void tableLongerThanASheet()
    {
        QFETCH(int, rows);
        QFETCH(bool, profile);
        QFETCH(int, room);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const QByteArray before = saveEarlierExport(QStringLiteral("report.xlsx"));
        QVERIFY(!before.isEmpty());
        // Held as LongTableModel, not as the base the report takes, so that cellsAsked can still
        // be read after the call.
        QSharedPointer<LongTableModel> model(profile ? new LongProfileModel(rows) : new LongTableModel(rows, 1, true));
        // The first table fits. The export must still be refused as a whole and not leave a
        // workbook with that sheet alone.
        const QVector<Utils::ReportTable> tables = {
            {QStringLiteral("Daily"), QSharedPointer<QAbstractTableModel>(new OneRowModel)},
            {QStringLiteral("Load profile"), model},
        };

        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("report.xlsx")));
        // The chosen file exists already, so the dialog asks once more before it returns. That
        // question is the second entry in seen, and the error box is the third.
        answerer.expect(TestSupport::ModalAnswerer::clickYes()); // replace it?
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        Utils::saveReportWorkbook(tables, QStringLiteral("r"), nullptr);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 3);
        const TestSupport::ModalSeen box = answerer.seen().at(2);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("report.xlsx")));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QCOMPARE(box.text, tooLongTableText(rows, room));
        // The length is to be judged from the row count alone: a refusal that came after reading a
        // million cells would keep the user waiting for nothing.
        QCOMPARE(model->cellsAsked(), 0);
        QCOMPARE(contents(QStringLiteral("report.xlsx")), before);
    }

    void cancelledDialogWritesNothing()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::cancel());
        Utils::saveReportWorkbook({{QStringLiteral("T"), QSharedPointer<QAbstractTableModel>(new EmptyDefaultModel)}},
                                  QStringLiteral("r"), nullptr);
        // One dialog and nothing after it: a cancelled save reports neither success nor an error.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void failedSaveIsShownAndKeepsTheFile()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        QFile old(QStringLiteral("held.xlsx"));
        // The content is three known bytes, so the last checks can tell an untouched file from one
        // that was emptied or partly replaced.
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        old.close();
        // With the owner's write permission gone, the save must fail although the user agreed to
        // replace the file.
        QVERIFY(QFile::setPermissions(QStringLiteral("held.xlsx"), QFileDevice::ReadOwner));

        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("held.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickYes()); // replace it?
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        Utils::saveReportWorkbook({{QStringLiteral("T"), QSharedPointer<QAbstractTableModel>(new EmptyDefaultModel)}},
                                  QStringLiteral("r"), nullptr);
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 3);
        const TestSupport::ModalSeen box = answerer.seen().at(2);
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        // The number in the text is libxlsxwriter's own error code for a file it could not create.
        QCOMPARE(box.text, QStringLiteral("Failed to write file!\r\nError: %1").arg(LXW_ERROR_CREATING_XLSX_FILE));
        QCOMPARE(contents(QStringLiteral("held.xlsx")), QByteArray("old"));
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("held.xlsx")));
    }
};

// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
KALVIO_TEST(ReportWorkbookTest)
#include "tst_ReportWorkbookTest.moc"
