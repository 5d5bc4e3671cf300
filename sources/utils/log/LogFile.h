#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>

namespace Utils {

// The daily log "logs/log dd.MM.yyyy.log" of the working directory, named after
// the day the program started. Written from the GUI and the worker thread.
//
// The file stays bounded: continuous reading sends hundreds of frames a
// second. Frames are written while the file is below the frame limit, other
// entries up to 16 MB beyond it; one line says where either stopped, and the
// count of what was left out follows when the program ends.
//
// An entry goes into the file whole or not at all: one that a full disk cut
// is taken back out. What a failed write dropped is counted, and the count
// is written before the next entry the file takes.
class LogFile : public QObject
{
public:
    static LogFile* instance();

    // Appends the text and a line feed as one entry and flushes it.
    void write(const QString& text);
    // The same for a line of the serial monitor (a frame or an event).
    void writeFrame(const QString& text);

    // The file's path once the first entry opened it.
    QString fileName() const;
    // Bytes of the file up to which frames are written; the default fits
    // a day of ordinary work.
    static constexpr qint64 defaultFrameLimit = 32 * 1024 * 1024;
    void setFrameLimit(qint64 bytes);

    ~LogFile() override;

private:
    enum class Kind { Message, Frame };

    LogFile();
    // At the first entry, so that nothing it reports can reach a half-built instance.
    void open();
    void append(Kind kind, const QString& text);
    // Under the mutex: the count of dropped entries first, when there is one,
    // then the entry; an entry not written is counted.
    bool writeEntry(const QByteArray& entry);
    // Under the mutex: the bytes whole, or none of them.
    bool writeLocked(const QByteArray& entry);

    QFile m_file;
    mutable QMutex m_mutex;
    bool m_opened = false;
    bool m_failureReported = false;
    qint64 m_size = 0;
    qint64 m_frameLimit = defaultFrameLimit;
    qint64 m_framesLeftOut = 0;
    qint64 m_messagesLeftOut = 0;
    // Entries a failed write dropped, not yet said in the file.
    qint64 m_dropped = 0;
    // The file ends in part of an entry that could not be taken back.
    bool m_cut = false;
    QString m_writeError;
};

} // namespace Utils
