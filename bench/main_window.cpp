#include "shell/main_window.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "platform/defaults/json_file_defaults.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_view.h"
#include "shell/snapshot_transition.h"
#include "support/frame_times.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class IdleRecorder final : public AudioOnlyRecorder {
public:
    void start(const QString&, int, int) override { }
    void togglePause() override { }
    void stop() override { }
};

struct Window {
    QTemporaryDir folder;
    std::unique_ptr<platform::JsonFileDefaults> defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CameraController> camera;
    IdleRecorder audio;
    std::unique_ptr<GlassUIState> ui;
    std::unique_ptr<WindowPlacement> placement;
    std::unique_ptr<MainWindow> window;

    explicit Window(bool onScreen = false, bool shown = true)
    {
        defaults = std::make_unique<platform::JsonFileDefaults>(folder.path() + QStringLiteral("/defaults.json"));
        defaults->set(QStringLiteral("onboardingShownV1"), true);
        model = std::make_unique<AppModel>(folder.path());
        CameraController::Services services;
        services.defaults = defaults.get();
        camera = std::make_unique<CameraController>(services);
        ui = std::make_unique<GlassUIState>(*defaults);
        placement = std::make_unique<WindowPlacement>(*defaults);
        window = std::make_unique<MainWindow>(*model, *ui, *defaults, *placement);
        window->setCaptureControllers(camera.get(), &audio);
        if (!onScreen)
            window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(1920, 1080);
        if (!shown)
            return;
        window->show();
        QApplication::processEvents();
    }
};

// The work of one measured frame or switch sits in its own function, so that a profiler can
// count it alone.
[[gnu::noinline]] void renderWholeWindow(QWidget& window, QImage& image)
{
    QPainter painter(&image);
    window.render(&painter);
}

[[gnu::noinline]] void repaintStage(QWidget& canvas, QWidget& window)
{
    canvas.update();
    QCoreApplication::sendPostedEvents(window.windowHandle(), QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

[[gnu::noinline]] void switchLayout(Window& w, int kind)
{
    switch (kind) {
    case 0:
        w.model->updateSettings([](PrompterSettings& s) { s.leftPanelVisible = !s.leftPanelVisible; });
        break;
    case 1:
        w.ui->setStudioEdge(w.ui->studioEdge() == StudioEdge::bottom ? StudioEdge::left : StudioEdge::bottom);
        break;
    default:
        w.ui->setEditing(!w.ui->editing());
        break;
    }
    QApplication::processEvents();
}

// A playing frame of the whole window, columns, bar and top bar included, painted in full into
// an image.
void WholeWindowFrame(benchmark::State& state)
{
    Window w;
    w.model->setPlaying(true);
    QImage image(w.window->size(), QImage::Format_ARGB32_Premultiplied);
    w.window->render(&image);
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        renderWholeWindow(*w.window, image);
        times.stop();
    }
    times.report(state);
}
BENCHMARK(WholeWindowFrame)->Unit(benchmark::kMillisecond);

// What the running window does for each stage frame: the canvas asks for a repaint and the
// window's backing store paints what lies in that region, which with the text reaching under
// the columns is all of the window.
void PlayingFrame(benchmark::State& state)
{
    Window w(true);
    w.model->setPlaying(true);
    PrompterCanvas& canvas = w.window->stage()->canvas();
    QApplication::processEvents();
    PaintCounter counter;
    canvas.installEventFilter(&counter);
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        repaintStage(canvas, *w.window);
        times.stop();
    }
    times.report(state);
    state.counters["canvas_paints"] = benchmark::Counter(counter.paints, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PlayingFrame)->Unit(benchmark::kMillisecond);

[[gnu::noinline]] void stepTransition(SnapshotTransition& transition, double t, QWidget& window)
{
    transition.setProgress(t);
    QCoreApplication::sendPostedEvents(window.windowHandle(), QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// One frame of a running transition of the stage and editor layer: entering editing (0) or
// hiding the text (1), after the first, which takes the incoming picture. The clock is held,
// each frame sets the next moment.
void TransitionFrame(benchmark::State& state)
{
    Window w(true);
    w.model->add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    w.model->setPlaying(true);
    QApplication::processEvents();
    if (state.range(0) == 0)
        w.ui->setEditing(true);
    else
        w.ui->setPrompterVisible(false);
    SnapshotTransition* transition = w.window->layerTransition();
    if (!transition) {
        state.SkipWithError("no transition");
        return;
    }
    transition->takePictures();
    FrameTimes times;
    int i = 0;
    for (auto _ : state) {
        times.start();
        stepTransition(*transition, (i++ % 17) / 16.0, *w.window);
        times.stop();
    }
    times.report(state);
}
BENCHMARK(TransitionFrame)->ArgName("kind")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// Switching a column (0), the edge (1) or the editing mode (2), or all three in turn (3), lays
// the window out again; with `painted`, the shown window also paints the result.
void switchLayouts(benchmark::State& state, bool painted)
{
    Window w(painted);
    w.model->add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    QApplication::processEvents();
    const int kind = int(state.range(0));
    int i = 0;
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        switchLayout(w, kind == 3 ? i++ % 3 : kind);
        times.stop();
    }
    times.report(state);
}

void LayoutSwitch(benchmark::State& state)
{
    switchLayouts(state, false);
}
BENCHMARK(LayoutSwitch)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void LayoutSwitchPainted(benchmark::State& state)
{
    switchLayouts(state, true);
}
BENCHMARK(LayoutSwitchPainted)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The handler that runs on every show: it must block on nothing.
void AppearHandler(benchmark::State& state)
{
    Window w;
    for (auto _ : state) {
        w.window->hide();
        QElapsedTimer clock;
        clock.start();
        w.window->show();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(AppearHandler)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first show, which also makes the columns.
void FirstAppear(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            Window w(false, false);
            state.ResumeTiming();
            QElapsedTimer clock;
            clock.start();
            w.window->show();
            state.SetIterationTime(clock.nsecsElapsed() / 1e9);
            state.PauseTiming();
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstAppear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
