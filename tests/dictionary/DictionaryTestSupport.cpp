/*
 * Implements the helpers that the dictionary tests share: a temporary working directory,
 * whole-file reading and writing, and builders that turn a few arguments into dictionary records.
 * Fields without an argument keep the record's own defaults.
 */
#include "DictionaryTestSupport.h"
#include "TestPaths.h"

#include <QFile>

namespace DictionaryTest {

TemporaryWorkingDir::TemporaryWorkingDir()
    : m_previous(QDir::currentPath())
{
    // The directory is changed only if the temporary folder exists; either failure leaves the
    // object invalid.
    m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TemporaryWorkingDir::~TemporaryWorkingDir()
{
    // This runs before m_dir is destroyed, so the process has left the folder when QTemporaryDir
    // removes it.
    QDir::setCurrent(m_previous);
}

QString fixture(const QString& name)
{
    return TestSupport::fixturePath(QStringLiteral("dictionary/")) + name;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(content) == content.size();
}

Dictionary::Attribute attribute(int number, quint8 access, quint8 type, const QString& description)
{
    Dictionary::Attribute result;
    result.number = number;
    result.access = access;
    result.type = type;
    result.description = description;
    return result;
}

Dictionary::Method method(quint8 number, quint8 access, const QString& description)
{
    Dictionary::Method result;
    result.number = number;
    result.access = access;
    result.description = description;
    return result;
}

Dictionary::Object object(const QString& obis, quint16 classId, const QString& name)
{
    Dictionary::Object result;
    result.logicalName = DLMS::Obis(obis);
    result.classId = classId;
    result.name = name;
    return result;
}

} // namespace DictionaryTest
