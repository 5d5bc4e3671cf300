/*
 * Reads the relay's output state, control state and control mode, writes the mode and runs the two
 * switching methods. The stored states change only when onReadSuccess accepts a reply or another
 * proxy is assigned, so after a switch or a write the attribute has to be read again to see the
 * effect.
 */
#include "DlmsDisconnectControl.h"

#include "DlmsNumbers.h"

#include <QDebug>

DlmsDisconnectControl::DlmsDisconnectControl(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

DlmsDisconnectControl::DlmsDisconnectControl(const DlmsDisconnectControl& other)
    : IDlmsBaseObject(*other.object())
    , m_outputState(other.m_outputState)
    , m_controlState(other.m_controlState)
    , m_controlMode(other.m_controlMode)
{
}

DlmsDisconnectControl& DlmsDisconnectControl::operator=(const DlmsDisconnectControl& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_outputState = other.m_outputState;
        m_controlState = other.m_controlState;
        m_controlMode = other.m_controlMode;
    }
    return *this;
}

bool DlmsDisconnectControl::readStateRelay() { return read(2); }
bool DlmsDisconnectControl::readControlState() { return read(3); }
bool DlmsDisconnectControl::readControlMode() { return read(4); }

bool DlmsDisconnectControl::writeControlMode(uchar mode)
{
    // The true flag makes the value an enum instead of a plain unsigned number, matching the
    // toEnum check applied when the mode is read.
    return write(4, DLMS::Variant(quint8(mode), true));
}

// Returns the result of the request; m_outputState is not touched here, so stateRelay keeps its
// earlier value until readStateRelay is answered.
bool DlmsDisconnectControl::remoteDisconnect() { return execute(1); }
bool DlmsDisconnectControl::remoteReconnect() { return execute(2); }

void DlmsDisconnectControl::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (attr) {
    case 2:
        if (!data.isBoolean()) {
            refuse(attr, tr("expected boolean type"));
            // Leaves before the base handler, so a refused reply emits no update signal from this
            // class.
            return;
        }
        m_outputState = data.toBool();
        emit updateStateRelay();
        break;
    case 3:
        if (!DlmsNumbers::toEnum(data, &m_controlState)) {
            refuse(attr, tr("expected enumeration type"));
            return;
        }
        emit updateControlState();
        break;
    case 4:
        if (!DlmsNumbers::toEnum(data, &m_controlMode)) {
            refuse(attr, tr("expected enumeration type"));
            return;
        }
        emit updateControlMode();
        break;
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}
