#include "DlmsStateOpen.h"

#include "DlmsCore.h"
#include "DlmsStateExchange.h"

#include <QTimer>

namespace DLMS {

namespace {

const Obis currentAssociation(QByteArray::fromHex("0000280000FF"));

} // namespace

StateOpen::StateOpen(Core* core, QObject* parent)
    : IState(core, QStringLiteral("StateOpen")), QObject(parent), m_keepAliveTimer(new QTimer(this))
{
    m_availableClose = true;
    m_availableQuery = true;
    connect(m_core->commandModel(), &CommandModel::rowsInserted, this, &StateOpen::onRowsInserted);
    connect(m_keepAliveTimer, &QTimer::timeout, this, &StateOpen::onKeepAliveTimeout);
}

void StateOpen::init()
{
    m_core->setStatus(Core::Associated);
    query();
    // A command started above has replaced this state already.
    if (!isCurrent())
        return;
    const AssociationSettings& settings = settingsInForce();
    if (settings.keepAliveEnabled && settings.keepAliveTimeout > 0) {
        m_keepAliveTimer->setInterval(settings.keepAliveTimeout);
        m_keepAliveTimer->start();
    }
}

Error StateOpen::query()
{
    // Called again from inside the take (the queue reports the commands
    // appended meanwhile): the outer call starts the command.
    if (!isCurrent() || m_core->isTakingCommand())
        return NoError;
    // After a cancel the link may still be abandoning its exchange; the core
    // calls again once it is idle.
    if (!m_core->currentCommand() && m_core->isLinkIdle()) {
        const QSharedPointer<DlmsCommand> next = m_core->takeNextCommand();
        if (next)
            m_core->setCurrentCommand(next);
    }
    if (m_core->currentCommand()) {
        m_core->notifyCommandChange();
        m_core->setState(QSharedPointer<StateExchange>::create(m_core, m_core), Core::None,
                         NoError);
    }
    return NoError;
}

void StateOpen::onRowsInserted()
{
    query();
}

void StateOpen::onKeepAliveTimeout()
{
    if (!isCurrent()) {
        m_keepAliveTimer->stop();
        return;
    }
    if (!m_core->commandModel()->isEmpty() || m_core->currentCommand() || !m_core->isLinkIdle())
        return;
    m_core->setCurrentCommand(
        QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, currentAssociation, 1, 15));
    query();
}

} // namespace DLMS
