/*
 * Plays a transport in memory: write records a block, emits the transmit signals, and then passes
 * it to a linked peer and to a responder, whose replies come back through deliver. Both are
 * optional and may be used together.
 */
#include "MemoryIO.h"

#include <QMetaObject>

namespace TestSupport {

MemoryIO::MemoryIO(const QString& name, QObject* parent) : IO::IIO(parent), m_name(name) {}

bool MemoryIO::open()
{
    m_open = true;
    return true;
}

void MemoryIO::close()
{
    m_open = false;
}

void MemoryIO::write(QSharedPointer<QByteArray> data)
{
    const QByteArray block = data ? *data : QByteArray();
    m_written.append(block);
    emit DataTransmit(QSharedPointer<QByteArray>::create(block));
    emit blockWritten(block);
    if (m_peer) {
        // The peer may be gone before its event loop turn comes, so it is held weakly and checked
        // again.
        QPointer<MemoryIO> peer = m_peer;
        QMetaObject::invokeMethod(peer, [peer, block] {
            if (peer)
                peer->deliver(block);
        }, Qt::QueuedConnection);
    }
    // Unlike the peer's, these replies arrive before write returns.
    if (m_responder) {
        for (const QByteArray& reply : m_responder(block))
            deliver(reply);
    }
}

QByteArray MemoryIO::exchange(const QByteArray& request, int)
{
    // No signals here: only the record and the prepared reply.
    m_written.append(request);
    return m_exchangeReply;
}

void MemoryIO::deliver(const QByteArray& block)
{
    emit readData(QSharedPointer<QByteArray>::create(block));
    emit DataReceive(QSharedPointer<QByteArray>::create(block));
}

void MemoryIO::link(MemoryIO* a, MemoryIO* b)
{
    a->m_peer = b;
    b->m_peer = a;
}

} // namespace TestSupport
