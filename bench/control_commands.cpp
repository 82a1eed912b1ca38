// Control commands: a batch of speed changes against a shown stage, the capture of the main
// window into a PNG file, and one reconnector pass over many paired remotes.

#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_view.h"
#include "remote/compact_json.h"
#include "remote/remote_reconnector.h"
#include "support/control_stage.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

using namespace mirovane;
using mirovane::bench::Stage;

namespace {

// A window titled like the main window, 1536 × 960, with the real stage in it.
struct StageWindow {
    explicit StageWindow(Stage& stage)
        : view(new StageView(stage.model, stage.ui, &window))
    {
        window.setWindowTitle(QStringLiteral("Mirovane"));
        window.resize(1536, 960);
        view->setGeometry(0, 0, 1536, 960);
        window.show();
        spin(100);
    }
    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QWidget window;
    StageView* view;
};

ControlHttpRequest speedBatch(const Stage& stage, int round)
{
    QByteArray body = R"({"commands":[)";
    for (int i = 0; i < 100; ++i) {
        if (i > 0)
            body += ',';
        body += R"({"name":"setSpeed","value":)" + QByteArray::number((round + i) % 300) + '}';
    }
    body += "]}";
    ControlHttpRequest request;
    request.method = QStringLiteral("POST");
    request.path = QStringLiteral("/v1/commands");
    request.headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + stage.server->token());
    request.body = body;
    return request;
}

void BM_SpeedBatch100(benchmark::State& state)
{
    Stage stage(10, 5);
    StageWindow shown(stage);
    int saves = 0;
    QObject::connect(&stage.model, &AppModel::storageMessageChanged, [&] {
        if (stage.model.storageMessage() == QLatin1String("Automatisch lokal gespeichert"))
            ++saves;
    });
    int round = 0;
    int batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ControlHttpRequest request = speedBatch(stage, ++round);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stage.server->handle(request));
        ++batches;
    }
    // The debounced save runs once after the last batch.
    StageWindow::spin(600);
    state.counters["saves"] = saves;
    state.counters["batches"] = batches;
}

void BM_CaptureMainWindow(benchmark::State& state)
{
    Stage stage(10, 5);
    StageWindow shown(stage);
    const QString path = stage.folder.path() + QStringLiteral("/main.png");
    for (auto _ : state) {
        stage.server->captureWindow(QStringLiteral("main"), path);
        if (stage.server->lastScreenshot() != path) {
            state.SkipWithError(stage.server->lastScreenshot().toStdString().c_str());
            break;
        }
    }
    state.counters["png_kB"] = double(QFileInfo(path).size()) / 1024.0;
}

// Paired remotes whose connections complete when the benchmark says so.
class ManyRemotes final : public platform::BluetoothDevices {
public:
    ManyRemotes()
    {
        for (int i = 0; i < 50; ++i)
            paired.append({ QStringLiteral("AA:BB:CC:DD:%1:%2").arg(i / 10).arg(i % 10),
                QStringLiteral("Remote %1").arg(49 - i), false });
    }
    QList<platform::BluetoothDevice> pairedDevices() override { return paired; }
    std::optional<platform::BluetoothDevice> device(const QString& address) override
    {
        for (const auto& each : paired) {
            if (each.address.compare(address, Qt::CaseInsensitive) == 0)
                return each;
        }
        return std::nullopt;
    }
    void connectDevice(const QString& address, Completion done) override { open.append({ address, std::move(done) }); }
    void completeAll()
    {
        for (auto& [address, done] : std::exchange(open, {}))
            done(device(address), 1);
    }
    QList<platform::BluetoothDevice> paired;
    QList<std::pair<QString, Completion>> open;
};

void BM_ReconnectorPass50(benchmark::State& state)
{
    Stage stage(1, 1);
    auto remotes = std::make_shared<ManyRemotes>();
    RemoteReconnector reconnector(stage.defaults, remotes);
    QSet<QString> names;
    for (const auto& each : remotes->paired)
        names.insert(each.name.toLower());
    reconnector.setWatched(names);
    for (auto _ : state) {
        reconnector.attemptNow(true);
        state.PauseTiming();
        if (remotes->open.size() != 50)
            state.SkipWithError("not every remote was tried");
        remotes->completeAll();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SpeedBatch100)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CaptureMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true);
BENCHMARK(BM_ReconnectorPass50)->Unit(benchmark::kMicrosecond);
