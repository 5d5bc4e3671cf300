#include "AwesomeTab.h"
#include "CommandModel.h"
#include "CosemDateTime.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "DlmsObject.h"
#include "EditedFields.h"
#include "EditorMeter.h"
#include "EditorHolidays.h"
#include "IDlmsBaseObject.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "TestMain.h"
#include "WidgetQueComands.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

namespace {

using DLMS::Variant;

const DLMS::Obis& daysLn()
{
    return SimDefaultMeter::specialDays;
}

Variant daysStruct(const QVector<Variant>& elements)
{
    return Variant(elements, true);
}

// An active day profile table whose day ids are 4 and 5.
Variant daysActiveProfiles()
{
    const Variant action = daysStruct({Variant(QByteArray::fromHex("00000000")),
                                       Variant(QByteArray::fromHex("00000a0064ff")), Variant(quint16(1))});
    return Variant(QVector<Variant>{daysStruct({Variant(quint8(4)), Variant(QVector<Variant>{action})}),
                                    daysStruct({Variant(quint8(5)), Variant(QVector<Variant>{action})})});
}

Variant daysEntry(quint16 index, const char* dateHex, quint8 dayId)
{
    return daysStruct({Variant(index), Variant(QByteArray::fromHex(dateHex)), Variant(dayId)});
}

QStringList daysColumn(QTableView* view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts << view->model()->index(row, column).data().toString();
    return texts;
}

} // namespace

// The special days page against the simulated meter: the real core and
// proxies over TCP, the meter's log as the witness of what was sent.
class EditorHolidaysTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<EditorSpecialDays> m_editor;

    EditorMeter& m() { return *m_meter; }
    QTableView* view() { return m_editor->findChild<QTableView*>("tableView"); }
    QPushButton* button(const char* name) { return m_editor->findChild<QPushButton*>(name); }
    // The table exported to the file and imported from it, its rows taken
    // away in between; false when no file was written.
    bool throughFile(const QString& name)
    {
        const QString path = QDir::current().absoluteFilePath(name);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        if (!QFile::exists(path))
            return false;
        view()->model()->removeRows(0, view()->model()->rowCount());
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        return true;
    }

    bool open(const QString& maker, const QString& firmware)
    {
        m_editor.reset();
        m_meter = std::make_unique<EditorMeter>(maker, firmware);
        SimDefaultMeter::addObjects(m_meter->server());
        m_meter->server().setValue(SimDefaultMeter::activityCalendar, 5, daysActiveProfiles());
        if (!m_meter->connect())
            return false;
        m_editor = std::make_unique<EditorSpecialDays>(m_meter->core(), DLMS::Obis());
        m_editor->show();
        return true;
    }

    // As the engineer does it: the cell double-clicked and its editor given
    // the keys, typed one by one; a day name is chosen with the Up key.
    bool typeIntoCell(int row, int column, const QString& typed)
    {
        const QModelIndex cell = view()->model()->index(row, column);
        view()->scrollTo(cell);
        const QPoint centre = view()->visualRect(cell).center();
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, centre);
        QWidget* editor = view()->indexWidget(cell);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            for (int i = 0; i < combo->count() && combo->currentText() != typed; ++i)
                QTest::keyClick(combo, Qt::Key_Up);
            return combo->currentText() == typed;
        }
        auto* spin = qobject_cast<QSpinBox*>(editor);
        if (!spin)
            return false;
        QTest::keyClicks(spin, typed);
        return spin->text() == typed;
    }

    bool readTable()
    {
        const int before = m().log(daysLn(), true).size();
        button("pushButtonReadData")->click();
        return editorWait([&] {
            return m().log(daysLn(), true).size() > before && !m_editor->isBusy() && m_editor->isEnabled()
                && view()->model()->rowCount() == 3;
        });
    }

private slots:
    void cleanup()
    {
        m_editor.reset();
        m_meter.reset();
    }

    // Older firmware of any maker empties the table before the rows are
    // sent; the maker's older meters also hide the day id and use day 2.
    void firmwareDecidesTheWrite_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<bool>("dayIdShown");
        QTest::addColumn<QString>("newDay");
        QTest::addColumn<bool>("emptiedFirst");
        QTest::newRow("maker 1.17.0") << EditorMeter::maker << "1.17.0" << false << "Day 3" << true;
        QTest::newRow("maker 1.18.0") << EditorMeter::maker << "1.18.0" << true << "Day 5" << false;
        QTest::newRow("other 1.17.0") << "Other LLC" << "1.17.0" << true << "Day 5" << true;
        QTest::newRow("other 2.0.0") << "Other LLC" << "2.0.0" << true << "Day 5" << false;
    }

    void firmwareDecidesTheWrite()
    {
        QFETCH(QString, maker);
        QFETCH(QString, firmware);
        QFETCH(bool, dayIdShown);
        QFETCH(QString, newDay);
        QFETCH(bool, emptiedFirst);
        QVERIFY(open(maker, firmware));
        QVERIFY(m_editor->isEnabled());
        QVERIFY(!m_editor->isTabHidden());
        QCOMPARE(m_editor->windowTitle(), QStringLiteral("Special days table - %0")
                                              .arg(m().core()->dictionaryHelper()->objectName(DLMS::Obis())));
        QCOMPARE(!view()->horizontalHeader()->isSectionHidden(1), dayIdShown);
        QVERIFY(!button("pushButtonAdd")->isEnabled()); // until the first read

        QVERIFY(readTable());
        QCOMPARE(m().log(daysLn(), true), QStringList({"GET 2"}));
        QCOMPARE(m().log(SimDefaultMeter::activityCalendar, true), QStringList({"GET 5"}));
        QVERIFY(button("pushButtonAdd")->isEnabled());
        QTRY_COMPARE(view()->model()->index(0, 1).data(Qt::UserRole + 1).toStringList(),
                     QStringList({"Day 5", "Day 6"}));
        button("pushButtonAdd")->click();
        QCOMPARE(view()->model()->rowCount(), 4);
        // Index 0 is free: the new row sorts first.
        QCOMPARE(view()->model()->index(0, 1).data().toString(), newDay);
        // A new row has no date: the write is refused before anything is sent.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWriteData")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Row 1: all fields must be completed!"));
        view()->model()->removeRows(0, 1);

        m().server().clearLog();
        button("pushButtonWriteData")->click();
        // Removing the new row numbered the rest from 0.
        const Variant rows(QVector<Variant>{daysEntry(0, "FFFF0101FF", 2), daysEntry(1, "FFFF0509FF", 2),
                                            daysEntry(2, "07EA0308FF", 1)});
        QStringList expected;
        if (emptiedFirst)
            expected << "SET 2 " + EditorMeter::text(Variant(QVector<Variant>()));
        expected << "SET 2 " + EditorMeter::text(rows);
        QVERIFY(editorWait([&] { return m().log(daysLn()).size() == expected.size() && !m_editor->isBusy(); }));
        QTest::qWait(50);
        QCOMPARE(m().log(daysLn()), expected);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // One cell edited through its editor, Write clicked with the mouse: the
    // date edited takes its own day of the week (where it held one), the
    // last days of a month show as such and stay as read when another cell
    // of their row changes, and every row not edited goes as read.
    void editedRowGoesWithItsOwnDayOfWeek_data()
    {
        QTest::addColumn<QByteArray>("readDate"); // of the third row
        QTest::addColumn<bool>("fromFile"); // the table exported, then imported before the edit
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // the edited row's day
        QTest::addColumn<QByteArray>("sentDate"); // the edited row's
        QTest::addColumn<int>("sentDayId");
        QTest::newRow("last day, day profile changed")
            << QByteArray("FFFF03FEFF") << false << 2 << 1 << "Day 6" << "Last day of month"
            << QByteArray("FFFF03FEFF") << 5;
        QTest::newRow("second-to-last day, day profile changed")
            << QByteArray("07EA02FD05") << false << 2 << 1 << "Day 6" << "Second-to-last day of month"
            << QByteArray("07EA02FD05") << 5;
        QTest::newRow("day edited: Monday") << QByteArray("07EA030807") << false << 2 << 2 << "9" << "9"
                                            << QByteArray("07EA030901") << 1;
        QTest::newRow("month edited: Wednesday") << QByteArray("07EA030807") << false << 2 << 3 << "4" << "8"
                                                 << QByteArray("07EA040803") << 1;
        QTest::newRow("year edited: Monday") << QByteArray("07EA030807") << false << 2 << 4 << "2027" << "8"
                                             << QByteArray("07EB030801") << 1;
        QTest::newRow("year made any: not specified") << QByteArray("07EA030807") << false << 2 << 4 << "0" << "8"
                                                      << QByteArray("FFFF0308FF") << 1;
        // The last Tuesday of March made the last Tuesday of April.
        QTest::newRow("last day, month edited: its weekday kept")
            << QByteArray("07EA03FE02") << false << 2 << 3 << "4" << "Last day of month" << QByteArray("07EA04FE02")
            << 1;
        QTest::newRow("none read: none made") << QByteArray("07EA0308FF") << false << 2 << 2 << "9" << "9"
                                              << QByteArray("07EA0309FF") << 1;
        QTest::newRow("another row edited: this one as read")
            << QByteArray("07EA030801") << false << 0 << 2 << "2" << "2" << QByteArray("FFFF0102FF") << 2;
        QTest::newRow("from a file, day edited") << QByteArray("07EA030807") << true << 2 << 2 << "9" << "9"
                                                 << QByteArray("07EA030901") << 1;
        QTest::newRow("from a file, last day, day profile changed")
            << QByteArray("07EA03FE02") << true << 2 << 1 << "Day 6" << "Last day of month"
            << QByteArray("07EA03FE02") << 5;
    }
    void editedRowGoesWithItsOwnDayOfWeek()
    {
        QFETCH(QByteArray, readDate);
        QFETCH(bool, fromFile);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, sentDate);
        QFETCH(int, sentDayId);
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        // The second row's day of the week goes with a date of any year.
        QVector<Variant> entries{daysEntry(1, "FFFF0101FF", 2), daysEntry(2, "FFFF050905", 2),
                                 daysEntry(3, readDate.constData(), 1)};
        m().server().setValue(daysLn(), 2, Variant(entries));
        QVERIFY(readTable());
        QVERIFY(editorWait([&] { return !view()->model()->index(0, 1).data(Qt::UserRole + 1).toStringList().isEmpty(); }));
        if (fromFile) {
            QVERIFY(throughFile(QStringLiteral("edited.json")));
            QCOMPARE(view()->model()->rowCount(), 3);
        }
        m_editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
        QVERIFY(typeIntoCell(row, column, typed));
        m().server().clearLog();
        QTest::mouseClick(button("pushButtonWriteData"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return m().log(daysLn()).size() == 1 && !m_editor->isBusy(); }));
        QCOMPARE(view()->model()->index(row, 2).data().toString(), shown);
        entries[row] = daysEntry(quint16(row + 1), sentDate.constData(), quint8(sentDayId));
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(Variant(entries))}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A table never read nor loaded is no table to replace the meter's with,
    // an unedited one is not sent again; one emptied on purpose goes only
    // after a Yes.
    void writeNeedsATableReadOrLoaded()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVERIFY(EditedFields::showsNotRead(view()));
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWriteData")->click();
        QTRY_COMPARE(statusLines(lines), QStringList({"Special days table: nothing was written: special days table: not "
                                               "read; read it from the meter first."}));

        QVERIFY(readTable());
        QVERIFY(!EditedFields::showsNotRead(view()));
        m().server().clearLog();
        lines.clear();
        button("pushButtonWriteData")->click();
        QTRY_COMPARE(statusLines(lines), QStringList({"Special days table: nothing to write: no value was changed."}));

        view()->model()->removeRows(0, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button("pushButtonWriteData")->click();
        QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("Write an empty table?")));
        QTest::qWait(100);
        QCOMPARE(m().log(daysLn()), QStringList());
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes());
        button("pushButtonWriteData")->click();
        QVERIFY(editorWait([&] { return m().log(daysLn()).size() == 1 && !m_editor->isBusy(); }));
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(Variant(QVector<Variant>()))}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A table whose re-read the meter refuses shows not read, none of the
    // rows read before, takes no row, and a Write sends nothing and names the
    // table, even after the rows read were edited.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVERIFY(readTable());
        QVERIFY(view()->model()->setData(view()->model()->index(0, 4), 2030));
        m().server().refuseRead(daysLn(), 2, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonReadData")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0 && !m_editor->isBusy() && m_editor->isEnabled(); }));
        QCOMPARE(view()->model()->rowCount(), 0);
        QVERIFY(EditedFields::showsNotRead(view()));
        // A row added would be the whole table written.
        QVERIFY(!button("pushButtonAdd")->isEnabled());
        button("pushButtonAdd")->click();
        QCOMPARE(view()->model()->rowCount(), 0);

        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        button("pushButtonWriteData")->click();
        QTRY_COMPARE(statusLines(lines), QStringList({"Special days table: nothing was written: special days table: not "
                                               "read; read it from the meter first."}));
        QTest::qWait(100);
        QCOMPARE(m().log(daysLn()), QStringList());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A file with a date that cannot be, or more entries than the table
    // holds, is refused whole with the reason; the table stays as it was.
    void importRefusesImpossibleFiles_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("badEntry");
        QTest::addColumn<QString>("text");
        QTest::newRow("31 February") << 3 << 2 << "Entry 2: the day of 31.2.2026 does not exist.";
        QTest::newRow("month 13") << 3 << 3 << "Entry 3: the month of 1.13.2026 does not exist.";
        QTest::newRow("256 entries") << 256 << 0 << "The file holds 256 entries; the table holds at most 255.";
    }
    void importRefusesImpossibleFiles()
    {
        QFETCH(int, entries);
        QFETCH(int, badEntry);
        QFETCH(QString, text);
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVERIFY(readTable());
        QJsonArray array;
        for (int i = 1; i <= entries; ++i) {
            QJsonObject element{{"index", i}, {"id", 1}, {"day", 1 + i % 28}, {"month", 1}, {"year", 2026}};
            if (i == badEntry && badEntry == 2) {
                element["day"] = 31;
                element["month"] = 2;
            } else if (i == badEntry) {
                element["day"] = 1;
                element["month"] = 13;
            }
            array.append(element);
        }
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("days.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{"type", "Holiday table"}, {"version", "1.0"}, {"specialDaysTable", array}})
                       .toJson());
        file.close();
        const QStringList shown = daysColumn(view(), 2);
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonImport")->click();
        QCOMPARE(m().boxes.seen().last().text, text);
        QCOMPARE(daysColumn(view(), 2), shown);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Older firmware: when the meter refuses the empty table, the rows stay
    // unsent and the refusal is reported.
    void rowsWaitForTheEmptyTable()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("1.17.0")));
        QVERIFY(readTable());
        QVERIFY(view()->model()->setData(view()->model()->index(0, 4), 2030));
        m().server().clearLog();
        m().server().refuseWrite(daysLn(), 2, 3, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWriteData")->click();
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QVERIFY2(m().boxes.seen().first().text.contains(QStringLiteral("Writing error:")),
                 qPrintable(m().boxes.seen().first().text));
        QTest::qWait(200);
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(Variant(QVector<Variant>()))}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Older firmware: the meter takes the empty table and refuses the rows.
    // It now holds no special day, and the page says so, step by step.
    void rowsRefusedAfterTheEmptyTable()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("1.17.0")));
        QVERIFY(readTable());
        const Variant read = m().server().value(daysLn(), 2);
        QVERIFY(!read.elements().isEmpty());
        QVERIFY(view()->model()->setData(view()->model()->index(0, 4), 2030));
        m().server().clearLog();
        m().server().refuseWriteAfter(daysLn(), 2, 1, 3, 1);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWriteData")->click();
        QTRY_COMPARE(m().boxes.seen().size(), 2);
        QStringList texts;
        for (const TestSupport::ModalSeen& seen : m().boxes.seen())
            texts << seen.text;
        QVERIFY2(texts.contains(QStringLiteral("The special days table was not written completely.\n"
                                               "Written: the empty table\nNot written: the rows\n"
                                               "The meter's table is now empty.")),
                 qPrintable(texts.join("\n---\n")));
        QCOMPARE(m().log(daysLn()).size(), 2);
        QCOMPARE(m().server().value(daysLn(), 2), Variant(QVector<Variant>()));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Older firmware: the meter took the empty table, and "Cancel all" takes
    // the rows' SET out of the queue, where it waits behind another page's
    // slow read. A cancelled step ends the Write as a refused one does: the
    // meter holds no special day, and the box and the line say so. The next
    // Write starts afresh.
    void rowsCancelledAfterTheEmptyTable()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("1.17.0")));
        QVERIFY(readTable());
        QVERIFY(view()->model()->setData(view()->model()->index(0, 4), 2030));
        const Dictionary::Object* clock = m().core()->dictionaryHelper()->findObject(SimDefaultMeter::clock);
        QVERIFY(clock);
        IDlmsBaseObject other(DlmsObject(*clock, m().core()));
        WidgetQueComands queue(m().core());
        DLMS::CommandModel* waiting = m().core()->dlms()->commandModel();
        const auto rowsWait = [&] {
            for (int row = 0; row < waiting->rowCount(); ++row) {
                const QModelIndex command = waiting->index(row);
                if (command.data(DLMS::CommandModel::ServiceRole).toInt() == DlmsCommand::Set
                    && command.data(DLMS::CommandModel::ObisRole).toString() == daysLn().toString())
                    return true;
            }
            return false;
        };
        // The meter holds the read's answer until the rows' SET waits behind
        // it, and the engineer has pressed "Cancel all".
        bool cancelled = false;
        const DLMS::Variant time = m().server().value(SimDefaultMeter::clock, 2);
        m().server().setReader(SimDefaultMeter::clock, 2, [&] {
            if (!cancelled && editorWait(rowsWait)) {
                QTest::mouseClick(queue.findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll")),
                                  Qt::LeftButton);
                cancelled = true;
            }
            return time;
        });
        m().server().clearLog();
        QSignalSpy lines(m_editor.get(), &AwesomeTab::statusMessage);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonWriteData")->click();
        QVERIFY(other.read(2));
        QVERIFY(editorWait([&] { return cancelled && m().boxes.pending() == 0 && !m_editor->isBusy(); }));
        const QString report = QStringLiteral("The special days table was not written completely.\n"
                                              "Written: the empty table\nNot written: the rows\n"
                                              "The meter's table is now empty.");
        QCOMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(m().boxes.seen().first().text, report);
        QVERIFY(editorWait([&] { return !lines.isEmpty(); }));
        QCOMPARE(statusLines(lines),
                 QStringList({QStringLiteral("Special days table: written to the meter, except: ") + report}));
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(Variant(QVector<Variant>()))}));
        QCOMPARE(m().server().value(daysLn(), 2), Variant(QVector<Variant>()));

        // Written again, both steps go and nothing of the cut Write is said.
        lines.clear();
        m().server().clearLog();
        button("pushButtonWriteData")->click();
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !m_editor->isBusy(); }));
        QCOMPARE(statusLines(lines), QStringList({QStringLiteral("Special days table: written to the meter.")}));
        QCOMPARE(m().log(daysLn()).size(), 2);
        QCOMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    void withoutCalendarThePageStaysHidden()
    {
        m_meter = std::make_unique<EditorMeter>();
        SimDefaultMeter::addObjects(m().server());
        QVERIFY(m().connect());
        m().collection().objects().remove(SimDefaultMeter::activityCalendar);
        EditorSpecialDays page(m().core(), DLMS::Obis());
        QVERIFY(!page.isEnabled());
        QVERIFY(page.isTabHidden());
        m().collection().objects().remove(daysLn());
        EditorSpecialDays named(m().core(), SimDefaultMeter::activityCalendar);
        QVERIFY(!named.isEnabled());
        QVERIFY(named.isTabHidden());
    }

    // Two cells of row 0 and one of row 2: exactly those two rows go.
    void removeTakesEachSelectedRowOnce()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVERIFY(readTable());
        QItemSelectionModel* selection = view()->selectionModel();
        QVERIFY(!button("pushButtonDelete")->isEnabled());
        selection->select(view()->model()->index(0, 2), QItemSelectionModel::Select);
        selection->select(view()->model()->index(0, 3), QItemSelectionModel::Select);
        selection->select(view()->model()->index(2, 3), QItemSelectionModel::Select);
        QVERIFY(button("pushButtonDelete")->isEnabled());
        const QString kept = view()->model()->index(1, 3).data().toString();
        button("pushButtonDelete")->click();
        QCOMPARE(view()->model()->rowCount(), 1);
        QCOMPARE(view()->model()->index(0, 3).data().toString(), kept);
        QVERIFY(m().log(daysLn()).isEmpty());

        // A new connection shows the table not read, its rows gone.
        m().setReady(false);
        m().setReady(true);
        QTRY_VERIFY(EditedFields::showsNotRead(view()));
        QCOMPARE(view()->model()->rowCount(), 0);
    }

    void exportAndImportThroughTheFileDialog()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        // Nothing to export yet.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonExport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Fill in the table!"));

        QVERIFY(readTable());
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("days.json"));
        m().boxes.expect(TestSupport::ModalAnswerer::cancel());
        button("pushButtonExport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("specialDaysTable.json"));
        QCOMPARE(m().boxes.seen().last().filters, QStringList({"Json (*.json)"}));
        QVERIFY(!QFile::exists(path));
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        const QJsonObject root = QJsonDocument::fromJson(saved).object();
        QCOMPARE(root.value("type").toString(), QStringLiteral("Holiday table"));
        QCOMPARE(root.value("specialDaysTable").toArray().size(), 3);

        // Import restores the rows and sends nothing.
        const QStringList shown = daysColumn(view(), 2);
        view()->model()->removeRows(0, 2);
        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(daysColumn(view(), 2), shown);
        QCOMPARE(m().log(daysLn(), true), QStringList());

        // Not JSON: refused, the rows stay.
        QFile broken(QStringLiteral("broken.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"type\": ");
        broken.close();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(broken.fileName()));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonImport")->click();
        QCOMPARE(m().boxes.seen().last().text, QStringLiteral("Failed to load json file"));
        QCOMPARE(view()->model()->rowCount(), 3);
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Read, export, import and a Write with no edit send the bytes read: the
    // day of the week a date gave, and the date's form (under its tag or as
    // an octet string), included.
    void fileRoundTripSendsTheBytesRead_data()
    {
        QTest::addColumn<bool>("tagged");
        QTest::newRow("octet strings") << false;
        QTest::newRow("under the date tag") << true;
    }
    void fileRoundTripSendsTheBytesRead()
    {
        QFETCH(bool, tagged);
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVector<Variant> entries{daysEntry(1, "FFFF0101FF", 2), daysEntry(2, "FFFF050905", 2),
                                 daysEntry(3, "07EA030807", 1)};
        if (tagged) {
            for (Variant& entry : entries) {
                const QByteArray bytes = entry.at(1).toByteArray();
                const char* cursor = bytes.constData();
                DLMS::Date date = DLMS::readDate(cursor, bytes);
                date.tagged = true;
                entry.at(1) = Variant(date);
            }
        }
        m().server().setValue(daysLn(), 2, Variant(entries));
        const Variant held = m().server().value(daysLn(), 2);
        QVERIFY(readTable());
        QVERIFY(throughFile(QStringLiteral("roundTrip.json")));
        QCOMPARE(view()->model()->rowCount(), 3);
        m().server().clearLog();
        button("pushButtonWriteData")->click();
        QVERIFY(editorWait([&] { return m().log(daysLn()).size() == 1 && !m_editor->isBusy(); }));
        // The date tag too: the proxy's memory of the types read keeps it.
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(held)}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A file of one meter, imported on the next and written, goes in the
    // types of the class (or of what the next meter sent), never in those
    // the meter before sent.
    void nextMeterGetsNoTypesOfTheMeterBefore()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        const QVector<Variant> narrow{daysEntry(1, "FFFF0101FF", 2), daysEntry(2, "FFFF0509FF", 2),
                                      daysEntry(3, "07EA0308FF", 1)};
        // Meter A keeps its indexes as double-long-unsigned.
        QVector<Variant> wide = narrow;
        for (Variant& entry : wide)
            entry.at(0) = Variant(quint32(entry.at(0).toInt()));
        m().server().setValue(daysLn(), 2, Variant(wide));
        QVERIFY(readTable());
        const QString path = QDir::current().absoluteFilePath(QStringLiteral("meterA.json"));
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonExport")->click();
        QVERIFY(QFile::exists(path));

        m().server().setValue(daysLn(), 2, Variant(QVector<Variant>{daysEntry(9, "FFFF0C19FF", 2)}));
        QVERIFY(m().reconnect());
        QTRY_VERIFY(m_editor->isActive());
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        button("pushButtonImport")->click();
        QCOMPARE(view()->model()->rowCount(), 3);
        m().server().clearLog();
        button("pushButtonWriteData")->click();
        QVERIFY(editorWait([&] { return m().log(daysLn()).size() == 1 && !m_editor->isBusy(); }));
        QCOMPARE(m().log(daysLn()), QStringList({"SET 2 " + EditorMeter::text(Variant(narrow))}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A file that cannot be written is reported and an existing one is left
    // whole (the name leaves no room for the temporary file beside it).
    void failedExportLeavesTheFileWhole()
    {
        QVERIFY(open(EditorMeter::maker, QStringLiteral("2.0.0")));
        QVERIFY(readTable());
        const QString path = QDir::current().absoluteFilePath(QString(250, QLatin1Char('d')) + ".json");
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("kept");
        existing.close();
        m().boxes.expect(TestSupport::ModalAnswerer::saveAs(path));
        m().boxes.expect(TestSupport::ModalAnswerer::clickYes()); // replace?
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button("pushButtonExport")->click();
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QCOMPARE(m().boxes.seen().last().icon, int(QMessageBox::Critical));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("kept"));
        QCOMPARE(m().boxes.unexpected(), 0);
    }
};

KALVIO_TEST(EditorHolidaysTest)
#include "tst_EditorHolidaysTest.moc"
