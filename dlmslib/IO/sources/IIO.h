#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>

namespace IO {

// A byte transport to one meter. Received bytes arrive in blocks, each ended
// by 50 ms of silence on the line.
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

signals:
    void readData(QSharedPointer<QByteArray> data);
    void DataReceive(QSharedPointer<QByteArray> data);
    void DataTransmit(QSharedPointer<QByteArray> data);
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
