/*
 * Drives the export of device reports and single tables through its dialogs, then reads the saved
 * workbook back. A test enters a fresh WorkingFolder and queues the answers on a ModalAnswerer
 * before it calls the save function, since the dialogs come up inside that call. Afterwards it
 * checks what the dialogs showed and, where a file was saved, opens it with XlsxDump and compares
 * single cells. The failure test instead makes sure that an earlier file of the same name is left
 * as it was.
 */
#include "ApplicationInfo.h"
#include "ModalAnswerer.h"
#include "ReportExport.h"
#include "TestMain.h"
#include "XlsxDump.h"

#include "MeterConnection.h"
#include "../excel/LongTable.h"
#include "../excel/WorkingFolder.h"

#include <QDate>
#include <QDir>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// One cell with a header "H" above it and "R" beside it, so each part can be told apart in the
// sheet. The model owns its item and the caller owns the model, which has to outlive the save call
// because that gets a bare pointer.
std::unique_ptr<QStandardItemModel> table(const QString& value)
{
    auto model = std::make_unique<QStandardItemModel>(1, 1);
    model->setHorizontalHeaderLabels({QStringLiteral("H")});
    model->setVerticalHeaderLabels({QStringLiteral("R")});
    model->setItem(0, 0, new QStandardItem(value));
    return model;
}

} // namespace

// Device reports and single tables: identity rows from the core, the proposed
// file name, the layout of the tables below.
class DeviceReportTest : public QObject
{
    Q_OBJECT

    WorkingFolder* m_classFolder = nullptr; // where the connection's log goes

private slots:
    // Qt Test calls this before the first test and cleanupTestCase after the last, so this folder
    // is there for the whole class while tests enter folders of their own.
    void initTestCase() { m_classFolder = new WorkingFolder; QVERIFY(m_classFolder->isValid()); }
    void cleanupTestCase() { delete m_classFolder; }

    void reportOfAnIdentifiedMeter()
    {
        MeterConnection connection;
        QVERIFY(connection.isValid());
        // Meter strings that would reach another folder if used as they are.
        connection.server.setValue(SimDlmsServer::modelName, 2, DLMS::Variant(QStringLiteral("../up/x:y")));
        connection.server.setValue(SimDlmsServer::serialNumberName, 2, DLMS::Variant(QStringLiteral("a\\b*c")));
        // The model and serial number have to be set on the simulated server before this, as it is
        // here that the core learns them.
        QVERIFY(connection.identify());
        QCOMPARE(connection.successes, 1);

        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const auto first = table(QStringLiteral("one"));
        const auto second = table(QStringLiteral("two"));
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("report.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // The second table has no title, which shows that the title row is left out and not just
        // left blank.
        Utils::saveDeviceReport({{QStringLiteral("First table"), first.get()}, {QString(), second.get()}},
                                QStringLiteral("Energy/day"), QStringLiteral("Current energy"), connection.core,
                                nullptr);

        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 2);
        // Every character a file name cannot hold becomes a space: "../up/x:y" turns into ".. up x
        // y" and "a\b*c" into "a b c". The page name's slash goes the same way.
        QCOMPARE(answerer.seen().at(0).text,
                 QStringLiteral("Energy day .. up x y_a b c_%1.xlsx").arg(today()));
        QCOMPARE(answerer.seen().at(0).directory, folder.path());
        QCOMPARE(answerer.seen().at(0).windowTitle, Utils::applicationTitle());
        QCOMPARE(answerer.seen().at(1).icon, int(QMessageBox::Information));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("File saved successfully!"));

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("report.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QCOMPARE(dump.sheetNames(), QStringList(QStringLiteral("Current energy")));
        // In the cells the meter's strings stay exactly as read, unlike in the file name. The
        // titled table takes rows 8 to 10, row 11 is empty, and the untitled one starts with its
        // header on row 12.
        const QMap<QString, QVariant> expected = {
            {QStringLiteral("A1"), QStringLiteral("Current energy")},
            {QStringLiteral("A2"), QStringLiteral("Date the report was uploaded:")},
            {QStringLiteral("B2"), today()},
            {QStringLiteral("A3"), QStringLiteral("Device developer:")},
            {QStringLiteral("B3"), QStringLiteral("LLC Velmar")},
            {QStringLiteral("A4"), QStringLiteral("Device model:")},
            {QStringLiteral("B4"), QStringLiteral("../up/x:y")},
            {QStringLiteral("A5"), QStringLiteral("Serial number:")},
            {QStringLiteral("B5"), QStringLiteral("a\\b*c")},
            {QStringLiteral("A6"), QStringLiteral("Firmware version:")},
            {QStringLiteral("B6"), QStringLiteral("2.2.0")},
            // row 7 empty; the titled table from row 8
            {QStringLiteral("A8"), QStringLiteral("First table")},
            {QStringLiteral("B9"), QStringLiteral("H")},
            {QStringLiteral("A10"), QStringLiteral("R")},
            {QStringLiteral("B10"), QStringLiteral("one")},
            // one empty row, then the untitled table
            {QStringLiteral("B12"), QStringLiteral("H")},
            {QStringLiteral("A13"), QStringLiteral("R")},
            {QStringLiteral("B13"), QStringLiteral("two")},
        };
        QStringList refs = dump.cellRefs(0);
        refs.sort();
        QStringList expectedRefs = expected.keys();
        expectedRefs.sort();
        // The full set of references is compared before the values, so a stray cell, for instance
        // in row 7 or 11, fails the test too.
        QCOMPARE(refs, expectedRefs);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(dump.cell(0, it.key()), it.value());
    }

    // A null core and a core that never met a meter have to give the same file name and the same
    // sheet.
    void reportWithoutAMeter_data()
    {
        QTest::addColumn<bool>("withCore");
        QTest::newRow("core without a meter") << true;
        QTest::newRow("no core") << false;
    }
    void reportWithoutAMeter()
    {
        QFETCH(bool, withCore);
        // Declared ahead of the core, which is given its address, so it is destroyed after it.
        Dictionary::DictionaryControl control;
        DlmsApp::Core core(&control);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("empty.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        Utils::saveDeviceReport({}, QStringLiteral("Page"), QStringLiteral("Sheet"), withCore ? &core : nullptr,
                                nullptr);
        QCOMPARE(answerer.unexpected(), 0);
        // Model and serial number are empty but their separators stay, hence the two underscores.
        // value(0) yields an empty record if no dialog came up, so the comparison fails without
        // reading past the end.
        QCOMPARE(answerer.seen().value(0).text, QStringLiteral("Page __%1.xlsx").arg(today()));

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("empty.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        QStringList refs = dump.cellRefs(0);
        refs.sort();
        // The labels only: missing strings are empty cells.
        QCOMPARE(refs, QStringList({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"),
                                    QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A6"),
                                    QStringLiteral("B2")}));
    }

    // Sheets hold 1048576 rows. A single table's header is on row 8, below
    // the identity; the lines of what was not read and an empty row push it
    // down, as does a table and a title above it.
    void tableLongerThanASheet_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rows");
        // Rows left below the table's header, the second number the error text has to give.
        QTest::addColumn<int>("room");
        // The header is on row 8, so 1048576 - 8 = 1048568 rows fit.
        QTest::newRow("single table, one row past") << "single" << 1048569 << 1048568;
        QTest::newRow("single table, ten rows past") << "single" << 1048578 << 1048568;
        // Two lines and the empty row after them move the header from row 8 to 11, which leaves
        // 1048565.
        QTest::newRow("single table with two lines not read, one row past") << "missing" << 1048566 << 1048565;
        // The first table takes rows 8 to 10 and row 11 is empty; the second has its title on 12
        // and its header on 13, which leaves 1048563.
        QTest::newRow("second titled table, one row past") << "second" << 1048564 << 1048563;
    }
    void tableLongerThanASheet()
    {
        QFETCH(QString, how);
        QFETCH(int, rows);
        QFETCH(int, room);
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        // An earlier file under the same name, its bytes kept to show later that the failed export
        // did not touch it.
        const QByteArray before = saveEarlierExport(QStringLiteral("report.xlsx"));
        QVERIFY(!before.isEmpty());

        const auto first = table(QStringLiteral("one"));
        LongTableModel model(rows, 1, true);
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("report.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickYes()); // replace it?
        // Closes the error box that takes the place of the success message.
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        if (how == QLatin1String("second"))
            Utils::saveDeviceReport({{QStringLiteral("First"), first.get()}, {QStringLiteral("Second"), &model}},
                                    QStringLiteral("Page"), QStringLiteral("Page"), nullptr, nullptr);
        else
            Utils::saveModelReport(&model, QStringLiteral("Page"), QStringLiteral("Page"), nullptr, nullptr,
                                   how == QLatin1String("missing") ? QStringList({"a", "b"}) : QStringList());
        QCOMPARE(answerer.unexpected(), 0);
        QCOMPARE(answerer.seen().size(), 3);
        const TestSupport::ModalSeen box = answerer.seen().at(2);
        // Hidden files are listed as well, so a temporary file left behind by the failed export
        // would show up.
        QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("report.xlsx")));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QCOMPARE(box.text, tooLongTableText(rows, room));
        // The length has to be judged from the row count alone: no cell of the model may be read
        // before the refusal.
        QCOMPARE(model.cellsAsked(), 0);
        // The user agreed to replace the file, yet it has to survive when there is nothing to put
        // in its place.
        QCOMPARE(bytesOf(QStringLiteral("report.xlsx")), before);
    }

    void singleTable()
    {
        WorkingFolder folder;
        QVERIFY(folder.isValid());
        const auto model = table(QStringLiteral("v"));
        TestSupport::ModalAnswerer answerer;
        answerer.expect(TestSupport::ModalAnswerer::saveAs(QStringLiteral("single.xlsx")));
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        // The list of what was not read is left out here, so nothing stands between the identity
        // rows and the table.
        Utils::saveModelReport(model.get(), QStringLiteral("Clock"), QStringLiteral("Clock"), nullptr, nullptr);
        QCOMPARE(answerer.unexpected(), 0);

        TestSupport::XlsxDump dump(folder.filePath(QStringLiteral("single.xlsx")));
        QVERIFY2(dump.isValid(), qPrintable(dump.error()));
        // No title row: the header right at row 8.
        QCOMPARE(dump.cell(0, QStringLiteral("A8")), QVariant());
        // Column A belongs to the row headers, so the column header starts in B and the value lies
        // right below it.
        QCOMPARE(dump.cell(0, QStringLiteral("B8")), QVariant(QStringLiteral("H")));
        QCOMPARE(dump.cell(0, QStringLiteral("B9")), QVariant(QStringLiteral("v")));
    }
};

KALVIO_TEST(DeviceReportTest)
#include "tst_DeviceReportTest.moc"
