// The secret masker over a load-profile reply as the serial monitor and the
// daily log see it: a 60 KB GET reply in segments, the bytes arriving in
// blocks of the given size, as a serial port hands them over.
#include "HdlcFrame.h"
#include "SecretMask.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ReplyBytes = 60000;

QByteArray profileReplyOnTheLine(int segment)
{
    // A GET reply (normal, data) whose data is a 60 KB octet string.
    QByteArray apdu = QByteArray::fromHex("E6E700C401C100" "09820000");
    apdu[9] = char(ReplyBytes >> 8);
    apdu[10] = char(ReplyBytes & 0xFF);
    for (int i = 0; i < ReplyBytes; ++i)
        apdu.append(char(i * 31 + 7));
    HDLC::Frame whole(HDLC::Frame::I, 16, 1, 17, apdu);
    HDLC::Parameters parameters;
    parameters.maxInfoLengthTransmit = quint16(segment);
    QByteArray line;
    for (const HDLC::Frame& frame : HDLC::Frame::split(whole, parameters))
        line += *frame.serialize(true);
    return line;
}

// Arguments: the segment size, the block size.
void BM_MaskProfileReply(benchmark::State& state)
{
    const QByteArray line = profileReplyOnTheLine(int(state.range(0)));
    const int block = int(state.range(1));
    QVector<QByteArray> blocks;
    for (int at = 0; at < line.size(); at += block)
        blocks.append(line.mid(at, block));
    for (auto _ : state) {
        DLMS::SecretMasker masker;
        for (const QByteArray& piece : qAsConst(blocks)) {
            const QByteArray masked = masker.mask(piece, DLMS::SecretMasker::Direction::Received);
            benchmark::DoNotOptimize(masked.constData());
        }
    }
    state.SetBytesProcessed(state.iterations() * line.size());
}
BENCHMARK(BM_MaskProfileReply)
    ->ArgNames({"segment", "block"})
    ->Args({128, 1})
    ->Args({128, 16})
    ->Args({1024, 16})
    ->Args({1024, 64})
    ->Args({1024, 4096})
    // A fixed amount of work, so that the whole process can be timed too.
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
