#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DlmsHDLCSetup;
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

protected:
    void clearContent() override;

private:
    void showCommSpeed();
    void showWindowSizeTransmit();
    void showWindowSizeReceive();
    void showMaxInfoFieldLengthTransmit();
    void showMaxInfoFieldLengthReceive();
    void showInterOctetTimeOut();
    void showInactivityTimeOut();
    void showDeviceAddress();
    void write();
    void updateWriteEnabled();

    Ui_EditorHDLCSetup* m_ui;
    DLMS::Obis m_logicalName;
    DlmsHDLCSetup* m_object;
    // A speed read from this meter or chosen by the engineer: only then has
    // Write something to send.
    bool m_speedKnown = false;
};
