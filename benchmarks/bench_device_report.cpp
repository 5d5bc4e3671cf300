// Runs the device report of one journal (10,000 entries by default) in blocks
// of 100 entries, offscreen, against the simulated meter over TCP loopback,
// and saves the workbook. The meter runs in a child process, so the CPU time
// shown is the client's alone; the application core runs in its worker
// thread as in the program. Prints the wall time of the reading and of the
// save, the client's CPU time, the frames each way, the longest stall of the
// window's event loop while reading (taken from its poll, without a timer of
// the benchmark's own) and the peak memory.
//
//   bench_device_report [--mode report|bare] [--entries N] [--block N] [--workbook PATH]
//
// --workbook keeps the saved workbook under PATH (to compare its content).
// --mode bare reads the same entries, in the same blocks, with the protocol
// stack alone (the figure the report is measured against).
#include "AppSettings.h"
#include "BenchAppCore.h"
#include "BenchBareRead.h"
#include "BenchChildMeter.h"
#include "DialogDeviceReport.h"
#include "DlmsAppCore.h"
#include "ModalAnswerer.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>


#include <cstdio>
#include <ctime>
#include <dlfcn.h>

namespace {

const DLMS::Obis JournalName(QStringLiteral("0.0.99.98.0.255"));

// CPU seconds of the calling thread: the window's share of the client's.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The window's responsiveness, measured without a timer of our own (a timer
// would wake the window and count its own work): the event loop's poll is
// wrapped, and a stall is the time between one poll's return and the next
// poll, i.e. how long the thread went without looking at its input. Glib's
// functions are looked up in the process, which Qt's event loop has loaded.
namespace Stall {

struct PollFd {
    int fd;
    unsigned short events;
    unsigned short revents;
};
using PollFunc = int (*)(PollFd*, unsigned, int);

PollFunc innerPoll = nullptr;
bool measuring = false;
qint64 lastWakeNs = -1;
qint64 longestNs = 0;
QElapsedTimer clock;

int timedPoll(PollFd* fds, unsigned count, int timeout)
{
    if (measuring && lastWakeNs >= 0)
        longestNs = std::max(longestNs, clock.nsecsElapsed() - lastWakeNs);
    const int result = innerPoll(fds, count, timeout);
    lastWakeNs = clock.nsecsElapsed();
    return result;
}

// False when the event loop is not glib's.
bool install()
{
    using Context = void*;
    auto contextDefault = reinterpret_cast<Context (*)()>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
    auto getPoll = reinterpret_cast<PollFunc (*)(Context)>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
    auto setPoll = reinterpret_cast<void (*)(Context, PollFunc)>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
    if (!contextDefault || !getPoll || !setPoll
        || !QAbstractEventDispatcher::instance()->inherits("QEventDispatcherGlib"))
        return false;
    innerPoll = getPoll(contextDefault());
    if (!innerPoll)
        return false;
    clock.start();
    setPoll(contextDefault(), &timedPoll);
    return true;
}

} // namespace Stall

int fail(const char* what)
{
    std::fprintf(stderr, "bench_device_report: %s\n", what);
    return 1;
}

// A journal as meters keep one: the time of the event and its code.
void addJournal(SimDlmsServer& server, int entries)
{
    const DLMS::Obis clock(QStringLiteral("0.0.1.0.0.255"));
    const DLMS::Obis code(QStringLiteral("0.0.96.11.0.255"));
    server.addObject(8, clock);
    server.addData(code, DLMS::Variant(quint16(0)));
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    QVector<QVector<DLMS::Variant>> rows;
    rows.reserve(entries);
    for (int i = 0; i < entries; ++i)
        rows << QVector<DLMS::Variant>{DLMS::Variant(start.addSecs(qint64(i) * 61), 0, 0), DLMS::Variant(quint16(i % 90))};
    server.addProfile(JournalName, {{8, clock, 2}, {1, code, 2}}, rows);
    server.setSelectors(JournalName, 2, {1, 2});
}

int serve(QCoreApplication& app, int entries)
{
    SimDlmsServer server;
    addJournal(server, entries);
    SimMeter meter;
    attachDlmsServer(&meter, &server);
    return Bench::serveUntilInputCloses(app, meter);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    QCommandLineParser parser;
    const QCommandLineOption entriesOption(QStringLiteral("entries"), QStringLiteral("Journal entries."),
                                           QStringLiteral("N"), QStringLiteral("10000"));
    const QCommandLineOption blockOption(QStringLiteral("block"), QStringLiteral("Entries per request."),
                                         QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption modeOption(QStringLiteral("mode"), QStringLiteral("report or bare."),
                                        QStringLiteral("mode"), QStringLiteral("report"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the meter (internal)."));
    const QCommandLineOption workbookOption(QStringLiteral("workbook"), QStringLiteral("Keep the workbook here."),
                                            QStringLiteral("path"));
    parser.addOptions({entriesOption, blockOption, modeOption, serveOption, workbookOption});
    parser.addHelpOption();
    parser.process(app);
    const int entries = parser.value(entriesOption).toInt();
    const int block = parser.value(blockOption).toInt();
    const QString mode = parser.value(modeOption);
    if (entries <= 0 || block < 0 || (mode != QLatin1String("report") && mode != QLatin1String("bare")))
        return fail("bad option");
    if (parser.isSet(serveOption))
        return serve(app, entries);

    // A working folder of its own: settings, the daily log and any workbook.
    QTemporaryDir folder;
    QProcess meterProcess;
    const int port = Bench::startChildMeterInFolder(folder, meterProcess, entries);
    if (port == 0)
        return fail("no working folder, or the meter did not start");

    if (mode == QLatin1String("bare")) {
        Bench::ReadFigures figures;
        const char* error = Bench::readBare(port, JournalName, entries, block, figures);
        const QByteArray meterReport = Bench::stopChildMeter(meterProcess);
        if (error)
            return fail(error);
        if (figures.rows != entries)
            return fail("the entries did not come back whole");
        std::printf("bare read: journal of %d entries, blocks of %d\n", entries, block);
        std::printf("reading            %.3f s wall\n", figures.wall);
        std::printf("client CPU time    %.3f s (user + system)\n", figures.cpu);
        std::printf("frames client->meter %lld, meter->client %lld\n", figures.framesSent, figures.framesReceived);
        std::printf("%s\n", meterReport.constData());
        return 0;
    }

    Bench::ConnectedCore connected;
    DlmsApp::Core* core = connected.core();
    std::atomic<int>& framesSent = connected.framesSent;
    std::atomic<int>& framesReceived = connected.framesReceived;
    if (const char* error = connected.connect(port))
        return fail(error);
    AppSettings::instance()->profileGenericSettings()->blockSize = block;

    QElapsedTimer wall;
    qint64 readNs = -1;
    double readCpu = 0;
    double windowReadCpu = 0;
    TestSupport::ModalAnswerer answerer;
    answerer.expect(TestSupport::ModalAnswerer::clickYes());
    const QString target = folder.filePath(QStringLiteral("report.xlsx"));
    const TestSupport::ModalAnswerer::Answer save = TestSupport::ModalAnswerer::saveAs(target);
    answerer.expect([&](QWidget* modal) {
        readNs = wall.nsecsElapsed();
        readCpu = Bench::cpuSeconds();
        windowReadCpu = threadCpuSeconds();
        save(modal);
    });
    answerer.expect(TestSupport::ModalAnswerer::clickOk());

    DialogDeviceReport dialog(core);
    dialog.show();
    auto* tree = dialog.findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    const QList<QTreeWidgetItem*> journals = tree->findItems(QStringLiteral("Metrological journals"), Qt::MatchFixedString, 1);
    if (journals.isEmpty())
        return fail("no journal in the tree");
    journals.first()->setCheckState(0, Qt::Checked);
    dialog.findChild<QRadioButton*>(QStringLiteral("radioButtonAllEntries"))->setChecked(true);
    auto* start = dialog.findChild<QPushButton*>(QStringLiteral("startReportPushButton"));
    // The engineer clicks a dialog already on the screen: painting it the
    // first time is not the run's work.
    if (!Bench::waitFor([&] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 30000))
        return fail("the dialog was not shown");
    Bench::waitFor([] { return false; }, 200);

    const bool stallMeasured = Stall::install();
    // The save blocks the window by design (it starts when the bar is full); the reading must not.
    auto* bar = dialog.findChild<QProgressBar*>();
    QObject::connect(bar, &QProgressBar::valueChanged, &app, [bar](int value) {
        if (value > 0 && value == bar->maximum())
            Stall::measuring = false;
    });

    framesSent = framesReceived = 0;
    const double cpuBefore = Bench::cpuSeconds();
    const double windowBefore = threadCpuSeconds();
    wall.start();
    Stall::lastWakeNs = -1;
    Stall::measuring = true;
    // The run starts from the event loop, as a click would.
    QTimer::singleShot(0, start, &QPushButton::click);
    if (!Bench::waitFor([&] { return answerer.seen().size() >= 3 && start->isEnabled(); }, 3600 * 1000))
        return fail("the report did not end");
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = Bench::cpuSeconds() - cpuBefore;
    const double windowSaveCpu = threadCpuSeconds() - windowReadCpu;
    if (answerer.unexpected() != 0 || readNs < 0 || !QFile::exists(target))
        return fail("the report was not saved");
    const qint64 workbookBytes = QFileInfo(target).size();
    if (parser.isSet(workbookOption)) {
        QFile::remove(parser.value(workbookOption));
        if (!QFile::copy(target, parser.value(workbookOption)))
            return fail("the workbook could not be kept");
    }

    connected.disconnect();
    const QByteArray meterReport = Bench::stopChildMeter(meterProcess);

    const double readSeconds = double(readNs) / 1e9;
    std::printf("device report: journal of %d entries, blocks of %d\n", entries, block);
    std::printf("reading            %.3f s wall (%.1f entries/s)\n", readSeconds, entries / readSeconds);
    std::printf("saving             %.3f s wall (%lld bytes)\n", seconds - readSeconds, workbookBytes);
    std::printf("client CPU time    %.3f s (user + system, reading and saving)\n", cpu);
    std::printf("  of it reading    %.3f s (the window's thread %.3f s), saving %.3f s (the window's thread %.3f s)\n",
                readCpu - cpuBefore, windowReadCpu - windowBefore, cpu - (readCpu - cpuBefore), windowSaveCpu);
    std::printf("frames client->meter %d, meter->client %d\n", framesSent.load(), framesReceived.load());
    if (stallMeasured)
        std::printf("longest window stall while reading %.1f ms\n", double(Stall::longestNs) / 1e6);
    else
        std::printf("longest window stall while reading: not measured (the event loop is not glib's)\n");
    std::printf("peak memory        %ld KiB\n", Bench::peakKiB());
    std::printf("%s\n", meterReport.constData());
    return 0;
}
