/*
 * Drives an AppModel through its public calls and checks what it reports back: playback and
 * countdown state, requested positions, chapter navigation, reading time and labels. Transport
 * gives a test a model on a temporary folder with a very short countdown step; Actions derives
 * from it and adds a fake window, camera and notch, so that perform can also be judged by what the
 * fakes recorded. Seeks and line steps leave a requested value plus a new ID, which is why tests
 * take an ID before the call and compare it afterwards. The countdown needs a running event loop,
 * so its tests spin; the others check right after the call.
 */
#include "app/app_model.h"
#include "fakes/fake_camera_control.h"
#include "fakes/fake_notch_control.h"
#include "fakes/fake_platform_window.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Length of one countdown step in these tests. The waits are multiples of it: a countdown from 3
// takes about 60 ms, so 30 ms lands in the middle of it and 100 ms or more lies past its end.
constexpr int kStepMs = 20;

class Transport : public ::testing::Test {
protected:
    Transport()
        : model(test::makeTempDir(), AppModel::Timing { 50ms, std::chrono::milliseconds(kStepMs) })
    {
    }

    void useText(const QString& text) { model.updateText(text); }

    // "w1 w2 … wn", one line.
    static QString wordsText(int count)
    {
        // A count of 0 skips the loop and joins an empty list, which gives an empty text; the last
        // skip case relies on that.
        QStringList words;
        for (int n = 1; n <= count; ++n)
            words.append(QStringLiteral("w%1").arg(n));
        return words.join(QLatin1Char(' '));
    }

    static QString threeChapters()
    {
        // Without the heading marks this reads as nine words, three to a chapter. The chapters
        // therefore begin at word indexes 0, 3 and 6.
        return QStringLiteral("## Eins\nerster Teil\n## Zwei\nzweiter Teil\n## Drei\ndritter Teil");
    }

    AppModel model;
};

} // namespace

TEST_F(Transport, EmptyOrBlankScriptDoesNotStart)
{
    // A script of nothing but blanks, tabs and line breaks has to be refused just like an empty
    // one, without even starting the countdown.
    for (const QString& text : { QString(), QStringLiteral("  \n\t \n") }) {
        useText(text);
        model.togglePlayback();
        EXPECT_FALSE(model.playing());
        EXPECT_EQ(model.countdownRemaining(), 0);
    }
}

TEST_F(Transport, CountdownCountsThreeTwoOneThenPlays)
{
    QList<int> shown;
    QList<bool> playingWhenShown;
    // Playback state is noted inside the signal, because looking at it after the spin could not
    // tell whether playing had changed before or after a given number.
    QObject::connect(&model, &AppModel::countdownRemainingChanged, &model, [&] {
        shown.append(model.countdownRemaining());
        playingWhenShown.append(model.playing());
    });
    ASSERT_EQ(model.settings().countdownSeconds, 3);

    // No text is set here: the new model must already hold a script with words, since a blank one
    // would not start.
    model.togglePlayback();
    EXPECT_EQ(model.countdownRemaining(), 3);
    EXPECT_FALSE(model.playing());
    ASSERT_TRUE(test::spinUntil([&] { return model.playing(); }));
    // The 3 is announced from within togglePlayback, before any event runs, and the closing 0 is
    // announced too, so a display can clear itself.
    EXPECT_EQ(shown, (QList<int> { 3, 2, 1, 0 }));
    // The last entry fixes the order at the end: 0 is announced first, and only then does playing
    // turn true.
    EXPECT_EQ(playingWhenShown, (QList<bool> { false, false, false, false }));
    EXPECT_EQ(model.countdownRemaining(), 0);

    // Stopping needs no countdown; the toggle takes effect before it returns.
    model.togglePlayback();
    EXPECT_FALSE(model.playing());
}

TEST_F(Transport, ASecondToggleCancelsTheCountdown)
{
    model.togglePlayback();
    // One and a half steps: the first tick is due, the last one is not, so the second toggle meets
    // a countdown under way.
    test::spin(kStepMs + kStepMs / 2);
    ASSERT_GE(model.countdownRemaining(), 1);
    model.togglePlayback();
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.countdownRemaining(), 0);
    // Six steps are twice the full countdown. A timer left running after the cancel would have
    // started playback by then.
    test::spin(kStepMs * 6);
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.countdownRemaining(), 0);
}

TEST_F(Transport, StoppingOrResettingEndsTheCountdown)
{
    // Both actions run on the same model, so the second pass also shows that a stopped countdown
    // can start again from 3.
    for (const ControlAction action : { ControlAction::stop, ControlAction::reset }) {
        model.togglePlayback();
        ASSERT_EQ(model.countdownRemaining(), 3);
        model.perform(action);
        EXPECT_EQ(model.countdownRemaining(), 0);
        test::spin(kStepMs * 5);
        EXPECT_FALSE(model.playing());
    }
}

TEST_F(Transport, WithoutCountdownPlaybackStartsAtOnce)
{
    // With 0 seconds the toggle has to start playback itself, as no event loop runs between the
    // call and the check.
    model.updateSettings([](PrompterSettings& settings) { settings.countdownSeconds = 0; });
    model.togglePlayback();
    EXPECT_TRUE(model.playing());
    EXPECT_EQ(model.countdownRemaining(), 0);
}

TEST_F(Transport, ResetGoesBackToTheStart)
{
    useText(threeChapters());
    // The values set from here on are all different from what reset should leave, so a field it
    // forgot would show up below.
    model.jumpToChapter(2);
    model.setPlaying(true);
    model.setProgress(0.6);
    model.setElapsed(12.0);
    model.setCurrentReadingCharacter(30);
    model.setSpeechRange(TextRange { 31, 5 });
    const QUuid before = model.resetID();
    const qsizetype chapterStart = model.requestedChapterStart();

    model.reset();
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_EQ(model.elapsed(), 0.0);
    EXPECT_EQ(model.currentChapterIndex(), 0);
    EXPECT_FALSE(model.speechRange().has_value());
    EXPECT_EQ(model.speechReadStart(), 0);
    EXPECT_NE(model.resetID(), before);
    // Reset leaves the last chapter request and the reading character as they were. Whoever waits
    // for a reset has to watch resetID, not these two values.
    EXPECT_EQ(model.requestedChapterStart(), chapterStart);
    EXPECT_EQ(model.currentReadingCharacter(), 30);
}

TEST_F(Transport, ResetAndChapterJumpsMoveTheFollower)
{
    useText(threeChapters());
    // The follower is built from the current reading text, so its cursor is a word index into
    // exactly the text that the chapter starts refer to.
    model.follower() = SpeechFollower(model.document().text, {}, false);
    model.jumpToChapter(2);
    EXPECT_EQ(model.follower().cursor(), 6); // "Drei", the seventh word of the reading text
    model.reset();
    EXPECT_EQ(model.follower().cursor(), 0);
}

TEST_F(Transport, SeekClampsTheFraction)
{
    struct Case {
        double fraction;
        double requested;
    };
    // NaN needs a case of its own: it compares false with both bounds, so a plain clamp would pass
    // it on. It has to end at 0.
    const Case cases[] = { { 1.7, 1.0 }, { -0.2, 0.0 }, { 0.25, 0.25 }, { std::nan(""), 0.0 } };
    for (const Case& c : cases) {
        const QUuid before = model.seekID();
        model.seek(c.fraction);
        // The ID is new after a clamped seek as well, so the request is noticed even when the
        // fraction lay outside 0 to 1.
        EXPECT_NE(model.seekID(), before);
        ASSERT_TRUE(model.requestedProgress().has_value());
        EXPECT_EQ(*model.requestedProgress(), c.requested) << c.fraction;
    }
}

TEST_F(Transport, SkipUsesTheNominalReadingRate)
{
    struct Case {
        int words;
        double progress;
        double seconds;
        double requested;
    };
    // The sum is progress + seconds / reading time, clamped to 0..1. At 2.2 words per second 110
    // words take 50 s, so 0.9 + 15 / 50 = 1.2 becomes 1.0. The empty script also counts as one
    // second, which avoids dividing by zero: 0 + 0.5 / 1 = 0.5.
    const Case cases[] = {
        { 110, 0.5, 15.0, 0.8 }, // 110 words read in 50 s; 15 s are 0.3 of it
        { 110, 0.5, -15.0, 0.2 },
        { 110, 0.9, 15.0, 1.0 },
        { 1, 0.5, 1.0, 1.0 }, // one word counts as one second
        { 1, 0.5, -1.0, 0.0 },
        { 0, 0.0, 0.5, 0.5 },
    };
    for (const Case& c : cases) {
        useText(wordsText(c.words));
        model.setProgress(c.progress);
        model.skip(c.seconds);
        ASSERT_TRUE(model.requestedProgress().has_value());
        // 15 / 50 has no exact binary form, hence the tolerance; the seek test can compare exactly
        // because its fractions pass through unchanged.
        EXPECT_NEAR(*model.requestedProgress(), c.requested, 1e-12) << c.words << " words, " << c.seconds << " s";
    }
}

TEST_F(Transport, SkipCountsHeadingWords)
{
    // Eleven words, two of them in the heading, take 11 / 2.2 = 5 s to read.
    useText(QStringLiteral("## Erster Teil\n") + wordsText(9));
    model.setProgress(0.0);
    // 2.5 s of 5 s is one half. Without the two heading words the text would take 9 / 2.2 = 4.09 s
    // and the result would be about 0.61.
    model.skip(2.5);
    EXPECT_NEAR(*model.requestedProgress(), 0.5, 1e-12);
}

TEST_F(Transport, ChapterJumpsAndNavigation)
{
    useText(threeChapters());
    ASSERT_EQ(model.document().chapters.size(), 3);

    model.setPlaying(true);
    // A jump keeps playback going, unlike a reset, and moves the index, the requested start and
    // the speech start together.
    model.jumpToChapter(1);
    EXPECT_TRUE(model.playing());
    EXPECT_EQ(model.currentChapterIndex(), 1);
    EXPECT_EQ(model.requestedChapterStart(), model.document().chapters[1].start);
    EXPECT_EQ(model.speechReadStart(), model.document().chapters[1].start);
    EXPECT_EQ(model.chapterTitle(), QStringLiteral("Zwei"));

    const QUuid before = model.navigationID();
    // These lie just outside the valid indexes 0 to 2. An absolute jump ignores them completely
    // instead of clamping, so not even the navigation ID changes.
    for (const int index : { -1, 3 }) {
        model.jumpToChapter(index);
        EXPECT_EQ(model.navigationID(), before);
        EXPECT_EQ(model.currentChapterIndex(), 1);
    }

    // Relative navigation does clamp: 1 + 5 = 6 becomes 2, the last chapter, and below 2 - 7 = -5
    // becomes 0.
    model.navigateChapter(5);
    EXPECT_EQ(model.currentChapterIndex(), 2);
    EXPECT_NE(model.navigationID(), before);
    model.navigateChapter(-7);
    EXPECT_EQ(model.currentChapterIndex(), 0);

    // The setter takes an index beyond the last chapter, so the title needs a fallback for an
    // index that matches none.
    model.setCurrentChapterIndex(9);
    EXPECT_EQ(model.chapterTitle(), QStringLiteral("Kapitel"));
}

TEST_F(Transport, NavigationWithoutChaptersDoesNothing)
{
    useText(QString());
    ASSERT_TRUE(model.document().chapters.isEmpty());
    const QUuid before = model.navigationID();
    // With no chapters there is no index to clamp to, so both the direct call and the action must
    // leave before a navigation ID is drawn.
    model.navigateChapter(1);
    model.perform(ControlAction::nextChapter);
    EXPECT_EQ(model.navigationID(), before);
}

TEST_F(Transport, RemainingEstimate)
{
    useText(QStringLiteral("## Kopf Zeile\n") + wordsText(22));
    // Heading words do not count: 22 words at 2.2 words per second.
    model.setProgress(0.0);
    EXPECT_NEAR(model.remainingEstimate(), 10.0, 1e-12);
    model.setProgress(0.5);
    EXPECT_NEAR(model.remainingEstimate(), 5.0, 1e-12);
    model.setProgress(0.99); // 21.78 words read count as 21
    EXPECT_NEAR(model.remainingEstimate(), 1.0 / 2.2, 1e-12);
    // Progress above 1 would make 33 of 22 words read; the rest must stop at 0 and not turn
    // negative.
    model.setProgress(1.5);
    EXPECT_EQ(model.remainingEstimate(), 0.0);

    // Speech following without a spoken range falls back to the progress.
    model.updateSettings([](PrompterSettings& settings) { settings.speechTracking = true; });
    model.setProgress(0.5);
    EXPECT_NEAR(model.remainingEstimate(), 5.0, 1e-12);

    // With a spoken range the words up to the spoken one count as read.
    const qsizetype third = model.document().text.indexOf(QStringLiteral("w3"));
    // TextRange takes a start and a length. The word being spoken counts as read, so 22 - 3 = 19
    // words remain; the two heading words in front of it are left out of the count here too.
    model.setSpeechRange(TextRange { third, 2 });
    EXPECT_NEAR(model.remainingEstimate(), 19.0 / 2.2, 1e-12);
    // A range that begins past the end of the text counts as everything read.
    model.setSpeechRange(TextRange { model.document().text.size() + 5, 1 });
    EXPECT_EQ(model.remainingEstimate(), 0.0);

    // With speech tracking off the range set above no longer matters. Progress decides again, and
    // NaN counts as 0, which gives the full 10 s.
    model.updateSettings([](PrompterSettings& settings) { settings.speechTracking = false; });
    model.setProgress(std::nan(""));
    EXPECT_NEAR(model.remainingEstimate(), 10.0, 1e-12);
}

TEST(AppModelLabels, DurationLabel)
{
    struct Case {
        double seconds;
        const char* label;
    };
    // The rows sit at the rounding edges. 59.6 s rounds to 60 and becomes a minute, never "60
    // Sek". 89 s is 1.48 minutes and gives 1, 90 s is 1.5 and gives 2. 3570 s is 59.5 minutes,
    // which rounds to 60 and must carry over into an hour.
    const Case cases[] = {
        { 0.0, "0 Sek" },
        { 59.4, "59 Sek" },
        { 59.6, "1 Min" },
        { 89.0, "1 Min" },
        { 90.0, "2 Min" },
        { 3569.0, "59 Min" },
        { 3570.0, "1 Std 0 Min" },
        { 5400.0, "1 Std 30 Min" },
        { -12.4, "-12 Sek" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppModel::durationLabel(c.seconds), QString::fromUtf8(c.label)) << c.seconds;
}

TEST(AppModelLabels, TimeLabel)
{
    struct Case {
        double seconds;
        const char* label;
    };
    // Time is cut off, not rounded, so 125.9 s shows 2 minutes 5. Negative values show as zero,
    // and minutes run on past 99 without an hour field.
    const Case cases[] = {
        { -3.0, "00:00" },
        { 0.0, "00:00" },
        { 125.9, "02:05" },
        { 59.99, "00:59" },
        { 6000.0, "100:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppModel::timeLabel(c.seconds), QString::fromUtf8(c.label)) << c.seconds;
}

TEST(AppModelLabels, LabelsSurviveValuesThatAreNotFinite)
{
    // Converting such a value to an integer is undefined in C++, so the labels must catch it
    // first. The wording is left open; the text just may not be empty.
    for (const double value :
        { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() }) {
        EXPECT_FALSE(AppModel::durationLabel(value).isEmpty());
        EXPECT_FALSE(AppModel::timeLabel(value).isEmpty());
    }
}

namespace {

// Adds recording fakes to the model, sets the countdown to 0 so that playback toggles act at once,
// and loads three chapters.
class Actions : public Transport {
protected:
    Actions()
    {
        model.setMainWindow(window);
        model.setCamera(camera);
        auto fake = std::make_unique<test::FakeNotchControl>();
        // The raw pointer has to be taken before the move, which empties the unique_ptr. It serves
        // for looking only; the model owns the object.
        notch = fake.get();
        model.setNotch(std::move(fake));
        model.updateSettings([](PrompterSettings& settings) {
            settings.countdownSeconds = 0;
            // This ID comes back in the call the fake camera records, which shows that the chosen
            // microphone is handed on.
            settings.microphoneID = QStringLiteral("usb-mic");
        });
        useText(threeChapters());
    }

    // Members of the derived class are destroyed before the model in the base class. Two tests
    // also reset these pointers early and then repeat the action.
    std::shared_ptr<test::FakePlatformWindow> window = std::make_shared<test::FakePlatformWindow>();
    std::shared_ptr<test::FakeCameraControl> camera = std::make_shared<test::FakeCameraControl>();
    test::FakeNotchControl* notch = nullptr;
};

} // namespace

TEST_F(Actions, TransportActions)
{
    model.perform(ControlAction::togglePlayback);
    EXPECT_TRUE(model.playing());
    // Stop must keep the position, whereas the reset further down sets it to 0.
    model.setProgress(0.4);
    model.perform(ControlAction::stop);
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.progress(), 0.4);

    model.jumpToChapter(1);
    model.perform(ControlAction::nextChapter);
    EXPECT_EQ(model.currentChapterIndex(), 2);
    model.perform(ControlAction::previousChapter);
    model.perform(ControlAction::previousChapter);
    EXPECT_EQ(model.currentChapterIndex(), 0);

    model.setPlaying(true);
    const QUuid resetBefore = model.resetID();
    model.perform(ControlAction::reset);
    EXPECT_NE(model.resetID(), resetBefore);
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.progress(), 0.0);
}

TEST_F(Actions, SkipActionsMoveFifteenSeconds)
{
    useText(wordsText(110));
    model.setProgress(0.5);
    model.perform(ControlAction::skipForward);
    EXPECT_NEAR(*model.requestedProgress(), 0.8, 1e-12);
    // Starts from progress 0.5 again, not from the 0.8 just requested: a skip only asks for a
    // position and leaves progress alone.
    model.perform(ControlAction::skipBack);
    EXPECT_NEAR(*model.requestedProgress(), 0.2, 1e-12);
}

TEST_F(Actions, LineSteps)
{
    QUuid before = model.lineStepID();
    model.perform(ControlAction::lineBack);
    EXPECT_EQ(model.requestedLines(), -1);
    EXPECT_NE(model.lineStepID(), before);
    before = model.lineStepID();
    model.perform(ControlAction::lineForward);
    EXPECT_EQ(model.requestedLines(), 1);
    EXPECT_NE(model.lineStepID(), before);
}

TEST_F(Actions, SpeedStepsStopAtTheirLimits)
{
    struct Case {
        ControlAction action;
        double from;
        double to;
    };
    // Steps are 5 wide and end at 0 and 300: 298 + 5 = 303 becomes 300, 3 - 5 = -2 becomes 0. A
    // NaN speed also ends at 0, so the control cannot get stuck on it.
    const Case cases[] = {
        { ControlAction::faster, 45.0, 50.0 },
        { ControlAction::faster, 298.0, 300.0 },
        { ControlAction::faster, 300.0, 300.0 },
        { ControlAction::slower, 45.0, 40.0 },
        { ControlAction::slower, 3.0, 0.0 },
        { ControlAction::slower, std::nan(""), 0.0 },
    };
    for (const Case& c : cases) {
        model.updateSettings([&](PrompterSettings& settings) { settings.speed = c.from; });
        model.perform(c.action);
        EXPECT_EQ(model.settings().speed, c.to) << c.from;
    }
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));
}

TEST_F(Actions, PanelAndSpeechToggles)
{
    model.perform(ControlAction::toggleLibrary);
    EXPECT_FALSE(model.settings().leftPanelVisible);
    model.perform(ControlAction::toggleDisplay);
    EXPECT_FALSE(model.settings().rightPanelVisible);
    model.perform(ControlAction::toggleLibrary);
    EXPECT_TRUE(model.settings().leftPanelVisible);

    // Playback is switched on first because turning speech tracking on has to stop it.
    model.setPlaying(true);
    model.perform(ControlAction::toggleSpeech);
    EXPECT_FALSE(model.playing());
    EXPECT_TRUE(model.settings().speechTracking);
    model.perform(ControlAction::toggleSpeech);
    EXPECT_FALSE(model.settings().speechTracking);
}

TEST_F(Actions, NotchAndFullScreen)
{
    model.perform(ControlAction::toggleNotch);
    model.perform(ControlAction::toggleNotch);
    EXPECT_EQ(notch->switches, (QList<bool> { true, false }));
    EXPECT_FALSE(model.settings().notchEnabled);

    model.perform(ControlAction::toggleFullscreen);
    EXPECT_EQ(window->fullScreenToggles, 1);
    // After the fixture has let go of the window, the action only has to return; there is nothing
    // left to count.
    window.reset();
    model.perform(ControlAction::toggleFullscreen);
}

TEST_F(Actions, RecordingActionsGoToTheCamera)
{
    model.perform(ControlAction::toggleRecording);
    // The test sets the state itself so that the second toggle takes the stopping path.
    camera->isRecording = true;
    model.perform(ControlAction::toggleRecording);
    model.perform(ControlAction::toggleRecordingPause);
    EXPECT_EQ(camera->calls,
        (QStringList { QStringLiteral("record:usb-mic:ask"), QStringLiteral("stop"), QStringLiteral("pause") }));

    camera.reset();
    model.perform(ControlAction::toggleRecording);
    model.perform(ControlAction::toggleRecordingPause);
}

TEST_F(Actions, PrompterAndRingLightDoNothingWithoutOverrides)
{
    // The whole library is compared, so an action that secretly changed a script or a setting
    // would be found.
    const Library before = model.library();
    const bool playing = model.playing();
    model.perform(ControlAction::togglePrompter);
    model.perform(ControlAction::toggleRingLight);
    EXPECT_EQ(model.library(), before);
    EXPECT_EQ(model.playing(), playing);
}

TEST_F(Actions, AnOverrideReplacesTheBuiltInEffect)
{
    QList<ControlAction> ran;
    AppModel::ActionOverrides overrides;
    // The action is captured by value because the loop variable ends with its pass; the list is
    // captured by reference so that all overrides write to the same one.
    for (const ControlAction action : kAllControlActions)
        overrides[action] = [&ran, action] { ran.append(action); };
    model.setActionOverrides(overrides);

    const Library before = model.library();
    for (const ControlAction action : kAllControlActions)
        model.perform(action);
    EXPECT_EQ(ran, QList<ControlAction>(kAllControlActions.begin(), kAllControlActions.end()));
    EXPECT_EQ(model.library(), before);
    EXPECT_FALSE(model.playing());
    EXPECT_TRUE(camera->calls.isEmpty());
    EXPECT_TRUE(notch->switches.isEmpty());
    EXPECT_EQ(window->fullScreenToggles, 0);

    // The new map replaces the old one as a whole. The override empties the list, which is still
    // full from the loop, so an empty list proves that it ran.
    model.setActionOverrides({ { ControlAction::togglePlayback, [&ran] { ran.clear(); } } });
    model.perform(ControlAction::togglePlayback);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(model.playing());
    model.perform(ControlAction::stop);
    // No longer overridden, so the built-in step applies: 45 + 5 = 50. This also shows that the
    // overridden call in the loop left the speed alone.
    model.perform(ControlAction::faster);
    EXPECT_EQ(model.settings().speed, 50.0);
}
