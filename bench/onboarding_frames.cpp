#include "onboarding/frame_clock.h"
#include "onboarding/guided_tour.h"
#include "onboarding/guided_tour_overlay.h"
#include "onboarding/onboarding_deck.h"
#include "onboarding/onboarding_window.h"
#include "shell/tour_anchors.h"
#include "support/frame_times.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

static void initBenchResources()
{
    Q_INIT_RESOURCE(ui);
}

using namespace mirovane;

namespace {

// Every window of this program paints at device pixel ratio 2, as on a high-density screen.
const bool kRatioTwo = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

QImage target(QSize size, double ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(5, 7, 12));
    return image;
}

// One frame of the deck mid-move (three cards drawn), from the kept pixmaps.
void BM_DeckFrameMidMove(benchmark::State& state)
{
    initBenchResources();
    OnboardingServices services;
    OnboardingWindow window(services);
    window.present();
    QApplication::processEvents();
    OnboardingDeck* deck = window.view()->deck();
    const double ratio = deck->devicePixelRatioF();
    QImage image = target(deck->size(), ratio);
    deck->beginMove(0, 1);
    {
        QPainter warm(&image);
        deck->paintFrame(warm, 0.1);
    }
    FrameTimes times;
    int frame = 0;
    for (auto _ : state) {
        times.start();
        QPainter painter(&image);
        deck->paintFrame(painter, 0.05 + 0.001 * (frame++ % 200));
        painter.end();
        times.stop();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ratio"] = ratio;
    times.report(state);
}
BENCHMARK(BM_DeckFrameMidMove)->Unit(benchmark::kMicrosecond)->Iterations(600);

// Opening the window: a fresh view with five cards, up to its first paint.
void BM_OpenToFirstPaint(benchmark::State& state)
{
    initBenchResources();
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        OnboardingServices services;
        OnboardingWindow window(services);
        window.present();
        QImage image = target(window.size(), window.devicePixelRatioF());
        window.render(&image);
        times.stop();
        benchmark::DoNotOptimize(image.constBits());
        window.close();
    }
    times.report(state);
}
BENCHMARK(BM_OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// One tour frame over a 1536 × 960 window while hole and card move: scrim with its hole, the
// outline's glow, the card and its shadow, painted where the frame marked.
void BM_TourFrame(benchmark::State& state)
{
    initBenchResources();
    QWidget content;
    content.resize(1536, 960);
    auto* transport = new QPushButton(QStringLiteral("Start"), &content);
    transport->setGeometry(700, 880, 136, 44);
    auto* chip = new QPushButton(QStringLiteral("Sprache"), &content);
    chip->setGeometry(860, 880, 160, 44);
    auto* slot = new QWidget(&content);
    slot->setGeometry(content.rect());
    TourAnchors anchors;
    anchors.registerAnchor(QStringLiteral("transport"), transport);
    anchors.registerAnchor(QStringLiteral("speech"), chip);
    GuidedTour tour;
    GuidedTourOverlay overlay(tour, anchors, slot);
    content.show();
    tour.setStepIndex(1);
    QApplication::processEvents();
    const double ratio = content.devicePixelRatioF();
    QImage image = target(content.size(), ratio);
    content.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    FrameTimes times;
    int frame = 0;
    for (auto _ : state) {
        // The hole and the card move from step to step over 0.22 s at 120 Hz, then the next move.
        const int inMove = frame++ % 27;
        if (inMove == 0)
            tour.setStepIndex(tour.stepIndex() == 1 ? 2 : 1);
        times.start();
        overlay.showFrame(inMove / 120.0);
        // As the backing store receives it: the marked region, with everything in it.
        content.render(
            &image, overlay.lastDirty().boundingRect().topLeft(), overlay.lastDirty(), QWidget::DrawChildren);
        times.stop();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["ratio"] = ratio;
    times.report(state);
}
BENCHMARK(BM_TourFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The frame clock through one deck step (0.5 s): the largest gap between ticks, in 120 Hz frames.
void BM_FrameClockGaps(benchmark::State& state)
{
    double worst = 0;
    for (auto _ : state) {
        FrameClock clock;
        double last = 0;
        double largest = 0;
        QEventLoop loop;
        QObject::connect(&clock, &FrameClock::tick, &loop, [&](double seconds) {
            largest = std::max(largest, seconds - last);
            last = seconds;
            if (seconds > 0.5) {
                clock.stop();
                loop.quit();
            }
        });
        clock.start();
        loop.exec();
        worst = std::max(worst, largest * 120);
    }
    state.counters["max_gap_frames"] = worst;
}
BENCHMARK(BM_FrameClockGaps)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
