#pragma once

#include "DictionaryCollection.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace DictionaryTest {

// Makes a fresh temporary folder the working directory for its lifetime, so
// that "dictionaries" and "settings.ini" land there.
class TemporaryWorkingDir
{
public:
    TemporaryWorkingDir();
    ~TemporaryWorkingDir();
    TemporaryWorkingDir(const TemporaryWorkingDir&) = delete;
    TemporaryWorkingDir& operator=(const TemporaryWorkingDir&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }

private:
    QString m_previous;
    QTemporaryDir m_dir;
    bool m_valid = false;
};

QString fixture(const QString& name);
QByteArray readAll(const QString& path);
bool writeFile(const QString& path, const QByteArray& content);

Dictionary::Attribute attribute(int number, quint8 access, quint8 type = 255,
                                const QString& description = QString());
Dictionary::Method method(quint8 number, quint8 access, const QString& description = QString());
Dictionary::Object object(const QString& obis, quint16 classId, const QString& name = QString());

#ifdef Q_OS_UNIX
// Makes writes beyond the limit fail as on a full disk, for this process only.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit reduced = m_previous;
        reduced.rlim_cur = limit;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = setrlimit(RLIMIT_FSIZE, &reduced) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool isActive() const { return m_active; }

private:
    rlimit m_previous {};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};
#endif

} // namespace DictionaryTest
