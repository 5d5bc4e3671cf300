/*
 * Carries one command to the meter and back. init picks a strategy by command type and sends the
 * request, received APDUs go to that strategy, and its complete signal, a failed send or an ended
 * wait all lead to finish. cancel takes a path of its own. Both take the command out of the core
 * before ending it, and both hand the core a new StateOpen last.
 */
#include "DlmsStateExchange.h"

#include "DlmsCore.h"
#include "DlmsStateOpen.h"
#include "IStrategy.h"
#include "StrategyAction.h"
#include "StrategyGet.h"
#include "StrategySet.h"

#include <QDebug>

namespace DLMS {

StateExchange::StateExchange(Core* core, QObject* parent)
    : IState(core, QStringLiteral("StageExchange")), QObject(parent)
{
    m_availableCancel = true;
}

StateExchange::~StateExchange()
{
    delete m_strategy;
}

void StateExchange::init()
{
    const QSharedPointer<DlmsCommand> command = m_core->currentCommand();
    if (!command) {
        qWarning() << "nothing to execute";
        m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::None, NoError);
        return;
    }
    switch (command->type()) {
    case DlmsCommand::Get:
        m_strategy = new StrategyGet(this);
        break;
    case DlmsCommand::Set:
        m_strategy = new StrategySet(this);
        break;
    case DlmsCommand::Action:
        m_strategy = new StrategyAction(this);
        break;
    default:
        qWarning() << "incorrect command type";
        // The core lets go of the command first, so code that reacts to the cancellation no longer
        // finds it as the current one.
        m_core->setCurrentCommand({});
        command->cancel();
        m_core->notifyCommandChange();
        m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::None, NoError);
        return;
    }
    // Connected before the request goes out, so a completion raised inside request would still
    // arrive.
    connect(m_strategy, &IStrategy::complete, this, &StateExchange::onComplete);
    command->takeParameterAtSend();
    const Error error = m_strategy->request(command->obis(), command->index(), command->classId(),
                                            command->parameter(), command->selector());
    // Nothing would ever answer a request that did not go out.
    if (error != NoError)
        fail(error);
}

void StateExchange::receivingData(QSharedPointer<QByteArray> apdu)
{
    if (m_strategy)
        m_strategy->receivingData(apdu);
}

void StateExchange::onComplete(Error error)
{
    finish(error, m_strategy->result(), m_strategy->resultCode());
}

void StateExchange::endWait(Error error)
{
    // The meter answered, under another invoke id: not the expected
    // response, and no sign of a line that failed.
    if (error == ResponseTimeout && m_strategy && m_strategy->droppedForeignAnswer())
        error = InvalidMethod;
    fail(error);
}

void StateExchange::fail(Error error)
{
    finish(error, Variant(), 0);
}

void StateExchange::finish(Error error, const Variant& result, quint8 resultCode)
{
    // A strategy cut off here cannot report a second completion for the same command.
    if (m_strategy)
        m_strategy->disconnect();
    const QSharedPointer<DlmsCommand> command = m_core->currentCommand();
    if (command) {
        m_core->setCurrentCommand({});
        command->complete(error, result, resultCode);
    }
    // The end of this command is announced before StateOpen takes over, because its init may start
    // the next waiting command at once.
    m_core->notifyCommandChange();
    m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::None, NoError);
}

Error StateExchange::cancel()
{
    const QSharedPointer<DlmsCommand> command = m_core->currentCommand();
    if (command) {
        m_core->setCurrentCommand({});
        command->cancel();
    }
    if (m_strategy)
        m_strategy->disconnect();
    // The link may stay busy for a while after this; StateOpen::query takes no new command until
    // it is idle.
    m_core->abandonLinkExchange();
    m_core->notifyCommandChange();
    m_core->setState(QSharedPointer<StateOpen>::create(m_core, m_core), Core::None, NoError);
    return NoError;
}

} // namespace DLMS
