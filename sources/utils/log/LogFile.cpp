#include "LogFile.h"

#include "TimeFormats.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

namespace Utils {

namespace {
// Taken before main() runs, so a run that passes midnight keeps its file.
const QString startPath = QStringLiteral("logs/log %1.%2")
                              .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                   QStringLiteral("log"));
// What messages may add once frames stopped: a storm of warnings is bounded too.
constexpr qint64 messageRoom = 16 * 1024 * 1024;
} // namespace

LogFile* LogFile::instance()
{
    static LogFile file;
    return &file;
}

LogFile::LogFile() = default;

LogFile::~LogFile()
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    const QString time = QDateTime::currentDateTime().toString(DATE_TIME_FORMAT) + QLatin1Char(' ');
    if (m_framesLeftOut > 0)
        m_file.write((time + QCoreApplication::translate("Utils::LogFile", "Frames left out of this log: %1.")
                                 .arg(m_framesLeftOut))
                         .toUtf8()
                     + '\n');
    if (m_messagesLeftOut > 0)
        m_file.write((time + QCoreApplication::translate("Utils::LogFile", "Messages left out of this log: %1.")
                                 .arg(m_messagesLeftOut))
                         .toUtf8()
                     + '\n');
    m_file.flush();
}

void LogFile::open()
{
    QDir().mkpath(QStringLiteral("logs"));
    m_file.setFileName(QDir::current().absoluteFilePath(startPath));
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        m_size = m_file.size();
}

QString LogFile::fileName() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.fileName();
}

void LogFile::setFrameLimit(qint64 bytes)
{
    QMutexLocker lock(&m_mutex);
    m_frameLimit = bytes;
}

void LogFile::write(const QString& text)
{
    append(Kind::Message, text);
}

void LogFile::writeFrame(const QString& text)
{
    append(Kind::Frame, text);
}

bool LogFile::writeLocked(const QByteArray& entry)
{
    const bool written = m_file.isOpen() && m_file.write(entry) == entry.size() && m_file.flush();
    if (written)
        m_size += entry.size();
    return written;
}

void LogFile::append(Kind kind, const QString& text)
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
        const qint64 limit = kind == Kind::Frame ? m_frameLimit : m_frameLimit + messageRoom;
        qint64& leftOut = kind == Kind::Frame ? m_framesLeftOut : m_messagesLeftOut;
        bool written = true;
        if (m_size >= limit) {
            // The first one left out says so; the count comes at the end.
            if (leftOut++ == 0 && m_file.isOpen()) {
                const char* note =
                    kind == Kind::Frame ? QT_TRANSLATE_NOOP("Utils::LogFile",
                                                            "The log has reached its size limit: frames are left out "
                                                            "of it from here on. The serial monitor still shows "
                                                            "every frame.")
                                        : QT_TRANSLATE_NOOP("Utils::LogFile",
                                                            "The log has reached its size limit: messages are left out "
                                                            "of it from here on. The history pane still shows them.");
                const QString line = QDateTime::currentDateTime().toString(DATE_TIME_FORMAT) + QLatin1Char(' ')
                                   + QCoreApplication::translate("Utils::LogFile", note);
                written = writeLocked(line.toUtf8() + '\n');
            }
        } else {
            QByteArray entry = text.toUtf8();
            entry.append('\n');
            written = writeLocked(entry);
        }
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
