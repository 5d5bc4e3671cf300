#include "AwesomeTab.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorActivityCalendar.h"
#include "EditorClock.h"
#include "EditorHolidays.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "WidgetErrorLogging.h"
#include "forms/MeterHarness.h"
#include "forms/ProgramMessages.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTreeView>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

const DLMS::Obis cutClockName(QStringLiteral("0.0.1.0.0.255"));

constexpr quint8 getTag = 0xC0;
constexpr quint8 setTag = 0xC1;

// What the engineer does while the meter has the first request of the clock
// page's work in hand: the rest waits in the queue.
enum class Cut { CancelAll, LinkLost, Close };

// What the clock page does.
enum class Work {
    SetTimeAndZone, // Set: the time, then the zone chosen
    ReadThenShift,  // another page's Read, then Apply of a time correction (a method)
};

// A SET of the object's attribute (-1: of any).
bool isSetOf(const QByteArray& information, const DLMS::Obis& name, int attribute = -1)
{
    // E6 E6 00, tag, type, invoke id, class (2), name (6), index.
    const QByteArray apdu = information.mid(3);
    return apdu.size() >= 12 && quint8(apdu[0]) == setTag && apdu.mid(5, 6) == name.toByteArray()
        && (attribute < 0 || quint8(apdu[11]) == attribute);
}

// The clock's SET of its time, or for the method, a GET of another page.
bool isCutRequest(const QByteArray& information, Work work)
{
    if (work == Work::SetTimeAndZone)
        return isSetOf(information, cutClockName, 2);
    const QByteArray apdu = information.mid(3);
    return apdu.size() >= 12 && quint8(apdu[0]) == getTag && apdu.mid(5, 6) != cutClockName.toByteArray();
}

// The page of a Write in steps whose window goes while a step is at the meter.
enum class Steps {
    SpecialDays, // older firmware: the empty table, then the rows
    Tariff,      // the passive calendar's name, day, week and season tables
};

// How the window goes, and what the meter then does with the step.
enum class Gone { Closed, Deleted };
enum class Answer { Granted, Refused, LinkLost };

} // namespace

Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(Work)
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Gone)
Q_DECLARE_METATYPE(Answer)

// Work cut short says what went: the status line, the error history and the
// log name each request that did not go, or that got no answer, and never
// say "written" alone.
class CutWriteReportTest : public QObject
{
    Q_OBJECT

private slots:
    // One working directory for every row: the daily log stays in the
    // first one the process used.
    void initTestCase()
    {
        m_harness = MeterHarness::withSimulatedMeter();
        QVERIFY(m_harness);
        m_firmware = m_harness->server.value(SimDlmsServer::firmwareName, 2);
        for (const DLMS::Obis& name : {SimDefaultMeter::specialDays, SimDefaultMeter::activityCalendar}) {
            for (quint8 attribute : m_harness->server.storedAttributes(name))
                m_stored.append({name, attribute, m_harness->server.value(name, attribute)});
        }
    }
    void cleanupTestCase() { m_harness.reset(); }

    void workCutShortNamesWhatDidNotGo_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<Cut>("cut");
        QTest::addColumn<int>("sets"); // SETs the meter received
        QTest::addColumn<QString>("line");
        const QString zone = QStringLiteral("Time zone (0.0.1.0.0.255): not sent, as its request was cancelled.");
        QTest::newRow("Set, Cancel all") << Work::SetTimeAndZone << Cut::CancelAll << 1
                                         << QStringLiteral("Clock: written to the meter, except: ") + zone;
        QTest::newRow("Set, link lost")
            << Work::SetTimeAndZone << Cut::LinkLost << 1
            << QStringLiteral("Clock: the meter did not confirm the write: Time (0.0.1.0.0.255): no answer came "
                              "(HDLC connection is not open); read it again to see what the meter holds. ")
                + zone;
        QTest::newRow("Set, Close")
            << Work::SetTimeAndZone << Cut::Close << 1
            << QStringLiteral("Clock: the meter did not confirm the write: Time (0.0.1.0.0.255): no answer came "
                              "(the connection was closed); read it again to see what the meter holds. ")
                + zone;
        QTest::newRow("method, Cancel all")
            << Work::ReadThenShift << Cut::CancelAll << 0
            << QStringLiteral("Clock: Shift time (0.0.1.0.0.255): not run, as its request was cancelled.");
    }
    void workCutShortNamesWhatDidNotGo()
    {
        QFETCH(Work, work);
        QFETCH(Cut, cut);
        QFETCH(int, sets);
        QFETCH(QString, line);
        MeterHarness* h = m_harness.get();
        MainWindow window(h->core);
        window.show();
        ModalAnswerer boxes;
        h->open(window, 0, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(h->core->isReady(), 30000);
        AwesomeTab* clock = nullptr;
        AwesomeTab* other = nullptr;
        std::tie(clock, other) = MeterHarness::clockAndAnotherPage(window);
        QVERIFY(clock && other);
        QTRY_VERIFY_WITH_TIMEOUT(other->isEnabled() && !other->isBusy(), 30000);
        const auto idle = [clock] { return clock->isEnabled() && !clock->isBusy(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        auto* read = clock->findChild<QPushButton*>(QStringLiteral("pushButtonRead"));
        read->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        auto* zone = clock->findChild<QComboBox*>(QStringLiteral("comboBoxTimeZone"));
        QVERIFY(zone);
        for (int i = 0; i < zone->count(); ++i) {
            if (i != zone->currentIndex() && zone->itemData(i).isValid()) {
                zone->setCurrentIndex(i);
                break;
            }
        }
        clock->findChild<QSpinBox*>(QStringLiteral("spinBoxSoftCorrection"))->setValue(5);

        // From the meter's own handling of the request, before its answer:
        // the core has taken it from the queue, the rest still waits there.
        bool cutDone = false;
        connect(&h->meter, &SimMeter::informationReceived, clock, [&](const QByteArray& information) {
            if (cutDone || !isCutRequest(information, work))
                return;
            cutDone = true;
            switch (cut) {
            case Cut::CancelAll:
                window.findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll"))->click();
                break;
            case Cut::LinkLost:
                h->meter.closeConnection();
                break;
            case Cut::Close:
                window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"))->click();
                break;
            }
        });
        const ProgramMessages handler;
        h->server.clearLog();
        QSignalSpy lines(clock, &AwesomeTab::statusMessage);
        if (work == Work::SetTimeAndZone) {
            clock->findChild<QPushButton*>(QStringLiteral("pushButtonSaveDateTime"))->click();
        } else {
            other->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
            clock->findChild<QPushButton*>(QStringLiteral("pushButtonShiftTime"))->click();
        }
        QTRY_VERIFY_WITH_TIMEOUT(cutDone, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!lines.isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!clock->isBusy(), 30000);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().first().toString(), line);
        QCOMPARE(window.statusBar()->currentMessage(), line);
        QCOMPARE(h->server.count(SimDlmsServer::Service::Set), sets);
        QCOMPARE(h->server.count(SimDlmsServer::Service::Action), 0);
        // What the engineer keeps says the same.
        const QString history = window.findChild<WidgetErrorLogging*>()->findChild<QPlainTextEdit*>()->toPlainText();
        QVERIFY2(history.contains(line), qPrintable(history.right(2000)));
        QVERIFY(QString::fromUtf8(ProgramMessages::logFileText()).contains(line));
        if (cut == Cut::CancelAll)
            QVERIFY(h->close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!h->meter.isConnected() && !h->core->io(), 30000);
    }

    // A window closed while its Write waits for the meter lets the SETs go:
    // the one at the meter and the one still queued. The history and the log
    // say how each ended.
    void closedWindowsWriteIsReported()
    {
        MeterHarness* h = m_harness.get();
        MainWindow window(h->core);
        window.show();
        ModalAnswerer boxes;
        h->open(window, 0, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(h->core->isReady(), 30000);
        QPointer<EditorClock> editor = new EditorClock(h->core, cutClockName);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        const auto idle = [&editor] { return editor->isEnabled() && !editor->isBusy(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        editor->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        auto* zone = editor->findChild<QComboBox*>(QStringLiteral("comboBoxTimeZone"));
        QVERIFY(zone);
        for (int i = 0; i < zone->count(); ++i) {
            if (i != zone->currentIndex() && zone->itemData(i).isValid()) {
                zone->setCurrentIndex(i);
                break;
            }
        }
        // The time's SET is at the meter, the zone's waits in the queue.
        bool closed = false;
        bool gone = false;
        connect(&h->meter, &SimMeter::informationReceived, &window, [&](const QByteArray& information) {
            if (closed || !isCutRequest(information, Work::SetTimeAndZone))
                return;
            closed = true;
            editor->close();
            // Gone before the meter answers.
            gone = QTest::qWaitFor([&editor] { return editor.isNull(); }, 30000);
        });
        const ProgramMessages handler;
        h->server.clearLog();
        editor->findChild<QPushButton*>(QStringLiteral("pushButtonSaveDateTime"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(closed, 30000);
        QVERIFY(gone);
        const QStringList lines{
            QStringLiteral("After its window was closed: Time (0.0.1.0.0.255): written to the meter."),
            QStringLiteral("After its window was closed: Time zone (0.0.1.0.0.255): written to the meter.")};
        auto* history = window.findChild<WidgetErrorLogging*>()->findChild<QPlainTextEdit*>();
        for (const QString& line : lines) {
            QTRY_VERIFY2_WITH_TIMEOUT(history->toPlainText().contains(line), qPrintable(history->toPlainText().right(2000)),
                                      30000);
            QVERIFY(QString::fromUtf8(ProgramMessages::logFileText()).contains(line));
        }
        QCOMPARE(h->server.count(SimDlmsServer::Service::Set), 2);
        QVERIFY(h->close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!h->meter.isConnected() && !h->core->io(), 30000);
    }

    // A window closed (or deleted) while a step of its Write in steps is at
    // the meter: once that step ends, the history and the log say which
    // steps went, which one is not confirmed, which never went, and what
    // the meter now holds.
    void closedWindowsWriteInStepsIsReported_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Gone>("gone");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("cutSet"); // the page's SET (from 1) at the meter as its window goes
        QTest::addColumn<QString>("setLine"); // how that SET ended
        QTest::addColumn<QString>("report");
        const QString days = QStringLiteral("The special days table was not written completely.\n");
        const QString daysEntries = QStringLiteral("Entries (0.0.11.0.0.255): ");
        const QString emptied = QStringLiteral("Written: the empty table\nNot written: the rows\n"
                                               "The meter's table is now empty.");
        const QString refused = QStringLiteral("the meter did not take the write: read/write denied");
        QTest::newRow("special days, empty table taken, window closed")
            << Steps::SpecialDays << Gone::Closed << Answer::Granted << 1
            << daysEntries + QStringLiteral("written to the meter.") << days + emptied;
        QTest::newRow("special days, empty table taken, window deleted")
            << Steps::SpecialDays << Gone::Deleted << Answer::Granted << 1
            << daysEntries + QStringLiteral("written to the meter.") << days + emptied;
        QTest::newRow("special days, empty table refused")
            << Steps::SpecialDays << Gone::Closed << Answer::Refused << 1 << daysEntries + refused
            << days + QStringLiteral("Written: nothing\nNot written: the empty table, the rows");
        QTest::newRow("special days, empty table unanswered")
            << Steps::SpecialDays << Gone::Deleted << Answer::LinkLost << 1
            << daysEntries
                + QStringLiteral("no answer came (HDLC connection is not open); read it again to see what the "
                                 "meter holds.")
            << days
                + QStringLiteral("Written: nothing\nthe empty table: not confirmed: read it again\n"
                                 "Not written: the rows");
        QTest::newRow("special days, rows refused")
            << Steps::SpecialDays << Gone::Closed << Answer::Refused << 2 << daysEntries + refused << days + emptied;
        const QString tariff = QStringLiteral("The tariff schedule was not written completely.\n");
        const QString dayTable = QStringLiteral("Passive day profile table (0.0.13.0.0.255): ");
        QTest::newRow("tariff schedule, day table taken")
            << Steps::Tariff << Gone::Closed << Answer::Granted << 2
            << dayTable + QStringLiteral("written to the meter.")
            << tariff
                + QStringLiteral("Written: calendar name, day profile table\n"
                                 "Not written: week profile table, season profile");
        QTest::newRow("tariff schedule, day table refused")
            << Steps::Tariff << Gone::Closed << Answer::Refused << 2 << dayTable + refused
            << tariff
                + QStringLiteral("Written: calendar name\n"
                                 "Not written: day profile table, week profile table, season profile");
        QTest::newRow("tariff schedule, day table unanswered")
            << Steps::Tariff << Gone::Closed << Answer::LinkLost << 2
            << dayTable
                + QStringLiteral("no answer came (HDLC connection is not open); read it again to see what the "
                                 "meter holds.")
            << tariff
                + QStringLiteral("Written: calendar name\nday profile table: not confirmed: read it again\n"
                                 "Not written: week profile table, season profile");
    }
    void closedWindowsWriteInStepsIsReported()
    {
        QFETCH(Steps, steps);
        QFETCH(Gone, gone);
        QFETCH(Answer, answer);
        QFETCH(int, cutSet);
        QFETCH(QString, setLine);
        QFETCH(QString, report);
        MeterHarness* h = m_harness.get();
        const bool days = steps == Steps::SpecialDays;
        // The calendar page shows only from firmware 1.18.0 on the maker's
        // meters; the special days go in steps only below it.
        if (days)
            QVERIFY(h->useOlderFirmware());
        else
            h->server.setValue(SimDlmsServer::firmwareName, 2, m_firmware);
        // What a row before wrote is gone.
        for (const Stored& stored : qAsConst(m_stored))
            h->server.setValue(stored.name, stored.attribute, stored.value);
        const DLMS::Obis name = days ? SimDefaultMeter::specialDays : SimDefaultMeter::activityCalendar;
        MainWindow window(h->core);
        window.show();
        ModalAnswerer boxes;
        h->open(window, 0, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(h->core->isReady(), 30000);
        QPointer<AwesomeTab> editor;
        if (days)
            editor = new EditorSpecialDays(h->core, name);
        else
            editor = new EditorActivityCalendar(h->core, name);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        const auto idle = [&editor] { return editor->isEnabled() && !editor->isBusy(); };
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        QPushButton* write = nullptr;
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(editor));
        if (days) {
            auto* view = editor->findChild<QTableView*>(QStringLiteral("tableView"));
            editor->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(idle() && view->model()->rowCount() > 0, 30000);
            // The year of the first row, typed into its cell.
            const QModelIndex year = view->model()->index(0, 4);
            const QPoint centre = view->visualRect(year).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
            auto* spin = qobject_cast<QSpinBox*>(view->indexWidget(year));
            QVERIFY(spin);
            QTest::keyClicks(spin, QStringLiteral("2030"));
            write = editor->findChild<QPushButton*>(QStringLiteral("pushButtonWriteData"));
        } else {
            editor->findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
            editor->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
            const QList<QWidget*> parts{editor->findChild<QLineEdit*>(QStringLiteral("lineEditCalendarName")),
                                        editor->findChild<QTreeView*>(QStringLiteral("treeView")),
                                        editor->findChild<QTableView*>(QStringLiteral("tableViewWeekTable")),
                                        editor->findChild<QTableView*>(QStringLiteral("tableView_3"))};
            QTRY_VERIFY_WITH_TIMEOUT(idle() && std::none_of(parts.cbegin(), parts.cend(), EditedFields::showsNotRead),
                                     30000);
            auto* calendarName = static_cast<QLineEdit*>(parts.first());
            calendarName->setFocus();
            calendarName->selectAll();
            QTest::keyClicks(calendarName, QStringLiteral("Renamed"));
            write = editor->findChild<QPushButton*>(QStringLiteral("pushButtonWrite"));
        }
        QVERIFY(write && write->isEnabled());
        if (answer == Answer::Refused)
            h->server.refuseWriteAfter(name, days ? 2 : 9, days ? cutSet - 1 : 0, 3, 1);

        // The meter holds its answer until the window is gone.
        int sets = 0;
        bool cut = false;
        connect(&h->meter, &SimMeter::informationReceived, &window, [&](const QByteArray& information) {
            if (cut || !isSetOf(information, name) || ++sets < cutSet)
                return;
            cut = true;
            if (gone == Gone::Deleted) {
                delete editor.data();
            } else {
                editor->close();
                if (!QTest::qWaitFor([&editor] { return editor.isNull(); }, 30000))
                    return;
            }
            if (answer == Answer::LinkLost)
                h->meter.closeConnection();
        });
        const ProgramMessages handler;
        h->server.clearLog();
        QTest::mouseClick(write, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(cut, 30000);
        QVERIFY(editor.isNull());
        const QString line = QStringLiteral("After its window was closed: ") + setLine + QLatin1Char('\n') + report;
        auto* history = window.findChild<WidgetErrorLogging*>()->findChild<QPlainTextEdit*>();
        QTRY_VERIFY2_WITH_TIMEOUT(history->toPlainText().contains(line), qPrintable(history->toPlainText().right(2000)),
                                  30000);
        QVERIFY(QString::fromUtf8(ProgramMessages::logFileText()).contains(line));
        // Nothing of the page went after it.
        QCOMPARE(h->server.count(SimDlmsServer::Service::Set), cutSet);
        if (days && answer == Answer::Granted)
            QCOMPARE(h->server.value(name, 2), DLMS::Variant(QVector<DLMS::Variant>()));
        if (answer != Answer::LinkLost)
            QVERIFY(h->close(window));
        QTRY_VERIFY_WITH_TIMEOUT(!h->meter.isConnected() && !h->core->io(), 30000);
    }

private:
    std::unique_ptr<MeterHarness> m_harness;
    DLMS::Variant m_firmware;
    // The special days and the calendar as the meter first held them.
    struct Stored {
        DLMS::Obis name;
        quint8 attribute;
        DLMS::Variant value;
    };
    QVector<Stored> m_stored;
};

KALVIO_TEST(CutWriteReportTest)
#include "tst_CutWriteReportTest.moc"
