#pragma once

#include "AccessPointText.h"
#include "AwesomeTab.h"
#include "EditedFields.h"
#include "Obis.h"
#include "Variant.h"

#include <QList>
#include <QMap>
#include <QVector>
#include <QStringList>


class DlmsData;
class DlmsGPRSModemSetup;
class DlmsGSMDiagnostic;
class DlmsQuarnIPv4Setup;
class DlmsQuarnModemSetup;
class IDlmsBaseObject;
class QCheckBox;
class QJsonObject;
class QLabel;
class QPushButton;
class QSpinBox;
class SecretVisibility;
class Ui_WidgetConfigurationGSM;

// The GSM module: access point, network status, additional and SMS settings
// of the maker's modem setup (or IPv4 setup), the SIM type, and the
// settings file that carries them from meter to meter.
class WidgetConfigurationGSM : public AwesomeTab
{
    Q_OBJECT
public:
    static const char* const gsmTitle;
    static const DLMS::Obis gsmGprsModemSetupName;
    static const DLMS::Obis gsmDiagnosticName;
    static const DLMS::Obis gsmModemSetupName;
    static const DLMS::Obis gsmSimTypeName;
    static const QMap<quint8, const char*> gsmRegistrationStatusNames;
    static const char* const gsmStatusTemplate;
    static const char* const gsmModeTemplate;
    static const char* const gsmSimTypeTemplate;
    static const QMap<quint8, const char*> gsmIpv4ModeNames;
    static const QMap<quint8, const char*> gsmModemModeNames;
    static const QMap<quint8, QString> gsmSimTypeNames;
    static const char* const gsmIpOctetPattern;
    static const QString gsmIpAddressPattern;
    static const char* const gsmImeiPattern;
    static const char* const gsmSignalQualityPattern;
    static const char* const gsmPhoneNumberPattern;
    static const char* const gsmSmsPasswordPattern;
    static const char* const gsmModelPattern;
    static const char* const gsmApnPattern;
    static const char* const gsmInvalidInputStyle;
    // In the order of the file's table: APN, APN_login, APN_password, mode,
    // ip_address, port, welcome_message_enable, welcome_message_timeout,
    // ping_message_timeout, GSM_RS, GSM_RF, module_reset_period,
    // sms_handling_enable, sms_use_white_list, sms_phone_white_list,
    // sms_password.
    static const QStringList gsmJsonKeys;

    explicit WidgetConfigurationGSM(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetConfigurationGSM() override;

    static int signalQualityToDbm(quint8 csq);
    static void setReadOnly(QWidget* widget, bool readOnly);

    QStringList trustedNumbers() const;
    // The SMS white list as a file brings it (EditedFields::importText).
    void setTrustedNumbers(const QStringList& numbers);

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    // The three fields of the SMS white list, in its order.
    QList<QLineEdit*> trustedNumberEdits() const;
    void applyAccess(QPushButton* readButton, QPushButton* writeButton, QWidget* widget, IDlmsBaseObject* object,
                     quint16 attribute);
    void setControlsEnabled(bool enabled);
    void onObjectReadinessChange(bool ready);
    void lockAll();

    void readAccessPoint();
    void writeAccessPoint();
    void readNetworkStatus();
    void readAdditionalSettings();
    void writeAdditionalSettings();
    void readSmsCommands();
    void writeSmsCommands();
    void writeAll();
    void rebootModule();
    void exportSettings();
    void importSettings();

    // Each adds the SETs of what the engineer changed in its group and
    // returns why something entered is held back.
    QStringList collectAccessPoint(QVector<EditedFields::PendingWrite>& writes);
    QStringList collectAdditionalSettings(QVector<EditedFields::PendingWrite>& writes);
    QStringList collectSmsCommands(QVector<EditedFields::PendingWrite>& writes);
    using Collect = QStringList (WidgetConfigurationGSM::*)(QVector<EditedFields::PendingWrite>&);
    // Queues the groups' SETs; the Write's status line names what was held
    // back, or says that nothing changed or, when nothing of the groups was
    // read, that they are to be read first.
    void writeGroups(const QList<Collect>& groups, bool read);
    // Whether a value of the group that the page writes was read since activation.
    bool accessPointRead() const;
    bool additionalSettingsRead() const;
    bool smsCommandsRead() const;
    // The setup's attribute is writable and its field was changed.
    bool edited(IDlmsBaseObject* object, quint16 attr) const;
    // The box's number in the type the setup read for `attr` (`built`
    // before a read): null, and its reason added, when that type cannot hold it.
    DLMS::Variant entryOf(quint16 attr, quint8 built, const QSpinBox* box, const QLabel* label,
                          QStringList* reasons) const;
    // Binds the fields of the setup the meter has, by its attribute numbers.
    void bindSetup();
    // The setup's attribute the field shows; the setup read or written.
    IDlmsBaseObject* setup() const;
    bool known(quint16 attr) const;
    // The access point as the proxy read it, while the binding holds it read.
    AccessPointText apnRead() const;
    // Why a settings file is refused (naming its member), empty when it fits.
    QString invalidMember(const QJsonObject& object) const;

    void onUpdateAPN();
    void onUpdateOperatorName();
    void onUpdateStatus();
    void onUpdateCellInfo();
    void onContinuousRead();
    void onSignalQualityFailed(ushort attr);
    // The reading stopped: "Continuously" is unticked.
    void endContinuousReading();
    void onSignalQualityTextChanged();
    void onUpdateMode();
    void onUpdateIpAddress();
    void onUpdatePort();
    void onUpdateIMEI();
    void onUpdateWelcomeMessageEnable();
    void onUpdateWelcomeMessageTimeout();
    void onUpdatePingTimeout();
    void onUpdateForwarding();
    void onUpdateModemVersionSoftware();
    void onUpdateICCID();
    void onUpdateActualIpAddress();
    void onUpdateModemResetPeriod();
    void onUpdateSmsHandlingEnable();
    void onUpdateSmsUseWhiteList();
    void onUpdateSmsPhoneWhiteList();
    void onUpdateSmsPassword();
    void onUpdateSimType();

    Ui_WidgetConfigurationGSM* ui;
    DlmsGPRSModemSetup* gprsModemSetup;
    DlmsGSMDiagnostic* gsmDiagnostic;
    DlmsQuarnModemSetup* modemSetup;
    DlmsQuarnIPv4Setup* ipv4Setup;
    DlmsData* simTypeData;
    bool isModemSetup = false;
    bool continuousReading = false;
    // The counted proxies with requests in flight.
    int readinessBalance = 0;

    SecretVisibility* m_apnPasswordVisibility;
    SecretVisibility* m_smsPasswordVisibility;
    // The trusted numbers for the list to write: the elements read where the
    // fields show them unchanged or were not edited, and those beyond the fields.
    DLMS::Variant trustedNumberList() const;

    // One registry per proxy; the setup's is bound anew with each setup.
    EditedFields* m_gprsFields;
    EditedFields* m_diagnosticFields;
    EditedFields* m_simFields;
    EditedFields* m_setupFields = nullptr;
    // The setup's attribute numbers: the modem setup's, or the IPv4 setup's.
    quint16 m_modeAttr = 2, m_welcomeAttr = 5, m_welcomeTimeoutAttr = 6, m_pingAttr = 8, m_imeiAttr = 9,
            m_forwardingAttr = 10;
};
