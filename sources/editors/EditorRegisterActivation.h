#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsRegisterActivation;
class EditedFields;
class RegisterActivationAssignmentModel;
class RegisterActivationMaskModel;
class Ui_EditorRegisterActivation;

// Page of one register activation object: shows its active mask, register
// assignment and mask list, and adds registers and masks or deletes masks
// through the object's methods. Writes no attribute.
class EditorRegisterActivation : public AwesomeTab
{
    Q_OBJECT
public:
    EditorRegisterActivation(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorRegisterActivation() override;

    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    void showActiveMask();
    void addRegister();
    void addMask();
    void deleteMask();

    Ui_EditorRegisterActivation* ui;
    DLMS::Obis m_logicalName;
    DlmsRegisterActivation* m_object;
    RegisterActivationAssignmentModel* m_registerModel;
    RegisterActivationMaskModel* m_maskModel;
    EditedFields* m_fields;
};
