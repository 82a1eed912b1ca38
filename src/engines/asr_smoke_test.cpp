/*
 * Plays a WAV file into a speech engine and prints, with timestamps, what is recognized and where
 * a script follower stands. runIfRequested turns the arguments into options and ends the process
 * with the status from run. The order in run matters: audio and script are read first, then the
 * engine is made, prepared, given its vocabulary, fed in paced blocks and stopped before the
 * summary. Results come through callbacks that may use other threads, so the follower with its
 * counts and the output each have a mutex, and run waits on condition variables for preparing and
 * stopping to end.
 */
#include "engines/asr_smoke_test.h"

#include "engines/wav_audio.h"
#include "speech/script_vocabulary.h"
#include "speech/speech_follower.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <thread>

namespace mirovane::AsrSmokeTest {

namespace {

// Shared by the engine's callbacks and the summary.
struct FollowerBox {
    SpeechFollower follower;
    // Guards the follower and both counts once an engine exists. The result callback holds it
    // while printing, so code inside Printer must not take it in turn.
    std::mutex lock;
    int partials = 0;
    int finals = 0;
};

// Thrown for expected failures inside run, which catches it, prints the message and returns 1.
// Other exception types pass through run.
struct Failed {
    QString message;
};

// Writes whole lines from several threads. It borrows the stream and leaves it open.
class Printer {
public:
    explicit Printer(std::FILE* out)
        : m_out(out)
    {
    }
    void line(const QString& text, bool flush = true)
    {
        // Covers the write and the flush together, so a result line and an error line from
        // different threads can't mix.
        const std::lock_guard lock(m_mutex);
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), m_out);
        if (flush)
            std::fflush(m_out);
    }

private:
    std::FILE* m_out;
    std::mutex m_mutex;
};

QString stamp(std::chrono::steady_clock::time_point start)
{
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return QString::asprintf("%6.2fs", t);
}

// Anything but a plain decimal number gives 0, which the engine takes as its default chunk length:
// "80" gives 80, "80ms" and " 80" give 0.
qint64 parseInteger(const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // toLongLong also takes surrounding blanks; the whole argument must be the number.
    if (!ok || text.trimmed() != text)
        return 0;
    return value;
}

// Text that is no number falls back to 1.0, real-time pace. Zero and negative numbers parse and
// are returned as they are; pause turns them into no waiting.
double parseSpeed(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || text.trimmed() != text)
        return 1.0;
    return value;
}

std::chrono::nanoseconds pause(double speed)
{
    // One block of 512 samples at 16 kHz lasts 0.032 s. Speed 1 therefore waits 32 ms, speed 2
    // waits 16 ms; speed 0 divides to infinity and is caught below.
    const double ns = 0.032 / speed * 1e9;
    // Besides dropping meaningless pauses, the limit of one hour keeps the value within what the
    // cast to qint64 can hold.
    if (!std::isfinite(ns) || ns < 0 || ns > 3.6e12)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(qint64(ns));
}

} // namespace

// Without the flag the result is empty, which tells the caller to go on normally; the flag alone
// yields options with their defaults.
std::optional<Options> parse(const QStringList& arguments)
{
    const qsizetype p = arguments.indexOf(QStringLiteral("--asr-smoke"));
    if (p < 0)
        return std::nullopt;
    Options options;
    // Values count by their distance from the flag, so a speed in fifth place needs the four
    // values before it. A place past the end leaves the default.
    const auto at = [&](qsizetype i) -> std::optional<QString> {
        if (p + i < arguments.size())
            return arguments.at(p + i);
        return std::nullopt;
    };
    if (const auto v = at(1))
        options.backend = *v;
    if (const auto v = at(2))
        options.wav = *v;
    if (const auto v = at(3))
        options.chunkMs = parseInteger(*v);
    if (const auto v = at(4))
        options.locale = *v;
    if (const auto v = at(5))
        options.speed = parseSpeed(*v);
    // Searched in the whole list, not just after the first flag. As the last argument, with no
    // path behind it, it is ignored and the demo text is used.
    const qsizetype script = arguments.indexOf(QStringLiteral("--script"));
    if (script >= 0 && script + 1 < arguments.size())
        options.scriptPath = arguments.at(script + 1);
    options.vocabulary = !arguments.contains(QStringLiteral("--no-vocab"));
    return options;
}

// The prefix test is case-sensitive: "de-DE" and "de_AT" get the German text, every locale that
// doesn't start with "de" the English one.
QString demoScript(const QString& locale)
{
    if (locale.startsWith(QStringLiteral("de")))
        return QStringLiteral("Willkommen zur Kapitel-Demo.\n\nMit der Leertaste startest und pausierst du den "
                              "Lauftext.\n\nHier beginnt der zweite Abschnitt.\n\nMit den Pfeiltasten links und "
                              "rechts wechselst du zwischen den Kapiteln.\n\nHier endet die Demo.\n\nDeine Tasten und "
                              "Maustasten kannst du in den Einstellungen selbst belegen.");
    return QStringLiteral("Welcome to the chapter demo. Press the space bar to start and pause the scrolling text. "
                          "Here begins the second section. Use the left and right arrow keys to switch between "
                          "chapters. This is the end of the demo.");
}

QString formatSpeed(double speed)
{
    // The shortest form that reads back to the same number, so 1.5 stays "1.5" and 1 becomes
    // "1.0". Exponents, infinity and NaN get no suffix.
    QString text = QString::number(speed, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(speed) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Blocks until the engine has been stopped, and returns 0 on success or 1 after a reported
// failure. Recognition quality doesn't affect the status; it shows in the printed lines.
int run(const Options& options, const AlternativeSpeechEngineFactory& makeEngine, std::FILE* out)
{
    Printer print(out);
    try {
        // Audio.
        auto audio = WavAudio::read(options.wav);
        if (!audio.ok())
            throw Failed { audio.error().message };
        const std::vector<float> samples = audio.value().speechSamples();

        // Script.
        QString script = demoScript(options.locale);
        if (options.scriptPath) {
            QFile file(*options.scriptPath);
            if (!file.open(QIODevice::ReadOnly))
                throw Failed { QStringLiteral("Das Skript „%1“ lässt sich nicht lesen.").arg(*options.scriptPath) };
            const QByteArray bytes = file.readAll();
            // Stateless makes a sequence cut off at the end of the file count as an error instead
            // of being kept for a next call.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // The decoder works when its result is converted to a QString here, so hasError means
            // something only after this assignment.
            script = utf8(bytes);
            if (utf8.hasError())
                throw Failed { QStringLiteral("Das Skript „%1“ ist kein UTF-8-Text.").arg(*options.scriptPath) };
        }
        auto box = std::make_shared<FollowerBox>();
        // Needs no lock, since no engine exists yet that could call back.
        box->follower = SpeechFollower(script, {}, true);
        const qsizetype wordCount = box->follower.words().size();

        const auto start = std::chrono::steady_clock::now();
        // The callback holds the box by shared pointer but the printer by reference, so the
        // printer must outlive the engine's work.
        auto engine = makeEngine(
            [box, &print, start, wordCount](const QString& text, bool final) {
                const std::lock_guard lock(box->lock);
                ++(final ? box->finals : box->partials);
                QString line = stamp(start) + QLatin1Char(' ')
                    + (final ? QStringLiteral("FINAL") : QStringLiteral("part ")) + QLatin1Char(' ') + text;
                // When the follower finds no place for the text, the line is printed without a
                // cursor. Otherwise the range is looked up among the script's words to show the
                // word itself.
                if (const auto range = box->follower.follow(text)) {
                    QString word;
                    for (const auto& w : box->follower.words()) {
                        if (w.range == *range) {
                            word = w.value;
                            break;
                        }
                    }
                    line
                        += QStringLiteral("  → Cursor %1/%2 „%3“").arg(box->follower.cursor()).arg(wordCount).arg(word);
                }
                print.line(line);
            },
            [&print, start](
                const QString& message) { print.line(stamp(start) + QStringLiteral(" FEHLER ") + message); });

        // A model fetch reports on standard error, so that standard output keeps its lines.
        engine->setProgressCallback([](const QString& status) {
            std::fprintf(stderr, "%s\n", status.toUtf8().constData());
            std::fflush(stderr);
        });

        // Left unflushed because the next line follows at once and flushes both.
        print.line(QStringLiteral("Backend %1 · Stufe %2 ms · %3 · %4 s Audio · Tempo %5×")
                       .arg(options.backend)
                       .arg(options.chunkMs)
                       .arg(options.locale, QString::asprintf("%.2f", double(samples.size()) / 16000.0),
                           formatSpeed(options.speed)),
            false);
        print.line(stamp(start) + QStringLiteral(" lade Modell …"));

        std::mutex mutex;
        std::condition_variable ready;
        // The outer optional says whether preparing has ended, the inner one carries the error. A
        // success is thus an outer value holding an empty inner one, distinct from still waiting.
        std::optional<std::optional<QString>> prepared;
        // The option is 64 bits wide and the engine takes an int, so 3000000000 becomes 2147483647
        // instead of wrapping.
        engine->prepare(options.backend, options.locale,
            int(std::clamp<qint64>(options.chunkMs, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
            [&](std::optional<QString> error) {
                const std::lock_guard lock(mutex);
                prepared = std::move(error);
                ready.notify_all();
            });
        {
            std::unique_lock lock(mutex);
            // The predicate also covers an engine that calls back before prepare returns: the
            // value is already set and the wait ends at once.
            ready.wait(lock, [&] { return prepared.has_value(); });
        }
        if (*prepared) {
            engine->stop();
            throw Failed { **prepared };
        }

        QStringList terms;
        if (options.vocabulary)
            terms = ScriptVocabulary::terms(script, {}, 0, 300);
        if (!terms.isEmpty()) {
            // Engines without a recognizer that takes a vocabulary return null and run unbiased;
            // the count printed below is that of the terms found in the script.
            if (VocabularyBiasing* biasing = engine->streamingRecognizer())
                biasing->setVocabulary(terms);
        }
        print.line(stamp(start) + QStringLiteral(" Modell bereit · Vokabular %1 Wörter").arg(terms.size()));

        const auto interval = pause(options.speed);
        // The last block may be shorter: 1200 samples go out as 512, 512 and 176.
        for (std::size_t at = 0; at < samples.size(); at += 512) {
            const std::size_t end = std::min(samples.size(), at + 512);
            engine->append(
                std::vector<float>(samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(end)));
            std::this_thread::sleep_for(interval);
        }
        // 62 blocks of 512 zeros are about 1.98 s of silence at the same pace, so that the
        // recognizer can notice the end of speech and finish its last result.
        for (int i = 0; i < 62; ++i) {
            engine->append(std::vector<float>(512, 0.0f));
            std::this_thread::sleep_for(interval);
        }
        // Fixed and independent of the speed, since late results depend on the engine's computing
        // time.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));

        const std::shared_ptr<AsyncTask> stopped = engine->stop();
        {
            std::mutex doneMutex;
            std::condition_variable doneReady;
            bool done = false;
            // The callback uses locals of this block by reference, so the wait below must not be
            // cut short. Notifying under the lock keeps the condition variable alive until the
            // call is over.
            stopped->then([&] {
                const std::lock_guard lock(doneMutex);
                done = true;
                doneReady.notify_all();
            });
            std::unique_lock lock(doneMutex);
            doneReady.wait(lock, [&] { return done; });
        }
        QString summary;
        {
            // Released before printing; by now the engine's work has ended, so the counts are the
            // final ones.
            const std::lock_guard lock(box->lock);
            summary = QStringLiteral("%1 Zwischen-, %2 Endergebnisse · Cursor %3/%4 Wörter")
                          .arg(box->partials)
                          .arg(box->finals)
                          .arg(box->follower.cursor())
                          .arg(wordCount);
        }
        print.line(stamp(start) + QStringLiteral(" fertig · ") + summary);
        return 0;
    } catch (const Failed& failed) {
        print.line(QStringLiteral("FEHLER: ") + failed.message);
        return 1;
    }
}

void runIfRequested(const QStringList& arguments, const AlternativeSpeechEngineFactory& makeEngine)
{
    const std::optional<Options> options = parse(arguments);
    if (!options)
        return;
    // From here the call doesn't return: std::exit ends the process without running the
    // destructors of the callers' local objects.
    const int status = run(*options, makeEngine);
    std::fflush(stdout);
    std::exit(status);
}

} // namespace mirovane::AsrSmokeTest
