#include "WidgetConfigurationGSM.h"

#include "ApplicationInfo.h"
#include "ComboValues.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "MulticonnectionGroup.h"
#include "SecretVisibility.h"
#include "SignalQuality.h"
#include "WidgetConfigModules.h"
#include "ui_WidgetConfigurationGSM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSaveFile>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr quint16 gsmRsBit = 0x10;
constexpr quint16 gsmRfBit = 0x20;

enum JsonKey {
    KeyApn,
    KeyApnLogin,
    KeyApnPassword,
    KeyMode,
    KeyIpAddress,
    KeyPort,
    KeyWelcomeEnable,
    KeyWelcomeTimeout,
    KeyPingTimeout,
    KeyGsmRs,
    KeyGsmRf,
    KeyResetPeriod,
    KeySmsHandling,
    KeySmsWhiteList,
    KeySmsNumbers,
    KeySmsPassword,
};

QString ipOctets(const char* octet)
{
    const QString o = QString::fromLatin1(octet);
    return QStringLiteral("^") + o + QStringLiteral("(\\.") + o + QStringLiteral(")(\\.") + o
           + QStringLiteral(")(\\.") + o + QStringLiteral(")$");
}

// A trusted number as a field shows it: the text before any padding.
QString shownNumber(const DLMS::Variant& element)
{
    const QString text = element.toString();
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

// A number the engineer entered, in the string type of the one it replaces.
DLMS::Variant numberLike(const DLMS::Variant& read, const QString& text)
{
    return read.type() == DLMS::Utf8String ? DLMS::Variant::utf8(text) : DLMS::Variant(text);
}

bool isInteger(const QJsonValue& value, double min, double max)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    return d == std::floor(d) && d >= min && d <= max;
}

} // namespace

const char* const WidgetConfigurationGSM::gsmTitle = QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "GSM");
const DLMS::Obis WidgetConfigurationGSM::gsmGprsModemSetupName(QStringLiteral("0.4.25.4.0.255"));
const DLMS::Obis WidgetConfigurationGSM::gsmDiagnosticName(QStringLiteral("0.4.25.6.0.255"));
const DLMS::Obis WidgetConfigurationGSM::gsmModemSetupName(QStringLiteral("0.4.25.128.0.255"));
const DLMS::Obis WidgetConfigurationGSM::gsmSimTypeName(QStringLiteral("0.0.173.0.0.255"));
const QMap<quint8, const char*> WidgetConfigurationGSM::gsmRegistrationStatusNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Not registered")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Registered, home network")},
    {2, QT_TRANSLATE_NOOP("WidgetConfigurationGSM",
                          "Not registered, but MT is currently searching a new operator to register to")},
    {3, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Registration denied")},
    {4, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Unknown")},
    {5, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Registered, roaming")}};
// Filled in before translation, so it stays as it is in every language.
const char* const WidgetConfigurationGSM::gsmStatusTemplate = "Status %1";
const char* const WidgetConfigurationGSM::gsmModeTemplate = QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Mode %1");
const char* const WidgetConfigurationGSM::gsmSimTypeTemplate =
    QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "SIM type %1");
const QMap<quint8, const char*> WidgetConfigurationGSM::gsmIpv4ModeNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Client")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Server")}};
const QMap<quint8, const char*> WidgetConfigurationGSM::gsmModemModeNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Client")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Server")},
    {2, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Connection disabled")}};
const QMap<quint8, QString> WidgetConfigurationGSM::gsmSimTypeNames{
    {1, QStringLiteral("SIM-h")}, {2, QStringLiteral("SIM-chip")}, {3, QStringLiteral("e-SIM")}};
const char* const WidgetConfigurationGSM::gsmIpOctetPattern = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";
const QString WidgetConfigurationGSM::gsmIpAddressPattern = ipOctets(gsmIpOctetPattern);
const char* const WidgetConfigurationGSM::gsmImeiPattern = "[0-9]{16}";
const char* const WidgetConfigurationGSM::gsmSignalQualityPattern = "^([0-9]|1[0-9]|2[0-9]|3[0-1]|99)$";
const char* const WidgetConfigurationGSM::gsmPhoneNumberPattern = "^\\+\\d{11}$";
const char* const WidgetConfigurationGSM::gsmSmsPasswordPattern = "^\\d{6}$";
const char* const WidgetConfigurationGSM::gsmModelPattern = "G";
const char* const WidgetConfigurationGSM::gsmApnPattern = "\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\"";
const char* const WidgetConfigurationGSM::gsmInvalidInputStyle = "border: 1px solid red";
const QStringList WidgetConfigurationGSM::gsmJsonKeys{
    QStringLiteral("APN"),
    QStringLiteral("APN_login"),
    QStringLiteral("APN_password"),
    QStringLiteral("mode"),
    QStringLiteral("ip_address"),
    QStringLiteral("port"),
    QStringLiteral("welcome_message_enable"),
    QStringLiteral("welcome_message_timeout"),
    QStringLiteral("ping_message_timeout"),
    QStringLiteral("GSM_RS"),
    QStringLiteral("GSM_RF"),
    QStringLiteral("module_reset_period"),
    QStringLiteral("sms_handling_enable"),
    QStringLiteral("sms_use_white_list"),
    QStringLiteral("sms_phone_white_list"),
    QStringLiteral("sms_password")};

WidgetConfigurationGSM::WidgetConfigurationGSM(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(gsmTitle), parent)
    , ui(new Ui_WidgetConfigurationGSM)
    , gprsModemSetup(new DlmsGPRSModemSetup(DlmsObject()))
    , gsmDiagnostic(new DlmsGSMDiagnostic(DlmsObject()))
    , modemSetup(new DlmsQuarnModemSetup(DlmsObject()))
    , ipv4Setup(new DlmsQuarnIPv4Setup(DlmsObject()))
    , simTypeData(new DlmsData(DlmsObject()))
{
    ui->setupUi(this);
    m_apnPasswordVisibility = new SecretVisibility(ui->lineEditAPNPassword);
    m_smsPasswordVisibility = new SecretVisibility(ui->lineEditSmsPassword);

    using M = DlmsQuarnModemSetup;
    using I = DlmsQuarnIPv4Setup;
    using G = WidgetConfigurationGSM;
    connect(gprsModemSetup, &DlmsGPRSModemSetup::updateAPN, this, &G::onUpdateAPN);
    connect(ipv4Setup, &I::updateMode, this, &G::onUpdateMode);
    connect(ipv4Setup, &I::updateIpAddress, this, &G::onUpdateIpAddress);
    connect(ipv4Setup, &I::updatePort, this, &G::onUpdatePort);
    connect(ipv4Setup, &I::updateIMEI, this, &G::onUpdateIMEI);
    connect(ipv4Setup, &I::updateWelcomeMessageEnable, this, &G::onUpdateWelcomeMessageEnable);
    connect(ipv4Setup, &I::updateWelcomeMessageTimeout, this, &G::onUpdateWelcomeMessageTimeout);
    connect(ipv4Setup, &I::updatePingRequestTimeout, this, &G::onUpdatePingTimeout);
    connect(ipv4Setup, &I::updateForwardingSetting, this, &G::onUpdateForwarding);
    connect(gsmDiagnostic, &DlmsGSMDiagnostic::updateOperatorName, this, &G::onUpdateOperatorName);
    connect(gsmDiagnostic, &DlmsGSMDiagnostic::updateStatus, this, &G::onUpdateStatus);
    connect(gsmDiagnostic, &DlmsGSMDiagnostic::updateCellInfo, this, &G::onUpdateCellInfo);
    connect(gsmDiagnostic, &DlmsGSMDiagnostic::updateCellInfo, this, &G::onContinuousRead);
    connect(gsmDiagnostic, &IDlmsBaseObject::readFail, this, &G::onSignalQualityFailed);
    connect(gsmDiagnostic, &IDlmsBaseObject::readException, this, &G::onSignalQualityFailed);
    connect(gsmDiagnostic, &IDlmsBaseObject::parseError, this, [this](ushort attr) {
        if (attr == 6 && continuousReading)
            reportFailure(gsmDiagnostic, Request::Read, attr, DLMS::InvalidData);
        onSignalQualityFailed(attr);
    });
    connect(modemSetup, &M::updateMode, this, &G::onUpdateMode);
    connect(modemSetup, &M::updateIpAddress, this, &G::onUpdateIpAddress);
    connect(modemSetup, &M::updatePort, this, &G::onUpdatePort);
    connect(modemSetup, &M::updateIMEI, this, &G::onUpdateIMEI);
    connect(modemSetup, &M::updateWelcomeMessageEnable, this, &G::onUpdateWelcomeMessageEnable);
    connect(modemSetup, &M::updateWelcomeMessageTimeout, this, &G::onUpdateWelcomeMessageTimeout);
    connect(modemSetup, &M::updatePingMessageTimeout, this, &G::onUpdatePingTimeout);
    connect(modemSetup, &M::updateRedirectSettings, this, &G::onUpdateForwarding);
    connect(modemSetup, &M::updateModemVersionSoftware, this, &G::onUpdateModemVersionSoftware);
    connect(modemSetup, &M::updateICCID, this, &G::onUpdateICCID);
    connect(modemSetup, &M::updateActualIpAddress, this, &G::onUpdateActualIpAddress);
    connect(modemSetup, &M::updateModemResetPeriod, this, &G::onUpdateModemResetPeriod);
    connect(modemSetup, &M::updateSmsHandlingEnable, this, &G::onUpdateSmsHandlingEnable);
    connect(modemSetup, &M::updateSmsUseWhiteList, this, &G::onUpdateSmsUseWhiteList);
    connect(modemSetup, &M::updateSmsPhoneWhiteList, this, &G::onUpdateSmsPhoneWhiteList);
    connect(modemSetup, &M::updateSmsPassword, this, &G::onUpdateSmsPassword);
    for (IDlmsBaseObject* object :
         std::initializer_list<IDlmsBaseObject*>{gprsModemSetup, ipv4Setup, gsmDiagnostic, modemSetup}) {
        connect(object, &IDlmsBaseObject::readinessChange, this, &G::onObjectReadinessChange);
        connectObject(object);
    }
    connect(simTypeData, &DlmsData::updateValue, this, &G::onUpdateSimType);
    connectObject(simTypeData);
    for (IDlmsBaseObject* object :
         std::initializer_list<IDlmsBaseObject*>{gprsModemSetup, ipv4Setup, gsmDiagnostic, modemSetup, simTypeData})
        onReadWithoutValue(object, this, [this, object](ushort attr) { forget(object, attr); });

    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        ui->checkBox->setChecked(false);
        readAccessPoint();
        readNetworkStatus();
        readAdditionalSettings();
        readSmsCommands();
    });
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &G::writeAll);
    connect(ui->pushButtonReadAccessPoint, &QPushButton::clicked, this, &G::readAccessPoint);
    connect(ui->pushButtonWriteAccessPoint, &QPushButton::clicked, this, &G::writeAccessPoint);
    connect(ui->pushButtonReadNetwork, &QPushButton::clicked, this, &G::readNetworkStatus);
    connect(ui->pushButtonReadAdditionalSettings, &QPushButton::clicked, this, &G::readAdditionalSettings);
    connect(ui->pushButtonWriteAdditionalSettings, &QPushButton::clicked, this, &G::writeAdditionalSettings);
    connect(ui->pushButtonReadSmsCommands, &QPushButton::clicked, this, &G::readSmsCommands);
    connect(ui->pushButtonWriteSmsCommands, &QPushButton::clicked, this, &G::writeSmsCommands);
    connect(ui->pushButtonReset, &QPushButton::clicked, this, &G::rebootModule);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &G::importSettings);
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &G::exportSettings);

    connect(ui->lineEditSignalQuality, &QLineEdit::textChanged, this, &G::onSignalQualityTextChanged);
    connect(ui->checkBoxGSM_RF, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->checkBoxGSM_RS->setChecked(false);
    });
    connect(ui->checkBoxGSM_RS, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->checkBoxGSM_RF->setChecked(false);
    });
    connect(ui->lineEditSmsPassword, &QLineEdit::textChanged, this, [this] {
        ui->lineEditSmsPassword->setStyleSheet(ui->lineEditSmsPassword->hasAcceptableInput()
                                                   ? QString()
                                                   : QString::fromLatin1(gsmInvalidInputStyle));
    });
    // A typed access point is the engineer's, whatever the meter held; it
    // goes out only with a password read, typed or imported.
    for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_known |= Apn; });
    connect(ui->lineEditAPNPassword, &QLineEdit::textEdited, this, [this] { m_apnPasswordKnown = true; });
    for (QLineEdit* edit : {ui->lineEditTrustedNumber1, ui->lineEditTrustedNumber2, ui->lineEditTrustedNumber3})
        connect(edit, &QLineEdit::textEdited, this, [this] { m_numbersKnown = true; });
    connect(ui->checkBoxSmsUseWhiteList, &QCheckBox::stateChanged, ui->frameSmsPhoneWhiteList,
            [this](int state) { ui->frameSmsPhoneWhiteList->setEnabled(state != Qt::Unchecked); });
    ui->frameSmsPhoneWhiteList->setEnabled(false);
    connect(ui->checkBoxSmsHandlingEnable, &QCheckBox::stateChanged, ui->frameSmsOptions,
            [this](int state) { ui->frameSmsOptions->setEnabled(state != Qt::Unchecked); });
    ui->frameSmsOptions->setEnabled(false);

    ui->spinPortTCPIP->setRange(0, 65535);
    ui->spinBoxWelcomeMessageTimeout->setRange(0, 255);
    ui->spinBoxPingRequestTimeout->setRange(0, 255);
    ui->spinBoxModuleRestartPeriod->setRange(0, 65535);
    for (auto it = gsmSimTypeNames.cbegin(); it != gsmSimTypeNames.cend(); ++it)
        ui->comboBoxSimType->addItem(it.value(), int(it.key()));

    const auto validator = [this](const QString& pattern) {
        return new QRegularExpressionValidator(QRegularExpression(pattern), this);
    };
    QValidator* phone = validator(QString::fromLatin1(gsmPhoneNumberPattern));
    for (QLineEdit* edit : {ui->lineEditTrustedNumber1, ui->lineEditTrustedNumber2, ui->lineEditTrustedNumber3})
        edit->setValidator(phone);
    ui->lineAddressIPTCP->setValidator(validator(gsmIpAddressPattern));
    ui->lineEditIMEI->setValidator(validator(QString::fromLatin1(gsmImeiPattern)));
    ui->lineEditSignalQuality->setValidator(validator(QString::fromLatin1(gsmSignalQualityPattern)));
    ui->lineEditSmsPassword->setValidator(validator(QString::fromLatin1(gsmSmsPasswordPattern)));
    QValidator* noQuote = validator(QStringLiteral("[^\"]*"));
    for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
        edit->setValidator(noQuote);

    setTabHidden(true);
    startLife();
}

WidgetConfigurationGSM::~WidgetConfigurationGSM()
{
    delete ui;
    // Before the base: their end reaches its bookkeeping.
    delete simTypeData;
    delete ipv4Setup;
    delete modemSetup;
    delete gsmDiagnostic;
    delete gprsModemSetup;
}

int WidgetConfigurationGSM::signalQualityToDbm(quint8 csq)
{
    return SignalQuality::toDbm(csq);
}

void WidgetConfigurationGSM::setReadOnly(QWidget* widget, bool readOnly)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    widget->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

QStringList WidgetConfigurationGSM::trustedNumbers() const
{
    return {ui->lineEditTrustedNumber1->text(), ui->lineEditTrustedNumber2->text(),
            ui->lineEditTrustedNumber3->text()};
}

void WidgetConfigurationGSM::setTrustedNumbers(const QStringList& numbers)
{
    // A shorter list empties the rest: stale numbers are never written back.
    const QList<QLineEdit*> edits{ui->lineEditTrustedNumber1, ui->lineEditTrustedNumber2,
                                  ui->lineEditTrustedNumber3};
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(numbers.value(i));
}

void WidgetConfigurationGSM::activate()
{
    lockAll();
    DlmsApp::Core* c = core();
    if (!c)
        return;
    if (c->isMakerDevice() && !c->modelMatches(QRegularExpression(QString::fromLatin1(gsmModelPattern))))
        return;
    const Dictionary::DictionaryHelper* helper = c->dictionaryHelper();
    const Dictionary::Object* gprs = helper->findObject(gsmGprsModemSetupName);
    const Dictionary::Object* diagnostic = helper->findObject(gsmDiagnosticName);
    const Dictionary::Object* modem = helper->findObject(gsmModemSetupName);
    const Dictionary::Object* sim = helper->findObject(gsmSimTypeName);
    if (!gprs && !diagnostic && !modem)
        return;

    if (sim) {
        *simTypeData = DlmsData(DlmsObject(*sim, c));
        applyAccess(ui->pushButtonReadAdditionalSettings, ui->pushButtonWriteAdditionalSettings, ui->comboBoxSimType,
                    simTypeData, 2);
    }
    if (gprs) {
        *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject(*gprs, c));
        for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
            applyAccess(ui->pushButtonReadAccessPoint, ui->pushButtonWriteAccessPoint, edit, gprsModemSetup, 2);
    }
    if (diagnostic) {
        *gsmDiagnostic = DlmsGSMDiagnostic(DlmsObject(*diagnostic, c));
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineConnectionStatus, gsmDiagnostic, 3);
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineEditSignalQuality, gsmDiagnostic, 6);
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineOperator, gsmDiagnostic, 2);
    }
    isModemSetup = modem && modem->classId == 8195;
    for (QWidget* widget : {static_cast<QWidget*>(ui->labelICCID), static_cast<QWidget*>(ui->lineEditICCID),
                            static_cast<QWidget*>(ui->labelActualIpAddress),
                            static_cast<QWidget*>(ui->lineEditActualIpAddress),
                            static_cast<QWidget*>(ui->labelModuleRestartPeriod),
                            static_cast<QWidget*>(ui->spinBoxModuleRestartPeriod)})
        widget->setVisible(isModemSetup);

    const auto fillModes = [this](const QMap<quint8, const char*>& names) {
        ui->comboOperatingMode->clear();
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            ui->comboOperatingMode->addItem(tr(it.value()), int(it.key()));
            ui->comboOperatingMode->setItemData(ui->comboOperatingMode->count() - 1, int(Qt::AlignRight),
                                                Qt::TextAlignmentRole);
        }
    };
    // The fields both setups hold, with the IPv4 setup's attribute and the
    // modem setup's.
    struct Field {
        bool accessPoint;
        QWidget* widget;
        quint16 ipv4Attr;
        quint16 modemAttr;
    };
    const QList<Field> shared{{true, ui->comboOperatingMode, 2, 2},
                              {true, ui->lineAddressIPTCP, 3, 3},
                              {true, ui->spinPortTCPIP, 4, 4},
                              {false, ui->lineEditIMEI, 11, 9},
                              {false, ui->checkBoxWelcomeMessageEnable, 7, 5},
                              {false, ui->spinBoxWelcomeMessageTimeout, 8, 6},
                              {false, ui->spinBoxPingRequestTimeout, 10, 8},
                              {false, ui->checkBoxGSM_RF, 12, 10},
                              {false, ui->checkBoxGSM_RS, 12, 10}};
    QPushButton* addRead = ui->pushButtonReadAdditionalSettings;
    QPushButton* addWrite = ui->pushButtonWriteAdditionalSettings;
    const auto applyShared = [&](IDlmsBaseObject* setup, bool modemAttrs) {
        for (const Field& f : shared)
            applyAccess(f.accessPoint ? ui->pushButtonReadAccessPoint : addRead,
                        f.accessPoint ? ui->pushButtonWriteAccessPoint : addWrite, f.widget, setup,
                        modemAttrs ? f.modemAttr : f.ipv4Attr);
    };
    if (modem && modem->classId == 8194) {
        *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject(*modem, c));
        fillModes(gsmIpv4ModeNames);
        applyShared(ipv4Setup, false);
    } else if (isModemSetup) {
        *modemSetup = DlmsQuarnModemSetup(DlmsObject(*modem, c));
        fillModes(gsmModemModeNames);
        applyShared(modemSetup, true);
        applyAccess(addRead, addWrite, ui->lineEditModemVersionSoftware, modemSetup, 24);
        applyAccess(addRead, addWrite, ui->lineEditICCID, modemSetup, 17);
        applyAccess(addRead, addWrite, ui->lineEditActualIpAddress, modemSetup, 13);
        applyAccess(addRead, addWrite, ui->spinBoxModuleRestartPeriod, modemSetup, 22);
        QPushButton* smsRead = ui->pushButtonReadSmsCommands;
        QPushButton* smsWrite = ui->pushButtonWriteSmsCommands;
        applyAccess(smsRead, smsWrite, ui->checkBoxSmsHandlingEnable, modemSetup, 18);
        for (QLineEdit* edit : {ui->lineEditTrustedNumber1, ui->lineEditTrustedNumber2, ui->lineEditTrustedNumber3})
            applyAccess(smsRead, smsWrite, edit, modemSetup, 20);
        applyAccess(smsRead, smsWrite, ui->lineEditSmsPassword, modemSetup, 21);
        ui->pushButtonReset->setVisible(modemSetup->isExecutable(2));
    }

    ui->comboBoxSimType->setCurrentIndex(-1);
    ui->comboOperatingMode->setCurrentIndex(-1);
    m_apnPasswordVisibility->conceal();
    m_smsPasswordVisibility->conceal();
    setActive(true);
    onObjectReadinessChange(true);
    setTabHidden(false);
}

void WidgetConfigurationGSM::diactivate()
{
    // What the page shows stays, read-only, until the next activation.
    AwesomeTab::diactivate();
    setTabHidden(true);
    *modemSetup = DlmsQuarnModemSetup(DlmsObject());
    *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject());
    *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject());
    *gsmDiagnostic = DlmsGSMDiagnostic(DlmsObject());
    *simTypeData = DlmsData(DlmsObject());
    isModemSetup = false;
    continuousReading = false;
    ui->checkBox->setChecked(false);
    lockAll();
}

void WidgetConfigurationGSM::lockAll()
{
    setControlsEnabled(false);
    ui->pushButtonReset->hide();
    for (QPushButton* button : ownWidgets<QPushButton>())
        button->setEnabled(false);
    for (QLineEdit* edit : ownWidgets<QLineEdit>()) {
        if (edit->objectName() == QLatin1String("qt_spinbox_lineedit"))
            continue;
        edit->setReadOnly(true);
        edit->setEnabled(false);
    }
    for (QSpinBox* spin : ownWidgets<QSpinBox>()) {
        spin->setReadOnly(true);
        spin->setEnabled(false);
    }
    for (QComboBox* combo : ownWidgets<QComboBox>())
        combo->setEnabled(false);
}

void WidgetConfigurationGSM::clearContent()
{
    // A new meter: nothing of the previous one is shown or written.
    for (QLineEdit* edit : ownWidgets<QLineEdit>()) {
        if (edit->objectName() != QLatin1String("qt_spinbox_lineedit"))
            edit->clear();
    }
    for (QSpinBox* spin : ownWidgets<QSpinBox>())
        clearNumber(spin);
    ui->comboOperatingMode->clear();
    ui->comboBoxSimType->setCurrentIndex(-1);
    ui->checkBox->setChecked(false);
    // The meter's flags are not known until read.
    for (QCheckBox* box : {ui->checkBoxWelcomeMessageEnable, ui->checkBoxGSM_RS, ui->checkBoxGSM_RF,
                           ui->checkBoxSmsHandlingEnable, ui->checkBoxSmsUseWhiteList})
        showFlagNotRead(box);
    ui->labelSignalQualityCalculated->clear();
    ui->labelSignalQualityCalculated->hide();
    ui->lineEditSmsPassword->setStyleSheet(QString());
    m_known = 0;
    m_apnRead = AccessPointText();
    m_apnPasswordKnown = false;
    m_forwarding.reset();
    m_forwardingShown = false;
    m_readNumbers.reset();
    m_numbersKnown = false;
    m_simTypeRead.reset();
}

void WidgetConfigurationGSM::forget(const IDlmsBaseObject* object, ushort attr)
{
    // A field whose re-read brought no value shows none: empty, no item, a
    // flag neither on nor off. Write and export then hold it back as not read.
    if (object == gprsModemSetup) {
        if (attr != 2)
            return;
        for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
            edit->clear();
        m_apnRead = AccessPointText();
        m_known &= ~Apn;
        m_apnPasswordKnown = false;
        return;
    }
    if (object == gsmDiagnostic) {
        if (attr == 2) {
            ui->lineOperator->clear();
        } else if (attr == 3) {
            ui->lineConnectionStatus->clear();
        } else if (attr == 6) {
            ui->lineEditSignalQuality->clear();
            ui->labelSignalQualityCalculated->hide();
        }
        return;
    }
    if (object == simTypeData) {
        if (attr == 2) {
            m_simTypeRead.reset();
            ui->comboBoxSimType->setCurrentIndex(-1);
        }
        return;
    }
    if (object != (isModemSetup ? static_cast<const IDlmsBaseObject*>(modemSetup) : ipv4Setup))
        return;
    // The IPv4 setup's attributes by the modem setup's numbers.
    static const QMap<ushort, ushort> ipv4AsModem{{2, 2}, {3, 3}, {4, 4}, {7, 5}, {8, 6}, {10, 8}, {11, 9}, {12, 10}};
    if (!isModemSetup) {
        if (!ipv4AsModem.contains(attr))
            return;
        attr = ipv4AsModem.value(attr);
    }
    switch (attr) {
    case 2:
        ui->comboOperatingMode->setCurrentIndex(-1);
        break;
    case 3:
        ui->lineAddressIPTCP->clear();
        break;
    case 4:
        clearNumber(ui->spinPortTCPIP);
        break;
    case 5:
        showFlagNotRead(ui->checkBoxWelcomeMessageEnable);
        break;
    case 6:
        clearNumber(ui->spinBoxWelcomeMessageTimeout);
        break;
    case 8:
        clearNumber(ui->spinBoxPingRequestTimeout);
        break;
    case 9:
        ui->lineEditIMEI->clear();
        break;
    case 10:
        m_forwarding.reset();
        m_forwardingShown = false;
        showFlagNotRead(ui->checkBoxGSM_RS);
        showFlagNotRead(ui->checkBoxGSM_RF);
        break;
    case 13:
        ui->lineEditActualIpAddress->clear();
        break;
    case 17:
        ui->lineEditICCID->clear();
        break;
    case 18:
        showFlagNotRead(ui->checkBoxSmsHandlingEnable);
        break;
    case 19:
        showFlagNotRead(ui->checkBoxSmsUseWhiteList);
        break;
    case 20:
        m_readNumbers.reset();
        m_numbersKnown = false;
        setTrustedNumbers({});
        break;
    case 21:
        ui->lineEditSmsPassword->clear();
        ui->lineEditSmsPassword->setStyleSheet(QString());
        break;
    case 22:
        clearNumber(ui->spinBoxModuleRestartPeriod);
        break;
    case 24:
        ui->lineEditModemVersionSoftware->clear();
        break;
    default:
        break;
    }
}

void WidgetConfigurationGSM::applyAccess(QPushButton* readButton, QPushButton* writeButton, QWidget* widget,
                                         IDlmsBaseObject* object, quint16 attribute)
{
    if (!object)
        return;
    const bool readable = object->isReadable(attribute);
    const bool writable = object->isWritable(attribute);
    if (readable) {
        ui->pushButtonRead->setEnabled(true);
        if (readButton)
            readButton->setEnabled(true);
    }
    if (writable) {
        ui->pushButtonWrite->setEnabled(true);
        if (writeButton)
            writeButton->setEnabled(true);
    }
    if (!widget)
        return;
    widget->setEnabled(readable || writable);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setReadOnly(!writable);
    else if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setReadOnly(!writable);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        combo->setEnabled(writable);
    else if (qobject_cast<QCheckBox*>(widget))
        setReadOnly(widget, !writable);
}

void WidgetConfigurationGSM::setControlsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->groupBoxAccessPoint, ui->groupBoxSettings,
                                                           ui->groupBoxSmsCommands, ui->pushButtonImport,
                                                           ui->pushButtonExport, ui->pushButtonWrite,
                                                           ui->pushButtonRead, ui->pushButtonReset})
        widget->setEnabled(enabled);
    ui->groupBoxNetworkStatus->setEnabled(enabled || continuousReading);
}

void WidgetConfigurationGSM::onObjectReadinessChange(bool)
{
    // Counted from the proxies themselves: a rebinding or a lost answer
    // cannot leave the page locked.
    readinessBalance = 0;
    for (const IDlmsBaseObject* object :
         std::initializer_list<const IDlmsBaseObject*>{gprsModemSetup, gsmDiagnostic, modemSetup, ipv4Setup})
        readinessBalance += object->isReady() ? 0 : 1;
    setControlsEnabled(readinessBalance == 0 && isActive());
}

namespace {

// A request the core did not take is reported like a refusal; one the
// description forbids is not sent at all.
void sent(AwesomeTab* page, IDlmsBaseObject* object, AwesomeTab::Request request, quint16 index, bool accepted)
{
    const bool allowed = request == AwesomeTab::Request::Read    ? object->isReadable(index)
                         : request == AwesomeTab::Request::Write ? object->isWritable(index)
                                                                 : object->isExecutable(index);
    if (!accepted && allowed)
        page->reportFailure(object, request, index, DLMS::ConnectionNotOpen);
}

} // namespace

void WidgetConfigurationGSM::readAccessPoint()
{
    const auto read = Request::Read;
    sent(this, gprsModemSetup, read, 2, gprsModemSetup->readAPN());
    if (isModemSetup) {
        sent(this, modemSetup, read, 2, modemSetup->readMode(false));
        sent(this, modemSetup, read, 3, modemSetup->readIpAddress(false));
        sent(this, modemSetup, read, 4, modemSetup->readPort(false));
    } else {
        sent(this, ipv4Setup, read, 5, ipv4Setup->readTcpLogin());
        sent(this, ipv4Setup, read, 6, ipv4Setup->readTcpPassword());
        sent(this, ipv4Setup, read, 2, ipv4Setup->readMode());
        sent(this, ipv4Setup, read, 3, ipv4Setup->readIpAddress());
        sent(this, ipv4Setup, read, 4, ipv4Setup->readPort());
    }
}

void WidgetConfigurationGSM::readNetworkStatus()
{
    continuousReading = ui->checkBox->isChecked();
    // One signal-quality read at a time: the reply asks for the next.
    if (continuousReading && !gsmDiagnostic->isReady())
        return;
    const auto read = Request::Read;
    sent(this, gsmDiagnostic, read, 2, gsmDiagnostic->readOperatorName());
    sent(this, gsmDiagnostic, read, 3, gsmDiagnostic->readStatus());
    sent(this, gsmDiagnostic, read, 6, gsmDiagnostic->readCellInfo());
}

void WidgetConfigurationGSM::readAdditionalSettings()
{
    const auto read = Request::Read;
    sent(this, simTypeData, read, 2, simTypeData->readValue());
    if (isModemSetup) {
        using M = DlmsQuarnModemSetup;
        const QList<QPair<quint16, bool (M::*)(bool)>> reads{
            {9, &M::readIMEI},           {5, &M::readWelcomeMessageEnable}, {6, &M::readWelcomeMessageTimeout},
            {8, &M::readPingMessageTimeout}, {24, &M::readModemVersionSoftware}, {17, &M::readICCID},
            {13, &M::readActualIpAddress}, {22, &M::readModemResetPeriod},  {10, &M::readRedirectSettings}};
        for (const auto& r : reads)
            sent(this, modemSetup, read, r.first, (modemSetup->*r.second)(false));
    } else {
        using I = DlmsQuarnIPv4Setup;
        const QList<QPair<quint16, bool (I::*)()>> reads{{11, &I::readIMEI},
                                                         {7, &I::readWelcomeMessageEnable},
                                                         {8, &I::readWelcomeMessageTimeout},
                                                         {10, &I::readPingRequestTimeout},
                                                         {12, &I::readForwardingSetting}};
        for (const auto& r : reads)
            sent(this, ipv4Setup, read, r.first, (ipv4Setup->*r.second)());
    }
}

void WidgetConfigurationGSM::readSmsCommands()
{
    if (!isModemSetup)
        return;
    using M = DlmsQuarnModemSetup;
    const QList<QPair<quint16, bool (M::*)(bool)>> reads{{18, &M::readSmsHandlingEnable},
                                                         {19, &M::readSmsUseWhiteList},
                                                         {20, &M::readSmsPhoneWhiteList},
                                                         {21, &M::readSmsPassword}};
    for (const auto& r : reads)
        sent(this, modemSetup, Request::Read, r.first, (modemSetup->*r.second)(false));
}

void WidgetConfigurationGSM::writeAccessPoint()
{
    tellNotWritten(sendAccessPoint());
}

void WidgetConfigurationGSM::writeAdditionalSettings()
{
    tellNotWritten(sendAdditionalSettings());
}

void WidgetConfigurationGSM::writeSmsCommands()
{
    tellNotWritten(sendSmsCommands());
}

void WidgetConfigurationGSM::writeAll()
{
    tellNotWritten(sendAccessPoint() + sendAdditionalSettings() + sendSmsCommands());
}

void WidgetConfigurationGSM::tellNotWritten(const QStringList& reasons)
{
    if (reasons.isEmpty())
        return;
    // Before the box: the Write's status line, which may come while it is
    // open, names what was not sent.
    noteNotWritten(reasons);
    QMessageBox::warning(this, Utils::applicationTitle(),
                         tr("Not written to the meter:\n%1").arg(reasons.join(QLatin1Char('\n'))));
}

bool WidgetConfigurationGSM::flagKnown(const QCheckBox* box, const QString& label, QStringList* reasons) const
{
    if (!isFlagNotRead(box))
        return true;
    *reasons << tr("%1: no value was read or entered.").arg(label);
    return false;
}

bool WidgetConfigurationGSM::spinKnown(const QWidget* spinBox, const QString& label, QStringList* reasons) const
{
    // An empty spin box was neither read nor set: its minimum is no value.
    if (!static_cast<const QSpinBox*>(spinBox)->text().isEmpty())
        return true;
    *reasons << tr("%1: no value was read or entered.").arg(label);
    return false;
}

namespace {

QString notRead(const QString& group)
{
    return QCoreApplication::translate("WidgetConfigurationGSM",
                                       "%1: read it from the meter (or import a file) before writing.")
        .arg(group);
}

} // namespace

QStringList WidgetConfigurationGSM::sendAccessPoint()
{
    QStringList reasons;
    const auto write = Request::Write;
    if (gprsModemSetup->isWritable(2)) {
        if (!(m_known & Apn)) {
            reasons << notRead(ui->labelAPN->text());
        } else if (!m_apnPasswordKnown) {
            // An empty field would wipe the meter's password.
            reasons << tr("%1: read it from the meter, type it or import a file that holds it before writing the "
                          "access point.")
                           .arg(ui->labelAPNPassword->text());
        } else {
            // Parts left as shown, and whatever the fields do not show, go back as read.
            const QByteArray apn = m_apnRead.compose(
                {ui->lineEditAPN->text(), ui->lineEditAPNLogin->text(), ui->lineEditAPNPassword->text()});
            sent(this, gprsModemSetup, write, 2, gprsModemSetup->writeAPN(apn));
        }
    }
    IDlmsBaseObject* setup = isModemSetup ? static_cast<IDlmsBaseObject*>(modemSetup) : ipv4Setup;
    if (!setup->isWritable(2) && !setup->isWritable(3) && !setup->isWritable(4))
        return reasons;
    if (!(m_known & Connection)) {
        reasons << notRead(ui->labelOperatingMode->text());
        return reasons;
    }
    quint32 address = 0;
    bool valid = true;
    if (setup->isWritable(2) && ui->comboOperatingMode->currentIndex() < 0) {
        reasons << tr("%1: no value is selected.").arg(ui->labelOperatingMode->text());
        valid = false;
    }
    if (setup->isWritable(3) && !Ipv4Text::parse(ui->lineAddressIPTCP->text(), &address)) {
        reasons << tr("%1: \"%2\" is not an IPv4 address.").arg(ui->labelIPaddress->text(),
                                                                ui->lineAddressIPTCP->text());
        valid = false;
    }
    if (setup->isWritable(4))
        valid = spinKnown(ui->spinPortTCPIP, ui->labelPort->text(), &reasons) && valid;
    if (!valid)
        return reasons;
    const auto mode = quint8(ui->comboOperatingMode->currentData().toInt());
    const auto port = quint16(ui->spinPortTCPIP->value());
    if (isModemSetup) {
        sent(this, modemSetup, write, 2, modemSetup->writeMode(mode, false));
        sent(this, modemSetup, write, 3, modemSetup->writeIpAddress(address, false));
        sent(this, modemSetup, write, 4, modemSetup->writePort(port, false));
    } else {
        sent(this, ipv4Setup, write, 2, ipv4Setup->writeMode(mode));
        sent(this, ipv4Setup, write, 3, ipv4Setup->writeIpAddress(address));
        sent(this, ipv4Setup, write, 4, ipv4Setup->writePort(port));
    }
    return reasons;
}

QStringList WidgetConfigurationGSM::sendAdditionalSettings()
{
    QStringList reasons;
    const auto write = Request::Write;
    IDlmsBaseObject* setup = isModemSetup ? static_cast<IDlmsBaseObject*>(modemSetup) : ipv4Setup;
    const quint16 forwardingAttr = isModemSetup ? 10 : 12;
    const bool anyWritable = isModemSetup ? (setup->isWritable(5) || setup->isWritable(6) || setup->isWritable(8)
                                             || setup->isWritable(22) || setup->isWritable(10))
                                          : (setup->isWritable(7) || setup->isWritable(8) || setup->isWritable(10)
                                             || setup->isWritable(12));
    if (anyWritable && !(m_known & Additional)) {
        reasons << notRead(ui->groupBoxSettings->title());
    } else if (anyWritable) {
        bool valid = flagKnown(ui->checkBoxWelcomeMessageEnable, ui->labelWelcomeMessageEnable->text(), &reasons);
        valid = spinKnown(ui->spinBoxWelcomeMessageTimeout, ui->labelWelcomeMessageTimeout->text(), &reasons) && valid;
        valid = spinKnown(ui->spinBoxPingRequestTimeout, ui->labelPingRequestTimeout->text(), &reasons) && valid;
        if (isModemSetup && setup->isWritable(22))
            valid = spinKnown(ui->spinBoxModuleRestartPeriod, ui->labelModuleRestartPeriod->text(), &reasons)
                    && valid;
        if (valid) {
            const bool welcome = ui->checkBoxWelcomeMessageEnable->isChecked();
            const auto welcomeTimeout = quint8(ui->spinBoxWelcomeMessageTimeout->value());
            const auto ping = quint8(ui->spinBoxPingRequestTimeout->value());
            if (isModemSetup) {
                sent(this, modemSetup, write, 5, modemSetup->writeWelcomeMessageEnable(welcome, false));
                sent(this, modemSetup, write, 6, modemSetup->writeWelcomeMessageTimeout(welcomeTimeout, false));
                sent(this, modemSetup, write, 8, modemSetup->writePingMessageTimeout(ping, false));
                sent(this, modemSetup, write, 22,
                     modemSetup->writeModemResetPeriod(quint16(ui->spinBoxModuleRestartPeriod->value()), false));
            } else {
                sent(this, ipv4Setup, write, 7, ipv4Setup->writeWelcomeMessageEnable(welcome));
                sent(this, ipv4Setup, write, 8, ipv4Setup->writeWelcomeMessageTimeout(welcomeTimeout));
                sent(this, ipv4Setup, write, 10, ipv4Setup->writePingRequestTimeout(ping));
            }
        }
        if (setup->isWritable(forwardingAttr)) {
            if (!m_forwarding) {
                reasons << notRead(tr("Forwarding"));
            } else {
                // The other modules' forwarding bits go back as they were read.
                quint16 value = *m_forwarding & ~(gsmRsBit | gsmRfBit);
                if (ui->checkBoxGSM_RS->isChecked())
                    value |= gsmRsBit;
                if (ui->checkBoxGSM_RF->isChecked())
                    value |= gsmRfBit;
                if (isModemSetup)
                    sent(this, modemSetup, write, 10, modemSetup->writeRedirectSettings(value, false));
                else
                    sent(this, ipv4Setup, write, 12, ipv4Setup->writeForwardingSetting(value));
            }
        }
    }
    if (ui->comboBoxSimType->currentIndex() >= 0 && m_simTypeRead) {
        // In the type read; an unchanged value as it came.
        DLMS::Variant value = *m_simTypeRead;
        const int chosen = ui->comboBoxSimType->currentData().toInt();
        if (chosen != int(value.toInt64()))
            value.setValue(qint64(chosen));
        sent(this, simTypeData, write, 2, simTypeData->writeValue(value));
    }
    return reasons;
}

QStringList WidgetConfigurationGSM::sendSmsCommands()
{
    QStringList reasons;
    if (!isModemSetup)
        return reasons;
    if (!modemSetup->isWritable(18) && !modemSetup->isWritable(19) && !modemSetup->isWritable(20)
        && !modemSetup->isWritable(21))
        return reasons;
    if (!(m_known & Sms)) {
        reasons << notRead(ui->groupBoxSmsCommands->title());
        return reasons;
    }
    const auto write = Request::Write;
    if (flagKnown(ui->checkBoxSmsHandlingEnable, ui->label_2->text(), &reasons))
        sent(this, modemSetup, write, 18,
             modemSetup->writeSmsHandlingEnable(ui->checkBoxSmsHandlingEnable->isChecked(), false));
    const bool whiteListKnown = flagKnown(ui->checkBoxSmsUseWhiteList, ui->label_3->text(), &reasons);
    if (whiteListKnown)
        sent(this, modemSetup, write, 19,
             modemSetup->writeSmsUseWhiteList(ui->checkBoxSmsUseWhiteList->isChecked(), false));
    const QStringList numbers = trustedNumbers();
    if (!m_numbersKnown) {
        // Empty fields would wipe the meter's list.
        if (modemSetup->isWritable(20))
            reasons << notRead(ui->label->text());
    } else if (whiteListKnown && ui->checkBoxSmsUseWhiteList->isChecked() && numbers.join(QString()).isEmpty()) {
        // Told with the rest of what was not written, in one box.
        if (modemSetup->isWritable(20))
            reasons << tr("The mode of sending SMS from trusted numbers is activated. At least one "
                          "trusted number must be specified");
    } else if (modemSetup->isWritable(20)) {
        sent(this, modemSetup, write, 20, modemSetup->writeSmsPhoneWhiteListValue(trustedNumberList(), false));
    }
    if (modemSetup->isWritable(21)) {
        if (ui->lineEditSmsPassword->hasAcceptableInput())
            sent(this, modemSetup, write, 21, modemSetup->writeSmsPassword(ui->lineEditSmsPassword->text(), false));
        else
            reasons << tr("%1: the SMS password must be six digits.").arg(ui->label_5->text());
    }
    return reasons;
}

DLMS::Variant WidgetConfigurationGSM::trustedNumberList() const
{
    const QStringList numbers = trustedNumbers();
    if (!m_readNumbers) {
        QVector<DLMS::Variant> elements;
        for (const QString& number : numbers)
            elements << DLMS::Variant(number);
        return DLMS::Variant(elements);
    }
    // The list read, its elements beyond the fields included; an edited
    // field replaces its element in that element's type.
    DLMS::Variant list = *m_readNumbers;
    QVector<DLMS::Variant>& elements = list.elements();
    int last = -1;
    for (int i = 0; i < numbers.size(); ++i) {
        if (!numbers.at(i).isEmpty())
            last = i;
    }
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers.at(i);
        if (i < elements.size()) {
            if (number != shownNumber(elements.at(i)))
                elements[i] = numberLike(elements.at(i), number);
        } else if (i <= last) {
            elements << DLMS::Variant(number);
        }
    }
    return list;
}

void WidgetConfigurationGSM::rebootModule()
{
    if (!modemSetup->isExecutable(2))
        return;
    // The modules page may rebuild its sub-pages while the reboot waits.
    WidgetConfigModules::SubPageWait wait(this);
    const bool done = modemSetup->resetModem(true);
    if (wait.replaced())
        return;
    if (done)
        QMessageBox::information(this, Utils::applicationTitle(), tr("Module reboot started"), QMessageBox::Ok);
    else
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to execute method"), QMessageBox::Ok);
}

void WidgetConfigurationGSM::onUpdateAPN()
{
    // Shown in three fields, a text they cannot split whole in the first;
    // unedited, the bytes read go back whatever their form.
    m_apnRead = AccessPointText(gprsModemSetup->apn());
    const QStringList fields = m_apnRead.fields();
    ui->lineEditAPN->setText(fields.at(0));
    ui->lineEditAPNLogin->setText(fields.at(1));
    ui->lineEditAPNPassword->setText(fields.at(2));
    m_known |= Apn;
    m_apnPasswordKnown = true;
}

void WidgetConfigurationGSM::onUpdateOperatorName()
{
    ui->lineOperator->setText(gsmDiagnostic->operatorName());
}

void WidgetConfigurationGSM::onUpdateStatus()
{
    const quint8 status = gsmDiagnostic->status();
    const char* name = gsmRegistrationStatusNames.value(status, nullptr);
    ui->lineConnectionStatus->setText(
        name ? tr(name) : tr(QString::fromLatin1(gsmStatusTemplate).arg(status).toUtf8().constData()));
}

void WidgetConfigurationGSM::onUpdateCellInfo()
{
    ui->labelSignalQualityCalculated->show();
    ui->lineEditSignalQuality->setText(QString::number(gsmDiagnostic->cellInfo().signalQuality));
}

void WidgetConfigurationGSM::onContinuousRead()
{
    if (!ui->checkBox->isChecked() || !isActive())
        return;
    continuousReading = true;
    if (!gsmDiagnostic->readCellInfo())
        onSignalQualityFailed(6);
}

void WidgetConfigurationGSM::onSignalQualityFailed(ushort attr)
{
    if (attr != 6 || !continuousReading)
        return;
    // The failure is reported with the page's other refusals; polling ends.
    continuousReading = false;
    ui->checkBox->setChecked(false);
    setControlsEnabled(readinessBalance == 0 && isActive());
}

void WidgetConfigurationGSM::onSignalQualityTextChanged()
{
    bool ok = false;
    const uint value = ui->lineEditSignalQuality->text().toUInt(&ok);
    ui->labelSignalQualityCalculated->setText(ok && value <= 0xFF ? SignalQuality::text(quint8(value)) : QString());
}

void WidgetConfigurationGSM::onUpdateMode()
{
    const quint8 mode = isModemSetup ? modemSetup->mode() : ipv4Setup->mode();
    selectValueOrAppend(ui->comboOperatingMode, mode, tr(gsmModeTemplate).arg(mode));
    m_known |= Connection;
}

void WidgetConfigurationGSM::onUpdateIpAddress()
{
    ui->lineAddressIPTCP->setText(Ipv4Text::format(isModemSetup ? modemSetup->ipAddress() : ipv4Setup->ipAddress()));
    m_known |= Connection;
}

void WidgetConfigurationGSM::onUpdatePort()
{
    ui->spinPortTCPIP->setValue(isModemSetup ? modemSetup->port() : ipv4Setup->port());
    m_known |= Connection;
}

void WidgetConfigurationGSM::onUpdateIMEI()
{
    ui->lineEditIMEI->setText(isModemSetup ? modemSetup->imei() : ipv4Setup->imei());
}

void WidgetConfigurationGSM::onUpdateWelcomeMessageEnable()
{
    showFlag(ui->checkBoxWelcomeMessageEnable,
             isModemSetup ? modemSetup->welcomeMessageEnable() : ipv4Setup->welcomeMessageEnable());
    m_known |= Additional;
}

void WidgetConfigurationGSM::onUpdateWelcomeMessageTimeout()
{
    ui->spinBoxWelcomeMessageTimeout->setValue(isModemSetup ? modemSetup->welcomeMessageTimeout()
                                                            : ipv4Setup->welcomeMessageTimeout());
    m_known |= Additional;
}

void WidgetConfigurationGSM::onUpdatePingTimeout()
{
    ui->spinBoxPingRequestTimeout->setValue(isModemSetup ? modemSetup->pingMessageTimeout()
                                                         : ipv4Setup->pingRequestTimeout());
    m_known |= Additional;
}

void WidgetConfigurationGSM::onUpdateForwarding()
{
    const quint16 value = isModemSetup ? modemSetup->redirectSettings() : ipv4Setup->forwardingSetting();
    m_forwarding = value;
    m_forwardingShown = true;
    showFlag(ui->checkBoxGSM_RF, value & gsmRfBit);
    showFlag(ui->checkBoxGSM_RS, value & gsmRsBit);
}

void WidgetConfigurationGSM::onUpdateModemVersionSoftware()
{
    ui->lineEditModemVersionSoftware->setText(modemSetup->modemVersionSoftware());
}

void WidgetConfigurationGSM::onUpdateICCID()
{
    ui->lineEditICCID->setText(modemSetup->iccid());
}

void WidgetConfigurationGSM::onUpdateActualIpAddress()
{
    ui->lineEditActualIpAddress->setText(Ipv4Text::format(modemSetup->actualIpAddress()));
}

void WidgetConfigurationGSM::onUpdateModemResetPeriod()
{
    ui->spinBoxModuleRestartPeriod->setValue(modemSetup->modemResetPeriod());
    m_known |= Additional;
}

void WidgetConfigurationGSM::onUpdateSmsHandlingEnable()
{
    showFlag(ui->checkBoxSmsHandlingEnable, modemSetup->smsHandlingEnable());
    m_known |= Sms;
}

void WidgetConfigurationGSM::onUpdateSmsUseWhiteList()
{
    showFlag(ui->checkBoxSmsUseWhiteList, modemSetup->smsUseWhiteList());
    m_known |= Sms;
}

void WidgetConfigurationGSM::onUpdateSmsPhoneWhiteList()
{
    m_readNumbers = modemSetup->smsPhoneWhiteListValue();
    QStringList shown;
    for (const DLMS::Variant& element : m_readNumbers->elements())
        shown << shownNumber(element);
    setTrustedNumbers(shown);
    m_numbersKnown = true;
    m_known |= Sms;
}

void WidgetConfigurationGSM::onUpdateSmsPassword()
{
    ui->lineEditSmsPassword->setText(modemSetup->smsPassword());
    m_known |= Sms;
}

void WidgetConfigurationGSM::onUpdateSimType()
{
    // The whole value, named or not; another type is neither shown nor written.
    const DLMS::Variant value = simTypeData->value();
    const bool integer = value.isEnum() || (value.isNumber() && value.type() != DLMS::Float32
                                            && value.type() != DLMS::Float64);
    const bool number = integer && value.toInt64() >= 0 && value.toInt64() <= std::numeric_limits<int>::max();
    if (!number) {
        m_simTypeRead.reset();
        ui->comboBoxSimType->setCurrentIndex(-1);
        return;
    }
    m_simTypeRead = value;
    const int shown = int(value.toInt64());
    selectValueOrAppend(ui->comboBoxSimType, shown, tr(gsmSimTypeTemplate).arg(value.toInt64()));
}

void WidgetConfigurationGSM::exportSettings()
{
    const QString path = QFileDialog::getSaveFileName(this, Utils::applicationTitle(),
                                                      QStringLiteral("gsmConfiguration.json"),
                                                      QStringLiteral("Json (*.json)"));
    if (path.isEmpty())
        return;
    // The passwords leave the meter's page only when the engineer says so.
    const bool withPasswords =
        QMessageBox::question(this, Utils::applicationTitle(),
                              tr("Save the APN password and the SMS password in the file too? Anyone who can "
                                 "read the file will see them."),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
    // Only what the page holds: a value neither read, imported nor entered
    // is left out, so that importing the file leaves it alone on the meter.
    const QStringList& k = gsmJsonKeys;
    QJsonObject object;
    // An access point the page holds as one text has no parts to carry.
    const bool apnParts = (m_known & Apn)
                          && !m_apnRead.keepsWhole({ui->lineEditAPN->text(), ui->lineEditAPNLogin->text(),
                                                    ui->lineEditAPNPassword->text()});
    if (apnParts) {
        object.insert(k.at(KeyApn), ui->lineEditAPN->text());
        object.insert(k.at(KeyApnLogin), ui->lineEditAPNLogin->text());
    }
    if (withPasswords && apnParts && m_apnPasswordKnown)
        object.insert(k.at(KeyApnPassword), ui->lineEditAPNPassword->text());
    if (withPasswords && !ui->lineEditSmsPassword->text().isEmpty())
        object.insert(k.at(KeySmsPassword), ui->lineEditSmsPassword->text());
    if (ui->comboOperatingMode->currentIndex() >= 0)
        object.insert(k.at(KeyMode), ui->comboOperatingMode->currentData().toInt());
    if (!ui->lineAddressIPTCP->text().isEmpty())
        object.insert(k.at(KeyIpAddress), ui->lineAddressIPTCP->text());
    const QList<QPair<int, QSpinBox*>> spins{{KeyPort, ui->spinPortTCPIP},
                                             {KeyWelcomeTimeout, ui->spinBoxWelcomeMessageTimeout},
                                             {KeyPingTimeout, ui->spinBoxPingRequestTimeout},
                                             {KeyResetPeriod, ui->spinBoxModuleRestartPeriod}};
    for (const auto& spin : spins) {
        if (!spin.second->text().isEmpty())
            object.insert(k.at(spin.first), spin.second->value());
    }
    if ((m_known & Additional) && !isFlagNotRead(ui->checkBoxWelcomeMessageEnable))
        object.insert(k.at(KeyWelcomeEnable), ui->checkBoxWelcomeMessageEnable->isChecked());
    if (m_forwardingShown) {
        object.insert(k.at(KeyGsmRs), ui->checkBoxGSM_RS->isChecked());
        object.insert(k.at(KeyGsmRf), ui->checkBoxGSM_RF->isChecked());
    }
    if (m_known & Sms) {
        if (!isFlagNotRead(ui->checkBoxSmsHandlingEnable))
            object.insert(k.at(KeySmsHandling), ui->checkBoxSmsHandlingEnable->isChecked());
        if (!isFlagNotRead(ui->checkBoxSmsUseWhiteList))
            object.insert(k.at(KeySmsWhiteList), ui->checkBoxSmsUseWhiteList->isChecked());
        if (m_numbersKnown)
            object.insert(k.at(KeySmsNumbers), QJsonArray::fromStringList(trustedNumbers()));
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to open file for writing"), QMessageBox::Ok);
        return;
    }
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (!file.commit())
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to write the file %1: %2")
                                                                  .arg(QDir::toNativeSeparators(path), file.errorString()),
                             QMessageBox::Ok);
}

QString WidgetConfigurationGSM::invalidMember(const QJsonObject& object) const
{
    const QStringList& k = gsmJsonKeys;
    const auto text = [](const QJsonValue& v) { return v.isString() && !v.toString().contains(QLatin1Char('"')); };
    const auto flag = [](const QJsonValue& v) { return v.isBool(); };
    const auto optional = [&object](const QString& key, const std::function<bool(const QJsonValue&)>& check) {
        return !object.contains(key) || check(object.value(key));
    };
    const QRegularExpression phone(QString::fromLatin1(gsmPhoneNumberPattern));
    const QList<QPair<int, std::function<bool(const QJsonValue&)>>> required{
        {KeyApn, text},
        {KeyApnLogin, text},
        {KeyMode, [](const QJsonValue& v) { return isInteger(v, 0, 255); }},
        {KeyIpAddress,
         [](const QJsonValue& v) {
             quint32 address = 0;
             return v.isString() && (v.toString().isEmpty() || Ipv4Text::parse(v.toString(), &address));
         }},
        {KeyPort, [](const QJsonValue& v) { return isInteger(v, 0, 65535); }},
        {KeyWelcomeEnable, flag},
        {KeyWelcomeTimeout, [](const QJsonValue& v) { return isInteger(v, 0, 255); }},
        {KeyPingTimeout, [](const QJsonValue& v) { return isInteger(v, 0, 255); }},
        {KeyResetPeriod, [](const QJsonValue& v) { return isInteger(v, 0, 65535); }},
        {KeySmsHandling, flag},
        {KeySmsWhiteList, flag},
        {KeySmsNumbers, [&phone](const QJsonValue& v) {
             if (!v.isArray() || v.toArray().size() > 3)
                 return false;
             for (const QJsonValue& number : v.toArray()) {
                 if (!number.isString()
                     || !(number.toString().isEmpty() || phone.match(number.toString()).hasMatch()))
                     return false;
             }
             return true;
         }}};
    // A member the file leaves out leaves its field alone.
    for (const auto& member : required) {
        const QString& key = k.at(member.first);
        if (object.contains(key) && !member.second(object.value(key)))
            return tr("Failed to load json file: the member \"%1\" is not valid").arg(key);
    }
    for (int key : {KeyApnPassword, KeySmsPassword, KeyGsmRs, KeyGsmRf}) {
        const bool ok = key == KeyApnPassword   ? optional(k.at(key), text)
                        : key == KeySmsPassword ? optional(k.at(key), [](const QJsonValue& v) { return v.isString(); })
                                                : optional(k.at(key), flag);
        if (!ok)
            return tr("Failed to load json file: the member \"%1\" is not valid").arg(k.at(key));
    }
    return QString();
}

void WidgetConfigurationGSM::importSettings()
{
    const QString path =
        QFileDialog::getOpenFileName(this, Utils::applicationTitle(), QString(), QStringLiteral("Json (*.json)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to open file"), QMessageBox::Ok);
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to load json file"), QMessageBox::Ok);
        return;
    }
    const QJsonObject object = document.object();
    // Every member is checked before any field changes.
    const QString problem = invalidMember(object);
    if (!problem.isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(), problem, QMessageBox::Ok);
        return;
    }
    const QStringList& k = gsmJsonKeys;
    const auto has = [&](int key) { return object.contains(k.at(key)); };
    const auto value = [&](int key) { return object.value(k.at(key)); };
    const auto all = [&](std::initializer_list<int> keys) {
        return std::all_of(keys.begin(), keys.end(), [&](int key) { return has(key); });
    };
    if (has(KeyApn))
        ui->lineEditAPN->setText(value(KeyApn).toString());
    if (has(KeyApnLogin))
        ui->lineEditAPNLogin->setText(value(KeyApnLogin).toString());
    if (has(KeyApnPassword)) {
        ui->lineEditAPNPassword->setText(value(KeyApnPassword).toString());
        m_apnPasswordKnown = true;
    }
    if (has(KeyMode)) {
        const int mode = value(KeyMode).toInt();
        selectValueOrAppend(ui->comboOperatingMode, mode, tr(gsmModeTemplate).arg(mode));
    }
    if (has(KeyIpAddress))
        ui->lineAddressIPTCP->setText(value(KeyIpAddress).toString());
    const QList<QPair<int, QSpinBox*>> spins{{KeyPort, ui->spinPortTCPIP},
                                             {KeyWelcomeTimeout, ui->spinBoxWelcomeMessageTimeout},
                                             {KeyPingTimeout, ui->spinBoxPingRequestTimeout},
                                             {KeyResetPeriod, ui->spinBoxModuleRestartPeriod}};
    for (const auto& spin : spins) {
        if (has(spin.first))
            spin.second->setValue(value(spin.first).toInt());
    }
    const QList<QPair<int, QCheckBox*>> flags{{KeyWelcomeEnable, ui->checkBoxWelcomeMessageEnable},
                                              {KeySmsHandling, ui->checkBoxSmsHandlingEnable},
                                              {KeySmsWhiteList, ui->checkBoxSmsUseWhiteList},
                                              {KeyGsmRs, ui->checkBoxGSM_RS},
                                              {KeyGsmRf, ui->checkBoxGSM_RF}};
    // Both forwarding bits come back as exported, both set included.
    for (const auto& flag : flags) {
        if (has(flag.first))
            showFlag(flag.second, value(flag.first).toBool());
    }
    if (has(KeyGsmRs) && has(KeyGsmRf))
        m_forwardingShown = true;
    if (has(KeySmsPassword))
        ui->lineEditSmsPassword->setText(value(KeySmsPassword).toString());
    if (has(KeySmsNumbers)) {
        QStringList numbers;
        for (const QJsonValue& number : value(KeySmsNumbers).toArray())
            numbers << number.toString();
        setTrustedNumbers(numbers);
        m_numbersKnown = true;
    }
    // A group goes to the meter once the file holds all of it (or it was read).
    if (all({KeyApn, KeyApnLogin}))
        m_known |= Apn;
    if (all({KeyMode, KeyIpAddress, KeyPort}))
        m_known |= Connection;
    if (all({KeyWelcomeEnable, KeyWelcomeTimeout, KeyPingTimeout}) && (!isModemSetup || has(KeyResetPeriod)))
        m_known |= Additional;
    if (all({KeySmsHandling, KeySmsWhiteList, KeySmsNumbers}))
        m_known |= Sms;
}
