// A grant announced to the other windows: the meter took a SET through one
// proxy, among as many live proxies as a window with every page built holds
// (about 220) and many more. Each grant walks the live proxies once.
#include "DlmsAppCore.h"
#include "DlmsObject.h"
#include "IDlmsBaseObject.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

Dictionary::Object description(const DLMS::Obis& name)
{
    Dictionary::Object object;
    object.classId = 1;
    object.logicalName = name;
    return object;
}

void grant(benchmark::State& state)
{
    DlmsApp::Core core(nullptr);
    const DLMS::Obis granted(QStringLiteral("0.0.96.1.0.255"));
    IDlmsBaseObject sender(DlmsObject(description(granted), &core));
    // The same object in a second window, and every other object once.
    IDlmsBaseObject second(DlmsObject(description(granted), &core));
    std::vector<std::unique_ptr<IDlmsBaseObject>> others;
    for (int i = 1; i < state.range(0); ++i) {
        const DLMS::Obis name(QStringLiteral("0.0.96.%1.%2.255").arg(1 + i / 250).arg(1 + i % 250));
        others.push_back(std::make_unique<IDlmsBaseObject>(DlmsObject(description(name), &core)));
    }
    for (auto _ : state)
        emit sender.object()->attributeWriteSuccess(2);
    benchmark::DoNotOptimize(second.isStale(2));
}

} // namespace

BENCHMARK(grant)->Arg(220)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
