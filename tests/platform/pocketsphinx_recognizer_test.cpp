/*
 * Feeds recorded, band-limited and synthesized speech to the recognizer and measures how far its
 * final texts follow the spoken script. Listener keeps one request current: its callback stores
 * each answer and begins a new task after a final one, while feed sends the samples to whichever
 * request is current. A test sets the script context first, then builds the listener, feeds it,
 * calls finish and only then reads the answers. Tests that need a recording or a program skip
 * themselves when it is absent.
 */
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "support/speech_audio.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

const QString englishModel = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

// One call of the result callback, flattened: without a result the text stays empty, and without
// an error the error does.
struct Answer {
    QString text;
    bool final = false;
    QString error;
};

// Drives the recognizer the way the voice controller does: a new task after every final result.
class Listener {
public:
    // Starts the first task at once, so feed finds a request from the start. The recognizer is
    // held by reference and must outlive the listener.
    explicit Listener(PocketSphinxRecognizer& recognizer, QString locale = QStringLiteral("en-US"))
        : m_recognizer(recognizer)
        , m_locale(std::move(locale))
    {
        begin();
    }

    // Splits the samples into chunks, the last one shorter: 700 samples go out as 320, 320 and 60.
    void feed(const std::vector<float>& samples, qsizetype chunk = 320)
    {
        for (size_t at = 0; at < samples.size(); at += size_t(chunk)) {
            // Fetched again for every chunk, since a final result may have put a new request in
            // place. The shared pointer keeps the old one alive if that happens during the append.
            std::shared_ptr<RecognitionRequest> request;
            {
                std::lock_guard lock(m_mutex);
                request = m_started.request;
            }
            // Called without the lock, because the result callback takes the same mutex and must
            // not have to wait for the append.
            request->append(samples.data() + at, std::min<qsizetype>(chunk, qsizetype(samples.size() - at)));
        }
    }

    void finish()
    {
        // Lets pending final results start their next tasks first, so that the request taken below
        // is the one still listening.
        m_recognizer.waitUntilIdle();
        std::shared_ptr<RecognitionRequest> request;
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock before the audio ends, so that the final result this brings does
            // not begin yet another task.
            m_finishing = true;
            request = m_started.request;
        }
        request->endAudio();
        // The last result arrives after endAudio; without this wait answers could be read too
        // early.
        m_recognizer.waitUntilIdle();
    }

    std::vector<Answer> answers()
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy made under the lock, which stays unchanged if more answers come in.
        return m_answers;
    }

private:
    void begin()
    {
        // Called without the lock, which the callback needs for itself.
        auto started = m_recognizer.start(m_locale, {}, [this](auto result, auto error) {
            bool restart = false;
            {
                std::lock_guard lock(m_mutex);
                // The callback may come with an error and no result, so each field is guarded
                // against a missing result.
                m_answers.push_back(
                    { result ? result->text : QString(), result && result->final, error.value_or(QString()) });
                restart = result && result->final && !m_finishing;
            }
            // Stands outside the locked block, since begin locks the same mutex and a std::mutex
            // cannot be locked twice by one thread.
            if (restart)
                begin();
        });
        std::lock_guard lock(m_mutex);
        m_started = started;
    }

    PocketSphinxRecognizer& m_recognizer;
    QString m_locale;
    std::mutex m_mutex;
    PlatformRecognizer::Started m_started;
    std::vector<Answer> m_answers;
    bool m_finishing = false;
};

// Drops partial results and errors and keeps the final texts in the order they came, which is what
// a script track follows.
QStringList finals(const std::vector<Answer>& answers)
{
    QStringList texts;
    for (const Answer& answer : answers) {
        if (answer.final)
            texts.append(answer.text);
    }
    return texts;
}

// Puts one answer on a line for failure messages; an error wins over the final or partial label.
QString describe(const std::vector<Answer>& answers)
{
    QStringList lines;
    for (const Answer& answer : answers) {
        lines.append((answer.error.isEmpty() ? (answer.final ? QStringLiteral("final: ") : QStringLiteral("partial: "))
                                             : QStringLiteral("error: "))
            + answer.text + answer.error);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TEST(PocketSphinxRecognizer, HumanRecordingReachesTheEndOfItsText)
{
    const auto recording = test::humanRecording();
    if (!recording)
        GTEST_SKIP() << "pocketsphinx-testdata is not installed";
    PocketSphinxRecognizer recognizer;
    ASSERT_TRUE(recognizer.supportsOnDevice(QStringLiteral("en-US")));
    // Set before the listener exists, because its constructor already starts a task.
    recognizer.setScriptContext(recording->text);
    Listener listener(recognizer);
    listener.feed(recording->samples);
    // Silence after the last word gives the recognizer a pause to end the utterance on.
    listener.feed(std::vector<float>(16000, 0.0f));
    listener.finish();

    const test::ScriptTrack track(recording->text);
    const auto answers = listener.answers();
    const auto progress = track.follow(finals(answers));
    EXPECT_EQ(progress.reached, track.words().size()) << describe(answers).toStdString();
    // finish alone can account for one final result; a second shows that a pause ended an
    // utterance and the listener went on with a new task.
    EXPECT_GE(std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.final; }), 2);
}

TEST(PocketSphinxRecognizer, TheLanguageModelFollowsTheSpeakersPlace)
{
    const auto recording = test::humanRecording();
    if (!recording)
        GTEST_SKIP() << "pocketsphinx-testdata is not installed";
    PocketSphinxRecognizer recognizer;
    // Without any weight on upcoming text the rest of this test would prove nothing.
    ASSERT_GT(PocketSphinxRecognizer::defaultOptions().upcomingEmphasis, 0);
    recognizer.setScriptContext(recording->text);
    recognizer.setUpcomingText(recording->text);
    Listener listener(recognizer);
    // Each new place takes effect with the next utterance: the model is rebuilt between them.
    const size_t half = recording->samples.size() / 2;
    listener.feed(std::vector<float>(recording->samples.begin(), recording->samples.begin() + qsizetype(half)));
    // The first half has to be worked off before the place moves, or its audio could be heard with
    // the later model.
    recognizer.waitUntilIdle();
    // Passes on just the rest of the script from "unless", as though the speaker had got that far.
    recognizer.setUpcomingText(recording->text.mid(recording->text.indexOf(QStringLiteral("unless"))));
    listener.feed(std::vector<float>(recording->samples.begin() + qsizetype(half), recording->samples.end()));
    listener.feed(std::vector<float>(16000, 0.0f));
    listener.finish();

    const test::ScriptTrack track(recording->text);
    const auto answers = listener.answers();
    EXPECT_EQ(track.follow(finals(answers)).reached, track.words().size()) << describe(answers).toStdString();
    // Rebuilding the model in the middle of a talk must not show up as an error.
    EXPECT_TRUE(std::none_of(answers.begin(), answers.end(), [](const Answer& a) { return !a.error.isEmpty(); }));
}

TEST(PocketSphinxRecognizer, ATelephoneLineIsHeardFromTheFirstSentence)
{
    // The model's stored cepstral mean is far from a telephone band's; adapted only at utterance
    // ends, the first sentence came out as "what had an".
    const auto recording = test::humanRecording();
    if (!recording || !test::hasProgram(QStringLiteral("sox")))
        GTEST_SKIP() << "pocketsphinx-testdata or sox is missing";
    const auto line = test::telephoneBand(recording->samples);
    ASSERT_TRUE(line);
    PocketSphinxRecognizer recognizer;
    recognizer.setScriptContext(recording->text);
    Listener listener(recognizer);
    listener.feed(*line);
    listener.feed(std::vector<float>(16000, 0.0f));
    listener.finish();

    const auto answers = listener.answers();
    const QStringList texts = finals(answers);
    ASSERT_FALSE(texts.isEmpty()) << describe(answers).toStdString();
    const QStringList first = texts.first().split(QLatin1Char(' '));
    const test::ScriptTrack track(recording->text);
    const QStringList opening = track.words().mid(0, 10);
    // Counts the words of the first final result that occur among the script's first ten, whatever
    // their order. "what had an" has three words and so can never reach the six asked for.
    const qsizetype heard
        = std::count_if(first.begin(), first.end(), [&](const QString& w) { return opening.contains(w); });
    EXPECT_GE(heard, 6) << describe(answers).toStdString();
}

TEST(PocketSphinxRecognizer, SynthesizedScriptIsFollowedToItsLastWords)
{
    if (!test::hasProgram(QStringLiteral("espeak-ng")) || !test::hasProgram(QStringLiteral("sox")))
        GTEST_SKIP() << "espeak-ng or sox is missing";
    const QString script
        = QStringLiteral("Good morning and welcome to the show. Today we look at the weather in the mountains. "
                         "Snow is falling on the northern slopes, and the roads are closed until noon. "
                         "Thank you for listening, and have a wonderful day.");
    const auto speech = test::synthesizeSpeech(script);
    ASSERT_TRUE(speech);
    PocketSphinxRecognizer recognizer;
    recognizer.setScriptContext(script);
    Listener listener(recognizer);
    listener.feed(*speech);
    listener.feed(std::vector<float>(16000, 0.0f));
    listener.finish();

    const test::ScriptTrack track(script);
    const auto answers = listener.answers();
    const auto progress = track.follow(finals(answers));
    // Leaves room for one missed word at the very end.
    EXPECT_GE(progress.reached, track.words().size() - 1) << describe(answers).toStdString();
    EXPECT_FALSE(progress.backwards) << describe(answers).toStdString();
}

TEST(PocketSphinxRecognizer, LanguageWithoutAModelIsUnsupported)
{
    PocketSphinxRecognizer recognizer;
    EXPECT_FALSE(recognizer.supportsOnDevice(QStringLiteral("de-DE")));
    // Optional, so that a callback that never came differs from one that came without an error.
    std::optional<QString> error;
    auto started = recognizer.start(QStringLiteral("de-DE"), {}, [&](auto, auto e) { error = e; });
    // The refusal comes through the callback, so wait before looking at it.
    recognizer.waitUntilIdle();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->toStdString(), "Für diese Sprache ist kein Sprachmodell installiert.");
}

TEST(PocketSphinxRecognizer, CancelledTaskAnswersNoMore)
{
    const auto recording = test::humanRecording();
    if (!recording)
        GTEST_SKIP() << "pocketsphinx-testdata is not installed";
    PocketSphinxRecognizer recognizer;
    recognizer.setScriptContext(recording->text);
    // Atomic, because the callback may run on another thread than the test.
    std::atomic<int> answers = 0;
    auto started
        = recognizer.start(QStringLiteral("en-US"), { QStringLiteral("Vantriel") }, [&](auto, auto) { ++answers; });
    // An eighth of the recording: enough speech for partial results, with most of it left to send
    // after the cancel.
    const size_t half = recording->samples.size() / 8;
    started.request->append(recording->samples.data(), qsizetype(half));
    // Collects every answer to this audio first; one still under way would raise the count after
    // the cancel and fail the test.
    recognizer.waitUntilIdle();
    const int before = answers;
    // A recognizer that never answers would pass the last check too, so some answers must have
    // come before.
    EXPECT_GT(before, 0) << "partial results while the speaker talks";
    started.task->cancel();
    // The request still takes audio and its end after the cancel, but neither may lead to an
    // answer.
    started.request->append(recording->samples.data() + half, qsizetype(recording->samples.size() - half));
    started.request->endAudio();
    recognizer.waitUntilIdle();
    EXPECT_EQ(answers, before);
}
