/*
 * Shows and changes a meter's Nb-IoT connection settings through three DLMS proxies, with an
 * EditedFields registry per proxy that tracks which fields were read or edited. Activation points
 * the proxies at the connected meter's objects; read requests then come back as update signals
 * whose handlers fill the widgets. A write compares the widgets with what the proxies hold,
 * gathers the differences and queues them together after the checks. Signal quality can be read in
 * a loop, in which the handler of one answer asks for the next. The settings also travel to and
 * from a JSON file, where importing changes fields and leaves sending to a later write.
 */
#include "WidgetConfigurationNbIoT.h"
#include "WidgetConfigModules.h"

#include "ApplicationInfo.h"
#include "ComboValues.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsExtendedGSMSettings.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsQuarnModemSetup.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "MulticonnectionGroup.h"
#include "SavedFile.h"
#include "SecretVisibility.h"
#include "SignalQuality.h"
#include "ui_WidgetConfigurationNbIoT.h"

#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpressionValidator>

#include <cmath>

// Static initialisation runs before a translator can be installed, so the texts are only marked
// for translation here and go through tr() where they are shown.
const char* const WidgetConfigurationNbIoT::nbIotTitle = QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Nb-IoT");
const char* const WidgetConfigurationNbIoT::nbIotModeTemplate = QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Mode %1");
const char* const WidgetConfigurationNbIoT::nbIotTypeTemplate = QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Type %1");
const char* const WidgetConfigurationNbIoT::nbIotStatusTemplate =
    QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Status %1");
// Export and import address these keys by position, so the order must stay in step with both. The
// strings are the file format as they stand, spelling included: with the port key renamed, for
// example, files already saved would be taken as having no port, without any message.
const QStringList WidgetConfigurationNbIoT::nbIotJsonKeys{
    QStringLiteral("APN"),  QStringLiteral("APN_login"), QStringLiteral("APN_password"),
    QStringLiteral("ip_address"), QStringLiteral("port"), QStringLiteral("mode"),
    QStringLiteral("preffered_network_type")};
const DLMS::Obis WidgetConfigurationNbIoT::nbIotModemSetupName(QStringLiteral("0.4.25.128.0.255"));
const DLMS::Obis WidgetConfigurationNbIoT::nbIotGprsModemSetupName(QStringLiteral("0.4.25.4.0.255"));
const DLMS::Obis WidgetConfigurationNbIoT::nbIotExtendedGsmSettingsName(QStringLiteral("0.0.96.52.240.255"));
// The first branch takes 0 to 199, also with leading zeros as in 007, the second 200 to 249 and
// the third 250 to 255. The number 256 fits no branch as a whole.
const char* const WidgetConfigurationNbIoT::nbIotIpOctetPattern = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";
const QRegularExpression WidgetConfigurationNbIoT::nbIotIpAddressPattern(Ipv4Text::pattern(nbIotIpOctetPattern));
const QRegularExpression WidgetConfigurationNbIoT::nbIotModelPattern(QStringLiteral("K"));
// Three double-quoted parts separated by commas, where a part may be empty but cannot contain a
// quote: "net","","" captures net and two empty texts.
const QRegularExpression WidgetConfigurationNbIoT::nbIotApnPattern(
    QString::fromLatin1("\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\""));
// The keys are the numbers the meter uses. They become the item data of the list, and writing and
// exporting take the value from there.
const QMap<int, const char*> WidgetConfigurationNbIoT::nbIotModeNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Client")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Server")},
    {2, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Connection disabled")}};
const QMap<int, const char*> WidgetConfigurationNbIoT::nbIotStatusNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Not connected")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Normal operation")},
    {2, QT_TRANSLATE_NOOP("WidgetConfigurationNbIoT", "Module error")}};
// Not translated: the names of the networks.
const QMap<int, const char*> WidgetConfigurationNbIoT::nbIotNetworkTypeNames{{1, "GSM"}, {5, "Nb-IoT"}};

namespace {

// Used both to ask whether the meter permits the reboot and to recognise that method's failure in
// onExecuteFail.
constexpr quint16 nbIotRebootMethod = 2;
// Reads of this attribute drive the continuous loop; failures of other attributes leave the loop
// alone.
constexpr quint16 nbIotSignalQualityAttr = 11;

} // namespace

// The proxies start on empty objects and exist as long as the page. Activation assigns into them
// and keeps the pointers, so the connections made once here hold for whichever meter comes later.
WidgetConfigurationNbIoT::WidgetConfigurationNbIoT(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(nbIotTitle), parent)
    , ui(new Ui_WidgetConfigurationNbIoT)
    , gprsModemSetup(new DlmsGPRSModemSetup(DlmsObject()))
    , extendedGSMSettings(new DlmsExtendedGSMSettings(DlmsObject()))
    , modemSetup(new DlmsQuarnModemSetup(DlmsObject()))
{
    ui->setupUi(this);
    m_passwordVisibility = new SecretVisibility(ui->lineEditAPNPassword);
    // Matches the 16 bits of the port, so the cast to quint16 in writeSettings loses nothing.
    ui->spinBoxPortTCPIP->setRange(0, 65535);

    // Every field that shows a meter's value, by its proxy's attribute: not
    // read until read, and any change the engineer makes is an edit.
    m_gprsFields = new EditedFields(this);
    // Three fields share attribute 2 because the meter keeps name, login and password in one text;
    // the part names tell them apart.
    m_gprsFields->bind(2, ui->lineEditAPN, QStringLiteral("apn"));
    m_gprsFields->bind(2, ui->lineEditAPNLogin, QStringLiteral("login"));
    m_gprsFields->bind(2, ui->lineEditAPNPassword, QStringLiteral("password"));
    m_gprsFields->followObject(gprsModemSetup);
    m_extendedFields = new EditedFields(this);
    m_extendedFields->bind(4, ui->comboBoxPrefferedNetworkType);
    m_extendedFields->followObject(extendedGSMSettings);
    m_modemFields = new EditedFields(this);
    m_modemFields->bind(3, ui->lineEditAddressIPTCP);
    m_modemFields->bind(4, ui->spinBoxPortTCPIP);
    m_modemFields->bind(2, ui->comboBoxOperatingMode);
    m_modemFields->bind(12, ui->comboBoxConnectionStatus);
    // One attribute feeds two widgets: the raw number and the text calculated from it.
    m_modemFields->bind(nbIotSignalQualityAttr, ui->lineEditSignalQuality);
    m_modemFields->bind(nbIotSignalQualityAttr, ui->labelSignalQualityCalculated);
    m_modemFields->bind(9, ui->lineEditIMEI);
    m_modemFields->bind(17, ui->lineEditICCID);
    m_modemFields->bind(16, ui->comboBoxNetworkType);
    m_modemFields->bind(13, ui->lineEditActualIP);
    m_modemFields->followObject(modemSetup);
    // This box steers the page and shows no value of the meter, so it is not bound to an
    // attribute.
    EditedFields::markPageControl(ui->checkBoxIsContinuously);

    connectGPRSModemSetup();
    connectExtendedGSMSettings();
    connectModemSetup();

    // Must be connected before the readers below: Qt runs slots in the order of connection, so the
    // box is already unticked when readNetworkStatus looks at it. Reading everything therefore
    // takes the signal quality once and starts no loop.
    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] { ui->checkBoxIsContinuously->setChecked(false); });
    // The general Read button is connected to three readers in turn, while a group's own button
    // runs just its reader.
    for (QPushButton* button : {ui->pushButtonReadAccessPoint, ui->pushButtonRead})
        connect(button, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::readAccessPoint);
    for (QPushButton* button : {ui->pushButtonReadNetwork, ui->pushButtonRead})
        connect(button, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::readNetworkStatus);
    for (QPushButton* button : {ui->pushButtonReadAdditionalSettings, ui->pushButtonRead})
        connect(button, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::readAdditionalSettings);
    // Both buttons run the same write, which covers the preferred network type as well as the
    // access point.
    for (QPushButton* button : {ui->pushButtonWrite, ui->pushButtonWriteAccessPoint})
        connect(button, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::writeSettings);
    connect(ui->pushButtonReload, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::rebootModule);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::importSettings);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &WidgetConfigurationNbIoT::exportSettings);
    connect(ui->checkBoxIsContinuously, &QCheckBox::toggled, this, [this](bool checked) {
        if (!checked)
            stopContinuousReading();
    });


    // These two lists only display what the meter reports; writeSettings has no branch for them.
    ui->comboBoxConnectionStatus->setEnabled(false);
    ui->comboBoxNetworkType->setEnabled(false);
    for (QLineEdit* edit : {ui->lineEditSignalQuality, ui->lineEditIMEI, ui->lineEditICCID, ui->lineEditActualIP})
        edit->setReadOnly(true);
    // A validator still lets an unfinished text such as "10.0." stand in the field while typing,
    // which is why writeSettings parses the address again.
    ui->lineEditAddressIPTCP->setValidator(new QRegularExpressionValidator(nbIotIpAddressPattern, this));
    // The three fields travel as one text of double-quoted parts.
    auto* noQuote = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]*")), this);
    // A quote inside a part would end that part early when the text is split again.
    for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
        edit->setValidator(noQuote);

    // The page stays out of sight until activate finds at least one of its objects.
    setTabHidden(true);
    startLife();
}

WidgetConfigurationNbIoT::~WidgetConfigurationNbIoT()
{
    // The proxies before the form: their last signals may still reach the page.
    delete modemSetup;
    delete extendedGSMSettings;
    delete gprsModemSetup;
    delete ui;
}

qint8 WidgetConfigurationNbIoT::signalQualityToDbm(quint8 csq)
{
    return qint8(SignalQuality::toDbm(csq));
}

void WidgetConfigurationNbIoT::connectGPRSModemSetup()
{
    // The attribute number has to be the one the fields were bound under in the constructor, since
    // the registry keeps its read and edited state by that number.
    m_gprsFields->follow(gprsModemSetup, &DlmsGPRSModemSetup::updateAPN, 2, [this] { onUpdateAPN(); });
    connect(gprsModemSetup, &IDlmsBaseObject::readinessChange, this,
            &WidgetConfigurationNbIoT::onObjectReadinessChange);
    connectObject(gprsModemSetup);
}

void WidgetConfigurationNbIoT::connectExtendedGSMSettings()
{
    m_extendedFields->follow(extendedGSMSettings, &DlmsExtendedGSMSettings::updatePrefferedNetworkType, 4,
                             [this] { onUpdatePrefferedNetworkType(); });
    connect(extendedGSMSettings, &IDlmsBaseObject::readinessChange, this,
            &WidgetConfigurationNbIoT::onObjectReadinessChange);
    connectObject(extendedGSMSettings);
}

// Ties the modem setup's update signals to the widgets, under the attribute numbers bound in the
// constructor. It also watches the three ways a read can fail, because a lost signal-quality
// answer would otherwise leave the continuous loop waiting.
void WidgetConfigurationNbIoT::connectModemSetup()
{
    using M = DlmsQuarnModemSetup;
    EditedFields* fields = m_modemFields;
    fields->follow(modemSetup, &M::updateIpAddress, 3,
                   [this] { ui->lineEditAddressIPTCP->setText(Ipv4Text::format(modemSetup->ipAddress())); });
    fields->follow(modemSetup, &M::updatePort, 4, [this] { ui->spinBoxPortTCPIP->setValue(modemSetup->port()); });
    // A number the list lacks gets an entry of its own from the template: mode 7 shows as "Mode
    // 7".
    fields->follow(modemSetup, &M::updateMode, 2, [this] {
        selectValueOrAppend(ui->comboBoxOperatingMode, modemSetup->mode(), tr(nbIotModeTemplate).arg(modemSetup->mode()));
    });
    fields->follow(modemSetup, &M::updateStatus, 12, [this] {
        selectValueOrAppend(ui->comboBoxConnectionStatus, modemSetup->status(),
                            tr(nbIotStatusTemplate).arg(modemSetup->status()));
    });
    fields->follow(modemSetup, &M::updateRSSI, nbIotSignalQualityAttr, [this] { onUpdateRSSI(); });
    fields->follow(modemSetup, &M::updateIMEI, 9, [this] { EditedFields::showString(ui->lineEditIMEI, modemSetup, 9, modemSetup->imei()); });
    fields->follow(modemSetup, &M::updateICCID, 17, [this] { EditedFields::showString(ui->lineEditICCID, modemSetup, 17, modemSetup->iccid()); });
    fields->follow(modemSetup, &M::updateActualNetworkType, 16, [this] {
        selectValueOrAppend(ui->comboBoxNetworkType, modemSetup->actualNetworkType(),
                            tr(nbIotTypeTemplate).arg(modemSetup->actualNetworkType()));
    });
    fields->follow(modemSetup, &M::updateActualIpAddress, 13,
                   [this] { ui->lineEditActualIP->setText(Ipv4Text::format(modemSetup->actualIpAddress())); });
    connect(modemSetup, &IDlmsBaseObject::readinessChange, this, &WidgetConfigurationNbIoT::onObjectReadinessChange);
    // A signal-quality read that did not give a value ends the continuous reading.
    connect(modemSetup, &IDlmsBaseObject::readFail, this,
            [this](ushort attr, uchar) { onSignalQualityFailed(attr); });
    connect(modemSetup, &IDlmsBaseObject::readException, this,
            [this](ushort attr, DLMS::Error) { onSignalQualityFailed(attr); });
    connect(modemSetup, &IDlmsBaseObject::parseError, this, [this](ushort attr) {
        // Has to come before onSignalQualityFailed, which clears continuousReading and would make
        // this condition false.
        if (attr == nbIotSignalQualityAttr && continuousReading)
            reportFailure(modemSetup, Request::Read, attr, DLMS::InvalidData);
        onSignalQualityFailed(attr);
    });
    connectObject(modemSetup);
}

void WidgetConfigurationNbIoT::activate()
{
    // A maker's device must also match the model pattern; other devices are judged by the objects
    // in their dictionary alone.
    if (core()->isMakerDevice() && !core()->modelMatches(nbIotModelPattern))
        return;
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* gprs = helper->findObject(nbIotGprsModemSetupName);
    const Dictionary::Object* extended = helper->findObject(nbIotExtendedGsmSettingsName);
    const Dictionary::Object* modem = helper->findObject(nbIotModemSetupName);
    // One object of the three is enough for the page to appear.
    if (!gprs && !extended && !modem)
        return;

    // Marks a new connection, so that a reboot still waiting from before can tell that its outcome
    // no longer concerns this page.
    ++m_life;
    // Assigned in place to keep the signal connections. An object the meter lacks leaves its proxy
    // untouched, which after construction or diactivate means an empty one.
    if (gprs)
        *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject(*gprs, core()));
    if (extended)
        *extendedGSMSettings = DlmsExtendedGSMSettings(DlmsObject(*extended, core()));
    if (modem) {
        // Whatever class the collection names: the maker's modem setup.
        *modemSetup = DlmsQuarnModemSetup(DlmsObject(*modem, core()));
        rebootAvailable = modemSetup->isExecutable(nbIotRebootMethod);
    }
    ui->pushButtonReload->setVisible(modem != nullptr);
    // Needs the proxies assigned above, since the access rights are asked of them.
    applyAccessRights();
    fillComboBoxes();
    ui->pushButtonReload->setEnabled(rebootAvailable);
    // A password made visible for the previous meter does not stay visible for the next one.
    m_passwordVisibility->conceal();

    setActive(true);
    setControlsEnabled(true);
    setTabHidden(false);
}

void WidgetConfigurationNbIoT::diactivate()
{
    // Makes a reboot that is still waiting outdated, so it will not forget fields or show a box
    // for a connection that has ended.
    ++m_life;
    AwesomeTab::diactivate();
    setControlsEnabled(false);
    setTabHidden(true);
    // What the page shows stays, read-only, until the next connection clears it.
    ui->pushButtonReload->hide();
    *modemSetup = DlmsQuarnModemSetup(DlmsObject());
    *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject());
    *extendedGSMSettings = DlmsExtendedGSMSettings(DlmsObject());
    // Its answers no longer reach the page: no further read follows.
    continuousReading = false;
    // Comes after continuousReading is cleared: unticking calls stopContinuousReading, which then
    // returns at once. Otherwise it could enable the controls again that were just disabled.
    ui->checkBoxIsContinuously->setChecked(false);
    m_signalQualityInFlight = false;
    writeAvailable = false;
    rebootAvailable = false;
    readinessBalance = 0;
}

// Tells the modem setup's reboot from other methods by the sender, which Qt provides only while
// the slot runs from a signal. Other failures go on to the base class.
void WidgetConfigurationNbIoT::onExecuteFail(ushort method, uchar result)
{
    // The reboot's own box says it failed.
    if (method == nbIotRebootMethod && sender() == modemSetup && modemSetup->object()->classId() == 8195)
        return;
    AwesomeTab::onExecuteFail(method, result);
}

void WidgetConfigurationNbIoT::clearContent()
{
    // The binding shows every field not read; the lists lose what a previous
    // meter's unlisted values appended.
    const EditedFields::Fill gprs = m_gprsFields->fill();
    // The three Fill objects live until the function returns, so the changes to the lists below
    // happen while they exist. Keep them as named locals; a temporary would end at once.
    const EditedFields::Fill modem = m_modemFields->fill();
    const EditedFields::Fill extended = m_extendedFields->fill();
    ui->comboBoxOperatingMode->clear();
    ui->comboBoxConnectionStatus->clear();
    ui->comboBoxNetworkType->clear();
    ui->comboBoxPrefferedNetworkType->clear();
    // The number goes into the item data because it differs from the position: Nb-IoT is value 5
    // but stands at index 1.
    for (auto it = nbIotNetworkTypeNames.cbegin(); it != nbIotNetworkTypeNames.cend(); ++it)
        ui->comboBoxPrefferedNetworkType->addItem(QString::fromLatin1(it.value()), it.key());
    // Adding the first item to an empty list selects it. Without this reset the page would show
    // GSM for a type that was not read.
    ui->comboBoxPrefferedNetworkType->setCurrentIndex(-1);
    ui->checkBoxIsContinuously->setChecked(false);
}

// Carries the meter's access rights over to the widgets. It must run after the proxies were
// assigned and sets writeAvailable, which later decides whether Write comes back after a request.
void WidgetConfigurationNbIoT::applyAccessRights()
{
    ui->lineEditAPN->setReadOnly(!gprsModemSetup->isWritable(2));
    ui->lineEditAddressIPTCP->setReadOnly(!modemSetup->isWritable(3));
    ui->comboBoxOperatingMode->setEnabled(modemSetup->isWritable(2));
    ui->comboBoxPrefferedNetworkType->setEnabled(extendedGSMSettings->isWritable(4));
    const bool portWritable = modemSetup->isWritable(4);
    // A read-only spin box still draws its arrows, so they are removed separately.
    ui->spinBoxPortTCPIP->setReadOnly(!portWritable);
    ui->spinBoxPortTCPIP->setButtonSymbols(portWritable ? QAbstractSpinBox::UpDownArrows
                                                        : QAbstractSpinBox::NoButtons);
    writeAvailable = !ui->lineEditAPN->isReadOnly() || !ui->lineEditAddressIPTCP->isReadOnly() || portWritable
                     || ui->comboBoxOperatingMode->isEnabledTo(this)
                     || ui->comboBoxPrefferedNetworkType->isEnabledTo(this);
    // The flag only governs the buttons and the entry to writeSettings, which asks for the right
    // to each attribute again before it sends anything.
    ui->pushButtonWriteAccessPoint->setEnabled(writeAvailable);
    ui->pushButtonWrite->setEnabled(writeAvailable);
}

void WidgetConfigurationNbIoT::fillComboBoxes()
{
    // Filled anew: an activation without a deactivation before it adds nothing twice.
    const EditedFields::Fill modem = m_modemFields->fill();
    const EditedFields::Fill extended = m_extendedFields->fill();
    ui->comboBoxOperatingMode->clear();
    ui->comboBoxConnectionStatus->clear();
    ui->comboBoxNetworkType->clear();
    for (auto it = nbIotModeNames.cbegin(); it != nbIotModeNames.cend(); ++it)
        ui->comboBoxOperatingMode->addItem(tr(it.value()), it.key());
    for (auto it = nbIotStatusNames.cbegin(); it != nbIotStatusNames.cend(); ++it)
        ui->comboBoxConnectionStatus->addItem(tr(it.value()), it.key());
    for (auto it = nbIotNetworkTypeNames.cbegin(); it != nbIotNetworkTypeNames.cend(); ++it)
        ui->comboBoxNetworkType->addItem(QString::fromLatin1(it.value()), it.key());
    // No selection stands for a value not read; writeSettings and exportSettings both skip a list
    // whose index is -1. The preferred types are filled in clearContent and only lose their
    // selection here.
    for (QComboBox* combo : {ui->comboBoxOperatingMode, ui->comboBoxPrefferedNetworkType, ui->comboBoxNetworkType,
                             ui->comboBoxConnectionStatus})
        combo->setCurrentIndex(-1);
}

// Switches the page between idle and busy. It is called on activation, on deactivation, when a
// proxy's readiness changes and when the loop stops, so it must give the same result however often
// it runs.
void WidgetConfigurationNbIoT::setControlsEnabled(bool enable)
{
    ui->groupBoxAccessPoint->setEnabled(enable);
    // Continuous reading keeps "Continuously" within reach.
    ui->groupBoxNetworkStatus->setEnabled(enable || continuousReading);
    // Switched on their own, so that the network read button goes off during a request even while
    // the status group above is kept enabled for the loop.
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->pushButtonReadNetwork, ui->groupBoxSettings,
                                                           ui->pushButtonImport, ui->pushButtonExport})
        widget->setEnabled(enable);
    // Being idle is not enough: a button comes back only where the meter grants the action, as
    // established on activation.
    ui->pushButtonReload->setEnabled(enable && rebootAvailable);
    ui->pushButtonWrite->setEnabled(enable && writeAvailable);
    ui->pushButtonRead->setEnabled(enable);
}

void WidgetConfigurationNbIoT::onObjectReadinessChange()
{
    // Counted from the proxies themselves: a request lost with the link
    // cannot leave the page disabled.
    readinessBalance = 0;
    // Ends at 0 when the proxies are idle and one lower for each busy one, so two busy proxies
    // give -2. It is counted before the loop is ended below, because ending it uses the balance.
    for (const IDlmsBaseObject* object :
         std::initializer_list<const IDlmsBaseObject*>{gprsModemSetup, extendedGSMSettings, modemSetup}) {
        if (!object->isReady())
            --readinessBalance;
    }
    if (modemSetup->isReady()) {
        m_signalQualityInFlight = false;
        // The reading queues its next read before the last one ends: an idle
        // setup means it stopped, by a read cancelled (which ends with no
        // result) too.
        endContinuousReading();
    }
    // Comes last, because continuousReading may just have changed and decides whether the status
    // group stays enabled.
    setControlsEnabled(readinessBalance == 0);
}

// Asks for the five attributes writeSettings can write, spread over three proxies. The calls only
// request; the values arrive through the update handlers.
void WidgetConfigurationNbIoT::readAccessPoint()
{
    gprsModemSetup->readAPN();
    modemSetup->readIpAddress(false);
    modemSetup->readPort(false);
    modemSetup->readMode(false);
    extendedGSMSettings->readPrefferedNetworkType(false);
}

void WidgetConfigurationNbIoT::readNetworkStatus()
{
    // The box is looked at here, when the reading starts; onUpdateRSSI looks again after every
    // value, so ticking it later also takes effect.
    continuousReading = ui->checkBoxIsContinuously->isChecked();
    modemSetup->readStatus(false);
    // Every answer may ask for the next read, so a second request beside a running one would make
    // two loops at once.
    if (!m_signalQualityInFlight)
        readSignalQuality();
}

// These four values are for display only and have no part in a write, an export or an import.
void WidgetConfigurationNbIoT::readAdditionalSettings()
{
    modemSetup->readIMEI(false);
    modemSetup->readICCID(false);
    modemSetup->readActualNetworkType(false);
    modemSetup->readActualIpAddress(false);
}

void WidgetConfigurationNbIoT::readSignalQuality()
{
    // A false result means no read is on its way, so no answer would come to carry the loop on,
    // and it is stopped here.
    m_signalQualityInFlight = modemSetup->readRSSI(false);
    if (!m_signalQualityInFlight)
        stopContinuousReading();
}

void WidgetConfigurationNbIoT::onUpdateAPN()
{
    // A text the fields cannot split is shown whole in the first.
    const AccessPointText read(gprsModemSetup->apn());
    // The order is that of the parts in the text: 0 is the name, 1 the login, 2 the password.
    QLineEdit* const fields[] = {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword};
    for (int i = 0; i < 3; ++i)
        EditedFields::showString(fields[i], read.fieldBytes(i), DLMS::Utf8String);
}

void WidgetConfigurationNbIoT::onUpdatePrefferedNetworkType()
{
    // A type the list lacks stays as it is, so that a Write keeps it.
    const quint8 type = extendedGSMSettings->prefferedNetworkType();
    // The list knows 1 and 5, so a meter reporting 3 gets the entry "Type 3".
    selectValueOrAppend(ui->comboBoxPrefferedNetworkType, type, tr(nbIotTypeTemplate).arg(type));
}

void WidgetConfigurationNbIoT::onUpdateRSSI()
{
    // Cleared first, because the read that just answered is over; readSignalQuality sets it again
    // if the loop goes on.
    m_signalQualityInFlight = false;
    const quint8 rssi = modemSetup->rssi();
    ui->lineEditSignalQuality->setText(QString::number(rssi));
    ui->labelSignalQualityCalculated->setText(SignalQuality::text(rssi));
    // Ticking the box while a single read is under way turns that read into the start of a loop.
    // An inactive page asks for nothing more.
    if (ui->checkBoxIsContinuously->isChecked() && isActive()) {
        continuousReading = true;
        // Requested from inside the handler, before the current read has ended, so the proxy does
        // not fall idle in between. onObjectReadinessChange would take an idle proxy as the end of
        // the loop.
        readSignalQuality();
    }
}

void WidgetConfigurationNbIoT::stopContinuousReading()
{
    if (!continuousReading)
        return;
    // Must be cleared before the controls are set, since setControlsEnabled keeps the status group
    // enabled as long as it is true.
    continuousReading = false;
    setControlsEnabled(readinessBalance == 0);
}

void WidgetConfigurationNbIoT::onSignalQualityFailed(ushort attr)
{
    if (attr != nbIotSignalQualityAttr)
        return;
    m_signalQualityInFlight = false;
    // The base reports the failure; the box says the loop ended.
    endContinuousReading();
}

// Ends the loop from the program's side, unticking the box as well, whereas stopContinuousReading
// leaves the box as it is.
void WidgetConfigurationNbIoT::endContinuousReading()
{
    if (!continuousReading)
        return;
    // Unticking emits toggled, whose handler already stops the loop; the call below then finds
    // nothing to do. It counts when the box was unticked before and no signal comes.
    ui->checkBoxIsContinuously->setChecked(false);
    stopContinuousReading();
}

AccessPointText WidgetConfigurationNbIoT::apnRead() const
{
    // Until attribute 2 has been read, an empty text is returned, so whatever the proxy holds is
    // not taken for the meter's value.
    return m_gprsFields->isRead(2) ? AccessPointText(gprsModemSetup->apn()) : AccessPointText();
}

// Covers the same five attributes that readAccessPoint requests. The end of a write uses it to
// tell an unchanged page from one that was not read yet.
bool WidgetConfigurationNbIoT::anyAccessPointRead() const
{
    return m_gprsFields->isRead(2) || m_extendedFields->isRead(4) || m_modemFields->isRead(2)
           || m_modemFields->isRead(3) || m_modemFields->isRead(4);
}

// Works in two steps: first every change is checked and gathered in sends, then the list is sent.
// An invalid address can therefore stop the whole write with nothing queued, while an unknown
// access point part or an unsuitable port holds back only its own attribute.
void WidgetConfigurationNbIoT::writeSettings()
{
    if (!writeAvailable)
        return;
    struct Send {
        IDlmsBaseObject* object;
        quint16 attr;
        // The calls capture their values by copy, so what was checked is what goes out.
        std::function<bool()> send;
    };
    QVector<Send> sends;
    QStringList heldBack;

    // The access point travels as one text: parts left as shown go back as read.
    if (gprsModemSetup->isWritable(2) && m_gprsFields->isEdited(2)) {
        const QByteArray apn = apnRead().compose(
            {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword}, *m_gprsFields);
        // A part not known would go empty; the password is named first.
        const QString unknownPart = m_gprsFields->unknownPartHeldBack(
            2, ui->labelAPN->text(),
            {{ui->lineEditAPNPassword, ui->labelAPNPassword},
             {ui->lineEditAPNLogin, ui->labelAPNLogin},
             {ui->lineEditAPN, ui->labelAPN}});
        if (!unknownPart.isEmpty())
            heldBack << unknownPart;
        else if (m_gprsFields->shouldWrite(2, apn != apnRead().bytes()))
            sends.append({gprsModemSetup, 2, [this, apn] { return gprsModemSetup->writeAPN(apn); }});
    }
    quint32 address = 0;
    const bool addressEdited = modemSetup->isWritable(3) && m_modemFields->isEdited(3);
    if (addressEdited) {
        // An incomplete address ends the write here, and the access point gathered above is
        // dropped with the local list.
        if (!Ipv4Text::parse(ui->lineEditAddressIPTCP->text(), &address)) {
            EditedFields::warnIncomplete(this, ui->labelIPaddress->text(), ui->lineEditAddressIPTCP->text(),
                                         EditedFields::ipv4Expected());
            return;
        }
        // Compares the parsed numbers and not the texts, so only a different address counts as a
        // change.
        if (m_modemFields->shouldWrite(3, address != modemSetup->ipAddress()))
            sends.append({modemSetup, 3, [this, address] { return modemSetup->writeIpAddress(address, false); }});
    }
    const quint16 port = quint16(ui->spinBoxPortTCPIP->value());
    // Asks the registry's marking and not the number, because 0 is a valid port and cannot stand
    // for a value not read.
    if (modemSetup->isWritable(4) && !EditedFields::showsNotRead(ui->spinBoxPortTCPIP)
        && m_modemFields->shouldWrite(4, port != modemSetup->port())) {
        // Held back here, before anything is queued: the proxy would only
        // refuse a port the type the meter sent cannot hold.
        const quint8 type = modemSetup->typeRead(4, DLMS::LongUnsigned);
        // If the meter sent the port in a one-byte unsigned type, 255 would be the highest to fit,
        // and 8080 would be named among the held-back entries.
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(ui->spinBoxPortTCPIP->value()), type);
        if (!entry.ok())
            heldBack << EditedFields::heldBackEntry(ui->labelPort->text(), entry, type);
        else
            sends.append({modemSetup, 4, [this, port] { return modemSetup->writePort(port, false); }});
    }
    const QComboBox* modeBox = ui->comboBoxOperatingMode;
    if (modemSetup->isWritable(2) && modeBox->currentIndex() >= 0) {
        // Takes the number from the item data, not the position. The cast fits because import
        // admits only 0 to 255 and the proxy supplies a byte.
        const quint8 mode = quint8(modeBox->currentData().toInt());
        if (m_modemFields->shouldWrite(2, mode != modemSetup->mode()))
            sends.append({modemSetup, 2, [this, mode] { return modemSetup->writeMode(mode, false); }});
    }
    const QComboBox* typeBox = ui->comboBoxPrefferedNetworkType;
    if (extendedGSMSettings->isWritable(4) && typeBox->currentIndex() >= 0) {
        const quint8 type = quint8(typeBox->currentData().toInt());
        if (m_extendedFields->shouldWrite(4, type != extendedGSMSettings->prefferedNetworkType()))
            sends.append({extendedGSMSettings, 4,
                          [this, type] { return extendedGSMSettings->writePrefferedNetworkType(type, false); }});
    }

    // Reached only when no check ended the write, in the order access point, address, port, mode,
    // network type.
    for (const Send& send : qAsConst(sends)) {
        // A request that is not accepted is reported for its attribute, and the remaining ones are
        // still tried.
        if (!send.send())
            reportFailure(send.object, Request::Write, send.attr, DLMS::ConnectionNotOpen);
    }
    EditedFields::endWrite(this, !sends.isEmpty(), heldBack, anyAccessPointRead());
}

void WidgetConfigurationNbIoT::rebootModule()
{
    // The wait below runs the event loop, so the button can be pressed again before the first
    // reboot has finished.
    if (m_rebooting)
        return;
    m_rebooting = true;
    // Kept to compare after the wait: activate and diactivate both raise m_life, so a different
    // number means the connection has changed.
    const quint32 life = m_life;
    using End = WidgetConfigModules::RebootEnd;
    // The modules page may rebuild its sub-pages while the reboot waits.
    const End end = WidgetConfigModules::rebootModule(this, modemSetup);
    // The wait ran the event loop: the page may have been replaced,
    // deactivated or given to another meter meanwhile.
    if (end == End::Replaced)
        return;
    // Reached only while this page still exists. After a replacement not even this flag may be
    // touched, which is why that case returns first.
    m_rebooting = false;
    // Neither granted nor refused (cut by the link, or cancelled before it
    // was sent): the page's line says how it ended.
    if (life != m_life || (end != End::Started && end != End::Refused))
        return;
    // This is the message for which onExecuteFail keeps silent about the reboot method.
    if (end == End::Refused) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to execute method"), QMessageBox::Ok);
        return;
    }
    // The module starts over: what was read or entered of its access point
    // is no longer its state, nor the connection status read.
    m_gprsFields->forget(2);
    // Mode, address, port and connection status. What identifies the module, such as the IMEI and
    // ICCID, stays as read.
    for (quint16 attr : {quint16(2), quint16(3), quint16(4), quint16(12)})
        m_modemFields->forget(attr);
    m_extendedFields->forget(4);
    QMessageBox::information(this, Utils::applicationTitle(), tr("Module reboot started"), QMessageBox::Ok);
}

void WidgetConfigurationNbIoT::exportSettings()
{
    QJsonObject object;
    // Only values the page holds: what was neither read, imported nor
    // entered is left out, never written as empty or 0, and so is an access
    // point held as one text, which has no parts to carry.
    // The name and the login go together or not at all.
    const bool apnParts =
        m_gprsFields->isPartKnown(2, ui->lineEditAPN) && m_gprsFields->isPartKnown(2, ui->lineEditAPNLogin)
        && !apnRead().keepsWhole({ui->lineEditAPN->text(), ui->lineEditAPNLogin->text(), ui->lineEditAPNPassword->text()})
        && !EditedFields::holdsUnshown(ui->lineEditAPN) && !EditedFields::holdsUnshown(ui->lineEditAPNLogin);
    // The password is left aside here, since it goes into the file only after a question of its
    // own.
    if (apnParts) {
        object.insert(nbIotJsonKeys.at(0), ui->lineEditAPN->text());
        object.insert(nbIotJsonKeys.at(1), ui->lineEditAPNLogin->text());
    }
    if (!EditedFields::showsNotRead(ui->lineEditAddressIPTCP))
        object.insert(nbIotJsonKeys.at(3), ui->lineEditAddressIPTCP->text());
    // The marking decides, not the number: a port of 0 that was read or entered is exported.
    if (!EditedFields::showsNotRead(ui->spinBoxPortTCPIP))
        object.insert(nbIotJsonKeys.at(4), ui->spinBoxPortTCPIP->value());
    if (ui->comboBoxOperatingMode->currentIndex() >= 0)
        object.insert(nbIotJsonKeys.at(5), ui->comboBoxOperatingMode->currentData().toInt());
    if (ui->comboBoxPrefferedNetworkType->currentIndex() >= 0)
        object.insert(nbIotJsonKeys.at(6), ui->comboBoxPrefferedNetworkType->currentData().toInt());
    // Tested before a file name is asked for, with whether there is anything to export.
    if (!mayExport(!object.isEmpty()))
        return;
    const QString fileName = QFileDialog::getSaveFileName(this, Utils::applicationTitle(),
                                                          QStringLiteral("Nb-IoT-Configuration.json"),
                                                          QStringLiteral("Json (*.json)"));
    if (fileName.isEmpty())
        return;
    // Asked only once a file is chosen and only for a password that is not empty, with No as the
    // default. A file without the password can still be imported.
    if (apnParts && !ui->lineEditAPNPassword->text().isEmpty()
        && QMessageBox::question(this, Utils::applicationTitle(),
                                 tr("Write the APN password into the file as well? The file holds it in plain text."),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes)
        object.insert(nbIotJsonKeys.at(2), ui->lineEditAPNPassword->text());

    bool opened = false;
    // The opened flag tells the two failures apart: a file that could not be opened, and one that
    // was opened but not fully written.
    if (!Utils::replaceFile(fileName, QJsonDocument(object).toJson(QJsonDocument::Compact), QIODevice::NotOpen,
                            nullptr, &opened))
        QMessageBox::warning(this, Utils::applicationTitle(),
                             opened ? tr("Failed to write file") : tr("Failed to open file for writing"),
                             QMessageBox::Ok);
}

namespace {

// The member's whole number when it is one within the range.
bool nbIotWholeNumber(const QJsonValue& value, int minimum, int maximum, int* number)
{
    // JSON has a single number type, read as a double. A port given as the text "8080" or as true
    // is refused here.
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // Refuses 8080.5 for its fraction and, for a port, 70000 for the range. The range is checked
    // before the conversion to int, because converting a double that int cannot hold is undefined.
    if (d != std::floor(d) || d < minimum || d > maximum)
        return false;
    *number = int(d);
    return true;
}

// A missing member comes as an undefined value, which is not a string, so an access point with
// only one of its two required members fails here.
bool nbIotApnPart(const QJsonValue& value)
{
    return value.isString() && AccessPointText::isPartText(value.toString());
}

} // namespace

// Checks the whole file first and changes fields only afterwards, so a refused file leaves the
// page as it was. Nothing is sent to the meter; the imported values wait for a write.
void WidgetConfigurationNbIoT::importSettings()
{
    const QString fileName = QFileDialog::getOpenFileName(this, Utils::applicationTitle(), QString(),
                                                          QStringLiteral("Json (*.json)"));
    if (fileName.isEmpty())
        return;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to open file"), QMessageBox::Ok);
        return;
    }
    const QByteArray text = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON with an array at the top is refused too, since the members are looked up by name.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to load json file"), QMessageBox::Ok);
        return;
    }
    const QJsonObject object = document.object();
    const QString& apnKey = nbIotJsonKeys.at(0);
    const QString& loginKey = nbIotJsonKeys.at(1);
    const QString& passwordKey = nbIotJsonKeys.at(2);
    const QString& addressKey = nbIotJsonKeys.at(3);
    const QString& portKey = nbIotJsonKeys.at(4);
    const QString& modeKey = nbIotJsonKeys.at(5);
    const QString& typeKey = nbIotJsonKeys.at(6);

    // Every member is checked before any field changes. A member an export
    // leaves out when the page holds no value may be missing; the access
    // point's name and login come together or not at all.
    QString bad;
    // Filled by the checks below and used only where the matching member is present, so these
    // zeros do not reach a field on their own.
    quint32 address = 0;
    int port = 0;
    int mode = 0;
    int type = 0;
    // Either member is enough to demand both: a file with a login but no name is refused with the
    // name's key in the message.
    const bool hasApn = object.contains(apnKey) || object.contains(loginKey);
    // Gives an empty text both for a missing member and for one that is not a string; the check
    // below tests the type separately, so a number as address is refused and not taken as empty.
    const QString addressText = object.value(addressKey).toString();
    if (hasApn && !nbIotApnPart(object.value(apnKey)))
        bad = apnKey;
    else if (hasApn && !nbIotApnPart(object.value(loginKey)))
        bad = loginKey;
    else if (object.contains(passwordKey) && (!hasApn || !nbIotApnPart(object.value(passwordKey))))
        bad = passwordKey;
    else if (object.contains(addressKey)
             && (!object.value(addressKey).isString()
                 || (!addressText.isEmpty() && !Ipv4Text::parse(addressText, &address))))
        bad = addressKey;
    else if (object.contains(portKey) && !nbIotWholeNumber(object.value(portKey), 0, 65535, &port))
        bad = portKey;
    else if (object.contains(modeKey) && !nbIotWholeNumber(object.value(modeKey), 0, 255, &mode))
        bad = modeKey;
    else if (object.contains(typeKey) && !nbIotWholeNumber(object.value(typeKey), 0, 255, &type))
        bad = typeKey;
    // Holds the first member that failed, in the order of the checks, so a file with several
    // faults is reported one at a time.
    if (!bad.isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Failed to load json file: the member \"%1\" is missing or holds no valid value.")
                                 .arg(bad),
                             QMessageBox::Ok);
        return;
    }

    // Every value the file holds is an edit, an empty text over not read too;
    // one equal to what was read goes nowhere.
    if (hasApn) {
        // Name and login are set together, as the check above required. The password is separate,
        // and without one in the file its field is left alone.
        EditedFields::importText(ui->lineEditAPN, object.value(apnKey).toString());
        EditedFields::importText(ui->lineEditAPNLogin, object.value(loginKey).toString());
    }
    if (object.contains(passwordKey))
        EditedFields::importText(ui->lineEditAPNPassword, object.value(passwordKey).toString());
    // An empty address (older files wrote one for a value never read) is no value.
    if (!addressText.isEmpty())
        ui->lineEditAddressIPTCP->setText(Ipv4Text::format(address));
    // A member the file lacks leaves its field as it stands, so a file can carry only part of the
    // settings.
    if (object.contains(portKey))
        ui->spinBoxPortTCPIP->setValue(port);
    // A mode outside the known names, such as 9, is not refused but added as "Mode 9", the same
    // way a value read from the meter is shown.
    if (object.contains(modeKey))
        selectValueOrAppend(ui->comboBoxOperatingMode, mode, tr(nbIotModeTemplate).arg(mode));
    if (object.contains(typeKey))
        selectValueOrAppend(ui->comboBoxPrefferedNetworkType, type, tr(nbIotTypeTemplate).arg(type));
}
