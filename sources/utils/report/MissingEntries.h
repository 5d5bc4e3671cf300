#pragma once

#include <QPair>
#include <QStringList>
#include <QVector>

namespace Utils {

// Which entries of a profile a read by entry numbers asked for and which of
// them came, so that a table of what was read says what it lacks. Requests
// are answered in the order they were made.
class MissingEntries
{
public:
    using Range = QPair<quint32, quint32>;

    void clear() { *this = MissingEntries(); }
    // The entries the read is to cover: those never asked for are missing too.
    void plan(quint32 first, quint32 last);
    // A request for the entries was queued, or could not be sent. `count`:
    // the entries the request asked for, when more than first to last (a
    // range past the entries the meter holds).
    void asked(quint32 first, quint32 last, quint64 count = 0);
    void lost(quint32 first, quint32 last);
    // The oldest request still waiting ended with `rows` entries taken (0:
    // refused, failed or cancelled). A meter answers from the first entry
    // asked, so a short answer lacks the last ones.
    void answered(quint64 rows);
    // A request ended without an answer. The meter answers one request at a
    // time, in the order asked: one whose exchange failed (an exception
    // response, a lost link) is the oldest still waiting. Cancelling takes
    // the requests still queued, not the one the meter is answering: a
    // cancelled one is the newest still waiting.
    void unanswered(bool cancelled);
    bool isWaiting() const { return !m_waiting.isEmpty(); }
    // How many entries the oldest request still waiting asked for: the most
    // its answer may bring. -1 with none waiting.
    qint64 answerLimit() const { return m_waiting.isEmpty() ? -1 : qint64(m_waiting.first().count); }

    // The entries not read, merged, in order: lost, short, still waiting or
    // never asked for.
    QVector<Range> ranges() const;
    // The line a table of what was read carries for each range.
    static QString line(const Range& range);
    QStringList lines() const;

private:
    struct Request {
        Range entries;
        quint64 count; // entries asked for
    };
    QVector<Request> m_waiting;
    QVector<Range> m_lost;
    quint32 m_planFirst = 0;
    quint32 m_planLast = 0;
    // The last entry a request was made for (or lost) so far.
    quint32 m_asked = 0;
};

} // namespace Utils
