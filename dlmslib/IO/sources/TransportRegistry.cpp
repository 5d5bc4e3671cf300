#include "TransportRegistry.h"

#include <QMutexLocker>
#include <QThread>

namespace IO {

QSharedPointer<IIO> TransportRegistry::find(const QString& key)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.constFind(key);
    // An expired entry belongs to a transport being released right now; the
    // caller then tries a transport of its own.
    return it == m_entries.constEnd() ? QSharedPointer<IIO>() : it->handle.toStrongRef();
}

QSharedPointer<IIO> TransportRegistry::wrap(IIO* transport, const QString& key)
{
    return QSharedPointer<IIO>(transport, [this, key](IIO* io) {
        release(key, io);
        if (io->thread() == QThread::currentThread())
            delete io;
        else
            io->deleteLater();
    });
}

QSharedPointer<IIO> TransportRegistry::insert(const QString& key, const QSharedPointer<IIO>& handle)
{
    QMutexLocker lock(&m_mutex);
    Entry& entry = m_entries[key];
    if (QSharedPointer<IIO> live = entry.handle.toStrongRef())
        return live;
    entry.handle = handle;
    entry.transport = handle.data();
    return handle;
}

void TransportRegistry::release(const QString& key, IIO* transport)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_entries.find(key);
    // A transport that never opened, or was superseded, must not evict the
    // entry of the one that holds the port now.
    if (it != m_entries.end() && it->transport == transport)
        m_entries.erase(it);
}

} // namespace IO
