/*
 * Follows recognition from the first sample to the transcript and failure callbacks, on two
 * routes: tasks of the platform recognizer and separately prepared engines. Tests answer by index,
 * with recognizer->answer(0, ...) for the first task and engines.engine(0) for the first engine,
 * and settle before they look. A final result ends the segment and, on the platform route,
 * replaces the task. Problems on either route end in one failure path that switches following off,
 * and the tests at the end check what then becomes of the microphone.
 */
#include "speech/follow_guard.h"
#include "speech/speech_follower.h"
#include "speech/voice_controller_fixture.h"

#include <algorithm>

namespace {

using Result = platform::RecognitionResult;

// The numbered names make a shorter list the exact beginning of a longer one, so terms(100) is
// what remains of terms(150) after cutting it to a hundred.
QStringList terms(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("Begriff%1").arg(i));
    return list;
}

class VoiceRecognitionTest : public VoiceControllerTest {
public:
    // Tracking with an alternative engine whose preparation is still pending.
    void trackWithEngine(const QString& backend)
    {
        configure(backend);
        switchOn(true);
    }
};

} // namespace

TEST_F(VoiceRecognitionTest, PartialAndFinalResultsReachTheModel)
{
    configure();
    switchOn(true);
    // Sound comes before the answer because a transcript that arrives long after the last audible
    // buffer is not passed on.
    deliver(tone(-20));
    recognizer->answer(0, Result { QStringLiteral("guten"), false });
    settle();
    EXPECT_EQ(voice->transcript(), QStringLiteral("guten"));
    EXPECT_EQ(transcripts, QStringList { QStringLiteral("guten") });
    // A partial result updates the text but leaves the segment open; only the final one below
    // closes it.
    EXPECT_EQ(segmentEnds, 0);

    recognizer->answer(0, Result { QStringLiteral("guten morgen"), true });
    settle();
    EXPECT_EQ(transcripts, (QStringList { QStringLiteral("guten"), QStringLiteral("guten morgen") }));
    EXPECT_EQ(segmentEnds, 1);
    // Each utterance gets a task of its own.
    ASSERT_EQ(recognizer->taskCount(), 2);
    // The finished task is cancelled before the test looks at its successor, so late answers from
    // it cannot mix with the next utterance.
    EXPECT_TRUE(recognizer->task(0).cancelled);
    EXPECT_FALSE(recognizer->task(1).cancelled);
    EXPECT_TRUE(voice->tracking());
}

TEST_F(VoiceRecognitionTest, RestartAfterAFinalResultThatFailsEndsInTheFailurePath)
{
    // This backend stays with the platform recognizer. Plain "apple" would hand a language without
    // a model to an engine, and the restart would not fail here.
    configure(QStringLiteral("appleClassic"));
    switchOn(true);
    deliver(tone(-20));
    // The language's recognizer goes away while the first utterance is still being heard.
    recognizer->setSupportedLocales({});
    recognizer->answer(0, Result { QStringLiteral("guten morgen"), true });
    settle();
    // The utterance that was already recognized is still delivered and its segment closed,
    // although the restart after it fails.
    EXPECT_EQ(transcripts, QStringList { QStringLiteral("guten morgen") });
    EXPECT_EQ(segmentEnds, 1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(voice->status(),
        QStringLiteral("Lokale Spracherkennung für diese Sprache ist auf diesem Gerät nicht verfügbar. Bitte eine "
                       "andere Sprache wählen oder ein PocketSphinx-Sprachmodell für diese Sprache installieren."));
    EXPECT_EQ(recognizer->taskCount(), 1);
    // Microphone and following were switched on together, so both go off. A microphone that was on
    // beforehand stays on, as RecognitionFailureTest checks.
    EXPECT_FALSE(voice->monitoring());
    EXPECT_FALSE(voice->tracking());
    EXPECT_FALSE(voice->wantedTracking());
    EXPECT_EQ(capture->startCount(), 1);
    EXPECT_FALSE(capture->isRunning());
}

TEST_F(VoiceRecognitionTest, SamplesGoToTheRunningTaskOnly)
{
    configure();
    switchOn(true);
    deliver(tone(-20, 800));
    EXPECT_EQ(recognizer->task(0).samples, 800);
    voice->setTracking(false);
    settle();
    // The microphone is still on, so this buffer reaches the controller, but the count for the
    // ended task must stay at 800.
    deliver(tone(-20, 800));
    EXPECT_EQ(recognizer->task(0).samples, 800);
    EXPECT_TRUE(recognizer->task(0).audioEnded);
    EXPECT_TRUE(recognizer->task(0).cancelled);
}

TEST_F(VoiceRecognitionTest, TranscriptsLongAfterTheLastAudibleSoundAreNotFollowed)
{
    configure();
    switchOn(true);
    deliver(tone(-20));
    // 3 s after the last audible buffer a hypothesis is taken for noise: it still shows as the
    // transcript but does not reach the callback that moves the text.
    clock = clock + 3.0;
    recognizer->answer(0, Result { QStringLiteral("rauschen"), false });
    settle();
    EXPECT_EQ(voice->transcript(), QStringLiteral("rauschen"));
    EXPECT_TRUE(transcripts.isEmpty());
}

TEST_F(VoiceRecognitionTest, AnswersOfAnEndedTaskAreIgnored)
{
    configure();
    switchOn(true);
    deliver(tone(-20));
    voice->setTracking(false);
    settle();
    // A late result and a late error are both sent, since either could do harm: one would move the
    // text, the other would report a failure for a task the user has already ended.
    recognizer->answer(0, Result { QStringLiteral("zu spät"), true });
    recognizer->answer(0, std::nullopt, QStringLiteral("Fehler"));
    settle();
    EXPECT_TRUE(voice->transcript().isEmpty());
    EXPECT_TRUE(transcripts.isEmpty());
    EXPECT_EQ(segmentEnds, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(voice->monitoring());
}

TEST_F(VoiceRecognitionTest, TheNextTaskTakesTheFirstHundredTermsOfTheNewestVocabulary)
{
    configure();
    // Set before switching on, so the first task already carries these terms.
    voice->setVocabulary(terms(20));
    switchOn(true);
    EXPECT_EQ(recognizer->task(0).contextualStrings, terms(20));
    // A new vocabulary does not interrupt the running task. It waits until the final result below
    // brings the next one, and is then cut to its first hundred terms.
    voice->setVocabulary(terms(150));
    settle();
    // No sound was delivered in this test, yet the final result still starts the next task:
    // replacing a task does not depend on audibility.
    recognizer->answer(0, Result { QStringLiteral("ende"), true });
    settle();
    ASSERT_EQ(recognizer->taskCount(), 2);
    EXPECT_EQ(recognizer->task(1).contextualStrings, terms(100));
}

// "Gerät · automatisch" in a language the device has no model for: the local engine takes over
// under the same id and says what to choose when it has nothing either.
TEST_F(VoiceRecognitionTest, TheAutomaticDeviceRecognizerHandsALanguageWithoutAModelToTheEngine)
{
    configure(QStringLiteral("apple"), QStringLiteral("de-DE"));
    switchOn(true);
    ASSERT_EQ(engines.count(), 1);
    EXPECT_EQ(engines.engine(0)->backend, QStringLiteral("apple"));
    // The platform recognizer must not be tried as well, or two recognizers would answer for one
    // utterance.
    EXPECT_EQ(recognizer->taskCount(), 0);
    const QString choose
        = QStringLiteral("Für diese Sprache bitte „Nemotron mehrsprachig 0.6B“ wählen (einmalig etwa 650 MB).");
    // A message passed to completePreparation() means that preparation failed, and it becomes the
    // status word for word; without one the engine is ready.
    engines.completePreparation(0, choose);
    settle();
    EXPECT_EQ(voice->status(), choose);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(voice->tracking());
}

TEST_F(VoiceRecognitionTest, AModelFetchShowsInTheStatusWhilePreparing)
{
    trackWithEngine(QStringLiteral("nemotron"));
    ASSERT_EQ(engines.count(), 1);
    // Asserted because calling an empty std::function throws.
    ASSERT_TRUE(engines.engine(0)->progress);
    engines.engine(0)->progress(QStringLiteral("Modell wird geladen … 312 von 650 MB"));
    settle();
    EXPECT_EQ(voice->status(), QStringLiteral("Modell wird geladen … 312 von 650 MB"));
    // Switched off meanwhile: a late report changes nothing.
    voice->stop();
    settle();
    engines.engine(0)->progress(QStringLiteral("Modell wird geladen … 400 von 650 MB"));
    settle();
    EXPECT_EQ(voice->status(), QStringLiteral("Mikrofon aus"));
}

TEST_F(VoiceRecognitionTest, ScriptContextGoesToThePlatformRecognizer)
{
    // Neither configure() nor a running task is needed, and without settle() the text has to
    // arrive within the call itself.
    voice->setScriptContext(QStringLiteral("Es war einmal."));
    EXPECT_EQ(recognizer->scriptContext(), QStringLiteral("Es war einmal."));
}

TEST_F(VoiceRecognitionTest, AlternativeEngineIsReadyOnlyAfterItsPreparation)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    // The microphone and its meter start at once, while following counts as on only after the
    // engine is ready.
    EXPECT_TRUE(voice->monitoring());
    EXPECT_TRUE(voice->preparing());
    EXPECT_FALSE(voice->tracking());
    EXPECT_EQ(voice->status(), QStringLiteral("Sprachmodell wird vorbereitet …"));
    ASSERT_EQ(engines.count(), 1);
    EXPECT_EQ(engines.engine(0)->backend, QStringLiteral("whisperBatch"));
    deliver(tone(-20, 400));
    EXPECT_EQ(engines.engine(0)->samples, 0) << "nothing is fed before the engine is ready";

    engines.completePreparation(0);
    settle();
    EXPECT_FALSE(voice->preparing());
    EXPECT_TRUE(voice->tracking());
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · Whisper (Stapel)"));
    deliver(tone(-20, 400));
    // 400 and not 800: audio from the time of preparation is dropped, not kept and fed later.
    EXPECT_EQ(engines.engine(0)->samples, 400);
}

TEST_F(VoiceRecognitionTest, BackendMissingFromTheCatalogShowsItsIdentifierCapitalized)
{
    trackWithEngine(QStringLiteral("parakeetV3Stream"));
    engines.completePreparation(0);
    settle();
    // The fixture has no title for this id, so the id is shown with its first letter in upper case
    // and all others in lower case.
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · Parakeetv3stream"));
}

TEST_F(VoiceRecognitionTest, CloudBackendWithOptInRunsAsAnEngine)
{
    // The true is the cloud opt-in. Without it the same backend ends in the failure path, which
    // the CloudWithoutOptIn case below covers.
    configure(QStringLiteral("deepgram"), QStringLiteral("en-US"), {}, defaultSensitivity, true);
    switchOn(true);
    ASSERT_EQ(engines.count(), 1);
    EXPECT_EQ(engines.engine(0)->backend, QStringLiteral("deepgram"));
}

TEST_F(VoiceRecognitionTest, NewEngineWaitsUntilTheOldOneHasStopped)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    engines.completePreparation(0);
    settle();
    // Configuring another backend while following runs replaces the engine without a new
    // switch-on.
    configure(QStringLiteral("parakeetV3Stream"));
    settle();
    ASSERT_EQ(engines.count(), 2);
    EXPECT_EQ(engines.engine(0)->stops, 1);
    // The second engine already exists but may not prepare yet: it waits for the first one's stop
    // task, so the two do not overlap.
    EXPECT_FALSE(engines.engine(1)->prepareCalled);
    engines.engine(0)->stopTask->finish();
    settle();
    EXPECT_TRUE(engines.engine(1)->prepareCalled);
}

TEST_F(VoiceRecognitionTest, OnlyTheLastOfTwoQuickRestartsBecomesReady)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    // The first engine is still preparing at this point, so it is replaced before it was ever
    // ready.
    configure(QStringLiteral("parakeetV3Stream"));
    settle();
    engines.engine(0)->stopTask->finish();
    settle();
    ASSERT_EQ(engines.count(), 2);
    // The superseded engine reports success after its successor has begun to prepare. Taking that
    // report at face value would switch following on with the wrong engine.
    engines.completePreparation(0);
    settle();
    EXPECT_FALSE(voice->tracking()) << "the superseded engine stays quiet";
    EXPECT_EQ(failures, 0);
    // One stop came with the replacement; a preparation that finishes later needs another, or the
    // engine would be left running.
    EXPECT_GE(engines.engine(0)->stops, 2);
    ASSERT_TRUE(engines.engine(1)->prepareCalled);
    engines.completePreparation(1);
    settle();
    EXPECT_TRUE(voice->tracking());
    EXPECT_EQ(voice->status(), QStringLiteral("Hört zu · Parakeetv3stream"));
}

TEST_F(VoiceRecognitionTest, EngineResultsAndFailures)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    engines.completePreparation(0);
    settle();
    const auto engine = engines.engine(0);
    engine->result(QStringLiteral("hallo"), false);
    // An empty final result closes the segment but adds no transcript, so the list below still
    // holds only "hallo".
    engine->result(QString(), true);
    settle();
    EXPECT_EQ(transcripts, QStringList { QStringLiteral("hallo") });
    EXPECT_EQ(segmentEnds, 1);

    engine->failure(
        QStringLiteral("Die Erkennung kommt mit dem Audio nicht nach. Bitte eine andere Erkennung auswählen."));
    settle();
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(voice->monitoring());
    EXPECT_EQ(voice->status(),
        QStringLiteral("Die Erkennung kommt mit dem Audio nicht nach. Bitte eine andere Erkennung auswählen."));
}

TEST_F(VoiceRecognitionTest, FailedPreparationEndsInTheFailurePath)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    engines.completePreparation(0, QStringLiteral("Modell konnte nicht geladen werden."));
    settle();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(voice->status(), QStringLiteral("Modell konnte nicht geladen werden."));
    // An engine that failed to prepare is stopped as well, so nothing half-loaded stays behind.
    EXPECT_GE(engines.engine(0)->stops, 1);
}

TEST_F(VoiceRecognitionTest, SameVocabularyTwiceIsHandedOverOnce)
{
    trackWithEngine(QStringLiteral("whisperBatch"));
    engines.completePreparation(0);
    settle();
    voice->setVocabulary(terms(3));
    // Each call builds a new list, so the repetition has to be recognized by content.
    voice->setVocabulary(terms(3));
    settle();
    EXPECT_EQ(engines.engine(0)->vocabularies, std::vector<QStringList> { terms(3) });
}

TEST_F(VoiceRecognitionTest, WaveringHypothesesDoNotCarryTheGuardedFollowerPastTheSpokenWord)
{
    const QString passage = QStringLiteral(
        "And mister John Dashwood had then leisure to consider how much there might be prudently in his power to "
        "do for them. He was not an ill disposed young man.");
    // The model's part, as it follows every transcript.
    SpeechFollower follower(passage, {}, true);
    FollowGuard guard;
    QList<qsizetype> cursors;
    voice->setOnTranscript([&](const QString& text) {
        // The follower moves only through the guard, which decides how far a hypothesis may carry
        // it; calling the follower directly would leave the guard out of the test.
        guard.follow(follower, text);
        cursors.append(follower.cursor());
    });
    configure();
    switchOn(true);
    deliver(tone(-20));
    // Counted from 0: and, mister, john, dashwood, had, then, leisure. The cursor stands one past
    // the last word followed, so "leisure" spoken means 7.
    const qsizetype leisure = 6;
    // The hypotheses grow word by word and then waver. "an ill" also stands in the second
    // sentence, at words 25 and 26, so trusting it would throw the cursor about twenty words
    // ahead. "only" does not occur in the passage at all.
    const QStringList hypotheses { QStringLiteral("and"), QStringLiteral("and mister"),
        QStringLiteral("and mister john"), QStringLiteral("and mister john dashwood"),
        QStringLiteral("and mister john dashwood had"), QStringLiteral("and mister john dashwood had then"),
        QStringLiteral("and mister john dashwood had then an ill"),
        QStringLiteral("and mister john dashwood had then only"),
        QStringLiteral("and mister john dashwood had then an leisure") };
    for (const QString& hypothesis : hypotheses) {
        recognizer->answer(0, Result { hypothesis, false });
        settle();
    }
    // One cursor per hypothesis shows that none was held back on the way; it also makes sure that
    // the list is not empty before last() is called.
    ASSERT_EQ(cursors.size(), hypotheses.size());
    // The maximum is checked as well as the last value, because a jump ahead that is taken back
    // later would already have moved the text.
    EXPECT_LE(*std::max_element(cursors.cbegin(), cursors.cend()), leisure + 1);
    EXPECT_EQ(cursors.last(), leisure + 1);
}

namespace {

// Recognition that cannot start or stops, while the presenter had the microphone on already.
struct RecognitionFailure {
    const char* name;
    // Runs after the default configure(), so a case that needs nothing special leaves it empty.
    // The fixture's members are public, which lets these free lambdas reach them.
    std::function<void(VoiceRecognitionTest&)> arrange; // before following is switched on
    std::function<void(VoiceRecognitionTest&)> trigger; // after
    // Expected in three places: the failure callback, the status and failure().
    QString message;
};

// GoogleTest finds this through the namespace of the struct. Without it, a failing case would be
// printed as raw bytes.
void PrintTo(const RecognitionFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

const QString kChooseNemotron = QStringLiteral(
    "Für diese Sprache bitte „Nemotron mehrsprachig 0.6B“ wählen (einmalig etwa 650 MB).");
// The text names no language: RestartAfterAFinalResultThatFailsEndsInTheFailurePath expects the
// same words for en-US.
const QString kNoGerman = QStringLiteral(
    "Lokale Spracherkennung für diese Sprache ist auf diesem Gerät nicht verfügbar. Bitte eine "
    "andere Sprache wählen oder ein PocketSphinx-Sprachmodell für diese Sprache installieren.");

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RecognitionFailureTest : public VoiceRecognitionTest,
                               public ::testing::WithParamInterface<RecognitionFailure> { };

} // namespace

TEST_P(RecognitionFailureTest, KeepsTheMicrophoneTheUserSwitchedOn)
{
    const RecognitionFailure& failure = GetParam();
    configure();
    GetParam().arrange(*this);
    // The microphone goes on alone first. That makes it the user's own choice, which a failure of
    // following must not undo.
    switchOn(false);
    ASSERT_TRUE(voice->monitoring());
    voice->setTracking(true);
    settle();
    // Cases with an empty trigger have already failed by now, from setTracking() alone; the others
    // fail here.
    failure.trigger(*this);
    settle();
    // Comparing the whole list also proves that the failure was reported just once.
    EXPECT_EQ(failureMessages, QStringList { failure.message });
    EXPECT_EQ(voice->status(), failure.message);
    EXPECT_EQ(voice->failure(), failure.message);
    EXPECT_FALSE(voice->tracking());
    EXPECT_FALSE(voice->preparing());
    // The wish to follow is withdrawn, so nothing retries by itself, while the wish for the
    // microphone remains.
    EXPECT_FALSE(voice->wantedTracking());
    EXPECT_TRUE(voice->wantedMonitor());
    EXPECT_TRUE(voice->monitoring());
    EXPECT_TRUE(capture->isRunning());
    // The meter goes on; the reason stays in view instead of a listening status.
    deliver(tone(-20));
    EXPECT_EQ(voice->decibels(), -20);
    EXPECT_EQ(voice->status(), failure.message);

    // Switching following on again tries afresh.
    voice->setTracking(true);
    // Read without settle(): the old reason has to vanish at once, before the new attempt can fail
    // in the same way.
    EXPECT_TRUE(voice->failure().isEmpty());
}

// Engine messages appear unchanged, while an error from the platform recognizer gets the prefix
// "Sprachverfolgung angehalten: ". The name of each case becomes part of the test name, so it has
// to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Causes, RecognitionFailureTest,
    ::testing::Values(
        RecognitionFailure { "NoRecognizerForTheLanguage",
            [](VoiceRecognitionTest& t) { t.configure(QStringLiteral("appleClassic"), QStringLiteral("de-DE")); },
            [](VoiceRecognitionTest&) {}, kNoGerman },
        RecognitionFailure { "DeviceRecognizerWithoutAModelForTheLanguage",
            [](VoiceRecognitionTest& t) { t.configure(QStringLiteral("apple"), QStringLiteral("de-DE")); },
            [](VoiceRecognitionTest& t) { t.engines.completePreparation(0, kChooseNemotron); }, kChooseNemotron },
        RecognitionFailure { "CloudWithoutOptIn",
            [](VoiceRecognitionTest& t) { t.configure(QStringLiteral("deepgram")); }, [](VoiceRecognitionTest&) {},
            QStringLiteral("Bitte die Audioübertragung zu Deepgram ausdrücklich einschalten.") },
        RecognitionFailure { "EngineCannotBePrepared",
            [](VoiceRecognitionTest& t) { t.configure(QStringLiteral("whisperBatch")); },
            [](VoiceRecognitionTest& t) {
                // Fails in place of becoming ready, so following never starts in this case.
                t.engines.completePreparation(0, QStringLiteral("Modell konnte nicht geladen werden."));
            },
            QStringLiteral("Modell konnte nicht geladen werden.") },
        RecognitionFailure { "EngineFailsWhileListening",
            [](VoiceRecognitionTest& t) { t.configure(QStringLiteral("whisperBatch")); },
            [](VoiceRecognitionTest& t) {
                // The engine has to be ready and taken up by the controller first; otherwise this
                // would be a failure during preparation, as in the case above.
                t.engines.completePreparation(0);
                t.settle();
                t.engines.engine(0)->failure(QStringLiteral("Die Erkennung kommt mit dem Audio nicht nach."));
            },
            QStringLiteral("Die Erkennung kommt mit dem Audio nicht nach.") },
        RecognitionFailure { "PlatformRecognizerError", [](VoiceRecognitionTest&) {},
            [](VoiceRecognitionTest& t) { t.recognizer->answer(0, std::nullopt, QStringLiteral("Ausgefallen.")); },
            QStringLiteral("Sprachverfolgung angehalten: Ausgefallen.") }),
    [](const ::testing::TestParamInfo<RecognitionFailure>& info) { return std::string(info.param.name); });

// Following switched on with the microphone off takes both back: the microphone is as before.
TEST_F(VoiceRecognitionTest, FollowingThatCannotStartLeavesAMicrophoneThatWasOffOff)
{
    configure(QStringLiteral("appleClassic"), QStringLiteral("de-DE"));
    // Following needs the microphone, so this call asks for both, without switchOn() and without
    // an earlier wish for the microphone that could survive the failure.
    voice->setTracking(true);
    settle();
    EXPECT_EQ(failureMessages, QStringList { kNoGerman });
    EXPECT_EQ(voice->status(), kNoGerman);
    EXPECT_FALSE(voice->monitoring());
    EXPECT_FALSE(voice->tracking());
    EXPECT_FALSE(voice->wantedMonitor());
    EXPECT_FALSE(capture->isRunning());
}

// A new language or recognizer while following runs restarts recognition with it at once.
TEST_F(VoiceRecognitionTest, ANewLanguageOrRecognizerWhileFollowingRestartsWithIt)
{
    // With en-GB missing here, "apple" would pass the language to an engine, and the second task
    // expected below would not appear.
    recognizer->setSupportedLocales({ QStringLiteral("en-US"), QStringLiteral("en-GB") });
    configure();
    voice->setTracking(true);
    settle();
    ASSERT_EQ(recognizer->taskCount(), 1);
    ASSERT_TRUE(voice->tracking());

    // The backend is the same and only the language differs, which is enough to end the running
    // task and start one with the new locale.
    configure(QStringLiteral("apple"), QStringLiteral("en-GB"));
    settle();
    ASSERT_EQ(recognizer->taskCount(), 2);
    EXPECT_TRUE(recognizer->task(0).cancelled);
    EXPECT_EQ(recognizer->task(1).locale, QStringLiteral("en-GB"));
    EXPECT_TRUE(voice->tracking());

    configure(QStringLiteral("whisperBatch"), QStringLiteral("en-GB"));
    settle();
    // The move from the platform recognizer to an engine must end the old task too, or both would
    // go on transcribing the same sound.
    EXPECT_TRUE(recognizer->task(1).cancelled);
    ASSERT_EQ(engines.count(), 1);
    EXPECT_EQ(engines.engine(0)->backend, QStringLiteral("whisperBatch"));
    engines.completePreparation(0);
    settle();
    EXPECT_TRUE(voice->tracking());
    // Both restarts replace only the recognition; the capture keeps running from its single start,
    // so the sound is not interrupted.
    EXPECT_EQ(capture->startCount(), 1);
}
