#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

class EditedFields;
class EditorAttribute;
class Ui_EditorRegister;

// The editor of a register (class 3): the value through an attribute editor,
// the scaler and unit shown in the develop start mode.
class EditorRegister : public AwesomeTab
{
    Q_OBJECT
public:
    EditorRegister(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorRegister() override;

    EditorAttribute* attributeEditor() const { return m_attributeEditor; }

public slots:
    void activate() override;
    void diactivate() override;

private:
    void showScalerUnit(const DLMS::Variant& value);

    Ui_EditorRegister* m_ui;
    EditorAttribute* m_attributeEditor;
    // The scaler and unit, bound to attribute 3.
    EditedFields* m_scalerFields;
};
