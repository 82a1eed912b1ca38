#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_panel.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

static void initBenchResources()
{
    Q_INIT_RESOURCE(ui);
}

using namespace mirovane;

namespace {

// One paint of `widget` (and its children) into an opaque stage-coloured image, as the backing
// store receives it; the first paint, which makes the kept images, happens before timing. Each
// paint is also timed alone, for the tail a 120 Hz stage shows: median, p90, p99 and max in µs.
void paintRepeatedly(benchmark::State& state, QWidget& widget, const std::function<void(int)>& change = {})
{
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    target.fill(QColor(0x1b, 0x25, 0x3a));
    widget.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
    int frame = 0;
    std::vector<double> us;
    us.reserve(size_t(std::max<benchmark::IterationCount>(state.max_iterations, 1)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (change)
            change(frame++);
        widget.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        benchmark::DoNotOptimize(target.constBits());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    const auto at = [&us](double share) {
        return us.empty() ? 0.0 : us[std::min(us.size() - 1, size_t(double(us.size()) * share))];
    };
    state.counters["median_us"] = at(0.5);
    state.counters["p90_us"] = at(0.9);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.empty() ? 0.0 : us.back();
}

// A meter following levels that rise, fall and clip now and then.
template <typename Meter> void paintLevels(benchmark::State& state, Meter& meter)
{
    paintRepeatedly(state, meter, [&](int frame) {
        const double peak = -40 + (frame % 37);
        meter.setLevels(peak, std::max(peak, -10.0), frame % 50 < 10, true);
    });
}

void BM_LevelBars(benchmark::State& state)
{
    LevelBars bars;
    bars.resize(bars.sizeHint());
    paintLevels(state, bars);
}
BENCHMARK(BM_LevelBars)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LargeLevelMeterCompact(benchmark::State& state)
{
    LargeLevelMeter meter(true);
    meter.resize(150, 10);
    paintLevels(state, meter);
}
BENCHMARK(BM_LargeLevelMeterCompact)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_LargeLevelMeterFull(benchmark::State& state)
{
    LargeLevelMeter meter(false);
    meter.resize(320, 38);
    paintLevels(state, meter);
}
BENCHMARK(BM_LargeLevelMeterFull)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// A 320 × 700 panel with its shadow on a stage.
struct PanelStage {
    QWidget stage;
    GlassPanel* panel;

    PanelStage()
        : panel(new GlassPanel(20, &stage))
    {
        stage.setAttribute(Qt::WA_NoSystemBackground);
        stage.resize(356, 736);
        panel->setGeometry(18, 10, 320, 700);
        stage.show();
        QApplication::processEvents();
    }
};

// The panel and its shadow as the stage under them repaints.
void BM_GlassPanelWithShadow(benchmark::State& state)
{
    initBenchResources();
    PanelStage stage;
    paintRepeatedly(state, stage.stage);
}
BENCHMARK(BM_GlassPanelWithShadow)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The two halves of the figure above, each drawn alone, to see where the time goes. Within a
// stage's paint the shadow brings the glass along and the panel draws nothing; alone, each
// draws only its own part.
void BM_GlassPanelAlone(benchmark::State& state)
{
    PanelStage stage;
    paintRepeatedly(state, *stage.panel);
}
BENCHMARK(BM_GlassPanelAlone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GlassPanelShadowAlone(benchmark::State& state)
{
    PanelStage stage;
    paintRepeatedly(state, *stage.panel->shadow());
}
BENCHMARK(BM_GlassPanelShadowAlone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GlassChip(benchmark::State& state)
{
    GlassChip chip(true, true);
    chip.resize(120, 32);
    paintRepeatedly(state, chip);
}
BENCHMARK(BM_GlassChip)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GlassIconButton(benchmark::State& state)
{
    initBenchResources();
    GlassIconButton button(QStringLiteral("play.fill"), QStringLiteral("Abspielen"), 44);
    button.setProminent(true);
    button.setTint(QColor(5, 117, 255));
    paintRepeatedly(state, button);
}
BENCHMARK(BM_GlassIconButton)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
