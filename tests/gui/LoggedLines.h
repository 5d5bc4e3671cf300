#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>

// What the program logged while this lives: the history and the log file
// take the same lines.
class LoggedLines
{
public:
    LoggedLines() : m_previous(qInstallMessageHandler(note)) { lines().clear(); }
    ~LoggedLines() { qInstallMessageHandler(m_previous); }
    LoggedLines(const LoggedLines&) = delete;
    LoggedLines& operator=(const LoggedLines&) = delete;

    // The first line that starts with start and holds part, or a null text.
    QString find(const QString& start, const QString& part) const
    {
        const auto it = std::find_if(lines().cbegin(), lines().cend(), [&](const QString& line) {
            return line.startsWith(start) && line.contains(part);
        });
        return it == lines().cend() ? QString() : *it;
    }
    bool contains(const QString& start, const QString& end) const
    {
        return std::any_of(lines().cbegin(), lines().cend(),
                           [&](const QString& line) { return line.startsWith(start) && line.endsWith(end); });
    }
    // The lines that start with start.
    int count(const QString& start) const
    {
        return int(std::count_if(lines().cbegin(), lines().cend(),
                                 [&](const QString& line) { return line.startsWith(start); }));
    }
    QString all() const { return lines().join(QLatin1Char('\n')); }

private:
    static QStringList& lines()
    {
        static QStringList seen;
        return seen;
    }
    static void note(QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; }
    QtMessageHandler m_previous;
};
