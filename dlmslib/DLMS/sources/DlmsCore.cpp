#include "DlmsCore.h"

#include "HdlcCore.h"
#include "SecretMask.h"
#include "States/HdlcStateOpen.h"
#include "states/DlmsEvent.h"
#include "states/DlmsIState.h"
#include "states/DlmsStateNotOpen.h"

#include <QDebug>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QTimer>

namespace DLMS {

const QByteArray Core::requestHeader = QByteArray::fromHex("E6 E6 00");
const QByteArray Core::responseHeader = QByteArray::fromHex("E6 E7 00");

namespace {

void registerTypes()
{
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
    qRegisterMetaType<QSharedPointer<QByteArray>>("QSharedPointer<QByteArray>");
    qRegisterMetaType<QSharedPointer<DlmsCommand>>("QSharedPointer<DlmsCommand>");
    qRegisterMetaType<QSharedPointer<DLMS::Event>>("QSharedPointer<DLMS::Event>");
}

} // namespace

Core::Core(QSharedPointer<HDLC::Core> hdlc, QObject* parent)
    : QObject(parent), m_hdlc(hdlc), m_deadline(new QTimer(this))
{
    registerTypes();
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &Core::onDeadline);
    m_state = QSharedPointer<StateNotOpen>::create(this);
    m_isOpen = m_state->isOpen();
    m_availableOpen = m_state->availableOpen();
    m_availableClose = m_state->availableClose();
    m_availableCancel = m_state->availableCancel();
    connectHdlc();
}

Core::Core(QWeakPointer<IO::IIO> io, int responseTimeout, int readNotReadyTimeout,
           int repeatCount, QObject* parent)
    : QObject(parent), m_deadline(new QTimer(this))
{
    registerTypes();
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, &Core::onDeadline);
    HDLC::Timeouts timeouts;
    timeouts.responseTimeout = responseTimeout;
    timeouts.readNotReadyTimeout = readNotReadyTimeout;
    timeouts.repeatCount = quint16(qMax(0, repeatCount));
    m_hdlc = QSharedPointer<HDLC::Core>(new HDLC::Core(io.toStrongRef(), timeouts, this));
    setState(QSharedPointer<StateNotOpen>::create(this), None, NoError);
    connectHdlc();
}

Core::~Core()
{
    // Whoever still shares the link decides its end, not the Qt parent.
    if (m_hdlc && m_hdlc->parent() == this)
        m_hdlc->setParent(nullptr);
}

void Core::connectHdlc()
{
    if (!m_hdlc)
        return;
    connect(m_hdlc.data(), &HDLC::Core::readyRead, this, &Core::onHdlcReadyRead);
    connect(m_hdlc.data(), &HDLC::Core::eventNotification, this, &Core::onHdlcEventNotification);
    connect(m_hdlc.data(), &HDLC::Core::onCloseConnection, this, &Core::onHdlcCloseConnection);
    // The end of every link exchange is when a held-back command may go.
    connect(m_hdlc.data(), &HDLC::Core::onDataExchange, this, &Core::onHdlcDataExchange);
}

Error Core::open(const AssociationSettings& settings)
{
    Error error = NoError;
    if (m_isOpen)
        error = DlmsBusy;
    else if (!m_hdlc || !m_hdlc->isConnected())
        error = HdlcNotOpen;
    else if (!m_availableOpen)
        error = UnsupportedMethod;
    setLastError(error);
    if (error != NoError)
        return error;
    // The settings travel with the call, so the protocol thread alone writes them.
    QMetaObject::invokeMethod(this, [this, settings] {
        m_requestedSettings = settings;
        // Answers longer than we announce we can take are not waited for.
        if (m_hdlc)
            m_hdlc->setMaxApduSize(settings.maxPduSize > 0 ? settings.maxPduSize : 0xFFFF);
        const QSharedPointer<IState> state = m_state;
        if (state)
            state->open();
    }, Qt::QueuedConnection);
    return NoError;
}

Error Core::close()
{
    Error error = NoError;
    if (!m_isOpen)
        error = ConnectionNotOpen;
    else if (!m_hdlc || !m_hdlc->isConnected())
        error = NoError;
    else if (!m_availableClose)
        error = UnsupportedMethod;
    else
        QMetaObject::invokeMethod(this, [this] {
            const QSharedPointer<IState> state = m_state;
            if (state)
                state->close();
        }, Qt::QueuedConnection);
    setLastError(error);
    return error;
}

Error Core::cancel()
{
    if (!m_availableCancel) {
        setLastError(UnsupportedMethod);
        return UnsupportedMethod;
    }
    QMetaObject::invokeMethod(this, [this] {
        const QSharedPointer<IState> state = m_state;
        if (state)
            state->cancel();
    }, Qt::QueuedConnection);
    setLastError(NoError);
    return NoError;
}

bool Core::execute(QSharedPointer<DlmsCommand> command)
{
    if (!command || m_status != Associated)
        return false;
    m_commandModel.append(command);
    // The link may have gone between the test and the append, after its loss
    // drained the queue: nothing must wait there for the next association.
    if (m_status != Associated && m_commandModel.remove(command))
        return false;
    // Runs at once when called in the protocol thread, else queued there.
    QMetaObject::invokeMethod(this, &Core::startNext, Qt::AutoConnection);
    return true;
}

void Core::startNext()
{
    const QSharedPointer<IState> state = m_state;
    if (state && state->availableQuery())
        state->query();
}

void Core::setState(QSharedPointer<IState> state, Operation report, Error error)
{
    if (m_state) {
        if (m_retired.isEmpty())
            QMetaObject::invokeMethod(this, &Core::releaseRetired, Qt::QueuedConnection);
        m_retired.append(m_state);
    }
    m_state = state;
    publishFlags();
    m_deadline->stop();
    if (m_state)
        m_state->init();
    setLastError(error);
    switch (report) {
    case Open:
        if (error == NoError)
            emit connected();
        emit onOpenConnection(error);
        break;
    case Close:
        emit disconnected();
        emit onCloseConnection(error);
        break;
    case None:
        break;
    }
    publishFlags();
    const QSharedPointer<IState> current = m_state;
    const bool hasState = !current.isNull();
    emit availableOpen(hasState && current->availableOpen());
    emit availableQuery(hasState && current->availableQuery());
    emit availableClose(hasState && current->availableClose());
    emit availableCancel(hasState && current->availableCancel());
}

void Core::publishFlags()
{
    const QSharedPointer<IState> state = m_state;
    m_isOpen = state && state->isOpen();
    m_availableOpen = state && state->availableOpen();
    m_availableClose = state && state->availableClose();
    m_availableCancel = state && state->availableCancel();
}

void Core::releaseRetired()
{
    m_retired.clear();
}

bool Core::transfer(QSharedPointer<QByteArray> apdu)
{
    if (!apdu || !m_hdlc)
        return false;
    apdu->prepend(requestHeader);
    if (m_hdlc->send(apdu) != NoError)
        return false;
    m_deadline->start(qMax(1, m_hdlc->timeouts().responseTimeout));
    return true;
}

QSharedPointer<DlmsCommand> Core::takeNextCommand()
{
    const QScopedValueRollback<bool> taking(m_takingCommand, true);
    return m_commandModel.takeFirst();
}

quint8 Core::nextInvokeIdAndPriority()
{
    m_invokeId = (m_invokeId + 1) & 0x0F;
    return quint8(0xC0 | m_invokeId);
}

void Core::onDeadline()
{
    if (!m_hdlc || !m_hdlc->isConnected())
        return;
    // The link's own time-outs and retries bound an exchange under way.
    if (!m_hdlc->state().dynamicCast<HDLC::StateOpen>()) {
        m_deadline->start(qMax(1, m_hdlc->timeouts().responseTimeout));
        return;
    }
    qWarning() << "no answer from the meter within" << m_deadline->interval() << "ms";
    endWait(ResponseTimeout);
}

void Core::endWait(Error error)
{
    setLastError(error);
    const QSharedPointer<IState> state = m_state;
    if (state)
        state->endWait(error);
}

void Core::notifyCommandChange()
{
    emit executeCommandChange(m_currentCommand);
}

bool Core::isLinkIdle() const
{
    return m_linkCancelsPending == 0 && m_hdlc && m_hdlc->isConnected()
        && m_hdlc->state().dynamicCast<HDLC::StateOpen>();
}

void Core::abandonLinkExchange()
{
    if (!m_hdlc)
        return;
    m_hdlc->cancel();
    // The link runs its cancel as a queued call; this one is queued behind it.
    ++m_linkCancelsPending;
    QMetaObject::invokeMethod(this, [this] {
        --m_linkCancelsPending;
        startNext();
    }, Qt::QueuedConnection);
}

void Core::onHdlcDataExchange()
{
    startNext();
}

void Core::onHdlcReadyRead(QSharedPointer<QByteArray> data)
{
    const QByteArray field = data ? *data : QByteArray();
    // This was the meter's turn to answer; whatever cannot be the answer ends
    // the wait, since nothing else will come.
    if (field.size() < 3) {
        qWarning().noquote() << errorString(InvalidSize);
        endWait(InvalidSize);
        return;
    }
    if (!field.startsWith(responseHeader)) {
        qWarning().noquote() << errorString(InvalidDirection);
        endWait(InvalidDirection);
        return;
    }
    if (field.size() > 3 && quint8(field.at(3)) == 0xD8) {
        handleException(field);
        return;
    }
    if (field.size() > 3 && quint8(field.at(3)) == 0xC2) {
        onEventNotification(data);
        qWarning() << "event notification in place of the answer";
        endWait(InvalidMethod);
        return;
    }
    const QSharedPointer<IState> state = m_state;
    if (state)
        state->receivingData(QSharedPointer<QByteArray>::create(field.mid(3)));
}

void Core::onHdlcEventNotification(QSharedPointer<QByteArray> data)
{
    const QByteArray field = data ? *data : QByteArray();
    if (field.size() > 3 && field.startsWith(responseHeader) && quint8(field.at(3)) == 0xC2) {
        onEventNotification(data);
        return;
    }
    setLastError(field.startsWith(responseHeader) ? InvalidMethod : InvalidDirection);
    // Named by its size only: whatever it holds may be a secret.
    qWarning().noquote() << "skip unnumbered information:" << outlineOf(field, 0);
}

void Core::handleException(const QByteArray& field)
{
    // State-error service-not-allowed: no association takes the request, it
    // is gone. Any other (service-unknown, with an operation not possible, a
    // service not supported, another reason, ...) is the meter's answer
    // refusing the service over an association that stands.
    const qint8 stateError = field.size() > 4 ? qint8(field.at(4)) : 0;
    if (stateError == 1)
        qWarning() << "dlms connection not open!";
    else
        qWarning() << "exception! code:" << int(stateError);
    // Nothing else will answer the request, so whoever waits for it would wait
    // until the link closes.
    endWait(stateError == 1 ? ConnectionNotOpen : UnknownException);
}

void Core::onEventNotification(QSharedPointer<QByteArray> data)
{
    if (!data)
        return;
    const QSharedPointer<QByteArray> apdu = QSharedPointer<QByteArray>::create(data->mid(3));
    const QSharedPointer<Event> event = QSharedPointer<Event>::create();
    if (EventNotification::receivingData(apdu, event) == NoError)
        emit eventNotification(event);
}

void Core::onHdlcCloseConnection(Error error)
{
    // A refused close (e.g. during an exchange) leaves the link up.
    if (m_hdlc && m_hdlc->isConnected()) {
        qWarning() << "the link refused to close, error:" << int(error);
        return;
    }
    // The commands end with 278 whatever the link's reason; the log keeps it.
    if (error != NoError && error != HdlcNotOpen)
        qWarning() << "link closed, reason:" << int(error) << errorString(error);
    // Nothing may be queued behind a link that is gone.
    m_status = NoAssociation;
    if (const QSharedPointer<DlmsCommand> running = m_currentCommand) {
        m_currentCommand.reset();
        running->complete(HdlcNotOpen, Variant(), 0);
    }
    while (const QSharedPointer<DlmsCommand> waiting = m_commandModel.takeFirst())
        waiting->cancel();
    setState(QSharedPointer<StateNotOpen>::create(this), Close, HdlcNotOpen);
}

} // namespace DLMS
