// A-XDR decode and encode of a load-profile buffer as a meter returns it.
#include "AXDRConverter.h"

#include <benchmark/benchmark.h>

namespace {

// Shared by the buffer, the check after decoding and the entries rate, so the three agree when it
// changes.
constexpr int Entries = 10000;

// Each entry: the capture time, six energy registers and a status byte.
DLMS::Variant profileBuffer()
{
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    QVector<DLMS::Variant> rows;
    rows.reserve(Entries);
    for (int i = 0; i < Entries; ++i) {
        QVector<DLMS::Variant> row;
        row.reserve(8);
        row << DLMS::Variant(start.addSecs(qint64(i) * 900));
        // Entry 3 has 200021 in column 2. The entry's part reaches 69993 at most, below the step
        // of 100000, so no two registers share a value.
        for (int column = 0; column < 6; ++column)
            row << DLMS::Variant(quint32(i * 7 + column * 100000));
        row << DLMS::Variant(quint8(i % 256));
        rows << DLMS::Variant(row, true);
    }
    return DLMS::Variant(rows);
}

// Call it after the timing loop, when the iteration count is final. 200 iterations in 2 s give
// 1,000,000 entries per second.
void report(benchmark::State& state, qint64 bytes)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["entries"] =
        benchmark::Counter(double(state.iterations()) * Entries, benchmark::Counter::kIsRate);
}

void BM_AxdrDecodeProfile(benchmark::State& state)
{
    // Encoded once, outside the loop, so that only decoding is timed.
    const QByteArray bytes = *DLMS::AXDRConverter::encode(profileBuffer());
    DLMS::AXDRConverter converter;
    for (auto _ : state) {
        bool ok = true;
        QSharedPointer<DLMS::Variant> value = converter.decode(bytes, &ok);
        benchmark::DoNotOptimize(value.data());
        // The count is looked at only if decoding succeeded, and catches a buffer that came back
        // short.
        if (!ok || value->count() != Entries) {
            state.SkipWithError("decoding failed");
            break;
        }
    }
    report(state, bytes.size());
}

void BM_AxdrEncodeProfile(benchmark::State& state)
{
    const DLMS::Variant buffer = profileBuffer();
    qint64 size = 0;
    for (auto _ : state) {
        bool ok = true;
        QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(buffer, &ok);
        benchmark::DoNotOptimize(bytes->data());
        if (!ok) {
            state.SkipWithError("encoding failed");
            break;
        }
        // Kept for the report, as the encoded bytes are gone after each iteration.
        size = bytes->size();
    }
    report(state, size);
}

} // namespace

BENCHMARK(BM_AxdrDecodeProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxdrEncodeProfile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
