// The option panels: opening one (build, layout, first paint into an offscreen buffer) for each of
// the studio bar's popovers and the notch options, and one level publication on the open
// microphone panel (readout, verdict and meter repainted, no layout pass).
#include "settings/option_panels.h"

#include "app/app_model.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/permissions/linux_media_permissions.h"
#include "settings/microphone_options_view.h"
#include "settings/notch_options_view.h"
#include "speech/voice_controller.h"

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirovane;

namespace {

class IdleAudioRecorder final : public AudioOnlyRecorder {
public:
    void start(const QString&, int, int) override { }
    void togglePause() override { }
    void stop() override { }
};

// The owners of the panels, with a microphone that reports two rates.
struct Owners {
    QTemporaryDir folder;
    AppModel model { folder.path() };
    CameraController camera; // no backend: no camera
    IdleAudioRecorder audio;
    std::unique_ptr<VoiceController> voice;

    Owners()
    {
        VoiceController::Services services;
        services.capture = std::make_shared<platform::QtAudioCapture>();
        services.permissions = std::make_shared<platform::LinuxMediaPermissions>();
        voice = std::make_unique<VoiceController>(services);
        model.updateSettings([](PrompterSettings& s) { s.speechBackend = QStringLiteral("nemotron"); });
    }

    static AudioFormatControls::CapabilityQuery query()
    {
        return [](const QString&) {
            return std::optional(AudioDeviceInfo::Capabilities { QStringLiteral("USB Mic"), { 44100, 48000 }, 24 });
        };
    }
};

void open(benchmark::State& state, const std::function<QWidget*(Owners&)>& make)
{
    Owners owners;
    for (auto _ : state) {
        std::unique_ptr<QWidget> panel(make(owners));
        panel->ensurePolished();
        panel->adjustSize();
        const QPixmap painted = panel->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

void openPopover(benchmark::State& state, StudioBarView::Popover which, bool video)
{
    open(state, [which, video](Owners& o) {
        return makeStudioPanel(
            which, o.model, &o.camera, o.voice.get(), &o.audio, video, false, nullptr, Owners::query());
    });
}

void BM_OpenSpeechPanel(benchmark::State& state)
{
    openPopover(state, StudioBarView::Popover::speech, true);
}
void BM_OpenMicrophonePanel(benchmark::State& state)
{
    openPopover(state, StudioBarView::Popover::microphone, true);
}
void BM_OpenCameraPanel(benchmark::State& state)
{
    openPopover(state, StudioBarView::Popover::camera, true);
}
void BM_OpenRecordingPanelVideo(benchmark::State& state)
{
    openPopover(state, StudioBarView::Popover::recording, true);
}
void BM_OpenRecordingPanelAudio(benchmark::State& state)
{
    openPopover(state, StudioBarView::Popover::recording, false);
}
void BM_OpenNotchPanel(benchmark::State& state)
{
    open(state, [](Owners& o) { return new NotchOptionsView(o.model); });
}

// Ten a second while the monitor runs; alternating levels so that every one changes the readout.
void BM_LevelPublication(benchmark::State& state)
{
    Owners owners;
    MicrophoneOptionsView panel(owners.model, owners.voice.get(), &owners.camera, &owners.audio, Owners::query());
    panel.show();
    QApplication::processEvents();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        const double hold = (step++ % 2) ? -7.4 : -18.6;
        panel.showLevels(true, hold - 2, hold, false);
        QApplication::processEvents(); // the repaint of what changed
    }
}

} // namespace

BENCHMARK(BM_OpenSpeechPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMicrophonePanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCameraPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRecordingPanelVideo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenRecordingPanelAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNotchPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelPublication)->Unit(benchmark::kMicrosecond);
