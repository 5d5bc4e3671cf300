/*
 * Reads a profile through its editor and follows the clock of the first entry from the meter's
 * buffer to the table and on into two saved workbooks. The data rows choose the profile, a
 * replacement for the first clock and a desktop with a decimal comma. Expected texts come from the
 * buffer the meter holds, not from fixed dates. Answers to modal boxes are queued before the step
 * that opens them.
 */
#include "CommaLocale.h"
#include "DlmsAppCore.h"
#include "EditorProfileGeneric.h"
#include "PageMeter.h"
#include "ProfileGenericModel.h"
#include "ReportExport.h"
#include "TestMain.h"
#include "XlsxDump.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

// A profile or journal read from the default simulated meter: its clock
// column, its sort object, and both workbooks that carry its table (the
// editor's export and the device report's sheet).
class ProfileMomentsTest : public QObject
{
    Q_OBJECT

private slots:
    void clockColumnReadAndExported_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QByteArray>("firstClock"); // empty: the meter's own
        QTest::addColumn<QString>("shown");         // empty: the meter's own, as a moment
        QTest::addColumn<bool>("commaDesktop");     // the desktop's numbers with a decimal comma
        QTest::newRow("load profile") << "1.0.99.1.0.255" << QByteArray() << QString() << false;
        QTest::newRow("billing profile") << "1.0.98.1.0.255" << QByteArray() << QString() << false;
        QTest::newRow("journal") << "0.0.99.98.0.255" << QByteArray() << QString() << false;
        // Year and seconds are left open here, so the text has a star in each of these places and
        // the workbooks are expected to hold that text instead of a date.
        QTest::newRow("load profile, a clock with fields not specified")
            << "1.0.99.1.0.255" << QByteArray::fromHex("FFFF0C01FF" "0A1EFFFF" "800000") << "01.12.* 10:30:*"
            << false;
        QTest::newRow("load profile, a desktop with a decimal comma")
            << "1.0.99.1.0.255" << QByteArray() << QString() << true;
    }
    void clockColumnReadAndExported()
    {
        QFETCH(QString, profile);
        QFETCH(QByteArray, firstClock);
        QFETCH(QString, shown);
        QFETCH(bool, commaDesktop);
        // Lives until the test returns, so that the reading and both exports run under the comma
        // locale. Where the locale cannot be set, the row is skipped, not failed.
        std::unique_ptr<TestSupport::CommaLocale> commaNumbers;
        if (commaDesktop) {
            commaNumbers = std::make_unique<TestSupport::CommaLocale>();
            if (!commaNumbers->isValid())
                QSKIP(qPrintable(commaNumbers->error()));
        }
        const DLMS::Obis name(profile);
        auto m = connectedPageMeter();
        QVERIFY(m);
        DLMS::Variant buffer = m->server().value(name, 2);
        if (!firstClock.isEmpty()) {
            // Only the first column of the first entry changes, so the number of entries stays;
            // the changed buffer then has to be put back into the server to be read.
            buffer.elements()[0].elements()[0] = DLMS::Variant(firstClock);
            m->server().setValue(name, 2, buffer);
        }
        // Used only when the meter keeps its own clock: the row with a replaced clock brings its
        // own text, which then serves for the table and the cells.
        const QDateTime moment = buffer.at(0).at(0).toDateTime();
        if (shown.isEmpty())
            shown = moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));

        EditorProfileGeneric editor(m->core(), name);
        // All entries are asked for, since the wait below needs as many rows as the buffer has.
        editor.findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonReadData"))->click();
        QVERIFY(editorWait([&] { return editor.model()->rowCount() == buffer.count() && editor.profile()->isReady(); }));
        QCOMPARE(editor.model()->index(0, 1).data().toString(), shown);
        // The meter names no sort object.
        QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("lineEditSortObject"))->text(), QStringLiteral("-"));

        // A full moment is expected as a cell of type "d" in year-first order, an incomplete one
        // as type "s" with the table's own text. 05.03.2024 07:08:09 in the table would be
        // 2024-03-05 07:08:09 in the cell.
        const QString cellType = firstClock.isEmpty() ? QStringLiteral("d") : QStringLiteral("s");
        const QString cell = firstClock.isEmpty() ? moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : shown;

        // The editor's export: identity rows, the header on row 8, the first entry on row 9.
        const QString exported = QDir::current().filePath(QStringLiteral("profile.xlsx"));
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(exported));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        editor.findChild<QPushButton*>(QStringLiteral("pushButtonExcelExport"))->click();
        QTRY_COMPARE(m->boxes.pending(), 0);
        TestSupport::XlsxDump book(exported);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QCOMPARE(book.cellType(0, "B9"), cellType);
        QCOMPARE(book.cell(0, "B9").toString(), cell);

        // The device report's sheet of the same table: the first entry on row 6.
        const QString report = QDir::current().filePath(QStringLiteral("report.xlsx"));
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(report));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The deleter does nothing, because the model is the editor's and must outlive this
        // pointer.
        const QSharedPointer<QAbstractTableModel> table(editor.model(), [](QAbstractTableModel*) {});
        Utils::saveReportWorkbook({{editor.title(), table}}, QStringLiteral("report"), &editor);
        QTRY_COMPARE(m->boxes.pending(), 0);
        TestSupport::XlsxDump sheet(report);
        QVERIFY2(sheet.isValid(), qPrintable(sheet.error()));
        QCOMPARE(sheet.cellType(0, "B6"), cellType);
        QCOMPARE(sheet.cell(0, "B6").toString(), cell);
    }
};

KALVIO_TEST(ProfileMomentsTest)
#include "tst_ProfileMomentsTest.moc"
