/*
 * Measures painting the studio bar in its horizontal and vertical forms, and what the menu costs
 * when the library changes or its chapter list is about to show. Each benchmark sets up its own
 * Studio, which keeps the model and the defaults in a temporary folder. Two benchmarks make the
 * same text changes with and without a GlassMenu, so the menu's share is the difference between
 * them.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "platform/defaults/json_file_defaults.h"
#include "shell/glass_menu.h"
#include "shell/studio_bar_view.h"
#include "support/frame_times.h"

#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

// Its controls do nothing, so the bar and the menu get a real recorder object while no audio is
// recorded.
class IdleRecorder final : public AudioOnlyRecorder {
public:
    void start(const QString&, int, int) override { }
    void togglePause() override { }
    void stop() override { }
    void tick(double seconds) { updateSeconds(seconds); }
};

// The folder comes first so that it is removed last. The camera controller receives a plain
// pointer to the defaults, so it is declared after them and destroyed before them.
struct Studio {
    QTemporaryDir folder;
    std::unique_ptr<platform::JsonFileDefaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CameraController> camera;
    IdleRecorder audio;

    Studio()
    {
        defaults = std::make_unique<platform::JsonFileDefaults>(folder.path() + QStringLiteral("/defaults.json"));
        model = std::make_unique<AppModel>(folder.path());
        CameraController::Services services;
        services.defaults = defaults.get();
        camera = std::make_unique<CameraController>(services); // no backend: no cameras
    }
};

// The bar repaints with the stage beneath it: its whole tree into an image, each frame timed.
void paintTree(benchmark::State& state, bool vertical, QSize size)
{
    Studio studio;
    StudioBarView bar(*studio.model, studio.camera.get(), nullptr, &studio.audio, *studio.defaults, vertical);
    bar.resize(size);
    bar.setAttribute(Qt::WA_DontShowOnScreen);
    bar.show();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it needs a known background. It is not cleared again:
    // each frame paints over the one before.
    image.fill(Qt::black);
    bar.render(&image); // first paint makes the caches
    FrameTimes times;
    for (auto _ : state) {
        // Creating and ending the painter count in the frame. end() also has to come before the
        // pixels are read, so that the drawing is complete.
        times.start();
        QPainter painter(&image);
        bar.render(&painter);
        painter.end();
        // The returned time is not passed on: the benchmark's own figure comes from the library's
        // timer, and FrameTimes only adds the counters reported after the loop.
        times.stop();
        benchmark::DoNotOptimize(image.constBits());
    }
    times.report(state);
}

void BarAt1920(benchmark::State& state)
{
    paintTree(state, false, QSize(1920, 52));
}
BENCHMARK(BarAt1920)->Unit(benchmark::kMicrosecond);

void RailAt1000(benchmark::State& state)
{
    paintTree(state, true, QSize(60, 1000));
}
BENCHMARK(RailAt1000)->Unit(benchmark::kMicrosecond);

// Each editor keystroke is one library change: the tray menu only compares texts.
void MenuLibraryChange(benchmark::State& state)
{
    Studio studio;
    studio.model->add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    GlassUIState ui(*studio.defaults);
    GlassMenu menu(*studio.model, studio.camera.get(), &studio.audio, ui, {});
    int i = 0;
    for (auto _ : state) {
        // The number runs 1 to 7 and then 0, so each update differs from the text before it and is
        // a real change.
        studio.model->updateText(QStringLiteral("Hallo %1").arg(++i & 7));
    }
}
BENCHMARK(MenuLibraryChange)->Unit(benchmark::kMicrosecond);

// The library change alone, for the difference the menu adds.
void LibraryChangeAlone(benchmark::State& state)
{
    // Starts from the same script and goes through the same texts as the benchmark with the menu;
    // otherwise the two figures could not be subtracted.
    Studio studio;
    studio.model->add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    int i = 0;
    for (auto _ : state)
        studio.model->updateText(QStringLiteral("Hallo %1").arg(++i & 7));
}
BENCHMARK(LibraryChangeAlone)->Unit(benchmark::kMicrosecond);

void ChaptersSubmenu500(benchmark::State& state)
{
    Studio studio;
    QString text;
    for (int i = 0; i < 500; ++i)
        text += QStringLiteral("## Kapitel %1\nText des Kapitels.\n").arg(i + 1);
    studio.model->add(QStringLiteral("Lang"), text);
    GlassUIState ui(*studio.defaults);
    GlassMenu menu(*studio.model, studio.camera.get(), &studio.audio, ui, {});
    QMenu* chapters = menu.item(QStringLiteral("chapters"))->menu();
    for (auto _ : state) {
        // Emitting the signal by hand runs the slots directly connected to it before the next
        // line, without opening a popup, so the time covers preparing the list and not showing it.
        Q_EMIT chapters->aboutToShow();
        benchmark::DoNotOptimize(chapters->actions().size());
    }
}
BENCHMARK(ChaptersSubmenu500)->Unit(benchmark::kMicrosecond);

} // namespace
