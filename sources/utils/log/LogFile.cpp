#include "LogFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMutexLocker>

namespace Utils {

namespace {
// Taken before main() runs, so a run that passes midnight keeps its file.
const QString startPath = QStringLiteral("logs/log %1.%2")
                              .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                   QStringLiteral("log"));
} // namespace

LogFile* LogFile::instance()
{
    static LogFile file;
    return &file;
}

LogFile::LogFile() = default;

LogFile::~LogFile() = default;

void LogFile::open()
{
    QDir().mkpath(QStringLiteral("logs"));
    m_file.setFileName(QDir::current().absoluteFilePath(startPath));
    m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void LogFile::write(const QString& text)
{
    // A message raised by this very write (Qt's own warnings about the file)
    // comes back here through the message handler: it is not logged.
    thread_local bool writing = false;
    if (writing)
        return;

    QString failure;
    {
        QMutexLocker lock(&m_mutex);
        writing = true;
        if (!m_opened) {
            m_opened = true;
            open();
        }
        QByteArray entry = text.toUtf8();
        entry.append('\n');
        const bool written = m_file.isOpen() && m_file.write(entry) == entry.size() && m_file.flush();
        if (!written && !m_failureReported) {
            m_failureReported = true;
            failure = m_file.errorString();
        }
        writing = false;
    }
    // Outside the lock: the message handler writes this warning to the log too.
    if (!failure.isEmpty())
        qWarning().noquote() << QCoreApplication::translate("Utils::LogFile", "Cannot write the log file %1: %2")
                                    .arg(m_file.fileName(), failure);
}

} // namespace Utils
