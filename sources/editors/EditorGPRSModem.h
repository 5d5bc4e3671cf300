#pragma once

#include "AccessPointText.h"
#include "AwesomeTab.h"
#include "EditedFields.h"
#include "Obis.h"

class DlmsGPRSModemSetup;
class QLabel;
class QLineEdit;
class SecretVisibility;
class Ui_EditorGPRSModem;

// The editor of a GPRS modem setup (class 45): the access point name, the
// password part of an access point "apn","login","password" and the SIM
// card's PIN code, both masked.
class EditorGPRSModem : public AwesomeTab
{
    Q_OBJECT
public:
    EditorGPRSModem(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorGPRSModem() override;

    DlmsGPRSModemSetup* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;
    void write();

protected:
    void clearContent() override;

private:
    void read();
    void showAPN();
    void showPinCode();

    Ui_EditorGPRSModem* m_ui;
    DlmsGPRSModemSetup* m_object;
    DLMS::Obis m_logicalName;
    void showPasswordRow(bool shown);

    SecretVisibility* m_pinVisibility;
    QLabel* m_passwordLabel;
    QLineEdit* m_passwordLine;
    SecretVisibility* m_passwordVisibility;
    // The access point as read: what the engineer leaves as shown goes back
    // byte for byte.
    AccessPointText m_apnRead;
    // The PIN code as last shown from the meter.
    QString m_pinRead;
    EditedFields m_fields;
};
