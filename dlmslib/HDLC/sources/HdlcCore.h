#pragma once

#include "DlmsError.h"
#include "HdlcCounter.h"
#include "HdlcParameters.h"
#include "HdlcTimeouts.h"
#include "IIO.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <atomic>

class QTimer;

namespace HDLC {

class Frame;
class IState;

// Client end of the HDLC link to one meter. The protocol decisions belong to
// the current state; the core keeps the link's data and reports by signals.
class Core : public QObject
{
    Q_OBJECT
public:
    enum Operation { None = 0, Open = 1, Close = 2, Exchange = 3 };

    explicit Core(QSharedPointer<IO::IIO> io = {}, const Timeouts& timeouts = Timeouts(),
                  QObject* parent = nullptr);
    ~Core() override;

    void setIO(QSharedPointer<IO::IIO> io);
    QSharedPointer<IO::IIO> io() const { return m_io; }
    void setTimeouts(const Timeouts& timeouts);
    Timeouts timeouts() const { return m_timeouts; }

    // open, close, cancel and reset may be called from any thread; the state
    // call runs later in the core's thread and reports through the signals.
    DLMS::Error open(const Parameters& requested, quint16 serverLower, quint16 serverUpper,
                     quint16 client);
    DLMS::Error close();
    DLMS::Error cancel();
    DLMS::Error reset();
    // Runs in the caller's thread, which must be the core's.
    DLMS::Error send(QSharedPointer<QByteArray> apdu);

    bool isConnected() const { return m_connected; }
    quint16 clientAddress() const { return m_client; }
    quint16 serverLowerAddress() const { return m_serverLower; }
    quint16 serverUpperAddress() const { return m_serverUpper; }
    DLMS::Error lastError() const { return m_lastError; }
    QByteArray receivedData() const { return m_receivedData; }
    Parameters parameters() const { return m_parameters; }
    Parameters requestedParameters() const { return m_requestedParameters; }

    // The longest APDU the upper layer accepts (its negotiated PDU size);
    // a reassembled answer may exceed it by the LLC header only.
    void setMaxApduSize(int bytes);
    int maxReplySize() const { return m_maxReplySize; }
    static constexpr int LlcHeaderSize = 3;

    // For the states.
    QSharedPointer<IState> state() const { return m_state; }
    void setState(QSharedPointer<IState> state, Operation report, DLMS::Error result);
    void transmit(QSharedPointer<QByteArray> bytes);
    void notifyEvent(QSharedPointer<QByteArray> info);
    // Splits the received bytes into frames, joining pieces of one.
    void onReadData(QSharedPointer<QByteArray> block);
    void onConnectionLost();
    // The state's response time-out has passed. True while a frame begun is
    // still arriving (bytes of it came since the last time-out), at most
    // MaxFrameWaits time-outs per request sent, whatever frames and other
    // pieces came in between: the state then waits one more time-out instead
    // of asking again. Otherwise the bytes of a frame begun and not finished
    // are dropped (false); its rest, should it come, begins no frame and is
    // dropped too.
    bool frameStillArriving();
    // A slow line spreads a long frame over several time-outs; a meter that
    // trickles bytes for ever still ends its exchange.
    static constexpr int MaxFrameWaits = 16;
    // True when the frame carries our client address and our whole server
    // address; logs why not otherwise.
    bool isAddressedToUs(const Frame& frame) const;

    Counter& vr() { return m_vr; }
    Counter& vs() { return m_vs; }
    const QByteArray& sendData() const { return m_sendData; }
    void setSendData(const QByteArray& data) { m_sendData = data; }
    void setReceivedData(const QByteArray& data) { m_receivedData = data; }
    void setParameters(const Parameters& parameters) { m_parameters = parameters; }

signals:
    void onOpenConnection(DLMS::Error error);
    void onCloseConnection(DLMS::Error error);
    void onDataExchange(DLMS::Error error);
    void connected();
    void disconnected();
    void readyRead(QSharedPointer<QByteArray> data);
    void eventNotification(QSharedPointer<QByteArray> data);

private:
    void releaseRetired();
    void takeFrames();
    bool isFrameBegun() const;
    void clearReceived();
    void dispatch(const QByteArray& frame);

    quint16 m_client = 0;
    quint16 m_serverLower = 0;
    quint16 m_serverUpper = 0;
    QByteArray m_sendData;
    QByteArray m_receivedData;
    Counter m_vr;
    Counter m_vs;
    QSharedPointer<IO::IIO> m_io;
    QSharedPointer<IState> m_state;
    Timeouts m_timeouts;
    Parameters m_parameters;
    Parameters m_requestedParameters;
    DLMS::Error m_lastError = DLMS::NoError;
    std::atomic_bool m_connected{false};
    QMetaObject::Connection m_ioConnection;
    QMetaObject::Connection m_lossConnection;
    // Received bytes not yet a whole frame; whether they grew since the last
    // time-out, and how many time-outs the answer to the last request sent
    // has waited for a frame still arriving.
    QByteArray m_received;
    bool m_frameGrew = false;
    int m_frameWaits = 0;
    std::atomic_int m_maxReplySize{0xFFFF + LlcHeaderSize};
    // States replaced from inside their own handlers live until the event
    // loop is reached again.
    QList<QSharedPointer<IState>> m_retired;
};

} // namespace HDLC
