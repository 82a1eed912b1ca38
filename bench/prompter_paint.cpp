#include "model/chapter_document.h"
#include "prompter/prompter_geometry.h"
#include "prompter/prompter_painter.h"
#include "prompter_script.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace mirovane;

namespace {

enum class Variant { plain, speech, ring, ticker };

// One 1920 × 1080 frame of a running script into a cleared raster image, as the canvas draws it
// at 120 Hz; the offset moves every frame. Reports the median and the 99th percentile.
void paintFrame(benchmark::State& state, Variant variant)
{
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.highlightMode = HighlightMode::both;
    settings.layout.horizontal = variant == Variant::ticker;
    settings.speechTracking = variant == Variant::speech || variant == Variant::ring;
    const ChapterDocument document(bench::promptScript(int(state.range(0))));
    const QRectF bounds(0, 0, 1920, 1080);
    PreparedPrompterText text;
    text.prepare(settings, document, std::nullopt, PrompterGeometry::viewport(bounds, settings).width());

    PrompterFrame frame;
    frame.bounds = bounds;
    frame.settings = &settings;
    frame.text = &text;
    if (variant == Variant::ring)
        frame.ringLight = RingLightSpec {};
    QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> times;
    const double span = text.textHeight();
    qsizetype frameIndex = 0;
    const auto& lines = text.linePositions();
    for (auto _ : state) {
        if (settings.speechTracking) {
            // Following the voice through the middle of the text: the spoken line sits at the
            // reading line with the last few lines read above it.
            const auto& line = lines[qsizetype(lines.size() / 2 + frameIndex % 8) % lines.size()];
            frame.speechRange = TextRange { line.range.location + 2, 4 };
            frame.speechReadStart = std::max<qsizetype>(0, line.range.location - 200);
            frame.offset = settings.layout.horizontal ? text.textLayout()->bounds(*frame.speechRange).left()
                                                      : line.rect.top() + (frameIndex % 30);
        } else {
            // Somewhere in the middle third of the text, a little further on each frame.
            frame.offset = span / 3 + std::fmod(frameIndex * 1.5, span / 3);
        }
        ++frameIndex;
        const auto start = std::chrono::steady_clock::now();
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            PrompterPainter::paint(painter, frame);
        }
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(image.constBits());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}

} // namespace

BENCHMARK_CAPTURE(paintFrame, plain, Variant::plain)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, speech, Variant::speech)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, ring, Variant::ring)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(paintFrame, ticker, Variant::ticker)
    ->Arg(100)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);
