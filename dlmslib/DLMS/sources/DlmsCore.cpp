#include "DlmsCore.h"

#include "HdlcCore.h"
#include "States/HdlcStateOpen.h"
#include "states/DlmsEvent.h"
#include "states/DlmsIState.h"
#include "states/DlmsStateNotOpen.h"

#include <QDebug>
#include <QMetaObject>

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

Core::Core(QSharedPointer<HDLC::Core> hdlc, QObject* parent) : QObject(parent), m_hdlc(hdlc)
{
    registerTypes();
    m_state = QSharedPointer<StateNotOpen>::create(this);
    m_isOpen = m_state->isOpen();
    m_availableOpen = m_state->availableOpen();
    m_availableClose = m_state->availableClose();
    m_availableCancel = m_state->availableCancel();
    connectHdlc();
}

Core::Core(QWeakPointer<IO::IIO> io, int responseTimeout, int readNotReadyTimeout,
           int repeatCount, QObject* parent)
    : QObject(parent)
{
    registerTypes();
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
    connect(m_hdlc.data(), &HDLC::Core::eventNotification, this, &Core::onHdlcReadyRead);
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
    return m_hdlc->send(apdu) == NoError;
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
    if (!data)
        return;
    const QByteArray& field = *data;
    if (field.size() < 3) {
        setLastError(InvalidSize);
        qWarning().noquote() << errorString(InvalidSize);
    }
    for (int i = 0; i < 3; ++i) {
        const char byte = i < field.size() ? field.at(i) : '\0';
        if (byte != responseHeader.at(i)) {
            // Whatever this is, it is not the meter's answer to us.
            setLastError(InvalidDirection);
            qWarning().noquote() << errorString(InvalidDirection);
            return;
        }
    }
    if (field.size() > 3 && quint8(field.at(3)) == 0xD8) {
        handleException(field);
        return;
    }
    if (field.size() > 3 && quint8(field.at(3)) == 0xC2) {
        onEventNotification(data);
        return;
    }
    const QSharedPointer<IState> state = m_state;
    if (state)
        state->receivingData(QSharedPointer<QByteArray>::create(field.mid(3)));
}

void Core::handleException(const QByteArray& field)
{
    const qint8 stateError = field.size() > 4 ? qint8(field.at(4)) : 0;
    if (stateError == 1)
        qWarning() << "dlms connection not open!";
    else
        qWarning() << "exception! code:" << int(stateError);
    // Nothing else will answer the request, so whoever waits for it would wait
    // until the link closes.
    const QSharedPointer<IState> state = m_state;
    if (state)
        state->exceptionResponse(stateError == 1 ? ConnectionNotOpen : UnknownException);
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
