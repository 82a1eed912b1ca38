/*
 * Checks how recognized speech drives the prompter model: arming by start word, recording
 * commands, following the script, and the vocabulary and hints handed to the recognizer. The
 * fixture gives the model a fake voice controller and a fake camera, then feeds transcripts
 * through the callback the model itself installed. Most tests call listen() first, because it
 * resets arming, playback and the fired commands, and then say() with growing partial results.
 * Outcomes are read from the model's range, follower cursor and pace, or from the calls the fakes
 * recorded.
 */
#include "app/app_model.h"
#include "fakes/fake_camera_control.h"
#include "fakes/fake_voice_control.h"
#include "speech/script_vocabulary.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Reading text: "Wir beginnen … Jahr.\nAusblick\nDanach schauen …"; the heading is not a spoken word.
const QString kScript = QStringLiteral("Wir beginnen heute mit dem Rückblick auf das vergangene Jahr.\n"
                                       "## Ausblick\n"
                                       "Danach schauen wir gemeinsam nach vorne und planen die nächsten Schritte.");
// The fixture sets neither phrase, so both must equal the ones the settings hold by default.
// Matching ignores case: one test says the lower-case form and still expects a recording.
const QString kRecordStart = QStringLiteral("Mirovane Aufnahme starten");
const QString kRecordStop = QStringLiteral("Mirovane Aufnahme stoppen");
const QString kCameraPlease
    = QStringLiteral("Bitte die Kamera einschalten, bevor du die Aufnahme per Sprache startest.");

// Model with following switched on, its own temporary folder and two fakes. The model owns the
// voice fake and the fixture keeps only a raw pointer to it. The fixture owns the camera, so a
// test can take it from the model and still read its recorded calls.
class AppModelSpeech : public ::testing::Test {
protected:
    AppModelSpeech()
        : model(test::makeTempDir(), AppModel::Timing { 200ms, 20ms })
    {
        auto fake = std::make_unique<test::FakeVoiceControl>();
        voice = fake.get();
        model.setVoice(std::move(fake));
        model.setCamera(camera);
        model.updateText(kScript);
        model.updateSettings([](PrompterSettings& settings) {
            settings.speechTracking = true;
            settings.microphoneID = QStringLiteral("mic-1");
        });
        QObject::connect(&model, &AppModel::speechRangeChanged, [this] { ++rangeChanges; });
    }

    // Stores the start word before configuring, because arming depends on it. With the empty
    // default the model is armed at once and, with following on, starts playing; with a word it is
    // disarmed and stopped until that word is said.
    void listen(const QString& startWord = QString())
    {
        model.updateSettings([&](PrompterSettings& settings) { settings.voiceCommands.startWord = startWord; });
        model.configureSpeechListening();
    }

    // Through the callback the model wired, as the voice controller delivers it.
    void say(const QString& transcript) { voice->onTranscript(transcript); }

    // Finds the first occurrence, with case, in the reading text. "wir" therefore means the one in
    // chapter two, because the script opens with "Wir". A word that is not there gives location
    // -1, which matches no follower word.
    TextRange rangeOf(const QString& word) const
    {
        const qsizetype at = model.document().text.indexOf(word);
        return TextRange { at, word.size() };
    }
    qsizetype chapterStart(int index) const { return model.document().chapters.at(index).start; }
    // Compares whole ranges, so equal words at different places stay apart. In kScript "Danach" is
    // word 10 and "gemeinsam" word 13, the heading not being counted. Before a transcript or an
    // alignment has built the follower the result is -1.
    qsizetype wordIndex(const QString& word) const
    {
        const QList<SpeechFollower::Word>& words = model.follower().words();
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words.at(i).range == rangeOf(word))
                return i;
        }
        return -1;
    }

    AppModel model;
    test::FakeVoiceControl* voice = nullptr;
    std::shared_ptr<test::FakeCameraControl> camera = std::make_shared<test::FakeCameraControl>();
    int rangeChanges = 0;
};

TEST_F(AppModelSpeech, TheControllersCallbacksAreWired)
{
    EXPECT_TRUE(voice->onTranscript);
    EXPECT_TRUE(voice->onSegmentEnd);
    EXPECT_TRUE(voice->onFailure);
}

// The camera is ready and a start word is set, so a command, the start word or script words would
// each leave a trace if switching following off did not silence them.
TEST_F(AppModelSpeech, WithFollowingOffNoTranscriptChangesAnything)
{
    model.updateSettings([](PrompterSettings& settings) { settings.speechTracking = false; });
    camera->isReady = true;
    listen(QStringLiteral("los"));
    for (const QString& transcript :
        { kRecordStop, kRecordStart, QStringLiteral("los"), QStringLiteral("wir beginnen heute") }) {
        say(transcript);
    }
    EXPECT_TRUE(camera->calls.isEmpty());
    EXPECT_FALSE(model.error().has_value());
    EXPECT_FALSE(model.speechArmed());
    EXPECT_FALSE(model.playing());
    EXPECT_TRUE(model.commandMatcher().fired().isEmpty());
    EXPECT_TRUE(model.followerText().isEmpty());
    EXPECT_EQ(rangeChanges, 0);
}

// Armed means that no start word is awaited; a word of nothing but spaces and line breaks counts
// as none. Playback starts only if following is on as well, so an empty word with following off
// gives armed but not playing.
TEST_F(AppModelSpeech, ConfiguringArmsAndStartsAsTheSettingsSay)
{
    struct Case {
        bool tracking;
        QString startWord;
        bool armed;
        bool playing;
    };
    const Case cases[] = {
        { true, QString(), true, true },
        { true, QStringLiteral(" \n\t"), true, true },
        { true, QStringLiteral("los"), false, false },
        { false, QString(), true, false },
        { false, QStringLiteral("los"), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "tracking " << c.tracking << ", start word '" << c.startWord.toStdString() << "'");
        // Playing beforehand, so an expected false proves that configuring stopped playback.
        model.setPlaying(true);
        model.updateSettings([&](PrompterSettings& settings) { settings.speechTracking = c.tracking; });
        listen(c.startWord);
        EXPECT_EQ(model.speechArmed(), c.armed);
        EXPECT_EQ(model.playing(), c.playing);
        ASSERT_FALSE(voice->trackingCalls.isEmpty());
        EXPECT_EQ(voice->trackingCalls.last(), c.tracking);
    }
}

// A command fires once until the fired set is cleared. Configuring clears it and drops the anchor
// flag but keeps the measured pace, so what was learned about the speaker survives.
TEST_F(AppModelSpeech, ConfiguringLetsCommandsFireAgainAndDropsThePaceAnchor)
{
    listen(QStringLiteral("los"));
    say(QStringLiteral("los"));
    EXPECT_FALSE(model.commandMatcher().fired().isEmpty());
    model.setPace(SpeakingPace { 2.0, 12, 8.0, true });

    listen(QStringLiteral("los"));
    EXPECT_TRUE(model.commandMatcher().fired().isEmpty());
    EXPECT_FALSE(model.pace().anchored);
    EXPECT_EQ(model.pace().measured, 2.0);
    say(QStringLiteral("los"));
    EXPECT_TRUE(model.playing());
}

// A refused recording also ends the handling of its transcript: "los" stands in the same sentence,
// yet the model is neither armed nor playing.
TEST_F(AppModelSpeech, TheRecordingStartPhraseNeedsAReadyCamera)
{
    struct Case {
        const char* name;
        bool withCamera;
        bool ready;
    };
    for (const Case c : { Case { "no camera", false, false }, Case { "camera not ready", true, false } }) {
        SCOPED_TRACE(c.name);
        // Both rounds share one model, so the recorded calls and the error are cleared; otherwise
        // the second round could pass on the first one's result. listen() makes the phrase able to
        // fire again.
        camera->calls.clear();
        camera->isReady = c.ready;
        model.setCamera(c.withCamera ? std::weak_ptr<CameraControl>(camera) : std::weak_ptr<CameraControl>());
        model.setError(std::nullopt);
        listen(QStringLiteral("los"));
        say(QStringLiteral("jetzt ") + kRecordStart + QStringLiteral(" und los"));
        EXPECT_EQ(model.error(), kCameraPlease);
        EXPECT_TRUE(camera->calls.isEmpty());
        EXPECT_FALSE(model.playing());
        EXPECT_FALSE(model.speechArmed());
    }
}

// Start and stop are separate commands, so both can fire within one segment. Stopping makes two
// calls in this order: stop, then cancel.
TEST_F(AppModelSpeech, TheRecordingPhrasesDriveTheCamera)
{
    camera->isReady = true;
    listen();
    model.setPlaying(false);
    say(kRecordStart.toLower());
    EXPECT_EQ(camera->calls, QStringList { QStringLiteral("record:mic-1:auto") });
    say(kRecordStop);
    EXPECT_EQ(camera->calls,
        (QStringList { QStringLiteral("record:mic-1:auto"), QStringLiteral("stop"), QStringLiteral("cancel") }));
    EXPECT_FALSE(model.error().has_value());
    EXPECT_FALSE(model.playing());
}

// Unlike the start phrase, the stop phrase raises no error when there is no camera, but it still
// counts as fired.
TEST_F(AppModelSpeech, TheStopPhraseWithoutACameraDoesNothing)
{
    model.setCamera({});
    listen(QStringLiteral("los"));
    say(kRecordStop + QStringLiteral(" los"));
    EXPECT_FALSE(model.error().has_value());
    EXPECT_FALSE(model.speechArmed());
    // The stop phrase ended the transcript; the start word fires with the next one.
    say(kRecordStop + QStringLiteral(" los"));
    EXPECT_TRUE(model.speechArmed());
}

TEST_F(AppModelSpeech, WithRecordingWordsOffThePhrasesAreOrdinarySpeech)
{
    camera->isReady = true;
    model.updateSettings([](PrompterSettings& settings) { settings.voiceCommands.recordingEnabled = false; });
    listen();
    say(kRecordStart);
    say(kRecordStop);
    EXPECT_TRUE(camera->calls.isEmpty());
    EXPECT_FALSE(model.error().has_value());
    EXPECT_TRUE(model.playing());
}

// The camera is not made ready here: stopping does not need that, starting does.
TEST_F(AppModelSpeech, AStopPhraseBeforeTheStartWordOnlyStops)
{
    listen(QStringLiteral("los"));
    say(kRecordStop + QStringLiteral(" und los"));
    EXPECT_EQ(camera->calls, (QStringList { QStringLiteral("stop"), QStringLiteral("cancel") }));
    EXPECT_FALSE(model.speechArmed());
    EXPECT_FALSE(model.playing());

    // The next partial result of the same utterance: only the start word is still unfired.
    say(kRecordStop + QStringLiteral(" und los geht"));
    EXPECT_EQ(camera->calls.size(), 2);
    EXPECT_TRUE(model.speechArmed());
    EXPECT_TRUE(model.playing());
}

// The start word is here also the opening of the script. The transcript that arms the model is not
// followed, so the cursor stays at 0. The next partial result is followed whole, start word
// included, and three matched words put the cursor at 3.
TEST_F(AppModelSpeech, TheStartWordArmsAndStartsButIsNotFollowed)
{
    listen(QStringLiteral("wir beginnen"));
    say(QStringLiteral("Rückblick auf das vergangene"));
    EXPECT_FALSE(model.speechRange().has_value());
    EXPECT_FALSE(model.pace().anchored);
    EXPECT_TRUE(model.followerText().isEmpty());

    say(QStringLiteral("Wir beginnen"));
    EXPECT_TRUE(model.speechArmed());
    EXPECT_TRUE(model.playing());
    EXPECT_FALSE(model.speechRange().has_value());
    EXPECT_EQ(model.follower().cursor(), 0);

    say(QStringLiteral("wir beginnen heute"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("heute")));
    EXPECT_EQ(model.follower().cursor(), 3);
}

// Armed but paused, the model does not even build the follower, hence the empty follower text.
TEST_F(AppModelSpeech, WhileArmedOnlyPlayingLetsSpeechMoveTheText)
{
    listen();
    model.setPlaying(false);
    say(QStringLiteral("wir beginnen heute"));
    EXPECT_FALSE(model.speechRange().has_value());
    EXPECT_TRUE(model.followerText().isEmpty());
}

// The range marks the last matched word, not the whole phrase. The first match also anchors the
// pace at the words read and the elapsed time, here 2 words at 4.0 seconds.
TEST_F(AppModelSpeech, TheSpokenRangeMovesOnlyAsTheFollowerSays)
{
    listen();
    model.setElapsed(4.0);
    say(QStringLiteral("wir beginnen"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("beginnen")));
    EXPECT_EQ(rangeChanges, 1);
    EXPECT_TRUE(model.pace().anchored);
    EXPECT_EQ(model.pace().anchorWords, 2);
    EXPECT_EQ(model.pace().anchorSeconds, 4.0);

    // The same transcript again, and words the script does not hold, leave the range where it is.
    say(QStringLiteral("wir beginnen"));
    say(QStringLiteral("ganz anderes zeug"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("beginnen")));
    EXPECT_EQ(rangeChanges, 1);

    say(QStringLiteral("ganz anderes zeug wir beginnen heute"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("heute")));
    EXPECT_EQ(rangeChanges, 2);
}

// How many script words in a row are needed depends on the distance. After two words the cursor is
// 2; "nach vorne" alone is held back, while "nach vorne und planen", four in a row, moves it past
// word 17 to 18.
TEST_F(AppModelSpeech, AFarJumpWaitsForALongerRunOfScriptWords)
{
    listen();
    model.setElapsed(4.0);
    say(QStringLiteral("wir"));
    say(QStringLiteral("wir beginnen"));
    // "nach vorne" stands fourteen words ahead: perhaps misheard, so the text stays.
    say(QStringLiteral("wir beginnen nach vorne"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("beginnen")));
    EXPECT_EQ(model.follower().cursor(), 2);
    say(QStringLiteral("wir beginnen nach vorne und planen"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("planen")));
    EXPECT_EQ(model.follower().cursor(), wordIndex(QStringLiteral("planen")) + 1);
}

// The same two-word run is refused one second after the last progress and accepted six seconds
// after it: 5.0 and 10.0 against 4.0. The model's elapsed time counts, so the test need not wait.
TEST_F(AppModelSpeech, AFollowerStalledForLongCatchesUpWithAShortRun)
{
    listen();
    model.setElapsed(4.0);
    say(QStringLiteral("wir"));
    say(QStringLiteral("wir beginnen"));
    model.setElapsed(5.0);
    say(QStringLiteral("wir beginnen nach vorne"));
    EXPECT_EQ(model.follower().cursor(), 2);
    // Six seconds of reading time later the speaker may well be fourteen words on.
    model.setElapsed(10.0);
    say(QStringLiteral("nach vorne"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("vorne")));
}

// The text handed over starts right behind the last spoken word, which is why it opens with a
// space after "beginnen". An alignment hands it over as well, starting exactly at the given
// offset.
TEST_F(AppModelSpeech, TheRecognizerLearnsWhereThePresenterReads)
{
    model.setScriptVocabularyEnabled(true);
    listen();
    ASSERT_FALSE(voice->upcomingTexts.isEmpty());
    EXPECT_TRUE(voice->upcomingTexts.last().startsWith(QStringLiteral("Wir beginnen")));
    say(QStringLiteral("wir beginnen"));
    EXPECT_TRUE(voice->upcomingTexts.last().startsWith(QStringLiteral(" heute mit dem")));
    say(QStringLiteral("wir beginnen heute mit dem rückblick auf das vergangene jahr"));
    // The heading is shown, not said.
    EXPECT_FALSE(voice->upcomingTexts.last().contains(QStringLiteral("Ausblick")));
    EXPECT_TRUE(voice->upcomingTexts.last().contains(QStringLiteral("Danach schauen")));
    model.alignSpeech(rangeOf(QStringLiteral("planen")).location);
    EXPECT_TRUE(voice->upcomingTexts.last().startsWith(QStringLiteral("planen die")));

    const qsizetype handed = voice->upcomingTexts.size();
    model.setScriptVocabularyEnabled(false);
    model.alignSpeech(0);
    EXPECT_EQ(voice->upcomingTexts.size(), handed);
}

// A far jump heard once is only remembered. The next transcript goes on with "heute", the word at
// the cursor, and that near match wins over the held jump.
TEST_F(AppModelSpeech, AnUnconfirmedFarJumpIsDroppedForTheSpokenWord)
{
    listen();
    say(QStringLiteral("wir"));
    say(QStringLiteral("wir beginnen"));
    say(QStringLiteral("wir beginnen nach vorne"));
    say(QStringLiteral("wir beginnen heute"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("heute")));
    EXPECT_EQ(model.follower().cursor(), 3);
    // An alignment forgets the held jump: what went on from it before no longer confirms it.
    // An alignment restarts the stall time.
    model.setElapsed(20.0);
    // The end of "heute" lies between two words, so the cursor stands at 3, before "mit". If the
    // stall were still counted from earlier progress, "nach vorne" would be enough to jump, as in
    // the stalled case.
    model.alignSpeech(rangeOf(QStringLiteral("heute")).end());
    say(QStringLiteral("wir beginnen heute nach vorne"));
    EXPECT_EQ(model.follower().cursor(), 3);
}

// Neither listening nor editing builds the follower; a transcript does, when the follower's text
// and the document's differ. Until then the follower may be out of date.
TEST_F(AppModelSpeech, TheFollowerIsBuiltFromTheReadingTextWhenNextNeeded)
{
    model.setTolerantSpeechFollowing(true);
    listen();
    EXPECT_TRUE(model.followerText().isEmpty());
    say(QStringLiteral("wir beginnen"));
    EXPECT_EQ(model.followerText(), model.document().text);
    EXPECT_TRUE(model.follower().tolerant());
    EXPECT_EQ(model.follower().words().size(), 21); // the heading is left out

    // An edit is noticed only by the next transcript.
    const QString edited = kScript + QStringLiteral(" Ende.");
    model.updateText(edited);
    EXPECT_NE(model.followerText(), model.document().text);
    model.setPlaying(true);
    say(QStringLiteral("wir beginnen heute"));
    EXPECT_EQ(model.followerText(), model.document().text);
    EXPECT_EQ(model.follower().words().size(), 22);
}

// The jump requests chapter two, whose first word is 10, and three spoken words lead on to
// "gemeinsam", word 13. After the edit the tolerant follower goes on at 13, while the strict one
// returns to 10. Both lose the pace anchor.
TEST_F(AppModelSpeech, ARebuiltFollowerKeepsItsPlaceOnlyWhenTolerant)
{
    struct Case {
        bool tolerant;
        QString expectedAt; // the next word expected after the rebuild
    };
    for (const Case& c : { Case { true, QStringLiteral("gemeinsam") }, Case { false, QStringLiteral("Danach") } }) {
        SCOPED_TRACE(c.tolerant ? "tolerant" : "strict");
        model.updateText(kScript);
        model.setTolerantSpeechFollowing(c.tolerant);
        listen();
        model.jumpToChapter(1);
        // The first transcript builds the follower and starts it at the requested chapter.
        say(QStringLiteral("danach schauen wir"));
        EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("wir"))); // the lower-case one of chapter two
        EXPECT_TRUE(model.pace().anchored);

        model.updateText(kScript + QStringLiteral(" Ende."));
        model.setPlaying(true);
        // None of these words is in the script, so the transcript brings about the rebuild without
        // moving the cursor, which then shows where the rebuild put it.
        say(QStringLiteral("kein passendes wort"));
        EXPECT_EQ(model.follower().cursor(), wordIndex(c.expectedAt));
        EXPECT_FALSE(model.pace().anchored);
    }
}

TEST_F(AppModelSpeech, AnotherScriptIsFollowedFromItsTop)
{
    // A chapter jump in the first script must not place the follower of the next one.
    model.setScriptVocabularyEnabled(true);
    model.jumpToChapter(1);
    ASSERT_GT(model.requestedChapterStart(), 0);
    model.add(QStringLiteral("Kurz"), QStringLiteral("Eins zwei drei vier"));
    EXPECT_EQ(model.requestedChapterStart(), 0);
    ASSERT_FALSE(voice->vocabularies.isEmpty());
    EXPECT_EQ(voice->vocabularies.last(), ScriptVocabulary::terms(model.document().text, {}, 0, 300));

    listen();
    say(QStringLiteral("eins zwei"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("zwei")));
}

// Aligning is the second way to renew the follower: no transcript follows the edit, yet the
// follower holds the new text at once. The anchor falls, while the measured pace stays.
TEST_F(AppModelSpeech, AligningClearsTheRangeAndFollowsFromTheGivenPlace)
{
    listen();
    say(QStringLiteral("wir beginnen"));
    model.setPace(SpeakingPace { 2.5, 2, 0.0, true });
    const int vocabularyCalls = int(voice->vocabularies.size());

    model.updateText(kScript + QStringLiteral(" Ende."));
    const qsizetype at = rangeOf(QStringLiteral("Danach")).location;
    model.alignSpeech(at);
    EXPECT_FALSE(model.speechRange().has_value());
    EXPECT_EQ(model.speechReadStart(), at);
    EXPECT_EQ(model.followerText(), model.document().text);
    EXPECT_EQ(model.follower().cursor(), wordIndex(QStringLiteral("Danach")));
    EXPECT_FALSE(model.pace().anchored);
    EXPECT_EQ(model.pace().measured, 2.5);
    EXPECT_EQ(voice->vocabularies.size(), vocabularyCalls);

    model.setPlaying(true);
    say(QStringLiteral("danach schauen"));
    EXPECT_EQ(model.speechRange(), rangeOf(QStringLiteral("schauen")));
}

// While switched off, neither listening, speech nor a new script hands anything over. Once on,
// selecting a script does so at once, and the edit, the jump and listen() together add a single
// second list.
TEST_F(AppModelSpeech, VocabularyGoesToTheRecognizerOnlyWhenSwitchedOn)
{
    listen();
    say(QStringLiteral("wir beginnen"));
    model.add(QStringLiteral("Zweiter"), QStringLiteral("Ein anderer Vortrag"));
    EXPECT_TRUE(voice->vocabularies.isEmpty());
    EXPECT_TRUE(voice->scriptContexts.isEmpty());

    model.setScriptVocabularyEnabled(true);
    model.select(model.library().scripts.constFirst().id);
    ASSERT_EQ(voice->vocabularies.size(), 1);
    model.updateText(kScript);
    model.jumpToChapter(1);
    listen();
    ASSERT_EQ(voice->vocabularies.size(), 2);
    // From the requested chapter on, then the part before it; the heading "Ausblick" is no term.
    const QStringList expected { QStringLiteral("schauen"), QStringLiteral("gemeinsam"), QStringLiteral("nächsten"),
        QStringLiteral("Schritte"), QStringLiteral("beginnen"), QStringLiteral("Rückblick"),
        QStringLiteral("vergangene") };
    // In this script the seven-letter "schauen" is a term, while the six-letter "Danach" and
    // "planen" are not. The order counts too: chapter two comes first because the jump asked for
    // it.
    EXPECT_EQ(voice->vocabularies.last(), expected);
    EXPECT_EQ(voice->vocabularies.last(),
        ScriptVocabulary::terms(model.document().text, model.document().headingRanges, chapterStart(1), 300));
    EXPECT_EQ(voice->scriptContexts.last(),
        QStringLiteral("\nDanach schauen wir gemeinsam nach vorne und planen die nächsten Schritte."));

    // A transcript that finds the text changed hands the new vocabulary over as well.
    model.updateText(kScript + QStringLiteral(" Zusammenfassung"));
    model.setPlaying(true);
    say(QStringLiteral("danach schauen"));
    ASSERT_EQ(voice->vocabularies.size(), 3);
    EXPECT_TRUE(voice->vocabularies.last().contains(QStringLiteral("Zusammenfassung")));
}

// A heading's words are cut out but its line break stays: the first gives the leading newline, the
// second the empty line between the parts.
TEST_F(AppModelSpeech, TheScriptContextLeavesHeadingsOut)
{
    model.setScriptVocabularyEnabled(true);
    model.updateText(QStringLiteral("## Eins\nerster Teil\n## Zwei\nzweiter Teil"));
    listen();
    EXPECT_EQ(voice->scriptContexts.last(), QStringLiteral("\nerster Teil\n\nzweiter Teil"));
}

// The camera is not ready, so a firing of the start phrase shows as an error. The longer partial
// result stays silent because the phrase has fired already; after the segment end it fires anew.
TEST_F(AppModelSpeech, ASegmentEndLetsCommandsFireAgain)
{
    listen();
    say(kRecordStart);
    EXPECT_EQ(model.error(), kCameraPlease);
    model.setError(std::nullopt);
    say(kRecordStart + QStringLiteral(" bitte"));
    EXPECT_FALSE(model.error().has_value());

    voice->onSegmentEnd();
    EXPECT_TRUE(model.commandMatcher().fired().isEmpty());
    say(kRecordStart);
    EXPECT_EQ(model.error(), kCameraPlease);
}

TEST_F(AppModelSpeech, ARecognitionFailureStopsPlaybackStartedByVoice)
{
    listen(QStringLiteral("los"));
    say(QStringLiteral("los"));
    ASSERT_TRUE(model.playing());
    voice->onFailure(QStringLiteral("Sprachverfolgung angehalten: Die Spracherkennung ist ausgefallen."));
    EXPECT_FALSE(model.playing());
}

// The listening status tells what the presenter must do while the text cannot move.
TEST_F(AppModelSpeech, TheVoiceIsToldWhatFollowingWaitsFor)
{
    // An empty hint means that following is running. Armed but paused, the hint asks for playback;
    // unarmed, it names the start word, which takes precedence although playback is stopped too.
    listen();
    ASSERT_TRUE(model.playing());
    EXPECT_EQ(voice->followWaits.last(), QString());
    model.setPlaying(false);
    EXPECT_EQ(voice->followWaits.last(), QStringLiteral("folgt nach Start der Wiedergabe"));
    model.setPlaying(true);
    EXPECT_EQ(voice->followWaits.last(), QString());

    listen(QStringLiteral(" los "));
    ASSERT_FALSE(model.playing());
    EXPECT_EQ(voice->followWaits.last(), QStringLiteral("folgt nach dem Startwort „los“"));
    say(QStringLiteral("los"));
    ASSERT_TRUE(model.playing());
    EXPECT_EQ(voice->followWaits.last(), QString());
    // Pausing does not disarm, so the hint asks for playback and not for the start word again.
    model.setPlaying(false);
    EXPECT_EQ(voice->followWaits.last(), QStringLiteral("folgt nach Start der Wiedergabe"));
}

TEST_F(AppModelSpeech, TheMeasuredPaceSetsTheRemainingTime)
{
    model.updateSettings([](PrompterSettings& settings) { settings.speechTracking = false; });
    const double words = double(SpeechFollower::tokenize(model.document().text, model.document().headingRanges).size());
    EXPECT_DOUBLE_EQ(model.remainingEstimate(), words / 2.2);
    model.setPace(SpeakingPace { 3.5, 0, 0.0, false });
    EXPECT_DOUBLE_EQ(model.remainingEstimate(), words / 3.5);
}

// Only the flag falls; the measured pace and the anchor's numbers stay as they were.
TEST_F(AppModelSpeech, ResetAndChapterJumpsDropThePaceAnchor)
{
    int paceChanges = 0;
    QObject::connect(&model, &AppModel::paceChanged, [&] { ++paceChanges; });
    const SpeakingPace anchored { 3.0, 10, 5.0, true };
    model.setPace(anchored);
    model.reset();
    EXPECT_EQ(model.pace(), (SpeakingPace { 3.0, 10, 5.0, false }));

    model.setPace(anchored);
    model.jumpToChapter(1);
    EXPECT_FALSE(model.pace().anchored);
    EXPECT_EQ(paceChanges, 4);
}

} // namespace
