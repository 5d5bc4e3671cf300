// Runs the program's message handler in a process of its own, for what a test
// process cannot survive or observe: "messageprobe print TEXT" sends TEXT as a
// warning; "messageprobe fatal TEXT" a fatal message from the GUI thread, whose
// box is described on standard error and answered; "messageprobe thread-fatal
// TEXT" a fatal message from another thread. Both fatal modes keep an error
// history, so the line reaches the daily log of the working directory.
#include "MessageHandler.h"
#include "WidgetErrorLogging.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    qInstallMessageHandler(messageHandler);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString mode = args.at(1);
    const QString text = args.at(2);

    if (mode == QLatin1String("print")) {
        qWarning().noquote() << text;
        return 0;
    }

    WidgetErrorLogging history;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        std::fprintf(stderr, "box %d|%s|%s\n", int(box->icon()), qPrintable(box->windowTitle()),
                     qPrintable(box->text()));
        std::fflush(stderr);
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(20);

    if (mode == QLatin1String("fatal")) {
        QTimer::singleShot(0, [text] { qFatal("%s", qPrintable(text)); });
    } else if (mode == QLatin1String("thread-fatal")) {
        QThread* worker = QThread::create([text] { qFatal("%s", qPrintable(text)); });
        worker->start();
    } else {
        return 2;
    }
    // Never reached normally: the fatal message ends the process first.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(3); });
    return app.exec();
}
