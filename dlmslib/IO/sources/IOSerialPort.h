#pragma once

#include "IIO.h"

class QSerialPort;
class QTimer;

namespace IO {

// Transport over a serial port. The port is polled every 50 ms; a block ends
// when a poll 50 ms after the last bytes finds the line silent, or at the
// first poll that finds it holding whole frames.
class IOSerialPort : public IIO
{
    Q_OBJECT
public:
    explicit IOSerialPort(QObject* parent = nullptr);

    // Always false: the serial transport needs a port name.
    bool open() override;
    void close() override;
    bool isOpen() const override;
    QString name() const override;
    void write(QSharedPointer<QByteArray> data) override;
    QByteArray exchange(const QByteArray& request, int timeout) override;

    // False when already open (nothing changes) or when the port does not open.
    bool open(const QString& portName);

    // Values are those of QSerialPort's enumerations; an unknown one is refused.
    bool setBaudRate(int baudRate);
    bool setDataBits(int dataBits);
    bool setParity(int parity);
    bool setStopBits(int stopBits);
    int baudRate() const;
    int dataBits() const;
    int parity() const;
    int stopBits() const;

private:
    void onReadyRead();
    void onReceiveTimeout();
    void onHoldTimeout();
    void waitForRest(const FrameTest& test);
    void deliver(const QByteArray& bytes);
    bool writeAll(const QByteArray& data);
    bool hungUp() const;

    ReceiveBuffer m_buffer;
    QSerialPort* m_port;
    QTimer* m_silenceTimer;
    QTimer* m_pollTimer;
    QTimer* m_holdTimer;
};

} // namespace IO
