#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class EditorAttribute;
class Ui_EditorData;

// The editor of a data object (class 1): its value through an attribute editor.
class EditorData : public AwesomeTab
{
    Q_OBJECT
public:
    EditorData(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorData() override;

    EditorAttribute* attributeEditor() const { return m_attributeEditor; }

public slots:
    void activate() override;

private:
    Ui_EditorData* m_ui;
    EditorAttribute* m_attributeEditor;
};
