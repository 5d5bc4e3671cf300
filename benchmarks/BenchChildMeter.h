#pragma once

// What the benchmarks that run the simulated meter in a child process share:
// the meter's side serves until its standard input closes, so that the
// client's CPU time is its own.

#include "BenchMeasures.h"
#include "SimMeter.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>

#include <sched.h>
#include <unistd.h>

#include <cstdio>

namespace Bench {

// KALVIO_BENCH_METER_CPU=N pins every thread of the meter's process to
// processor N, so that two runs compared place the meter alike (the client
// is pinned by whoever starts it, e.g. taskset).
inline void pinMeterIfAsked()
{
    bool ok = false;
    const int cpu = qEnvironmentVariableIntValue("KALVIO_BENCH_METER_CPU", &ok);
    if (!ok || cpu < 0 || cpu >= CPU_SETSIZE)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        if (sched_setaffinity(task.toInt(), sizeof set, &set) != 0)
            std::fprintf(stderr, "the meter could not be pinned to processor %d\n", cpu);
    }
}

// The child's side: prints the port, serves until the parent closes the
// child's input, then prints the child's own CPU time.
inline int serveUntilInputCloses(QCoreApplication& app, SimMeter& meter)
{
    pinMeterIfAsked();
    if (!meter.listen())
        return 1;
    std::printf("port %d\n", meter.port());
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            std::printf("meter CPU %.3f s\n", cpuSeconds());
            std::fflush(stdout);
            app.quit();
        }
    });
    return app.exec();
}

// The parent's side: starts this program again with the arguments and
// returns the port the child listens on, or 0.
inline int startChildMeter(QProcess& process, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    QByteArray banner;
    while (!banner.contains('\n') && process.waitForReadyRead(30000))
        banner += process.readAllStandardOutput();
    const QRegularExpressionMatch port =
        QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromLatin1(banner));
    return port.hasMatch() ? port.captured(1).toInt() : 0;
}

// Moves into a fresh working folder (the run's settings, log and files) and
// starts the meter child with --serve --entries N; the port, or 0.
inline int startChildMeterInFolder(QTemporaryDir& folder, QProcess& process, int entries)
{
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 0;
    return startChildMeter(process, {QStringLiteral("--serve"), QStringLiteral("--entries"), QString::number(entries)});
}

// Closes the child's input and returns what it printed last (its CPU time).
inline QByteArray stopChildMeter(QProcess& process)
{
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return process.readAllStandardOutput().trimmed();
}

} // namespace Bench
