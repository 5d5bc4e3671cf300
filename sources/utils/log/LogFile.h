#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>

namespace Utils {

// The daily log "logs/log dd.MM.yyyy.log" of the working directory, named after
// the day the program started. Written from the GUI and the worker thread.
class LogFile : public QObject
{
public:
    static LogFile* instance();

    // Appends the text and a line feed as one entry and flushes it.
    void write(const QString& text);

    ~LogFile() override;

private:
    LogFile();
    // At the first entry, so that nothing it reports can reach a half-built instance.
    void open();

    QFile m_file;
    QMutex m_mutex;
    bool m_opened = false;
    bool m_failureReported = false;
};

} // namespace Utils
