/*
 * Supplies the defaults a protocol state falls back on: requests it does not override are logged
 * and refused with IncorrectMethod, and incoming frames are logged and dropped. Sending and
 * settings are passed on to the core, whose absence each of these helpers checks.
 */
#include "DlmsIState.h"

#include "DlmsCore.h"

#include "SecretMask.h"

#include <QDebug>

namespace DLMS {

IState::IState(Core* core, const QString& name) : m_core(core), m_name(name) {}

IState::~IState() = default;

void IState::init() {}

void IState::receivingData(QSharedPointer<QByteArray> apdu)
{
    // Only an outline is logged, not the whole frame; a null pointer logs as empty.
    qWarning().noquote() << "skip frame dlms:" << (apdu ? outlineOf(*apdu, ApduHeaderBytes) : QByteArray());
}

Error IState::open()
{
    qWarning() << "this state not support open";
    return IncorrectMethod;
}

Error IState::close()
{
    qWarning() << "this state not support close";
    return IncorrectMethod;
}

Error IState::cancel()
{
    qWarning() << "this state not support cancel";
    return IncorrectMethod;
}

Error IState::query()
{
    qWarning() << "this state not support query";
    return IncorrectMethod;
}

bool IState::isOpen() const
{
    return false;
}

void IState::endWait(Error) {}

bool IState::transfer(QSharedPointer<QByteArray> apdu)
{
    if (!m_core) {
        qWarning() << "can not transfer data, core is null";
        return false;
    }
    return m_core->transfer(apdu);
}

AssociationSettings& IState::settingsInForce()
{
    // Only a state without a core gets these; it cannot send with them anyway.
    static AssociationSettings detached;
    return m_core ? m_core->settingsInForce() : detached;
}

bool IState::isCurrent() const
{
    // False for a state the core has already replaced.
    return m_core && m_core->state().data() == this;
}

} // namespace DLMS
