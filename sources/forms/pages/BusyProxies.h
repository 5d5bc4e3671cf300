#pragma once

#include <QObject>
#include <QSet>

// The proxies of a page with requests outstanding, from their readiness
// reports. A set, not a count: a proxy replaced while busy cannot leave the
// page greyed for good once it is taken out.
class BusyProxies
{
public:
    // True when no proxy is busy any more.
    bool report(const QObject* proxy, bool ready)
    {
        if (ready)
            m_busy.remove(proxy);
        else if (proxy)
            m_busy.insert(proxy);
        return m_busy.isEmpty();
    }
    bool isIdle() const { return m_busy.isEmpty(); }
    void remove(const QObject* proxy) { m_busy.remove(proxy); }
    void clear() { m_busy.clear(); }

private:
    QSet<const QObject*> m_busy;
};
