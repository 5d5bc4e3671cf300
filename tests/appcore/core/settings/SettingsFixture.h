#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class AppSettings;

// A fresh working directory for one test: "settings.ini" there, the store
// re-read from it, warnings captured instead of printed.
class SettingsFixture
{
public:
    SettingsFixture();
    ~SettingsFixture();

    bool isValid() const;
    QString filePath() const;

    void writeIni(const QByteArray& text);
    // A file under tests/fixtures/settings.
    bool copyFixture(const QString& name);
    QByteArray iniText() const;
    // The file as written, parsed by a QSettings of its own.
    std::unique_ptr<QSettings> readBack() const;

    // Drops the store and builds it again from this directory.
    AppSettings* load();

    QStringList warnings() const;
    int warningsContaining(const QString& text) const;

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    QtMessageHandler m_previousHandler;
    mutable int m_readBackCount = 0;
};
