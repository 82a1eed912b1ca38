#include "app/scroll_engine.h"

#include "app/speech_scroll_plan.h"

#include <benchmark/benchmark.h>

using namespace mirovane;

namespace {

// One frame of the 120 Hz clock while the text runs with smoothing.
void runningFrame(benchmark::State& state)
{
    ScrollEngine engine;
    engine.running = true;
    for (auto _ : state) {
        engine.step(1.0 / 120.0, 45.0, 1e9, 0.18);
        benchmark::DoNotOptimize(engine.offset);
    }
}
BENCHMARK(runningFrame);

// A scroll target for a spoken word near the end of a long script (ten words a line).
void speechTarget(benchmark::State& state)
{
    const int wordCount = int(state.range(0));
    QList<SpeechFollower::Word> words;
    QList<SpeechScrollPlan::Line> lines;
    for (int n = 0; n < wordCount; ++n)
        words.append(SpeechFollower::Word { QStringLiteral("w"), TextRange { 4 * n, 3 } });
    for (int n = 0; n < wordCount / 10; ++n)
        lines.append(SpeechScrollPlan::Line { TextRange { 40 * n, 40 }, 60.0 * n });
    const TextRange spoken { 4 * (wordCount - 15) + 1, 1 };
    for (auto _ : state)
        benchmark::DoNotOptimize(SpeechScrollPlan::target(lines, words, spoken, 1, 0.35));
}
BENCHMARK(speechTarget)->Arg(1000)->Arg(50000);

} // namespace
