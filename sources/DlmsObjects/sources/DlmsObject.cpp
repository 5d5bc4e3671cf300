/*
 * Turns reads, writes and method calls on one meter object into commands, hands them to the DLMS
 * core and brings each end back as a signal or a callback. Asynchronous calls only fill a queue;
 * nothing goes out until commit() takes the whole queue and tracks every accepted command until it
 * ends. The blocking calls use the same queue and commit(), then spin a nested event loop until
 * the callback of their own command quits it. Slots run inside such a loop may commit again or
 * delete the object, so the code after a signal or a wait checks that the object still exists.
 */
#include "DlmsObject.h"

#include "DlmsAppCore.h"
#include "DlmsCore.h"

#include <QEventLoop>

#include <utility>

namespace {

// How long a request function waits for the queue before giving up.
constexpr int queueLockTimeout = 100;

// Queued connections copy their arguments through Qt's meta-type system, so DLMS::Error in
// executeFail has to be registered before a command's end can be delivered.
void registerTypes()
{
    // A function-local static runs its initializer once per process, however many objects are
    // built.
    static const bool registered = [] {
        qRegisterMetaType<DLMS::Error>("DLMS::Error");
        qRegisterMetaType<DLMS::Variant>("DLMS::Variant");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

DlmsObject::DlmsObject(DlmsApp::Core* core, QObject* parent)
    : QObject(parent)
    , m_core(core)
{
    registerTypes();
}

DlmsObject::DlmsObject(const Dictionary::Object& description, DlmsApp::Core* core, QObject* parent)
    : QObject(parent)
    , m_core(core)
    , m_description(description)
{
    registerTypes();
}

// Takes over the core and the description alone: queued and submitted commands stay with the
// source, and the copy has no parent, so its owner must delete it.
DlmsObject::DlmsObject(const DlmsObject& other)
    : QObject(nullptr)
    , m_core(other.m_core)
    , m_description(other.m_description)
{
}

// The queue is left as it is, so commands queued before the assignment go out through the new core
// at the next commit().
DlmsObject& DlmsObject::operator=(const DlmsObject& other)
{
    if (this != &other) {
        const bool another = m_core.data() != other.m_core.data();
        m_core = other.m_core;
        m_description = other.m_description;
        // Emitted after both members are set, so that a slot sees the new description together
        // with the new core.
        if (another)
            emit coreChanged(m_core.data());
    }
    return *this;
}

// Once this object is gone its queued connections deliver nothing more, so writes whose outcome
// nobody will hear are passed to the report. Reads and method calls are left out, as are commands
// still in m_queue, which were not sent.
DlmsObject::~DlmsObject()
{
    const Orphaned& report = orphanedWriteReport();
    if (!report)
        return;
    for (const QSharedPointer<DlmsCommand>& command : qAsConst(m_submitted)) {
        if (command->type() == DlmsCommand::Set)
            report(command, m_core.data());
    }
    // Ended, yet its waiter, still in the wait this object goes in, will
    // never say how.
    for (const QSharedPointer<DlmsCommand>& command : qAsConst(m_unheard)) {
        if (command->type() == DlmsCommand::Set)
            report(command, m_core.data());
    }
}

// One report shared by all objects, built on first use; while it is empty the destructor reports
// nothing.
DlmsObject::Orphaned& DlmsObject::orphanedWriteReport()
{
    static Orphaned report;
    return report;
}

void DlmsObject::setOrphanedWriteReport(const Orphaned& report)
{
    orphanedWriteReport() = report;
}

// Lets a party other than the sender learn how a command ends, even one that has ended already.
// The callback runs at most once, from the event loop of the context's thread, and not at all if
// the context is destroyed first.
void DlmsObject::followEnd(const QSharedPointer<DlmsCommand>& command, QObject* context,
                           const std::function<void(End end, DLMS::Error error)>& ended)
{
    struct Follow {
        bool done = false;
        QVector<QMetaObject::Connection> connections;
    };
    const auto follow = QSharedPointer<Follow>::create();
    const auto once = [follow, ended](End end, DLMS::Error error) {
        // Once: it may have ended before it was followed.
        if (follow->done)
            return;
        // Set before the callback runs, since the callback may spin an event loop in which a
        // second notice for the same command arrives.
        follow->done = true;
        for (const QMetaObject::Connection& connection : qAsConst(follow->connections))
            disconnect(connection);
        ended(end, error);
    };
    DlmsCommand* sender = command.data();
    follow->connections << connect(sender, &DlmsCommand::executeSuccess, context,
                                   [once] { once(End::Success, DLMS::NoError); }, Qt::QueuedConnection);
    follow->connections << connect(sender, &DlmsCommand::executeFail, context,
                                   [once](DLMS::Error error) { once(End::Fail, error); }, Qt::QueuedConnection);
    follow->connections << connect(sender, &DlmsCommand::executeCancel, context,
                                   [once] { once(End::Cancel, DLMS::NoError); }, Qt::QueuedConnection);
    // Its end may have reached only whoever sent it.
    End end = End::Success;
    // The status is read after connecting: an end falling between the two steps would otherwise be
    // missed. If both paths notice it, once() drops the second.
    DLMS::Error error = DLMS::NoError;
    switch (command->status()) {
    case DlmsCommand::Success:
        break;
    case DlmsCommand::Fail:
        end = End::Fail;
        // The status tells that the command failed but not why, so a fixed error is passed here; a
        // failure heard through executeFail carries its own.
        error = DLMS::HdlcNotOpen;
        break;
    case DlmsCommand::Cancelled:
        end = End::Cancel;
        break;
    default:
        return;
    }
    // Posted rather than called, so the callback does not run before followEnd() has returned,
    // just as with the connected signals.
    QMetaObject::invokeMethod(context, [once, end, error] { once(end, error); }, Qt::QueuedConnection);
}

DlmsApp::Core* DlmsObject::core() const
{
    return m_core.data();
}

// The description decides: with attribute 8 listed the number is 7, its place in the standard
// profile class; without it the attributes are taken to end one earlier, giving 6.
quint16 DlmsObject::profileEntriesInUseAttribute() const
{
    return m_description.attributes.contains(8) ? 7 : 6;
}

bool DlmsObject::hasAttributeAccess(quint8 attr, quint8 level) const
{
    return m_description.hasAttributeAccess(attr, level);
}

bool DlmsObject::hasMethodAccess(quint8 method, quint8 level) const
{
    return m_description.hasMethodAccess(method, level);
}

bool DlmsObject::isAccessSelectorSupported(quint8 attr, quint8 selector) const
{
    // Selector 0 means access without a selector, so it passes even for an attribute the
    // description does not list.
    if (selector == 0)
        return true;
    const auto it = m_description.attributes.constFind(attr);
    return it != m_description.attributes.constEnd() && it->accessSelectors.contains(selector);
}

// Builds a command from the description without checking access rights: read(), write() and
// execute() check them first, the Sync functions leave that to their caller.
QSharedPointer<DlmsCommand> DlmsObject::makeCommand(quint8 type, quint8 index, const DLMS::Variant& parameter,
                                                    quint8 selector) const
{
    return QSharedPointer<DlmsCommand>::create(type, m_description.logicalName, index, m_description.classId,
                                               parameter, selector);
}

// False means the command was not queued: the lock was not free in time, or the same method is
// already waiting. Reads and writes may repeat, and a method may be queued again once commit() has
// taken the earlier call.
bool DlmsObject::enqueue(const QSharedPointer<DlmsCommand>& command)
{
    if (!m_queueMutex.tryLock(queueLockTimeout))
        return false;
    if (command->type() == DlmsCommand::Action) {
        for (const Queued& queued : qAsConst(m_queue)) {
            if (queued.command->type() == DlmsCommand::Action && queued.command->index() == command->index()) {
                m_queueMutex.unlock();
                return false;
            }
        }
    }
    // With neither callback set, the result goes out through this object's signals.
    m_queue.append(Queued{command, Finished(), Report()});
    m_queueMutex.unlock();
    return true;
}

// True means queued, not sent: commit() must follow, and the value arrives with
// attributeReadSuccess.
bool DlmsObject::read(quint8 attr, const DLMS::Variant& accessParameters, quint8 selector)
{
    if (!hasAttributeAccess(attr, Dictionary::ReadAccess))
        return false;
    return enqueue(makeCommand(DlmsCommand::Get, attr, accessParameters, selector));
}

bool DlmsObject::write(quint8 attr, const DLMS::Variant& value, const std::function<DLMS::Variant()>& atSend)
{
    if (!hasAttributeAccess(attr, Dictionary::WriteAccess))
        return false;
    const QSharedPointer<DlmsCommand> command = makeCommand(DlmsCommand::Set, attr, value, 0);
    command->setParameterAtSend(atSend);
    return enqueue(command);
}

bool DlmsObject::execute(quint8 method, const DLMS::Variant& parameter)
{
    if (!hasMethodAccess(method, Dictionary::ExecuteAccess))
        return false;
    return enqueue(makeCommand(DlmsCommand::Action, method, parameter, 0));
}

// Returns true if the core accepted at least one command. The others are then reported as failed;
// when none is accepted, the false result is the notice and no failure signal follows.
bool DlmsObject::commit()
{
    if (m_queue.isEmpty())
        return false;
    QVector<Queued> queue;
    {
        QMutexLocker lock(&m_queueMutex);
        // The lock covers just the swap, so the core and the callbacks run without it; what they
        // queue waits for the next commit().
        queue.swap(m_queue);
    }
    const QSharedPointer<DLMS::Core> dlms = m_core ? m_core->dlms() : QSharedPointer<DLMS::Core>();

    int accepted = 0;
    QVector<Queued> refused;
    for (const Queued& queued : qAsConst(queue)) {
        const QSharedPointer<DlmsCommand> command = queued.command;
        if (!dlms) {
            refused << queued;
            continue;
        }
        // Connected before the core sees the command: it may end at once.
        struct Track {
            bool done = false;
            QVector<QMetaObject::Connection> connections;
        };
        const auto track = QSharedPointer<Track>::create();
        const Finished finished = queued.finished;
        const Report report = queued.report;
        // Runs once per accepted command. It holds the command while the command's connections
        // hold it, so the disconnects here also break that cycle.
        const auto finish = [this, command, finished, report, track](End end, DLMS::Error error) {
            if (track->done)
                return;
            track->done = true;
            for (const QMetaObject::Connection& connection : qAsConst(track->connections))
                disconnect(connection);
            m_submitted.removeOne(command);
            // A command with a waiter moves from m_submitted to m_unheard until commitAndWait()
            // resumes, so the destructor can still report a write in between.
            if (finished)
                m_unheard.append(command);
            QPointer<DlmsObject> self(this);
            // A slot below may wait in a nested loop where another command ends, so the outer
            // value is kept and put back afterwards.
            const QSharedPointer<DlmsCommand> outer = std::exchange(m_ending, command);
            // A cancel is signalled even when someone waits. Otherwise the report replaces the
            // signals, and a waiter without a report gets its result through the callback alone.
            if (end == End::Cancel)
                emitCancel(*command);
            else if (report)
                report(*command, error);
            else if (!finished)
                emitResult(*command, end, error);
            if (self)
                m_ending = outer;
            // Called even if a slot deleted this object, because the waiter's loop must still be
            // quit.
            if (finished)
                finished(end, error);
            if (!self)
                return;
            // Ready again when the last command ends: after a commit of three,
            // readinessChange(true) comes with the third end, and a commit made meanwhile
            // postpones it.
            if (--m_outstanding == 0) {
                m_ready = true;
                emit readinessChange(true);
            }
        };
        DlmsCommand* sender = command.data();
        track->connections << connect(sender, &DlmsCommand::executeSuccess, this,
                                      [finish] { finish(End::Success, DLMS::NoError); }, Qt::QueuedConnection);
        track->connections << connect(sender, &DlmsCommand::executeFail, this,
                                      [finish](DLMS::Error error) { finish(End::Fail, error); },
                                      Qt::QueuedConnection);
        track->connections << connect(sender, &DlmsCommand::executeCancel, this,
                                      [finish] { finish(End::Cancel, DLMS::NoError); }, Qt::QueuedConnection);
        // The ends are queued, so in this object's own thread finish() cannot run before the
        // command has been counted and listed below.
        if (dlms->execute(command)) {
            ++accepted;
            ++m_outstanding;
            m_submitted.append(command);
        } else {
            // Without this the lambdas would keep the refused command alive through its own
            // connections.
            for (const QMetaObject::Connection& connection : qAsConst(track->connections))
                disconnect(connection);
            refused << queued;
        }
    }

    for (const Queued& queued : qAsConst(refused)) {
        // A waiter is told at once, before commit() returns, so commitAndWait() can see the
        // refusal without entering its loop.
        if (queued.finished) {
            queued.finished(End::Refused, DLMS::ConnectionNotOpen);
        } else if (accepted > 0) {
            // Its caller was told it was taken: it must hear that it failed.
            const QSharedPointer<DlmsCommand> command = queued.command;
            QMetaObject::invokeMethod(this, [this, command] { emitRefused(*command); }, Qt::QueuedConnection);
        }
    }
    if (accepted == 0)
        return false;
    if (m_ready) {
        m_ready = false;
        emit readinessChange(false);
    }
    return true;
}

// Cancels what the core's model still gives up. Commands it no longer holds stay in m_submitted
// until their own end, and uncommitted ones stay queued.
void DlmsObject::cancelWaiting()
{
    const QSharedPointer<DLMS::Core> dlms = m_core ? m_core->dlms() : QSharedPointer<DLMS::Core>();
    if (!dlms)
        return;
    // A copy: a cancel may end a waiter that commits again.
    const QVector<QSharedPointer<DlmsCommand>> submitted = m_submitted;
    for (const QSharedPointer<DlmsCommand>& command : submitted) {
        if (dlms->commandModel()->remove(command))
            command->cancel();
    }
}

// Goes out as Fail because emitResult() is silent for Refused.
void DlmsObject::emitRefused(const DlmsCommand& command)
{
    emitResult(command, End::Fail, DLMS::ConnectionNotOpen);
}

// A cancelled read has no signal.
void DlmsObject::emitCancel(const DlmsCommand& command)
{
    if (command.type() == DlmsCommand::Set)
        emit attributeWriteCancel(command.index());
    else if (command.type() == DlmsCommand::Action)
        emit methodExecuteCancel(command.index());
}

// An exception signal means the exchange itself failed, and is checked first; a fail signal
// carries the nonzero result code of a command that did complete.
void DlmsObject::emitResult(const DlmsCommand& command, End end, DLMS::Error error)
{
    const ushort index = command.index();
    const uchar code = command.resultCode();
    if (end == End::Cancel || end == End::Refused)
        return;
    switch (command.type()) {
    case DlmsCommand::Get:
        if (end == End::Fail)
            emit attributeReadException(index, error);
        else if (code != 0)
            emit attributeReadFail(index, code);
        else
            emit attributeReadSuccess(index, command.result());
        break;
    case DlmsCommand::Set:
        if (end == End::Fail)
            emit attributeWriteException(index, error);
        else if (code != 0)
            emit attributeWriteFail(index, code);
        else
            emit attributeWriteSuccess(index);
        break;
    case DlmsCommand::Action:
        if (end == End::Fail)
            emit methodExecuteException(index, error);
        else if (code != 0)
            emit methodExecuteFail(index, code);
        else
            emit methodExecuteSuccess(index);
        break;
    default:
        break;
    }
}

// Sends the command together with everything queued before it and blocks in a nested event loop.
// True means the command ended, be it by success, failure or cancel; false means it was refused,
// or this object or the core went away first.
bool DlmsObject::commitAndWait(const QSharedPointer<DlmsCommand>& command, DLMS::Error* error,
                               const Report& report)
{
    struct Wait {
        bool done = false;
        bool refused = false;
        DLMS::Error error = DLMS::NoError;
        QPointer<QEventLoop> loop;
    };
    // Shared with the callback, which can outlive this call when the core is destroyed during the
    // wait; the loop pointer is null by then.
    const auto wait = QSharedPointer<Wait>::create();
    QEventLoop loop;
    wait->loop = &loop;
    const Finished finished = [wait](End end, DLMS::Error e) {
        wait->done = true;
        wait->refused = end == End::Refused;
        wait->error = e;
        if (wait->loop)
            wait->loop->quit();
    };
    {
        QMutexLocker lock(&m_queueMutex);
        // Appended directly, so neither the lock timeout nor the check for a repeated method
        // applies.
        m_queue.append(Queued{command, finished, report});
    }
    // commit() may return true for earlier commands alone: with two queued reads accepted and this
    // one refused, only the flag tells.
    const bool accepted = commit() && !wait->refused;
    if (!accepted) {
        if (error)
            *error = DLMS::ConnectionNotOpen;
        return false;
    }
    // Neither this object nor the core may go away under a wait that lasts.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    if (m_core)
        connect(m_core.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<DlmsObject> self(this);
    // A quit() before exec() has no effect, and a slot of readinessChange(false) with its own
    // event loop may have delivered the end already.
    if (!wait->done)
        loop.exec();
    if (self)
        m_unheard.removeOne(command);
    if (error)
        *error = wait->error;
    return wait->done;
}

// Returns the command even when it was refused, for the caller to read its result and code. No
// member is touched after the wait, as this object may be gone.
QSharedPointer<DlmsCommand> DlmsObject::runSync(const QSharedPointer<DlmsCommand>& command, DLMS::Error* error,
                                                const Report& report)
{
    commitAndWait(command, error, report);
    return command;
}

QSharedPointer<DlmsCommand> DlmsObject::readSync(quint8 attr, const DLMS::Variant& accessParameters,
                                                 quint8 selector, DLMS::Error* error, const Report& report)
{
    return runSync(makeCommand(DlmsCommand::Get, attr, accessParameters, selector), error, report);
}

QSharedPointer<DlmsCommand> DlmsObject::writeSync(quint8 attr, const DLMS::Variant& value, DLMS::Error* error,
                                                  const Report& report)
{
    return runSync(makeCommand(DlmsCommand::Set, attr, value, 0), error, report);
}

QSharedPointer<DlmsCommand> DlmsObject::executeSync(quint8 method, const DLMS::Variant& parameter,
                                                    DLMS::Error* error, const Report& report)
{
    return runSync(makeCommand(DlmsCommand::Action, method, parameter, 0), error, report);
}
