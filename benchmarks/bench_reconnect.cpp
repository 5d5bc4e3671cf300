// Connects the main window to the simulated meter and closes again, N times
// (100 by default) after a first round that builds and first activates the
// pages, offscreen, as an engineer going from meter to meter: Open
// on the connection page, the meter identified and ready, every page built
// and activated and its reads ended, Close. The meter runs in a child
// process, so the CPU time is the client's alone; the application core runs
// in its worker thread as in the program. Prints, per reconnect, the client's
// CPU time to ready, to settled and for the whole round, the growth of the
// resident memory, and how many receivers listen to the core's readiness;
// the first ten rounds against the last ten, so that a cost that grows with
// each reconnect shows.
//
//   bench_reconnect [--reconnects N] [--each]
//
// --each prints every round, not the averages alone.
#include "AppSettings.h"
#include "AwesomeTab.h"
#include "BenchChildMeter.h"
#include "BenchMeasures.h"
#include "CoreThread.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "MainWindow.h"
#include "ModalAnswerer.h"
#include "SimDefaultMeter.h"
#include "SimDlmsLink.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "WidgetConnection.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCommandLineParser>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <vector>

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "bench_reconnect: %s\n", what);
    return 1;
}

// VmRSS of this process, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The core as the program makes it; the count of its listeners is the
// benchmark's only addition.
class CountedCore : public DlmsApp::Core
{
public:
    using DlmsApp::Core::Core;
    int readinessListeners() const { return receivers(SIGNAL(updateReady(bool))); }
};

int serve(QCoreApplication& app)
{
    SimDlmsServer server;
    SimDefaultMeter::addObjects(server);
    SimMeter meter;
    attachDlmsServer(&meter, &server);
    return Bench::serveUntilInputCloses(app, meter);
}

struct Round {
    double toReady = 0;   // CPU seconds, Open to the core ready
    double toSettled = 0; // CPU seconds, Open to every page's reads ended
    double whole = 0;     // CPU seconds, Open to the link closed
    long residentKiB = 0; // after the round
    int listeners = 0;    // receivers of the core's readiness, after the round
};

// Runs the event loop until done() has held for quietMs with no frame
// exchanged; returns the CPU time at which it began to hold, or a negative
// value after ms.
template <typename Done>
double settledAt(Done done, const std::atomic<int>& frames, int quietMs, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop to see the quiet time pass.
    QTimer tick;
    tick.start(50);
    double since = -1;
    qint64 sinceMs = 0;
    int framesSeen = frames.load();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const int now = frames.load();
        if (!done() || now != framesSeen) {
            framesSeen = now;
            since = -1;
            continue;
        }
        if (since < 0) {
            since = Bench::cpuSeconds();
            sinceMs = clock.elapsed();
        } else if (clock.elapsed() - sinceMs >= quietMs) {
            return since;
        }
    }
    return -1;
}

void printAverages(const char* label, const std::vector<Round>& rounds, size_t from, size_t to, long residentBefore)
{
    double ready = 0;
    double settled = 0;
    double whole = 0;
    for (size_t i = from; i < to; ++i) {
        ready += rounds[i].toReady;
        settled += rounds[i].toSettled;
        whole += rounds[i].whole;
    }
    const double n = double(to - from);
    const long start = from == 0 ? residentBefore : rounds[from - 1].residentKiB;
    std::printf("%-16s CPU to ready %7.1f ms, to settled %7.1f ms, round %7.1f ms; resident memory %+7.1f KiB "
                "per round (%ld KiB after); readiness listeners %d\n",
                label, ready / n * 1e3, settled / n * 1e3, whole / n * 1e3,
                double(rounds[to - 1].residentKiB - start) / n, rounds[to - 1].residentKiB,
                rounds[to - 1].listeners);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false\n*.warning=false"));
    QCommandLineParser parser;
    const QCommandLineOption reconnectsOption(QStringLiteral("reconnects"), QStringLiteral("Rounds."),
                                              QStringLiteral("N"), QStringLiteral("100"));
    const QCommandLineOption eachOption(QStringLiteral("each"), QStringLiteral("Print every round."));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Be the meter (internal)."));
    parser.addOptions({reconnectsOption, eachOption, serveOption});
    parser.addHelpOption();
    parser.process(app);
    if (parser.isSet(serveOption))
        return serve(app);
    const int reconnects = parser.value(reconnectsOption).toInt();
    if (reconnects < 2)
        return fail("bad option");

    // A working folder of its own: settings, the daily log and the collection.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return fail("no working folder");
    QProcess meterProcess;
    const int port = Bench::startChildMeter(meterProcess, {QStringLiteral("--serve")});
    if (port == 0)
        return fail("the meter did not start");
    if (!QDir().mkpath(QStringLiteral("dictionaries"))
        || !QFile::copy(QStringLiteral(KALVIO_BENCH_COLLECTION), QStringLiteral("dictionaries/simulated-meter.xml")))
        return fail("no collection for the meter");

    // The connection page starts with the meter's host and port.
    AppSettings* settings = AppSettings::instance();
    settings->tcpSettings()->ipAddressesHistory = QStringList{QStringLiteral("127.0.0.1")};
    settings->tcpSettings()->ipPortsHistory = QStringList{QString::number(port)};
    settings->saveTcpSettings();
    settings->accessSettings()->lastInterface = 1;
    settings->saveAccessSettings();

    // Never destroyed, as in the program: the control would write every
    // dictionary back.
    auto* control = new Dictionary::DictionaryControl;
    control->loadCollections();
    auto* core = new CountedCore(control);
    QThread* worker = CoreThread::start(core);
    std::atomic<int> frames{0};
    QObject::connect(core, &DlmsApp::Core::dataTransmit, core, [&frames] { ++frames; }, Qt::DirectConnection);
    QObject::connect(core, &DlmsApp::Core::dataRecieved, core, [&frames] { ++frames; }, Qt::DirectConnection);

    TestSupport::ModalAnswerer boxes;
    std::vector<Round> rounds;
    long residentBefore = 0;
    int exitCode = 0;
    {
        MainWindow window(core);
        window.show();
        // Every page, as a meter made ready builds them.
        (void)window.pages();
        auto* open = window.findChild<QPushButton*>(QStringLiteral("pushButtonOpen"));
        auto* close = window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
        if (!open || !close)
            return fail("no connection page");
        // The serial monitor has an address field of its own.
        auto* connection = window.findChild<WidgetConnection*>();
        connection->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(0);
        connection->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
        const auto settled = [&] {
            if (!core->isReady() || core->dlms()->commandModel()->rowCount() != 0)
                return false;
            for (const AwesomeTab* page : window.findChildren<AwesomeTab*>()) {
                if (page->isBusy())
                    return false;
            }
            return true;
        };
        Bench::waitFor([] { return false; }, 200);
        residentBefore = residentKiB();

        for (int i = 0; i <= reconnects && exitCode == 0; ++i) {
            Round round;
            const double start = Bench::cpuSeconds();
            open->click();
            if (!Bench::waitFor([&] { return core->isReady(); }, 60000)) {
                exitCode = fail("the meter did not become ready");
                break;
            }
            round.toReady = Bench::cpuSeconds() - start;
            const double settledCpu = settledAt(settled, frames, 300, 120000);
            if (settledCpu < 0) {
                exitCode = fail("the pages did not settle");
                break;
            }
            round.toSettled = settledCpu - start;
            if (!Bench::waitFor([&] { return close->isEnabled(); }, 30000)) {
                exitCode = fail("Close is not offered");
                break;
            }
            close->click();
            if (!Bench::waitFor([&] { return !core->io() && !core->isReady(); }, 30000)) {
                exitCode = fail("the link did not close");
                break;
            }
            // What the closing queued (the pages' deactivation) is part of the round.
            Bench::waitFor([] { return false; }, 100);
            round.whole = Bench::cpuSeconds() - start;
            round.residentKiB = residentKiB();
            round.listeners = core->readinessListeners();
            if (i == 0) {
                std::printf("first round (the pages' first activation): CPU to ready %.1f ms, to settled %.1f ms, "
                            "round %.1f ms; resident %+ld KiB\n",
                            round.toReady * 1e3, round.toSettled * 1e3, round.whole * 1e3,
                            round.residentKiB - residentBefore);
                residentBefore = round.residentKiB;
                continue;
            }
            rounds.push_back(round);
            if (parser.isSet(eachOption))
                std::printf("round %3d: CPU to ready %7.1f ms, to settled %7.1f ms, round %7.1f ms; resident %ld KiB; "
                            "readiness listeners %d\n",
                            i, round.toReady * 1e3, round.toSettled * 1e3, round.whole * 1e3, round.residentKiB,
                            round.listeners);
        }
        CoreThread::stop(worker, core);
    }
    const QByteArray meterReport = Bench::stopChildMeter(meterProcess);
    if (exitCode != 0)
        return exitCode;

    const size_t n = rounds.size();
    const size_t ten = qMin<size_t>(10, n / 2);
    std::printf("reconnects to the simulated meter after the first round: %zu, every page activated\n", n);
    printAverages("first ten", rounds, 0, ten, residentBefore);
    printAverages("last ten", rounds, n - ten, n, residentBefore);
    std::printf("resident memory over all rounds %+.1f KiB per round\n",
                double(rounds.back().residentKiB - rounds.front().residentKiB) / double(n - 1));
    if (boxes.unexpected() != 0)
        std::printf("dialogs dismissed: %d\n", boxes.unexpected());
    std::printf("%s\n", meterReport.constData());
    return 0;
}
