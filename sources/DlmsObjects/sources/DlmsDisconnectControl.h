/*
 * Declares a proxy whose getters return the states last read, while the read, write and switching
 * calls go to the meter.
 */
#pragma once

#include "IDlmsBaseObject.h"

// Proxy of a disconnect control (class 70): the supply relay.
class DlmsDisconnectControl : public IDlmsBaseObject
{
    Q_OBJECT
public:
    explicit DlmsDisconnectControl(const DlmsObject& object);
    DlmsDisconnectControl(const DlmsDisconnectControl& other);
    DlmsDisconnectControl& operator=(const DlmsDisconnectControl& other);

    bool stateRelay() const { return m_outputState; }
    quint8 controlState() const { return m_controlState; }
    quint8 controlMode() const { return m_controlMode; }

    bool readStateRelay();
    bool readControlState();
    bool readControlMode();
    bool writeControlMode(uchar mode);

    bool remoteDisconnect();
    bool remoteReconnect();

signals:
    void updateStateRelay();
    void updateControlState();
    void updateControlMode();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    // This and the two members below hold start values until a read is accepted, so a caller
    // should wait for the update signal before relying on the getters.
    bool m_outputState = false;
    quint8 m_controlState = 0;
    quint8 m_controlMode = 0;
};
