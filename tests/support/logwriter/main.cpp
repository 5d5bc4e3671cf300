// Writes entries to the daily log of the working directory, as one run of the
// program would: "logwriter TEXT..." writes each text as one entry;
// "logwriter --threads N COUNT" has N threads write COUNT long entries each.
#include "LogFile.h"

#include <QCoreApplication>
#include <QThread>
#include <QVector>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("--threads")) {
        const int threads = args.at(1).toInt();
        const int count = args.at(2).toInt();
        QVector<QThread*> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([t, count] {
                // Long entries, so that an unguarded write would be split.
                const QString filler(4000, QLatin1Char('a' + t % 26));
                for (int i = 0; i < count; ++i)
                    Utils::LogFile::instance()->write(QStringLiteral("%1 %2 %3").arg(t).arg(i).arg(filler));
            });
        }
        for (QThread* worker : workers)
            worker->start();
        for (QThread* worker : workers) {
            worker->wait();
            delete worker;
        }
        return 0;
    }
    for (const QString& text : args)
        Utils::LogFile::instance()->write(text);
    return 0;
}
