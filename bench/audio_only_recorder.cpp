// Sound-only recordings: the recorder's work per captured buffer at 48 kHz stereo, and the time
// from stop to the saved file for an hour of 48 kHz mono 16-bit sound (WAV, and MP3 with FFmpeg).
#include "capture/audio_only_capture_recorder.h"
#include "capture/audio_only_file_writer.h"
#include "platform/defaults/defaults.h"
#include "platform/file_chooser/file_chooser.h"
#include "platform/paths/app_paths.h"
#include "platform/permissions/media_permissions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations { 0 };

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

namespace {

using namespace mirovane;

// A microphone that the benchmark feeds itself, on the recorder's queue.
class BenchSource final : public platform::RecordingSource {
public:
    QList<platform::AudioInputDevice> inputDevices() const override { return {}; }
    std::optional<platform::AudioInputDevice> defaultInputDevice() const override
    {
        return platform::AudioInputDevice { QStringLiteral("bench"), QStringLiteral("Bench"), {}, {} };
    }
    StartResult start(const QString&, int sampleRate, int channels, BufferHandler onBuffer, FailureHandler) override
    {
        format = { sampleRate, channels, 32, true, true };
        handler = std::move(onBuffer);
        if (!context)
            context = std::make_unique<QObject>(); // on the queue
        running = true;
        return StartResult::started;
    }
    void stop() override
    {
        running = false;
        handler = nullptr;
    }
    bool isRunning() const override { return running; }

    Format format;
    BufferHandler handler;
    std::unique_ptr<QObject> context; // lives on the queue; goes after it has ended
    bool running = false;
};

class Authorized final : public platform::MediaPermissions {
public:
    Status microphoneStatus() override { return Status::authorized; }
    void requestMicrophoneAccess(std::function<void(bool)> answer) override { answer(true); }
    void requestSpeechRecognitionAccess(std::function<void(bool)> answer) override { answer(true); }
    Status cameraStatus() override { return Status::authorized; }
    void requestCameraAccess(std::function<void(bool)> answer) override { answer(true); }
    void openPrivacySettings(const QString&) override { }
};

class FixedChooser final : public platform::FileChooser {
public:
    QString address;
    QStringList chooseFilesToOpen(const QList<FileType>&) override { return {}; }
    QString chooseSaveFile(FileType, const QString&) override { return address; }
};

void spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// One buffer of 10 ms at 48 kHz stereo through the recorder's capture path: format check, copy,
// conversion to 16-bit and the write into the working WAV. The counter tells the allocations per
// buffer once the first buffer has been taken.
void BM_CaptureBuffer48kStereo(benchmark::State& state)
{
    QTemporaryDir folder;
    auto source = std::make_shared<BenchSource>();
    auto chooser = std::make_shared<FixedChooser>();
    chooser->address = folder.path() + QStringLiteral("/take.wav");
    AudioOnlyCaptureRecorder::Services services;
    services.source = source;
    services.permissions = std::make_shared<Authorized>();
    services.chooser = chooser;
    services.files.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
    AudioOnlyCaptureRecorder recorder(std::move(services));
    recorder.start(QString(), 48000, 2);
    spinUntil([&] { return recorder.recording() || !recorder.busy(); });
    if (!recorder.recording()) {
        state.SkipWithError("the recorder did not start");
        return;
    }

    std::vector<float> buffer(960);
    for (size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = float(i % 200) / 200.0f - 0.5f;
    const char* bytes = reinterpret_cast<const char*>(buffer.data());
    const qsizetype length = qsizetype(buffer.size() * sizeof(float));
    constexpr int batch = 1000;
    long allocated = 0;
    long buffers = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The queue runs a batch at once, so that the hand-over to it does not count.
        QElapsedTimer timer;
        QMetaObject::invokeMethod(
            source->context.get(),
            [&] {
                source->handler(bytes, length, source->format); // the first buffer may allocate
                const long before = allocations.load();
                timer.start();
                for (int i = 0; i < batch; ++i)
                    source->handler(bytes, length, source->format);
                const double elapsed = double(timer.nsecsElapsed()) / 1e9;
                state.SetIterationTime(elapsed / batch);
                seconds += elapsed;
                allocated += allocations.load() - before;
                buffers += batch;
            },
            Qt::BlockingQueuedConnection);
    }
    state.counters["allocations_per_buffer"] = double(allocated) / double(buffers);
    // Each buffer holds 10 ms of sound.
    state.counters["core_percent"] = seconds / double(buffers) / 0.010 * 100.0;
    recorder.stop();
    spinUntil([&] { return !recorder.busy(); });
}
BENCHMARK(BM_CaptureBuffer48kStereo)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// An hour of sound in the working WAV, then the finish alone: one copy, one rename.
void finishAnHour(benchmark::State& state, const QString& format)
{
    constexpr int rate = 48000;
    const int minutes = int(state.range(0));
    QTemporaryDir targets;
    AudioOnlyFileWriter::Tools tools;
    tools.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
    if (format == QStringLiteral("mp3") && !AudioOnlyFileWriter::encoder(tools.encoderPaths)) {
        state.SkipWithError("no FFmpeg at the fixed places");
        return;
    }
    std::vector<float> second(rate);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = 0.3f * float((i % 109) / 109.0 - 0.5);
    qint64 bytes = 0;
    for (auto _ : state) {
        Error error;
        auto writer = AudioOnlyFileWriter::create(rate, 1, 16, tools, &error);
        for (int s = 0; s < minutes * 60; ++s)
            writer->append(second.data(), qsizetype(second.size()));
        const QString target = targets.path() + QStringLiteral("/take.") + format;
        QElapsedTimer timer;
        timer.start();
        if (auto failure = writer->finish(target, format, 192)) {
            state.SkipWithError(failure->message.toStdString().c_str());
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        bytes = QFile(target).size();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void BM_StopToSavedWav(benchmark::State& state)
{
    finishAnHour(state, QStringLiteral("wav"));
}
BENCHMARK(BM_StopToSavedWav)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StopToSavedMp3(benchmark::State& state)
{
    finishAnHour(state, QStringLiteral("mp3"));
}
BENCHMARK(BM_StopToSavedMp3)->Arg(60)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
