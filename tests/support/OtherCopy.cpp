/*
 * Drives a helper process through its pipes in two steps: start waits until it prints "loaded",
 * save sends "save" and waits for its end. Between the two a test can change the same settings
 * itself. save needs a start that returned true.
 */
#include "OtherCopy.h"

#include "TestPaths.h"

namespace TestSupport {

namespace {
// Generous: a loaded machine starts a process slowly; nothing waits this long
// when it goes well.
constexpr int waitMs = 60000;
} // namespace

OtherCopy::OtherCopy(const QString& folder, const QStringList& changes) : m_changes(changes)
{
    m_process.setWorkingDirectory(folder);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

OtherCopy::~OtherCopy()
{
    // A process that start left running and save never ended is killed here.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(waitMs);
    }
}

bool OtherCopy::start()
{
    m_process.start(settingswriterExe(), QStringList{QStringLiteral("--wait")} + m_changes);
    if (!m_process.waitForStarted(waitMs))
        return false;
    while (!m_process.canReadLine()) {
        // Fails also when the process ends early; data short of a full line keeps the loop going.
        if (!m_process.waitForReadyRead(waitMs))
            return false;
    }
    return m_process.readLine().trimmed() == "loaded";
}

bool OtherCopy::save()
{
    m_process.write("save\n");
    m_process.closeWriteChannel();
    const bool ended = m_process.waitForFinished(waitMs);
    m_errors = QString::fromUtf8(m_process.readAllStandardError());
    return ended && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool OtherCopy::run(const QString& folder, const QStringList& changes)
{
    OtherCopy copy(folder, changes);
    return copy.start() && copy.save();
}

} // namespace TestSupport
