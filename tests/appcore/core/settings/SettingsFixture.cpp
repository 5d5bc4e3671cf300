/*
 * Gives a test its own directory to run in, with a settings.ini it can write and inspect, and
 * records the warnings logged meanwhile. The constructor switches directory and message handler
 * before reloading AppSettings, and the destructor puts both back. A test prepares the file, calls
 * load() to get the settings, then checks the file or the warnings.
 */
#include "SettingsFixture.h"

#include "AppSettings.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

namespace {
// Kept at file level because a Qt message handler is a plain function with no object to reach; all
// fixtures share it, and each new one clears it.
QStringList capturedWarnings;

void captureMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Other message types are dropped, as the previous handler isn't called.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        capturedWarnings.append(text);
}
} // namespace

SettingsFixture::SettingsFixture()
{
    m_previousDir = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    capturedWarnings.clear();
    m_previousHandler = qInstallMessageHandler(captureMessages);
    AppSettings::reloadForTests();
}

SettingsFixture::~SettingsFixture()
{
    // Reloads while the fixture's directory and handler are still in place, and leaves the
    // directory before m_dir is destroyed.
    AppSettings::reloadForTests();
    qInstallMessageHandler(m_previousHandler);
    QDir::setCurrent(m_previousDir);
}

bool SettingsFixture::isValid() const
{
    // Compares with the canonical path because the current path may come back with symbolic links
    // resolved.
    return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
}

QString SettingsFixture::filePath() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

void SettingsFixture::writeIni(const QByteArray& text)
{
    QFile file(filePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

bool SettingsFixture::copyFixture(const QString& name)
{
    QFile source(TestSupport::fixturePath(QStringLiteral("settings/")) + name);
    // Opened before writeIni() truncates anything, so a missing fixture leaves the present
    // settings.ini as it was.
    if (!source.open(QIODevice::ReadOnly))
        return false;
    writeIni(source.readAll());
    return true;
}

QByteArray SettingsFixture::iniText() const
{
    QFile file(filePath());
    // A missing file and an empty one both give an empty result.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<QSettings> SettingsFixture::readBack() const
{
    // A new name each time, so no cached copy of the store's file is reused.
    const QString copy = m_dir.filePath(QStringLiteral("readback-%1.ini").arg(++m_readBackCount));
    // QFile::copy doesn't overwrite, which also calls for a fresh name. Without a settings.ini
    // there is no copy, and the returned QSettings has no keys.
    QFile::copy(filePath(), copy);
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

AppSettings* SettingsFixture::load()
{
    AppSettings::reloadForTests();
    return AppSettings::instance();
}

QStringList SettingsFixture::warnings() const
{
    return capturedWarnings;
}

int SettingsFixture::warningsContaining(const QString& text) const
{
    int count = 0;
    for (const QString& warning : capturedWarnings) {
        // Counts messages, not occurrences: a warning holding the text twice adds one, and an
        // empty text matches every warning.
        if (warning.contains(text))
            ++count;
    }
    return count;
}
