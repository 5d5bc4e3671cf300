#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsQuarnModemSetup;
class EditedFields;
class MulticonnectionGroup;
class QComboBox;
class RouteDirectionBoxes;
class SecretVisibility;
class Ui_EditorQuarnModemSetup;

// The editor of the maker's modem setup (class 8195): the head-end server
// and the further connections, the welcome message, the modem's live state
// (IMEI, signal, status, address in use, network, ICCID), SMS handling and
// the routes between the GSM, RS-485 and RF sides; the modem's methods
// update the IMEI and reset it.
class EditorQuarnModemSetup : public AwesomeTab
{
    Q_OBJECT
public:
    EditorQuarnModemSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorQuarnModemSetup() override;

    DlmsQuarnModemSetup* object() const { return m_object; }

    // "(-113 dBm)" for 0, up to "(-51 dBm)" for 31; above 31 not known.
    static QString signalQualityText(uint quality);

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void applyAccessRights();
    void onRssiTextChanged();
    void onUpdateSmsPhoneWhiteList();
    void writeAll();

    Ui_EditorQuarnModemSetup* ui;
    DLMS::Obis m_logicalName;
    DlmsQuarnModemSetup* m_object;
    EditedFields* m_fields;
    MulticonnectionGroup* m_multiconnection;
    RouteDirectionBoxes* m_routes;
    SecretVisibility* m_passwordVisibility;
};
