/*
 * Declares what the dictionary tests use to work in a folder of their own and to build dictionary
 * records in one call.
 */
#pragma once

#include "DictionaryCollection.h"
#include "FileSizeLimit.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace DictionaryTest {

// Makes a fresh temporary folder the working directory for its lifetime, so
// that "dictionaries" and "settings.ini" land there.
class TemporaryWorkingDir
{
public:
    TemporaryWorkingDir();
    ~TemporaryWorkingDir();
    // A copy would restore the previous directory a second time, so copying is ruled out.
    TemporaryWorkingDir(const TemporaryWorkingDir&) = delete;
    TemporaryWorkingDir& operator=(const TemporaryWorkingDir&) = delete;

    // To be checked before files are written, as otherwise they may land in the previous
    // directory.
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

// The default type 255 is the one the writer leaves out of the file.
Dictionary::Attribute attribute(int number, quint8 access, quint8 type = 255,
                                const QString& description = QString());
Dictionary::Method method(quint8 number, quint8 access, const QString& description = QString());
Dictionary::Object object(const QString& obis, quint16 classId, const QString& name = QString());

using TestSupport::FileSizeLimit;

} // namespace DictionaryTest
