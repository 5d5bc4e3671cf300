#pragma once

#include "ReceiveBuffer.h"

#include <QByteArray>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace IO {

// A byte transport to one meter. Received bytes arrive in blocks, each ended
// by 50 ms of silence on the line, or at once when the link's frame test finds
// a whole frame.
class IIO : public QObject
{
    Q_OBJECT
public:
    explicit IIO(QObject* parent = nullptr) : QObject(parent) {}

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString name() const = 0;
    virtual void write(QSharedPointer<QByteArray> data) = 0;
    // Synchronous request and reply, outside block reception.
    virtual QByteArray exchange(const QByteArray& request, int timeout) = 0;

    // Set by the link that reads this transport; a null test leaves every
    // block to the silence. holdMs bounds the wait for the rest of a frame.
    void setFrameTest(FrameTest test, int holdMs)
    {
        QMutexLocker lock(&m_frameTestMutex);
        m_frameTest = std::move(test);
        m_holdMs = holdMs;
    }

signals:
    void readData(QSharedPointer<QByteArray> data);
    void DataReceive(QSharedPointer<QByteArray> data);
    void DataTransmit(QSharedPointer<QByteArray> data);
    // The line is gone (the peer hung up, the device went away).
    void connectionLost();

protected:
    FrameTest frameTest() const
    {
        QMutexLocker lock(&m_frameTestMutex);
        return m_frameTest;
    }
    int holdMs() const
    {
        QMutexLocker lock(&m_frameTestMutex);
        return m_holdMs;
    }

private:
    mutable QMutex m_frameTestMutex;
    FrameTest m_frameTest;
    int m_holdMs = 0;
};

// Transport settings; serial fields hold QSerialPort enumeration values.
struct IOSettings
{
    int baudRate = 9600;
    int dataBits = 8;
    int parity = 0;
    int stopBits = 1;
    QString portName;
    QString host;
    quint32 port = 0;
    bool useProxy = false;
    // TCP: longest wait for a connection in ms; 0 leaves a fixed limit.
    int readTimeout = 0;
};

class IOFactory
{
public:
    virtual QSharedPointer<IIO> create(const IOSettings& settings) = 0;
    virtual ~IOFactory() = default;
};

} // namespace IO

// Received and written blocks travel through queued connections and spies.
Q_DECLARE_METATYPE(QSharedPointer<QByteArray>)
