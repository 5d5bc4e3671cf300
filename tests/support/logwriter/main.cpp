// Writes entries to the daily log of the working directory, as one run of the
// program would: "logwriter TEXT..." writes each text as one entry;
// "logwriter --threads N COUNT" has N threads write COUNT long entries each;
// "logwriter --frames LIMIT COUNT" writes COUNT frame lines with the frame
// limit at LIMIT bytes, then one message;
// "logwriter --full ROOM COUNT" writes one message, lets the file grow by
// ROOM bytes only (a disk about to be full), writes COUNT lines of 40 bytes,
// then gives the room back and writes one more message (exit code 2 where
// the file size cannot be limited).
#include "LogFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QVector>
#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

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
    if (args.size() == 3 && args.at(0) == QLatin1String("--frames")) {
        Utils::LogFile* log = Utils::LogFile::instance();
        log->setFrameLimit(args.at(1).toLongLong());
        const int count = args.at(2).toInt();
        for (int i = 0; i < count; ++i)
            log->writeFrame(QStringLiteral("frame %1 TX:\t7E A0 07 03 21 93 0F 01 7E").arg(i));
        log->write(QStringLiteral("after the frames"));
        return 0;
    }
    if (args.size() == 3 && args.at(0) == QLatin1String("--full")) {
#ifdef Q_OS_UNIX
        Utils::LogFile* log = Utils::LogFile::instance();
        log->write(QStringLiteral("before the disk filled"));
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit full = previous;
        full.rlim_cur = rlim_t(QFileInfo(log->fileName()).size() + args.at(1).toLongLong());
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &full) != 0)
            return 2;
        const int count = args.at(2).toInt();
        for (int i = 0; i < count; ++i)
            log->write(QStringLiteral("line %1 ").arg(i, 3, 10, QLatin1Char('0')).leftJustified(39, QLatin1Char('.')));
        setrlimit(RLIMIT_FSIZE, &previous);
        log->write(QStringLiteral("after the disk had room again"));
        return 0;
#else
        return 2;
#endif
    }
    for (const QString& text : args)
        Utils::LogFile::instance()->write(text);
    return 0;
}
