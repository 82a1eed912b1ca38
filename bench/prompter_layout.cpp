/*
 * Times prompter text at three levels: a full layout from nothing, a repeated prepare() on text
 * that is already laid out, and a single clock tick of the controller. The first two drive
 * PreparedPrompterText directly; the tick benchmark puts a PrompterController on a real AppModel
 * in a temporary folder. Scripts come from bench::promptScript, built before the timed loops.
 */
#include "app/app_model.h"
#include "model/chapter_document.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/prompter_controller.h"
#include "prompter_script.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace mirovane;

namespace {

PrompterSettings benchSettings(bool horizontal = false)
{
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.layout.horizontal = horizontal;
    return settings;
}

// Laying a script out from nothing: words, attributed text, full layout, lines and chapters.
void prepareScript(benchmark::State& state, bool horizontal)
{
    const ChapterDocument document(bench::promptScript(int(state.range(0))));
    const PrompterSettings settings = benchSettings(horizontal);
    for (auto _ : state) {
        // Constructed inside the loop, so that no round finds a layout kept from the one before.
        PreparedPrompterText text;
        text.prepare(settings, document, std::nullopt, 1880);
        benchmark::DoNotOptimize(text.textHeight());
    }
}
BENCHMARK_CAPTURE(prepareScript, vertical, false)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(prepareScript, ticker, true)->Arg(10'000)->Unit(benchmark::kMillisecond);

// A settings change that does not shape the layout (speed, highlight colour, countdown) only
// costs the cache check.
void unrelatedSettingsChange(benchmark::State& state)
{
    const ChapterDocument document(bench::promptScript(10'000));
    PrompterSettings settings = benchSettings();
    PreparedPrompterText text;
    text.prepare(settings, document, std::nullopt, 1880);
    int n = 0;
    for (auto _ : state) {
        // All three values differ from those of the round before (speed runs from 40 to 59, the
        // countdown from 0 to 4), so every prepare() is handed changed settings.
        settings.speed = 40 + n % 20;
        settings.highlightRed = (n % 10) / 10.0;
        settings.countdownSeconds = n % 5;
        ++n;
        benchmark::DoNotOptimize(text.prepare(settings, document, std::nullopt, 1880));
    }
    state.counters["builds"] = text.builds();
}
BENCHMARK(unrelatedSettingsChange);

// One frame of the canvas's clock: idle (nothing moves) and while the text runs.
void frameTick(benchmark::State& state)
{
    QTemporaryDir folder;
    AppModel model(folder.path());
    model.updateSettings([](PrompterSettings& s) {
        s.fontFamily = QStringLiteral("DejaVu Sans");
        s.speed = 1;
    });
    model.updateText(bench::promptScript(10'000));
    PrompterController controller(model);
    controller.setBounds(QRectF(0, 0, 1920, 1080));
    controller.prepareText();
    const bool playing = state.range(0) != 0;
    model.setPlaying(playing);
    controller.synchronize();
    int wakeUps = 0;
    QObject::connect(&model, &AppModel::progressChanged, [&] { ++wakeUps; });
    double now = 0;
    controller.restartClock(now);
    for (auto _ : state) {
        // Simulated time: each tick advances 1/120 s, however long it really takes.
        now += 1.0 / 120;
        controller.tick(now);
    }
    // Per simulated second, not wall time: 30 signals in 240 ticks give 30 / 2 = 15.
    state.counters["model_wakeups_per_s"] = benchmark::Counter(wakeUps / now);
}
BENCHMARK(frameTick)->Arg(0)->Arg(1);

} // namespace
