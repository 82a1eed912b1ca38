#include "settings/settings_window.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/widgets/input_monitor.h"
#include "app/window_placement.h"
#include "platform/defaults/json_file_defaults.h"
#include "platform/updater/distribution_updater.h"
#include "remote/remote_reconnector.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

static void initResources()
{
    Q_INIT_RESOURCE(ui);
}

using namespace mirovane;

namespace {

// Bluetooth devices whose bus answers only after five seconds; the opening must not wait.
class SlowBluetooth final : public platform::BluetoothDevices {
public:
    QList<platform::BluetoothDevice> pairedDevices() override
    {
        ++listings;
        QThread::sleep(5);
        return {};
    }
    void listPairedDevices(Listing done) override
    {
        ++listings;
        QTimer::singleShot(5000, [done] { done({}); });
    }
    std::optional<platform::BluetoothDevice> device(const QString&) override { return std::nullopt; }
    void connectDevice(const QString&, Completion done) override { done(std::nullopt, 1); }
    int listings = 0;
};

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
        o.showFile = [](const QString&) {};
        o.openUrl = [](const QUrl&) {};
        return o;
    }
};

void paint(QWidget& window, QImage& image)
{
    window.render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void report(benchmark::State& state, std::vector<double>& ms)
{
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, std::size_t(double(ms.size()) * 0.99))];
    state.counters["max_ms"] = ms.back();
}

// Build, lay out and first paint of "Tasten", as the first Ctrl+, of a run does.
void FirstOpening(benchmark::State& state)
{
    initResources();
    Owners owners;
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<SettingsWindow>(owners.owners());
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        paint(*window, image);
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
        window.reset();
        QApplication::processEvents();
    }
    report(state, ms);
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
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto window = std::make_unique<SettingsWindow>(owners.owners());
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        QApplication::processEvents();
        paint(*window, image);
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
        window.reset();
        QApplication::processEvents();
    }
    report(state, ms);
    state.counters["bus_listings"] = owners.bluetooth->listings;
}
BENCHMARK(FirstOpeningWithEvents)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

void Reopening(benchmark::State& state)
{
    initResources();
    Owners owners;
    SettingsWindow window(owners.owners());
    window.setAttribute(Qt::WA_DontShowOnScreen);
    QImage image(660, 680, QImage::Format_ARGB32_Premultiplied);
    window.show();
    paint(window, image);
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        window.close();
        window.show();
        paint(window, image);
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
    }
    report(state, ms);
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
    std::vector<double> ms;
    int tab = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        owners.ui.setSettingsTab(SettingsWindow::tabIds[++tab % 4]);
        paint(window, image);
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000);
        ms.push_back(elapsed);
    }
    report(state, ms);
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
