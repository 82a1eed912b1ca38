/*
 * Measures how long after a word is spoken the recognizer first reports it, and what converting
 * captured audio costs. The latency run joins recorded sentences into one signal with known word
 * starts, feeds it block by block and lets the result callback mark script words through
 * matchedWords(). The feeding loop then turns those marks into simulated times. The callback and
 * the loop share the marks, the script position and the current request under one mutex.
 */
#include "platform/audio/sample_converter.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "support/speech_material.h"

#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <mutex>
#include <sphinxbase/err.h>
#include <vector>

using namespace mirovane::platform;

namespace {

constexpr double sampleRate = 16000;

// Script words matched in order by a hypothesis, as the longest common subsequence within a
// window after the utterance's first word.
std::vector<qsizetype> matchedWords(const QStringList& script, qsizetype from, const QStringList& heard)
{
    // The window is eight words longer than what was heard, to leave room for skipped words: 5
    // heard words from position 10 search 10 to 22. At the script's end it shrinks, down to an
    // empty match.
    const qsizetype to = std::min(script.size(), from + heard.size() + 8);
    const qsizetype n = to - from;
    const qsizetype m = heard.size();
    // Row 0 and column 0 stand for "nothing heard" and "no script" and stay zero, so the
    // recurrence needs no border case.
    std::vector<std::vector<int>> table(size_t(m + 1), std::vector<int>(size_t(n + 1), 0));
    for (qsizetype i = 1; i <= m; ++i) {
        for (qsizetype j = 1; j <= n; ++j) {
            table[i][j] = heard[i - 1] == script[from + j - 1] ? table[i - 1][j - 1] + 1
                                                               : std::max(table[i - 1][j], table[i][j - 1]);
        }
    }
    std::vector<qsizetype> matched;
    // Walks back from the full table's corner, so a repeated word can match its later place: "the
    // dog" against "the cat and the dog" gives 3 and 4, not 0 and 4.
    for (qsizetype i = m, j = n; i > 0 && j > 0;) {
        if (heard[i - 1] == script[from + j - 1] && table[i][j] == table[i - 1][j - 1] + 1) {
            matched.push_back(from + j - 1);
            --i;
            --j;
        } else if (table[i - 1][j] >= table[i][j - 1]) {
            --i;
        } else {
            --j;
        }
    }
    // Collected back to front; the caller relies on back() being the furthest word.
    std::reverse(matched.begin(), matched.end());
    return matched;
}

// The read passage fed at real time in 20 ms blocks, as a microphone delivers it. Time is
// simulated: a block arrives when its audio has been spoken, and its decoding ends after the
// wall time it really took, or later when the decoder was still busy with earlier blocks. A word
// counts as reported when a result first holds it.
void BM_RecognizerLatencyOnHumanSpeech(benchmark::State& state)
{
    QString missing;
    const auto passage = bench::librivoxPassage(&missing);
    if (!passage) {
        state.SkipWithError(missing.toStdString().c_str());
        return;
    }
    constexpr qsizetype pauseSamples = qsizetype(0.3 * sampleRate);
    std::vector<float> audio;
    QStringList script;
    std::vector<double> starts;
    err_set_logfp(nullptr);
    for (const bench::PassageSentence& recording : *passage) {
        // Taken before this sentence is appended, so it turns starts within the sentence into
        // starts within the whole signal.
        const double offset = double(audio.size()) / sampleRate;
        const std::vector<double> own = bench::alignedStarts(recording.samples, recording.words);
        // starts and script are indexed in parallel; one missing start would shift every later
        // word's latency.
        if (own.size() != size_t(recording.words.size())) {
            state.SkipWithError("the forced alignment did not find every word");
            return;
        }
        for (const double start : own)
            starts.push_back(offset + start);
        script.append(recording.words);
        for (const qint16 s : recording.samples)
            audio.push_back(float(s) / 32768.0f);
        audio.insert(audio.end(), size_t(pauseSamples), 0.0f);
    }
    // Feeding stops with the audio, so this extra second gives results for the last words time to
    // arrive.
    audio.insert(audio.end(), size_t(sampleRate), 0.0f);
    const double seconds = double(audio.size()) / sampleRate;

    for (auto _ : state) {
        PocketSphinxRecognizer recognizer;
        recognizer.setScriptContext(script.join(QLatin1Char(' ')) + QLatin1Char('.'));

        std::mutex mutex;
        // Both marks are negative, so they cannot be mistaken for a simulated time.
        constexpr double unreported = -1;
        constexpr double inThisBlock = -2;
        std::vector<double> reported(size_t(script.size()), unreported);
        qsizetype anchor = 0;
        PlatformRecognizer::Started current;
        // Declared before it is assigned, because the callback calls it again to start the next
        // task.
        std::function<void()> begin;
        begin = [&] {
            current = recognizer.start(QStringLiteral("en-US"), {}, [&](auto result, auto) {
                if (!result)
                    return;
                std::lock_guard lock(mutex);
                const auto matched
                    = matchedWords(script, anchor, result->text.split(QLatin1Char(' '), Qt::SkipEmptyParts));
                // Partial results repeat earlier words; only unreported ones are marked, so the
                // first report counts.
                for (const qsizetype i : matched) {
                    if (reported[size_t(i)] == unreported)
                        reported[size_t(i)] = inThisBlock;
                }
                // Only a final result moves the search on: matches 3 and 4 set it to 5. A final
                // without a match leaves it in place.
                if (result->final && !matched.empty())
                    anchor = matched.back() + 1;
                if (result->final)
                    begin();
            });
        };
        begin();
        // The first task loads the model; a microphone would be opened after that as well.
        recognizer.waitUntilIdle();

        constexpr qsizetype block = 320;
        double busyUntil = 0;
        const double cpuBefore = bench::processSeconds();
        for (qsizetype at = 0; at < qsizetype(audio.size()); at += block) {
            const qsizetype n = std::min<qsizetype>(block, qsizetype(audio.size()) - at);
            const double arrival = double(at + n) / sampleRate;
            std::shared_ptr<RecognitionRequest> request;
            {
                // The callback may replace the current request after a final result, so the
                // pointer is copied under the lock and keeps this request alive during the append.
                std::lock_guard lock(mutex);
                request = current.request;
            }
            const auto wallStart = std::chrono::steady_clock::now();
            request->append(audio.data() + at, n);
            // Waiting here makes the measured time include the block's decoding, not just its
            // handover.
            recognizer.waitUntilIdle();
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            std::lock_guard lock(mutex);
            // A slow block delays the next: arriving at 0.02 s and taking 0.05 s it ends at 0.07;
            // the block of 0.04 s taking 0.01 s then ends at 0.08.
            busyUntil = std::max(arrival, busyUntil) + took;
            // Results of this block are stamped with the end of its decoding.
            std::replace(reported.begin(), reported.end(), inThisBlock, busyUntil);
        }
        const double cpu = bench::processSeconds() - cpuBefore;

        std::vector<double> latencies;
        for (size_t i = 0; i < reported.size(); ++i) {
            // Words that were never reported are left out, so the percentiles need reading beside
            // the "reported" and "words" counters. Latency runs from a word's start, not its end.
            if (reported[i] >= 0)
                latencies.push_back(reported[i] - starts[i]);
        }
        state.counters["words"] = double(script.size());
        state.counters["reported"] = double(latencies.size());
        state.counters["median_s"] = bench::percentile(latencies, 0.5);
        state.counters["p90_s"] = bench::percentile(latencies, 0.9);
        // Processor seconds per second of audio, pauses included; loading the model came before
        // cpuBefore and is not counted.
        state.counters["cpu_per_realtime"] = cpu / seconds;
        state.counters["peak_rss_mb"] = bench::residentPeakMegabytes();
    }
}
BENCHMARK(BM_RecognizerLatencyOnHumanSpeech)->Iterations(1)->Unit(benchmark::kMillisecond);

// The capture path's conversion of a 48 kHz stereo device to speech samples, per 20 ms block.
void BM_CaptureConversion48kStereo(benchmark::State& state)
{
    SampleConverter converter(48000, 2, SampleConverter::SampleFormat::int16);
    // 960 frames at 48 kHz are 20 ms; two interleaved channels make 1920 samples, or 3840 bytes.
    std::vector<qint16> block(960 * 2);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = qint16(8000.0 * std::sin(double(i) * 0.05));
    for (auto _ : state) {
        const auto& out = converter.convert(reinterpret_cast<const char*>(block.data()), qint64(block.size() * 2));
        benchmark::DoNotOptimize(out.data());
    }
    // Counts frames, not samples, so items per second divided by 48000 gives the multiple of real
    // time.
    state.SetItemsProcessed(state.iterations() * 960);
}
BENCHMARK(BM_CaptureConversion48kStereo);

} // namespace
