/*
 * Runs the GSM page, which reads, edits, writes, imports and exports a cellular module's settings
 * through proxy objects. Activation binds the proxies to the objects found in the meter's
 * dictionary and opens the controls by access rights; which of two setup classes is present
 * decides the attribute numbers used from then on. Replies arrive as update signals that fill the
 * fields, while the collect methods turn edited fields into one list of writes or into reasons for
 * holding them back. Busy proxies lock the page, except that polling of the signal quality, where
 * each reply asks for the next read, leaves the network group open.
 */
#include "WidgetConfigurationGSM.h"

#include "ApplicationInfo.h"
#include "ComboValues.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsNumbers.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "MulticonnectionGroup.h"
#include "SavedFile.h"
#include "SecretVisibility.h"
#include "SignalQuality.h"
#include "ValueText.h"
#include "WidgetConfigModules.h"
#include "ui_WidgetConfigurationGSM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The two bits of the forwarding word that this page edits, 0x30 together.
// collectAdditionalSettings changes these two and sends the other fourteen back as read.
constexpr quint16 gsmRsBit = 0x10;
constexpr quint16 gsmRfBit = 0x20;

// Indices into gsmJsonKeys, so the two must keep the same order: KeyPort is 5 and takes the sixth
// string, "port". A key added in one place and not in the other would shift the names of all that
// follow it.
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
// The bytes of a string before its padding.
QByteArray numberBytes(const DLMS::Variant& element)
{
    const QByteArray bytes = element.value().toByteArray();
    // Padding starts at the first zero byte: the bytes 31 32 00 00 give 31 32, and a string
    // without a zero comes back whole.
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

// These two types are shown from their bytes, which may turn out to be no text; elements of other
// types are shown through toString.
bool isStringValue(const DLMS::Variant& element)
{
    return element.type() == DLMS::VisibleString || element.type() == DLMS::Utf8String;
}

// What a field shows of the element. A string whose bytes are no text
// shows none: its field shows not read, and `shown` is false.
QString shownNumber(const DLMS::Variant& element, bool* shown = nullptr)
{
    // Preset to true, so that a caller sees false on one path alone: a string type whose bytes
    // fieldText refuses. An empty result with `shown` true is a number that really is empty.
    if (shown)
        *shown = true;
    if (isStringValue(element)) {
        QString text;
        if (Utils::fieldText(numberBytes(element), element.type(), &text))
            return text;
        if (shown)
            *shown = false;
        return QString();
    }
    const QString text = element.toString();
    const int zero = text.indexOf(QChar(0));
    return zero < 0 ? text : text.left(zero);
}

// A number the engineer entered, in the string type of the one it replaces.
DLMS::Variant numberLike(const DLMS::Variant& read, const QString& text)
{
    // Utf8String stays Utf8String. For any other type read, one that is no string included, the
    // result is what Variant makes of a QString.
    return read.type() == DLMS::Utf8String ? DLMS::Variant::utf8(text) : DLMS::Variant(text);
}

// JSON numbers arrive as doubles, so a whole number is recognised by being equal to its own floor:
// 80.0 passes and 80.5 does not. Both bounds are inclusive, and a quoted "80" is refused because
// it is no number.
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
// A code outside 0 to 5 has no entry here; onUpdateStatus then shows the number itself.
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
// Names a mode that has no entry in the map in use, so that such a value read or imported can
// still be shown in the combo box.
const char* const WidgetConfigurationGSM::gsmModeTemplate = QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Mode %1");
const char* const WidgetConfigurationGSM::gsmSimTypeTemplate =
    QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "SIM type %1");
const QMap<quint8, const char*> WidgetConfigurationGSM::gsmIpv4ModeNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Client")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Server")}};
// Differs from the IPv4 setup's map by the entry for 2. bindSetup chooses between the two maps by
// isModemSetup and stores the key as the item's data.
const QMap<quint8, const char*> WidgetConfigurationGSM::gsmModemModeNames{
    {0, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Client")},
    {1, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Server")},
    {2, QT_TRANSLATE_NOOP("WidgetConfigurationGSM", "Connection disabled")}};
const QMap<quint8, QString> WidgetConfigurationGSM::gsmSimTypeNames{
    {1, QStringLiteral("SIM-h")}, {2, QStringLiteral("SIM-chip")}, {3, QStringLiteral("e-SIM")}};
// The alternatives sit in a group of their own, so that ipOctets can put anchors and dots around
// them without splitting the alternation. It takes 0 to 255, with leading zeros as in 010 allowed;
// 256 fits none of the three alternatives.
const char* const WidgetConfigurationGSM::gsmIpOctetPattern = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";
const QString WidgetConfigurationGSM::gsmIpAddressPattern = ipOctets(gsmIpOctetPattern);
const char* const WidgetConfigurationGSM::gsmImeiPattern = "[0-9]{16}";
// Accepts 0 to 31 and 99; the numbers between, 32 to 98, do not match.
const char* const WidgetConfigurationGSM::gsmSignalQualityPattern = "^([0-9]|1[0-9]|2[0-9]|3[0-1]|99)$";
// A plus sign and exactly eleven digits. The fields' validator and the check of an imported file
// both use it, so a number that passes one passes the other.
const char* const WidgetConfigurationGSM::gsmPhoneNumberPattern = "^\\+\\d{11}$";
const char* const WidgetConfigurationGSM::gsmSmsPasswordPattern = "^\\d{6}$";
const char* const WidgetConfigurationGSM::gsmModelPattern = "G";
const char* const WidgetConfigurationGSM::gsmApnPattern = "\"([^\"]*)\",\"([^\"]*)\",\"([^\"]*)\"";
const char* const WidgetConfigurationGSM::gsmInvalidInputStyle = "border: 1px solid red";
// The member names in the exported files, in the order of JsonKey. After a rename, importSettings
// would pass over that member in files saved under the former name, since a missing member is no
// error.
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

// The proxies start on an empty DlmsObject. activate and diactivate assign into them instead of
// replacing them, so the pointers held by the connections and the bound fields stay valid for the
// life of the page.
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

    using G = WidgetConfigurationGSM;
    m_gprsFields = new EditedFields(this);
    // The three texts are parts of one attribute, number 2, told apart by the part name;
    // collectAccessPoint sends them back as a single value.
    m_gprsFields->bind(2, ui->lineEditAPN, QStringLiteral("apn"));
    m_gprsFields->bind(2, ui->lineEditAPNLogin, QStringLiteral("login"));
    m_gprsFields->bind(2, ui->lineEditAPNPassword, QStringLiteral("password"));
    m_gprsFields->followObject(gprsModemSetup);
    m_gprsFields->follow(gprsModemSetup, &DlmsGPRSModemSetup::updateAPN, 2, [this] { onUpdateAPN(); });
    m_diagnosticFields = new EditedFields(this);
    m_diagnosticFields->bind(2, ui->lineOperator);
    m_diagnosticFields->bind(3, ui->lineConnectionStatus);
    // Attribute 6 feeds two widgets: the number itself and the label that
    // onSignalQualityTextChanged derives from it. Both are bound, so both belong to the same read.
    m_diagnosticFields->bind(6, ui->lineEditSignalQuality);
    m_diagnosticFields->bind(6, ui->labelSignalQualityCalculated);
    m_diagnosticFields->followObject(gsmDiagnostic);
    m_diagnosticFields->follow(gsmDiagnostic, &DlmsGSMDiagnostic::updateOperatorName, 2,
                               [this] { onUpdateOperatorName(); });
    m_diagnosticFields->follow(gsmDiagnostic, &DlmsGSMDiagnostic::updateStatus, 3, [this] { onUpdateStatus(); });
    m_diagnosticFields->follow(gsmDiagnostic, &DlmsGSMDiagnostic::updateCellInfo, 6, [this] { onUpdateCellInfo(); });
    m_simFields = new EditedFields(this);
    // The key goes in as the item's data, and that is what collectAdditionalSettings later writes;
    // the item's position carries no meaning.
    for (auto it = gsmSimTypeNames.cbegin(); it != gsmSimTypeNames.cend(); ++it)
        ui->comboBoxSimType->addItem(it.value(), int(it.key()));
    m_simFields->bind(2, ui->comboBoxSimType);
    m_simFields->followObject(simTypeData);
    // Connected directly and not through follow, because onUpdateSimType decides for itself
    // whether the value counts as read: a type or number it cannot show makes it forget the
    // attribute instead.
    connect(simTypeData, &DlmsData::updateValue, m_simFields, [this] { onUpdateSimType(); });
    // Polling is the page's own choice, not a meter's value.
    EditedFields::markPageControl(ui->checkBox);
    // A second listener on the same signal: the one registered through follow fills the field,
    // this one asks for the next read while polling is on.
    connect(gsmDiagnostic, &DlmsGSMDiagnostic::updateCellInfo, this, &G::onContinuousRead);
    connect(gsmDiagnostic, &IDlmsBaseObject::readFail, this, &G::onSignalQualityFailed);
    connect(gsmDiagnostic, &IDlmsBaseObject::readException, this, &G::onSignalQualityFailed);
    // A reply that cannot be parsed brings no value and so no next read. The test of
    // continuousReading has to come before onSignalQualityFailed, which ends polling and clears
    // that flag.
    connect(gsmDiagnostic, &IDlmsBaseObject::parseError, this, [this](ushort attr) {
        if (attr == 6 && continuousReading)
            reportFailure(gsmDiagnostic, Request::Read, attr, DLMS::InvalidData);
        onSignalQualityFailed(attr);
    });
    // These are the four proxies whose readiness locks the page, the same four that
    // onObjectReadinessChange counts. The two lists have to agree, or a change on one proxy would
    // not be noticed when it happens.
    for (IDlmsBaseObject* object :
         std::initializer_list<IDlmsBaseObject*>{gprsModemSetup, ipv4Setup, gsmDiagnostic, modemSetup}) {
        connect(object, &IDlmsBaseObject::readinessChange, this, &G::onObjectReadinessChange);
        connectObject(object);
    }
    connectObject(simTypeData);

    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        // Polling ends before the full read. With the box cleared, readNetworkStatus does a single
        // read and does not return early because the diagnostic is still busy.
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
    // clicked comes from the engineer's action and not from setChecked, so ticking one box clears
    // the other, while a value from the meter or a file with both bits set can still be shown with
    // both ticked.
    connect(ui->checkBoxGSM_RF, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->checkBoxGSM_RS->setChecked(false);
    });
    connect(ui->checkBoxGSM_RS, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui->checkBoxGSM_RF->setChecked(false);
    });
    // A password not read is blank, not wrong.
    connect(ui->lineEditSmsPassword, &QLineEdit::textChanged, this, [this] {
        // The validator lets unfinished text stand while it is typed, so 123 stays in the field
        // with the red border until six digits are there.
        const QLineEdit* edit = ui->lineEditSmsPassword;
        ui->lineEditSmsPassword->setStyleSheet(edit->text().isEmpty() || edit->hasAcceptableInput()
                                                   ? QString()
                                                   : QString::fromLatin1(gsmInvalidInputStyle));
    });
    connect(ui->checkBoxSmsUseWhiteList, &QCheckBox::stateChanged, ui->frameSmsPhoneWhiteList,
            [this](int state) { ui->frameSmsPhoneWhiteList->setEnabled(state != Qt::Unchecked); });
    // stateChanged is emitted on a change only, so until the box first changes state this line
    // decides that the frame is disabled. The same holds for the options frame below.
    ui->frameSmsPhoneWhiteList->setEnabled(false);
    connect(ui->checkBoxSmsHandlingEnable, &QCheckBox::stateChanged, ui->frameSmsOptions,
            [this](int state) { ui->frameSmsOptions->setEnabled(state != Qt::Unchecked); });
    ui->frameSmsOptions->setEnabled(false);

    // The ranges match the types the values are cast to on writing, quint16 for 65535 and quint8
    // for 255, so those casts lose nothing. invalidMember applies the same limits to an imported
    // file.
    ui->spinPortTCPIP->setRange(0, 65535);
    ui->spinBoxWelcomeMessageTimeout->setRange(0, 255);
    ui->spinBoxPingRequestTimeout->setRange(0, 255);
    ui->spinBoxModuleRestartPeriod->setRange(0, 65535);

    const auto validator = [this](const QString& pattern) {
        return new QRegularExpressionValidator(QRegularExpression(pattern), this);
    };
    // One validator serves all the number fields; its parent is the page, so it lives as long as
    // they need it.
    QValidator* phone = validator(QString::fromLatin1(gsmPhoneNumberPattern));
    for (QLineEdit* edit : trustedNumberEdits())
        edit->setValidator(phone);
    ui->lineAddressIPTCP->setValidator(validator(gsmIpAddressPattern));
    ui->lineEditIMEI->setValidator(validator(QString::fromLatin1(gsmImeiPattern)));
    ui->lineEditSignalQuality->setValidator(validator(QString::fromLatin1(gsmSignalQualityPattern)));
    ui->lineEditSmsPassword->setValidator(validator(QString::fromLatin1(gsmSmsPasswordPattern)));
    // Quotes delimit the three parts in gsmApnPattern. A quote inside a part would make the text
    // impossible to split again, so it cannot be typed.
    QValidator* noQuote = validator(QStringLiteral("[^\"]*"));
    for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
        edit->setValidator(noQuote);

    // Gives the setup's fields a binding before any meter is connected; activate binds them again
    // once it knows the class of the setup.
    bindSetup();
    setTabHidden(true);
    startLife();
}

WidgetConfigurationGSM::~WidgetConfigurationGSM()
{
    // This frees the structure of pointers; the widgets themselves are children of the page and go
    // with it. Nothing after this line may use ui.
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

// A check box has no read-only state of its own. Ignoring the mouse and refusing focus keeps the
// engineer from changing it while it still looks enabled; false restores both.
void WidgetConfigurationGSM::setReadOnly(QWidget* widget, bool readOnly)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    widget->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// In the same order as trustedNumberEdits: trustedNumberList uses one index for the text, its
// widget and the element of the meter's list.
QStringList WidgetConfigurationGSM::trustedNumbers() const
{
    return {ui->lineEditTrustedNumber1->text(), ui->lineEditTrustedNumber2->text(),
            ui->lineEditTrustedNumber3->text()};
}

QList<QLineEdit*> WidgetConfigurationGSM::trustedNumberEdits() const
{
    return {ui->lineEditTrustedNumber1, ui->lineEditTrustedNumber2, ui->lineEditTrustedNumber3};
}

void WidgetConfigurationGSM::setTrustedNumbers(const QStringList& numbers)
{
    // A shorter list empties the rest: stale numbers are never written back.
    // Each is an edit, an empty one over not read too.
    const QList<QLineEdit*> edits = trustedNumberEdits();
    // value(i) gives an empty string past the end of the list, where at(i) must not be used: with
    // one number passed in, the second and third fields are emptied.
    for (int i = 0; i < edits.size(); ++i)
        EditedFields::importText(edits.at(i), numbers.value(i));
}

void WidgetConfigurationGSM::activate()
{
    // Starts from a locked page, because applyAccess below only ever adds to what the buttons
    // allow. The early returns that follow leave the page locked.
    lockAll();
    DlmsApp::Core* c = core();
    if (!c)
        return;
    // The model is tested on the maker's own devices only; for others the objects in the
    // dictionary decide alone.
    if (c->isMakerDevice() && !c->modelMatches(QRegularExpression(QString::fromLatin1(gsmModelPattern))))
        return;
    const Dictionary::DictionaryHelper* helper = c->dictionaryHelper();
    const Dictionary::Object* gprs = helper->findObject(gsmGprsModemSetupName);
    const Dictionary::Object* diagnostic = helper->findObject(gsmDiagnosticName);
    const Dictionary::Object* modem = helper->findObject(gsmModemSetupName);
    const Dictionary::Object* sim = helper->findObject(gsmSimTypeName);
    // A SIM type object by itself does not bring the page up: one of the other three has to be
    // there.
    if (!gprs && !diagnostic && !modem)
        return;

    if (sim) {
        *simTypeData = DlmsData(DlmsObject(*sim, c));
        applyAccess(ui->pushButtonReadAdditionalSettings, ui->pushButtonWriteAdditionalSettings, ui->comboBoxSimType,
                    simTypeData, 2);
    }
    if (gprs) {
        *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject(*gprs, c));
        // The three parts share attribute 2, so they get the same rights; the loop is there to
        // open each field.
        for (QLineEdit* edit : {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword})
            applyAccess(ui->pushButtonReadAccessPoint, ui->pushButtonWriteAccessPoint, edit, gprsModemSetup, 2);
    }
    if (diagnostic) {
        *gsmDiagnostic = DlmsGSMDiagnostic(DlmsObject(*diagnostic, c));
        // The network group has no write button, and applyAccess takes null for a button that does
        // not exist.
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineConnectionStatus, gsmDiagnostic, 3);
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineEditSignalQuality, gsmDiagnostic, 6);
        applyAccess(ui->pushButtonReadNetwork, nullptr, ui->lineOperator, gsmDiagnostic, 2);
    }
    // The class of the object found under gsmModemSetupName decides the variant: 8195 goes with
    // modemSetup, 8194 with ipv4Setup. The flag has to be set before bindSetup, which derives the
    // attribute numbers from it.
    isModemSetup = modem && modem->classId == 8195;
    // These rows have attributes in the modem setup alone, so they are hidden with the IPv4 setup
    // and also when the meter lists no setup object.
    for (QWidget* widget : {static_cast<QWidget*>(ui->labelICCID), static_cast<QWidget*>(ui->lineEditICCID),
                            static_cast<QWidget*>(ui->labelActualIpAddress),
                            static_cast<QWidget*>(ui->lineEditActualIpAddress),
                            static_cast<QWidget*>(ui->labelModuleRestartPeriod),
                            static_cast<QWidget*>(ui->spinBoxModuleRestartPeriod)})
        widget->setVisible(isModemSetup);

    // The fields both setups hold, with the IPv4 setup's attribute and the
    // modem setup's.
    struct Field {
        bool accessPoint;
        QWidget* widget;
        quint16 ipv4Attr;
        quint16 modemAttr;
    };
    // Mode, address and port have the same number in both setups and the rest differ: the IMEI is
    // attribute 11 in the IPv4 setup and 9 in the modem setup. bindSetup and
    // readAdditionalSettings hold the same numbers, so a change here has to be made there too.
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
    // Walks the table once for the setup present, taking the column of that setup and the button
    // pair of the group the field belongs to.
    const auto applyShared = [&](IDlmsBaseObject* setup, bool modemAttrs) {
        for (const Field& f : shared)
            applyAccess(f.accessPoint ? ui->pushButtonReadAccessPoint : addRead,
                        f.accessPoint ? ui->pushButtonWriteAccessPoint : addWrite, f.widget, setup,
                        modemAttrs ? f.modemAttr : f.ipv4Attr);
    };
    // The proxy takes its object before bindSetup makes the fields follow it. An object of any
    // other class is assigned to neither proxy, and neither branch of access rights below runs for
    // it.
    if (modem && modem->classId == 8194)
        *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject(*modem, c));
    else if (isModemSetup)
        *modemSetup = DlmsQuarnModemSetup(DlmsObject(*modem, c));
    bindSetup();
    if (modem && modem->classId == 8194) {
        applyShared(ipv4Setup, false);
    } else if (isModemSetup) {
        applyShared(modemSetup, true);
        applyAccess(addRead, addWrite, ui->lineEditModemVersionSoftware, modemSetup, 24);
        applyAccess(addRead, addWrite, ui->lineEditICCID, modemSetup, 17);
        applyAccess(addRead, addWrite, ui->lineEditActualIpAddress, modemSetup, 13);
        applyAccess(addRead, addWrite, ui->spinBoxModuleRestartPeriod, modemSetup, 22);
        QPushButton* smsRead = ui->pushButtonReadSmsCommands;
        QPushButton* smsWrite = ui->pushButtonWriteSmsCommands;
        applyAccess(smsRead, smsWrite, ui->checkBoxSmsHandlingEnable, modemSetup, 18);
        for (QLineEdit* edit : trustedNumberEdits())
            applyAccess(smsRead, smsWrite, edit, modemSetup, 20);
        applyAccess(smsRead, smsWrite, ui->lineEditSmsPassword, modemSetup, 21);
        // lockAll has hidden the button, so it stays hidden with the IPv4 setup and appears here
        // only when method 2 may be executed, the same test rebootModule makes.
        ui->pushButtonReset->setVisible(modemSetup->isExecutable(2));
    }

    // A password revealed on the last connection is concealed again before the page opens for this
    // one.
    m_apnPasswordVisibility->conceal();
    m_smsPasswordVisibility->conceal();
    // The order matters: onObjectReadinessChange enables the controls only while isActive() holds.
    // Its argument is not used, so the true passed here says nothing.
    setActive(true);
    onObjectReadinessChange(true);
    setTabHidden(false);
}

// The read and edited marks of the setup's attributes are asked of m_setupFields, so replacing
// that object makes a new connection start without the marks of the last one. Called from the
// constructor too, and in activate after isModemSetup is known.
void WidgetConfigurationGSM::bindSetup()
{
    // The fields follow the setup of this connection only.
    delete m_setupFields;
    // Emptied as well because a mode without a name may have added an item of its own on the last
    // connection, and because the two setups offer different modes.
    ui->comboOperatingMode->clear();
    const QMap<quint8, const char*>& names = isModemSetup ? gsmModemModeNames : gsmIpv4ModeNames;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        ui->comboOperatingMode->addItem(tr(it.value()), int(it.key()));
        ui->comboOperatingMode->setItemData(ui->comboOperatingMode->count() - 1, int(Qt::AlignRight),
                                            Qt::TextAlignmentRole);
    }
    m_setupFields = new EditedFields(this);
    EditedFields* f = m_setupFields;
    // From here on the collect methods and the checks of what was read use these members, so they
    // need no branch for attributes both setups hold under different numbers.
    m_modeAttr = 2;
    m_welcomeAttr = isModemSetup ? 5 : 7;
    m_welcomeTimeoutAttr = isModemSetup ? 6 : 8;
    m_pingAttr = isModemSetup ? 8 : 10;
    m_imeiAttr = isModemSetup ? 9 : 11;
    m_forwardingAttr = isModemSetup ? 10 : 12;
    f->bind(2, ui->comboOperatingMode);
    f->bind(3, ui->lineAddressIPTCP);
    f->bind(4, ui->spinPortTCPIP);
    f->bind(m_imeiAttr, ui->lineEditIMEI);
    f->bind(m_welcomeAttr, ui->checkBoxWelcomeMessageEnable);
    f->bind(m_welcomeTimeoutAttr, ui->spinBoxWelcomeMessageTimeout);
    f->bind(m_pingAttr, ui->spinBoxPingRequestTimeout);
    // One forwarding word is shown by two boxes, so each is bound as a part with its own name.
    f->bind(m_forwardingAttr, ui->checkBoxGSM_RS, QStringLiteral("rs"));
    f->bind(m_forwardingAttr, ui->checkBoxGSM_RF, QStringLiteral("rf"));
    const QList<QWidget*> modemOnly{ui->lineEditModemVersionSoftware, ui->lineEditICCID,
                                    ui->lineEditActualIpAddress,      ui->spinBoxModuleRestartPeriod,
                                    ui->checkBoxSmsHandlingEnable,    ui->checkBoxSmsUseWhiteList,
                                    ui->lineEditTrustedNumber1,       ui->lineEditTrustedNumber2,
                                    ui->lineEditTrustedNumber3,       ui->lineEditSmsPassword};
    if (!isModemSetup) {
        using I = DlmsQuarnIPv4Setup;
        f->followObject(ipv4Setup);
        // follow ties together an update signal, the attribute number it answers for and the
        // method that fills the widgets. The number has to be the one the widget was bound to
        // above, or the read would be credited to another field.
        f->follow(ipv4Setup, &I::updateMode, 2, [this] { onUpdateMode(); });
        f->follow(ipv4Setup, &I::updateIpAddress, 3, [this] { onUpdateIpAddress(); });
        f->follow(ipv4Setup, &I::updatePort, 4, [this] { onUpdatePort(); });
        f->follow(ipv4Setup, &I::updateIMEI, 11, [this] { onUpdateIMEI(); });
        f->follow(ipv4Setup, &I::updateWelcomeMessageEnable, 7, [this] { onUpdateWelcomeMessageEnable(); });
        f->follow(ipv4Setup, &I::updateWelcomeMessageTimeout, 8, [this] { onUpdateWelcomeMessageTimeout(); });
        f->follow(ipv4Setup, &I::updatePingRequestTimeout, 10, [this] { onUpdatePingTimeout(); });
        f->follow(ipv4Setup, &I::updateForwardingSetting, 12, [this] { onUpdateForwarding(); });
        // The IPv4 setup holds none of these: they stay blank.
        const EditedFields::Fill filling(f);
        for (QWidget* widget : modemOnly)
            EditedFields::showFieldNotRead(widget);
        // The bindings below use the modem setup's numbers and signals, so the IPv4 setup must not
        // reach them.
        return;
    }
    f->bind(24, ui->lineEditModemVersionSoftware);
    f->bind(17, ui->lineEditICCID);
    f->bind(13, ui->lineEditActualIpAddress);
    f->bind(22, ui->spinBoxModuleRestartPeriod);
    f->bind(18, ui->checkBoxSmsHandlingEnable);
    f->bind(19, ui->checkBoxSmsUseWhiteList);
    // The three fields are parts of one list, attribute 20, so an edit in one of them sends the
    // list as a whole through trustedNumberList.
    f->bind(20, ui->lineEditTrustedNumber1, QStringLiteral("1"));
    f->bind(20, ui->lineEditTrustedNumber2, QStringLiteral("2"));
    f->bind(20, ui->lineEditTrustedNumber3, QStringLiteral("3"));
    f->bind(21, ui->lineEditSmsPassword);
    using M = DlmsQuarnModemSetup;
    // The same handlers as for the IPv4 setup serve the shared fields, each asking isModemSetup
    // which proxy to take the value from. Only the signals and the numbers differ, as with the
    // IMEI, 9 here and 11 there.
    f->followObject(modemSetup);
    f->follow(modemSetup, &M::updateMode, 2, [this] { onUpdateMode(); });
    f->follow(modemSetup, &M::updateIpAddress, 3, [this] { onUpdateIpAddress(); });
    f->follow(modemSetup, &M::updatePort, 4, [this] { onUpdatePort(); });
    f->follow(modemSetup, &M::updateIMEI, 9, [this] { onUpdateIMEI(); });
    f->follow(modemSetup, &M::updateWelcomeMessageEnable, 5, [this] { onUpdateWelcomeMessageEnable(); });
    f->follow(modemSetup, &M::updateWelcomeMessageTimeout, 6, [this] { onUpdateWelcomeMessageTimeout(); });
    f->follow(modemSetup, &M::updatePingMessageTimeout, 8, [this] { onUpdatePingTimeout(); });
    f->follow(modemSetup, &M::updateRedirectSettings, 10, [this] { onUpdateForwarding(); });
    f->follow(modemSetup, &M::updateModemVersionSoftware, 24, [this] { onUpdateModemVersionSoftware(); });
    f->follow(modemSetup, &M::updateICCID, 17, [this] { onUpdateICCID(); });
    f->follow(modemSetup, &M::updateActualIpAddress, 13, [this] { onUpdateActualIpAddress(); });
    f->follow(modemSetup, &M::updateModemResetPeriod, 22, [this] { onUpdateModemResetPeriod(); });
    f->follow(modemSetup, &M::updateSmsHandlingEnable, 18, [this] { onUpdateSmsHandlingEnable(); });
    f->follow(modemSetup, &M::updateSmsUseWhiteList, 19, [this] { onUpdateSmsUseWhiteList(); });
    f->follow(modemSetup, &M::updateSmsPhoneWhiteList, 20, [this] { onUpdateSmsPhoneWhiteList(); });
    f->follow(modemSetup, &M::updateSmsPassword, 21, [this] { onUpdateSmsPassword(); });
}

IDlmsBaseObject* WidgetConfigurationGSM::setup() const
{
    // The two proxies are of different classes, so one side is cast to the common base for the
    // conditional expression to have a type. Without a modem setup this gives the IPv4 proxy, even
    // when that is bound to no object.
    return isModemSetup ? static_cast<IDlmsBaseObject*>(modemSetup) : ipv4Setup;
}

// Either a value from the meter or one entered or imported makes the content worth carrying;
// exportSettings asks this for the list of trusted numbers, whose blank fields would otherwise
// look like a list emptied on purpose.
bool WidgetConfigurationGSM::known(quint16 attr) const
{
    return m_setupFields && (m_setupFields->isRead(attr) || m_setupFields->isEdited(attr));
}

AccessPointText WidgetConfigurationGSM::apnRead() const
{
    // Empty unless attribute 2 was read, so that what the proxy holds without a read is not taken
    // for the meter's text.
    return m_gprsFields->isRead(2) ? AccessPointText(gprsModemSetup->apn()) : AccessPointText();
}

void WidgetConfigurationGSM::diactivate()
{
    // What the page shows stays, read-only, until the next activation.
    AwesomeTab::diactivate();
    // The page is hidden before the proxies let go of the meter's objects; assigning empty ones
    // leaves them with nothing of the closed connection to address.
    setTabHidden(true);
    *modemSetup = DlmsQuarnModemSetup(DlmsObject());
    *ipv4Setup = DlmsQuarnIPv4Setup(DlmsObject());
    *gprsModemSetup = DlmsGPRSModemSetup(DlmsObject());
    *gsmDiagnostic = DlmsGSMDiagnostic(DlmsObject());
    *simTypeData = DlmsData(DlmsObject());
    isModemSetup = false;
    // Cleared before lockAll, because setControlsEnabled keeps the network group enabled for as
    // long as this flag is set.
    continuousReading = false;
    ui->checkBox->setChecked(false);
    lockAll();
}

// Locking the group boxes alone would not do: setControlsEnabled opens them again after an
// exchange. A widget disabled by itself stays disabled inside an enabled group, and applyAccess
// then opens those the meter allows.
void WidgetConfigurationGSM::lockAll()
{
    setControlsEnabled(false);
    ui->pushButtonReset->hide();
    for (QPushButton* button : ownWidgets<QPushButton>())
        button->setEnabled(false);
    for (QLineEdit* edit : ownWidgets<QLineEdit>()) {
        // Qt gives this name to the line edit inside a spin box. Disabled by itself, it would stay
        // so after applyAccess enables the spin box, so it is left to follow its owner.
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
    // A new meter: the bound fields show not read; the rest goes here.
    ui->checkBox->setChecked(false);
}

// Opens the controls for one attribute by its access rights. Buttons are enabled here and not
// disabled, so calls add up: one readable field is enough to open its group's Read button and the
// page's. The widget's own state is set outright, so with several calls for one widget the last
// decides. lockAll has to run first, or rights from the last meter would remain.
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
    // Readable or writable is enough to enable the widget, so that a value which cannot be changed
    // still looks like a value. Line edits and spin boxes then become read-only; a combo box
    // cannot, so for it the branch below narrows this to writable.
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

// Acts on whole groups and on the page's main buttons. Inside a group, a field that applyAccess
// left disabled stays so when the group is enabled.
void WidgetConfigurationGSM::setControlsEnabled(bool enabled)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->groupBoxAccessPoint, ui->groupBoxSettings,
                                                           ui->groupBoxSmsCommands, ui->pushButtonImport,
                                                           ui->pushButtonExport, ui->pushButtonWrite,
                                                           ui->pushButtonRead, ui->pushButtonReset})
        widget->setEnabled(enabled);
    // Polling keeps the diagnostic busy, which would otherwise lock this group together with the
    // rest of the page for as long as polling lasts.
    ui->groupBoxNetworkStatus->setEnabled(enabled || continuousReading);
}

void WidgetConfigurationGSM::onObjectReadinessChange(bool)
{
    // Counted from the proxies themselves: a rebinding or a lost answer
    // cannot leave the page locked.
    readinessBalance = 0;
    // An idle proxy adds 0 and a busy one 1: with the access point and the setup both being read
    // the count is 2, and the page opens again at 0.
    for (const IDlmsBaseObject* object :
         std::initializer_list<const IDlmsBaseObject*>{gprsModemSetup, gsmDiagnostic, modemSetup, ipv4Setup})
        readinessBalance += object->isReady() ? 0 : 1;
    // The reading queues its next read before the last one ends: an idle
    // diagnostic means it stopped, by a read cancelled (which ends with no
    // result) too.
    if (continuousReading && gsmDiagnostic->isReady())
        endContinuousReading();
    // isActive() is part of the test, so that a readiness change arriving after the page was
    // deactivated does not unlock it.
    setControlsEnabled(readinessBalance == 0 && isActive());
}

namespace {

// A request the core did not take is reported like a refusal; one the
// description forbids is not sent at all.
void sent(AwesomeTab* page, IDlmsBaseObject* object, AwesomeTab::Request request, quint16 index, bool accepted)
{
    // By the time this runs the request has been made: the caller passes the proxy's own result as
    // `accepted`, evaluated as an argument. What is left is to tell the two kinds of false apart,
    // by asking for the right that belongs to the request.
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
    // The fields are not filled here. Replies come back as update signals and reach the onUpdate
    // methods through the follow calls in the constructor and in bindSetup.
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
    // The box becomes the polling flag at this point, so reading the network status with the box
    // ticked starts polling, and with the box cleared it is a single read.
    continuousReading = ui->checkBox->isChecked();
    // One signal-quality read at a time: the reply asks for the next.
    if (continuousReading && !gsmDiagnostic->isReady())
        return;
    const auto read = Request::Read;
    // Operator and status are asked once. Only the reply to the last request, the cell
    // information, is chained by onContinuousRead, so while polling runs the first two keep the
    // values of this read.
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
        // Each attribute number is paired with the method that reads it, so that a request not
        // taken is reported under the right attribute. The numbers are those bindSetup uses for
        // the modem setup.
        const QList<QPair<quint16, bool (M::*)(bool)>> reads{
            {9, &M::readIMEI},           {5, &M::readWelcomeMessageEnable}, {6, &M::readWelcomeMessageTimeout},
            {8, &M::readPingMessageTimeout}, {24, &M::readModemVersionSoftware}, {17, &M::readICCID},
            {13, &M::readActualIpAddress}, {22, &M::readModemResetPeriod},  {10, &M::readRedirectSettings}};
        for (const auto& r : reads)
            sent(this, modemSetup, read, r.first, (modemSetup->*r.second)(false));
    } else {
        using I = DlmsQuarnIPv4Setup;
        // The IPv4 setup's readers take no argument, hence a list of another type. The IMEI, first
        // here as above, is attribute 11 instead of 9.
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
    // The IPv4 setup has no attributes for SMS commands, and bindSetup binds none of their fields
    // for it.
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
    // The second argument matters only when nothing is left to send: it tells the closing report
    // whether this group had been read at all.
    writeGroups({&WidgetConfigurationGSM::collectAccessPoint}, accessPointRead());
}

void WidgetConfigurationGSM::writeAdditionalSettings()
{
    writeGroups({&WidgetConfigurationGSM::collectAdditionalSettings}, additionalSettingsRead());
}

void WidgetConfigurationGSM::writeSmsCommands()
{
    writeGroups({&WidgetConfigurationGSM::collectSmsCommands}, smsCommandsRead());
}

void WidgetConfigurationGSM::writeAll()
{
    // All three groups go into one list, so they are sent as one run with one closing report. For
    // that report it is enough that any one group was read.
    writeGroups({&WidgetConfigurationGSM::collectAccessPoint, &WidgetConfigurationGSM::collectAdditionalSettings,
                 &WidgetConfigurationGSM::collectSmsCommands},
                accessPointRead() || additionalSettingsRead() || smsCommandsRead());
}

void WidgetConfigurationGSM::writeGroups(const QList<Collect>& groups, bool read)
{
    QVector<EditedFields::PendingWrite> writes;
    QStringList heldBack;
    // The collect methods queue and send nothing themselves, so the reasons from all the groups
    // are complete before the first write goes out. They are pointers to members, called on this
    // page.
    for (const Collect collect : groups)
        heldBack += (this->*collect)(writes);
    // With nothing to send, the line says whether anything of the groups
    // was read: a value not read cannot be unchanged.
    if (writes.isEmpty())
        EditedFields::endWrite(this, false, heldBack, read);
    else
        EditedFields::writeAll(this, setup(), writes, nullptr, heldBack);
}

// One attribute read is enough for the group to count as read. Numbers 2, 3 and 4 mean mode,
// address and port in both setups, so no branch is needed.
bool WidgetConfigurationGSM::accessPointRead() const
{
    return m_gprsFields->isRead(2) || (m_setupFields && (m_setupFields->isRead(2) || m_setupFields->isRead(3)
                                                         || m_setupFields->isRead(4)));
}

bool WidgetConfigurationGSM::additionalSettingsRead() const
{
    if (m_simFields->isRead(2))
        return true;
    if (!m_setupFields)
        return false;
    // The members hold the numbers of the setup in use. The IMEI is left out, because
    // collectAdditionalSettings does not write it: a read of it alone says nothing about the
    // settings that could be sent.
    for (quint16 attr : {m_welcomeAttr, m_welcomeTimeoutAttr, m_pingAttr, m_forwardingAttr}) {
        if (m_setupFields->isRead(attr))
            return true;
    }
    // The restart period belongs to the modem setup, so 22 is asked only with that setup bound.
    return isModemSetup && m_setupFields->isRead(22);
}

bool WidgetConfigurationGSM::smsCommandsRead() const
{
    // Without the modem setup the group has nothing to read, so it counts as not read whatever the
    // fields show.
    if (!isModemSetup || !m_setupFields)
        return false;
    for (quint16 attr : {18, 19, 20, 21}) {
        if (m_setupFields->isRead(attr))
            return true;
    }
    return false;
}

bool WidgetConfigurationGSM::edited(IDlmsBaseObject* object, quint16 attr) const
{
    // An attribute the meter does not let be written is passed over without a word, as if
    // unchanged; this is also where a page with no bound fields stops.
    return m_setupFields && object->isWritable(attr) && m_setupFields->isEdited(attr);
}

// Checks that the number in the box fits the type the proxy gives for the attribute, and returns
// null with a reason added when it does not. For example, if that type is Unsigned, a port of 300
// is within the box's range but above 255 and is held back. The callers use the result as a yes or
// no and take the number from the box themselves.
DLMS::Variant WidgetConfigurationGSM::entryOf(quint16 attr, quint8 built, const QSpinBox* box, const QLabel* label,
                                              QStringList* reasons) const
{
    // Held back here, before anything is queued: the proxy would only refuse it.
    const quint8 type = isModemSetup ? modemSetup->typeRead(attr, built) : ipv4Setup->typeRead(attr, built);
    const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(box->value()), type);
    if (!entry.ok())
        *reasons << EditedFields::heldBackEntry(label->text(), entry, type);
    return entry.value;
}

namespace {

// One SET of the object's attribute: a request the proxy did not take is
// reported against that object.
EditedFields::PendingWrite setOf(AwesomeTab* page, IDlmsBaseObject* object, quint16 attr,
                                 const std::function<bool()>& send)
{
    // The write is run later, from the list, so the function captures its arguments by value. A
    // request not taken is reported by sent, which is why true is returned in both cases.
    return {attr,
            [page, object, attr, send] {
                sent(page, object, AwesomeTab::Request::Write, attr, send());
                return true;
            },
            {}};
}

} // namespace

QStringList WidgetConfigurationGSM::collectAccessPoint(QVector<EditedFields::PendingWrite>& writes)
{
    // Only what the engineer changed goes; the rest stays on the meter as it is.
    QStringList reasons;
    // The three fields are one attribute, so a change to the login alone sends all three parts.
    // The text is composed now and captured by value; what is typed after this does not alter the
    // queued write.
    if (gprsModemSetup->isWritable(2) && m_gprsFields->isEdited(2)) {
        // A part not known would go empty; the password is named first.
        const QString unknownPart = m_gprsFields->unknownPartHeldBack(
            2, ui->labelAPN->text(),
            {{ui->lineEditAPNPassword, ui->labelAPNPassword},
             {ui->lineEditAPNLogin, ui->labelAPNLogin},
             {ui->lineEditAPN, ui->labelAPN}});
        if (!unknownPart.isEmpty()) {
            reasons << unknownPart;
        } else {
            // Parts left as shown (a file's text over bytes no field shows is
            // not), and whatever the fields do not show, go back as read.
            const QByteArray apn = apnRead().compose(
                {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword}, *m_gprsFields);
            writes << setOf(this, gprsModemSetup, 2, [this, apn] { return gprsModemSetup->writeAPN(apn); });
        }
    }
    // The local variable hides the method of the same name, hence the explicit this.
    IDlmsBaseObject* setup = this->setup();
    if (edited(setup, 2)) {
        // An edited combo box with nothing selected has no mode to send. Its item data would turn
        // into 0, which is a real mode, Client.
        if (ui->comboOperatingMode->currentIndex() < 0) {
            reasons << EditedFields::heldBack(ui->labelOperatingMode->text(), EditedFields::HeldBack::NotRead);
        } else {
            // The item's data holds the mode number, not its position in the list, so a mode
            // appended after the named ones can be written too.
            const auto mode = quint8(ui->comboOperatingMode->currentData().toInt());
            writes << setOf(this, setup, 2, [this, mode] {
                return isModemSetup ? modemSetup->writeMode(mode, false) : ipv4Setup->writeMode(mode);
            });
        }
    }
    if (edited(setup, 3)) {
        quint32 address = 0;
        // The validator lets an unfinished address such as 10.0.0 stand in the field, so it is
        // parsed again before anything is queued. A text that does not parse is held back together
        // with the form expected.
        if (!Ipv4Text::parse(ui->lineAddressIPTCP->text(), &address))
            reasons << EditedFields::heldBack(ui->labelIPaddress->text(), EditedFields::HeldBack::Invalid,
                                              EditedFields::ipv4Expected());
        else
            writes << setOf(this, setup, 3, [this, address] {
                return isModemSetup ? modemSetup->writeIpAddress(address, false) : ipv4Setup->writeIpAddress(address);
            });
    }
    // The order of the tests counts: entryOf adds a reason when it fails, so it is asked last, and
    // a box that was not changed or shows no value is passed over in silence.
    if (edited(setup, 4) && !EditedFields::showsNotRead(ui->spinPortTCPIP)
        && !entryOf(4, DLMS::LongUnsigned, ui->spinPortTCPIP, ui->labelPort, &reasons).isNull()) {
        // The box stops at 65535, so the cast is exact.
        const auto port = quint16(ui->spinPortTCPIP->value());
        writes << setOf(this, setup, 4, [this, port] {
            return isModemSetup ? modemSetup->writePort(port, false) : ipv4Setup->writePort(port);
        });
    }
    return reasons;
}

QStringList WidgetConfigurationGSM::collectAdditionalSettings(QVector<EditedFields::PendingWrite>& writes)
{
    QStringList reasons;
    IDlmsBaseObject* setup = this->setup();
    // A box that shows not read is neither on nor off, and isChecked() would have to call it one
    // of the two; nothing is sent for it.
    if (edited(setup, m_welcomeAttr) && !EditedFields::showsNotRead(ui->checkBoxWelcomeMessageEnable)) {
        const bool welcome = ui->checkBoxWelcomeMessageEnable->isChecked();
        writes << setOf(this, setup, m_welcomeAttr, [this, welcome] {
            return isModemSetup ? modemSetup->writeWelcomeMessageEnable(welcome, false)
                                : ipv4Setup->writeWelcomeMessageEnable(welcome);
        });
    }
    if (edited(setup, m_welcomeTimeoutAttr) && !EditedFields::showsNotRead(ui->spinBoxWelcomeMessageTimeout)
        && !entryOf(m_welcomeTimeoutAttr, DLMS::Unsigned, ui->spinBoxWelcomeMessageTimeout,
                    ui->labelWelcomeMessageTimeout, &reasons)
                .isNull()) {
        // The box stops at 255, so the cast to one byte is exact; entryOf has already ruled out a
        // number the meter's own type could not hold.
        const auto timeout = quint8(ui->spinBoxWelcomeMessageTimeout->value());
        writes << setOf(this, setup, m_welcomeTimeoutAttr, [this, timeout] {
            return isModemSetup ? modemSetup->writeWelcomeMessageTimeout(timeout, false)
                                : ipv4Setup->writeWelcomeMessageTimeout(timeout);
        });
    }
    if (edited(setup, m_pingAttr) && !EditedFields::showsNotRead(ui->spinBoxPingRequestTimeout)
        && !entryOf(m_pingAttr, DLMS::Unsigned, ui->spinBoxPingRequestTimeout, ui->labelPingRequestTimeout, &reasons)
                .isNull()) {
        const auto ping = quint8(ui->spinBoxPingRequestTimeout->value());
        // The two proxies name this write differently; m_pingAttr, 8 or 10, goes with the one
        // chosen inside.
        writes << setOf(this, setup, m_pingAttr, [this, ping] {
            return isModemSetup ? modemSetup->writePingMessageTimeout(ping, false)
                                : ipv4Setup->writePingRequestTimeout(ping);
        });
    }
    // isModemSetup comes first: 22 is this setup's number, and without it `setup` is the IPv4
    // proxy, for which the page gives 22 no meaning.
    if (isModemSetup && edited(setup, 22) && !EditedFields::showsNotRead(ui->spinBoxModuleRestartPeriod)
        && !entryOf(22, DLMS::LongUnsigned, ui->spinBoxModuleRestartPeriod, ui->labelModuleRestartPeriod, &reasons)
                .isNull()) {
        const auto period = quint16(ui->spinBoxModuleRestartPeriod->value());
        writes << setOf(this, setup, 22, [this, period] { return modemSetup->writeModemResetPeriod(period, false); });
    }
    if (edited(setup, m_forwardingAttr)) {
        if (!m_setupFields->isRead(m_forwardingAttr)) {
            // The word goes whole, and the other modules' bits are not known.
            // Named as the page shows it: by both its boxes' labels.
            reasons << EditedFields::heldBack(
                QStringList{ui->labelForwardingGsmRs->text(), ui->labelForwardingGsmRf->text()}.join(QLatin1String(", ")),
                EditedFields::HeldBack::NotRead);
        } else {
            // The other modules' forwarding bits go back as they were read.
            const quint16 read = isModemSetup ? modemSetup->redirectSettings() : ipv4Setup->forwardingSetting();
            // Clears the two bits, then sets those ticked. A word read as 0x35 becomes 0x05; with
            // only the RS box ticked 0x15 is sent, so the bits 0x05 of the others survive.
            quint16 value = read & ~(gsmRsBit | gsmRfBit);
            if (ui->checkBoxGSM_RS->isChecked())
                value |= gsmRsBit;
            if (ui->checkBoxGSM_RF->isChecked())
                value |= gsmRfBit;
            writes << setOf(this, setup, m_forwardingAttr, [this, value] {
                return isModemSetup ? modemSetup->writeRedirectSettings(value, false)
                                    : ipv4Setup->writeForwardingSetting(value);
            });
        }
    }
    // The SIM type lives in an object of its own, so its rights and its marks are asked there and
    // not through edited().
    if (simTypeData->isWritable(2) && m_simFields->isEdited(2) && ui->comboBoxSimType->currentIndex() >= 0) {
        if (!m_simFields->isRead(2)) {
            // Its type is the meter's to tell.
            reasons << EditedFields::heldBack(ui->label_8->text(), EditedFields::HeldBack::NotRead);
        } else {
            // In the type read.
            DLMS::Variant value = simTypeData->value();
            const int chosen = ui->comboBoxSimType->currentData().toInt();
            // Changed only when another type was chosen: with 1 read and 1 selected again, the
            // Variant goes back just as it came; with 3 selected, setValue puts 3 into the Variant
            // that was read.
            if (chosen != int(value.toInt64()))
                value.setValue(qint64(chosen));
            writes << setOf(this, simTypeData, 2, [this, value] { return simTypeData->writeValue(value); });
        }
    }
    return reasons;
}

QStringList WidgetConfigurationGSM::collectSmsCommands(QVector<EditedFields::PendingWrite>& writes)
{
    QStringList reasons;
    // With the IPv4 setup the fields of this group are not bound, so nothing in them can be meant
    // for the meter.
    if (!isModemSetup)
        return reasons;
    if (edited(modemSetup, 18) && !EditedFields::showsNotRead(ui->checkBoxSmsHandlingEnable)) {
        const bool handling = ui->checkBoxSmsHandlingEnable->isChecked();
        writes << setOf(this, modemSetup, 18,
                        [this, handling] { return modemSetup->writeSmsHandlingEnable(handling, false); });
    }
    // A box that shows not read counts as off here, so the demand for at least one number below is
    // made only when the white list is known to be on.
    const bool whiteListOn = !EditedFields::showsNotRead(ui->checkBoxSmsUseWhiteList)
                             && ui->checkBoxSmsUseWhiteList->isChecked();
    if (edited(modemSetup, 19) && !EditedFields::showsNotRead(ui->checkBoxSmsUseWhiteList))
        writes << setOf(this, modemSetup, 19,
                        [this, whiteListOn] { return modemSetup->writeSmsUseWhiteList(whiteListOn, false); });
    const bool noNumber = trustedNumbers().join(QString()).isEmpty();
    // Two ways lead here: the white list is switched on with no number entered, or the last number
    // is removed while it is on. The joined text is empty only when all three fields are. In both
    // cases the list itself is not queued.
    if ((edited(modemSetup, 19) || edited(modemSetup, 20)) && whiteListOn && noNumber) {
        reasons << tr("The mode of sending SMS from trusted numbers is activated. At least one "
                      "trusted number must be specified");
    } else if (edited(modemSetup, 20)) {
        // Built now and captured by value, so the write sends the numbers as they were when the
        // button was pressed.
        const DLMS::Variant numbers = trustedNumberList();
        writes << setOf(this, modemSetup, 20,
                        [this, numbers] { return modemSetup->writeSmsPhoneWhiteListValue(numbers, false); });
    }
    if (edited(modemSetup, 21)) {
        // The validator's pattern asks for exactly six digits, so an empty or shorter password is
        // held back and the one on the meter stays.
        if (ui->lineEditSmsPassword->hasAcceptableInput()) {
            const QString password = ui->lineEditSmsPassword->text();
            writes << setOf(this, modemSetup, 21,
                            [this, password] { return modemSetup->writeSmsPassword(password, false); });
        } else {
            reasons << EditedFields::heldBack(ui->label_5->text(), EditedFields::HeldBack::Invalid, tr("six digits"));
        }
    }
    return reasons;
}

// Builds the list to write from the three fields. Without a list read it is made of the fields
// alone; with one read, that list is the starting point and only what was changed in the fields
// differs. collectSmsCommands calls it when attribute 20 was edited, which requires m_setupFields
// to exist.
DLMS::Variant WidgetConfigurationGSM::trustedNumberList() const
{
    const QStringList numbers = trustedNumbers();
    // Blank fields after the last number are no entries.
    int last = -1;
    // Finds the last filled field. Numbers in fields one and three give last = 2 and three
    // entries, the blank second one kept so that the third keeps its place; with all fields blank
    // last stays -1 and no entry is made.
    for (int i = 0; i < numbers.size(); ++i) {
        if (!numbers.at(i).isEmpty())
            last = i;
    }
    if (!m_setupFields->isRead(20)) {
        QVector<DLMS::Variant> elements;
        for (int i = 0; i <= last; ++i)
            elements << DLMS::Variant(numbers.at(i));
        return DLMS::Variant(elements);
    }
    // The list read, its elements beyond the fields included; an edited
    // field replaces its element in that element's type, one it could not
    // show too (emptied, it still reads as the blank it showed). Typed back
    // to what it showed, the element keeps its bytes.
    DLMS::Variant list = modemSetup->smsPhoneWhiteListValue();
    // A reference into `list`: the changes made through it in the loop are what the return below
    // hands out.
    QVector<DLMS::Variant>& elements = list.elements();
    const QList<QLineEdit*> edits = trustedNumberEdits();
    for (int i = 0; i < numbers.size(); ++i) {
        const QString& number = numbers.at(i);
        // A field within the length read changes its element in place, so an emptied field leaves
        // an empty element and the list does not shrink. Beyond that length a field adds an
        // element only up to the last filled one: with two elements read and a number in field
        // three, i = 2 is appended. A fourth or fifth element is not touched at all.
        if (i < elements.size()) {
            bool shown = true;
            const QString showed = shownNumber(elements.at(i), &shown);
            if (number != showed || (!shown && m_setupFields->isFieldEdited(edits.at(i))))
                elements[i] = numberLike(elements.at(i), number);
        } else if (i <= last) {
            elements << DLMS::Variant(number);
        }
    }
    return list;
}

void WidgetConfigurationGSM::rebootModule()
{
    // The same right that activate tested to show the button, asked again because the proxy may
    // have been given an empty object since.
    if (!modemSetup->isExecutable(2))
        return;
    using End = WidgetConfigModules::RebootEnd;
    // The modules page may rebuild its sub-pages while the reboot waits.
    const End end = WidgetConfigModules::rebootModule(this, modemSetup);
    // The page may have been deleted during the wait, and `end` is then Replaced. So only this
    // local value is looked at first, and nothing of the page may be used before it has been
    // tested. The outcomes that get no box here are left to the page's own report.
    if (end == End::Started)
        QMessageBox::information(this, Utils::applicationTitle(), tr("Module reboot started"), QMessageBox::Ok);
    else if (end == End::Refused)
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to execute method"), QMessageBox::Ok);
}

void WidgetConfigurationGSM::onUpdateAPN()
{
    // Shown in three fields, a text they cannot split whole in the first;
    // unedited, the bytes read go back whatever their form.
    const AccessPointText read(gprsModemSetup->apn());
    // The array follows the order of the parts in the access point text, name, login and password,
    // because the index picks both the field and the part.
    QLineEdit* const fields[] = {ui->lineEditAPN, ui->lineEditAPNLogin, ui->lineEditAPNPassword};
    for (int i = 0; i < 3; ++i)
        EditedFields::showString(fields[i], read.fieldBytes(i), DLMS::Utf8String);
}

void WidgetConfigurationGSM::onUpdateOperatorName()
{
    EditedFields::showString(ui->lineOperator, gsmDiagnostic, 2, gsmDiagnostic->operatorName());
}

void WidgetConfigurationGSM::onUpdateStatus()
{
    const quint8 status = gsmDiagnostic->status();
    // A code without an entry gives null and not an error: 7, for instance, is then shown as
    // "Status 7".
    const char* name = gsmRegistrationStatusNames.value(status, nullptr);
    ui->lineConnectionStatus->setText(
        name ? tr(name) : tr(QString::fromLatin1(gsmStatusTemplate).arg(status).toUtf8().constData()));
}

void WidgetConfigurationGSM::onUpdateCellInfo()
{
    // The change of text also runs onSignalQualityTextChanged, which is how the label beside it
    // gets its level.
    ui->lineEditSignalQuality->setText(QString::number(gsmDiagnostic->cellInfo().signalQuality));
}

void WidgetConfigurationGSM::onContinuousRead()
{
    // Clearing the box ends polling by simply not asking again; once the diagnostic is idle,
    // onObjectReadinessChange clears the flag.
    if (!ui->checkBox->isChecked() || !isActive())
        return;
    // Set here too, so that ticking the box while a single read is under way turns that read into
    // the first of the polling.
    continuousReading = true;
    // A request not taken will bring no reply and no failure signal, so the failure is signalled
    // by hand; otherwise the flag would stay set with no read to follow.
    if (!gsmDiagnostic->readCellInfo())
        onSignalQualityFailed(6);
}

void WidgetConfigurationGSM::onSignalQualityFailed(ushort attr)
{
    // The handler hears failures of all the diagnostic's attributes. One of the operator name or
    // the status, 2 or 3, does not end polling, and neither does one of a single read.
    if (attr != 6 || !continuousReading)
        return;
    // The failure is reported with the page's other refusals; polling ends.
    endContinuousReading();
}

void WidgetConfigurationGSM::endContinuousReading()
{
    // The last value stays, no longer presented as read continuously.
    continuousReading = false;
    // Cleared so that the page does not show a polling that has ended. A new start takes a tick
    // and another read of the network status, or a reply arriving after the tick.
    ui->checkBox->setChecked(false);
    // With the flag gone the network group follows the other controls again, so their state is
    // applied once more from the last count of busy proxies.
    setControlsEnabled(readinessBalance == 0 && isActive());
}

void WidgetConfigurationGSM::onSignalQualityTextChanged()
{
    bool ok = false;
    // An empty or unfinished text fails the conversion, and a number above 255 would be cut by the
    // cast to quint8. Both make the label show not read.
    const uint value = ui->lineEditSignalQuality->text().toUInt(&ok);
    // Its level, not read with it.
    if (ok && value <= 0xFF)
        ui->labelSignalQualityCalculated->setText(SignalQuality::text(quint8(value)));
    else
        EditedFields::showFieldNotRead(ui->labelSignalQualityCalculated);
}

void WidgetConfigurationGSM::onUpdateMode()
{
    const quint8 mode = isModemSetup ? modemSetup->mode() : ipv4Setup->mode();
    // A mode without a name is still shown: 7 gets an item of its own, "Mode 7", which stays until
    // bindSetup empties the list.
    selectValueOrAppend(ui->comboOperatingMode, mode, tr(gsmModeTemplate).arg(mode));
}

void WidgetConfigurationGSM::onUpdateIpAddress()
{
    // The proxies hold the address as a number; Ipv4Text turns it into dotted text here, and
    // parses it back in collectAccessPoint.
    ui->lineAddressIPTCP->setText(Ipv4Text::format(isModemSetup ? modemSetup->ipAddress() : ipv4Setup->ipAddress()));
}

void WidgetConfigurationGSM::onUpdatePort()
{
    ui->spinPortTCPIP->setValue(isModemSetup ? modemSetup->port() : ipv4Setup->port());
}

void WidgetConfigurationGSM::onUpdateIMEI()
{
    // The attribute number passed along has to be that of the proxy it goes with, 9 for the modem
    // setup and 11 for the IPv4 setup.
    if (isModemSetup)
        EditedFields::showString(ui->lineEditIMEI, modemSetup, 9, modemSetup->imei());
    else
        EditedFields::showString(ui->lineEditIMEI, ipv4Setup, 11, ipv4Setup->imei());
}

void WidgetConfigurationGSM::onUpdateWelcomeMessageEnable()
{
    showFlag(ui->checkBoxWelcomeMessageEnable,
             isModemSetup ? modemSetup->welcomeMessageEnable() : ipv4Setup->welcomeMessageEnable());
}

void WidgetConfigurationGSM::onUpdateWelcomeMessageTimeout()
{
    ui->spinBoxWelcomeMessageTimeout->setValue(isModemSetup ? modemSetup->welcomeMessageTimeout()
                                                            : ipv4Setup->welcomeMessageTimeout());
}

void WidgetConfigurationGSM::onUpdatePingTimeout()
{
    ui->spinBoxPingRequestTimeout->setValue(isModemSetup ? modemSetup->pingMessageTimeout()
                                                         : ipv4Setup->pingRequestTimeout());
}

void WidgetConfigurationGSM::onUpdateForwarding()
{
    const quint16 value = isModemSetup ? modemSetup->redirectSettings() : ipv4Setup->forwardingSetting();
    // The bits are tested one by one, so 0x20 ticks the RF box alone and 0x30 ticks both.
    showFlag(ui->checkBoxGSM_RF, value & gsmRfBit);
    showFlag(ui->checkBoxGSM_RS, value & gsmRsBit);
}

// This handler and those for the other modem-only attributes below read modemSetup without asking
// which setup is in use, because bindSetup connects them for the modem setup alone.
void WidgetConfigurationGSM::onUpdateModemVersionSoftware()
{
    EditedFields::showString(ui->lineEditModemVersionSoftware, modemSetup, 24, modemSetup->modemVersionSoftware());
}

void WidgetConfigurationGSM::onUpdateICCID()
{
    EditedFields::showString(ui->lineEditICCID, modemSetup, 17, modemSetup->iccid());
}

void WidgetConfigurationGSM::onUpdateActualIpAddress()
{
    ui->lineEditActualIpAddress->setText(Ipv4Text::format(modemSetup->actualIpAddress()));
}

void WidgetConfigurationGSM::onUpdateModemResetPeriod()
{
    // The box goes up to 65535, so a period that fits two bytes is shown without being clipped.
    ui->spinBoxModuleRestartPeriod->setValue(modemSetup->modemResetPeriod());
}

void WidgetConfigurationGSM::onUpdateSmsHandlingEnable()
{
    showFlag(ui->checkBoxSmsHandlingEnable, modemSetup->smsHandlingEnable());
}

void WidgetConfigurationGSM::onUpdateSmsUseWhiteList()
{
    // The change of state also opens or closes the frame with the trusted numbers, through the
    // connection made in the constructor.
    showFlag(ui->checkBoxSmsUseWhiteList, modemSetup->smsUseWhiteList());
}

void WidgetConfigurationGSM::onUpdateSmsPhoneWhiteList()
{
    const DLMS::Variant numbers = modemSetup->smsPhoneWhiteListValue();
    const QList<QLineEdit*> edits = trustedNumberEdits();
    for (int i = 0; i < edits.size(); ++i) {
        // Fields past the end of the list get an empty element and show as blank. Elements past
        // the third field are not shown, but trustedNumberList sends them back with the rest.
        const DLMS::Variant element = i < numbers.count() ? numbers.elements().at(i) : DLMS::Variant();
        // Strings are shown from their bytes and in their own type, with the padding cut off, so
        // that bytes which are no text can be recognised as such. Elements of other types go
        // through their text form.
        if (isStringValue(element))
            EditedFields::showString(edits.at(i), numberBytes(element), element.type());
        else
            EditedFields::showText(edits.at(i), i < numbers.count() ? shownNumber(element) : QString());
    }
}

void WidgetConfigurationGSM::onUpdateSmsPassword()
{
    // A password that is not six digits gets the red border as soon as it is shown, since the
    // check hangs on the text and not on typing.
    EditedFields::showString(ui->lineEditSmsPassword, modemSetup, 21, modemSetup->smsPassword());
}

void WidgetConfigurationGSM::onUpdateSimType()
{
    // The whole value, named or not; another type is neither shown nor written.
    const DLMS::Variant value = simTypeData->value();
    // Enumerations and whole numbers pass. The float types are shut out by name because toInt64
    // would drop a fraction and show a value the meter does not hold.
    const bool integer = value.isEnum() || (value.isNumber() && value.type() != DLMS::Float32
                                            && value.type() != DLMS::Float64);
    // The combo box keeps its values as int, so the number has to lie between 0 and the largest
    // int: 2 shows as SIM-chip, 9 as an added item "SIM type 9", and -1 is not shown.
    const bool number = integer && value.toInt64() >= 0 && value.toInt64() <= std::numeric_limits<int>::max();
    if (!number) {
        // The attribute no longer counts as read, so collectAdditionalSettings holds back a SIM
        // type chosen after this instead of sending it in a type it does not know.
        m_simFields->forget(2);
        return;
    }
    const int shown = int(value.toInt64());
    const EditedFields::Fill filling = m_simFields->fill();
    selectValueOrAppend(ui->comboBoxSimType, shown, tr(gsmSimTypeTemplate).arg(value.toInt64()));
    // Marked by hand, as this method is not run through follow; it is reached only after the value
    // has been accepted and shown.
    m_simFields->markRead(2);
}

void WidgetConfigurationGSM::exportSettings()
{
    // Only what the page holds: a value neither read, imported nor entered
    // is left out, so that importing the file leaves it alone on the meter.
    const QStringList& k = gsmJsonKeys;
    QJsonObject object;
    // An access point the page holds as one text has no parts to carry.
    const AccessPointText apnRead = this->apnRead();
    // The three parts stand or fall together here: a name or login that cannot be shown leaves all
    // of them out. The password is tested further down at its own insertion, so one that cannot be
    // shown leaves out only itself.
    const bool apnParts = (m_gprsFields->isRead(2) || m_gprsFields->isEdited(2))
                          && !apnRead.keepsWhole({ui->lineEditAPN->text(), ui->lineEditAPNLogin->text(),
                                                    ui->lineEditAPNPassword->text()})
                          // A part not shown is no text to carry.
                          && !EditedFields::holdsUnshown(ui->lineEditAPN)
                          && !EditedFields::holdsUnshown(ui->lineEditAPNLogin);
    // A part neither read, imported nor entered is left out: an empty one
    // would replace the meter's where the file is imported.
    if (apnParts && m_gprsFields->isPartKnown(2, ui->lineEditAPN))
        object.insert(k.at(KeyApn), ui->lineEditAPN->text());
    if (apnParts && m_gprsFields->isPartKnown(2, ui->lineEditAPNLogin))
        object.insert(k.at(KeyApnLogin), ui->lineEditAPNLogin->text());
    // Without a selection there is no mode number; the item's data is saved, so the file does not
    // depend on the language or order of the names.
    if (ui->comboOperatingMode->currentIndex() >= 0)
        object.insert(k.at(KeyMode), ui->comboOperatingMode->currentData().toInt());
    if (!ui->lineAddressIPTCP->text().isEmpty())
        object.insert(k.at(KeyIpAddress), ui->lineAddressIPTCP->text());
    const QList<QPair<int, QSpinBox*>> spins{{KeyPort, ui->spinPortTCPIP},
                                             {KeyWelcomeTimeout, ui->spinBoxWelcomeMessageTimeout},
                                             {KeyPingTimeout, ui->spinBoxPingRequestTimeout},
                                             {KeyResetPeriod, ui->spinBoxModuleRestartPeriod}};
    for (const auto& spin : spins) {
        // A box that shows not read still has a number inside; saving it would turn into a setting
        // on import.
        if (!EditedFields::showsNotRead(spin.second))
            object.insert(k.at(spin.first), spin.second->value());
    }
    if (!EditedFields::showsNotRead(ui->checkBoxWelcomeMessageEnable))
        object.insert(k.at(KeyWelcomeEnable), ui->checkBoxWelcomeMessageEnable->isChecked());
    // Both boxes come from one word, so they are saved together or not at all.
    if (!EditedFields::showsNotRead(ui->checkBoxGSM_RS) && !EditedFields::showsNotRead(ui->checkBoxGSM_RF)) {
        object.insert(k.at(KeyGsmRs), ui->checkBoxGSM_RS->isChecked());
        object.insert(k.at(KeyGsmRf), ui->checkBoxGSM_RF->isChecked());
    }
    // The switches and numbers for SMS are saved with the modem setup alone.
    if (isModemSetup) {
        if (!EditedFields::showsNotRead(ui->checkBoxSmsHandlingEnable))
            object.insert(k.at(KeySmsHandling), ui->checkBoxSmsHandlingEnable->isChecked());
        if (!EditedFields::showsNotRead(ui->checkBoxSmsUseWhiteList))
            object.insert(k.at(KeySmsWhiteList), ui->checkBoxSmsUseWhiteList->isChecked());
        // A number no field shows would go as an empty one and remove it
        // where the file is imported: the list is left out whole.
        const QList<QLineEdit*> numbers = trustedNumberEdits();
        if (known(20) && std::none_of(numbers.cbegin(), numbers.cend(), &EditedFields::holdsUnshown))
            object.insert(k.at(KeySmsNumbers), QJsonArray::fromStringList(trustedNumbers()));
    }
    // Worked out before mayExport, so that a page which holds nothing but the SMS password still
    // counts as having something to save. The password itself is added only after the question
    // below.
    const bool smsPassword = !ui->lineEditSmsPassword->text().isEmpty();
    if (!mayExport(!object.isEmpty() || smsPassword))
        return;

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
    if (withPasswords && apnParts && m_gprsFields->isPartKnown(2, ui->lineEditAPNPassword)
        && !EditedFields::holdsUnshown(ui->lineEditAPNPassword))
        object.insert(k.at(KeyApnPassword), ui->lineEditAPNPassword->text());
    if (withPasswords && smsPassword)
        object.insert(k.at(KeySmsPassword), ui->lineEditSmsPassword->text());

    // Two failures are told apart by this flag: the file could not be opened, or it was opened and
    // the writing failed, in which case `cause` goes into the message.
    bool opened = false;
    QString cause;
    if (Utils::replaceFile(path, QJsonDocument(object).toJson(QJsonDocument::Compact), QIODevice::NotOpen, &cause,
                           &opened))
        return;
    if (!opened)
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Failed to open file for writing"), QMessageBox::Ok);
    else
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Failed to write the file %1: %2").arg(QDir::toNativeSeparators(path), cause),
                             QMessageBox::Ok);
}

// Returns an empty string when the members present can be imported, or else the message for the
// first one that cannot. It changes nothing on the page, so importSettings can refuse a file as a
// whole.
QString WidgetConfigurationGSM::invalidMember(const QJsonObject& object) const
{
    const QStringList& k = gsmJsonKeys;
    // A part has to pass the same test of AccessPointText for name, login and password, as all
    // three end up in one text.
    const auto text = [](const QJsonValue& v) { return v.isString() && AccessPointText::isPartText(v.toString()); };
    const auto flag = [](const QJsonValue& v) { return v.isBool(); };
    // A missing member passes; one that is there has to pass its check.
    const auto optional = [&object](const QString& key, const std::function<bool(const QJsonValue&)>& check) {
        return !object.contains(key) || check(object.value(key));
    };
    const QRegularExpression phone(QString::fromLatin1(gsmPhoneNumberPattern));
    // The number ranges are those of the spin boxes and of the types written, so an accepted
    // number is not clipped when it is shown. The mode may be any byte, since one without a name
    // gets an item of its own.
    const QList<QPair<int, std::function<bool(const QJsonValue&)>>> required{
        {KeyApn, text},
        {KeyApnLogin, text},
        {KeyMode, [](const QJsonValue& v) { return isInteger(v, 0, 255); }},
        {KeyIpAddress,
         [](const QJsonValue& v) {
             // An empty address passes and empties the field; anything else has to parse. The
             // parsed number is not used here.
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
             // The page has three number fields, so a fourth entry could not be shown and the file
             // is refused.
             if (!v.isArray() || v.toArray().size() > 3)
                 return false;
             for (const QJsonValue& number : v.toArray()) {
                 // Blank entries are allowed because exportSettings saves all three fields, blank
                 // ones too, to keep the numbers in their places.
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
    // The SMS password is checked only for being a string; whether it is six digits is decided
    // when it is written, in collectSmsCommands, and until then a wrong one shows with the red
    // border.
    for (int key : {KeyApnPassword, KeySmsPassword, KeyGsmRs, KeyGsmRf}) {
        const bool ok = key == KeyApnPassword   ? optional(k.at(key), text)
                        : key == KeySmsPassword ? optional(k.at(key), [](const QJsonValue& v) { return v.isString(); })
                                                : optional(k.at(key), flag);
        if (!ok)
            return tr("Failed to load json file: the member \"%1\" is not valid").arg(k.at(key));
    }
    return QString();
}

// Fills the fields from a file and sends nothing: the values count as the engineer's edits and go
// to the meter with the next write. The steps are read, parse, check, fill, and each failure
// before the last leaves the fields as they were.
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
    // Valid JSON is not enough: a file whose top level is an array has no members to look up and
    // is refused too.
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
    // Both helpers go through the index into gsmJsonKeys, so a field and its name in the file are
    // matched in one place for import and export.
    const auto has = [&](int key) { return object.contains(k.at(key)); };
    const auto value = [&](int key) { return object.value(k.at(key)); };
    // Every value the file holds is an edit, an empty text over not read too.
    const QList<QPair<int, QLineEdit*>> texts{{KeyApn, ui->lineEditAPN},
                                              {KeyApnLogin, ui->lineEditAPNLogin},
                                              {KeyApnPassword, ui->lineEditAPNPassword},
                                              {KeySmsPassword, ui->lineEditSmsPassword}};
    for (const auto& text : texts) {
        if (has(text.first))
            EditedFields::importText(text.second, value(text.first).toString());
    }
    if (has(KeyMode)) {
        const int mode = value(KeyMode).toInt();
        // A mode the setup in use has no name for is added as an item; 2, for instance, is named
        // in the modem setup and becomes "Mode 2" with the IPv4 setup.
        selectValueOrAppend(ui->comboOperatingMode, mode, tr(gsmModeTemplate).arg(mode));
    }
    if (has(KeyIpAddress))
        ui->lineAddressIPTCP->setText(value(KeyIpAddress).toString());
    const QList<QPair<int, QSpinBox*>> spins{{KeyPort, ui->spinPortTCPIP},
                                             {KeyWelcomeTimeout, ui->spinBoxWelcomeMessageTimeout},
                                             {KeyPingTimeout, ui->spinBoxPingRequestTimeout},
                                             {KeyResetPeriod, ui->spinBoxModuleRestartPeriod}};
    for (const auto& spin : spins) {
        // invalidMember has checked the range, so setValue does not clip the number.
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
    if (has(KeySmsNumbers)) {
        QStringList numbers;
        // Blank entries are kept, so a number saved from the third field returns to the third
        // field.
        for (const QJsonValue& number : value(KeySmsNumbers).toArray())
            numbers << number.toString();
        setTrustedNumbers(numbers);
    }
}
