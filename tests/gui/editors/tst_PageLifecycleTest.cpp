/*
 * Checks that a page stays disabled when the connection stops being ready just after a read was
 * started, and that it works again afterwards. A table gives, for each row, a factory for the
 * page, the object looked up in the simulated meter's log and the name of the read button; one
 * test body runs for every row. The body connects the meter, builds and shows the page, clicks
 * read, withdraws readiness, waits for the request and checks the buttons, then restores
 * readiness. The page is local to the body while the meter is a member, so the page is gone before
 * cleanup destroys the meter.
 */
#include "EditorCalibration.h"
#include "EditorData.h"
#include "EditorDisconnectControl.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorHolidays.h"
#include "EditorLcd.h"
#include "EditorLcdSetting.h"
#include "EditorLimiter.h"
#include "EditorMeter.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "EditorRegister.h"
#include "EditorRegisterActivation.h"
#include "EditorScriptTable.h"
#include "SimDefaultMeter.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WidgetCalibration.h"
#include "WidgetLcd.h"
#include "WidgetSystemSettings.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const DLMS::Obis lifecycleData(QStringLiteral("0.0.96.128.7.255"));

using PageMaker = std::function<AwesomeTab*(DlmsApp::Core*)>;

// Each page with the object it reads and the button that reads it.
struct PageCase {
    // A factory and not a page, because the rows are built before the test body runs, when there
    // is no meter or core yet.
    PageMaker make;
    // Kept apart from the factory because some pages are constructed with an empty name or none,
    // yet the log is searched by this one.
    DLMS::Obis object;
    const char* readButton;
};

} // namespace

// Lets a test column hold the struct; it has to stand at global scope, after the complete type.
Q_DECLARE_METATYPE(PageCase)

// The editor base's one rule, page by page: enabled only while active and
// ready; what arrives for an inactive page changes nothing of it.
class PageLifecycleTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

    // Returns the result for the caller to check, since QVERIFY holds a plain return and cannot be
    // used in a bool function.
    bool open()
    {
        m_meter = std::make_unique<EditorMeter>();
        SimDefaultMeter::addObjects(m_meter->server());
        // List number 1 has to match displayListName(1) in the rows that read a display list.
        SimObjects::addDisplayList(m_meter->server(), 1, {{3, SimDefaultMeter::energy, 2}});
        m_meter->server().addData(lifecycleData, DLMS::Variant(quint16(7)), SimDlmsServer::ReadWrite);
        return m_meter->connect();
    }

private slots:
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
    }

    void lateAnswersLeaveThePageDisabled_data()
    {
        QTest::addColumn<PageCase>("page");
        const auto row = [](const char* name, PageMaker make, const DLMS::Obis& object, const char* button) {
            QTest::newRow(name) << PageCase{std::move(make), object, button};
        };
        row("disconnect control", [](DlmsApp::Core* c) { return new EditorDisconnectControl(c, SimDefaultMeter::relay); },
            SimDefaultMeter::relay, "pushButtonRead");
        row("limiter", [](DlmsApp::Core* c) { return new EditorLimiter(c, SimDefaultMeter::limiter); },
            SimDefaultMeter::limiter, "pushButtonRead");
        row("special days", [](DlmsApp::Core* c) { return new EditorSpecialDays(c, DLMS::Obis()); },
            SimDefaultMeter::specialDays, "pushButtonReadData");
        row("display list", [](DlmsApp::Core* c) { return new EditorLcd(c, SimObjects::displayListName(1)); },
            SimObjects::displayListName(1), "pushButtonReadAll");
        row("LCD settings", [](DlmsApp::Core* c) { return new EditorLcdSetting(c, DLMS::Obis()); },
            SimDefaultMeter::lcdSettings, "pushButtonRead");
        row("calibration", [](DlmsApp::Core* c) { return new EditorCalibration(c, DLMS::Obis()); },
            SimDefaultMeter::calibration, "pushButtonRead");
        row("register activation",
            [](DlmsApp::Core* c) { return new EditorRegisterActivation(c, SimDefaultMeter::registerActivation); },
            SimDefaultMeter::registerActivation, "pushButtonRead");
        row("script table", [](DlmsApp::Core* c) { return new EditorScriptTable(c, SimDefaultMeter::tariffScripts); },
            SimDefaultMeter::tariffScripts, "pushButtonRead");
        row("register", [](DlmsApp::Core* c) { return new EditorRegister(c, SimDefaultMeter::energy); },
            SimDefaultMeter::energy, "pushButtonRead");
        row("data", [](DlmsApp::Core* c) { return new EditorData(c, lifecycleData); }, lifecycleData,
            "pushButtonRead");
        row("service settings page", [](DlmsApp::Core* c) { return new WidgetSystemSettings(c); },
            SimDlmsServer::serialNumberName, "pushButtonRead");
        row("calibration page", [](DlmsApp::Core* c) { return new WidgetCalibration(c); },
            SimDefaultMeter::calibration, "pushButtonRead");
        row("display page", [](DlmsApp::Core* c) { return new WidgetLcd(c); }, SimObjects::displayListName(1),
            "pushButtonReadAll");
        row("modem setup", [](DlmsApp::Core* c) { return new EditorQuarnModemSetup(c, DLMS::Obis()); },
            SimDefaultMeter::modemSetup, "pushButtonRead");
        row("IPv4 setup", [](DlmsApp::Core* c) { return new EditorQuarnIPv4Setup(c, DLMS::Obis()); },
            SimDefaultMeter::ipv4Setup, "pushButtonRead");
        row("extended GSM settings",
            [](DlmsApp::Core* c) { return new EditorExtendedGSMSettings(c, SimDefaultMeter::extendedGsmSettings); },
            SimDefaultMeter::extendedGsmSettings, "pushButtonRead");
    }
    void lateAnswersLeaveThePageDisabled()
    {
        QFETCH(PageCase, page);
        QVERIFY(open());
        std::unique_ptr<AwesomeTab> tab(page.make(m_meter->core()));
        tab->show();
        QTRY_VERIFY(tab->isEnabled());
        QVERIFY(tab->isActive());

        auto* read = tab->findChild<QPushButton*>(page.readButton);
        QVERIFY(read);
        read->click();
        // The test does not wait between the click and this, so the answer is meant to find the
        // page inactive.
        m_meter->setReady(false);
        QVERIFY(!tab->isActive());
        // Without a logged request the checks below could pass merely because nothing had been
        // asked.
        QVERIFY(editorWait([&] { return !m_meter->log(page.object, true).isEmpty(); }));
        // The expected result is no change, so there is no condition to wait for; the fixed time
        // lets events run and a late answer arrive.
        QTest::qWait(300);
        // A widget also counts as disabled when its parent is, so this holds whether the page or
        // the button was disabled.
        QVERIFY(!read->isEnabled());
        for (QPushButton* button : tab->findChildren<QPushButton*>()) {
            if (button->objectName().contains(QLatin1String("Write")))
                QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        }
        // Only pages with this box are checked; index -1 means no item is selected, so a late
        // answer has not filled in a mode.
        if (auto* mode = tab->findChild<QComboBox*>("comboBoxControlMode"))
            QCOMPARE(mode->currentIndex(), -1);

        // The next activation enables it again, with nothing of the late answers.
        m_meter->setReady(true);
        // The button was seen disabled above, so this waits for a real change.
        QTRY_VERIFY(read->isEnabled());
        QVERIFY(tab->isActive());
    }
};

KALVIO_TEST(PageLifecycleTest)
#include "tst_PageLifecycleTest.moc"
