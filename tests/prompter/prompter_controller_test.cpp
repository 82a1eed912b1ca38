/*
 * Drives the prompter's controller without a widget or a real clock. Tests put requests into the
 * model, such as play, seek, jump or step, and call synchronize() to have the controller act on
 * them; run() then feeds it frames with made-up times. Results are read from the model's scroll
 * engine, which the controller moves, and from the position, chapter and progress published back
 * to the model. Mouse and wheel input goes straight to the controller. After a change of script
 * most tests call prepareText() before they read positions from the layout.
 */
#include "app/app_model.h"
#include "prompter/font_points.h"
#include "prompter/prompter_controller.h"
#include "prompter/voice_activity.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

namespace mirovane {
namespace {

// A voice detector whose two answers are set by the test. Scrolling is held back just in the
// combination of monitoring on and speaking off.
class FakeVoice final : public VoiceActivity {
public:
    bool isMonitoring = false;
    bool isSpeaking = false;
    bool monitoring() const override { return isMonitoring; }
    bool speaking() const override { return isSpeaking; }
};

QString manyLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Zeile %1 mit ein paar Worten").arg(i));
    return lines.join(u'\n');
}

class PrompterControllerTest : public ::testing::Test {
protected:
    PrompterControllerTest()
        : model(test::makeTempDir())
    {
        // Without smooth scrolling moves land at once and can be checked without running frames.
        // Zero margins keep the arithmetic of the mouse tests simple.
        model.updateSettings([](PrompterSettings& s) {
            s.fontFamily = QStringLiteral("DejaVu Sans");
            s.fontSize = 40;
            s.lineSpacing = 8;
            s.smoothScrolling = false;
            s.layout.marginLeft = 0;
            s.layout.marginRight = 0;
        });
        model.updateText(manyLines(80));
        controller = makeController();
    }

    // Also called in the middle of a test to take the place of a newly opened canvas on the same
    // model. The controller is given bounds and prepared text, since the tests read positions from
    // it right away.
    std::unique_ptr<PrompterController> makeController()
    {
        auto made = std::make_unique<PrompterController>(model);
        made->setBounds(QRectF(0, 0, 1000, 600));
        made->setRedrawHandler([this] { ++redraws; });
        made->prepareText();
        return made;
    }

    void settings(const std::function<void(PrompterSettings&)>& change) { model.updateSettings(change); }

    ScrollEngine& engine() { return model.scrollEngine(); }

    // Frames of 1/120 s from `now` on.
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            // tick() takes a point in time, not a duration. `now` lives in the fixture, so time
            // goes on evenly from one run() to the next.
            now += 1.0 / 120;
            controller->tick(now);
        }
    }

    // The distance one line step is expected to move: natural line height plus spacing, but at
    // least half the font size. With the 40-point font that floor is 20.
    double stepHeight()
    {
        const QFont font = PreparedPrompterText::baseFont(model.settings());
        return std::max(
            PreparedPrompterText::defaultLineHeight(font) + model.settings().lineSpacing, fontPoints(font) * 0.5);
    }

    AppModel model;
    std::unique_ptr<PrompterController> controller;
    int redraws = 0;
    double now = 100;
};

TEST_F(PrompterControllerTest, ResetWhilePlayingStopsAtTheStartAndPlayingRestartsTheEngine)
{
    model.setPlaying(true);
    controller->synchronize();
    EXPECT_TRUE(engine().running);
    // Any offset other than 0 would do; it makes the return to the start visible.
    engine().offset = 300;
    model.reset();
    controller->synchronize();
    EXPECT_EQ(engine().offset, 0);
    // Resetting stops the engine as well, so the later request to play has to start it afresh.
    EXPECT_FALSE(engine().running);
    model.setPlaying(true);
    controller->synchronize();
    EXPECT_TRUE(engine().running);
}

TEST_F(PrompterControllerTest, ChapterJumpScrollsToTheChapterAndReportsItsStart)
{
    // The script begins with a heading, so there is no chapter for text before it and the count is
    // exactly two.
    model.updateText(QStringLiteral("## Eins\n") + manyLines(20) + QStringLiteral("\n## Zwei\n") + manyLines(20));
    controller->prepareText();
    model.jumpToChapter(1);
    controller->synchronize();
    const auto& chapters = controller->text().chapterPositions();
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_GT(chapters[1].position, 0);
    EXPECT_DOUBLE_EQ(engine().offset, chapters[1].position);
    EXPECT_EQ(model.currentReadingCharacter(), chapters[1].start);
    // The progress follows once the current update is over.
    EXPECT_TRUE(test::spinUntil([&] { return model.progress() > 0; }));
    EXPECT_NEAR(model.progress(), chapters[1].position / controller->text().textHeight(), 1e-9);

    // Copied before the script is replaced, because chapters refers to a list that belongs to the
    // old layout.
    const qsizetype start = chapters[1].start;
    model.jumpToChapter(1);
    model.updateText(manyLines(30)); // the requested start no longer begins a chapter
    controller->synchronize();
    // With no chapter at the requested start the text goes to the top, while the reading character
    // still reports what was asked for.
    EXPECT_EQ(engine().offset, 0);
    EXPECT_EQ(model.currentReadingCharacter(), start);
}

TEST_F(PrompterControllerTest, SeekMovesToTheFractionAndReportsThePosition)
{
    model.seek(0.5);
    controller->synchronize();
    const double height = controller->text().textHeight();
    EXPECT_DOUBLE_EQ(engine().offset, height * 0.5);
    EXPECT_EQ(model.progress(), 0.5);
    EXPECT_EQ(model.currentReadingCharacter(), controller->currentCharacter());
    EXPECT_GT(model.currentReadingCharacter(), 0);
    // Moved by hand to expose a replay: if the old seek ran again, the offset would return to half
    // the height.
    engine().offset = 10;
    controller->synchronize(); // the same request again changes nothing
    EXPECT_EQ(engine().offset, 10);
}

// Headings count from 1 while chapter indices count from 0, so the chapter at index 36 is titled
// "Teil 37".
QString chapters(int count)
{
    QString text;
    for (int k = 1; k <= count; ++k)
        text += QStringLiteral("## Teil %1\n").arg(k) + manyLines(3) + u'\n';
    return text;
}

// The chapter whose start the reading line has passed at `offset`.
int chapterAt(const PrompterController& controller, double offset)
{
    // Ends up with the last chapter that starts at or before the offset, with one point of
    // tolerance so that an offset right on a start counts as inside. Before the first start it
    // stays at 0.
    int index = 0;
    const auto& positions = controller.text().chapterPositions();
    for (int k = 0; k < positions.size(); ++k) {
        if (offset + 1 >= positions[k].position)
            index = k;
    }
    return index;
}

TEST_F(PrompterControllerTest, SeekWhilePausedPublishesTheChapterSoTheNextChapterFollowsIt)
{
    model.updateText(chapters(60));
    controller->prepareText();
    ASSERT_EQ(controller->text().chapterPositions().size(), 60);
    model.seek(0.6);
    controller->synchronize();
    const int landed = chapterAt(*controller, engine().offset);
    // The chapters are about equally tall, so a seek to 0.6 lands near index 36. The bound makes
    // sure that the checks below do not pass with the first chapter by accident.
    EXPECT_GT(landed, 30);
    EXPECT_EQ(model.currentChapterIndex(), landed);
    EXPECT_EQ(model.chapterTitle(), QStringLiteral("Teil %1").arg(landed + 1));

    // Steps on from the chapter that the model holds. If the seek had not published it, this would
    // lead to a chapter near the start.
    model.perform(ControlAction::nextChapter);
    controller->synchronize();
    EXPECT_EQ(model.currentChapterIndex(), landed + 1);
    EXPECT_DOUBLE_EQ(engine().offset, controller->text().chapterPositions()[landed + 1].position);
}

TEST_F(PrompterControllerTest, EveryPausedMovePublishesPositionAndChapter)
{
    struct Case {
        const char* name;
        bool smooth;
        std::function<void()> move;
    };
    // The second value turns smooth scrolling on, so the list covers moves that land at once and
    // moves that glide. Each one goes backwards, out of the chapter it starts in.
    const Case cases[] = {
        { "seek back", false, [this] { model.seek(0.1); } },
        { "line step", false, [this] { model.perform(ControlAction::lineBack); } },
        { "gliding line step", true, [this] { model.perform(ControlAction::lineBack); } },
        { "wheel glide", true,
            [this] {
                PrompterController::Wheel wheel;
                // A positive delta scrolls back towards the start.
                wheel.dy = 3;
                controller->wheel(wheel);
            } },
        { "chapter step", false, [this] { model.perform(ControlAction::previousChapter); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.updateText(chapters(20));
        settings([&](PrompterSettings& s) {
            s.smoothScrolling = c.smooth;
            s.wheelMode = WheelMode::scroll;
        });
        // A new controller for each case keeps requests of the previous case from being carried
        // out again.
        controller = makeController();
        // Just past the start of a chapter, so that stepping back a little leaves it.
        const auto positions = controller->text().chapterPositions();
        model.seek((positions[10].position + 2) / controller->text().textHeight());
        controller->synchronize();
        ASSERT_EQ(model.currentChapterIndex(), 10);

        c.move();
        controller->synchronize();
        // 240 frames are two seconds. The next assertion makes sure that the glide is really over
        // before position and chapter are compared.
        run(240); // a glide comes to rest
        ASSERT_FALSE(engine().seekTarget.has_value());
        EXPECT_FALSE(model.playing());
        EXPECT_LT(model.currentChapterIndex(), 10);
        EXPECT_EQ(model.currentChapterIndex(), chapterAt(*controller, engine().offset));
        EXPECT_EQ(model.currentReadingCharacter(), controller->currentCharacter());
    }
}

TEST_F(PrompterControllerTest, ANewCanvasReplaysNoEarlierRequest)
{
    // These three requests are not synchronized, so they are still open when the controller is
    // replaced. The new one must treat them as done.
    model.seek(0.5);
    model.perform(ControlAction::lineForward);
    model.jumpToChapter(0);
    controller = makeController();
    controller->synchronize();
    EXPECT_EQ(engine().offset, 0);
    EXPECT_FALSE(engine().seekTarget.has_value());
    // Requests made after the replacement still count. The step starts at 0, so nothing of the
    // earlier seek has leaked in.
    model.perform(ControlAction::lineForward);
    controller->synchronize();
    EXPECT_DOUBLE_EQ(engine().offset, stepHeight());
}

TEST_F(PrompterControllerTest, LineStepHeightFollowsFontAndSpacing)
{
    struct Case {
        double spacing;
        bool horizontal;
    };
    // A spacing of -40 would leave only a few points per line, so the step is held at 20, half the
    // font size. The horizontal layout does not use the line height and is expected to step by
    // 160.
    for (const Case& c : { Case { 8, false }, Case { -40, false }, Case { 8, true } }) {
        SCOPED_TRACE(c.spacing);
        settings([&](PrompterSettings& s) {
            s.lineSpacing = c.spacing;
            s.layout.horizontal = c.horizontal;
        });
        model.reset();
        controller->synchronize();
        // Leaves enough room for the longest step back, 160, to end before the start of the text.
        engine().offset = 400;
        model.perform(ControlAction::lineBack);
        controller->synchronize();
        const double expected = c.horizontal ? 160 : (c.spacing < 0 ? 20 : stepHeight());
        EXPECT_NEAR(engine().offset, 400 - expected, 1e-9);
    }
}

TEST_F(PrompterControllerTest, LineStepGlidesWhenPausedAndJumpsWhilePlaying)
{
    settings([](PrompterSettings& s) { s.smoothScrolling = true; });
    model.perform(ControlAction::lineForward);
    controller->synchronize();
    // While paused the offset waits and just the target is set; frames would carry out the glide.
    EXPECT_EQ(engine().offset, 0);
    ASSERT_TRUE(engine().seekTarget.has_value());
    EXPECT_DOUBLE_EQ(*engine().seekTarget, stepHeight());
    model.perform(ControlAction::lineForward); // builds on the pending target
    controller->synchronize();
    EXPECT_DOUBLE_EQ(*engine().seekTarget, 2 * stepHeight());

    model.setPlaying(true);
    // Lands on the third step although the offset was still 0: the jump counts from the pending
    // target of two steps and then clears it. Taps in quick succession are not lost this way.
    model.perform(ControlAction::lineForward);
    controller->synchronize();
    EXPECT_DOUBLE_EQ(engine().offset, 3 * stepHeight());
    EXPECT_FALSE(engine().seekTarget.has_value());
    EXPECT_EQ(model.currentReadingCharacter(), controller->currentCharacter());
}

TEST_F(PrompterControllerTest, SpokenRangeSetsATargetOncePerRangeAndSettings)
{
    settings([](PrompterSettings& s) { s.speechTracking = true; });
    model.setPlaying(true);
    const QString text = model.document().text;
    const qsizetype at = text.indexOf(QStringLiteral("Zeile 30"));
    model.setSpeechRange(TextRange { at, 5 });
    controller->synchronize();
    // With speech tracking the engine does not run by itself even though playback is on. The
    // spoken range decides where the text goes.
    EXPECT_FALSE(engine().running);
    ASSERT_TRUE(engine().seekTarget.has_value());
    EXPECT_GT(*engine().seekTarget, 0);

    // Removed by hand to see whether the same range sets it again. It must not, or the text would
    // be pulled back on every update.
    engine().seekTarget.reset();
    controller->synchronize();
    EXPECT_FALSE(engine().seekTarget.has_value());

    // The lead is part of what decides the target, so a new value makes the unchanged range count
    // once more.
    settings([](PrompterSettings& s) { s.speechLeadWords = 3; });
    controller->synchronize();
    EXPECT_TRUE(engine().seekTarget.has_value());

    // Pausing drops the target, so the text does not glide on towards the last spoken words.
    model.setPlaying(false);
    controller->synchronize();
    EXPECT_FALSE(engine().seekTarget.has_value());
}

TEST_F(PrompterControllerTest, ReachingTheEndStopsPlaybackAtFullProgress)
{
    settings([](PrompterSettings& s) { s.speed = 300; });
    // Both requests are taken up by one synchronize(), so playback starts from the new place,
    // close to the end. Two seconds at speed 300 are enough to cover the rest.
    model.seek(0.99);
    model.setPlaying(true);
    controller->synchronize();
    run(240);
    EXPECT_FALSE(model.playing());
    // Compared exactly: the end is reported as 1.0 and not as a value just below it.
    EXPECT_EQ(model.progress(), 1.0);
    EXPECT_DOUBLE_EQ(engine().offset, controller->text().textHeight());
}

TEST_F(PrompterControllerTest, AnEmptyScriptStopsAtTheFirstFrame)
{
    model.updateText(QString());
    controller->prepareText();
    model.setPlaying(true);
    controller->synchronize();
    // The text has no height, so the first frame already reaches the end and stops playback, with
    // no division by that height showing up in the offset.
    run(1);
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(engine().offset, 0);
}

TEST_F(PrompterControllerTest, IdleFramesTouchNothing)
{
    int writes = 0;
    QObject::connect(&model, &AppModel::progressChanged, [&] { ++writes; });
    QObject::connect(&model, &AppModel::elapsedChanged, [&] { ++writes; });
    // Setting up may have asked for redraws, so counting starts here.
    redraws = 0;
    run(120);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(writes, 0);
    // tick() was called 120 times, yet idle frames are not counted as ticks.
    EXPECT_EQ(controller->ticks(), 0);
}

TEST_F(PrompterControllerTest, PlayingWakesTheModelTenTimesASecond)
{
    model.setPlaying(true);
    controller->synchronize();
    // Makes `now` the starting point, so the first frame counts 1/120 s and the elapsed time adds
    // up to 2.
    controller->restartClock(now);
    int framesWithWrites = 0;
    int writes = 0;
    auto count = [&] { ++writes; };
    for (auto signal : { &AppModel::progressChanged, &AppModel::elapsedChanged,
             &AppModel::currentReadingCharacterChanged, &AppModel::currentChapterIndexChanged })
        QObject::connect(&model, signal, count);
    for (int i = 0; i < 240; ++i) {
        const int before = writes;
        run(1);
        // Several signals may arrive in the same frame. They count once here, because the limit is
        // on how often the model is woken and not on the number of values written.
        framesWithWrites += writes > before ? 1 : 0;
    }
    // 240 frames are two seconds, so ten updates a second make 20. One less is allowed, as
    // rounding may push the last update just past the final frame.
    EXPECT_GE(framesWithWrites, 19);
    EXPECT_LE(framesWithWrites, 20);
    EXPECT_NEAR(model.elapsed(), 2.0, 0.01);
    EXPECT_GT(engine().offset, 0);
}

TEST_F(PrompterControllerTest, VoicePacedScrollingWaitsForTheVoiceWhileTheMicrophoneListens)
{
    FakeVoice voice;
    controller->setVoiceActivity(&voice);
    settings([](PrompterSettings& s) { s.voicePacedScrolling = true; });
    model.setPlaying(true);
    controller->synchronize();
    EXPECT_TRUE(controller->voiceAllowsScrolling()); // the microphone is off: the gate is open

    // The microphone now listens and hears nothing, which closes the gate. Half a second of frames
    // lets the engine stop before the offset is noted.
    voice.isMonitoring = true;
    run(60);
    EXPECT_FALSE(engine().running);
    const double still = engine().offset;
    run(60);
    EXPECT_EQ(engine().offset, still);

    // Speech opens the gate again and scrolling goes on from where it stood, without a new request
    // to play.
    voice.isSpeaking = true;
    run(60);
    EXPECT_TRUE(engine().running);
    EXPECT_GT(engine().offset, still);
}

TEST_F(PrompterControllerTest, MarkerDragStaysWithinItsRange)
{
    // In the vertical layout the position is y divided by the height: 300 of 600 is 0.5. Dragging
    // outside the canvas is held to the range from 0.2 to 0.7.
    controller->mouseDown({ 10, 300 });
    EXPECT_TRUE(controller->draggingMarker());
    EXPECT_DOUBLE_EQ(model.settings().readingPosition, 0.5);
    controller->mouseDragged({ 900, -50 }); // the x position does not matter
    EXPECT_DOUBLE_EQ(model.settings().readingPosition, 0.2);
    controller->mouseDragged({ 10, 2000 });
    EXPECT_DOUBLE_EQ(model.settings().readingPosition, 0.7);
    controller->mouseUp();
    // After the button is released a drag must not move the marker any more.
    controller->mouseDragged({ 10, 200 });
    EXPECT_DOUBLE_EQ(model.settings().readingPosition, 0.7);

    settings([](PrompterSettings& s) { s.layout.horizontal = true; });
    // In the horizontal layout the marker moves along x, 600 of 1000 being 0.6, and can be gripped
    // near its own height. That is 270 here; 24 points below still grips it and 26 points below
    // does not.
    const double markerY = 300 - 40 * 0.5 - 10;
    controller->mouseDown({ 600, markerY + 24 });
    EXPECT_TRUE(controller->draggingMarker());
    EXPECT_DOUBLE_EQ(model.settings().readingPosition, 0.6);
    controller->mouseUp();
    controller->mouseDown({ 600, markerY + 26 });
    EXPECT_FALSE(controller->draggingMarker());
}

TEST_F(PrompterControllerTest, ClickToFollowMarksTheWordUnderThePointer)
{
    // A static switch shared by all controllers, so it is turned off again at the end for the sake
    // of the tests that follow.
    PrompterController::clickToFollow = true;
    model.updateText(QStringLiteral("## Titel\nerstes Wort hier\n") + manyLines(10));
    settings([](PrompterSettings& s) { s.speechTracking = true; });
    controller->prepareText();
    const PreparedPrompterText& text = controller->text();
    const qsizetype wort = model.document().text.indexOf(QStringLiteral("Wort"));
    const QRectF box = text.textLayout()->bounds({ wort, 4 });
    // Layout coordinates start at the text's origin, mouse positions at the canvas corner.
    // readingOrigin() is the distance between the two.
    controller->mouseDown(box.center() + controller->readingOrigin());
    ASSERT_TRUE(model.speechRange().has_value());
    EXPECT_EQ(*model.speechRange(), (TextRange { wort, 4 }));
    EXPECT_EQ(model.speechReadStart(), wort);
    // The cursor counts words to follow, and the heading contributes none, so two words lie behind
    // it.
    EXPECT_EQ(model.follower().cursor(), 2); // following goes on after "erstes Wort"

    // Cleared so that a range set by one of the next clicks would show. Neither a heading nor the
    // empty space right of the short line may mark a word.
    model.setSpeechRange(std::nullopt);
    const QRectF heading = text.textLayout()->bounds(model.document().headingRanges[0]);
    controller->mouseDown(heading.center() + controller->readingOrigin());
    EXPECT_FALSE(model.speechRange().has_value());
    controller->mouseDown(QPointF(990, box.center().y()) + QPointF(0, controller->readingOrigin().y()));
    EXPECT_FALSE(model.speechRange().has_value());

    settings([](PrompterSettings& s) { s.mirrorText = true; });
    const QPointF mirrored = box.center() + controller->readingOrigin();
    // Mirrored text is flipped across the width of 1000, so a word drawn at x is clicked at 1000 -
    // x and must still be found.
    controller->mouseDown({ 1000 - mirrored.x(), mirrored.y() });
    ASSERT_TRUE(model.speechRange().has_value());
    EXPECT_EQ(*model.speechRange(), (TextRange { wort, 4 }));
    PrompterController::clickToFollow = false;
}

TEST_F(PrompterControllerTest, ChapterWheelJumpsOncePerGestureAndPause)
{
    // Six chapters leave enough room for the jumps below, which reach index 3 at most.
    QStringList parts;
    for (int i = 0; i < 6; ++i)
        parts.append(QStringLiteral("## K%1\n").arg(i) + manyLines(3));
    model.updateText(parts.join(u'\n'));
    settings([](PrompterSettings& s) { s.wheelMode = WheelMode::chapters; });
    using Wheel = PrompterController::Wheel;

    // A trackpad swipe: 25 points jump once, the rest of the gesture and its glide do not.
    for (int i = 0; i < 3; ++i)
        controller->wheel(Wheel { -10, true, false, false, 1.0 + i * 0.02 });
    // The three events add up to 30 points and pass the limit of 25 with the third one. One jump
    // leads from index 0 to 1.
    EXPECT_EQ(model.currentChapterIndex(), 1);
    // Alone this would be enough for another jump, but it belongs to a gesture that has already
    // had its own. The event after it is marked as the glide and does not count either, even 0.4 s
    // later.
    controller->wheel(Wheel { -30, true, false, false, 1.1 });
    controller->wheel(Wheel { -30, true, false, true, 1.5 });
    EXPECT_EQ(model.currentChapterIndex(), 1);

    // A wheel notch jumps at once; a second one 0.2 s later is dropped, one 0.4 s later jumps.
    controller->wheel(Wheel { -1, false, false, false, 3.0 });
    EXPECT_EQ(model.currentChapterIndex(), 2);
    controller->wheel(Wheel { -1, false, false, false, 3.2 });
    EXPECT_EQ(model.currentChapterIndex(), 2);
    controller->wheel(Wheel { -1, false, false, false, 3.6 });
    EXPECT_EQ(model.currentChapterIndex(), 3);
    // A positive delta goes back one chapter. It comes 0.4 s after the last jump, so the pause
    // does not hold it up.
    controller->wheel(Wheel { 1, false, false, false, 4.0 });
    EXPECT_EQ(model.currentChapterIndex(), 2);

    // Turning round mid-gesture starts the count again.
    controller->wheel(Wheel { -20, true, false, false, 6.0 });
    // The 20 points in the other direction are dropped here. Counting starts at 10, reaches 20
    // with the next event and passes 25 with the third, which makes the jump back to index 1.
    controller->wheel(Wheel { 10, true, false, false, 6.05 });
    controller->wheel(Wheel { 10, true, false, false, 6.1 });
    EXPECT_EQ(model.currentChapterIndex(), 2);
    controller->wheel(Wheel { 10, true, false, false, 6.15 });
    EXPECT_EQ(model.currentChapterIndex(), 1);
}

TEST_F(PrompterControllerTest, SpeedWheelChangesTheSpeedWithinItsRange)
{
    using Wheel = PrompterController::Wheel;
    settings([](PrompterSettings& s) {
        s.wheelMode = WheelMode::speed;
        s.speed = 45;
    });
    // A notch is worth 3, so 45 becomes 48. Points from a trackpad are worth 0.15 each, so 10 of
    // them add 1.5. The large values that follow are held to the range from 0 to 300.
    controller->wheel(Wheel { 1, false });
    EXPECT_DOUBLE_EQ(model.settings().speed, 48);
    controller->wheel(Wheel { 10, true });
    EXPECT_DOUBLE_EQ(model.settings().speed, 49.5);
    controller->wheel(Wheel { -100, false });
    EXPECT_DOUBLE_EQ(model.settings().speed, 0);
    settings([](PrompterSettings& s) { s.wheelMode = WheelMode::scroll; });
    controller->wheel(Wheel { 200, false, true }); // Alt swaps scrolling for speed
    EXPECT_DOUBLE_EQ(model.settings().speed, 300);
    // While Alt turns the wheel into a speed control, the text itself must stay where it is.
    EXPECT_EQ(engine().offset, 0);
}

TEST_F(PrompterControllerTest, ScrollWheelPausesButFollowsSpeechWithoutPausing)
{
    using Wheel = PrompterController::Wheel;
    settings([](PrompterSettings& s) { s.wheelMode = WheelMode::scroll; });
    model.setPlaying(true);
    // Two notches of 16 points move the text by 32. Scrolling by hand pauses playback, as the
    // engine would otherwise move on from under the reader.
    controller->wheel(Wheel { -2, false });
    EXPECT_FALSE(model.playing());
    EXPECT_DOUBLE_EQ(engine().offset, 32);

    settings([](PrompterSettings& s) { s.smoothScrolling = true; });
    controller->wheel(Wheel { -1, false });
    controller->wheel(Wheel { -1, false });
    EXPECT_DOUBLE_EQ(engine().offset, 32);
    // 32 plus 16 for each of the two notches. If each event started from the offset, which has not
    // moved yet, the target would be just 48.
    EXPECT_DOUBLE_EQ(*engine().seekTarget, 64); // each event adds to the pending glide

    // Another static switch, turned off again at the end of the test.
    PrompterController::wheelScrollsDuringSpeech = true;
    settings([](PrompterSettings& s) { s.speechTracking = true; });
    model.setPlaying(true);
    model.setSpeechRange(TextRange { 0, 5 });
    controller->wheel(Wheel { -50, true });
    EXPECT_TRUE(model.playing());
    // Trackpad points count one to one and are added to the pending target, 64 + 50. The text
    // jumps there at once and the target is cleared, even with smooth scrolling on.
    EXPECT_DOUBLE_EQ(engine().offset, 114);
    EXPECT_FALSE(engine().seekTarget.has_value());
    EXPECT_FALSE(model.speechRange().has_value()); // following starts again from here
    EXPECT_EQ(model.currentReadingCharacter(), controller->currentCharacter());
    PrompterController::wheelScrollsDuringSpeech = false;
}

} // namespace
} // namespace mirovane
