// The types read put back on a list written: a special days table of the
// largest size a meter holds, unedited, with its first entry removed, and
// with every entry new (the worst case: no entry matches one read).
#include "DlmsObject.h"
#include "IDlmsBaseObject.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Entries = 255;

// The meter's entry: index long-unsigned, date under its tag, day id long-unsigned;
// the class's: date as an octet-string, day id unsigned.
DLMS::Variant day(int index, int shift, bool asMeter)
{
    const QByteArray date = QByteArray::fromHex("FFFF") + QByteArray(1, char(1 + (index + shift) % 12))
                            + QByteArray(1, char(1 + (index + shift) % 28)) + QByteArray::fromHex("FF");
    QVector<DLMS::Variant> fields;
    fields << DLMS::Variant(quint16(index));
    if (asMeter)
        fields << DLMS::Variant::raw(DLMS::DateType, date) << DLMS::Variant(quint16(1 + index % 4));
    else
        fields << DLMS::Variant(date) << DLMS::Variant(quint8(1 + index % 4));
    return DLMS::Variant(fields, true);
}

DLMS::Variant table(int from, int shift, bool asMeter)
{
    QVector<DLMS::Variant> rows;
    for (int i = from; i < Entries; ++i)
        rows << day(i, shift, asMeter);
    return DLMS::Variant(rows);
}

void write(benchmark::State& state, const DLMS::Variant& written)
{
    // No core: the write stops after the types are put back, before any queue.
    IDlmsBaseObject proxy(DlmsObject(nullptr));
    emit proxy.object()->attributeReadSuccess(2, table(0, 0, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(proxy.write(2, written));
}

void unedited(benchmark::State& state) { write(state, table(0, 0, false)); }
void firstRemoved(benchmark::State& state) { write(state, table(1, 0, false)); }
void everyEntryNew(benchmark::State& state) { write(state, table(0, 5, false)); }

} // namespace

BENCHMARK(unedited)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstRemoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(everyEntryNew)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
