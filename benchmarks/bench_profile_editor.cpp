// Reads a load profile (10,000 entries x 8 columns by default) from the
// simulated meter over TCP loopback, either bare (the protocol stack alone,
// one request per block, each sent when the one before ended) or through the
// profile editor shown offscreen ("All" + "Read", the application core in its
// worker thread as in the program). Both ask for the same entries per
// request. The meter runs in a child process, so the CPU time shown is the
// client's alone. Prints wall and CPU time, frames and peak memory of one
// mode; bench_profile_editor_ab.py runs both modes interleaved.
//
//   bench_profile_editor --mode bare|editor [--block N] [--entries N]
//
// --block is the entries per request, 0 for the whole buffer in one.
#include "AppSettings.h"
#include "BenchAppCore.h"
#include "BenchBareRead.h"
#include "BenchChildMeter.h"
#include "BenchLoadProfile.h"
#include "EditorProfileGeneric.h"
#include "ProfileGenericModel.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

using Bench::ProfileName;
using Bench::Columns;

int fail(const char* what)
{
    std::fprintf(stderr, "bench_profile_editor: %s\n", what);
    return 1;
}

int serve(QCoreApplication& app, int entries)
{
    SimDlmsServer server;
    Bench::addLoadProfile(server, entries);
    SimMeter meter;
    attachDlmsServer(&meter, &server);
    return Bench::serveUntilInputCloses(app, meter);
}

// The editor as the engineer uses it: "All", then "Read".
const char* readEditor(int port, int block, int entries, Bench::ReadFigures& figures)
{
    Bench::ConnectedCore connected;
    if (const char* error = connected.connect(port))
        return error;
    ProfileGenericSettings& settings = *AppSettings::instance()->profileGenericSettings();
    settings.blockRead = block > 0;
    settings.blockSize = block;

    EditorProfileGeneric editor(connected.core(), ProfileName);
    editor.resize(1200, 700);
    editor.show();
    QCoreApplication::processEvents();
    editor.findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
    auto* read = editor.findChild<QPushButton*>(QStringLiteral("pushButtonReadData"));
    if (!read || !read->isEnabled())
        return "the editor cannot read";

    connected.framesSent = connected.framesReceived = 0;
    const QString self = QString::number(gettid());
    const double windowBefore = Bench::threadCpuSeconds().value(self);
    const double cpuBefore = Bench::cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // From the event loop, as a click would.
    QTimer::singleShot(0, read, &QPushButton::click);
    ProfileGenericModel* model = editor.model();
    if (!Bench::waitFor([&] { return model->rowCount() >= entries && connected.core()->isReady(); }, 3600 * 1000))
        return "the read did not end";
    // What the engineer sees: the last rows painted.
    QCoreApplication::processEvents();
    figures.wall = double(wall.nsecsElapsed()) / 1e9;
    figures.cpu = Bench::cpuSeconds() - cpuBefore;
    figures.windowCpu = Bench::threadCpuSeconds().value(self) - windowBefore;
    figures.framesSent = connected.framesSent;
    figures.framesReceived = connected.framesReceived;
    figures.rows = model->rowCount();
    connected.disconnect();
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    QCommandLineParser parser;
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("bare or editor."),
                                        QStringLiteral("mode"), QStringLiteral("editor"));
    const QCommandLineOption entriesOption(QStringLiteral("entries"), QStringLiteral("Profile entries."),
                                           QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption blockOption(QStringLiteral("block"),
                                         QStringLiteral("Entries per request, 0 for the whole buffer."),
                                         QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the meter (internal)."));
    parser.addOptions({modeOption, entriesOption, blockOption, serveOption});
    parser.addHelpOption();
    parser.process(app);
    const QString mode = parser.value(modeOption);
    const int entries = parser.value(entriesOption).toInt();
    const int block = parser.value(blockOption).toInt();
    if (entries <= 0 || block < 0 || (mode != QLatin1String("bare") && mode != QLatin1String("editor")))
        return fail("bad option");
    if (parser.isSet(serveOption))
        return serve(app, entries);

    // A working folder of its own: settings, the daily log and any workbook.
    QTemporaryDir folder;
    QProcess meterProcess;
    const int port = Bench::startChildMeterInFolder(folder, meterProcess, entries);
    if (port == 0)
        return fail("no working folder, or the meter did not start");

    Bench::ReadFigures figures;
    const char* error = mode == QLatin1String("bare") ? Bench::readBare(port, ProfileName, entries, block, figures)
                                                      : readEditor(port, block, entries, figures);
    const QByteArray meterReport = Bench::stopChildMeter(meterProcess);
    if (error)
        return fail(error);
    if (figures.rows != entries)
        return fail("the entries did not come back whole");

    std::printf("profile %s: %d entries x %d columns, %s\n", qPrintable(mode), entries, Columns,
                block > 0 ? qPrintable(QStringLiteral("blocks of %1").arg(block)) : "whole buffer");
    std::printf("wall time          %.3f s\n", figures.wall);
    std::printf("client CPU time    %.3f s (user + system)\n", figures.cpu);
    std::printf("  of it the window's thread %.2f s\n", figures.windowCpu);
    std::printf("frames client->meter %lld, meter->client %lld\n", figures.framesSent, figures.framesReceived);
    std::printf("peak memory        %ld KiB\n", Bench::peakKiB());
    std::printf("%s\n", meterReport.constData());
    return 0;
}
