#include "shell/main_window.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "platform/defaults/json_file_defaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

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

    Window()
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
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->resize(1920, 1080);
        window->show();
        QApplication::processEvents();
    }
};

// A playing frame of the whole window, columns, bar and top bar included.
void WholeWindowFrame(benchmark::State& state)
{
    Window w;
    w.model->setPlaying(true);
    QImage image(w.window->size(), QImage::Format_ARGB32_Premultiplied);
    w.window->render(&image);
    for (auto _ : state) {
        QPainter painter(&image);
        w.window->render(&painter);
    }
}
BENCHMARK(WholeWindowFrame)->Unit(benchmark::kMillisecond);

// Switching the editing mode, a column or the edge lays the window out again.
void LayoutSwitch(benchmark::State& state)
{
    Window w;
    w.model->add(QStringLiteral("Rede"), QStringLiteral("Hallo"));
    int i = 0;
    for (auto _ : state) {
        switch (i++ % 3) {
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
}
BENCHMARK(LayoutSwitch)->Unit(benchmark::kMillisecond);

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

} // namespace
