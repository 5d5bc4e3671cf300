/*
 * Drives the tariff schedule page against a simulated DLMS meter and compares three things: the
 * rows the page's table shows, the requests the meter logged, and the values the meter holds
 * afterwards. A test first shapes the simulated calendar (values, access rights, refusals), then
 * connects, then builds the page and works it through its child widgets, found by object name.
 * Requests run asynchronously, so the tests wait for the meter's log to fill and the page to
 * become idle before they compare. Message boxes and file dialogs are modal, so the answer to each
 * is queued before the click that opens it.
 */
#include "ActivityCalendarModel.h"
#include "DesktopTimes.h"
#include "DlmsActivityCalendar.h"
#include "EditedFields.h"
#include "SimDlmsServer.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WidgetTariffShedule.h"
#include "editors/EditorMeter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// In the DLMS activity calendar, attributes 3, 4 and 5 are the active season, week and day tables,
// 7, 8 and 9 the passive ones, and method 1 activates the passive calendar. The numbers in the
// expected requests, such as "GET 9" or "ACTION 1", are these.
const DLMS::Obis tariffCalendar(QStringLiteral("0.0.13.0.0.255"));

// The maker's meter before firmware 1.18.0 with the tariff-shaped calendar.
std::unique_ptr<EditorMeter> tariffMeter(const QString& manufacturer = QString::fromLatin1(EditorMeter::maker),
                                         const QString& firmware = QStringLiteral("1.17.0"), bool calendar = true)
{
    // The meter is returned unconnected, so that a test can still change values, rights and
    // methods before it calls connect().
    auto m = std::make_unique<EditorMeter>(manufacturer, firmware);
    // Without this step the meter has no tariff calendar at all, which is the "no calendar" case
    // of the first test.
    if (calendar) {
        SimObjects::addActivityCalendar(m->server(), tariffCalendar);
        SimObjects::setTariffDayTables(m->server(), tariffCalendar);
    }
    return m;
}

// Each row as "time|tariff|tariff|tariff|tariff".
QStringList tariffRows(const QAbstractItemModel* model)
{
    QStringList rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        // Column 1 holds the switching time; column 0 is left out of the text compared.
        const QVariant time = model->index(r, 1).data();
        // A string variant also claims to convert to QTime, so the converted value must be valid
        // too. A new row, whose time reads "-", fails that and is given as its plain text.
        cells << (time.canConvert<QTime>() && time.toTime().isValid() ? time.toTime().toString(QStringLiteral("hh:mm:ss"))
                                                                      : time.toString());
        // Columns 2 to 5 are the tariffs of day ids 1 to 4, so column 3 belongs to day id 2.
        for (int c = 2; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join('|');
    }
    return rows;
}

// The services and attributes the meter received for the calendar: "SET 5".
QStringList tariffRequests(EditorMeter& m)
{
    QStringList requests;
    // Keeps the first two words of a log line and drops whatever follows, so a SET can be compared
    // without its remaining text.
    for (const QString& line : m.log(tariffCalendar, true))
        requests << line.section(' ', 0, 1);
    return requests;
}

// What "Standart 1P" fills in: tariff 2 from midnight, 1 from 07:00 and 2 again from 23:00, the
// same for all four days. Several tests use these rows as a known state that a refused import must
// leave alone.
const QStringList standardRows{"00:00:00|2|2|2|2", "07:00:00|1|1|1|1", "23:00:00|2|2|2|2"};

// The status line expected when Write is held back because the day table shown was not read from
// the meter.
const QString notReadLine =
    QStringLiteral("Tariff schedule: nothing was written: day profile table: not read; read it from the meter first.");

} // namespace

// The tariff schedule page of the maker's older firmware against the simulated meter.
class WidgetTariffSheduleTest : public QObject
{
    Q_OBJECT

    template <class T = QPushButton> static T* child(QWidget& page, const char* name)
    {
        // The lookup is by object name and type, and yields null when either does not match. A
        // widget renamed in the page's form has to be renamed in these tests as well.
        return page.findChild<T*>(QString::fromLatin1(name));
    }
    static QAbstractItemModel* rows(QWidget& page) { return child<QTableView>(page, "tableView")->model(); }
    // Index 0 is the active calendar and index 1 the passive one, the order the first test checks.
    // Choosing the index already current changes nothing, as QComboBox then reports no change.
    static void chooseArea(QWidget& page, bool active)
    {
        child<QComboBox>(page, "comboBoxArea")->setCurrentIndex(active ? 0 : 1);
    }
    // Clicks and waits until the meter has received `count` requests for the
    // calendar and the page is idle again.
    static bool clickAndWait(EditorMeter& m, WidgetTariffShedule& page, const char* button, int count)
    {
        // Cleared before the click, so that `count` and the later checks of the log cover this
        // click's requests alone.
        m.server().clearLog();
        child(page, button)->click();
        // The count is a lower limit; tests that need the exact requests compare the log
        // afterwards. Waiting for the page to be idle matters as well, since the last request is
        // logged before the page has dealt with its answer.
        return editorWait([&] { return m.log(tariffCalendar, true).size() >= count && !page.isBusy() && page.isEnabled(); });
    }

private slots:
    // The page is offered when three things hold together: the maker, a firmware below 1.18.0 and
    // a calendar in the meter. Each hidden row breaks one of them. 1.18.0 is the first version
    // refused, and 2.2.0 catches a comparison of the middle number alone, as 2 is less than 18.
    void offeredOnTheMakersOlderFirmwareOnly_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("calendar");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1.17.0") << EditorMeter::maker << "1.17.0" << true << true;
        QTest::newRow("1.18.0") << EditorMeter::maker << "1.18.0" << true << false;
        QTest::newRow("2.2.0") << EditorMeter::maker << "2.2.0" << true << false;
        QTest::newRow("another maker") << "Other Meters Ltd" << "1.17.0" << true << false;
        QTest::newRow("no calendar") << EditorMeter::maker << "1.17.0" << false << false;
    }
    void offeredOnTheMakersOlderFirmwareOnly()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, firmware);
        QFETCH(bool, calendar);
        QFETCH(bool, shown);
        auto m = tariffMeter(manufacturer, firmware, calendar);
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        // Hidden and disabled go together: a page not offered must not be usable either.
        QCOMPARE(page.isTabHidden(), !shown);
        QCOMPARE(page.isEnabled(), shown);
        // The page is not shown in this test, so isVisible() would be false for any child.
        // isVisibleTo() asks whether the button would appear once the page does.
        QVERIFY(!child(page, "pushButtonSatandart3P")->isVisibleTo(&page));
        QCOMPARE(page.title(), QStringLiteral("Tariff schedule"));
        QStringList areas;
        for (int i = 0; i < child<QComboBox>(page, "comboBoxArea")->count(); ++i)
            areas << child<QComboBox>(page, "comboBoxArea")->itemText(i);
        QCOMPARE(areas, (QStringList{"Active", "Passive"}));
        // Building the page asks the meter for nothing; reading waits for the button.
        QVERIFY(m->server().requests().isEmpty());
    }

    // Day ids 1 to 4 of the calendar read, in time order; a new connection
    // empties the table.
    void readsTheActiveAndThePassiveCalendar()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        // The day table is read first, then the week table, then the season table. The passive
        // calendar follows the same order with 9, 8 and 7.
        QCOMPARE(m->log(tariffCalendar, true), (QStringList{"GET 5", "GET 4", "GET 3"}));
        QCOMPARE(tariffRows(rows(page)),
                 (QStringList{"00:00:00|2|3|4|5", "07:00:00|11|12|13|14", "23:00:00|2|3|4|5"}));

        chooseArea(page, false);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QCOMPARE(m->log(tariffCalendar, true), (QStringList{"GET 9", "GET 8", "GET 7"}));
        // Tariff 300 does not fit in one byte, so a selector cut to 8 bits would show here as 44.
        QCOMPARE(tariffRows(rows(page)), (QStringList{"00:00:00|3|4|5|6", "08:00:00|300|300|300|300"}));

        // Dropping and restoring readiness stands for a new connection. The rows are cleared some
        // time after the signal, hence the retrying comparison, while the page itself stays
        // offered.
        m->setReady(false);
        m->setReady(true);
        QTRY_COMPARE(rows(page)->rowCount(), 0);
        QVERIFY(!page.isTabHidden());
        QVERIFY(page.isEnabled());
    }

    // "Standart 1P" replaces the rows read; Write sends the day table of the
    // calendar chosen, as the rights allow, and never the week and season
    // tables, which the page neither shows nor edits. The active table's day
    // ids 0, 5 and 6, not shown, stay.
    void writeSendsOnlyTheDayTable_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("sets");
        QTest::newRow("active") << true << QStringList{"SET 5"};
        QTest::newRow("passive") << false << QStringList{"SET 9"};
    }
    void writeSendsOnlyTheDayTable()
    {
        QFETCH(bool, active);
        QFETCH(QStringList, sets);
        auto m = tariffMeter();
        QVERIFY(m->connect());
        {
            // The simulated active calendar is read-only.
            WidgetTariffShedule page(m->core());
            chooseArea(page, active);
            // The button follows the access rights of the calendar chosen, before anything has
            // been read.
            QCOMPARE(child(page, "pushButtonWrite")->isEnabled(), !active);
        }
        // Makes the active season, week and day tables writable. The passive ones already are, as
        // the check above shows.
        for (quint8 attr = 3; attr <= 5; ++attr)
            m->server().setAccess(tariffCalendar, attr, SimDlmsServer::ReadWrite);
        // The rights were changed after the first connection, so the meter is connected anew
        // before the second page is built.
        QVERIFY(m->reconnect());
        WidgetTariffShedule page(m->core());
        chooseArea(page, active);
        QVERIFY(child(page, "pushButtonWrite")->isEnabled());
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));

        // The added row shows that the standard timetable replaces the rows instead of joining
        // them: the active calendar has 3 rows read plus 1 added, and must end with 3.
        child(page, "pushButtonAdd")->click();
        child(page, "pushButtonStadart1P")->click();
        QCOMPARE(tariffRows(rows(page)), standardRows);
        // The expected value starts from the table the meter holds, copied before the write, so
        // that the days not shown are compared in the meter's own form.
        QVector<DLMS::Variant> expected = m->server().value(tariffCalendar, active ? 5 : 9).elements();
        const DLMS::Variant standard =
            DlmsActivityCalendar::encodeDayProfileTable(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        for (DLMS::Variant& day : expected) {
            // Day ids count from 1 and the encoded standard table from 0: day id 3 takes
            // standard.at(2). Ids 0, 5 and 6 fall outside the range and keep the meter's profile.
            const int id = day.at(0).toInt();
            if (id >= 1 && id <= 4)
                day = standard.at(id - 1);
        }
        QVERIFY(clickAndWait(*m, page, "pushButtonWrite", 1));
        QCOMPARE(tariffRequests(*m), sets);
        QCOMPARE(m->server().value(tariffCalendar, active ? 5 : 9), DLMS::Variant(expected));
        // The active table has seven days, ids 0 to 6, and the passive one four. A write that sent
        // just the four days shown would shrink the active table.
        QCOMPARE(m->server().value(tariffCalendar, active ? 5 : 9).count(), active ? 7 : 4);
        QCOMPARE(m->boxes.seen().size(), 0);
    }

    // The meter sent its passive day table's times under the time tag, with
    // hundredths not specified, and its season starts under the date-time
    // tag: a time moved by the engineer, and the page's own season start,
    // go back in those forms; the times not moved go back as read.
    void editedTimeKeepsTheTablesForm()
    {
        auto m = tariffMeter();
        // Wraps the same octets under another type tag, leaving the bytes as they are.
        const auto tag = [](const DLMS::Variant& octets, quint8 type) {
            return DLMS::Variant::raw(type, octets.toOctetString());
        };
        QVector<DLMS::Variant> days = m->server().value(tariffCalendar, 9).elements();
        // The loops work on references, so `days` itself is changed. It is what the meter is
        // given, and later also what the written table is compared with.
        for (DLMS::Variant& day : days) {
            for (DLMS::Variant& action : day.at(1).elements()) {
                QByteArray time = action.at(0).toOctetString();
                // The fourth byte of a DLMS time is the hundredths, and FF means not specified:
                // 08:00:00 becomes 080000FF.
                time[3] = char(0xFF);
                action.at(0) = tag(DLMS::Variant(time), DLMS::TimeType);
            }
        }
        // Set before connecting and reading, so the page gets the table in this form from its
        // first read.
        m->server().setValue(tariffCalendar, 9, DLMS::Variant(days));
        QVector<DLMS::Variant> seasons = m->server().value(tariffCalendar, 7).elements();
        for (DLMS::Variant& season : seasons)
            season.at(1) = tag(season.at(1), DLMS::DateTimeType);
        m->server().setValue(tariffCalendar, 7, DLMS::Variant(seasons));
        QVERIFY(m->connect());

        WidgetTariffShedule page(m->core());
        chooseArea(page, false);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QCOMPARE(tariffRows(rows(page)), (QStringList{"00:00:00|3|4|5|6", "08:00:00|300|300|300|300"}));
        // One row of the table stands for one switching time of all four days, so this single edit
        // moves the second action of each day profile from 08:00 to 09:00.
        QVERIFY(rows(page)->setData(rows(page)->index(1, 1), QTime(9, 0), Qt::EditRole));
        QVERIFY(clickAndWait(*m, page, "pushButtonWrite", 1));
        QCOMPARE(tariffRequests(*m), (QStringList{"SET 9"}));

        const DLMS::Variant written = m->server().value(tariffCalendar, 9);
        QCOMPARE(written.count(), 4);
        for (int d = 0; d < written.count(); ++d) {
            // The first action, at 00:00, was not moved and must return octet for octet, with its
            // tag.
            QCOMPARE(written.at(d).at(1).at(0), days.at(d).at(1).at(0));
            // 090000FF is 09:00:00 with the hundredths still unspecified. Written as a plain octet
            // string, or with hundredths 00, the new time would differ in form from its
            // neighbours.
            QCOMPARE(written.at(d).at(1).at(1).at(0), tag(DLMS::Variant(QByteArray::fromHex("090000FF")), DLMS::TimeType));
            // The third field of an action is the script selector, the tariff; moving the time
            // must not change it.
            QCOMPARE(written.at(d).at(1).at(1).at(2), days.at(d).at(1).at(1).at(2));
        }
        // The only request sent was SET 9, so the season table still has the tag given to it
        // above.
        QCOMPARE(m->server().value(tariffCalendar, 7).at(0).at(1).type(), quint8(DLMS::DateTimeType));
        QCOMPARE(m->boxes.seen().size(), 0);
    }

    // A meter switching at 06:00:30 and 06:00:45 shows each time to its
    // second on a Russian, German and English desktop alike; the time
    // opened shows its seconds and takes new ones typed key by key, and the
    // Write clicked sends what was typed.
    void switchingTimesShownToTheSecond_data() { addDesktopTimeRows(); }
    void switchingTimesShownToTheSecond()
    {
        const DesktopTimeRow desktop;
        auto m = tariffMeter();
        // The passive day ids switch at 00:00:00, 06:00:30 and 06:00:45.
        QVector<DLMS::Variant> days = m->server().value(tariffCalendar, 9).elements();
        // Turns the two actions of each day into three. Hex 1E is 30 and 2D is 45, so the times
        // become 06:00:30 and 06:00:45.
        for (DLMS::Variant& day : days) {
            QVector<DLMS::Variant>& actions = day.at(1).elements();
            actions[1].at(0) = DLMS::Variant(QByteArray::fromHex("06001E00"));
            // The third action is a copy of the second, so it keeps a valid script and selector
            // and differs in its time alone. All four days get the same times, which is why the
            // table has three rows and no more.
            actions << actions.at(1);
            actions[2].at(0) = DLMS::Variant(QByteArray::fromHex("06002D00"));
        }
        m->server().setValue(tariffCalendar, 9, DLMS::Variant(days));
        // The simulated active calendar is read-only: the passive one's cells
        // take edits all the same.
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        // The checks below look at painted text and type into a cell, for which the window must
        // really be on screen.
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        chooseArea(page, false);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        auto* view = child<QTableView>(page, "tableView");
        QCOMPARE(view->model()->rowCount(), 3);
        // Compares what is painted rather than the model's data, because the seconds could be lost
        // in the formatting for the desktop's language. On failure the texts found are printed.
        QVERIFY2(paintsAll(view->viewport(), desktop.shown), qPrintable(paintedTexts(view->viewport()).join(QLatin1Char('|'))));

        // Row 1 is the 06:00:30 switch. The text the helper returns must carry the seconds too, or
        // an edit would start from a shortened time.
        QCOMPARE(typeOverTimeCell(view, view->model()->index(1, 1), desktop.typed), desktop.shown.first());
        // The mouse is used here instead of click(), which sends no mouse events, so the log is
        // cleared and the wait written out without clickAndWait().
        m->server().clearLog();
        QTest::mouseClick(child(page, "pushButtonWrite"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return !m->log(tariffCalendar, true).isEmpty() && !page.isBusy() && page.isEnabled(); }));
        QCOMPARE(tariffRequests(*m), QStringList{"SET 9"});
        const DLMS::Variant written = m->server().value(tariffCalendar, 9);
        QCOMPARE(written.count(), 4);
        for (int d = 0; d < written.count(); ++d) {
            QStringList times;
            for (const DLMS::Variant& action : written.at(d).at(1).elements())
                times << QString::fromLatin1(action.at(0).toOctetString().toHex().toUpper());
            // Hex 0F is 15: the typed time 06:00:15 replaces 06:00:30 in every day, and the
            // switches before and after it stay.
            QCOMPARE(times, (QStringList{"00000000", "06000F00", "06002D00"}));
        }
        QCOMPARE(m->boxes.seen().size(), 0);
    }

    // What cannot be written cannot be edited: on the read-only active
    // calendar its rows are shown and exported as read, nothing more.
    void readOnlyCalendarOffersNoEditing()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        auto* view = child<QTableView>(page, "tableView");
        // The active calendar comes twice, so that the editing enabled for the passive one is seen
        // to be taken away again.
        for (bool active : {true, false, true}) {
            chooseArea(page, active);
            for (const char* name : {"pushButtonWrite", "pushButtonAdd", "pushButtonStadart1P", "pushButtonImport"})
                QVERIFY2(child(page, name)->isEnabled() == !active, name);
            // Buttons alone are not enough: with edit triggers left on, a cell of the read-only
            // calendar could still be opened and changed.
            QCOMPARE(view->editTriggers() == QAbstractItemView::NoEditTriggers, active);
        }
        // The loop ended on the active calendar, so these are the read-only rows.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        // A selection normally enables Remove, as the end of this test shows; on read-only rows it
        // must not.
        view->selectionModel()->select(rows(page)->index(0, 2), QItemSelectionModel::Select);
        QVERIFY(!child(page, "pushButtonRemove")->isEnabled());
        QVERIFY(child(page, "pushButtonExport")->isEnabled());
        chooseArea(page, false);
        // Choosing the other calendar emptied the table, so it is read again to have a row to
        // select.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        view->selectionModel()->select(rows(page)->index(0, 2), QItemSelectionModel::Select);
        QVERIFY(child(page, "pushButtonRemove")->isEnabled());
    }

    // Activation makes the passive day table the active one, so attribute 5 must afterwards equal
    // what attribute 9 held before the click. It is a method call with its own access right: the
    // button works although the active tables are read-only, and is disabled on a meter that
    // grants no access to method 1.
    void activatesThePassiveCalendar()
    {
        {
            auto m = tariffMeter();
            QVERIFY(m->connect());
            WidgetTariffShedule page(m->core());
            const DLMS::Variant passive = m->server().value(tariffCalendar, 9);
            QVERIFY(child(page, "pushButtonActivate")->isEnabled());
            QVERIFY(clickAndWait(*m, page, "pushButtonActivate", 1));
            QCOMPARE(tariffRequests(*m), QStringList{"ACTION 1"});
            QCOMPARE(m->server().value(tariffCalendar, 5), passive);
        }
        auto m = tariffMeter();
        m->server().setMethod(tariffCalendar, 1, 0, std::nullopt, SimDlmsServer::NoMethodAccess);
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        QVERIFY(!child(page, "pushButtonActivate")->isEnabled());
    }

    // After an activation the meter accepted, the active rows read are no
    // longer the meter's: they show not read, are not exported and are
    // never written back. Passive rows, and any after a refusal, stay read.
    void activationForgetsTheActiveRows_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("active shown") << true << true;
        QTest::newRow("passive shown") << false << true;
        QTest::newRow("refused") << true << false;
    }
    void activationForgetsTheActiveRows()
    {
        QFETCH(bool, active);
        QFETCH(bool, accepted);
        auto m = tariffMeter();
        // An active calendar that may be written, as a Write could undo the activation.
        for (quint8 attr = 3; attr <= 5; ++attr)
            m->server().setAccess(tariffCalendar, attr, SimDlmsServer::ReadWrite);
        if (!accepted) {
            // The handler takes the place of the simulated activation and returns an error result,
            // so the meter's tables stay as they were.
            m->server().setMethodHandler(tariffCalendar, 1,
                                         [](const DLMS::Variant&, std::optional<DLMS::Variant>*) -> quint8 { return 250; });
            // The refusal's own box.
            m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        auto* view = child<QTableView>(page, "tableView");
        chooseArea(page, active);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        // Kept to prove that the rows survive where they should; an empty list would prove
        // nothing, hence the check that follows.
        const QStringList read = tariffRows(rows(page));
        QVERIFY(!read.isEmpty());
        const DLMS::Variant passive = m->server().value(tariffCalendar, 9);

        // Attached after the read, so the lines recorded belong to the activation.
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        QVERIFY(clickAndWait(*m, page, "pushButtonActivate", 1));
        QCOMPARE(statusLines(lines).contains("Tariff schedule: the passive calendar is active now."), accepted);
        // In two cases the rows on screen still match the meter: a refused activation changed
        // nothing, and an accepted one leaves the passive table as it was. They must therefore
        // stay read, with the refusal's box as the only one.
        if (!accepted || !active) {
            QTRY_COMPARE(m->boxes.seen().size(), accepted ? 0 : 1);
            QVERIFY(!EditedFields::showsNotRead(view));
            QCOMPARE(tariffRows(rows(page)), read);
            QCOMPARE(m->boxes.unexpected(), 0);
            return;
        }
        QVERIFY(EditedFields::showsNotRead(view));
        // The rows are gone as well as marked not read, so Export below finds an empty table and
        // asks for it to be filled.
        QCOMPARE(rows(page)->rowCount(), 0);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child(page, "pushButtonExport")->click();
        QCOMPARE(m->boxes.seen().last().text, QStringLiteral("Fill the table"));

        m->server().clearLog();
        lines.clear();
        // The active calendar is writable here, so nothing but the not-read state holds this Write
        // back.
        child(page, "pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{notReadLine});
        // A request sent by mistake would arrive a little later; without this pause the log could
        // be checked before it did.
        QTest::qWait(100);
        QVERIFY(m->log(tariffCalendar).isEmpty());
        // The active table still equals the former passive one, so the activation was not undone
        // by the old rows.
        QCOMPARE(m->server().value(tariffCalendar, 5), passive);
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // Written whole or not at all, read back as it was; a broken or foreign
    // file leaves the rows alone.
    void exportAndImportRoundTrip()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());

        // Nothing to save: no dialog.
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The active calendar is read-only, but Export does not depend on the rights: it opens the
        // message because there are no rows.
        child(page, "pushButtonExport")->click();
        QCOMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(m->boxes.seen().last().text, QStringLiteral("Fill the table"));

        // "Standart 1P" is disabled on the read-only active calendar, so the rows to save are
        // entered on the passive one.
        chooseArea(page, false);
        child(page, "pushButtonStadart1P")->click();
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("tariffs.json"));
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        child(page, "pushButtonExport")->click();
        // For a file dialog the recorded text is the file name it suggests, not the path chosen by
        // the answer.
        QCOMPARE(m->boxes.seen().last().text, QStringLiteral("activityCalendar.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        // The file is indented by four spaces, so that it stays readable to people.
        QVERIFY(saved.contains("\n    "));
        const QJsonObject root = QJsonDocument::fromJson(saved).object();
        QCOMPARE(root.value("type").toString(), QStringLiteral("Activity calendar"));
        QCOMPARE(root.value("version").toString(), QStringLiteral("1.0"));
        // The key is spelt "shedule" in the file itself. Import expects the same spelling, so
        // changing it on one side would break the round trip.
        QCOMPARE(root.value("shedule").toArray().size(), 3);

        // The meter's rows give way to the file's.
        chooseArea(page, false);
        // The meter's passive calendar has 2 rows and the file 3, so an import that did nothing
        // cannot pass unnoticed.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QCOMPARE(rows(page)->rowCount(), 2);
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        child(page, "pushButtonImport")->click();
        QCOMPARE(tariffRows(rows(page)), standardRows);

        // Broken and foreign files: the message, and the rows as they were.
        const QList<QPair<QByteArray, QString>> bad = {
            {"{\"type\": \"Activity calendar\", ", "Failed to load json file"},
            {"{\"type\": \"Activity calendar\", \"version\": \"2.0\", \"shedule\": []}", "Incorrect file version!"},
            {"{\"type\": \"Activity calendar\", \"version\": \"1.0\", \"shedule\": [{\"time\": \"01:00:00\", "
             "\"dayType1\": 9, \"dayType2\": 1, \"dayType3\": 1, \"dayType4\": 1}]}",
             "Incorrect data!"},
        };
        // The files fail at successive stages: the first is not complete JSON, the second has
        // another version, and the third passes both checks and fails on its rows. Each needs two
        // answers queued, one for the file dialog and one for the message.
        for (const auto& entry : bad) {
            QFile broken(QStringLiteral("broken.json"));
            QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
            broken.write(entry.first);
            broken.close();
            m->boxes.expect(TestSupport::ModalAnswerer::saveAs(broken.fileName()));
            m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            child(page, "pushButtonImport")->click();
            QCOMPARE(m->boxes.seen().last().text, entry.second);
            QCOMPARE(tariffRows(rows(page)), standardRows);
        }

        // A file that cannot be replaced (no room for the temporary file
        // beside it) stays whole, and the failure is told.
        const QString longPath = QDir::current().absoluteFilePath(QString(250, QLatin1Char('t')) + ".json");
        QFile existing(longPath);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        // The answers are used in the order queued: the path, the question whether to replace the
        // file, and the message of the failure.
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(longPath));
        m->boxes.expect(TestSupport::ModalAnswerer::clickYes()); // replace?
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child(page, "pushButtonExport")->click();
        QCOMPARE(m->boxes.seen().last().icon, int(QMessageBox::Critical));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        // The old content must be intact, which it would not be if the target were opened for
        // writing directly.
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        existing.close();
        QCOMPARE(m->boxes.unexpected(), 0);
        // The log was last cleared by the read above, so these three requests show that no import
        // or export talked to the meter.
        QCOMPARE(tariffRequests(*m), (QStringList{"GET 9", "GET 8", "GET 7"}));
    }

    // A file of more rows than the table holds is refused whole, naming the
    // limit; one that fits is taken. "Add" stops at the same limit.
    void importIsBounded_data()
    {
        // The limit is 16, so 17 is the first count refused. 86400 is one row for each second of a
        // day, the most that distinct times can give. A negative count stands for that many rows
        // with an empty time.
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("taken");
        QTest::newRow("16 rows") << 16 << true;
        QTest::newRow("17 rows") << 17 << false;
        QTest::newRow("86400 rows") << 86400 << false;
        QTest::newRow("17 rows without time") << -17 << false;
    }
    void importIsBounded()
    {
        QFETCH(int, count);
        QFETCH(bool, taken);
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        chooseArea(page, false);
        // Gives the table known rows, so a refused file can be seen to leave them in place.
        child(page, "pushButtonStadart1P")->click();
        QJsonArray array;
        for (int i = 0; i < std::abs(count); ++i) {
            // Row i switches i seconds after midnight, so row 15 is 00:00:15 and even row 86399 is
            // a valid time, 23:59:59. The times are all different and in order, which leaves the
            // number of rows as the reason to refuse.
            const QString time = count < 0 ? QString() : QTime::fromMSecsSinceStartOfDay(i * 1000).toString("hh:mm:ss");
            array.append(QJsonObject{{"time", time}, {"dayType1", 1}, {"dayType2", 1}, {"dayType3", 1}, {"dayType4", 1}});
        }
        QFile file(QStringLiteral("rows.json"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"type", "Activity calendar"}, {"version", "1.0"}, {"shedule", array}})
                       .toJson());
        file.close();
        m->boxes.expect(TestSupport::ModalAnswerer::saveAs(file.fileName()));
        if (!taken)
            m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child(page, "pushButtonImport")->click();
        // Nothing left in the queue means that each dialog expected did open, the refusal's
        // message included.
        QCOMPARE(m->boxes.pending(), 0);
        if (taken) {
            QCOMPARE(rows(page)->rowCount(), count);
            m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            // The table is full after 16 rows: "Add" must tell the limit and leave the count
            // alone.
            child(page, "pushButtonAdd")->click();
            QCOMPARE(rows(page)->rowCount(), count);
            QCOMPARE(m->boxes.seen().last().text, QStringLiteral("The table holds at most 16 rows."));
        } else {
            QCOMPARE(tariffRows(rows(page)), standardRows);
            // The 17 rows without time get this message too, so the count is checked before the
            // times are.
            QCOMPARE(m->boxes.seen().last().text,
                     QStringLiteral("The file holds %1 rows; the table holds at most 16.").arg(std::abs(count)));
        }
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // A table not read is held back and named on the status line; one
    // emptied by the engineer is never written; Remove takes exactly the
    // rows selected.
    void emptyWriteAndRemoveOfTheSelectedRows()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        chooseArea(page, false);
        const DLMS::Variant before = m->server().value(tariffCalendar, 9);
        m->server().clearLog();
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        // Nothing has been read yet: Write answers on the status line, without a box, unlike the
        // emptied table further down.
        child(page, "pushButtonWrite")->click();
        QTRY_COMPARE(statusLines(lines), QStringList{notReadLine});
        QCOMPARE(m->boxes.seen().size(), 0);

        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        // Removed through the model itself, so the table counts as read but holds no rows.
        rows(page)->removeRows(0, rows(page)->rowCount());
        m->server().clearLog();
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child(page, "pushButtonWrite")->click();
        QCOMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(m->boxes.seen().last().text, QStringLiteral("Fill the table"));
        QTest::qWait(200);
        QVERIFY(m->log(tariffCalendar, true).isEmpty());
        QCOMPARE(m->server().value(tariffCalendar, 9), before);

        auto* view = child<QTableView>(page, "tableView");
        QAbstractItemModel* model = rows(page);
        child(page, "pushButtonStadart1P")->click();
        child(page, "pushButtonAdd")->click();
        child(page, "pushButtonAdd")->click();
        // Three standard rows and two added ones.
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(model->index(4, 1).data().toString(), QStringLiteral("-"));
        // Remove needs a selection, and none has been made since the rows were replaced.
        QVERIFY(!child(page, "pushButtonRemove")->isEnabled());

        // Rows 1 and 4, in either order: rows 2, 3 and 5 stay.
        for (bool reversed : {false, true}) {
            // Brings the table back to the same five rows for each order of selection.
            child(page, "pushButtonStadart1P")->click();
            child(page, "pushButtonAdd")->click();
            child(page, "pushButtonAdd")->click();
            // Both added rows would otherwise look alike, and removing row 5 in place of row 4
            // would go unseen.
            model->setData(model->index(3, 1), QTime(12, 0));
            const QStringList all = tariffRows(model);
            QCOMPARE(all.size(), 5);
            // If rows were removed one by one in the order selected, taking out index 0 first
            // would move index 3 to 2, and the wrong row would go next. Running both orders covers
            // this.
            const QList<int> picked = reversed ? QList<int>{3, 0} : QList<int>{0, 3};
            for (int row : picked)
                view->selectionModel()->select(model->index(row, 2), QItemSelectionModel::Select);
            QVERIFY(child(page, "pushButtonRemove")->isEnabled());
            child(page, "pushButtonRemove")->click();
            QCOMPARE(tariffRows(model), (QStringList{all.at(1), all.at(2), all.at(4)}));
            // The selection goes with the rows removed, so the button is disabled again.
            QVERIFY(!child(page, "pushButtonRemove")->isEnabled());
        }
        // The log was last cleared before the empty Write, so none of the adding, replacing and
        // removing reached the meter.
        QVERIFY(m->log(tariffCalendar, true).isEmpty());
    }

    // Rows read from one calendar never go to the other: choosing the other
    // calendar, after the read or while it is under way, shows the table
    // not read. Rows read and left as they are send nothing either.
    void rowsStayWithTheirCalendar_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("switched after the read") << "after" << true;
        QTest::newRow("switched while reading") << "while" << true;
        QTest::newRow("same calendar, unedited") << "never" << false;
    }
    void rowsStayWithTheirCalendar()
    {
        QFETCH(QString, when);
        QFETCH(bool, emptied);
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        QSignalSpy status(&page, &AwesomeTab::statusMessage);
        // The two switching cases read the active calendar and end on the passive one. "never"
        // reads the passive calendar and stays there.
        const bool readActive = when != QLatin1String("never");
        chooseArea(page, readActive);
        m->server().clearLog();
        // Clicked without clickAndWait(), which would return only after the read had finished, too
        // late for the "while" case.
        child(page, "pushButtonReadData")->click();
        if (when == QLatin1String("while"))
            chooseArea(page, false);
        // Waits for all three requests in each case, so in the "while" case the answers of the
        // calendar no longer chosen have come in and must have been dropped.
        QVERIFY(editorWait([&] { return m->log(tariffCalendar, true).size() >= 3 && !page.isBusy() && page.isEnabled(); }));
        if (when == QLatin1String("after")) {
            // Shows that there were rows to lose before the switch.
            QVERIFY(rows(page)->rowCount() > 0);
            chooseArea(page, false);
        }
        QCOMPARE(rows(page)->rowCount() == 0, emptied);

        QCOMPARE(EditedFields::showsNotRead(child<QTableView>(page, "tableView")), emptied);

        const DLMS::Variant passive = m->server().value(tariffCalendar, 9);
        m->server().clearLog();
        child(page, "pushButtonWrite")->click();
        // With nothing sent there is no request to wait for; the status line is what tells that
        // the Write has been dealt with.
        QVERIFY(editorWait([&] { return !status.isEmpty(); }));
        if (emptied)
            QCOMPARE(statusLines(status), QStringList{notReadLine});
        else
            QVERIFY(status.last().at(0).toString().contains(QStringLiteral("nothing to write")));
        QTest::qWait(100);
        QCOMPARE(tariffRequests(*m), QStringList());
        // The passive calendar is the one chosen for the Write, and the rows of the active one
        // must not have ended up in it.
        QCOMPARE(m->server().value(tariffCalendar, 9), passive);
        QCOMPARE(m->boxes.seen().size(), 0);
    }

    // The table shows not read before a read, on a switch of calendar and
    // on a new connection; any change of a cell, even to the value read,
    // is an edit that Write sends.
    void tableShowsNotReadUntilRead()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        auto* view = child<QTableView>(page, "tableView");
        QVERIFY(EditedFields::showsNotRead(view));
        chooseArea(page, false);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QVERIFY(!EditedFields::showsNotRead(view));
        chooseArea(page, true);
        QVERIFY(EditedFields::showsNotRead(view));
        // Going back to the passive calendar does not bring its rows back: a switch forgets them,
        // and another read is needed.
        chooseArea(page, false);
        QVERIFY(EditedFields::showsNotRead(view));
        QCOMPARE(rows(page)->rowCount(), 0);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QVERIFY(!EditedFields::showsNotRead(view));
        m->setReady(false);
        m->setReady(true);
        // Waits for the page to return after the new connection before looking at its state.
        QTRY_VERIFY(page.isEnabled());
        QVERIFY(EditedFields::showsNotRead(view));
        QCOMPARE(rows(page)->rowCount(), 0);

        // The standard timetable is an entry: shown, and written.
        child(page, "pushButtonStadart1P")->click();
        QVERIFY(!EditedFields::showsNotRead(view));

        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        const QModelIndex cell = rows(page)->index(0, 2);
        // Writes the cell's own value back to it. The edit is noted when the cell is set, not by
        // comparing it with the value read, so the Write below must send the table.
        QVERIFY(rows(page)->setData(cell, cell.data(Qt::EditRole), Qt::EditRole));
        QVERIFY(clickAndWait(*m, page, "pushButtonWrite", 1));
        QCOMPARE(tariffRequests(*m), QStringList{"SET 9"});
        QCOMPARE(m->boxes.seen().size(), 0);
    }

    // The page shows day ids 1 to 4 only; the meter's other day profiles,
    // whatever their form and wherever it put them, go back as read and in
    // its order, whether the rows were edited, loaded from a file or replaced
    // by the standard timetable. Rows entered before any read cannot stand
    // for the day table: its other profiles are unknown, so nothing goes.
    void unshownDayProfilesGoBackAsRead_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("read");
        QTest::newRow("unedited") << "none" << true;
        QTest::newRow("cell edited") << "cell" << true;
        QTest::newRow("file imported") << "file" << true;
        QTest::newRow("standard timetable") << "standard" << true;
        QTest::newRow("file imported, not read") << "file" << false;
        QTest::newRow("standard timetable, not read") << "standard" << false;
    }
    void unshownDayProfilesGoBackAsRead()
    {
        QFETCH(QString, edit);
        QFETCH(bool, read);
        auto m = tariffMeter();
        const auto structure = [](const QVector<DLMS::Variant>& fields) { return DLMS::Variant(fields, true); };
        // Builds a day profile whose two actions differ in form: 10:30:00 under the time tag with
        // the script as an OBIS code and a one-byte selector, then 22:21:00 as an octet string
        // with the script as octets and a two-byte selector. Decoding and encoding it anew would
        // even out such differences, so it has to be kept as read.
        const auto unshown = [&](const DLMS::Variant& id, quint8 selector) {
            return structure({id, DLMS::Variant(QVector<DLMS::Variant>{
                                      structure({DLMS::Variant::raw(DLMS::TimeType, QByteArray::fromHex("0A1E00FF")),
                                                 DLMS::Variant(DLMS::Obis(QStringLiteral("0.0.10.0.101.255"))),
                                                 DLMS::Variant(selector)}),
                                      structure({DLMS::Variant(QByteArray::fromHex("161500FF")),
                                                 DLMS::Variant(QByteArray::fromHex("00000A0064FF")),
                                                 DLMS::Variant(quint16(selector + 1))})})});
        };
        // Day ids 1 to 4 as the simulated meter holds them, among others:
        // one under a long-unsigned id, one without actions, one sent twice.
        const QVector<DLMS::Variant> shown = m->server().value(tariffCalendar, 9).elements();
        // The ids not shown stand before, between and after those shown, and the second day comes
        // before the first. Id 9 appears twice with different selectors, 6 and 8, so a profile
        // found by its id alone would be sent twice and the other lost.
        const QVector<DLMS::Variant> held{
            unshown(DLMS::Variant(quint16(7)), 5), shown.at(1), shown.at(0),
            structure({DLMS::Variant(quint8(0)), DLMS::Variant(QVector<DLMS::Variant>())}),
            unshown(DLMS::Variant(quint8(9)), 6), shown.at(2), shown.at(3), unshown(DLMS::Variant(quint8(9)), 8)};
        m->server().setValue(tariffCalendar, 9, DLMS::Variant(held));
        QVERIFY(m->connect());

        WidgetTariffShedule page(m->core());
        chooseArea(page, false);
        if (read)
            QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        if (edit == QLatin1String("cell")) {
            // Column 3 is day id 2, so its tariff from 08:00 changes from 300 to 2.
            QVERIFY(rows(page)->setData(rows(page)->index(1, 3), 2, Qt::EditRole));
        } else if (edit == QLatin1String("standard")) {
            child(page, "pushButtonStadart1P")->click();
        } else if (edit == QLatin1String("file")) {
            QJsonArray schedule;
            for (const char* time : {"00:00:00", "06:30:00"})
                schedule.append(QJsonObject{{"time", time}, {"dayType1", 1}, {"dayType2", 2}, {"dayType3", 3},
                                            {"dayType4", 4}});
            QFile file(QStringLiteral("unshown.json"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QJsonObject root{{"type", "Activity calendar"}, {"version", "1.0"}, {"shedule", schedule}};
            file.write(QJsonDocument(root).toJson());
            file.close();
            m->boxes.expect(TestSupport::ModalAnswerer::saveAs(file.fileName()));
            // The file gives its own two rows, whether or not the table was read before.
            child(page, "pushButtonImport")->click();
            QCOMPARE(rows(page)->rowCount(), 2);
        }
        // Taken after the edit, to be compared with what a fresh read shows once the table has
        // been written.
        const QStringList entered = tariffRows(rows(page));

        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m->server().clearLog();
        child(page, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !page.isBusy() && page.isEnabled(); }));
        const DLMS::Variant written = m->server().value(tariffCalendar, 9);
        // Nothing may be sent in two cases: the table was read but not edited, or rows were
        // entered without a read. In the second, the profiles not shown are unknown and a write
        // would erase them from the meter.
        if (!read || edit == QLatin1String("none")) {
            if (!read)
                QCOMPARE(statusLines(lines), QStringList{QStringLiteral(
                                                 "Tariff schedule: nothing was written: day profile table: not read; "
                                                 "read it from the meter first.")});
            QTest::qWait(100);
            QCOMPARE(tariffRequests(*m), QStringList());
            QCOMPARE(written, DLMS::Variant(held));
            // The import's file dialog is the one box allowed; the refusal to write is told on the
            // status line.
            QCOMPARE(m->boxes.seen().size(), edit == QLatin1String("file") ? 1 : 0);
            return;
        }
        QCOMPARE(tariffRequests(*m), QStringList{"SET 9"});
        QCOMPARE(written.count(), held.size());
        for (int i = 0; i < held.size(); ++i) {
            // Ids are compared with their type for all eight entries, so the long-unsigned id 7
            // must not come back as one byte. Beyond the id, only the profiles shown may differ.
            QCOMPARE(written.at(i).at(0), held.at(i).at(0));
            if (!shown.contains(held.at(i)))
                QCOMPARE(written.at(i), held.at(i));
        }
        // The rows shown are the ones written.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QCOMPARE(tariffRows(rows(page)), entered);
        QCOMPARE(m->boxes.unexpected(), 0);
    }

    // A day table whose re-read the meter refuses leaves none of the rows
    // read before, and a Write sends none of them.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active day table") << true;
        QTest::newRow("passive day table") << false;
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(bool, active);
        auto m = tariffMeter();
        QVERIFY(m->connect());
        WidgetTariffShedule page(m->core());
        chooseArea(page, active);
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QVERIFY(rows(page)->rowCount() > 0);
        // Set after a first good read, so there are old rows that the refused read has to clear.
        m->server().refuseRead(tariffCalendar, active ? 5 : 9, 3);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // Three requests are awaited although the day table, the first one asked for, is refused:
        // the read goes on to the week and season tables.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(rows(page)->rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(child<QTableView>(page, "tableView")));

        // The active calendar of this meter is read-only: nothing to click.
        const bool writable = child(page, "pushButtonWrite")->isEnabled();
        QCOMPARE(writable, !active);
        m->server().clearLog();
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        // Clicking a disabled button does nothing, so on the active calendar this only confirms
        // that nothing is sent. On the passive one the Write is held back with the status line.
        child(page, "pushButtonWrite")->click();
        if (writable)
            QTRY_COMPARE(statusLines(lines), QStringList{notReadLine});
        QTest::qWait(100);
        // Still the one box of the refused read: the Write that was held back opened none.
        QCOMPARE(m->boxes.seen().size(), 1);
        QCOMPARE(tariffRequests(*m), QStringList());
    }

    // The meter's refusals of the table's own requests are shown, naming
    // the attribute.
    void refusedReadAndWriteAreReported()
    {
        auto m = tariffMeter();
        QVERIFY(m->connect());
        // Gives the calendar and its attribute the names under which the messages below must
        // report them.
        m->setObjectName(tariffCalendar, QStringLiteral("Activity calendar"));
        m->setAttributeText(tariffCalendar, 9, QStringLiteral("day_profile_table_passive"));
        WidgetTariffShedule page(m->core());
        chooseArea(page, false);
        // The refusal is for a single read, so the next one succeeds.
        m->server().refuseRead(tariffCalendar, 9, 3, 1);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        QTRY_COMPARE(m->boxes.seen().size(), 1);
        QVERIFY(m->boxes.seen().last().text.contains(QStringLiteral("Reading error")));
        QVERIFY(m->boxes.seen().last().text.contains(QStringLiteral("day_profile_table_passive")));
        QCOMPARE(rows(page)->rowCount(), 0);

        // A good read is needed before the refused write: without it the Write would be held back
        // as not read and would never reach the meter.
        QVERIFY(clickAndWait(*m, page, "pushButtonReadData", 3));
        // Makes an edit, since rows left as read are not sent.
        child(page, "pushButtonStadart1P")->click();
        m->server().refuseWrite(tariffCalendar, 9, 3, 1);
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(clickAndWait(*m, page, "pushButtonWrite", 1));
        // The second box in all: the first was the refused read, and the good read between them
        // opened none.
        QTRY_COMPARE(m->boxes.seen().size(), 2);
        QVERIFY(m->boxes.seen().last().text.contains(QStringLiteral("Writing error")));
        QVERIFY(m->boxes.seen().last().text.contains(QStringLiteral("day_profile_table_passive")));
        // The chain stops at the refused day table.
        QCOMPARE(tariffRequests(*m), QStringList{"SET 9"});
    }
};

// The class is declared in a source file, so its moc output is included right after it; without
// that include the signals and slots code of the class would be missing at link time.
KALVIO_TEST(WidgetTariffSheduleTest)
#include "tst_WidgetTariffSheduleTest.moc"
