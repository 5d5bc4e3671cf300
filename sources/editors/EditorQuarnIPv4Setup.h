#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsQuarnIPv4Setup;
class EditedFields;
class MulticonnectionGroup;
class RouteDirectionBoxes;
class SecretVisibility;
class Ui_EditorQuarnIPv4Setup;

// The editor of the maker's IPv4 setup (class 8194): how the modem reaches
// its server over TCP, the further server connections, the IMEI and the
// routes between the GSM, RS-485 and RF sides.
class EditorQuarnIPv4Setup : public AwesomeTab
{
    Q_OBJECT
public:
    EditorQuarnIPv4Setup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorQuarnIPv4Setup() override;

    DlmsQuarnIPv4Setup* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void applyAccessRights();
    void writeAll();

    Ui_EditorQuarnIPv4Setup* ui;
    DLMS::Obis m_logicalName;
    DlmsQuarnIPv4Setup* m_object;
    EditedFields* m_fields;
    MulticonnectionGroup* m_multiconnection;
    RouteDirectionBoxes* m_routes;
    SecretVisibility* m_passwordVisibility;
};
