// Hostile scripts: one paragraph without a single break opportunity, laid out at the stage's
// width (vertical) and as the ticker, from nothing to lines and chapters.

#include "model/chapter_document.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/prompter_text_layout.h"

#include <benchmark/benchmark.h>

using namespace mirovane;

namespace {

void prepareUnbroken(benchmark::State& state, bool horizontal)
{
    const ChapterDocument document(QString(qsizetype(state.range(0)), u'x'));
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.layout.horizontal = horizontal;
    for (auto _ : state) {
        PreparedPrompterText text;
        text.prepare(settings, document, std::nullopt, 1880);
        benchmark::DoNotOptimize(text.textHeight());
    }
    state.counters["characters"] = double(state.range(0));
}
BENCHMARK_CAPTURE(prepareUnbroken, vertical, false)
    ->Arg(40 * 1024)
    ->Arg(400 * 1024)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(prepareUnbroken, ticker, true)
    ->Arg(4 * 1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The layout alone, as the notch bar makes it, at its usual font.
void layOutUnbroken(benchmark::State& state)
{
    StyledText text;
    text.string = QString(qsizetype(state.range(0)), u'x');
    QTextCharFormat format;
    format.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    text.formats.append({ 0, int(text.string.size()), format });
    for (auto _ : state) {
        PrompterTextLayout layout(text, 600);
        benchmark::DoNotOptimize(layout.usedRect());
    }
}
BENCHMARK(layOutUnbroken)->Arg(4 * 1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
