/*
 * Checks a page that shows a meter's state in five groups of rows plus a relay box, and the
 * workbook report made from it. A test sets values in the simulated server, clicks the page's Read
 * button, waits until the expected number of GETs is logged and the frame is enabled again, then
 * compares the editors and the saved cells. The list of object names near the top ties it all
 * together: its order is the order of the GETs and also of the report's rows. Answers to dialogs
 * are queued before the click that opens them.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorAttribute.h"
#include "ModalAnswerer.h"
#include "PageMeter.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "WidgetDeviceState.h"
#include "XlsxDump.h"

#include <xlsxwriter.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const DLMS::Obis stateLock(QStringLiteral("0.0.96.4.3.255"));
// Read by a rule that depends on the type: boolean true means the lock is on, while a number or
// enum 1 means it is off. The object above treats enum 2 as on.
const DLMS::Obis stateSecondLock(QStringLiteral("0.0.180.185.0.255"));
const DLMS::Obis stateNumber(QStringLiteral("0.0.96.15.0.255"));

// 29 names in page order, in groups of 8, 6, 5, 5 and 5. Tests use positions in this list, so
// index 8 is the first row of the second group. A change in order or length also moves the
// expected GETs, the report's cells and the count in readAll().
const QStringList stateTableNames = {
    "0.0.96.1.0.255",   "0.0.96.1.1.255",   "0.0.1.0.0.255",    "0.0.96.8.0.255",   "0.0.96.9.0.255",
    "0.0.96.14.0.255",  "0.0.96.6.3.255",   "0.0.96.6.4.255",   "0.0.96.2.0.255",   "0.0.96.2.1.255",
    "0.0.96.2.5.255",   "0.0.96.2.7.255",   "0.0.96.2.12.255",  "0.0.96.2.13.255",  "0.0.96.51.0.255",
    "0.0.96.20.0.255",  "0.0.96.20.1.255",  "0.0.96.20.2.255",  "0.0.96.20.3.255",  "0.0.96.51.1.255",
    "0.0.96.20.5.255",  "0.0.96.20.6.255",  "0.0.96.20.7.255",  "0.0.96.20.8.255",  "0.0.96.51.3.255",
    "0.0.96.20.15.255", "0.0.96.20.16.255", "0.0.96.20.17.255", "0.0.96.20.18.255",
};

// The page's own buttons; each editor has buttons of the same names.
QPushButton* stateButton(WidgetDeviceState& page, const char* name)
{
    // The search starts inside the frame, as looking through the whole page could return the
    // button of an editor.
    return pageChild<QFrame>(&page, "frame")->findChild<QPushButton*>(QString::fromLatin1(name));
}

// The row is the position among the line edits of the relay box: 0 the relay status, 1 the relay's
// attribute 4, 2 the first lock, 3 the second lock and 4 the number. It depends on the order in
// which the box holds its children.
QLineEdit* relayEdit(WidgetDeviceState& page, int row)
{
    return page.relayBox()->findChildren<QLineEdit*>().at(row);
}

// isVisibleTo() tells whether the group would show if the page did. isVisible() would be false for
// every group here, because these tests do not show the page.
QStringList visibleGroups(WidgetDeviceState& page)
{
    QStringList titles;
    for (const WidgetDeviceState::Group& group : page.groups()) {
        if (group.box->isVisibleTo(&page))
            titles << group.title;
    }
    return titles;
}

} // namespace

// The device state page and its report against the default simulated meter.
class WidgetDeviceStateTest : public QObject
{
    Q_OBJECT

    static bool readAll(EditorMeter& m, WidgetDeviceState& page, int gets = 34)
    {
        // The default of 34 GETs is the 29 names of the table plus five for the relay box: two
        // attributes of the relay, two locks and the number. The log is cleared so that earlier
        // reads do not add to the count.
        m.server().clearLog();
        stateButton(page, "pushButtonRead")->click();
        return editorWait([&] {
            return pageGets(m).size() == gets && pageChild<QFrame>(&page, "frame")->isEnabled();
        });
    }

    // The page's report saved as `path`, its outcome box answered.
    static bool exportReport(EditorMeter& m, WidgetDeviceState& page, const QString& path)
    {
        // The first answer goes to the save dialog and the second to the outcome box. True means
        // that both were used, not that the file was saved, so callers open the workbook to make
        // sure.
        m.boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        stateButton(page, "pushButtonExcelExport")->click();
        return editorWait([&m] { return m.boxes.pending() == 0; });
    }

private slots:
    void oneReadSendsEveryGetInOrder()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        WidgetDeviceState page(m->core());
        QVERIFY(page.isEnabled());
        QVERIFY(!page.isTabHidden());
        QCOMPARE(visibleGroups(page).size(), 5);
        QVERIFY(page.relayBox()->isVisibleTo(&page));

        // Clicked directly rather than through readAll(), because the disabled state has to be
        // seen before the event loop runs.
        stateButton(page, "pushButtonRead")->click();
        QVERIFY(!pageChild<QFrame>(&page, "frame")->isEnabled());
        QVERIFY(!page.groups().first().box->isEnabled());
        QVERIFY2(editorWait([&] { return pageGets(*m).size() == 34 && pageChild<QFrame>(&page, "frame")->isEnabled(); }),
                 qPrintable(pageGets(*m).join(" ")));
        QStringList expected;
        for (const QString& name : stateTableNames)
            expected << name + "/2";
        // The relay box comes after the table: status and attribute 4 of the relay, then attribute
        // 2 of the other three objects.
        expected << SimDefaultMeter::relay.toString() + "/2" << SimDefaultMeter::relay.toString() + "/4"
                 << stateLock.toString() + "/2" << stateSecondLock.toString() + "/2" << stateNumber.toString() + "/2";
        QCOMPARE(pageGets(*m), expected);
        QVERIFY(page.relayBox()->isEnabled());
        QCOMPARE(relayEdit(page, 0)->text(), QStringLiteral("Closed"));
        QCOMPARE(relayEdit(page, 1)->text(), QStringLiteral("1"));
        QCOMPARE(relayEdit(page, 2)->text(), QStringLiteral("Lock is off"));
        QCOMPARE(relayEdit(page, 3)->text(), QStringLiteral("Lock is off"));
        QCOMPARE(relayEdit(page, 4)->text(), QStringLiteral("7"));

        // A new connection starts with empty relay rows.
        m->setReady(false);
        // The page object stays the same across the new connection, so it must empty the rows
        // itself.
        m->setReady(true);
        for (int row = 0; row < 5; ++row)
            QVERIFY(relayEdit(page, row)->text().isEmpty());
    }

    // The relay box depends on maker, model and collection. Z41M.12A hides it for one maker and
    // not for another, Z41M.11 and Z41M.13A keep it, and without the relay object it is hidden for
    // a model that would show it.
    void relayGroupByModel_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("withRelay");
        QTest::addColumn<bool>("shown");
        QTest::newRow("maker Z43M.10-GK") << "LLC Velmar" << "Z43M.10-GK" << true << true;
        QTest::newRow("maker Z41M.12A") << "LLC Velmar" << "Z41M.12A" << true << false;
        QTest::newRow("maker XZ41M-11B") << "LLC Velmar" << "XZ41M-11B" << true << false;
        QTest::newRow("maker Z41M.11") << "LLC Velmar" << "Z41M.11" << true << true;
        QTest::newRow("maker Z41M.13A") << "LLC Velmar" << "Z41M.13A" << true << true;
        QTest::newRow("other maker Z41M.12A") << "Other" << "Z41M.12A" << true << true;
        QTest::newRow("no disconnect control") << "LLC Velmar" << "Z43M.10-GK" << false << false;
    }
    void relayGroupByModel()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, model);
        QFETCH(bool, withRelay);
        QFETCH(bool, shown);
        auto m = pageMeter(manufacturer, QStringLiteral("2.2.0"), model);
        QVERIFY(m);
        // Removed before connecting, so the page meets a meter that never had the object.
        if (!withRelay)
            m->server().removeObject(SimDefaultMeter::relay);
        QVERIFY(m->connect());
        WidgetDeviceState page(m->core());
        QCOMPARE(page.relayBox()->isVisibleTo(&page), shown);
        // Hiding the box by model does not reduce the reads: 34 GETs are still expected. Without
        // the relay object its two attributes drop out and 32 remain; the locks and the number are
        // still read.
        QVERIFY(readAll(*m, page, withRelay ? 34 : 32));
    }

    void groupsFollowCollection()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        WidgetDeviceState page(m->core());
        // A reference to the live collection, not a copy, so the removals below change what the
        // page works from.
        QMap<DLMS::Obis, Dictionary::Object>& objects = m->collection().objects();
        m->setReady(false);
        // Leaves one table object, which belongs to the third group; the four groups that lost
        // every row must disappear.
        for (const QString& name : stateTableNames) {
            if (name != QLatin1String("0.0.96.51.0.255"))
                objects.remove(DLMS::Obis(name));
        }
        m->setReady(true);
        QCOMPARE(visibleGroups(page), QStringList{"Opening the case"});
        QVERIFY(page.isEnabled());
        QVERIFY(stateButton(page, "pushButtonRead")->isEnabled());

        // The relay objects alone do not make a page.
        m->setReady(false);
        // The relay, lock and number objects are still in the collection at this point.
        objects.remove(DLMS::Obis(QStringLiteral("0.0.96.51.0.255")));
        m->setReady(true);
        QVERIFY(!page.isEnabled());
        QVERIFY(page.isTabHidden());
    }

    // The second argument of the Variant, true, makes an enum out of the byte; without it the
    // value is an unsigned. The number rows cover the largest 32-bit value, a negative one and
    // 9000000000, which needs more than 32 bits.
    void relayTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("lock enum 2") << stateLock.toString() << DLMS::Variant(quint8(2), true) << 2 << "Lock is on";
        QTest::newRow("lock unsigned 0") << stateLock.toString() << DLMS::Variant(quint8(0)) << 2 << "Lock is off";
        QTest::newRow("lock boolean true") << stateLock.toString() << DLMS::Variant(true) << 2 << "Lock is on";
        QTest::newRow("second lock boolean true") << stateSecondLock.toString() << DLMS::Variant(true) << 3 << "Lock is on";
        QTest::newRow("second lock unsigned 1") << stateSecondLock.toString() << DLMS::Variant(quint8(1)) << 3 << "Lock is off";
        QTest::newRow("second lock enum 1") << stateSecondLock.toString() << DLMS::Variant(quint8(1), true) << 3 << "Lock is off";
        QTest::newRow("number 4294967295") << stateNumber.toString() << DLMS::Variant(quint32(4294967295u)) << 4 << "4294967295";
        QTest::newRow("number -5") << stateNumber.toString() << DLMS::Variant(qint16(-5)) << 4 << "-5";
        QTest::newRow("number long64-unsigned") << stateNumber.toString() << DLMS::Variant(quint64(9000000000ull)) << 4
                                                << "9000000000";
    }
    // The value is replaced after connecting but before the read, so the row shows what the read
    // brought.
    void relayTexts()
    {
        QFETCH(QString, name);
        QFETCH(DLMS::Variant, value);
        QFETCH(int, row);
        QFETCH(QString, text);
        auto m = connectedPageMeter();
        QVERIFY(m);
        m->server().setValue(DLMS::Obis(name), 2, value);
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));
        QCOMPARE(relayEdit(page, row)->text(), text);
    }

    void reportRowByRow()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        // Installed before the page is built, so that the rows and the names in the report come
        // from the fixture collection.
        QVERIFY(installFixtureCollection(*m));
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));

        const QString path = QDir::current().filePath(QStringLiteral("state.xlsx"));
        QVERIFY(exportReport(*m, page, path));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
        // The first box seen is the save dialog, whose text is the proposed file name: report
        // title, model, serial number and date. The second is the outcome box.
        QCOMPARE(m->boxes.seen().at(0).text,
                 QStringLiteral("Status of the metering device Z43M.10-GK_00012345_%1.xlsx").arg(today));
        QCOMPARE(m->boxes.seen().at(0).filters, QStringList{"Excel (*.xlsx)"});
        QCOMPARE(m->boxes.seen().at(1).text, QStringLiteral("File saved successfully!"));

        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // The base name, cut to the 31 characters a sheet name may have.
        QCOMPARE(book.sheetNames(), QStringList{QStringLiteral("Status of the metering device Z")});
        // Shorthand for a cell of the first sheet, the one sheet that the book has.
        const auto at = [&](const QString& ref) { return book.cell(0, ref); };
        QCOMPARE(at("A1").toString(), QStringLiteral("Date the report was uploaded:"));
        QCOMPARE(at("B1").toString(), today);
        QCOMPARE(at("B2").toString(), QStringLiteral("LLC Velmar"));
        QCOMPARE(at("A3").toString(), QStringLiteral("Firmware version:"));
        QCOMPARE(at("B3").toString(), QStringLiteral("2.2.0"));
        // Row 4 is the gap between the heading and the first group.
        QVERIFY(!at("A4").isValid());

        // Five groups of 8, 6, 5, 5 and 5 rows, two empty rows after each.
        const Dictionary::DictionaryHelper* helper = m->core()->dictionaryHelper();
        // `row` is the title row of the current group, and `name` runs through stateTableNames
        // across the groups without being reset.
        int row = 5;
        int name = 0;
        const QStringList titles = {"General data", "Configuring and updating firmware", "Opening the case",
                                    "Opening the terminal block cover", "Magnetic field sensor"};
        for (int group = 0; group < titles.size(); ++group) {
            const int size = page.groups().at(group).editors.size();
            QCOMPARE(at(QStringLiteral("A%1").arg(row)).toString(), titles.at(group));
            // Both places of %1 are filled by the one arg(), giving "A5:B5" for the first group.
            QVERIFY(book.merged(0).contains(QStringLiteral("A%1:B%1").arg(row)));
            for (int i = 1; i <= size; ++i, ++name) {
                QCOMPARE(at(QStringLiteral("A%1").arg(row + i)).toString(),
                         helper->objectName(DLMS::Obis(stateTableNames.at(name))));
            }
            QVERIFY(!at(QStringLiteral("A%1").arg(row + size + 1)).isValid());
            QVERIFY(!at(QStringLiteral("A%1").arg(row + size + 2)).isValid());
            // One title, `size` rows and two empty ones. The title rows are therefore 5, 16, 25,
            // 33 and 41, and the loop leaves 49 for the relay.
            row += size + 3;
        }
        // Full width, scaled, as text, and the unset date.
        QCOMPARE(at("B6").toString(), QStringLiteral("00012345"));
        // A real number cell, holding a value that does not fit in 32 bits.
        QCOMPARE(book.cellType(0, "B9"), QStringLiteral("n"));
        QCOMPARE(at("B9").toDouble(), 5000000000.0);
        QCOMPARE(at("B10").toDouble(), 23.5);
        QCOMPARE(at("B13").toString(), QStringLiteral("01 05"));
        // B20 is the fourth row of the second group, whose title is in row 16. Its date was not
        // set, so the report has a dash instead of a date cell.
        QCOMPARE(at("B20").toString(), QStringLiteral("-"));
        QCOMPARE(book.cellType(0, "B18"), QStringLiteral("d"));
        QCOMPARE(at("B18").toString(), QStringLiteral("2026-11-02 10:15:00"));
        QCOMPARE(at("B26").toString(), QStringLiteral("FALSE"));

        // Confirms the layout worked out above before the fixed addresses of the relay rows are
        // used.
        QCOMPARE(row, 49);
        QCOMPARE(at("A49").toString(), QStringLiteral("Relay"));
        QCOMPARE(at("A50").toString(), QStringLiteral("Current relay status"));
        QCOMPARE(at("B50").toString(), QStringLiteral("Closed"));
        QCOMPARE(at("B51").toString(), QStringLiteral("1"));
        QCOMPARE(at("A52").toString(), helper->objectName(stateLock));
        QCOMPARE(at("B54").toString(), QStringLiteral("7"));
        // The relay block ends after its five rows, 50 to 54.
        QVERIFY(!at("A55").isValid());
    }

    // The outcome of a save is told as it was: saved, or a critical box that
    // says why not, the file already there kept.
    void reportOutcome_data()
    {
        QTest::addColumn<bool>("held");
        QTest::newRow("saved") << false;
        QTest::newRow("target read-only") << true;
    }
    // Runs the same export twice, once to a free path and once over a file that may not be
    // written, and checks box, folder and file contents.
    void reportOutcome()
    {
        QFETCH(bool, held);
        auto m = connectedPageMeter();
        QVERIFY(m);
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));
        // A folder of its own, so that the listing further down shows exactly what the save left
        // behind.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("state.xlsx"));
        if (held) {
            QFile old(path);
            // The three known bytes are what the last line of the test looks for.
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
            old.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }

        // Answers are queued in the order of the boxes: the save dialog, the question about
        // replacing when the file exists, and the outcome.
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        if (held)
            m->boxes.expect(TestSupport::ModalAnswerer::clickYes()); // replace it?
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        stateButton(page, "pushButtonExcelExport")->click();
        QVERIFY(editorWait([&m] { return m->boxes.pending() == 0; }));
        QCOMPARE(m->boxes.unexpected(), 0);
        const TestSupport::ModalSeen box = m->boxes.seen().last();
        // Hidden files are listed too, so a temporary file left by the save would be noticed.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("state.xlsx")));
        if (!held) {
            QCOMPARE(box.icon, int(QMessageBox::Information));
            QCOMPARE(box.text, QStringLiteral("File saved successfully!"));
            return;
        }
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        // The message carries the numeric error code of libxlsxwriter, taken from its enum so that
        // the test does not fix the number.
        QCOMPARE(box.text, QStringLiteral("Failed to write file!\r\nError: %1").arg(int(LXW_ERROR_CREATING_XLSX_FILE)));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
    }

    // A text whose bytes are no text its row can show shows not read, and
    // the report says so too: never other characters.
    void textOfOtherBytesReportedNotRead()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        QVERIFY(installFixtureCollection(*m));
        WidgetDeviceState page(m->core());
        // A raw value is needed because text built from a QString would be encoded as valid UTF-8.
        // Here D9 opens a two-byte sequence, but E8 cannot continue one, so the bytes are not
        // UTF-8.
        m->server().setValue(DLMS::Obis(stateTableNames.at(1)), 2,
                             DLMS::Variant::raw(DLMS::Utf8String, QByteArray::fromHex("D9E8F2")));
        QVERIFY(readAll(*m, page));
        EditorAttribute* row = page.groups().at(0).editors.at(1);
        // Makes sure that the editor at position 1 is the row whose value was replaced.
        QCOMPARE(row->logicalName(), DLMS::Obis(stateTableNames.at(1)));
        // The value did arrive, so hasValue() is true; holdsUnshown() tells this case from a
        // refused read, where no value is held.
        QVERIFY(row->hasValue());
        QVERIFY(row->holdsUnshown());

        const QString path = QDir::current().filePath(QStringLiteral("state.xlsx"));
        QVERIFY(exportReport(*m, page, path));
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // The row above is unaffected; the first group's title is in row 5, so B6 and B7 are its
        // first two rows.
        QCOMPARE(book.cell(0, QStringLiteral("B6")).toString(), QStringLiteral("00012345"));
        QCOMPARE(book.cell(0, QStringLiteral("B7")).toString(), QStringLiteral("Not read"));
    }

    // A whole number past what a double holds is reported digit for digit.
    void wideNumberReportedExactly()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        QVERIFY(installFixtureCollection(*m));
        const QString counter = stateTableNames.at(8);
        // Doubles of this size are 2048 apart, so the final 1 would be lost in one. The value fits
        // in an unsigned 64-bit number but is too large for a signed one.
        m->server().setValue(DLMS::Obis(counter), 2, DLMS::Variant(quint64(10000000000000000001ull)));
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));

        const QString path = QDir::current().filePath(QStringLiteral("state.xlsx"));
        QVERIFY(exportReport(*m, page, path));
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // Searches the whole column instead of one address, and a failure prints what was found
        // there. Row 60 is past the end of the report.
        QStringList column;
        for (int row = 1; row <= 60; ++row)
            column << book.cell(0, QStringLiteral("B%1").arg(row)).toString();
        QVERIFY2(column.contains(QStringLiteral("10000000000000000001")), qPrintable(column.join(QLatin1Char('|'))));
    }

    // Every moment the page shows reads as its report writes it: the
    // program's date-time text, "*" for a field not specified, and a date
    // cell in the workbook where it is a real date.
    void momentsShownAsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<DLMS::Variant>("served"); // null: the meter's own
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("cellType");
        QTest::addColumn<QString>("cell");
        // Begins with the year, 07EA for 2026, then month 0B and day 02, which gives the
        // 02.11.2026 expected on the page.
        const QByteArray moment = QByteArray::fromHex("07EA0B0201" "0A0F0000" "800000");
        QTest::newRow("clock's time") << "0.0.1.0.0.255" << DLMS::Variant(moment) << "02.11.2026 10:15:00" << "d"
                                      << "2026-11-02 10:15:00";
        QTest::newRow("last configuration change") << "0.0.96.2.1.255" << DLMS::Variant() << "02.11.2026 10:15:00"
                                                   << "d" << "2026-11-02 10:15:00";
        // FF marks a field as not specified. Year and seconds become "*", and since that is no
        // complete date, the cell is text.
        QTest::newRow("case opened, fields not specified")
            << "0.0.96.20.1.255" << DLMS::Variant(QByteArray::fromHex("FFFF0504FF" "080CFFFF" "800000"))
            << "04.05.* 08:12:*" << "s" << "04.05.* 08:12:*";
        // The meter keeps 01.01.2000 while the event never happened.
        QTest::newRow("never activated") << "0.0.96.2.7.255" << DLMS::Variant() << "01.01.2000 00:00:00" << "s"
                                         << "-";
        // Two bytes are too short for a date and time, so they are shown in hex.
        QTest::newRow("2 bytes stay bytes") << "0.0.96.6.4.255" << DLMS::Variant() << "01 05" << "s" << "01 05";
    }
    void momentsShownAsReported()
    {
        QFETCH(QString, name);
        QFETCH(DLMS::Variant, served);
        QFETCH(QString, shown);
        QFETCH(QString, cellType);
        QFETCH(QString, cell);
        auto m = connectedPageMeter();
        QVERIFY(m);
        // A null value in the data row leaves the meter's default in place.
        if (!served.isNull())
            m->server().setValue(DLMS::Obis(name), 2, served);
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));
        // Looks the editor up by name through all groups, so the rows may belong to any of them;
        // it stays null when no row has that name.
        EditorAttribute* editor = nullptr;
        for (const WidgetDeviceState::Group& group : page.groups()) {
            for (EditorAttribute* e : group.editors) {
                if (e->logicalName() == DLMS::Obis(name))
                    editor = e;
            }
        }
        QVERIFY(editor);
        QCOMPARE(editor->text(), shown);

        const QString path = QDir::current().filePath(QStringLiteral("moments.xlsx"));
        QVERIFY(exportReport(*m, page, path));
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        const QString label = m->core()->dictionaryHelper()->objectName(DLMS::Obis(name));
        // The cell is found by the label next to it, which keeps the test free of row numbers. An
        // empty reference means that the label is not in the report.
        const QString ref = book.refBeside(0, label);
        QVERIFY2(!ref.isEmpty(), qPrintable(label));
        QCOMPARE(book.cellType(0, ref), cellType);
        QCOMPARE(book.cell(0, ref).toString(), cell);
    }

    // A row whose re-read the meter refused is shown as not read, not as the
    // value read before, and the report marks it so.
    void refusedReReadShowsNotRead()
    {
        // Covers both kinds of row, a relay line and an editor of a group. Both must hold a value
        // from a good read first, otherwise an empty row afterwards would prove nothing.
        auto m = connectedPageMeter();
        QVERIFY(m);
        const DLMS::Obis refusedEditor(QStringLiteral("0.0.96.1.1.255"));
        m->server().setValue(stateLock, 2, DLMS::Variant(true));
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));
        QCOMPARE(relayEdit(page, 2)->text(), QStringLiteral("Lock is on"));
        EditorAttribute* editor = nullptr;
        for (const WidgetDeviceState::Group& group : page.groups()) {
            for (EditorAttribute* e : group.editors) {
                if (e->logicalName() == refusedEditor)
                    editor = e;
            }
        }
        QVERIFY(editor && !editor->text().isEmpty());

        m->server().refuseRead(stateLock, 2, 3);
        m->server().refuseRead(refusedEditor, 2, 3);
        // One answer for two refusals: they are reported together in a single box.
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The refused GETs are logged as well, so the count is still 34.
        QVERIFY(readAll(*m, page));
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(relayEdit(page, 2)->text(), QString());
        // The value itself is gone, not just its text, so the report cannot pick it up again.
        QVERIFY(!editor->hasValue());
        QCOMPARE(editor->text(), QString());

        const QString path = QDir::current().filePath(QStringLiteral("refused.xlsx"));
        QVERIFY(exportReport(*m, page, path));
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        const auto beside = [&](const QString& label) {
            const QString ref = book.refBeside(0, label);
            // A missing label gives "no row", which keeps it apart from a cell that is there but
            // empty.
            return ref.isEmpty() ? QStringLiteral("no row") : book.cell(0, ref).toString();
        };
        const Dictionary::DictionaryHelper* helper = m->core()->dictionaryHelper();
        QCOMPARE(beside(helper->objectName(stateLock)), QStringLiteral("Not read"));
        QCOMPARE(beside(helper->objectName(refusedEditor)), QStringLiteral("Not read"));
        // A row that was not refused keeps its value in the same report.
        QCOMPARE(beside(helper->objectName(stateNumber)), QStringLiteral("7"));
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Before a read, and again on a new connection, no row shows a value:
    // a number the meter never sent is not shown as 0.
    void nothingShownUntilRead()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        // The maker's collection: the rows know their number types before a read.
        QVERIFY(installFixtureCollection(*m));
        WidgetDeviceState page(m->core());
        // Lists every visible row that holds a value or shows some text. Testing both catches an
        // editor that displays 0 without having received anything. The relay rows are plain line
        // edits, so their text is all there is to test.
        const auto shown = [&page] {
            QStringList rows;
            for (const WidgetDeviceState::Group& group : page.groups()) {
                for (EditorAttribute* editor : group.editors) {
                    if (editor->isVisibleTo(&page) && (editor->hasValue() || !editor->text().isEmpty()))
                        rows << editor->logicalName().toString() + QLatin1Char(' ') + editor->text();
                }
            }
            for (int row = 0; row < 5; ++row) {
                if (!relayEdit(page, row)->text().isEmpty())
                    rows << relayEdit(page, row)->text();
            }
            return rows;
        };
        QCOMPARE(shown(), QStringList());
        QVERIFY(readAll(*m, page));
        // Proves that the lambda does find rows once values exist, so the empty lists before and
        // after are meaningful.
        QVERIFY(!shown().isEmpty());
        m->setReady(false);
        m->setReady(true);
        // The page has to settle on the new connection before the rows are looked at.
        QVERIFY(editorWait([&] { return stateButton(page, "pushButtonRead")->isEnabled(); }));
        QCOMPARE(shown(), QStringList());
    }

    // The model name goes into the proposed file name, where a slash would be taken as a directory
    // separator. It is replaced by a space, so "../x" becomes ".. x".
    void cleanFileName()
    {
        auto m = connectedPageMeter(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"),
                                    QStringLiteral("../x"));
        QVERIFY(m);
        WidgetDeviceState page(m->core());
        QVERIFY(readAll(*m, page));
        // Cancelling still records the proposed name, and nothing is written.
        m->boxes.expect(TestSupport::ModalAnswerer::cancel());
        stateButton(page, "pushButtonExcelExport")->click();
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        const QString proposed = m->boxes.seen().first().text;
        QVERIFY2(!proposed.contains(QLatin1Char('/')), qPrintable(proposed));
        QVERIFY2(proposed.startsWith(QStringLiteral("Status of the metering device .. x_00012345_")), qPrintable(proposed));
        // Gives an outcome box time to appear before the count shows that none did.
        QTest::qWait(50);
        QCOMPARE(m->boxes.seen().size(), 1); // cancelled: no outcome box
        // Other tests of this class save workbooks in the current directory as well, so this holds
        // only when none of their files are there.
        QVERIFY(QDir::current().entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    }
};

// The moc output follows the class because the class with Q_OBJECT is defined in this source file.
KALVIO_TEST(WidgetDeviceStateTest)
#include "tst_WidgetDeviceStateTest.moc"
