#pragma once

#include "AccessPointText.h"
#include "AwesomeTab.h"
#include "Obis.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

class DlmsExtendedGSMSettings;
class EditedFields;
class DlmsGPRSModemSetup;
class DlmsQuarnModemSetup;
class IDlmsBaseObject;
class SecretVisibility;
class Ui_WidgetConfigurationNbIoT;

// The NB-IoT module: its access point and server, operating mode and
// preferred network type, the network state (the signal quality also read
// continuously), the module's identity, its reboot and a JSON settings file.
class WidgetConfigurationNbIoT : public AwesomeTab
{
    Q_OBJECT
public:
    static const char* const nbIotTitle;
    static const char* const nbIotModeTemplate;
    static const char* const nbIotTypeTemplate;
    static const char* const nbIotStatusTemplate;
    // "APN", "APN_login", "APN_password", "ip_address", "port", "mode",
    // "preffered_network_type".
    static const QStringList nbIotJsonKeys;
    static const DLMS::Obis nbIotModemSetupName;
    static const DLMS::Obis nbIotGprsModemSetupName;
    static const DLMS::Obis nbIotExtendedGsmSettingsName;
    static const char* const nbIotIpOctetPattern;
    static const QRegularExpression nbIotIpAddressPattern;
    static const QRegularExpression nbIotModelPattern;
    static const QRegularExpression nbIotApnPattern;
    static const QMap<int, const char*> nbIotModeNames;
    static const QMap<int, const char*> nbIotStatusNames;
    static const QMap<int, const char*> nbIotNetworkTypeNames;

    WidgetConfigurationNbIoT(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetConfigurationNbIoT() override;

    static qint8 signalQualityToDbm(quint8 csq);

public slots:
    void activate() override;
    void diactivate() override;
    void onExecuteFail(ushort method, uchar result) override;

protected:
    void clearContent() override;

private:
    void connectGPRSModemSetup();
    void connectExtendedGSMSettings();
    void connectModemSetup();
    void applyAccessRights();
    void fillComboBoxes();
    void setControlsEnabled(bool enable);
    void onObjectReadinessChange();

    void readAccessPoint();
    void readNetworkStatus();
    void readAdditionalSettings();
    void writeSettings();
    void rebootModule();
    void importSettings();
    void exportSettings();

    void onUpdateAPN();
    void onUpdatePrefferedNetworkType();
    void onUpdateRSSI();
    void readSignalQuality();
    void stopContinuousReading();
    // The reading stopped: "Continuously" is unticked.
    void endContinuousReading();
    void onSignalQualityFailed(ushort attr);

    // Whether an attribute of the access point group was read since activation.
    bool anyAccessPointRead() const;
    // The access point as the proxy read it, while the binding holds it read:
    // unchanged parts send its bytes back as they were.
    AccessPointText apnRead() const;

    Ui_WidgetConfigurationNbIoT* ui;
    bool continuousReading = false;
    bool writeAvailable = false;
    bool rebootAvailable = false;
    qint32 readinessBalance = 0;
    DlmsGPRSModemSetup* gprsModemSetup;
    DlmsExtendedGSMSettings* extendedGSMSettings;
    DlmsQuarnModemSetup* modemSetup;

    SecretVisibility* m_passwordVisibility;
    // The fields bound to each proxy's attributes.
    EditedFields* m_gprsFields = nullptr;
    EditedFields* m_modemFields = nullptr;
    EditedFields* m_extendedFields = nullptr;
    bool m_signalQualityInFlight = false;
    bool m_rebooting = false;
    // Changes with every activation and deactivation: a reboot that waited
    // through one belongs to another connection.
    quint32 m_life = 0;
};
