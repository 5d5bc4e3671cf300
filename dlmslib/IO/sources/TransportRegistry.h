#pragma once

#include "IIO.h"

#include <QHash>
#include <QMutex>

namespace IO {

// The open transports of one factory, by key. It holds only weak references:
// the handles it hands out own the transport, and their deleter drops the entry.
class TransportRegistry
{
public:
    // The registry of one factory type. Never destroyed: handles may still be
    // released while the process exits.
    template <typename Factory>
    static TransportRegistry& of()
    {
        static TransportRegistry* const instance = new TransportRegistry;
        return *instance;
    }

    // The live transport under key, else a new Transport that is registered
    // only if open(transport) succeeds; the caller tests the result with isOpen().
    template <typename Transport, typename Open>
    QSharedPointer<IIO> obtain(const QString& key, Open open)
    {
        if (QSharedPointer<IIO> shared = find(key))
            return shared;
        auto* transport = new Transport;
        QSharedPointer<IIO> handle = wrap(transport, key);
        if (!open(*transport))
            return handle;
        return insert(key, handle);
    }

    // The live transport registered under key, or null.
    QSharedPointer<IIO> find(const QString& key);
    // A handle owning transport; its deleter releases it from this registry.
    QSharedPointer<IIO> wrap(IIO* transport, const QString& key);
    // Registers handle under key and returns the handle to give out: another
    // live transport registered meanwhile by a concurrent caller wins.
    QSharedPointer<IIO> insert(const QString& key, const QSharedPointer<IIO>& handle);

private:
    void release(const QString& key, IIO* transport);

    struct Entry
    {
        QWeakPointer<IIO> handle;
        // Identity of the registered transport, still readable when the
        // weak reference has already expired.
        const IIO* transport = nullptr;
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

} // namespace IO
