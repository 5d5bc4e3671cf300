#include "AwesomeTab.h"
#include "DlmsAppCore.h"
#include "EditorClock.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "WidgetErrorLogging.h"
#include "forms/MeterHarness.h"
#include "forms/ProgramMessages.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest>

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

// The clock's SET of its time, or for the method, a GET of another page.
bool isCutRequest(const QByteArray& information, Work work)
{
    // E6 E6 00, tag, type, invoke id, class (2), name (6), index.
    const QByteArray apdu = information.mid(3);
    if (apdu.size() < 12)
        return false;
    if (work == Work::ReadThenShift)
        return quint8(apdu[0]) == getTag && apdu.mid(5, 6) != cutClockName.toByteArray();
    return quint8(apdu[0]) == setTag && apdu.mid(5, 6) == cutClockName.toByteArray() && apdu[11] == 2;
}

} // namespace

Q_DECLARE_METATYPE(Cut)
Q_DECLARE_METATYPE(Work)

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

private:
    std::unique_ptr<MeterHarness> m_harness;
};

KALVIO_TEST(CutWriteReportTest)
#include "tst_CutWriteReportTest.moc"
