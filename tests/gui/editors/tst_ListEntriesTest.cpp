/*
 * Drives editor pages through their own buttons against a simulated DLMS meter and checks what
 * that meter was sent. A test starts with open(), which fills the server, lets the test put its
 * values in place and connects; it then builds a page, reads, edits rows and writes. The server
 * logs its requests, so clearLog() comes before the step under check and received() picks out what
 * followed. differences() holds a written list against the expected one, with typesOf() judging
 * the new entries. Pages are locals of the tests and work on the meter's core, so the meter has to
 * outlive them.
 */
#include "AppSettings.h"
#include "EditorActivityCalendar.h"
#include "EditorHolidays.h"
#include "EditorLcd.h"
#include "EditorMeter.h"
#include "EditorPushSetup.h"
#include "EditorRegisterActivation.h"
#include "EditorSingleActionSchedule.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "SimTariffObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

using DLMS::Variant;

// The flag makes the value a structure; without it, as in ar(), the same elements make an array.
// typesOf() and differences() treat the two differently, so they are not interchangeable.
Variant st(const QVector<Variant>& elements) { return Variant(elements, true); }
Variant ar(const QVector<Variant>& elements) { return Variant(elements); }
// The hex digits become the bytes of the value as they are, under the given type tag, so a test
// can hold a date or time in a type of its choice.
Variant tagged(quint8 type, const char* hex) { return Variant::raw(type, QByteArray::fromHex(hex)); }

// The types of a value: a structure's in order, a list's once for each kind
// of entry it holds, whatever their number.
QString typesOf(const Variant& value)
{
    // Every field counts here, in its place: a structure with a field more, a field less or two
    // fields swapped gives another text.
    if (value.type() == DLMS::Structure) {
        QStringList fields;
        for (const Variant& element : value.elements())
            fields << typesOf(element);
        return QStringLiteral("{%1}").arg(fields.join(QLatin1Char(',')));
    }
    // Kinds are kept in the order they first appear, so a list of one entry matches a list of five
    // of the same kind. An empty list gives "[]", which matches only another empty list; a new
    // entry holding a list therefore needs something in it before its types can be compared.
    if (value.type() == DLMS::Array) {
        QStringList kinds;
        for (const Variant& element : value.elements()) {
            const QString kind = typesOf(element);
            if (!kinds.contains(kind))
                kinds << kind;
        }
        return QStringLiteral("[%1]").arg(kinds.join(QLatin1Char('|')));
    }
    return QString::number(value.type());
}

// Each entry written where `expected` holds one goes in its bytes; each other
// one (a null entry of `expected`) is new and goes in the types of `beside`.
QString differences(const Variant& written, const QVector<Variant>& expected, const Variant& beside)
{
    // These two checks return early because the loop below indexes both lists by the same i; past
    // them, each i is in range for both.
    if (written.type() != DLMS::Array)
        return QStringLiteral("no list written: %1").arg(EditorMeter::text(written));
    if (written.count() != expected.size())
        return QStringLiteral("%1 entries written, %2 expected: %3")
            .arg(written.count())
            .arg(expected.size())
            .arg(EditorMeter::text(written));
    QStringList wrong;
    for (int i = 0; i < expected.size(); ++i) {
        const Variant& entry = written.at(i);
        // A null in `expected` is the marker for a new entry and is never compared as a value. For
        // a kept entry the text form decides; for a new one only the types do, since its contents
        // are the editor's defaults or what the test typed.
        if (!expected.at(i).isNull() && EditorMeter::text(entry) != EditorMeter::text(expected.at(i)))
            wrong << QStringLiteral("entry %1: %2, read %3").arg(i).arg(EditorMeter::text(entry), EditorMeter::text(expected.at(i)));
        else if (expected.at(i).isNull() && typesOf(entry) != typesOf(beside))
            wrong << QStringLiteral("new entry %1: types %2, beside %3").arg(i).arg(typesOf(entry), typesOf(beside));
    }
    // Empty means no difference, which is what the callers test for; otherwise there is one line
    // for each wrong entry, so a failure shows them together.
    return wrong.join(QLatin1Char('\n'));
}

// What the meter was sent, in order: the SETs of an attribute or the
// arguments of a method.
QVector<Variant> received(EditorMeter& m, const DLMS::Obis& name, SimDlmsServer::Service service, quint8 index)
{
    // The log is read from its last clearing on. `index` is an attribute for a Set and a method
    // for an Action, so both the service and the index must match.
    QVector<Variant> values;
    for (const SimDlmsServer::Request& request : m.server().requests()) {
        if (request.service == service && request.logicalName == name && request.index == index)
            values << request.parameter;
    }
    return values;
}

QVector<Variant> sets(EditorMeter& m, const DLMS::Obis& name, quint8 attribute)
{
    return received(m, name, SimDlmsServer::Service::Set, attribute);
}

bool idle(AwesomeTab& page)
{
    // Buttons may be disabled while a page works, and click() refuses a disabled one, so the tests
    // wait here before the next press. It also lets late requests arrive before they are counted.
    return editorWait([&] { return page.isEnabled() && !page.isBusy(); });
}

bool click(AwesomeTab& page, const char* name)
{
    // A button that is missing, disabled or hidden within the page fails the test by the returned
    // false and a named warning, where calling click() on a disabled button would silently do
    // nothing.
    auto* button = page.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button || !button->isEnabled() || !button->isVisibleTo(&page)) {
        qWarning("no button %s to click", name);
        return false;
    }
    // Slots connected directly run before this returns, including a modal dialog they open. That
    // is why the tests queue their answers with boxes.expect() before they click.
    button->click();
    return true;
}

void selectRows(QAbstractItemView* view, const QList<int>& rows, const QModelIndex& parent = QModelIndex())
{
    // Clearing first makes the selection exactly `rows`. The current index is not moved by this,
    // so a test that also needs a current row has to set it itself. For a tree, `parent` chooses
    // the level the row numbers belong to.
    view->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0, parent),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A special day: index double-long-unsigned, the date under its own tag,
// day id long-unsigned, none of them the class's types.
Variant specialDay(quint32 index, const char* date, quint16 dayId)
{
    return st({Variant(index), tagged(DLMS::DateType, date), Variant(dayId)});
}

Variant specialDaysRead()
{
    // Built anew on each call, so the tests can state their expected entries from the same source
    // that filled the meter, whatever the editor did in between.
    return ar({specialDay(0, "FFFF0101FF", 2), specialDay(1, "FFFF0509FF", 2), specialDay(2, "07EA0308FF", 1)});
}

// The calendar's passive tables with each number, date and time in a type
// other than the class's: seasons start under the date-time tag, day ids are
// long-unsigned, an action's time is under the time tag and its selector
// unsigned.
void retypeCalendar(SimDlmsServer& server)
{
    // Attributes 7, 8 and 9 are the passive seasons, weeks and days. Each is taken into a local
    // value, changed through references in the loops and put back with setValue(), without which
    // the meter would keep its default types.
    const DLMS::Obis& name = SimDefaultMeter::activityCalendar;
    Variant seasons = server.value(name, 7);
    for (Variant& season : seasons.elements())
        season.at(1) = Variant::raw(DLMS::DateTimeType, season.at(1).toOctetString());
    server.setValue(name, 7, seasons);
    Variant weeks = server.value(name, 8);
    for (Variant& week : weeks.elements()) {
        // Element 0 of a week is its name and stays as it is; elements 1 to 7 are the day ids of
        // the seven weekdays.
        for (int day = 1; day <= 7; ++day)
            week.at(day) = Variant(quint16(week.at(day).toInt()));
    }
    server.setValue(name, 8, weeks);
    Variant days = server.value(name, 9);
    for (Variant& day : days.elements()) {
        day.at(0) = Variant(quint16(day.at(0).toInt()));
        // Element 1 of a day is its list of actions. Within an action only elements 0 and 2 change
        // type; element 1 keeps the one it had.
        for (Variant& action : day.at(1).elements()) {
            action.at(0) = Variant::raw(DLMS::TimeType, action.at(0).toOctetString());
            action.at(2) = Variant(quint8(action.at(2).toInt()));
        }
    }
    server.setValue(name, 9, days);
}

} // namespace

// Lists with Add and Remove, read from a meter that holds their entries in
// types other than the class's: after one entry removed and one added, the
// entries kept go back exactly as read and the new one in the types of the
// entries read beside it. The meter's received bytes are the witness.
class ListEntriesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid only after open(): init() leaves the pointer null before each test.
    EditorMeter& m() { return *m_meter; }

    bool open(const QString& firmware, const std::function<void(SimDlmsServer&)>& prepare)
    {
        // The order matters: `prepare` reads and changes objects that addObjects() puts in place,
        // and it has to be done before the connection and any reading. The result is that of
        // connect(), so callers wrap the whole in QVERIFY.
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), firmware);
        SimDefaultMeter::addObjects(m().server());
        prepare(m().server());
        return m().connect();
    }

    bool readSpecialDays(EditorSpecialDays& page, int rows)
    {
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableView"));
        page.show();
        // The row count alone may be reached while the page is still at work, so the wait asks for
        // both, and idle() then also requires the page to be enabled again.
        return click(page, "pushButtonReadData")
            && editorWait([&] { return view->model()->rowCount() == rows && !page.isBusy(); }) && idle(page);
    }

    // Write pressed: the one SET of the list, against the entries expected
    // (null: a new one, in the types of `beside`). Empty when it holds.
    QString writtenOnce(AwesomeTab& page, const char* button, const DLMS::Obis& name, quint8 attribute,
                        const QVector<Variant>& expected, const Variant& beside)
    {
        // With the log cleared, what sets() finds comes from this press alone. The first wait ends
        // at the first SET; idle() then gives a second one time to arrive, so that the count below
        // can catch it.
        m().server().clearLog();
        if (!click(page, button) || !editorWait([&] { return !sets(m(), name, attribute).isEmpty(); }) || !idle(page))
            return QStringLiteral("no Write");
        const QVector<Variant> sent = sets(m(), name, attribute);
        if (sent.size() != 1)
            return QStringLiteral("%1 SETs").arg(sent.size());
        return differences(sent.first(), expected, beside);
    }

private slots:
    // Each test makes its own meter in open(), with the firmware and values it needs, so none is
    // kept from the test before.
    void init() { m_meter.reset(); }
    // The start mode lives in a settings object shared by the process. pushObjects() sets it to 2,
    // and without the reset here that mode would carry over into the tests after it, also when
    // that test fails halfway.
    void cleanup()
    {
        m_meter.reset();
        AppSettings::instance()->setStartModeForTests(0);
    }

    // Row 1 removed (the rows after it take their row numbers), one added.
    void specialDays()
    {
        QVERIFY(open(QStringLiteral("2.0.0"), [](SimDlmsServer& server) {
            server.setValue(SimDefaultMeter::specialDays, 2, specialDaysRead());
        }));
        EditorSpecialDays page(m().core(), DLMS::Obis());
        QVERIFY(readSpecialDays(page, 3));
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableView"));
        // Rows 0, 1 and 2 become 0 and 2 after the removal; the last one is renumbered to 1, and
        // the row added then takes 2.
        selectRows(view, {1});
        QVERIFY(click(page, "pushButtonDelete"));
        QVERIFY(click(page, "pushButtonAdd"));
        QCOMPARE(view->model()->rowCount(), 3);
        // Columns 2 and 3 are the day and the month. 25 and 12 become the bytes 19 and 0C, which
        // gives the date FFFF0C19FF expected below, with year and weekday left unspecified.
        QVERIFY(view->model()->setData(view->model()->index(2, 2), 25));
        QVERIFY(view->model()->setData(view->model()->index(2, 3), 12));
        m().server().clearLog();
        QVERIFY(click(page, "pushButtonWriteData"));
        QVERIFY(editorWait([&] { return !sets(m(), SimDefaultMeter::specialDays, 2).isEmpty(); }));
        QVERIFY(idle(page));

        const Variant read = specialDaysRead();
        // The new entry is spelled out in full, not only by its types: index 2, the date typed
        // above and day id 0, since the test never sets a day id.
        const Variant expected =
            ar({read.at(0), specialDay(1, "07EA0308FF", 1), specialDay(2, "FFFF0C19FF", 0)});
        const QVector<Variant> sent = sets(m(), SimDefaultMeter::specialDays, 2);
        // One SET means the table went in a single piece; with the older firmware of the next test
        // there are two.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(EditorMeter::text(sent.first()), EditorMeter::text(expected));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The maker's older firmware empties the table first, then sends the
    // rows: in the types read; refused, the engineer is told the meter's
    // table is now empty.
    void specialDaysAfterTheEmptyTable_data()
    {
        // The test below runs once for each row, with init() and cleanup() around each run, so the
        // refusal set up in one does not reach the other.
        QTest::addColumn<bool>("rowsRefused");
        QTest::newRow("rows taken") << false;
        QTest::newRow("rows refused") << true;
    }
    void specialDaysAfterTheEmptyTable()
    {
        QFETCH(bool, rowsRefused);
        QVERIFY(open(QStringLiteral("1.17.0"), [](SimDlmsServer& server) {
            server.setValue(SimDefaultMeter::specialDays, 2, specialDaysRead());
        }));
        EditorSpecialDays page(m().core(), DLMS::Obis());
        QVERIFY(readSpecialDays(page, 3));
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableView"));
        selectRows(view, {0});
        QVERIFY(click(page, "pushButtonDelete"));
        m().server().clearLog();
        // The refusal is armed after the reading and just before Write. The checks below expect
        // the emptying SET to be accepted and the one with the rows to be refused. Two message
        // boxes follow, so two answers are queued; a box without one would count as unexpected.
        if (rowsRefused) {
            m().server().refuseWriteAfter(SimDefaultMeter::specialDays, 2, 1, 3, 1);
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        }
        QVERIFY(click(page, "pushButtonWriteData"));
        // Both SETs are awaited in either case, because the log holds a refused request too.
        QVERIFY(editorWait([&] { return sets(m(), SimDefaultMeter::specialDays, 2).size() == 2; }));
        QVERIFY(idle(page));

        const Variant read = specialDaysRead();
        const QVector<Variant> sent = sets(m(), SimDefaultMeter::specialDays, 2);
        QCOMPARE(EditorMeter::text(sent.at(0)), EditorMeter::text(ar({})));
        // The rows after the one removed take their row numbers.
        QCOMPARE(EditorMeter::text(sent.at(1)), EditorMeter::text(ar({specialDay(0, "FFFF0509FF", 2), specialDay(1, "07EA0308FF", 1)})));
        if (rowsRefused) {
            // The boxes can come after the page is idle, hence the retrying comparison. The texts
            // are joined because the message may stand in either of the two.
            QTRY_COMPARE(m().boxes.seen().size(), 2);
            QStringList texts;
            for (const TestSupport::ModalSeen& seen : m().boxes.seen())
                texts << seen.text;
            QVERIFY2(texts.join(QLatin1Char('\n')).contains(QStringLiteral("The meter's table is now empty.")),
                     qPrintable(texts.join(QStringLiteral("\n---\n"))));
            // The refused rows have left nothing behind: the meter still holds the empty list of
            // the first SET.
            QCOMPARE(m().server().value(SimDefaultMeter::specialDays, 2), ar({}));
        } else {
            QCOMPARE(EditorMeter::text(m().server().value(SimDefaultMeter::specialDays, 2)), EditorMeter::text(sent.at(1)));
        }
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A table at its limit takes no more rows, and the engineer is told why.
    void specialDaysAtTheLimitSaySo()
    {
        QVERIFY(open(QStringLiteral("2.0.0"), [](SimDlmsServer& server) {
            // The entries get the indexes 0 to 254, so the table holds 255 rows and one more would
            // pass the limit.
            QVector<Variant> days;
            for (int i = 0; i < 255; ++i)
                days << st({Variant(quint16(i)), Variant(QByteArray::fromHex("FFFF0101FF")), Variant(quint8(2))});
            server.setValue(SimDefaultMeter::specialDays, 2, ar(days));
        }));
        EditorSpecialDays page(m().core(), DLMS::Obis());
        QVERIFY(readSpecialDays(page, 255));
        m().server().clearLog();
        // Queued before the click, since the warning opens during it.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(click(page, "pushButtonAdd"));
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        // The text has to name the limit itself. The checks after it show that the refusal stays
        // on the page: the row count is unchanged and the meter got no request.
        QCOMPARE(m().boxes.seen().first().icon, int(QMessageBox::Warning));
        QVERIFY2(m().boxes.seen().first().text.contains(QStringLiteral("255")), qPrintable(m().boxes.seen().first().text));
        QCOMPARE(page.findChild<QTableView*>(QStringLiteral("tableView"))->model()->rowCount(), 255);
        QVERIFY(m().server().requests().isEmpty());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The passive calendar: a season and a week removed and added, a day
    // removed and added with an action, an action removed from another day.
    void calendarTables()
    {
        const DLMS::Obis& name = SimDefaultMeter::activityCalendar;
        QVERIFY(open(QStringLiteral("2.0.0"), retypeCalendar));
        EditorActivityCalendar page(m().core(), name);
        page.show();
        // The passive tables are chosen before reading, so that the views hold the attributes
        // retypeCalendar() changed and Write goes to 7, 8 and 9.
        page.findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
        auto* dayView = page.findChild<QTreeView*>(QStringLiteral("treeView"));
        auto* weekView = page.findChild<QTableView*>(QStringLiteral("tableViewWeekTable"));
        auto* seasonView = page.findChild<QTableView*>(QStringLiteral("tableView_3"));
        QVERIFY(click(page, "pushButtonRead"));
        // The three tables are waited for together, as the row numbers used below assume them
        // complete: seven days, two weeks and two seasons.
        QVERIFY(editorWait([&] {
            return dayView->model()->rowCount() == 7 && weekView->model()->rowCount() == 2
                && seasonView->model()->rowCount() == 2;
        }));
        QVERIFY(idle(page));

        // "All year" and its week "Flat" go, a season and a week come.
        selectRows(seasonView, {0});
        QVERIFY(click(page, "pushButtonSeasonProfileRemove"));
        selectRows(weekView, {0});
        QVERIFY(click(page, "pushButtonWeekProfileRemove"));
        QVERIFY(click(page, "pushButtonWeekProfileAdd"));
        QVERIFY(click(page, "pushButtonSeasonProfileAdd"));
        // Day 1 loses its second action; day 0 goes and comes back with one.
        QAbstractItemModel* days = dayView->model();
        // Days are the top rows of the tree and actions their children, so row 1 under day 1 is
        // its second action. This comes before day 0 is removed, which would move day 1 up to row
        // 0.
        selectRows(dayView, {1}, days->index(1, 0));
        QVERIFY(click(page, "pushButtonDayProfileRemove"));
        selectRows(dayView, {0});
        QVERIFY(click(page, "pushButtonDayProfileRemove"));
        QVERIFY(click(page, "pushButtonDayProfileAdd"));
        QCOMPARE(days->rowCount(), 7);
        // The added day is the last row, 6. It is made current as well as selected, because
        // selectRows() leaves the current index alone.
        dayView->setCurrentIndex(days->index(6, 0));
        selectRows(dayView, {6});
        // Without an action the new day's list would read "[]" in typesOf() and could not match
        // the types of the day read beside it.
        QVERIFY(click(page, "pushButtonAddShedule"));
        QCOMPARE(days->rowCount(days->index(6, 0)), 1);

        // Taken before Write, which replaces these values in the meter; afterwards there would be
        // nothing left to compare the kept entries with.
        const Variant seasons = m().server().value(name, 7);
        const Variant weeks = m().server().value(name, 8);
        const Variant dayTable = m().server().value(name, 9);
        m().server().clearLog();
        QVERIFY(click(page, "pushButtonWrite"));
        QVERIFY(editorWait([&] { return !sets(m(), name, 7).isEmpty(); }));
        QVERIFY(idle(page));

        QCOMPARE(sets(m(), name, 7).size(), 1);
        QCOMPARE(sets(m(), name, 8).size(), 1);
        QCOMPARE(sets(m(), name, 9).size(), 1);
        // Entry 0 was removed, so the entry read at 1 is now first and the new one second. The
        // removed entry still serves as the pattern for the types.
        QString problem = differences(sets(m(), name, 7).first(), {seasons.at(1), Variant()}, seasons.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = differences(sets(m(), name, 8).first(), {weeks.at(1), Variant()}, weeks.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Written by day id: the new day 0 first.
        Variant dayOne = dayTable.at(1);
        // Does to the expected day what the page did to its own: the second action goes, and the
        // first stays as read.
        dayOne.at(1).elements().remove(1);
        // Seven entries: a null for the new day, day 1 with its shortened list, then days 2 to 6
        // untouched, although the page shows the new day last.
        QVector<Variant> keptDays{Variant(), dayOne};
        for (int day = 2; day < 7; ++day)
            keptDays << dayTable.at(day);
        problem = differences(sets(m(), name, 9).first(), keptDays, dayTable.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The push object list, in the develop mode: the middle entry removed,
    // two added.
    void pushObjects()
    {
        const DLMS::Obis name(QStringLiteral("0.0.25.9.0.255"));
        QVERIFY(open(QStringLiteral("2.0.0"), [&name](SimDlmsServer& server) {
            SimObjects::addPushSetup(server, name, 0);
            // The attribute index as a long, the data index unsigned.
            const auto definition = [](quint16 classId, const char* logicalName, qint16 attribute) {
                // The fields are class id, logical name, attribute index and data index; the last
                // two carry the types that differ.
                return st({Variant(classId), Variant(DLMS::Obis(QString::fromLatin1(logicalName))),
                           Variant(attribute), Variant(quint8(0))});
            };
            server.setValue(name, 2,
                            ar({definition(8, "0.0.1.0.0.255", 2), definition(3, "1.0.1.8.0.255", 2),
                                definition(3, "1.0.1.7.0.255", 2)}));
        }));
        // The meter's world brings settings of its own.
        AppSettings::instance()->setStartModeForTests(2);
        // Built after the start mode is set, so the page finds that mode from its constructor on.
        EditorPushSetup page(m().core(), name);
        page.show();
        auto* list = page.findChild<QListWidget*>(QStringLiteral("listWidget"));
        QVERIFY(click(page, "pushButtonRead"));
        QVERIFY(editorWait([&] { return list->count() == 3; }));
        QVERIFY(idle(page));

        // Row 1 is the middle entry, so the two kept ones are those read at 0 and 2.
        list->setCurrentRow(1);
        QVERIFY(click(page, "pushButtonRemoveObjectDefinition"));
        auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidgetPushObjectList"));
        // Each press adds a tab at the end, so the field to fill is looked up in the last tab. The
        // two names differ, which keeps the new entries distinct.
        for (const char* logicalName : {"0.0.96.1.0.255", "0.0.96.1.1.255"}) {
            QVERIFY(click(page, "pushButtonAddObjectDefinition"));
            auto* added = tabs->widget(tabs->count() - 1)->findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"));
            QVERIFY(added);
            added->setText(QString::fromLatin1(logicalName));
        }
        // Three read, one removed and two added leave four.
        QCOMPARE(list->count(), 4);

        // Adding and removing have so far changed the page only, so the meter still holds the list
        // as read.
        const Variant read = m().server().value(name, 2);
        const QString problem = writtenOnce(page, "pushButtonWritePushObjectList", name, 2,
                                            {read.at(0), read.at(2), Variant(), Variant()}, read.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The register activation changes its lists through methods: a mask
    // and a register added go in the types of the entries read, a mask
    // deleted leaves the others as they were.
    void registerActivation()
    {
        const DLMS::Obis& name = SimDefaultMeter::registerActivation;
        QVERIFY(open(QStringLiteral("2.0.0"), [&name](SimDlmsServer& server) {
            // Class ids double-long-unsigned, mask indexes long-unsigned.
            Variant registers = server.value(name, 2);
            // Element 0 of a register entry is its class id. In a mask, below, element 1 is the
            // list of register indexes, and element 0, its name, is left alone.
            for (Variant& entry : registers.elements())
                entry.at(0) = Variant(quint32(entry.at(0).toInt()));
            server.setValue(name, 2, registers);
            Variant masks = server.value(name, 3);
            for (Variant& mask : masks.elements()) {
                for (Variant& index : mask.at(1).elements())
                    index = Variant(quint16(index.toInt()));
            }
            server.setValue(name, 3, masks);
        }));
        EditorRegisterActivation page(m().core(), name);
        page.show();
        auto* registers = page.findChild<QTableView*>(QStringLiteral("tableViewRegister"));
        auto* masks = page.findChild<QTableView*>(QStringLiteral("tableViewMasks"));
        QVERIFY(click(page, "pushButtonRead"));
        QVERIFY(editorWait([&] { return registers->model()->rowCount() == 2 && masks->model()->rowCount() == 3; }));
        QVERIFY(idle(page));
        // Each change here goes to the meter at once, without a Write button, so the lists are
        // kept before the first of them.
        const Variant registersRead = m().server().value(name, 2);
        const Variant masksRead = m().server().value(name, 3);
        m().server().clearLog();

        // The handler runs while the dialog is open, inside the click below. It picks class 3
        // first and then the object by its logical name, and its OK closes the dialog so that
        // click() can return.
        m().boxes.expect([](QWidget* dialog) {
            auto* classes = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxClass"));
            classes->setCurrentIndex(classes->findData(3));
            auto* objects = dialog->findChild<QComboBox*>(QStringLiteral("comboBoxObject"));
            objects->setCurrentIndex(objects->findData(QStringLiteral("1.0.1.8.0.255")));
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOk"))->click();
        });
        QVERIFY(click(page, "pushButtonAddRegister"));
        QVERIFY(editorWait([&] { return registers->model()->rowCount() == 3; }));
        QVERIFY(idle(page));
        // The new mask names a single register, the one in row 0. typesOf() counts kinds and not
        // entries, so it can still be matched with a mask that holds more.
        m().boxes.expect([](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("T3"));
            selectRows(dialog->findChild<QTableView*>(QStringLiteral("tableView")), {0});
            dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOk"))->click();
        });
        QVERIFY(click(page, "pushButtonAddMask"));
        QVERIFY(editorWait([&] { return masks->model()->rowCount() == 4; }));
        QVERIFY(idle(page));
        // Three masks were read and the new one is row 3, so row 1 is the second mask read.
        // Deleting asks for confirmation, answered with Yes.
        selectRows(masks, {1});
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        QVERIFY(click(page, "pushButtonDeleteMask"));
        QVERIFY(editorWait([&] { return masks->model()->rowCount() == 3; }));
        QVERIFY(idle(page));

        // Method 3 gets the mask's name alone, and exactly once; the name shows that the selected
        // row was the one deleted.
        QCOMPARE(received(m(), name, SimDlmsServer::Service::Action, 3),
                 QVector<Variant>{Variant(QByteArray("T2"))});
        // Here the meter's own lists are compared after its methods ran, as no list was written
        // whole. Of the masks, those read at 0 and 2 remain and the new one follows.
        QString problem = differences(m().server().value(name, 2), {registersRead.at(0), registersRead.at(1), Variant()},
                                      registersRead.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        problem = differences(m().server().value(name, 3), {masksRead.at(0), masksRead.at(2), Variant()},
                              masksRead.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The display list: the first entry deleted, two added.
    void displayList()
    {
        const DLMS::Obis name = SimObjects::displayListName(1);
        QVERIFY(open(QStringLiteral("2.0.0"), [&name](SimDlmsServer& server) {
            SimObjects::addDisplayList(server, 1, {{3, SimDefaultMeter::energy, 2}, {8, SimDefaultMeter::clock, 2}});
            // The attribute index unsigned, the data index double-long-unsigned.
            Variant list = server.value(name, 3);
            // Elements 2 and 3 of an entry are the attribute index and the data index.
            for (Variant& entry : list.elements()) {
                entry.at(2) = Variant(quint8(entry.at(2).toInt()));
                entry.at(3) = Variant(quint32(entry.at(3).toInt()));
            }
            server.setValue(name, 3, list);
        }));
        EditorLcd page(m().core(), name);
        page.show();
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableView"));
        QVERIFY(click(page, "pushButtonReadAll"));
        QVERIFY(editorWait([&] { return view->model()->rowCount() == 2; }));
        QVERIFY(idle(page));
        view->selectRow(0);
        QVERIFY(click(page, "pushButtonDeleteRow"));
        // The dialog's first choice, then another attribute of it.
        for (int attribute = 0; attribute < 2; ++attribute) {
            // The handler is stored and runs later, so it takes its own copy of `attribute`. The
            // two runs choose different attributes, so the two added entries are not duplicates.
            m().boxes.expect([attribute](QWidget* dialog) {
                dialog->findChild<QComboBox*>(QStringLiteral("comboBoxAttribute"))->setCurrentIndex(attribute);
                dialog->findChild<QPushButton*>(QStringLiteral("pushButtonOk"))->click();
            });
            QVERIFY(click(page, "pushButtonAddRow"));
        }
        // Two read, one deleted and two added leave three rows, none of them written yet.
        QCOMPARE(view->model()->rowCount(), 3);

        const Variant read = m().server().value(name, 3);
        const QString problem =
            writtenOnce(page, "pushButtonWriteAll", name, 3, {read.at(1), Variant(), Variant()}, read.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The execution times, each under the time and date tags: the first
    // removed, one added.
    void executionTimes()
    {
        const DLMS::Obis& name = SimDefaultMeter::endOfBillingPeriod;
        QVERIFY(open(QStringLiteral("2.0.0"), [&name](SimDlmsServer& server) {
            // The time comes first in each entry and the date second. The two entries differ in
            // both, so keeping the wrong one would show.
            server.setValue(name, 4,
                            ar({st({tagged(DLMS::TimeType, "173B00FF"), tagged(DLMS::DateType, "FFFFFFFFFF")}),
                                st({tagged(DLMS::TimeType, "00000000"), tagged(DLMS::DateType, "FFFFFFFEFF")})}));
        }));
        EditorSingleActionSchedule page(m().core(), name);
        page.show();
        auto* view = page.findChild<QTableView*>(QStringLiteral("tableViewExecutionTime"));
        QVERIFY(click(page, "pushButtonRead"));
        QVERIFY(editorWait([&] { return view->model()->rowCount() == 2; }));
        QVERIFY(idle(page));
        // Only the cell in column 0 is selected, not the whole row, and Remove is expected to take
        // the entry from that.
        view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
        QVERIFY(click(page, "pushButtonRemove"));
        QVERIFY(click(page, "pushButtonAdd"));
        QCOMPARE(view->model()->rowCount(), 2);

        // Still the list as read, since the page has not written yet. Entry 1 is expected first,
        // followed by the added one.
        const Variant read = m().server().value(name, 4);
        const QString problem = writtenOnce(page, "pushButtonWrite", name, 4, {read.at(1), Variant()}, read.at(0));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(m().boxes.unexpected(), 0);
    }
};

KALVIO_TEST(ListEntriesTest)
#include "tst_ListEntriesTest.moc"
