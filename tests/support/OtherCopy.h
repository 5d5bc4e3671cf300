#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace TestSupport {

// A second copy of the program on the settings of a folder: the settingswriter
// helper, in a process of its own. It loads the settings (and reads the
// password histories) when started, and makes its changes ("Group/key=value",
// "Group/key+=value" for the front of a list) and saves their groups when told.
class OtherCopy
{
public:
    OtherCopy(const QString& folder, const QStringList& changes);
    ~OtherCopy();
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Starts it; true once it has loaded the settings.
    bool start();
    // Lets it change and save; true once it has ended, saved.
    bool save();
    // What it said on its error stream, for a failure's message.
    QString errors() const { return m_errors; }

    // Loads, changes and saves at once.
    static bool run(const QString& folder, const QStringList& changes);

private:
    QProcess m_process;
    QStringList m_changes;
    QString m_errors;
};

} // namespace TestSupport
