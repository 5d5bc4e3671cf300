// The settings saves an engineer waits on, in a folder of their own with every
// key of "settings.ini" present: the three groups an Open saves (the TCP
// histories, the access group with the password histories, the serial port),
// and the six groups of the settings dialog's Apply, one value changed each
// time. "another copy" also rewrites the file before each round, as a second
// copy of the program would. Without a credential store on the session bus the
// password histories are session-only; under a private secret service the
// Open's figures include its answers (run under tests/support/with-secret-service.sh).
#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A working directory with every key written once.
class Folder
{
public:
    Folder()
    {
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        AppSettings::reloadForTests();
        AppSettings* settings = AppSettings::instance();
        settings->tcpSettings()->ipAddressesHistory = QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")};
        settings->tcpSettings()->ipPortsHistory = QStringList{QStringLiteral("4059")};
        settings->saveDlmsSettings();
        settings->saveHdlcSettings();
        settings->saveAccessSettings();
        settings->saveSerialPortSettings();
        settings->saveTcpSettings();
        settings->saveProfileGenericSettings();
        settings->saveInterfaceSettings();
        settings->saveMainWindowSettings();
        settings->savePathSettings();
    }
    ~Folder()
    {
        AppSettings::reloadForTests();
        QDir::setCurrent(m_previous);
    }

    // Another copy's save: the file rewritten with a custom key of another length.
    void otherCopySaves(int round)
    {
        QFile file(QStringLiteral("settings.ini"));
        if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
            return;
        file.write(QByteArrayLiteral("[OtherCopy]\nround=") + QByteArray(round % 7 + 1, 'x') + '\n');
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Runs one round of saves per iteration, after another copy's save when asked.
template <typename Round>
void runRounds(benchmark::State& state, Round&& round)
{
    const bool otherCopy = state.range(0) != 0;
    Folder folder;
    AppSettings* settings = AppSettings::instance();
    int count = 0;
    for (auto _ : state) {
        if (otherCopy)
            folder.otherCopySaves(count);
        round(settings, count % 2 != 0);
        ++count;
    }
    if (settings->writeFailures() > 0)
        state.SkipWithError("settings.ini was not written");
}

// Arguments: another copy's save before each round; the meter accepting a
// password other than the newest of its history (two in turn), which changes
// the history each time, or the newest again.
void BM_OpenSaves(benchmark::State& state)
{
    const bool newPassword = state.range(1) != 0;
    runRounds(state, [newPassword](AppSettings* settings, bool odd) {
        settings->saveTcpSettings();
        AccessSettings* access = settings->accessSettings();
        access->lastInterface = quint8(odd);
        access->passwordHistoryLL.prepend(odd && newPassword ? QStringLiteral("first") : QStringLiteral("second"));
        access->passwordHistoryLL.removeDuplicates();
        settings->saveAccessSettings();
        settings->serialPortSettings()->COMPort = odd ? QStringLiteral("/dev/ttyUSB0") : QStringLiteral("/dev/ttyS0");
        settings->saveSerialPortSettings();
    });
}
BENCHMARK(BM_OpenSaves)
    ->ArgNames({"another copy", "new password"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

void BM_ApplySaves(benchmark::State& state)
{
    runRounds(state, [](AppSettings* settings, bool odd) {
        settings->tcpSettings()->readTimeOut = odd ? 20000 : 10000;
        settings->saveSerialPortSettings();
        settings->saveTcpSettings();
        settings->saveProfileGenericSettings();
        settings->saveDlmsSettings();
        settings->saveHdlcSettings();
        settings->saveInterfaceSettings();
    });
}
BENCHMARK(BM_ApplySaves)->ArgName("another copy")->Arg(0)->Arg(1)->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
