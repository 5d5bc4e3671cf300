#pragma once

#include "AssociationSettings.h"
#include "CommandModel.h"
#include "DlmsCommand.h"
#include "DlmsError.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QWeakPointer>
#include <atomic>

class QTimer;

namespace HDLC {
class Core;
}

namespace IO {
class IIO;
}

namespace DLMS {

class IState;
struct Event;

// The client's DLMS application layer on one HDLC link: the association
// state machine, the command queue and the command that runs. Lives in the
// protocol thread; open, close, cancel and execute may be called from any
// thread.
class Core : public QObject
{
    Q_OBJECT
public:
    // The report that goes with a state change.
    enum Operation { None = 0, Open = 1, Close = 2 };
    enum Status : quint8 { NoAssociation = 0, Pending = 2, Associated = 3 };

    explicit Core(QSharedPointer<HDLC::Core> hdlc, QObject* parent = nullptr);
    Core(QWeakPointer<IO::IIO> io, int responseTimeout, int readNotReadyTimeout,
         int repeatCount, QObject* parent = nullptr);
    ~Core() override;

    Error open(const AssociationSettings& settings);
    Error close();
    Error cancel();
    // True when queued; refused (and left untouched) without an open association.
    bool execute(QSharedPointer<DlmsCommand> command);

    quint8 status() const { return m_status; }
    bool isOpen() const { return m_isOpen; }
    CommandModel* commandModel() { return &m_commandModel; }
    QSharedPointer<HDLC::Core> hdlc() const { return m_hdlc; }
    Error lastError() const { return static_cast<Error>(m_lastError.load()); }

    // For the states and the service strategies; protocol thread only.
    void setState(QSharedPointer<IState> state, Operation report, Error error);
    QSharedPointer<IState> state() const { return m_state; }
    // Prefixes the LLC header in the caller's array and hands it to the link.
    bool transfer(QSharedPointer<QByteArray> apdu);
    void notifyCommandChange();
    void setLastError(Error error) { m_lastError = error; }
    void setStatus(quint8 status) { m_status = status; }
    AssociationSettings& requestedSettings() { return m_requestedSettings; }
    AssociationSettings& settingsInForce() { return m_settingsInForce; }
    // Source diagnostic, association result, service error and confirmed
    // service error of the last association response, first byte highest.
    quint32 acseDiagnostics() const { return m_acseDiagnostics; }
    void setAcseDiagnostics(quint32 diagnostics) { m_acseDiagnostics = diagnostics; }
    QSharedPointer<DlmsCommand> currentCommand() const { return m_currentCommand; }
    void setCurrentCommand(QSharedPointer<DlmsCommand> command) { m_currentCommand = command; }
    // Takes the oldest waiting command. The queue may report changes while it
    // is taken, which must not start another command meanwhile.
    QSharedPointer<DlmsCommand> takeNextCommand();
    bool isTakingCommand() const { return m_takingCommand; }
    // The link has no exchange of its own under way, so a request may go out.
    bool isLinkIdle() const;
    // Asks the link to drop its exchange; no request goes out until it has.
    void abandonLinkExchange();
    // The invoke-id-and-priority byte of the next request: confirmed, high
    // priority, an invoke id that differs from the previous request's.
    quint8 nextInvokeIdAndPriority();

    static const QByteArray requestHeader;
    static const QByteArray responseHeader;

signals:
    void onOpenConnection(DLMS::Error error);
    void onCloseConnection(DLMS::Error error);
    void onDataExchange(DLMS::Error error);
    void connected();
    void disconnected();
    void availableOpen(bool available);
    void availableClose(bool available);
    void availableQuery(bool available);
    void availableCancel(bool available);
    void executeCommandChange(QSharedPointer<DlmsCommand> cmd);
    void eventNotification(QSharedPointer<DLMS::Event> event);

public slots:
    void onHdlcReadyRead(QSharedPointer<QByteArray> data);
    // Unnumbered information: only ever a notification, never an answer.
    void onHdlcEventNotification(QSharedPointer<QByteArray> data);
    void onHdlcCloseConnection(DLMS::Error error);
    void onEventNotification(QSharedPointer<QByteArray> data);

private:
    void connectHdlc();
    void startNext();
    void onHdlcDataExchange();
    void handleException(const QByteArray& data);
    // The answer the current state waits for will not come.
    void endWait(Error error);
    void onDeadline();
    void releaseRetired();
    void publishFlags();

    AssociationSettings m_requestedSettings;
    AssociationSettings m_settingsInForce;
    std::atomic<quint8> m_status{NoAssociation};
    quint32 m_acseDiagnostics = 0x0000FF00;
    QSharedPointer<DlmsCommand> m_currentCommand;
    CommandModel m_commandModel;
    QSharedPointer<IState> m_state;
    QSharedPointer<HDLC::Core> m_hdlc;
    std::atomic<quint16> m_lastError{NoError};

    // The state's answers, readable from the threads that call open, close
    // and cancel while the protocol thread replaces the state.
    std::atomic_bool m_isOpen{false};
    std::atomic_bool m_availableOpen{false};
    std::atomic_bool m_availableClose{false};
    std::atomic_bool m_availableCancel{false};
    int m_linkCancelsPending = 0;
    quint8 m_invokeId = 0;
    bool m_takingCommand = false;
    // Runs from every request sent to the state change that ends its wait;
    // while the link is still busy with an exchange it waits on.
    QTimer* m_deadline;
    // States replaced from inside their own handlers live until the event
    // loop is reached again.
    QList<QSharedPointer<IState>> m_retired;
};

} // namespace DLMS
