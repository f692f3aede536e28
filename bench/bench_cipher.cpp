// Throughput of the report container's cipher on 1 MiB of report text.

#include "u_TemplateCipher.h"

#include <benchmark/benchmark.h>

static void BM_EncipherTemplateText(benchmark::State &state)
{
    const QByteArray text(1 << 20, 'r');
    qv::InitialiseTemplateCipher();
    QByteArray key = qv::TemplateCipherKeyPart();
    key.append("ReportKey");
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::EncipherTemplateText(text, key));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_EncipherTemplateText)->Unit(benchmark::kMillisecond);

static void BM_DecipherTemplateText(benchmark::State &state)
{
    const QByteArray text(1 << 20, 'r');
    const QByteArray enciphered = qv::EncipherTemplateText(text, "ReportKey");
    for (auto _ : state)
        benchmark::DoNotOptimize(qv::DecipherTemplateText(enciphered, "ReportKey"));
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_DecipherTemplateText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
