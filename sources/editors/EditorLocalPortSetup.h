#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsLocalPortSetup;
class EditedFields;
class SecretVisibility;
class Ui_EditorLocalPortSetup;

// The editor of an IEC local port setup (class 19), read-only: modes, baud
// rates, response time, device address and the port's passwords, masked.
class EditorLocalPortSetup : public AwesomeTab
{
    Q_OBJECT
public:
    EditorLocalPortSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorLocalPortSetup() override;

    DlmsLocalPortSetup* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void showDefaultMode();
    void showDefaultBaud();
    void showPropBaud();
    void showResponseTime();
    void showDeviceAddress();
    void showPassP1();
    void showPassP2();
    void showPassW5();

    Ui_EditorLocalPortSetup* m_ui;
    DLMS::Obis m_logicalName;
    DlmsLocalPortSetup* m_object;
    EditedFields* m_fields;
    QList<SecretVisibility*> m_secrets;
};
