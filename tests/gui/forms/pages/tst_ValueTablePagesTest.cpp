/*
 * Runs the value table pages against a simulated meter and compares the shown rows, the requests
 * the meter logged, the modal boxes and the saved workbooks. A page is created before the meter
 * connects, so that connecting fills its list of objects. Most reads go through readPage, which
 * clicks and waits for an exact number of values. Boxes have to be expected before the action that
 * opens them, in the order they open, and refusals are set on the server before the read they are
 * to hit.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorAttribute.h"
#include "GuiFixture.h"
#include "WidgetDeviceState.h"
#include "PageMeter.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "VisibleTexts.h"
#include "WideExportRows.h"
#include "WidgetCurrentValues.h"
#include "WidgetServiceInfo.h"
#include "XlsxDump.h"

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Whether the information page lists the two ratios, and the current values page the maker's
// value, depends on the meter's identity; gatesByIdentity holds the cases.
const DLMS::Obis currentRatio(QStringLiteral("1.0.0.4.2.255"));
const DLMS::Obis voltageRatio(QStringLiteral("1.0.0.4.3.255"));
const DLMS::Obis makerValue(QStringLiteral("1.0.131.35.255.255"));
const DLMS::Obis nominalVoltage(QStringLiteral("1.0.0.6.0.255"));

// Keeps the model's order, so that the first and last names can be checked as well as the content.
QList<DLMS::Obis> modelNames(RegisterAndDataViewModel* model)
{
    QList<DLMS::Obis> names;
    for (DlmsData* object : model->objects())
        names << object->object()->logicalName();
    return names;
}

// Column 0 holds the names and column 1 the values, as the view shows them.
QStringList modelColumn(RegisterAndDataViewModel* model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The names of the rows whose value the page shows as not read.
QStringList notReadRows(const QTableView* view)
{
    QStringList names;
    // The view's own model is asked, so the result is what the engineer sees.
    const QAbstractItemModel* shown = view->model();
    for (int row = 0; row < shown->rowCount(); ++row) {
        // Only this exact text counts as not read. The dash of an empty value therefore counts as
        // a value that came.
        if (shown->index(row, 1).data().toString() == QStringLiteral("Not read"))
            names << shown->index(row, 0).data().toString();
    }
    return names;
}

// Goes through the same model in the same order as notReadRows, so the two lists are equal exactly
// when no row has a value.
QStringList allRows(const QTableView* view)
{
    QStringList names;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        names << view->model()->index(row, 0).data().toString();
    return names;
}

// Page 0 the general information, 1 the current values.
AwesomeTab* valuePage(int page, DlmsApp::Core* core)
{
    // Created without a parent: the caller owns the page and has to delete it.
    if (page == 0)
        return new WidgetServiceInfo(core);
    return new WidgetCurrentValues(core);
}

// The two pages name their read button differently; the number is the one valuePage takes.
const char* valueReadButton(int page)
{
    return page == 0 ? "pushButtonReadData" : "pushButtonRead";
}

} // namespace

// The general information and current values pages against the default
// simulated meter: gates by identity, reading, refusals and the export.
class ValueTablePagesTest : public QObject
{
    Q_OBJECT

    // Reads once and waits until every object has answered or failed, `rows`
    // of them with a value. The click makes every row not read at once.
    bool readPage(AwesomeTab& page, const char* button, int rows)
    {
        const auto* view = pageChild<QTableView>(&page, "tableView");
        pageChild<QPushButton>(&page, button)->click();
        // The count has to match exactly: 23 rows with one refused need 22 here. The busy state
        // and the button are checked as well, since the count alone does not show that the page
        // has finished and can be clicked again.
        return editorWait([&] {
            return view->model()->rowCount() - notReadRows(view).size() == rows && !page.isBusy()
                && pageChild<QPushButton>(&page, button)->isEnabled();
        });
    }

    // Both pages, each with one of its objects.
    static void eachPageWithAnObject()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("object");
        // Each name has to be a row of its page, because the tests refuse its read and then look
        // for that row in the table.
        QTest::newRow("general information") << 0 << nominalVoltage.toString();
        QTest::newRow("current values") << 1 << QStringLiteral("1.0.32.7.0.255");
    }

private slots:
    void gatesByIdentity_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("ratios");
        QTest::addColumn<bool>("makerValueAsked");
        // The ratios go only when maker, firmware and model all fit. The rows with 1.17.9, with
        // Z41M.11 and with the other maker each change one of the three, and each keeps the
        // ratios.
        QTest::newRow("maker 1.18.0 Z23M.11") << "LLC Velmar" << "1.18.0" << "Z23M.11" << false << true;
        QTest::newRow("maker 1.17.9 Z23M.11") << "LLC Velmar" << "1.17.9" << "Z23M.11" << true << true;
        QTest::newRow("maker 1.18.0 Z41M.11") << "LLC Velmar" << "1.18.0" << "Z41M.11" << true << true;
        // The maker's value depends on the firmware but not on the model: it is asked at 1.17.9
        // and not at 1.16.0. The other maker does not get it even at 1.18.0.
        QTest::newRow("maker 1.16.0") << "LLC Velmar" << "1.16.0" << "Z43M.10-GK" << true << false;
        QTest::newRow("other maker 1.18.0 Z23M.11") << "Other" << "1.18.0" << "Z23M.11" << true << false;
    }
    void gatesByIdentity()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, firmware);
        QFETCH(QString, model);
        QFETCH(bool, ratios);
        QFETCH(bool, makerValueAsked);
        auto m = pageMeter(manufacturer, firmware, model);
        QVERIFY(m);
        WidgetServiceInfo info(m->core());
        WidgetCurrentValues values(m->core());
        // Without an object list there is nothing to read, so the page starts disabled and is
        // enabled by connecting.
        QVERIFY(!info.isEnabled());
        QVERIFY(m->connect());

        const QList<DLMS::Obis> infoNames = modelNames(info.model());
        QCOMPARE(infoNames.contains(currentRatio), ratios);
        QCOMPARE(infoNames.contains(voltageRatio), ratios);
        // Both ratios come and go together: 23 - 2 = 21.
        QCOMPARE(infoNames.size(), ratios ? 23 : 21);
        // The list's order, whatever the collection's.
        QCOMPARE(infoNames.first(), DLMS::Obis(QStringLiteral("0.0.96.1.0.255")));
        QCOMPARE(infoNames.last(), DLMS::Obis(QStringLiteral("0.0.180.183.0.255")));
        QVERIFY(info.isEnabled());

        const QList<DLMS::Obis> valueNames = modelNames(values.model());
        QCOMPARE(valueNames.contains(makerValue), makerValueAsked);
        // The maker's value is one object on top of the 34 others.
        QCOMPARE(valueNames.size(), makerValueAsked ? 35 : 34);
        QVERIFY(values.isEnabled());
        QVERIFY(!values.isTabHidden());
        QCOMPARE(values.windowTitle(), values.title());
        QVERIFY(readPage(values, "pushButtonRead", valueNames.size()));
        // The meter's log is asked as well as the table, as it alone shows that an object left out
        // of the list is not requested either. The check needs the full read before it.
        QCOMPARE(pageGets(*m).contains(makerValue.toString() + "/2"), makerValueAsked);
    }

    void readTwiceAndExport()
    {
        auto m = pageMeter();
        QVERIFY(m);
        WidgetServiceInfo info(m->core());
        QVERIFY(m->connect());
        QVERIFY(installFixtureCollection(*m));
        QVERIFY(readPage(info, "pushButtonReadData", 23));
        QVERIFY(readPage(info, "pushButtonReadData", 23));
        const QStringList names = modelColumn(info.model(), 0);
        // The second read must fill the same rows, not add new ones: 23 different names remain,
        // and the log holds one GET for each row and read, 2 * 23 = 46.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 23);
        QCOMPARE(pageGets(*m).size(), 46);
        QVERIFY(modelColumn(info.model(), 1).contains(QStringLiteral("Z43M.10-GK")));
        QVERIFY2(names.contains(QStringLiteral("Nominal voltage, V")), qPrintable(names.join(QLatin1Char('|'))));

        const QString path = QDir::current().filePath(QStringLiteral("info.xlsx"));
        // Every row, the secret data's too.
        m->boxes.expect(TestSupport::ModalAnswerer::clickYes());
        // The export asks about the secret data first, then for the file, and ends with a box to
        // close; the answers are queued in that order.
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        pageChild<QPushButton>(&info, "pushButtonExcelExport")->click();
        QTRY_COMPARE(m->boxes.pending(), 0);
        QStringList seen;
        for (const TestSupport::ModalSeen& box : m->boxes.seen())
            seen << box.text;
        // The box at index 1 is the save dialog, whose text has the proposed file name. value()
        // gives an empty string if the box never came, so the check fails with its message instead
        // of reading past the list.
        QVERIFY2(seen.value(1).startsWith(QStringLiteral("General information Z43M.10-GK_00012345_")),
                 qPrintable(seen.join(QLatin1Char('|'))));
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        QStringList cells;
        // The cells are gathered without their places: the test asks that each shown text is in
        // the sheet, not where.
        for (const QString& ref : book.cellRefs(0))
            cells << book.cell(0, ref).toString();
        for (const QString& text : names + modelColumn(info.model(), 1))
            QVERIFY2(cells.contains(text), qPrintable(text));
        QVERIFY(cells.contains(QStringLiteral("General information")));
    }

    // The maker's secret data is masked on screen until "Show" is ticked,
    // and left out of the export unless the engineer says Yes.
    void secretDataMaskedAndLeftOutOfExport_data()
    {
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QByteArray>("secret");
        // The secret is sent in two string types, since masking must not depend on the type the
        // meter uses.
        QTest::newRow("octet-string") << DLMS::Variant(QByteArray("Pw-88421937")) << QByteArray("Pw-88421937");
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("4471930266")) << QByteArray("4471930266");
    }
    void secretDataMaskedAndLeftOutOfExport()
    {
        QFETCH(DLMS::Variant, value);
        QFETCH(QByteArray, secret);
        // This firmware leaves the ratios on the page, hence the 23 rows read below.
        auto m = pageMeter(QStringLiteral("LLC Velmar"), QStringLiteral("1.16.0"));
        QVERIFY(m);
        // Stored before the first read, so that the page never holds another value for this
        // object.
        m->server().setValue(DLMS::Obis(QStringLiteral("0.0.96.1.128.255")), 2, value);
        WidgetServiceInfo info(m->core());
        info.show();
        QVERIFY(m->connect());
        QVERIFY(readPage(info, "pushButtonReadData", 23));
        QVERIFY2(textsHolding(visibleTexts(&info), secret).isEmpty(),
                 qPrintable(textsHolding(visibleTexts(&info), secret).join(QLatin1Char('|'))));
        auto* show = pageChild<QCheckBox>(&info, "checkBoxShowSecret");
        QVERIFY(show);
        // With the box ticked, the same search has to find the secret. Without this step the
        // masked check would also pass on a page that never received the value.
        show->setChecked(true);
        QVERIFY2(!textsHolding(visibleTexts(&info), secret).isEmpty(), qPrintable(visibleTexts(&info).join('|')));
        show->setChecked(false);

        // Exports once and returns the texts of all cells. Each answer gets a file name of its
        // own, so the second export does not meet the first one's file.
        const auto exported = [&](bool yes) {
            const QString path = QDir::current().filePath(QStringLiteral("info-%1.xlsx").arg(yes));
            // Cancel refuses only the secret data: the export still goes on to the save dialog.
            m->boxes.expect(yes ? TestSupport::ModalAnswerer::clickYes() : TestSupport::ModalAnswerer::cancel());
            m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
            m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            pageChild<QPushButton>(&info, "pushButtonExcelExport")->click();
            // If the boxes do not all come, a text that is no part of a report is returned, so the
            // caller's checks fail without a workbook being opened.
            if (!QTest::qWaitFor([&] { return m->boxes.pending() == 0; }))
                return QStringList{QStringLiteral("no export")};
            TestSupport::XlsxDump book(path);
            QStringList cells;
            for (const QString& ref : book.cellRefs(0))
                cells << book.cell(0, ref).toString();
            return cells;
        };
        QStringList cells = exported(false);
        QVERIFY(cells.contains(QStringLiteral("General information")));
        QVERIFY2(textsHolding(cells, secret).isEmpty(), qPrintable(textsHolding(cells, secret).join('|')));
        // An export opens three boxes, so the third from the end is the first of the latest
        // export: the question, which has to name the object it is about.
        QVERIFY(m->boxes.seen().at(m->boxes.seen().size() - 3).text.contains(QStringLiteral("0.0.96.1.128.255")));
        cells = exported(true);
        // Exactly one cell, so the value is neither missing nor repeated elsewhere in the sheet.
        QCOMPARE(textsHolding(cells, secret).size(), 1);
        QCOMPARE(m->boxes.unexpected(), 0);

        // Every activation masks it again.
        show->setChecked(true);
        QVERIFY(m->reconnect());
        QTRY_VERIFY(info.isEnabled());
        QVERIFY(!show->isChecked());
    }

    void lostLinkKeepsRowsReadOnly()
    {
        auto m = pageMeter();
        QVERIFY(m);
        WidgetServiceInfo info(m->core());
        QVERIFY(m->connect());
        QVERIFY(readPage(info, "pushButtonReadData", 23));
        QVERIFY(m->disconnect());
        // Lets events that follow the lost link run, so that rows cleared late would be noticed.
        QTest::qWait(20);
        QCOMPARE(info.model()->rowCount(), 23);
        // Losing the link keeps the values that were read; it is the next connection that sets the
        // rows back to not read.
        QCOMPARE(notReadRows(pageChild<QTableView>(&info, "tableView")), QStringList());
        QVERIFY(!pageChild<QPushButton>(&info, "pushButtonReadData")->isEnabled());
        // The export needs only the rows already read, so it stays available without a link, while
        // reading does not.
        QVERIFY(pageChild<QPushButton>(&info, "pushButtonExcelExport")->isEnabled());
    }

    void otherClassLoggedNotShown()
    {
        auto m = pageMeter();
        QVERIFY(m);
        // The name now stands for an object of class 4, which this page does not take under it.
        // Its row is left out, and 23 - 1 = 22 remain.
        m->server().addObject(4, nominalVoltage);
        WidgetServiceInfo info(m->core());
        // Set before connecting, as the warning is logged on the way. QtTest also fails the test
        // if the announced message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("object \\{1.0.0.6.0.255\\} has an invalid class")));
        QVERIFY(m->connect());
        QVERIFY(!modelNames(info.model()).contains(nominalVoltage));
        QCOMPARE(info.model()->objects().size(), 22);
    }

    // The default meter holds the instantaneous profile 1.0.94.7.0.255, which
    // the pattern 1.0.x.7.0.255 meets: not a value of the page, no fault to log.
    void profileUnderAPatternNotLogged()
    {
        auto m = pageMeter();
        QVERIFY(m);
        WidgetCurrentValues values(m->core());
        // Has to exist before the connection, during which the page picks its objects and would
        // log a wrong class.
        WarningCapture warnings;
        QVERIFY(m->connect());
        QVERIFY(!modelNames(values.model()).contains(DLMS::Obis(QStringLiteral("1.0.94.7.0.255"))));
        // This name meets the same pattern and is shown, so the pattern was applied and the
        // profile was left out for its class.
        QVERIFY(modelNames(values.model()).contains(DLMS::Obis(QStringLiteral("1.0.32.7.0.255"))));
        const QStringList invalid = warnings.messages().filter(QStringLiteral("invalid class"));
        QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1Char('|'))));
    }

    void refusalShownOnce()
    {
        auto m = pageMeter();
        QVERIFY(m);
        m->server().refuseRead(nominalVoltage, 2, 3);
        WidgetServiceInfo info(m->core());
        QVERIFY(m->connect());
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // One of the 23 rows stays unread, so 22 values end the wait.
        QVERIFY(readPage(info, "pushButtonReadData", 22));
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QVERIFY(m->boxes.seen().first().text.contains(QStringLiteral("Reading error")));
        // Gives a second report time to appear; the count just reached could not rule one out.
        QTest::qWait(50);
        QCOMPARE(m->boxes.seen().size(), 1);
    }

    // Each object has its row, which says "Not read" before the first read,
    // after a refused re-read of that object and after a new connection:
    // never its old value, never empty.
    void rowNotReadUntilItsValueCame_data() { eachPageWithAnObject(); }
    void rowNotReadUntilItsValueCame()
    {
        QFETCH(int, page);
        QFETCH(QString, object);
        auto m = pageMeter();
        QVERIFY(m);
        std::unique_ptr<AwesomeTab> tab(valuePage(page, m->core()));
        QVERIFY(m->connect());
        QTRY_VERIFY(tab->isEnabled());
        const auto* view = pageChild<QTableView>(tab.get(), "tableView");
        const QStringList names = allRows(view);
        // Guards the comparison below, which two empty lists would also pass.
        QVERIFY(names.size() > 5);
        QCOMPARE(notReadRows(view), names);

        QVERIFY(readPage(*tab, valueReadButton(page), names.size()));
        const DLMS::Obis name(object);
        // The table shows names from the dictionary, not logical names, so the refused object has
        // to be translated before its row can be found.
        const QString refusedName = m->core()->dictionaryHelper()->objectName(name);
        QVERIFY(names.contains(refusedName));
        // Refused only after a complete read: the row now has an old value, which must not stay on
        // screen as if it were current.
        m->server().refuseRead(name, 2, 3);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readPage(*tab, valueReadButton(page), names.size() - 1));
        QCOMPARE(notReadRows(view), QStringList{refusedName});
        QCOMPARE(allRows(view), names);
        QTRY_COMPARE(m->boxes.pending(), 0);

        // A count of 0 lifts the refusal. The full read that follows gives every row a value
        // again, so that the new connection has something to clear.
        m->server().refuseRead(name, 2, 3, 0);
        QVERIFY(readPage(*tab, valueReadButton(page), names.size()));
        QVERIFY(m->reconnect());
        QTRY_VERIFY(tab->isEnabled());
        QCOMPARE(notReadRows(view), names);
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // A text whose bytes are no text it could show (a code page, a cut
    // character) shows not read, never other characters.
    void textBytesShownOnlyAsTheirText()
    {
        auto m = pageMeter();
        QVERIFY(m);
        std::unique_ptr<AwesomeTab> tab(valuePage(0, m->core()));
        QVERIFY(m->connect());
        QTRY_VERIFY(tab->isEnabled());
        const auto* view = pageChild<QTableView>(tab.get(), "tableView");
        const int rows = view->model()->rowCount();
        const DLMS::Obis name(QStringLiteral("0.0.96.1.10.255"));
        const QString rowName = m->core()->dictionaryHelper()->objectName(name);
        // Found once for all cases, as new values do not move the rows.
        const int row = allRows(view).indexOf(rowName);
        QVERIFY(row >= 0);
        // The bytes 41D0 end in the first half of a two-byte UTF-8 character. The whole text is
        // then given up, the readable "A" included.
        const struct {
            quint8 type;
            QByteArray bytes;
            QString shown; // null: not read
        } cases[] = {
            {DLMS::VisibleString, QByteArray("A-17"), QStringLiteral("A-17")},
            {DLMS::Utf8String, QByteArray::fromHex("D0A9"), QString::fromUtf8("\xD0\xA9")},
            {DLMS::Utf8String, QByteArray::fromHex("D9E8F2"), QString()},
            {DLMS::Utf8String, QByteArray::fromHex("41D0"), QString()},
            // The table's own mark of an empty value.
            {DLMS::VisibleString, QByteArray(), QStringLiteral("-")},
        };
        for (const auto& c : cases) {
            m->server().setValue(name, 2, DLMS::Variant::raw(c.type, c.bytes));
            // A null text means the row stays unread, one value fewer than there are rows. The
            // empty value is shown as a dash and still counts as read.
            QVERIFY2(readPage(*tab, valueReadButton(0), c.shown.isNull() ? rows - 1 : rows),
                     qPrintable(QString::fromLatin1(c.bytes.toHex())));
            const QString cell = view->model()->index(row, 1).data().toString();
            QCOMPARE(cell, c.shown.isNull() ? QStringLiteral("Not read") : c.shown);
        }
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Two reads sent one after the other: the answer to the first, come
    // while the second is on its way, is not shown as the value; the second
    // refused, the row is not read.
    void answerOfAnOutdatedReadNotShown_data() { eachPageWithAnObject(); }
    void answerOfAnOutdatedReadNotShown()
    {
        QFETCH(int, page);
        QFETCH(QString, object);
        auto m = pageMeter();
        QVERIFY(m);
        const DLMS::Obis name(object);
        SimDlmsServer& server = m->server();
        // Taken before the reader is set, because from then on the reader answers for this
        // attribute.
        const DLMS::Variant stored = server.value(name, 2);
        // The first read answers; the one after it is refused.
        server.setReader(name, 2, [&server, name, stored] {
            // Set while the first read is being answered, so it cannot hit that read; the count of
            // 1 refuses just the next one.
            server.refuseRead(name, 2, 3, 1);
            return stored;
        });
        std::unique_ptr<AwesomeTab> tab(valuePage(page, m->core()));
        QVERIFY(m->connect());
        QTRY_VERIFY(tab->isEnabled());
        const auto* view = pageChild<QTableView>(tab.get(), "tableView");
        auto* read = pageChild<QPushButton>(tab.get(), valueReadButton(page));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The signal is emitted directly, because click() does nothing on a disabled button and
        // the second read has to be asked for without waiting for the first.
        emit read->clicked();
        emit read->clicked();
        // Both requests have to be in the log and the refusal's box answered before the table is
        // judged; a page that merged the two clicks into one read would not get this far.
        QVERIFY(editorWait([&] {
            return pageGets(*m).count(name.toString() + QStringLiteral("/2")) == 2 && !tab->isBusy()
                && m->boxes.pending() == 0;
        }));
        // Leaves time for a late answer to reach the table, where it would wrongly fill the row.
        QTest::qWait(20);
        QCOMPARE(notReadRows(view), QStringList{m->core()->dictionaryHelper()->objectName(name)});
    }

    // No page exports before it has read: a box says so and no file is asked for.
    void exportBeforeAnyReadSavesNothing_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("general information") << 0;
        QTest::newRow("current values") << 1;
        QTest::newRow("status of the metering device") << 2;
    }
    void exportBeforeAnyReadSavesNothing()
    {
        QFETCH(int, page);
        auto m = pageMeter();
        QVERIFY(m);
        std::unique_ptr<AwesomeTab> tab;
        if (page == 0)
            tab.reset(new WidgetServiceInfo(m->core()));
        else if (page == 1)
            tab.reset(new WidgetCurrentValues(m->core()));
        else
            tab.reset(new WidgetDeviceState(m->core()));
        QVERIFY(m->connect());
        QTRY_VERIFY(tab->isEnabled());
        QPushButton* exportButton = nullptr;
        // Editors inside a page can have an export button of the same name. Those placed directly
        // in an EditorAttribute are passed over, which leaves the page's own button.
        for (QPushButton* button : tab->findChildren<QPushButton*>(QStringLiteral("pushButtonExcelExport"))) {
            if (!qobject_cast<EditorAttribute*>(button->parentWidget()))
                exportButton = button;
        }
        QVERIFY(exportButton);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        exportButton->click();
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(m->boxes.seen().first().text, QStringLiteral("Read data for export"));
        // A save dialog opening after the box would be caught in this wait, as a second or
        // unexpected box.
        QTest::qWait(50);
        QCOMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(m->boxes.unexpected(), 0);
        // Looks at the whole working directory, so the test needs one where no workbook was left
        // before.
        QVERIFY(QDir::current().entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    }

    // A value the meter refused is in the export, marked as not read.
    void exportMarksWhatWasNotRead()
    {
        auto m = pageMeter();
        QVERIFY(m);
        m->server().refuseRead(nominalVoltage, 2, 3);
        WidgetServiceInfo info(m->core());
        QVERIFY(m->connect());
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readPage(info, "pushButtonReadData", 22));
        // The report of the refused read comes before the export starts, and only then are the
        // export's own answers queued.
        QTRY_COMPARE(m->boxes.seen().size(), 1);

        const QString path = QDir::current().filePath(QStringLiteral("partial.xlsx"));
        m->boxes.expect(TestSupport::ModalAnswerer::cancel()); // the secret data stays out
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        pageChild<QPushButton>(&info, "pushButtonExcelExport")->click();
        QTRY_COMPARE(m->boxes.pending(), 0);
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        const QString name = m->core()->dictionaryHelper()->objectName(nominalVoltage);
        // The value is looked up beside the row's name, so the test does not depend on where the
        // row is in the sheet.
        QCOMPARE(book.cell(0, book.refBeside(0, name)).toString(), QStringLiteral("Not read"));
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Numbers a double cannot hold are exported as the meter's digits, under
    // the collection's scaler; the others stay numbers.
    void wideNumbersExportedAsTheMetersDigits()
    {
        auto m = pageMeter();
        QVERIFY(m);
        const QVector<WideExport> rows = wideExports();
        // The first name is 1.0.200.7.0.255: it meets the page's pattern 1.0.x.7.0.255, so the
        // added registers become rows without further setup.
        const auto nameOf = [](int i) { return DLMS::Obis(QStringLiteral("1.0.%1.7.0.255").arg(200 + i)); };
        for (int i = 0; i < rows.size(); ++i)
            SimObjects::addRegister(m->server(), nameOf(i), rows.at(i).value, rows.at(i).scaler, 35);
        WidgetCurrentValues values(m->core());
        QVERIFY(m->connect());
        // Done between connecting and reading: the collection has to hold the objects first, and
        // the values have to be read with their scaler in place.
        for (int i = 0; i < rows.size(); ++i)
            m->collection().objects()[nameOf(i)].scalar = rows.at(i).scaler;
        QVERIFY(readPage(values, "pushButtonRead", values.model()->objects().size()));

        const QString path = QDir::current().filePath(QStringLiteral("values-wide.xlsx"));
        // This page asks no question about secret data, so the save dialog is the first box.
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        pageChild<QPushButton>(&values, "pushButtonExcelExport")->click();
        QTRY_COMPARE(m->boxes.pending(), 0);
        TestSupport::XlsxDump book(path);
        QVERIFY2(book.isValid(), qPrintable(book.error()));
        // Mismatches are gathered and reported together, so one run shows every value that went
        // wrong.
        QStringList wrong;
        for (int i = 0; i < rows.size(); ++i) {
            const QString label = m->core()->dictionaryHelper()->objectName(nameOf(i));
            const QString mismatch = wideExportMismatch(book, 0, book.refBeside(0, label), rows.at(i));
            if (!mismatch.isEmpty())
                wrong << mismatch;
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    void currentValuesHiddenWithoutObjects()
    {
        // This meter is used without the default objects, so connecting leaves the page with
        // nothing to show.
        EditorMeter m;
        QVERIFY(m.isValid());
        WidgetCurrentValues values(m.core());
        QVERIFY(m.connect());
        QVERIFY(values.isTabHidden());
        QVERIFY(!values.isEnabled());

        // The page takes its objects when the core becomes ready, so the collection is changed
        // while it is not, and the new object is picked up on the way back.
        m.setReady(false);
        m.collection().insertObject(Dictionary::Object(DLMS::Obis(QStringLiteral("1.0.32.7.0.255")), 3, 0,
                                                       {{2, Dictionary::Attribute()}}, {}));
        m.setReady(true);
        QVERIFY(!values.isTabHidden());
        QVERIFY(values.isEnabled());
        // The page holds just the inserted object: its list comes from the collection, with no
        // rows for names the meter lacks.
        QCOMPARE(values.model()->objects().size(), 1);
    }
};

KALVIO_TEST(ValueTablePagesTest)
#include "tst_ValueTablePagesTest.moc"
