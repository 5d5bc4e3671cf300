#include "AwesomeTab.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorHolidays.h"
#include "EditorMeter.h"
#include "EditorPushSetup.h"
#include "EditorSingleActionSchedule.h"
#include "SimDefaultMeter.h"
#include "SimObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QAbstractItemModel>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using DLMS::Variant;

const DLMS::Obis scheduleName(QStringLiteral("0.0.15.0.0.255"));
const DLMS::Obis pushName(QStringLiteral("0.0.25.9.0.255"));

Variant structureOf(const QVector<Variant>& elements)
{
    return Variant(elements, true);
}

Variant octets(const QByteArray& hex)
{
    return Variant(QByteArray::fromHex(hex));
}

// A table of dates on one of the pages: what the meter holds in its two rows,
// where the page shows them and how the meter keeps them.
struct DateTable {
    std::function<void(SimDlmsServer&, const QByteArray&, const QByteArray&)> hold;
    std::function<AwesomeTab*(DlmsApp::Core*)> make;
    const char* view;
    QMap<QString, int> columns;
    const char* read;
    const char* write;
    DLMS::Obis name;
    quint8 attribute;
    // The date (five bytes) of each row the meter holds.
    std::function<QByteArray(const Variant&, int)> dateOf;
    bool passive = false;
};

// A date-time of twelve bytes from its date and the rest.
QByteArray dateTime(const QByteArray& date, const char* rest)
{
    return date + rest;
}

DateTable dateTable(const QString& page)
{
    DateTable t;
    if (page == QLatin1String("single action schedule")) {
        t.hold = [](SimDlmsServer& server, const QByteArray& first, const QByteArray& second) {
            SimObjects::addSingleActionSchedule(server, scheduleName);
            server.setValue(scheduleName, 4,
                            Variant(QVector<Variant>{structureOf({octets("173B0000"), octets(first)}),
                                                     structureOf({octets("0C000000"), octets(second)})}));
        };
        t.make = [](DlmsApp::Core* core) { return new EditorSingleActionSchedule(core, scheduleName); };
        t.view = "tableViewExecutionTime";
        t.columns = {{"day", 0}, {"month", 1}, {"year", 2}, {"time", 3}};
        t.read = "pushButtonRead";
        t.write = "pushButtonWrite";
        t.name = scheduleName;
        t.attribute = 4;
        t.dateOf = [](const Variant& value, int row) { return value.at(row).at(1).toOctetString(); };
    } else if (page == QLatin1String("calendar season")) {
        t.hold = [](SimDlmsServer& server, const QByteArray& first, const QByteArray& second) {
            server.setValue(SimDefaultMeter::activityCalendar, 7,
                            Variant(QVector<Variant>{
                                structureOf({Variant(QByteArray("All year")),
                                             octets(dateTime(first, "00000000800000")), Variant(QByteArray("Flat"))}),
                                structureOf({Variant(QByteArray("Holidays")),
                                             octets(dateTime(second, "00000000800000")),
                                             Variant(QByteArray("Weekend"))})}));
        };
        t.make = [](DlmsApp::Core* core) {
            return new EditorActivityCalendar(core, SimDefaultMeter::activityCalendar);
        };
        t.view = "tableView_3";
        t.columns = {{"year", 1}, {"month", 2}, {"day", 3}, {"time", 4}};
        t.read = "pushButtonRead";
        t.write = "pushButtonWrite";
        t.name = SimDefaultMeter::activityCalendar;
        t.attribute = 7;
        t.dateOf = [](const Variant& value, int row) { return value.at(row).at(1).toOctetString().left(5); };
        t.passive = true;
    } else if (page == QLatin1String("special day")) {
        t.hold = [](SimDlmsServer& server, const QByteArray& first, const QByteArray& second) {
            server.setValue(SimDefaultMeter::specialDays, 2,
                            Variant(QVector<Variant>{
                                structureOf({Variant(quint16(1)), octets(first), Variant(quint8(1))}),
                                structureOf({Variant(quint16(2)), octets(second), Variant(quint8(1))})}));
        };
        t.make = [](DlmsApp::Core* core) { return new EditorSpecialDays(core, DLMS::Obis()); };
        t.view = "tableView";
        t.columns = {{"day id", 1}, {"day", 2}, {"month", 3}, {"year", 4}};
        t.read = "pushButtonReadData";
        t.write = "pushButtonWriteData";
        t.name = SimDefaultMeter::specialDays;
        t.attribute = 2;
        t.dateOf = [](const Variant& value, int row) { return value.at(row).at(1).toOctetString(); };
    } else {
        t.hold = [](SimDlmsServer& server, const QByteArray& first, const QByteArray& second) {
            SimObjects::addPushSetup(server, pushName, 0);
            const QByteArray end("FFFFFFFFFF05000000800000");
            server.setValue(pushName, 4,
                            Variant(QVector<Variant>{
                                structureOf({octets(dateTime(first, "01000000800000")), octets(end)}),
                                structureOf({octets(dateTime(second, "01000000800000")), octets(end)})}));
        };
        t.make = [](DlmsApp::Core* core) { return new EditorPushSetup(core, pushName); };
        t.view = "tableViewCommunicationWindowStart";
        t.columns = {{"day", 0}, {"month", 1}, {"year", 2}, {"time", 3}};
        t.read = "pushButtonRead";
        t.write = "pushButtonWrite";
        t.name = pushName;
        t.attribute = 4;
        t.dateOf = [](const Variant& value, int row) { return value.at(row).at(0).toOctetString().left(5); };
    }
    return t;
}

} // namespace

// A date typed into a cell of every page that holds dates, key by key, then
// Write clicked with the mouse: what the meter then holds.
class EditedDatesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

    // The page of `t` against a meter holding `other` and `read` in its two
    // rows, read and its window active.
    std::unique_ptr<AwesomeTab> openRead(const DateTable& t, const QByteArray& other, const QByteArray& read)
    {
        m_meter = std::make_unique<EditorMeter>();
        SimDefaultMeter::addObjects(m_meter->server());
        t.hold(m_meter->server(), other, read);
        if (!m_meter->connect())
            return nullptr;
        std::unique_ptr<AwesomeTab> editor(t.make(m_meter->core()));
        editor->show();
        if (!QTest::qWaitForWindowExposed(editor.get()))
            return nullptr;
        if (t.passive)
            editor->findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
        auto* view = editor->findChild<QTableView*>(QString::fromLatin1(t.view));
        if (!view)
            return nullptr;
        editor->findChild<QPushButton*>(QString::fromLatin1(t.read))->click();
        if (!editorWait([&] {
                return !editor->isBusy() && editor->isEnabled() && !EditedFields::showsNotRead(view)
                    && view->model()->rowCount() == 2;
            }))
            return nullptr;
        editor->activateWindow();
        if (!QTest::qWaitForWindowActive(editor.get()))
            return nullptr;
        return editor;
    }

    // The cell opened with the mouse, its text selected and `typed` typed
    // key by key (or, in a list, the choice `typed` taken); its editor, or
    // null where none opens.
    static QWidget* typeIntoCell(QTableView* view, const QModelIndex& cell, const QString& typed)
    {
        view->scrollTo(cell);
        const QPoint centre = view->visualRect(cell).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        QWidget* cellEditor = view->indexWidget(cell);
        if (!cellEditor)
            return nullptr;
        if (auto* combo = qobject_cast<QComboBox*>(cellEditor)) {
            // A choice is made with the arrow keys, from the first.
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < combo->count() && combo->currentText() != typed; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            return combo->currentText() == typed ? cellEditor : nullptr;
        }
        if (auto* box = qobject_cast<QAbstractSpinBox*>(cellEditor)) {
            box->selectAll();
        } else if (auto* line = qobject_cast<QLineEdit*>(cellEditor)) {
            line->selectAll();
        }
        QTest::keyClicks(cellEditor, typed);
        return cellEditor;
    }

    // Write clicked with the mouse: the value the meter then holds, once set
    // (or, where `unchangedTaken`, once the page said nothing changed).
    Variant writeClicked(const DateTable& t, AwesomeTab* editor, bool unchangedTaken = false)
    {
        m_meter->server().clearLog();
        QSignalSpy said(editor, &AwesomeTab::statusMessage);
        auto* write = editor->findChild<QPushButton*>(QString::fromLatin1(t.write));
        QTest::mouseClick(write, Qt::LeftButton);
        const auto unchanged = [&] {
            if (!unchangedTaken)
                return false;
            for (const QList<QVariant>& line : said) {
                if (line.value(0).toString().contains(QLatin1String("no value was changed")))
                    return true;
            }
            return false;
        };
        if (!editorWait([&] {
                return (unchanged()
                        || !m_meter->log(t.name).filter(QStringLiteral("SET %1 ").arg(t.attribute)).isEmpty())
                    && !editor->isBusy() && editor->isEnabled();
            })) {
            qWarning("%s", qPrintable(m_meter->log(t.name).join(QLatin1Char('|'))));
            return Variant();
        }
        return m_meter->server().value(t.name, t.attribute);
    }

private slots:
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
    }

    // The date edited takes its own day of the week where the meter gave one
    // and it is one calendar date; a pattern edited into another keeps the
    // meter's weekday, a calendar date made a pattern (any year) has none, nor
    // where the meter gave none; the other row goes back byte for byte, its
    // day of the week (not the date's own) too.
    void editedDateTakesItsOwnDayOfWeek_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("read"); // the second row's date
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        const QStringList pages{"single action schedule", "calendar season", "special day", "push window"};
        for (const QString& page : pages) {
            const auto row = [&page](const char* name) { return qPrintable(page + QStringLiteral(": ") + name); };
            // 16 December 2026 is a Wednesday, 17 a Thursday, 16 November a Monday.
            QTest::newRow(row("day, Wednesday to Thursday"))
                << page << QByteArray("07EA0C1003") << "day" << "17" << QByteArray("07EA0C1104");
            QTest::newRow(row("month, Wednesday to Monday"))
                << page << QByteArray("07EA0C1003") << "month" << "11" << QByteArray("07EA0B1001");
            QTest::newRow(row("year made any: not specified"))
                << page << QByteArray("07EA0C1003") << "year" << "0" << QByteArray("FFFF0C10FF");
            QTest::newRow(row("none specified: none made"))
                << page << QByteArray("07EA0C10FF") << "day" << "17" << QByteArray("07EA0C11FF");
            // 1 April 2027 is a Thursday, 2 a Friday.
            QTest::newRow(row("a year given to any year"))
                << page << QByteArray("FFFF0401FF") << "year" << "2027" << QByteArray("07EB0401FF");
            // A weekday of a pattern is part of its rule: "the Thursday from
            // the 1st" becomes "the Thursday from the 2nd", "the last Sunday
            // of October" "the last Sunday of March".
            QTest::newRow(row("a pattern's day: its weekday kept"))
                << page << QByteArray("FFFF040104") << "day" << "2" << QByteArray("FFFF040204");
            QTest::newRow(row("the Sunday from the 25th to the 26th"))
                << page << QByteArray("FFFF031907") << "day" << "26" << QByteArray("FFFF031A07");
            QTest::newRow(row("the Sunday from the 25th made October's"))
                << page << QByteArray("FFFF031907") << "month" << "10" << QByteArray("FFFF0A1907");
            // A season's start takes a day of the month only.
            if (page != QLatin1String("calendar season")) {
                QTest::newRow(row("the last Sunday's month: its weekday kept"))
                    << page << QByteArray("FFFF0AFE07") << "month" << "3" << QByteArray("FFFF03FE07");
            }
            QTest::newRow(row("a pattern given a year: its own weekday"))
                << page << QByteArray("FFFF040107") << "year" << "2027" << QByteArray("07EB040104");
            if (page != QLatin1String("special day")) {
                QTest::newRow(row("time edited: the date as read"))
                    << page << QByteArray("07EA0C1005") << "time" << "12:30:00" << QByteArray("07EA0C1005");
            }
        }
    }
    void editedDateTakesItsOwnDayOfWeek()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, read);
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        const DateTable t = dateTable(page);
        // The first row's weekday is not its date's own (a Friday for a
        // Wednesday): it goes back as the meter holds it.
        const QByteArray other("07EA0C1005");
        std::unique_ptr<AwesomeTab> editor = openRead(t, other, read);
        QVERIFY(editor);
        auto* view = editor->findChild<QTableView*>(QString::fromLatin1(t.view));
        const QModelIndex cell = view->model()->index(1, t.columns.value(column));
        QVERIFY(cell.flags() & Qt::ItemIsEditable);
        QVERIFY(typeIntoCell(view, cell, typed));

        const Variant held = writeClicked(t, editor.get());
        QCOMPARE(held.count(), 2);
        QCOMPARE(t.dateOf(held, 0).toHex().toUpper(), other);
        QCOMPARE(t.dateOf(held, 1).toHex().toUpper(), stored);
    }

    // A date edited in steps, each cell's entry taken with Enter and the last
    // by the click on Write: the rule holds between the date the meter gave
    // and the one the row shows at the Write, not between the steps; a year
    // typed and taken back sends the date as the meter holds it. A date the
    // meter sent broken (month 13, 30 February, 31 April) names no day: its
    // weekday never comes back, however many steps or which.
    void editedInStepsKeepsTheRuleRead_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("read"); // the second row's date
        QTest::addColumn<QStringList>("steps"); // column=typed
        QTest::addColumn<QByteArray>("stored");
        const QStringList pages{"single action schedule", "calendar season", "special day", "push window"};
        for (const QString& page : pages) {
            const auto row = [&page](const char* name) { return qPrintable(page + QStringLiteral(": ") + name); };
            // The Sunday from 25 March (the start of summer time); 25 March
            // 2027 is a Thursday.
            QTest::newRow(row("the Sunday from the 25th: a year and any year again"))
                << page << QByteArray("FFFF031907") << QStringList{"year=2027", "year=0"} << QByteArray("FFFF031907");
            QTest::newRow(row("the Sunday from the 25th: a year, any year again, the 26th"))
                << page << QByteArray("FFFF031907") << QStringList{"year=2027", "year=0", "day=26"}
                << QByteArray("FFFF031A07");
            // 16 December 2026 is a Wednesday, 17 a Thursday.
            QTest::newRow(row("a calendar date: any year and its year again"))
                << page << QByteArray("07EA0C1003") << QStringList{"year=0", "year=2026"} << QByteArray("07EA0C1003");
            QTest::newRow(row("a calendar date: any year, its year again, the 17th"))
                << page << QByteArray("07EA0C1003") << QStringList{"year=0", "year=2026", "day=17"}
                << QByteArray("07EA0C1104");
            // 1 May (any year), as entered: a Friday the meter sent with the
            // broken date is not what the engineer asked for.
            QTest::newRow(row("month 13: May, the 1st"))
                << page << QByteArray("FFFF0D0105") << QStringList{"month=5", "day=1"} << QByteArray("FFFF0501FF");
            QTest::newRow(row("30 February: the 1st, May"))
                << page << QByteArray("FFFF021E05") << QStringList{"day=1", "month=5"} << QByteArray("FFFF0501FF");
            QTest::newRow(row("31 April 2026: any year, May, the 1st"))
                << page << QByteArray("07EA041F05") << QStringList{"year=0", "month=5", "day=1"}
                << QByteArray("FFFF0501FF");
            if (page == QLatin1String("special day")) {
                QTest::newRow(row("month 13: May, the 1st, then a day id"))
                    << page << QByteArray("FFFF0D0105") << QStringList{"month=5", "day=1", "day id=Day 1"}
                    << QByteArray("FFFF0501FF");
                // No special day falls in "the month summer time begins".
                QTest::newRow(row("summer time's month: May, the 1st"))
                    << page << QByteArray("FFFFFE0105") << QStringList{"month=5", "day=1"} << QByteArray("FFFF0501FF");
            }
        }
    }
    void editedInStepsKeepsTheRuleRead()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, read);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, stored);
        const DateTable t = dateTable(page);
        const QByteArray other("07EA0C1005");
        std::unique_ptr<AwesomeTab> editor = openRead(t, other, read);
        QVERIFY(editor);
        auto* view = editor->findChild<QTableView*>(QString::fromLatin1(t.view));
        for (int i = 0; i < steps.size(); ++i) {
            const QString column = steps.at(i).section(QLatin1Char('='), 0, 0);
            const QString typed = steps.at(i).section(QLatin1Char('='), 1);
            const QModelIndex cell = view->model()->index(1, t.columns.value(column));
            QVERIFY(cell.flags() & Qt::ItemIsEditable);
            QWidget* cellEditor = typeIntoCell(view, cell, typed);
            QVERIFY2(cellEditor, qPrintable(steps.at(i)));
            if (i + 1 < steps.size()) {
                QTest::keyClick(cellEditor, Qt::Key_Return);
                QTRY_VERIFY(!view->indexWidget(cell));
            }
        }
        // A date put back as it came may go as read or not at all.
        const Variant held = writeClicked(t, editor.get(), stored == read);
        QCOMPARE(held.count(), 2);
        QCOMPARE(t.dateOf(held, 0).toHex().toUpper(), other);
        QCOMPARE(t.dateOf(held, 1).toHex().toUpper(), stored);
    }
};

KALVIO_TEST_PER_ROW(EditedDatesTest)
#include "tst_EditedDatesTest.moc"
