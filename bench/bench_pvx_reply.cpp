// Splitting a large reply of the remote development service: 300,000
// entries in 32 MiB, as a big metadata or query result may bring; against
// its floor in the same run, a plain loop that reads each length and takes
// the entry's text.
//
// The entries take some 70 MB of fresh memory. On virtual machines whose
// page faults are slow, first touching that memory costs far more than the
// parse, so the heap keeps what it frees: each iteration then measures the
// parse of a program whose heap has grown once.

#include "ReplySplitBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

QByteArray LargeReply()
{
    constexpr int entries = 300000;
    constexpr qsizetype total = 32 * 1024 * 1024;
    const QByteArray unit = QByteArray("Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9 line:value\r\n");
    QByteArray reply = QByteArray::number(entries) + ':';
    reply.reserve(total + entries * 8);
    for (int i = 0; i < entries; ++i) {
        // Entry sizes around the mean, so that the whole comes to 32 MiB.
        const qsizetype size = total / entries + (i % 7) - 3;
        QByteArray entry = unit.repeated(size / unit.size() + 1).left(size);
        // Never cut a two-byte character in half.
        while (!entry.isEmpty() && (uchar(entry.back()) & 0xC0) == 0xC0)
            entry.chop(1);
        reply += QByteArray::number(entry.size()) + ':' + entry;
    }
    return reply;
}

void BM_ParsePVXReply(benchmark::State &state)
{
    const QByteArray reply = LargeReply();
    QStringList entries;
    qv::ParsePVXReply(reply, entries); // grows the heap once, untimed
    qv::bench::RunReplySplit(state, reply, entries);
    state.counters["entries"] = double(entries.size());
}
BENCHMARK(BM_ParsePVXReply)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
