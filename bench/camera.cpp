#include "app/app_model.h"
#include "capture/camera_controller.h"
#include "capture/camera_frame_source.h"
#include "capture/video_latency_shift.h"
#include "capture/widgets/camera_preview.h"
#include "platform/camera/gst_camera_backend.h"
#include "prompter/widgets/stage_background.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sys/resource.h>
#include <vector>

using namespace mirovane;

namespace {

QByteArray be(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char(quint8(value >> (8 * i))));
    return bytes;
}

QByteArray atom(const char* type, const QByteArray& payload)
{
    return be(quint64(payload.size() + 8), 4) + QByteArray(type, 4) + payload;
}

QByteArray fields(int size, int at, const QByteArray& value)
{
    QByteArray payload(size, '\0');
    payload.replace(at, value.size(), value);
    return payload;
}

// A movie of `mediaBytes` of (sparse) media data, then a movie atom with a sound and a video track.
QString writeMovie(const QString& path, qint64 mediaBytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(atom("ftyp", "qt  \0\0\0\0qt  "));
    file.write(be(1, 4) + "mdat" + be(quint64(mediaBytes) + 16, 8));
    file.resize(file.size() + mediaBytes); // a hole: nothing is written
    file.seek(file.size());
    const auto trak = [](const char* handler) {
        const QByteArray elst = atom("elst", be(0, 4) + be(1, 4) + be(2'000'000'000, 4) + be(0, 4) + be(0x10000, 4));
        return atom("trak",
            atom("tkhd", fields(80, 20, be(2'000'000'000, 4))) + atom("edts", elst)
                + atom("mdia", atom("mdhd", fields(24, 12, be(600, 4))) + atom("hdlr", fields(24, 8, handler))));
    };
    file.write(atom("moov", atom("mvhd", fields(100, 12, be(600, 4))) + trak("soun") + trak("vide")));
    return path;
}

void BM_LatencyPatch(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = writeMovie(folder.filePath(QStringLiteral("take.mov")), state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(VideoLatencyShift::apply(path, 0.001));
    state.SetLabel(QStringLiteral("%1 MiB movie").arg(QFileInfo(path).size() >> 20).toStdString());
}
BENCHMARK(BM_LatencyPatch)->Arg(10 << 20)->Arg(4LL << 30)->Unit(benchmark::kMicrosecond);

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// A private sound server with a silent microphone, for the takes.
struct SoundServer {
    QTemporaryDir runtime;
    QProcess server;
    SoundServer()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        server.start(QStringLiteral("pulseaudio"),
            { QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--log-level=error"), QStringLiteral("-L"),
                QStringLiteral("module-native-protocol-unix"), QStringLiteral("-L"),
                QStringLiteral("module-null-source source_name=benchmic") });
        for (int i = 0; i < 500 && !QFileInfo::exists(runtime.path() + QStringLiteral("/pulse/native")); ++i)
            QThread::msleep(10);
    }
    ~SoundServer()
    {
        server.terminate();
        server.waitForFinished(3000);
    }
};

// The camera controller on the test picture at 1080p30, shown by the stage background of a
// 1280 × 720 stage (mirrored and darkened, as behind the prompter's text) and painted into an
// image as the window's backing store would be.
struct Stage {
    QTemporaryDir movies;
    QTemporaryDir library;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<StageBackground> background;
    QImage stage { 1280, 720, QImage::Format_ARGB32_Premultiplied };
    std::vector<double> latencies; // ms from capture to painted
    int painted = 0;

    Stage()
    {
        qputenv("MIROVANE_TEST_CAMERA", "1");
        CameraController::Services services;
        services.backend = std::make_shared<platform::GstCameraBackend>();
        services.moviesFolder = movies.path();
        camera = std::make_unique<CameraController>(services);
        model = std::make_unique<AppModel>(library.path());
        background = std::make_unique<StageBackground>(*model);
        background->resize(stage.size());
        background->setCamera(camera.get());
        background->setDim(qgetenv("BENCH_DIM") != "0");
        new CameraPreview(camera->frames(), *background);
        // After the preview's own connection: the background has the new picture.
        QObject::connect(&camera->frames(), &CameraFrameSource::frameArrived, [this] {
            background->render(&stage);
            latencies.push_back(double(steadyNs() - camera->frames().capturedNs()) / 1e6);
            ++painted;
        });
        camera->setQuality(QStringLiteral("1080"));
        camera->select(platform::GstCameraBackend::kTestCameraID);
        waitFor(
            camera.get(), &CameraController::readyChanged, [this] { return camera->ready(); }, 10000);
    }

    // Waits in the event loop until `done` holds, looking again at each `signal` of `sender`:
    // no polling, which would load the process and blur the times.
    static bool waitFor(
        const CameraController* sender, void (CameraController::*signal)(), const std::function<bool()>& done, int ms)
    {
        if (done())
            return true;
        QEventLoop loop;
        QObject::connect(sender, signal, &loop, [&] {
            if (done())
                loop.quit();
        });
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }
    static void spin(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Starts an automatic take and waits until it writes or has failed; true when it writes.
    bool startTake()
    {
        camera->record(QStringLiteral("benchmic"), true);
        waitFor(
            camera.get(), &CameraController::recordingChanged,
            [this] { return camera->recording() || !camera->recordingBusy(); }, 10000);
        return camera->recording();
    }
    // Stops the take and waits until its file is finished.
    void stopTake()
    {
        camera->stopRecording();
        waitFor(
            camera.get(), &CameraController::recordingBusyChanged, [this] { return !camera->recordingBusy(); }, 20000);
    }
};

// The preview alone: process load and capture-to-paint delay of the 1080p30 test picture.
void BM_Preview1080pIn720pStage(benchmark::State& state)
{
    Stage stage;
    for (auto _ : state) {
        stage.spin(1000); // settle
        stage.latencies.clear();
        stage.painted = 0;
        const double cpu = cpuSeconds();
        QElapsedTimer wall;
        wall.start();
        stage.spin(int(state.range(0)) * 1000);
        const double seconds = wall.elapsed() / 1000.0;
        state.SetIterationTime(seconds);
        state.counters["core_share"] = (cpuSeconds() - cpu) / seconds;
        state.counters["fps"] = stage.painted / seconds;
        state.counters["latency_median_ms"] = percentile(stage.latencies, 0.5);
        state.counters["latency_p99_ms"] = percentile(stage.latencies, 0.99);
    }
}
BENCHMARK(BM_Preview1080pIn720pStage)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A whole take: 1080p30 H.264 at 20 Mbit/s with AAC, while the preview runs.
void BM_Take1080pH264(benchmark::State& state)
{
    SoundServer sound;
    Stage stage;
    RecordingSettings settings;
    settings.automaticBitrate = false;
    settings.megabitsPerSecond = 20;
    stage.camera->setRecordingSettings(settings);
    for (auto _ : state) {
        stage.spin(500);
        QElapsedTimer clock;
        clock.start();
        const bool writing = stage.startTake();
        const double firstFrameMs = double(clock.nsecsElapsed()) / 1e6;
        if (!writing) {
            state.SkipWithError(stage.camera->recordingMessage().toStdString().c_str());
            return;
        }
        stage.painted = 0;
        const double cpu = cpuSeconds();
        clock.restart();
        stage.spin(int(state.range(0)) * 1000);
        const double seconds = clock.elapsed() / 1000.0;
        const double cores = (cpuSeconds() - cpu) / seconds;
        const double previewFps = stage.painted / seconds;
        clock.restart();
        stage.stopTake();
        const double savedMs = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(seconds);

        QProcess probe;
        probe.start(QStringLiteral("ffprobe"),
            { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v"),
                QStringLiteral("-show_entries"), QStringLiteral("stream=nb_frames"), QStringLiteral("-of"),
                QStringLiteral("csv=p=0"), stage.camera->recordedURL() });
        probe.waitForFinished(30000);
        state.counters["frames_in_file"] = probe.readAllStandardOutput().trimmed().toDouble();
        state.counters["expected_frames"] = std::round(stage.camera->recordingSeconds() * 30);
        state.counters["record_to_first_frame_ms"] = firstFrameMs;
        state.counters["stop_to_saved_ms"] = savedMs;
        state.counters["cores"] = cores;
        state.counters["preview_fps"] = previewFps;
        state.SetLabel(stage.camera->recordingMessage().toStdString());
    }
}
BENCHMARK(BM_Take1080pH264)->Arg(60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Many short takes in a row, as a presenter records them: how long stopping takes until the
// file is saved, at the median and in the worst percent, and how soon writing starts. The tail
// follows the pictures still waiting for the encoder at the stop: run it with fewer cores
// (taskset) to see a busy machine's.
void BM_StopToSaved(benchmark::State& state)
{
    SoundServer sound;
    Stage stage;
    std::vector<double> saved;
    std::vector<double> started;
    int failed = 0;
    for (auto _ : state) {
        for (int take = 0; take < state.range(0); ++take) {
            QElapsedTimer clock;
            clock.start();
            if (!stage.startTake()) {
                state.SkipWithError(stage.camera->recordingMessage().toStdString().c_str());
                return;
            }
            started.push_back(double(clock.nsecsElapsed()) / 1e6);
            stage.spin(1000);
            clock.restart();
            stage.stopTake();
            saved.push_back(double(clock.nsecsElapsed()) / 1e6);
            const QString file = stage.camera->recordedURL();
            if (file.isEmpty() || QFileInfo(file).size() == 0)
                ++failed;
            QFile::remove(file);
        }
    }
    state.counters["takes"] = double(saved.size());
    state.counters["not_saved"] = failed;
    state.counters["stop_to_saved_median_ms"] = percentile(saved, 0.5);
    state.counters["stop_to_saved_p99_ms"] = percentile(saved, 0.99);
    state.counters["stop_to_saved_max_ms"] = percentile(saved, 1.0);
    state.counters["record_to_first_frame_median_ms"] = percentile(started, 0.5);
    state.counters["record_to_first_frame_p99_ms"] = percentile(started, 0.99);
}
BENCHMARK(BM_StopToSaved)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
