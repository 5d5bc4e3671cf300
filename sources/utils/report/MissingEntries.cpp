#include "MissingEntries.h"

#include <QCoreApplication>

#include <algorithm>

namespace Utils {

void MissingEntries::plan(quint32 first, quint32 last)
{
    m_planFirst = first;
    m_planLast = last;
}

void MissingEntries::asked(quint32 first, quint32 last, quint64 count)
{
    const quint64 range = last >= first ? quint64(last) - first + 1 : 0;
    m_waiting << Request{qMakePair(first, last), std::max(count, range)};
    m_asked = std::max(m_asked, last);
}

void MissingEntries::lost(quint32 first, quint32 last)
{
    m_lost << qMakePair(first, last);
    m_asked = std::max(m_asked, last);
}

void MissingEntries::answered(quint64 rows)
{
    if (m_waiting.isEmpty())
        return;
    const Range block = m_waiting.takeFirst().entries;
    const quint64 size = quint64(block.second) - block.first + 1;
    if (block.second >= block.first && rows < size)
        m_lost << qMakePair(quint32(block.first + rows), block.second);
}

void MissingEntries::unanswered(bool cancelled)
{
    if (m_waiting.isEmpty())
        return;
    m_lost << (cancelled ? m_waiting.takeLast() : m_waiting.takeFirst()).entries;
}

QVector<MissingEntries::Range> MissingEntries::ranges() const
{
    QVector<Range> blocks = m_lost;
    for (const Request& request : m_waiting)
        blocks << request.entries;
    if (m_asked < m_planLast)
        blocks << qMakePair(std::max(m_asked + 1, m_planFirst), m_planLast);
    std::sort(blocks.begin(), blocks.end());
    QVector<Range> merged;
    for (const Range& block : qAsConst(blocks)) {
        if (!merged.isEmpty() && quint64(merged.last().second) + 1 >= block.first)
            merged.last().second = std::max(merged.last().second, block.second);
        else
            merged << block;
    }
    return merged;
}

QString MissingEntries::line(const Range& range)
{
    return QCoreApplication::translate("QObject", "Entries %1 to %2 were not read.").arg(range.first).arg(range.second);
}

QStringList MissingEntries::lines() const
{
    QStringList lines;
    for (const Range& range : ranges())
        lines << line(range);
    return lines;
}

} // namespace Utils
