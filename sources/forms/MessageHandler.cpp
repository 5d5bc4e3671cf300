#include "MessageHandler.h"

#include "TimeFormats.h"
#include "WidgetErrorLogging.h"

#include <QApplication>
#include <QMessageBox>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const QString warningSign = QStringLiteral("\u26A0");

// Both threads print; a line must not be cut by another.
QMutex outputMutex;

bool inGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return qobject_cast<const QApplication*>(application) && QThread::currentThread() == application->thread();
}

} // namespace

QString messageLine(QtMsgType type, const QDateTime& time, const QString& text)
{
    QStringList parts{time.toString(DATE_TIME_FORMAT)};
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        parts.append(warningSign);
    parts.append(text);
    return parts.join(QLatin1Char(' '));
}

void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const QString line = messageLine(type, QDateTime::currentDateTime(), text);
    {
        QMutexLocker lock(&outputMutex);
        QTextStream out(stdout);
        out << text << '\n';
        out.flush();
    }
    // Safe from any thread: the pane is reached through the GUI thread.
    WidgetErrorLogging::append(line);

    if (type != QtFatalMsg)
        return;
    // A box needs the GUI thread; another thread has logged the line and ends here.
    if (inGuiThread())
        QMessageBox::critical(nullptr, QCoreApplication::translate("QObject", "Error"), text, QMessageBox::Ok);
    std::abort();
}
