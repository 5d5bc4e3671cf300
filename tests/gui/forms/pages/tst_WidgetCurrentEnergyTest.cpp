/*
 * Checks a page with two energy tables, the values now and those at the end of a billing period,
 * together with their export to a workbook. Both tables have five rows, a summary and four
 * tariffs, and four columns, one for each energy direction. A test prepares the simulated
 * registers, connects, clicks Read and waits for the button to come back. It then compares the
 * tables' models, the server's GETs and the saved file. Answers to dialogs are queued before the
 * click that opens them, and are used up in that order.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "PageMeter.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "WideExportRows.h"
#include "WidgetCurrentEnergy.h"
#include "XlsxDump.h"

#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

// The accumulated energy page against the default simulated meter.
class WidgetCurrentEnergyTest : public QObject
{
    Q_OBJECT

    static QPushButton* readButton(QWidget& page) { return pageChild<QPushButton>(&page, "pushButton"); }
    static QPushButton* exportButton(QWidget& page) { return pageChild<QPushButton>(&page, "pushButtonExcelExport"); }
    // Exports the page to the file and gives the texts of its first sheet.
    template <class Meter>
    static QStringList exportedCells(Meter& m, QWidget& page, const QString& name)
    {
        // The two queued answers are for the save dialog and then the outcome box. A failure comes
        // back as the one text in the list, so that it is not mistaken for an empty sheet; callers
        // should therefore look for at least one cell they expect.
        const QString path = QDir::current().filePath(name);
        m.boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        exportButton(page)->click();
        if (!QTest::qWaitFor([&] { return m.boxes.pending() == 0; }))
            return {QStringLiteral("no export")};
        TestSupport::XlsxDump book(path);
        if (!book.isValid())
            return {book.error()};
        QStringList cells;
        for (const QString& ref : book.cellRefs(0))
            cells << book.cell(0, ref).toString();
        return cells;
    }

    // What the page shows in a cell of one of its tables.
    static QString shownCell(QWidget& page, const char* table, int row, int column)
    {
        // Asks the model attached to the view, which gives the text on screen; page.currentModel()
        // and page.billingModel() are used where the page's own data is wanted.
        return pageChild<QTableView>(&page, table)->model()->index(row, column).data().toString();
    }
    // The cells of the table that say they were not read, as "row,column".
    static QStringList notReadCells(QWidget& page, const char* table)
    {
        // Row is the tariff and column the direction, both from zero. Register 1.0.2.8.3.255,
        // direction 2 and tariff 3, is therefore "3,1".
        QStringList cells;
        const QAbstractItemModel* shown = pageChild<QTableView>(&page, table)->model();
        for (int row = 0; row < shown->rowCount(); ++row) {
            for (int column = 0; column < shown->columnCount(); ++column) {
                if (shown->index(row, column).data().toString() == QStringLiteral("Not read"))
                    cells << QStringLiteral("%1,%2").arg(row).arg(column);
            }
        }
        return cells;
    }
    // Relies on the click disabling the button at once; otherwise the wait would end before the
    // read had begun.
    static bool readPage(QWidget& page)
    {
        readButton(page)->click();
        return editorWait([&] { return readButton(page)->isEnabled(); });
    }

private slots:
    void bothTablesReadAndExported()
    {
        // The page is built before the connection and before the fixture collection is installed,
        // so it has to pick up both changes by itself.
        auto m = pageMeter();
        QVERIFY(m);
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        QVERIFY(installFixtureCollection(*m));
        QVERIFY(page.isEnabled());
        QVERIFY(!page.isTabHidden());
        QVERIFY(pageChild<QGroupBox>(&page, "groupBoxCurrentValue")->isVisibleTo(&page));
        QVERIFY(pageChild<QGroupBox>(&page, "groupBoxEndPeriod")->isVisibleTo(&page));
        QCOMPARE(page.currentModel()->rowCount(), 5);
        QCOMPARE(page.billingModel()->rowCount(), 5);

        // Nothing read: nothing to export.
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        exportButton(page)->click();
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(m->boxes.seen().first().text, QStringLiteral("Read data for export"));

        // Both buttons stay disabled during the read, which prevents a second read or an export of
        // half-filled tables.
        readButton(page)->click();
        QVERIFY(!readButton(page)->isEnabled());
        QVERIFY(!exportButton(page)->isEnabled());
        QVERIFY(editorWait([&] { return readButton(page)->isEnabled(); }));
        QVERIFY(exportButton(page)->isEnabled());
        QVERIFY(!page.currentModel()->hasMissingValues());
        QVERIFY(!page.billingModel()->hasMissingValues());
        // Two tables of 20 registers with two attributes each make 80 GETs.
        QCOMPARE(pageGets(*m).size(), 80); // scaler and value of each register
        // The user role holds the number itself, while the display role checked further down holds
        // its text.
        QCOMPARE(page.currentModel()->index(0, 0).data(Qt::UserRole).toDouble(), 1234567.0);
        QCOMPARE(page.billingModel()->index(4, 3).data().toString(), QStringLiteral("400"));
        // Every digit, as the export writes it.
        const auto* current = pageChild<QTableView>(&page, "tableViewCurrentValue");
        const auto* billing = pageChild<QTableView>(&page, "tableViewEndPeriod");
        QCOMPARE(current->model()->index(0, 0).data().toString(), QStringLiteral("1234567"));
        QCOMPARE(current->model()->index(0, 2).data().toString(), QStringLiteral("420000"));
        QCOMPARE(billing->model()->index(0, 0).data().toString(), QStringLiteral("1140000"));

        const QStringList cells = exportedCells(*m, page, QStringLiteral("energy.xlsx"));
        QVERIFY(cells.contains(QStringLiteral("Current values")));
        QVERIFY(cells.contains(QStringLiteral("Values at the end of the last programmable billing period")));
        // QStringList::contains() compares whole strings, so the title "Current values" found
        // above does not satisfy this one.
        QVERIFY(!cells.contains(QStringLiteral("Current value")));
        // The reader may give a numeric cell with or without a decimal part, so both spellings are
        // accepted.
        QVERIFY(cells.contains(QStringLiteral("1234567")) || cells.contains(QStringLiteral("1234567.0")));
        QVERIFY(cells.contains(QStringLiteral("1140000")) || cells.contains(QStringLiteral("1140000.0")));
    }

    // Numbers a double cannot hold are exported as the meter's digits, under
    // the scaler the meter gives; the others stay numbers.
    void wideNumbersExportedAsTheMetersDigits()
    {
        auto m = pageMeter();
        QVERIFY(m);
        // The registers are added before connecting. For example, i = 7 gives direction 2 and
        // tariff 2, which is register 1.0.2.8.2.255.
        const QVector<WideExport> rows = wideExports();
        // Row i of the table: tariff i % 5 of the direction 1 + i / 5.
        for (int i = 0; i < rows.size(); ++i)
            SimObjects::addRegister(m->server(), DLMS::Obis(QStringLiteral("1.0.%1.8.%2.255").arg(1 + i / 5).arg(i % 5)),
                                    rows.at(i).value, rows.at(i).scaler, 30);
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        QVERIFY(readPage(page));

        // The export is done by hand here because the workbook is needed afterwards to find single
        // cells, and exportedCells() gives just a flat list.
        const QString path = QDir::current().filePath(QStringLiteral("energy-wide.xlsx"));
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        exportButton(page)->click();
        QTRY_COMPARE(m->boxes.pending(), 0);
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // Mismatches are collected rather than failing at the first, so one run names every wrong
        // row.
        QStringList wrong;
        for (int i = 0; i < rows.size(); ++i) {
            // In the first table, the values now: the tariff's row, the direction's column.
            const QString title = i % 5 == 0 ? QStringLiteral("Summary") : QStringLiteral("Tariff %1").arg(i % 5);
            QString ref;
            // Searches column A downwards and stops at the first matching title, which belongs to
            // the upper table. For i = 7 the title is "Tariff 2" and the column is 'B' + 1, that
            // is C.
            for (int row = 1; ref.isEmpty() && row < 40; ++row) {
                if (book.cell(0, QStringLiteral("A%1").arg(row)).toString() == title)
                    ref = QStringLiteral("%1%2").arg(QChar('B' + i / 5)).arg(row);
            }
            const QString mismatch = wideExportMismatch(book, 0, ref, rows.at(i));
            if (!mismatch.isEmpty())
                wrong << mismatch;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Registers the meter refuses are named in one box; their cells, on the
    // page and in the export, say they were not read.
    void refusedRegistersAreNamedAndMarked()
    {
        auto m = pageMeter();
        QVERIFY(m);
        // The last group of the name tells the tables apart: 255 is the value now and 101 the
        // billing period. These two registers are the cells at row 2, column 0 of the first table
        // and row 0, column 2 of the second.
        const DLMS::Obis current(QStringLiteral("1.0.1.8.2.255"));
        const DLMS::Obis billing(QStringLiteral("1.0.3.8.0.101"));
        // Just attribute 2, the value, is refused; the scaler in attribute 3 can still be read,
        // and the cell must count as not read all the same.
        m->server().refuseRead(current, 2, 3);
        m->server().refuseRead(billing, 2, 3);
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        QVERIFY(installFixtureCollection(*m));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        readButton(page)->click();
        QVERIFY(editorWait([&] { return readButton(page)->isEnabled() && m->boxes.pending() == 0; }));
        // Leaves time for a second box to open, so that the count of one below means something.
        QTest::qWait(50);
        QCOMPARE(m->boxes.seen().size(), 1);
        const QString box = m->boxes.seen().first().text;
        QVERIFY2(box.contains(QStringLiteral("Reading error")), qPrintable(box));
        // The box must give the dictionary's names for the registers.
        for (const DLMS::Obis& name : {current, billing})
            QVERIFY2(box.contains(m->core()->dictionaryHelper()->objectName(name)), qPrintable(box));
        QCOMPARE(shownCell(page, "tableViewCurrentValue", 2, 0), QStringLiteral("Not read"));
        QCOMPARE(shownCell(page, "tableViewEndPeriod", 0, 2), QStringLiteral("Not read"));
        // A neighbouring cell keeps its value, so a refusal does not spoil the rest of the table.
        QCOMPARE(shownCell(page, "tableViewCurrentValue", 0, 0), QStringLiteral("1234567"));

        const QStringList cells = exportedCells(*m, page, QStringLiteral("energy-refused.xlsx"));
        // Two for the whole sheet: one cell in each table.
        QCOMPARE(cells.count(QStringLiteral("Not read")), 2);
        QVERIFY(!cells.contains(QStringLiteral("-")));
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // A cell says "Not read" before the first read, after a refused re-read
    // of its register and after a new connection: never its old value.
    void cellNotReadUntilItsValueCame()
    {
        auto m = pageMeter();
        QVERIFY(m);
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        QVERIFY(installFixtureCollection(*m));
        // Five rows by four columns: the whole table is unread.
        QCOMPARE(notReadCells(page, "tableViewCurrentValue").size(), 20);
        QCOMPARE(notReadCells(page, "tableViewEndPeriod").size(), 20);
        QVERIFY(readPage(page));
        QCOMPARE(notReadCells(page, "tableViewCurrentValue"), QStringList());

        // Refused after a good read, so the cell has an old value that it must give up.
        m->server().refuseRead(DLMS::Obis(QStringLiteral("1.0.2.8.3.255")), 2, 3);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readPage(page));
        QTRY_COMPARE(m->boxes.pending(), 0);
        QCOMPARE(notReadCells(page, "tableViewCurrentValue"), QStringList{QStringLiteral("3,1")});
        QCOMPARE(notReadCells(page, "tableViewEndPeriod"), QStringList());

        // The refusal plays no part in this last step: every cell, including those read without
        // trouble, has to be cleared by the new connection.
        QVERIFY(m->reconnect());
        QTRY_VERIFY(page.isEnabled());
        QCOMPARE(notReadCells(page, "tableViewCurrentValue").size(), 20);
        QCOMPARE(notReadCells(page, "tableViewEndPeriod").size(), 20);
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Two reads sent one after the other: the answer to the first, come while
    // the second is on its way, is not shown; the second refused, the cell is
    // not read, on the page and in the export.
    void answerOfAnOutdatedReadNotShown()
    {
        auto m = pageMeter();
        QVERIFY(m);
        const DLMS::Obis name(QStringLiteral("1.0.1.8.1.255"));
        SimDlmsServer& server = m->server();
        const DLMS::Variant stored = server.value(name, 2);
        // The reader runs when the first GET is served. It arms a refusal for the next GET and
        // still answers this one with the stored value, so the two reads get different results.
        // The value is fetched beforehand and captured by copy.
        server.setReader(name, 2, [&server, name, stored] {
            server.refuseRead(name, 2, 3, 1);
            return stored;
        });
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The signal is emitted directly because the first read disables the button, and click()
        // on a disabled button does nothing.
        emit readButton(page)->clicked();
        emit readButton(page)->clicked();
        QVERIFY(editorWait([&] {
            // Entries have the form "name/attribute". Waiting for two of them makes sure that both
            // reads went out before the cell is judged.
            return pageGets(*m).count(name.toString() + QStringLiteral("/2")) == 2 && readButton(page)->isEnabled()
                && m->boxes.pending() == 0;
        }));
        QTest::qWait(20);
        QCOMPARE(notReadCells(page, "tableViewCurrentValue"), QStringList{QStringLiteral("1,0")});
        const QStringList cells = exportedCells(*m, page, QStringLiteral("energy-outdated.xlsx"));
        QCOMPARE(cells.count(QStringLiteral("Not read")), 1);
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    void unreadableTableHoldsNothing()
    {
        auto m = pageMeter();
        QVERIFY(m);
        WidgetCurrentEnergy page(m->core());
        QVERIFY(m->connect());
        // The billing-period registers are described but may not be read.
        m->setReady(false);
        // The collection is edited in place while the connection is down, so the page sees the new
        // rights when readiness returns.
        for (auto it = m->collection().objects().begin(); it != m->collection().objects().end(); ++it) {
            if (it.key().toString().endsWith(QStringLiteral(".101")))
                it->attributes[2].access = it->attributes[3].access = 0;
        }
        m->setReady(true);
        // The rows remain although their registers cannot be read.
        QCOMPARE(page.billingModel()->rowCount(), 5);

        // The second round shows that a table with nothing to read neither blocks the next read
        // nor adds GETs to it.
        for (int round = 0; round < 2; ++round) {
            m->server().clearLog();
            readButton(page)->click();
            QVERIFY(editorWait([&] { return readButton(page)->isEnabled(); }, 10000));
            QVERIFY(exportButton(page)->isEnabled());
            // 20 registers of the first table, two attributes each; nothing is asked for the
            // billing period.
            QCOMPARE(pageGets(*m).size(), 40);
        }
    }

    // Uses a plain EditorMeter instead of pageMeter(), so the page finds no energy registers to
    // show and must be both hidden and disabled.
    void noEnergyHidesPage()
    {
        EditorMeter m;
        QVERIFY(m.isValid());
        WidgetCurrentEnergy page(m.core());
        QVERIFY(m.connect());
        QVERIFY(page.isTabHidden());
        QVERIFY(!page.isEnabled());
    }
};

// The moc output is included after the class, as the class with Q_OBJECT is defined in this source
// file.
KALVIO_TEST(WidgetCurrentEnergyTest)
#include "tst_WidgetCurrentEnergyTest.moc"
