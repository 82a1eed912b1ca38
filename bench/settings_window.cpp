/*
 * Measures how long the settings window takes to open for the first time, to reopen, to switch
 * tabs and to take in a changed key binding. Each benchmark builds its own Owners and gives a
 * SettingsWindow pointers into it. All but the binding change render the window into an image, so
 * that real painting is part of the figure. In those, FrameTimes clocks the pass, and its
 * milliseconds go to the benchmark library as the manual time. The resources must be initialised
 * before a window is built.
 */
#include "settings/settings_window.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/widgets/input_monitor.h"
#include "app/window_placement.h"
#include "platform/defaults/json_file_defaults.h"
#include "platform/updater/distribution_updater.h"
#include "remote/remote_reconnector.h"
#include "support/frame_times.h"

#include <QApplication>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

// Stands outside every namespace because Q_INIT_RESOURCE declares the resource's init function
// where it expands; inside a namespace the linker would look for a symbol that does not exist.
static void initResources()
{
    Q_INIT_RESOURCE(ui);
}

using namespace mirovane;

namespace {

// Bluetooth devices whose bus answers only after five seconds; the opening must not wait.
class SlowBluetooth final : public platform::BluetoothDevices {
public:
    // Blocks the calling thread, so a window that listed devices this way while opening would show
    // five extra seconds in its times.
    QList<platform::BluetoothDevice> pairedDevices() override
    {
        ++listings;
        QThread::sleep(5);
        return {};
    }
    // Returns at once and answers through the event loop, so the empty list arrives only if events
    // are processed five seconds later. The request is counted when it is made, not when it is
    // answered.
    void listPairedDevices(Listing done) override
    {
        ++listings;
        QTimer::singleShot(5000, [done] { done({}); });
    }
    std::optional<platform::BluetoothDevice> device(const QString&) override { return std::nullopt; }
    void connectDevice(const QString&, Completion done) override { done(std::nullopt, 1); }
    int listings = 0;
};

// The order of the members matters: defaults and model take the folder's path, ui, placement and
// remote take defaults, and input takes model. Destruction runs the other way, so the temporary
// folder is removed last.
struct Owners {
    QTemporaryDir folder;
    platform::JsonFileDefaults defaults { folder.path() + QStringLiteral("/defaults.json") };
    AppModel model { folder.path() };
    GlassUIState ui { defaults };
    WindowPlacement placement { defaults };
    InputMonitor input { model };
    std::shared_ptr<SlowBluetooth> bluetooth = std::make_shared<SlowBluetooth>();
    RemoteReconnector remote { defaults, bluetooth };
    platform::DistributionUpdater updater;

    // Hands out addresses of this object's members, so a window built from the result must be gone
    // before the Owners is. The two callbacks keep the run inside the process: showing a file does
    // nothing, and opening a URL only reports success.
    SettingsOwners owners()
    {
        SettingsOwners o;
        o.model = &model;
        o.ui = &ui;
        o.defaults = &defaults;
        o.placement = &placement;
        o.input = &input;
        o.remote = &remote;
        o.updater = &updater;
        o.showFile = [](const QString&, std::function<void()>) {};
        o.openUrl = [](const QUrl&) { return true; };
        return o;
    }
};

// Renders synchronously, without waiting for the event loop to deliver a paint event. constBits()
// reads the pixels without detaching the image, so no copy adds to the time.
void paint(QWidget& window, QImage& image)
{
    window.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// Build, lay out and first paint of "Tasten", as the first Ctrl+, of a run does.
void FirstOpening(benchmark::State& state)
{
    initResources();
    Owners owners;
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        auto window = std::make_unique<SettingsWindow>(owners.owners());
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        paint(*window, image);
        // stop() returns milliseconds and SetIterationTime expects seconds: 25 ms becomes 0.025.
        state.SetIterationTime(times.stop() / 1000);
        // The time is already taken here, so destroying the window and handling the events it
        // leaves behind do not count, and those events do not run into the next opening.
        window.reset();
        QApplication::processEvents();
    }
    times.report(state);
    // One Owners serves all passes, so this is the sum over 60 openings, not the listings of a
    // single one.
    state.counters["bus_listings"] = owners.bluetooth->listings;
}
BENCHMARK(FirstOpening)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// The same with the events a real display delivers between showing and the first paint, in
// which the device list is asked for.
void FirstOpeningWithEvents(benchmark::State& state)
{
    initResources();
    Owners owners;
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        auto window = std::make_unique<SettingsWindow>(owners.owners());
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        // Counts in the measured time, unlike the call after the reset.
        QApplication::processEvents();
        paint(*window, image);
        state.SetIterationTime(times.stop() / 1000);
        window.reset();
        QApplication::processEvents();
    }
    times.report(state);
    state.counters["bus_listings"] = owners.bluetooth->listings;
}
BENCHMARK(FirstOpeningWithEvents)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// One window lives through all passes, and its first show and paint happen before the clock
// starts, so first-time work stays out of the figures. The window is on the stack, so this relies
// on close() leaving the object alive.
void Reopening(benchmark::State& state)
{
    initResources();
    Owners owners;
    SettingsWindow window(owners.owners());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    window.show();
    paint(window, image);
    FrameTimes times;
    for (auto _ : state) {
        times.start();
        window.close();
        window.show();
        paint(window, image);
        state.SetIterationTime(times.stop() / 1000);
    }
    times.report(state);
}
BENCHMARK(Reopening)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void SwitchingTabs(benchmark::State& state)
{
    initResources();
    Owners owners;
    SettingsWindow window(owners.owners());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    window.show();
    paint(window, image);
    FrameTimes times;
    int tab = 0;
    for (auto _ : state) {
        times.start();
        // The index runs 1, 2, 3, 0, so no two passes in a row ask for the same one. The switch
        // goes through the shared UI state, not through a call on the window.
        owners.ui.setSettingsTab(SettingsWindow::tabIds[++tab % 4]);
        paint(window, image);
        state.SetIterationTime(times.stop() / 1000);
    }
    times.report(state);
}
BENCHMARK(SwitchingTabs)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// A stored capture: one library change, the 40 cells follow in place (no repaint counted).
void CaptureResult(benchmark::State& state)
{
    initResources();
    Owners owners;
    SettingsWindow window(owners.owners());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    int i = 0;
    for (auto _ : state) {
        // Braces evaluate left to right, so ++i has run before the label is chosen: i = 1 gives 41
        // with "K", i = 2 gives 40 with "L". Successive updates therefore never store the binding
        // that is already there.
        const InputBinding binding { InputBinding::Kind::keyboard, 40 + (++i & 1), 0,
            (i & 1) ? QStringLiteral("K") : QStringLiteral("L") };
        owners.model.setRecordingAction(ControlAction::lineBack);
        owners.model.updateSettings(
            [&](PrompterSettings& s) { s.bindings[rawValue(ControlAction::lineBack)] = binding; });
        owners.model.setRecordingAction(std::nullopt);
    }
}
BENCHMARK(CaptureResult)->Unit(benchmark::kMicrosecond);

} // namespace
