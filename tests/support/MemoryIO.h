#pragma once

#include "IIO.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <functional>

namespace TestSupport {

// A transport without a line: the test (or a peer MemoryIO) is the far end.
// Every written block is recorded; blocks for the near end are injected with
// deliver() and arrive like a real transport's, through readData.
class MemoryIO : public IO::IIO
{
    Q_OBJECT
public:
    // Gets every written block; what it returns is delivered back, in order.
    using Responder = std::function<QList<QByteArray>(const QByteArray& written)>;

    explicit MemoryIO(const QString& name = QStringLiteral("memory"), QObject* parent = nullptr);

    bool open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    QString name() const override { return m_name; }
    void write(QSharedPointer<QByteArray> data) override;
    QByteArray exchange(const QByteArray& request, int timeout) override;

    void deliver(const QByteArray& block);
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    void setExchangeReply(const QByteArray& reply) { m_exchangeReply = reply; }
    // What one end writes, the other receives on its next event loop turn.
    static void link(MemoryIO* a, MemoryIO* b);

    QList<QByteArray> written() const { return m_written; }
    QByteArray lastWritten() const { return m_written.isEmpty() ? QByteArray() : m_written.last(); }
    int writeCount() const { return m_written.size(); }
    void clearWritten() { m_written.clear(); }

signals:
    void blockWritten(QByteArray data);

private:
    QString m_name;
    bool m_open = true;
    QList<QByteArray> m_written;
    Responder m_responder;
    QByteArray m_exchangeReply;
    QPointer<MemoryIO> m_peer;
};

} // namespace TestSupport
