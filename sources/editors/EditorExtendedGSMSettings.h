#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsExtendedGSMSettings;
class EditedFields;
class SecretVisibility;
class Ui_EditorExtendedGSMSettings;

// The editor of the maker's extended GSM settings (class 5240): the access
// point's login and password, the preferred network type and SIM card, and
// the time-outs of SIM switching and connection supervision.
class EditorExtendedGSMSettings : public AwesomeTab
{
    Q_OBJECT
public:
    EditorExtendedGSMSettings(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorExtendedGSMSettings() override;

    DlmsExtendedGSMSettings* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void applyAccessRights();
    void fillNetworkTypes();
    void onUpdatePrefferedNetworkType();
    void writeAll();

    Ui_EditorExtendedGSMSettings* ui;
    DLMS::Obis m_logicalName;
    DlmsExtendedGSMSettings* m_object;
    EditedFields* m_fields;
    SecretVisibility* m_passwordVisibility;
};
