#include "engines/deepgram_protocol.h"
#include "engines/local_speech_engine.h"
#include "platform/cloud_speech/deepgram_client.h"
#include "support/loopback_speech_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mutex>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

void BM_EncodeArrayOf512(benchmark::State& state)
{
    std::vector<float> samples(512);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) / 512.0f - 0.5f;
    for (auto _ : state)
        benchmark::DoNotOptimize(DeepgramProtocol::encode(samples));
}
BENCHMARK(BM_EncodeArrayOf512);

// The loopback service on a thread of its own, with its own certificate authority.
class Loopback {
public:
    Loopback()
    {
        certificates = test::makeCertificates(m_folder.path());
        m_context.moveToThread(&m_thread);
        m_thread.start();
        if (!certificates)
            return;
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_service = new test::LoopbackSpeechService(*certificates);
                url = m_service->url();
            },
            Qt::BlockingQueuedConnection);
    }
    ~Loopback()
    {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_service; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    CloudEndpoint endpoint() const { return { url, { certificates ? certificates->authority : QSslCertificate() } }; }
    int received() const { return m_service ? m_service->binaryFrames.load() : 0; }
    std::chrono::steady_clock::time_point firstFrame() const { return m_service->firstBinaryFrame; }
    // Whether the first samples of the binary frames counted up from 0.
    bool inOrder()
    {
        bool ordered = true;
        QMetaObject::invokeMethod(
            &m_context,
            [&] {
                int n = 0;
                for (const auto& frame : m_service->frames) {
                    if (frame.opcode != 0x2)
                        continue;
                    if (frame.payload.size() < 2
                        || qFromLittleEndian<qint16>(frame.payload.constData()) != qint16(n % 30000))
                        ordered = false;
                    ++n;
                }
            },
            Qt::BlockingQueuedConnection);
        return ordered;
    }

    std::optional<test::Certificates> certificates;
    QUrl url;

private:
    QTemporaryDir m_folder;
    QThread m_thread;
    QObject m_context;
    test::LoopbackSpeechService* m_service = nullptr;
};

std::vector<float> numbered(int n)
{
    std::vector<float> samples(512, 0.1f);
    samples[0] = float(n % 30000) / 32767.0f + 0.5f / 32767.0f;
    return samples;
}

// 60 s of audio in arrays of 512 samples through the client's send side, each waiting for the
// previous to be written, as the engine's sender does.
void BM_SixtySecondsOverLoopback(benchmark::State& state)
{
    constexpr int arrays = 60 * 16000 / 512;
    std::vector<std::vector<float>> audio;
    for (int i = 0; i < arrays; ++i)
        audio.push_back(numbered(i));
    for (auto _ : state) {
        state.PauseTiming();
        auto loopback = std::make_unique<Loopback>();
        DeepgramClient client(loopback->endpoint(), [] { return std::optional<QString>(QStringLiteral("k")); });
        if (client.connect(QStringLiteral("de-DE"), {})) {
            state.SkipWithError("no connection");
            return;
        }
        state.ResumeTiming();
        for (const auto& array : audio) {
            if (client.send(array)) {
                state.SkipWithError("send failed");
                return;
            }
        }
        while (loopback->received() < arrays)
            std::this_thread::yield();
        state.PauseTiming();
        if (!loopback->inOrder())
            state.SkipWithError("out of order");
        client.close();
        loopback.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SixtySecondsOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// From the engine's prepare to the first binary frame at the server.
void BM_PrepareToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto loopback = std::make_unique<Loopback>();
        const CloudEndpoint endpoint = loopback->endpoint();
        LocalSpeechEngine::Dependencies dependencies;
        dependencies.cloud = [endpoint] {
            return std::make_shared<DeepgramClient>(
                endpoint, [] { return std::optional<QString>(QStringLiteral("k")); });
        };
        auto engine = LocalSpeechEngine::make(dependencies, {}, {});
        std::atomic<bool> prepared = false;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        engine->prepare(QStringLiteral("deepgram"), QStringLiteral("de-DE"), 0, [&](auto) { prepared = true; });
        while (!prepared)
            std::this_thread::yield();
        engine->append(numbered(0));
        while (loopback->received() < 1)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(loopback->firstFrame() - start).count());
        state.PauseTiming();
        auto stopped = engine->stop();
        while (!stopped->isFinished())
            std::this_thread::yield();
        engine.reset();
        loopback.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PrepareToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
