/*
 * Measures speech processing at four points: handing audio to the engine, one voice detector step,
 * one chunk of streaming recognition and one offline decode. The engine benchmark runs on a silent
 * toolkit with a constant block, so it needs neither models nor recordings. The other three cut
 * their audio from a recorded passage through chunkAt, with the timer paused during the copy. They
 * skip with an error before their loop when something they need is missing.
 */
#include "engines/local_speech_engine.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/sherpa_offline_decoder.h"
#include "support/speech_material.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

// The read passage Debian ships with PocketSphinx, one file after the other.
const std::vector<float>& speech()
{
    // Built once, on the first call, and shared by the benchmarks after that. Dividing by 32768
    // maps 16-bit samples into -1 up to just under 1: -32768 becomes -1.0 and 16384 becomes 0.5.
    // Without the passage the vector stays empty, which callers must check before they cut chunks.
    static const std::vector<float> samples = [] {
        std::vector<float> all;
        QString missing;
        if (const auto passage = bench::librivoxPassage(&missing)) {
            for (const bench::PassageSentence& part : *passage) {
                for (const qint16 s : part.samples)
                    all.push_back(float(s) / 32768.0f);
            }
        }
        return all;
    }();
    return samples;
}

// absolutePath() drops the file name, so the folder is looked for beside the application's binary,
// not beside the benchmark's.
QString toolkitFolder()
{
    return QFileInfo(QStringLiteral(MIROVANE_BINARY)).absolutePath() + QStringLiteral("/speech-toolkit");
}

// Moves the caller's position on and starts again at 0 when a whole chunk no longer fits, so
// chunks are never short and the tail is left out. With 10000 samples and a size of 4096 the
// starts are 0, 4096, 0, because 8192 + 4096 is past the end. The passage must hold at least size
// samples, since the range is not checked again after the wrap.
std::vector<float> chunkAt(std::size_t& at, std::size_t size)
{
    const auto& all = speech();
    if (at + size > all.size())
        at = 0;
    std::vector<float> chunk(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + size));
    at += size;
    return chunk;
}

// A toolkit whose detector hears only silence, so the worker keeps up with any producer.
class QuietToolkit final : public SpeechToolkit {
    class Detector final : public ToolkitVoiceDetector {
        Outcome<bool> step(const std::vector<float>&) override { return false; }
    };
    // Loading succeeds without a model, and each transcript is empty.
    class Batch final : public ToolkitBatchRecognizer {
        Status load(ParakeetModel, const QString&) override { return {}; }
        Outcome<QString> transcribe(const std::vector<float>&, DecodeLanguage) override { return QString(); }
    };

public:
    Outcome<std::unique_ptr<ToolkitVoiceDetector>> makeDetector() override
    {
        return std::unique_ptr<ToolkitVoiceDetector>(std::make_unique<Detector>());
    }
    // This factory and those for the sliding window and Cohere return null, so the toolkit only
    // suits an engine set up to use a detector and a batch recognizer.
    std::unique_ptr<ToolkitStreamingRecognizer> makeStreaming(
        StreamingFamily, const ToolkitStreamingRecognizer::Options&) override
    {
        return nullptr;
    }
    std::unique_ptr<ToolkitSlidingWindow> makeSlidingWindow() override { return nullptr; }
    std::unique_ptr<ToolkitBatchRecognizer> makeBatch() override { return std::make_unique<Batch>(); }
    std::unique_ptr<ToolkitCohere> makeCohere() override { return nullptr; }
    bool knowsLanguage(const QString&) const override { return false; }
};

void BM_EngineAppend512(benchmark::State& state)
{
    // Declared before the engine, whose failure callback holds a reference to it, so it outlives
    // the engine. It is atomic because the callback may run on another thread.
    std::atomic<int> failures = 0;
    auto engine
        = LocalSpeechEngine::make({ std::make_shared<QuietToolkit>(), {} }, {}, [&](const QString&) { ++failures; });
    std::atomic<bool> ready = false;
    engine->prepare(QStringLiteral("parakeet"), QStringLiteral("en-US"), 0, [&](auto) { ready = true; });
    // prepare() answers through its callback, so the loop waits to keep preparation out of the
    // timing. The callback ignores its argument: ready means that an answer came, not which one.
    while (!ready)
        std::this_thread::yield();
    const std::vector<float> block(512, 0.01f);
    int sent = 0;
    for (auto _ : state) {
        // Passes a fresh copy each time, so the allocation and copy of 512 floats are part of the
        // measured cost.
        engine->append(std::vector<float>(block));
        // Let the worker drain well before the queue's bound, as a 32 ms capture cadence would.
        if (++sent % 32 == 0) {
            // The sleep falls outside the measured time. Over 32000 blocks it happens 1000 times,
            // which adds about 2 s to the run but nothing to the result.
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            state.ResumeTiming();
        }
    }
    engine->stop();
    if (failures > 0)
        state.SkipWithError("the queue overflowed");
}
BENCHMARK(BM_EngineAppend512)->Iterations(32000);

void BM_SileroStep4096(benchmark::State& state)
{
    LinuxSpeechToolkit toolkit(toolkitFolder(), {});
    // Tested before the loop because chunkAt must not be called on an empty passage.
    if (!QFileInfo::exists(toolkitFolder() + QStringLiteral("/libsherpa-onnx-c-api.so")) || speech().empty()) {
        state.SkipWithError("detector runtime or recordings missing");
        return;
    }
    auto detector = toolkit.makeDetector();
    if (!detector.ok()) {
        // The temporary std::string lives until the end of the statement, long enough for the
        // pointer from c_str().
        state.SkipWithError(detector.error().message.toStdString().c_str());
        return;
    }
    std::size_t at = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<float> chunk = chunkAt(at, 4096);
        state.ResumeTiming();
        benchmark::DoNotOptimize(detector.value()->step(chunk));
    }
}
BENCHMARK(BM_SileroStep4096)->Unit(benchmark::kMillisecond);

// One chunk of 256 ms through the PocketSphinx streaming recognizer with the general English
// model; x_realtime is the share of the chunk's duration it takes.
void BM_SphinxStreamingChunk(benchmark::State& state)
{
    LinuxSpeechToolkit toolkit(toolkitFolder());
    auto recognizer = toolkit.makeStreaming(StreamingFamily::device, {});
    // load() yields something that tests true on failure, the reverse of the ok() used for the
    // detector. The order of the test spares loading the model when there are no recordings.
    if (speech().empty() || recognizer->load(QStringLiteral("en-US"), 0)) {
        state.SkipWithError("model or recordings missing");
        return;
    }
    std::size_t at = 0;
    std::size_t fed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<float> chunk = chunkAt(at, 4096);
        state.ResumeTiming();
        benchmark::DoNotOptimize(recognizer->process(chunk));
        // Segments of about 8 s, as the voice-activity gate cuts read speech.
        if (++fed % 31 == 0) {
            // finish() and reset() run with the timer on, so their cost is spread over the chunks:
            // 31 chunks of 256 ms make 7.936 s, and 200 passes contain six such endings.
            benchmark::DoNotOptimize(recognizer->finish());
            recognizer->reset();
        }
    }
    // kIsRate divides the seconds of audio by the measured time, and kInvert turns that over into
    // time per second of audio. 200 chunks are 51.2 s of audio, so 5.12 s of work gives 0.1;
    // values below 1 are faster than real time.
    state.counters["x_realtime"] = benchmark::Counter(
        double(state.iterations()) * 0.256, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SphinxStreamingChunk)->Unit(benchmark::kMillisecond)->Iterations(200);

// One decode of the sliding window's chunk window (4 s left context, 3 s chunk, 0.3 s right
// context = 7.3 s) by a Parakeet model from the model store, never fetched here. The window
// keeps up while a decode takes less than the hypothesis interval of 0.5 s; x_realtime is the
// share of the window's duration a decode takes.
void BM_ParakeetWindowDecode(benchmark::State& state)
{
    const auto model = ParakeetModel(state.range(0));
    state.SetLabel(SherpaOfflineDecoder::title(model).toStdString());
    // Multiplies before dividing to stay exact in integers: 116800 samples, which is 7.3 s at 16
    // kHz. The check below asks for a full window, since a merely non-empty passage would not be
    // enough for chunkAt.
    constexpr std::size_t window = 16000 * 73 / 10;
    if (speech().size() < window) {
        state.SkipWithError("recordings missing");
        return;
    }
    SherpaOfflineDecoder::Setup setup { toolkitFolder(), ModelStore(), {}, false, {} };
    auto decoder = SherpaOfflineDecoder::load(setup, model, SherpaOfflineDecoder::title(model));
    if (!decoder.ok()) {
        state.SkipWithError(("model not loadable here: " + decoder.error().message).toStdString().c_str());
        return;
    }
    std::size_t at = 0;
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<float> samples = chunkAt(at, window);
        state.ResumeTiming();
        // Timed by hand as well, because the median and the tail need each decode's own duration
        // and the library reports a mean.
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(decoder.value()->decode(samples, QStringLiteral("en")));
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    // Reads positions in the sorted times. With 30 passes the median is index 15, the upper of the
    // two middle values, and p99 is index 2970 / 100 = 29, the slowest decode.
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["x_realtime"] = benchmark::Counter(
        double(state.iterations()) * 7.3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParakeetWindowDecode)
    ->Arg(int(ParakeetModel::tdtV3))
    ->Arg(int(ParakeetModel::tdtV2))
    ->Arg(int(ParakeetModel::tdtCtc110m))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
