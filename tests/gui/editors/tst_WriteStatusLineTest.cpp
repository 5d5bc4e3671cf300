/*
 * Checks the status line a page gives for its Write, in two data-driven tests. The first builds
 * one editor page on a simulated meter, presses the row's preparing buttons, then Write, and
 * expects no Set or Action request and a single message that ends with the reason. The second runs
 * the whole main window, puts the line of an ended Write into the status bar and lets the clock
 * page read, to see whether the line stays or goes. Where a read is started, both compare the
 * server's request count with the one before the click, then wait for the page to fall idle.
 */
#include "AwesomeTab.h"
#include "EditedFields.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorGPRSModem.h"
#include "MainWindow.h"
#include "forms/MeterHarness.h"
#include "SimDefaultMeter.h"
#include "TestPaths.h"
#include "SimModemObjects.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WidgetDisconnectControl.h"
#include "WidgetLcd.h"
#include "editors/EditorMeter.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include <functional>
#include <memory>
#include <tuple>

namespace {

const DLMS::Obis statusGprsName(QStringLiteral("0.0.25.4.0.255"));
const DLMS::Obis statusGsmName(QStringLiteral("0.0.128.10.2.255"));
const DLMS::Obis statusRelayName(QStringLiteral("0.0.96.3.10.255"));
const DLMS::Obis statusHardLockName(QStringLiteral("0.0.96.4.3.255"));
const DLMS::Obis statusRelayLockName(QStringLiteral("0.0.180.185.0.255"));

// One row's input. The test runs objects before the meter connects, and page after it; the
// returned page belongs to the test, which holds it in a unique_ptr. The button names in before
// and write are looked up with findChild.
struct StatusWriteCase {
    std::function<void(SimDlmsServer&)> objects;
    std::function<AwesomeTab*(DlmsApp::Core*)> page;
    // Pressed before the Write, each waited for until the page is idle.
    QStringList before;
    const char* write;
};

void addStatusRelay(SimDlmsServer& s)
{
    SimObjects::addDisconnectControl(s, statusRelayName);
    s.addObject(1, statusHardLockName);
    s.setAttribute(statusHardLockName, 2, DLMS::Variant(quint8(0), true));
    s.addObject(1, statusRelayLockName);
    s.setAttribute(statusRelayLockName, 2, DLMS::Variant(false), SimDlmsServer::ReadWrite);
}

void addStatusDisplay(SimDlmsServer& s)
{
    SimObjects::addDisplayList(s, 1, {{3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2}});
    SimObjects::addDisplayMode(s, 0x06);
}

// Set and Action both count, since a page can change the meter by running a method as well as by
// setting an attribute. A Get does not, so a page may still read after its Write is pressed.
bool statusIsWrite(const SimDlmsServer::Request& request)
{
    return request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::Action;
}

} // namespace

// Lets the struct travel in a QTest data column, which keeps its values by meta type. It has to
// stand at global scope, outside the anonymous namespace, because the macro specialises a template
// of Qt's.
Q_DECLARE_METATYPE(StatusWriteCase)

// A Write that sends nothing still ends with one status line, and the line
// of one page's work goes when another page starts its own.
class WriteStatusLineTest : public QObject
{
    Q_OBJECT

private slots:
    void writeThatSendsNothingSaysWhy_data()
    {
        QTest::addColumn<StatusWriteCase>("write");
        QTest::addColumn<QString>("line");
        // The test compares these with the end of the message, so they must stay word for word
        // what the pages say. Rows with an empty list of buttons expect the first text, rows that
        // press a read button expect the second.
        const QString unread = QStringLiteral("nothing was written: read the values from the meter first.");
        const QString unchanged = QStringLiteral("nothing to write: no value was changed.");
        QTest::newRow("GPRS modem, nothing changed")
            << StatusWriteCase{[](SimDlmsServer& s) { SimObjects::addGprsModemSetup(s, statusGprsName); },
                         [](DlmsApp::Core* c) { return new EditorGPRSModem(c, statusGprsName); },
                         {QStringLiteral("readButton")}, "writeButton"}
            << unchanged;
        QTest::newRow("GPRS modem, before Read")
            << StatusWriteCase{[](SimDlmsServer& s) { SimObjects::addGprsModemSetup(s, statusGprsName); },
                         [](DlmsApp::Core* c) { return new EditorGPRSModem(c, statusGprsName); }, {}, "writeButton"}
            << unread;
        QTest::newRow("disconnect control, before Read")
            << StatusWriteCase{addStatusRelay, [](DlmsApp::Core* c) { return new WidgetDisconnectControl(c); }, {},
                         "pushButtonWrite"}
            << unread;
        QTest::newRow("LCD, before Read")
            << StatusWriteCase{addStatusDisplay, [](DlmsApp::Core* c) { return new WidgetLcd(c); }, {}, "pushButtonWriteAll"}
            << unread;
        QTest::newRow("extended GSM settings, before Read")
            << StatusWriteCase{[](SimDlmsServer& s) { SimObjects::addExtendedGsmSettings(s, statusGsmName); },
                         [](DlmsApp::Core* c) { return new EditorExtendedGSMSettings(c, statusGsmName); }, {},
                         "pushButtonWrite"}
            << unread;
        QTest::newRow("extended GSM settings, nothing changed")
            << StatusWriteCase{[](SimDlmsServer& s) { SimObjects::addExtendedGsmSettings(s, statusGsmName); },
                         [](DlmsApp::Core* c) { return new EditorExtendedGSMSettings(c, statusGsmName); },
                         {QStringLiteral("pushButtonRead")}, "pushButtonWrite"}
            << unchanged;
    }
    void writeThatSendsNothingSaysWhy()
    {
        QFETCH(StatusWriteCase, write);
        QFETCH(QString, line);
        EditorMeter m;
        write.objects(m.server());
        QVERIFY(m.connect());
        std::unique_ptr<AwesomeTab> page(write.page(m.core()));
        page->show();
        QVERIFY(editorWait([&] { return page->isActive() && page->isEnabled(); }));
        for (const QString& name : write.before) {
            auto* button = page->findChild<QPushButton*>(name);
            QVERIFY(button && button->isEnabled());
            // Taken before the click so that the wait needs a new request and not just an idle
            // page: straight after click() the page may not be busy yet, and isBusy() alone could
            // end the wait too early.
            const int before = m.server().requests().size();
            button->click();
            QVERIFY(editorWait([&] { return m.server().requests().size() > before && !page->isBusy(); }));
        }
        // Gives late requests time to arrive before the log is cleared, so that the check after
        // the Write sees only what was sent from then on.
        QTest::qWait(100);
        m.server().clearLog();

        // Created after the preparing presses, so that their messages do not enter the count of
        // one expected below.
        QSignalSpy lines(page.get(), &AwesomeTab::statusMessage);
        auto* button = page->findChild<QPushButton*>(QString::fromLatin1(write.write));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->click();
        // There is no event to wait for when the expected result is that nothing is sent; the
        // fixed pause gives a stray request time to reach the log.
        QTest::qWait(300);
        for (const SimDlmsServer::Request& request : m.server().requests())
            QVERIFY(!statusIsWrite(request));
        // Exactly one: zero would mean the page stayed silent, two that it reported the same Write
        // twice.
        QCOMPARE(lines.count(), 1);
        const QString text = lines.first().first().toString();
        QVERIFY2(text.startsWith(page->title() + QStringLiteral(": ")) && text.endsWith(line), qPrintable(text));
        QCOMPARE(m.boxes.unexpected(), 0);
    }

    // The line of a page's Write and the page that starts its work next:
    // the line stays only while its own page works.
    void lineGoesWhenAnotherPageStartsItsWork_data()
    {
        QTest::addColumn<bool>("samePage");
        QTest::newRow("another page") << false;
        QTest::newRow("the same page") << true;
    }
    void lineGoesWhenAnotherPageStartsItsWork()
    {
        QFETCH(bool, samePage);
        MeterHarness h;
        QVERIFY(h.isValid());
        h.pointSettingsAtMeter();
        SimDefaultMeter::addObjects(h.server);
        QVERIFY(h.installSimulatedMeterCollection());
        // Declared after the harness, so it is destroyed first, before the harness stops the
        // core's thread.
        MainWindow window(h.core);
        window.show();
        TestSupport::ModalAnswerer boxes;
        h.open(window, 0, QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(h.core->isReady(), 30000);
        // The pages read as they come up: their work is over first.
        int seen = -1;
        // Quiet means the same request count at two looks in a row, with 500 ms between them.
        // Starting from -1, the first look cannot match, so counts of 40, 55 and 55 end the wait
        // at the third.
        QVERIFY(editorWait([&] {
            const int now = h.server.requests().size();
            const bool still = now == seen;
            seen = now;
            QTest::qWait(500);
            return still;
        }));

        AwesomeTab* clock = nullptr;
        AwesomeTab* other = nullptr;
        std::tie(clock, other) = MeterHarness::clockAndAnotherPage(window);
        QVERIFY(clock && other);
        QTRY_VERIFY(clock->isEnabled());
        // A Write that ended on one page, then the clock page reads.
        AwesomeTab* speaker = samePage ? clock : other;
        // Ends a Write on the chosen page without pressing its button, so the line is there before
        // the clock page starts its own work.
        EditedFields::endWrite(speaker, false, {}, true);
        const QString line = window.statusBar()->currentMessage();
        // Without this check an empty status bar would let the row with another page pass and
        // prove nothing.
        QVERIFY2(line.startsWith(speaker->title() + QStringLiteral(": ")), qPrintable(line));

        const int before = h.server.requests().size();
        clock->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        QVERIFY(editorWait([&] { return h.server.requests().size() > before && !clock->isBusy(); }));
        QTest::qWait(100);
        if (samePage)
            QCOMPARE(window.statusBar()->currentMessage(), line);
        else
            QVERIFY2(window.statusBar()->currentMessage().isEmpty(), qPrintable(window.statusBar()->currentMessage()));
        QVERIFY(h.close(window));
    }
};

KALVIO_TEST(WriteStatusLineTest)
#include "tst_WriteStatusLineTest.moc"
