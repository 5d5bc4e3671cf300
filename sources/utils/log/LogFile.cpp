#include "LogFile.h"

#include "TimeFormats.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

#include <cerrno>

namespace Utils {

namespace {
// Taken before main() runs, so a run that passes midnight keeps its file.
const QString startPath = QStringLiteral("logs/log %1.%2")
                              .arg(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                   QStringLiteral("log"));
// What messages may add once frames stopped: a storm of warnings is bounded too.
constexpr qint64 messageRoom = 16 * 1024 * 1024;

// A note of the log's own, as one line stamped with the time.
QByteArray noteLine(const QString& text)
{
    return (QDateTime::currentDateTime().toString(DATE_TIME_FORMAT) + QLatin1Char(' ') + text).toUtf8() + '\n';
}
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
    if (m_framesLeftOut > 0)
        writeEntry(noteLine(
            QCoreApplication::translate("Utils::LogFile", "Frames left out of this log: %1.").arg(m_framesLeftOut)));
    if (m_messagesLeftOut > 0)
        writeEntry(noteLine(QCoreApplication::translate("Utils::LogFile", "Messages left out of this log: %1.")
                                .arg(m_messagesLeftOut)));
    if (m_dropped > 0)
        writeEntry(QByteArray());
}

void LogFile::open()
{
    QDir().mkpath(QStringLiteral("logs"));
    m_file.setFileName(QDir::current().absoluteFilePath(startPath));
    // Unbuffered: a write the disk refused leaves nothing behind to be
    // written later, glued onto another entry.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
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

bool LogFile::writeEntry(const QByteArray& entry)
{
    if (m_dropped > 0) {
        const QByteArray note = noteLine(
            QCoreApplication::translate("Utils::LogFile", "Lines that could not be written to this log: %1.")
                .arg(m_dropped));
        if (!writeLocked(note)) {
            m_dropped += entry.isEmpty() ? 0 : 1;
            return false;
        }
        m_dropped = 0;
    }
    if (entry.isEmpty() || writeLocked(entry))
        return true;
    ++m_dropped;
    return false;
}

bool LogFile::writeLocked(const QByteArray& entry)
{
    if (!m_file.isOpen()) {
        m_writeError = m_file.errorString();
        return false;
    }
    // An entry after a cut one starts a line of its own.
    const QByteArray bytes = m_cut ? '\n' + entry : entry;
    const qint64 before = m_file.size();
    errno = 0;
    const qint64 written = m_file.write(bytes);
    const int code = errno;
    if (written == bytes.size()) {
        m_size += bytes.size();
        m_cut = false;
        return true;
    }
    // The disk took part of the entry: it is taken back out, unless another
    // instance of the program has written behind it since.
    if (written > 0 && !(m_file.size() == before + written && m_file.resize(before)))
        m_cut = true;
    m_writeError = m_file.error() != QFileDevice::NoError || code == 0 ? m_file.errorString() : qt_error_string(code);
    return false;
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
                written = writeEntry(noteLine(QCoreApplication::translate("Utils::LogFile", note)));
            }
        } else {
            QByteArray entry = text.toUtf8();
            entry.append('\n');
            written = writeEntry(entry);
        }
        if (!written && !m_failureReported) {
            m_failureReported = true;
            failure = m_writeError;
        }
        writing = false;
    }
    // Outside the lock: the message handler writes this warning to the log too.
    if (!failure.isEmpty())
        qWarning().noquote() << QCoreApplication::translate("Utils::LogFile", "Cannot write the log file %1: %2")
                                    .arg(m_file.fileName(), failure);
}

} // namespace Utils
