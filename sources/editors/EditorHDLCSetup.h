#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsHDLCSetup;
class EditedFields;
class Ui_EditorHDLCSetup;

// The editor of an IEC HDLC setup (class 23): the link parameters as read;
// only the communication speed can be written.
class EditorHDLCSetup : public AwesomeTab
{
    Q_OBJECT
public:
    EditorHDLCSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorHDLCSetup() override;

    DlmsHDLCSetup* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

private:
    void showCommSpeed();
    void write();
    void updateWriteEnabled();

    Ui_EditorHDLCSetup* m_ui;
    DLMS::Obis m_logicalName;
    DlmsHDLCSetup* m_object;
    // Every field shows a value of the meter: a speed read from this meter
    // or chosen by the engineer is the only one Write sends.
    EditedFields* m_fields;
};
