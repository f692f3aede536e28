// Throughput of the report container's cipher on 1 MiB of report text,
// against its floor in the same run: XOR of the same bytes with the same
// key, byte by byte, into a new array.

#include "BenchFloor.h"
#include "u_TemplateCipher.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray XorFloor(const QByteArray &text, const QByteArray &key)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(text[i] ^ key[i % key.size()]);
    return out;
}

void BM_EncipherTemplateText(benchmark::State &state)
{
    const QByteArray text(1 << 20, 'r');
    qv::InitialiseTemplateCipher();
    QByteArray key = qv::TemplateCipherKeyPart();
    key.append("ReportKey");
    qv::bench::RunAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(qv::EncipherTemplateText(text, key)); },
        [&] { benchmark::DoNotOptimize(XorFloor(text, key)); });
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncipherTemplateText)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DecipherTemplateText(benchmark::State &state)
{
    const QByteArray text(1 << 20, 'r');
    const QByteArray enciphered = qv::EncipherTemplateText(text, "ReportKey");
    qv::bench::RunAgainstFloor(
        state, [&] { benchmark::DoNotOptimize(qv::DecipherTemplateText(enciphered, "ReportKey")); },
        [&] { benchmark::DoNotOptimize(XorFloor(enciphered, "ReportKey")); });
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DecipherTemplateText)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
