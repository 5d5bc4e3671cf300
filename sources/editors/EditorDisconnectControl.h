#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class DisconnectControlModeModel;
class DlmsDisconnectControl;
class EditedFields;
class Ui_EditorDisconnectControl;

// The editor of a disconnect control (class 70): the relay's state and mode,
// the mode written, remote disconnection and reconnection after a question.
class EditorDisconnectControl : public AwesomeTab
{
    Q_OBJECT
public:
    EditorDisconnectControl(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorDisconnectControl() override;

    void setButtonsVisible(bool visible);
    DlmsDisconnectControl* object() const { return m_object; }
    // The control mode came from the meter's last answer.
    bool modeRead() const;

public slots:
    void readDisconnectControl();
    // False when nothing was sent: no mode chosen.
    bool writeMode();
    // Hides QObject::disconnect for calls through this class: qualify those.
    void disconnect();
    void reconnect();

private slots:
    void activate() override;
    void diactivate() override;
    void clearContent() override;
    void onReadOutputState();
    void onReadControlState();
    void onReadControlMode();

private:
    void updateWriteEnabled();

    Ui_EditorDisconnectControl* m_ui;
    DLMS::Obis m_logicalName;
    DlmsDisconnectControl* m_object;
    DisconnectControlModeModel* m_modeModel;
    bool m_reconnectExecutable = false;
    bool m_disconnectExecutable = false;
    bool m_modeWritable = false;
    // The output state, control state and mode as read or chosen: Write
    // sends a mode the meter reported or the engineer chose, and only the
    // meter's last answers rule a command out.
    EditedFields* m_fields;
};
