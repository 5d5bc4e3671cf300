#pragma once

#include "AwesomeTab.h"
#include "Variant.h"

class DlmsData;
class EditedFields;
class EditorDisconnectControl;
class Ui_WidgetDisconnectControl;

// The meter page of the load relay: the disconnect control editor with the
// page's own buttons, the hardware blocking status and, on the maker's older
// firmware, the relay lock.
class WidgetDisconnectControl : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetDisconnectControl(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetDisconnectControl() override;

    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void onReadRelayLock();
    void onReadHardRelayLock();
    void readinessChange(bool ready);
    // False when nothing was sent.
    bool writeRelayLock();
    void updateRelayButtons();
    bool relayLocked() const;

    Ui_WidgetDisconnectControl* ui;
    EditorDisconnectControl* editor;
    DlmsData* relayLock;
    DlmsData* hardRelayLock;
    bool canDisconnect = false;
    bool canReconnect = false;
    // The relay lock and the hardware lock, each as read or changed.
    EditedFields* relayLockFields;
    EditedFields* hardLockFields;
    // The lock as read and as it was shown: unedited it goes back as read.
    DLMS::Variant relayLockRead;
    bool relayLockShown = false;
    // The hardware lock's last answer said blocking: one not read blocks
    // nothing, as before any read.
    bool hardLockBlocking = false;
};
