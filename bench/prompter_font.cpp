#include "model/prompter_font.h"

#include <benchmark/benchmark.h>

namespace {

// The face picker lists a family, and every prompter rebuild resolves its base font.
void BM_FacesOfAFamily(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(mirovane::PrompterFont::faces(QStringLiteral("DejaVu Sans")));
}
BENCHMARK(BM_FacesOfAFamily)->Unit(benchmark::kMillisecond);

void BM_BaseFontFromAFace(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            mirovane::PrompterFont::baseFont(QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVuSans-Bold"), 48));
}
BENCHMARK(BM_BaseFontFromAFace)->Unit(benchmark::kMillisecond);

} // namespace
