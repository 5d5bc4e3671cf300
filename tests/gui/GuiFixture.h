#pragma once

#include <QByteArray>
#include <QPalette>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

class AppSettings;

// A fresh working directory with its own "settings.ini", the store re-read
// from it; on destruction the previous directory, application palette and
// style sheet come back.
class GuiFixture
{
public:
    GuiFixture();
    ~GuiFixture();
    GuiFixture(const GuiFixture&) = delete;
    GuiFixture& operator=(const GuiFixture&) = delete;

    bool isValid() const;
    QString path(const QString& name) const;

    void writeIni(const QByteArray& text);
    QByteArray iniText() const;
    // Every key of the file as written, "Group/key" to value.
    QVariantMap iniValues() const;

    AppSettings* load();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    QPalette m_palette;
    QString m_styleSheet;
    mutable int m_readBacks = 0;
};

// Collects warnings and critical messages instead of printing them.
class WarningCapture
{
public:
    WarningCapture();
    ~WarningCapture();
    WarningCapture(const WarningCapture&) = delete;
    WarningCapture& operator=(const WarningCapture&) = delete;

    QStringList messages() const;
    void clear();

private:
    QtMessageHandler m_previous;
};
