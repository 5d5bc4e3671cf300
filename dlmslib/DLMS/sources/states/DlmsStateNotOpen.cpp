/*
 * Starts an association only over a connected HDLC link: open overwrites the settings in force
 * with the requested ones, so no earlier negotiation carries over, then moves to StateOpening.
 */
#include "DlmsStateNotOpen.h"

#include "DlmsCore.h"
#include "DlmsStateOpening.h"
#include "HdlcCore.h"

namespace DLMS {

StateNotOpen::StateNotOpen(Core* core) : IState(core, QStringLiteral("StateNotOpen"))
{
    m_availableOpen = true;
}

void StateNotOpen::init()
{
    m_core->setStatus(Core::NoAssociation);
}

Error StateNotOpen::open()
{
    if (!m_core->hdlc() || !m_core->hdlc()->isConnected())
        return HdlcNotOpen;
    m_core->settingsInForce() = m_core->requestedSettings();
    m_core->setState(QSharedPointer<StateOpening>::create(m_core), Core::None, NoError);
    return NoError;
}

} // namespace DLMS
