#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsGSMDiagnostic;
class EditedFields;
class Ui_EditorGSMDiagnostic;

// The editor of a GSM diagnostic (class 47), read-only: operator, network
// states, the serving cell with its signal level, and the capture time.
class EditorGSMDiagnostic : public AwesomeTab
{
    Q_OBJECT
public:
    EditorGSMDiagnostic(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorGSMDiagnostic() override;

    DlmsGSMDiagnostic* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;
    void updateOperatorName();
    void updateStatus();
    void updateCSAttachment();
    void updatePSStatus();
    void updateCellInfo();
    void updateCaptureTime();
    void updateSignalQualityLabel();

private:
    void applyAccessRights();

    Ui_EditorGSMDiagnostic* m_ui;
    DLMS::Obis m_logicalName;
    DlmsGSMDiagnostic* m_object;
    EditedFields* m_fields;
};
