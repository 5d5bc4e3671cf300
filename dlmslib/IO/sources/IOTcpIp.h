#pragma once

#include "IIO.h"

#include <QAbstractSocket>

class QTcpSocket;
class QTimer;

namespace IO {

// Transport over a TCP connection to a meter. A block ends 50 ms after the
// last bytes arrived, or as soon as it holds whole frames. The peer's identification probe is answered here and
// never passed up.
class IOTcpIp : public IIO
{
    Q_OBJECT
public:
    explicit IOTcpIp(QObject* parent = nullptr);

    // Always false: the TCP transport needs host and port.
    bool open() override;
    // Ends the connection.
    void close() override;
    // Open and connected.
    bool isOpen() const override;
    // "host:port".
    QString name() const override;
    void write(QSharedPointer<QByteArray> data) override;
    // Shown in the monitor through DataTransmit and DataReceive, but never
    // through readData. A probe in place of the reply repeats the request once.
    QByteArray exchange(const QByteArray& request, int timeout) override;

    // Connects and waits for the outcome, at most the connect time-out.
    // useProxy false connects without any proxy.
    bool open(const QString& host, int port, bool useProxy);
    QString host() const;
    int port() const;

    // Longest wait of open() for a connection, in ms; 0 or less means
    // DefaultConnectTimeoutMs.
    void setConnectTimeout(int msecs);
    int connectTimeout() const;
    static constexpr int DefaultConnectTimeoutMs = 10000;

private:
    void onReadyRead();
    void onReceiveTimeout();
    void onHoldTimeout();
    void onDisconnected();
    void deliver(const QByteArray& bytes);
    void deliverAll(const QList<QByteArray>& blocks);
    void waitForRest(const FrameTest& test);
    void logState(QAbstractSocket::SocketState state);
    bool writeAll(const QByteArray& data);
    QByteArray exchangeOnce(const QByteArray& request, int timeout);

    ReceiveBuffer m_buffer;
    QTimer* m_silenceTimer;
    QTimer* m_holdTimer;
    // Our own close or abort is no loss of the line.
    bool m_closing = false;
    QTcpSocket* m_socket;
    QString m_host;
    int m_port = 0;
    int m_connectTimeout = 0;
};

} // namespace IO
