#include "RoundTripPasses.h"

#include "EditorActivityCalendar.h"
#include "EditorAssociationLN.h"
#include "EditorCalibration.h"
#include "EditorClock.h"
#include "EditorDisconnectControl.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorGPRSModem.h"
#include "EditorHDLCSetup.h"
#include "EditorHolidays.h"
#include "EditorLcd.h"
#include "EditorLcdSetting.h"
#include "EditorLimiter.h"
#include "EditorPushSetup.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "EditorSingleActionSchedule.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimObjects.h"
#include "SimServiceObjects.h"
#include "SimValueObjects.h"
#include "WidgetCalibration.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetConfigurationNbIoT.h"
#include "WidgetConfigurationRF.h"
#include "WidgetControls.h"
#include "WidgetDisconnectControl.h"
#include "WidgetLcd.h"
#include "WidgetLimiters.h"
#include "WidgetSystemSettings.h"

#include <QComboBox>
#include <QtTest>

namespace RoundTripPasses {

namespace {

const DLMS::Obis pushV0(QStringLiteral("0.0.25.9.0.255"));
const DLMS::Obis pushV1(QStringLiteral("0.1.25.9.0.255"));
const DLMS::Obis pushV2(QStringLiteral("0.2.25.9.0.255"));
const DLMS::Obis currentAssociation(QStringLiteral("0.0.40.0.0.255"));

template <typename Editor>
std::function<AwesomeTab*(DlmsApp::Core*)> editor(const DLMS::Obis& name = DLMS::Obis())
{
    return [name](DlmsApp::Core* core) { return new Editor(core, name); };
}

template <typename Page>
std::function<AwesomeTab*(DlmsApp::Core*)> page()
{
    return [](DlmsApp::Core* core) { return new Page(core); };
}

QStringList at(const DLMS::Obis& name, const QList<int>& attributes)
{
    QStringList keys;
    for (int attribute : attributes)
        keys << RoundTripMeter::key(name, attribute);
    return keys;
}

const QStringList readButton{QStringLiteral("pushButtonRead")};
const QStringList writeButton{QStringLiteral("pushButtonWrite")};

} // namespace

void addEditorObjects(SimDlmsServer& server)
{
    SimDefaultMeter::addObjects(server);
    SimObjects::addDisplayList(server, 1, {{3, SimDefaultMeter::energy, 2}, {8, SimDefaultMeter::clock, 2}});
    SimObjects::addPushSetup(server, pushV0, 0);
    SimObjects::addPushSetup(server, pushV1, 1);
    SimObjects::addPushSetup(server, pushV2, 2);
    // A zero and a byte that is no text.
    SimObjects::addAssociationSecret(server, QByteArray::fromHex("3132003334ff"));
}

// Left out: the local port setup editor (it writes nothing); the push
// setup's object list (written only in the developer mode, and then only
// when changed).
QMap<QString, RoundTripMeter::Pass> editors()
{
    using namespace SimDefaultMeter;
    const auto clickOk = [](RoundTripMeter& rt, AwesomeTab&) {
        rt.m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
    };
    return {
        {"clock", {editor<EditorClock>(), readButton, {"pushButtonSaveDaylight"}, {}}},
        {"activity calendar",
         {editor<EditorActivityCalendar>(activityCalendar), readButton,
          {"pushButtonWrite", "pushButtonWriteActivationDate"}, at(activityCalendar, {6, 7, 8, 9, 10}),
          [](RoundTripMeter&, AwesomeTab& page) {
              // The Write says how it ended on the status line: a refusal's
              // box is unexpected.
              page.findChild<QComboBox*>(QStringLiteral("comboBoxActive"))->setCurrentIndex(1);
          }}},
        // The table goes whole, but only once edited: unedited, nothing.
        {"special days", {editor<EditorSpecialDays>(), {"pushButtonReadData"}, {"pushButtonWriteData"}, {}}},
        {"limiter", {editor<EditorLimiter>(limiter), readButton, writeButton, {}}},
        {"lcd setting", {editor<EditorLcdSetting>(), readButton, writeButton, {}}},
        // The meter holds three start currents, which the editor does not write.
        {"calibration",
         {editor<EditorCalibration>(), readButton,
          {"pushButtonSaveCalibrationFactors", "pushButtonSaveStartCurrent", "pushButtonSaveClockAccurancyFactor"},
          {}, clickOk}},
        {"single action schedule",
         {editor<EditorSingleActionSchedule>(endOfBillingPeriod), readButton, writeButton, {}}},
        {"disconnect control", {editor<EditorDisconnectControl>(relay), readButton, writeButton, {}}},
        {"display list", {editor<EditorLcd>(SimObjects::displayListName(1)), {"pushButtonReadAll"}, {"pushButtonWriteAll"}, {}}},
        {"load profile", {editor<EditorLcd>(loadProfile), {"pushButtonReadAll"}, {"pushButtonWriteAll"}, {}}},
        // Push setups write only what changed: unedited, nothing.
        {"push setup v0", {editor<EditorPushSetup>(pushV0), readButton, writeButton, {}}},
        {"push setup v1", {editor<EditorPushSetup>(pushV1), readButton, writeButton, {}}},
        {"push setup v2", {editor<EditorPushSetup>(pushV2), readButton, writeButton, {}}},
        {"modem setup", {editor<EditorQuarnModemSetup>(modemSetup), readButton, writeButton, {}}},
        {"ipv4 setup", {editor<EditorQuarnIPv4Setup>(ipv4Setup), readButton, writeButton, {}}},
        {"extended gsm settings",
         {editor<EditorExtendedGSMSettings>(extendedGsmSettings), readButton, writeButton, {}}},
        {"gprs modem setup", {editor<EditorGPRSModem>(gprsModemSetup), {"readButton"}, {"writeButton"}, {}}},
        {"hdlc setup", {editor<EditorHDLCSetup>(hdlcSetup), readButton, writeButton, {}}},
        // The secret goes back through the change-secret method.
        {"association",
         {editor<EditorAssociationLN>(currentAssociation), readButton, {"pushButtonChangeSecrete"}, {}}},
    };
}

void addPageObjects(SimDlmsServer& server)
{
    SimDefaultMeter::addObjects(server);
    SimObjects::addServiceRows(server);
    SimObjects::addDisplayMode(server, 0x06);
    SimObjects::addDisplayList(server, 1, {{3, SimDefaultMeter::energy, 2}});
    SimObjects::addDisplayList(server, 2, {{3, DLMS::Obis(QStringLiteral("1.0.2.8.0.255")), 2}});
    SimObjects::addCalibrationData(server);
}

void makeWritable(SimDlmsServer& server)
{
    using namespace SimDefaultMeter;
    const auto writable = [&server](const DLMS::Obis& name, const QList<quint8>& attributes) {
        if (!server.hasObject(name))
            return;
        const QList<quint8> stored = server.storedAttributes(name);
        for (quint8 attribute : attributes) {
            if (stored.contains(attribute))
                server.setAccess(name, attribute, SimDlmsServer::ReadWrite);
        }
    };
    if (server.hasObject(SimDefaultMeter::clock))
        server.setValue(SimDefaultMeter::clock, 8, DLMS::Variant(true));
    writable(hdlcSetup, {2, 3, 4, 5, 6, 7, 8, 9});
    writable(energy, {2});
    writable(loadProfile, {3, 4});
    writable(activityCalendar, {2, 3, 4, 5});
    writable(SimDlmsServer::associationName, {7});
}

// With every Write button each page offers. Left out: the commands of the
// system settings page (they act, they hold no value), the module pages'
// resets and the import of their files (their own tests).
QMap<QString, RoundTripMeter::Pass> pages()
{
    using namespace SimDefaultMeter;
    using SimObjects::displayListName;
    const auto answer = [](QVector<TestSupport::ModalAnswerer::Answer> answers) {
        return [answers](RoundTripMeter& rt, AwesomeTab&) {
            for (const TestSupport::ModalAnswerer::Answer& answer : answers)
                rt.m().boxes.expect(answer);
        };
    };
    const auto ok = TestSupport::ModalAnswerer::clickOk();
    const auto rf = [](DlmsApp::Core* core) -> AwesomeTab* {
        return new WidgetConfigurationRF(core, SimDefaultMeter::rfSetting, SimDefaultMeter::rfNetworkSetting);
    };
    return {
        // The modem pages write only what changed: unedited, nothing.
        {"gsm",
         {page<WidgetConfigurationGSM>(),
          readButton,
          {"pushButtonWriteAccessPoint", "pushButtonWriteAdditionalSettings", "pushButtonWriteSmsCommands",
           "pushButtonWrite"},
          {}}},
        {"nb-iot", {page<WidgetConfigurationNbIoT>(), readButton, {"pushButtonWriteAccessPoint", "pushButtonWrite"}, {}}},
        {"rf",
         {rf,
          {"pushButtonReadAll"},
          {"pushButtonWriteBaseSettings", "pushButtonWriteRetranslationSettings", "pushButtonWriteRouteDirection",
           "pushButtonWriteAll"},
          {}}},
        {"controls", {page<WidgetControls>(), readButton, writeButton, {}}},
        {"calibration", {page<WidgetCalibration>(), readButton, writeButton, {},
          // The meter holds three start currents, which the page does not write.
          answer({ok})}},
        {"lcd", {page<WidgetLcd>(), {"pushButtonReadAll"}, {"pushButtonWriteMode", "pushButtonWriteAll"}, {}}},
        {"disconnect control", {page<WidgetDisconnectControl>(), readButton, writeButton, {}}},
        {"limiters", {page<WidgetLimiters>(), readButton, writeButton, {}}},
        // Its rows are built from the meter's list, each with a Write of its
        // own: unedited, a row sends nothing and the integration period's
        // does not ask.
        {"system settings",
         {page<WidgetSystemSettings>(), readButton, {"Write"}, {}}},
    };
}

} // namespace RoundTripPasses
