/*
 * Gives a test its own working directory and settings store, and records Qt warnings through a
 * process-wide message handler. The directory change comes before the store is re-read, so a
 * relative file name leads to the temporary copy. Text put in with writeIni() counts as loaded
 * only after load().
 */
#include "GuiFixture.h"

#include "AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

GuiFixture::GuiFixture()
    : m_previousDir(QDir::currentPath()), m_palette(QApplication::palette()), m_styleSheet(qApp->styleSheet())
{
    QDir::setCurrent(m_dir.path());
    AppSettings::reloadForTests();
}

GuiFixture::~GuiFixture()
{
    // Runs while the temporary directory is still current. The directory itself goes only when
    // m_dir is destroyed, after this body has moved the process out of it.
    AppSettings::reloadForTests();
    QApplication::setPalette(m_palette);
    qApp->setStyleSheet(m_styleSheet);
    QDir::setCurrent(m_previousDir);
}

bool GuiFixture::isValid() const
{
    // The temporary path may run through a symbolic link, while the current path comes back
    // resolved, so the canonical form is compared.
    return m_dir.isValid() && QDir::currentPath() == QDir(m_dir.path()).canonicalPath();
}

QString GuiFixture::path(const QString& name) const
{
    return m_dir.filePath(name);
}

void GuiFixture::writeIni(const QByteArray& text)
{
    QFile file(path(QStringLiteral("settings.ini")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
}

QByteArray GuiFixture::iniText() const
{
    QFile file(path(QStringLiteral("settings.ini")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QVariantMap GuiFixture::iniValues() const
{
    // A copy under a new name each time, so no cached QSettings answers.
    const QString copy = path(QStringLiteral("readback-%1.ini").arg(++m_readBacks));
    // QFile::copy never overwrites, another reason for the counter: readback-1.ini, then
    // readback-2.ini. Without a settings.ini the copy fails and the map is empty.
    QFile::copy(path(QStringLiteral("settings.ini")), copy);
    QSettings file(copy, QSettings::IniFormat);
    QVariantMap values;
    const QStringList keys = file.allKeys();
    for (const QString& key : keys)
        values.insert(key, file.value(key));
    return values;
}

AppSettings* GuiFixture::load()
{
    AppSettings::reloadForTests();
    return AppSettings::instance();
}

namespace {
// One list for the process, since a message handler is a plain function without an object; a new
// WarningCapture empties it.
QStringList captured;

void capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        captured.append(text);
}
} // namespace

WarningCapture::WarningCapture()
{
    captured.clear();
    m_previous = qInstallMessageHandler(capture);
}

WarningCapture::~WarningCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList WarningCapture::messages() const
{
    return captured;
}

void WarningCapture::clear()
{
    captured.clear();
}
