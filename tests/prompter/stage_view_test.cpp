/*
 * Drives the prompter's stage widgets with synthetic mouse events and direct state changes, then
 * checks their geometry, label texts and rendered pixels. The first fixture builds a shown
 * StageView on a real model and UI state, so a change to either can be followed into the panel,
 * the canvas and the ring editor. The second builds only the background and feeds it a camera and
 * a recorder whose state the test sets by hand. Animated values are sampled while the event loop
 * spins, because they move only when events are processed.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "fakes/fake_defaults.h"
#include "prompter/ring_light_shape.h"
#include "prompter/widgets/elided_label.h"
#include "prompter/widgets/progress_strip.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_background.h"
#include "prompter/widgets/stage_view.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// The using-declarations make the base class's state updaters callable from a test, which then
// plays the part of the hardware. The overridden commands do nothing, so enabled, recording and
// paused change only when a test calls an updater.
class StageCamera final : public CameraController {
public:
    using CameraController::updateEnabled;
    using CameraController::updateRecording;
    using CameraController::updateRecordingPaused;
    void record(const QString&, bool) override { }
    void stopRecording() override { }
    void cancelRecordingPreparation() override { }
    void pauseRecording() override { }
};

// Works like StageCamera for the audio side: start() has no effect, and a test reports "recording"
// or "paused" through the updaters.
class StageRecorder final : public AudioOnlyRecorder {
public:
    using AudioOnlyRecorder::updatePaused;
    using AudioOnlyRecorder::updateRecording;
    void start(const QString&, int, int) override { }
    void togglePause() override { }
    void stop() override { }
};

// Sends one mouse event straight to the widget. sendEvent delivers it before returning, so the
// caller can check the result on the next line, and it does no hit testing, so a point outside the
// widget arrives too. A drag is a press, then moves with the left button in `buttons`, then a
// release with no buttons held.
void click(QWidget* widget, QPointF point, QEvent::Type type = QEvent::MouseButtonPress,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    // Qt reports no causing button for a move; the buttons held during it are found only in
    // `buttons`.
    QMouseEvent event(type, point, widget->mapToGlobal(point),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class StageViewTest : public ::testing::Test {
protected:
    StageViewTest()
        : model(test::makeTempDir())
        , ui(defaults)
    {
        // A fixed font family keeps the text widths measured by the tests from depending on the
        // default setting.
        model.updateSettings([](PrompterSettings& s) { s.fontFamily = QStringLiteral("DejaVu Sans"); });
        stage = std::make_unique<StageView>(model, ui);
        stage->resize(1000, 600);
        stage->show();
    }

    // Declaration order matters here: `ui` is constructed from `defaults`, and `stage` from
    // `model` and `ui`. Being last, the stage is also destroyed first, while the objects it was
    // built on still exist.
    test::FakeDefaults defaults;
    AppModel model;
    GlassUIState ui;
    std::unique_ptr<StageView> stage;
};

TEST_F(StageViewTest, CountdownShowsOnlyWhileRunning)
{
    // Zero means that no countdown is running and gives no text at all, rather than a "0".
    EXPECT_FALSE(StageView::countdownText(0).has_value());
    EXPECT_EQ(StageView::countdownText(3), QStringLiteral("3"));
}

TEST_F(StageViewTest, ChapterLabelNamesTheChapterOrTheScript)
{
    model.updateText(QStringLiteral("  \n> nur ein Hinweis")); // a document without any chapter
    EXPECT_EQ(StageView::chapterLabel(model), model.title());
    model.updateText(QStringLiteral("Text ohne Überschrift")); // one implicit chapter
    EXPECT_EQ(StageView::chapterLabel(model), QStringLiteral("Kapitel 1 von 1 · Anfang"));
    model.updateText(QStringLiteral("## Eins\na\n## Zwei\nb\n## Drei\nc\n## Vier\nd"));
    model.jumpToChapter(1);
    EXPECT_EQ(StageView::chapterLabel(model), QStringLiteral("Kapitel 2 von 4 · Zwei"));
}

TEST_F(StageViewTest, LongChapterNamesEndInAnEllipsisWithTheSeparatorBesideThem)
{
    auto* chapter = stage->statusPanel().findChild<ElidedLabel*>();
    ASSERT_NE(chapter, nullptr);
    QLabel* dot = nullptr;
    // The separator has no name to look it up by, so it is recognised as the label whose whole
    // text is the dot.
    for (QLabel* label : stage->statusPanel().findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("·"))
            dot = label;
    }
    ASSERT_NE(dot, nullptr);

    const QString longName = QStringLiteral("Zahlen für das dritte Quartal und der Ausblick auf das kommende Jahr");
    for (const QString& name : { QStringLiteral("Eins"), longName }) {
        SCOPED_TRACE(name.toStdString());
        // The second chapter makes the label read "Kapitel 1 von 2", and its name changes with
        // each round.
        model.updateText(QStringLiteral("## ") + name + QStringLiteral("\nText\n## Zwei\nmehr"));
        // A text change only schedules a new layout. Activating it here makes the positions read
        // below current without spinning the event loop.
        stage->statusPanel().layout()->activate();
        const QString full = StageView::chapterLabel(model);
        EXPECT_EQ(chapter->fullText(), full);
        const QFontMetrics metrics(chapter->font());
        // The right edge of the visible text, not of the label: the widget's x plus the width of
        // the text as displayed, which may already be shortened. A label wider than its text would
        // otherwise hide a gap before the separator.
        const int textRight = chapter->x() + metrics.horizontalAdvance(chapter->text());
        if (name == longName) {
            EXPECT_TRUE(chapter->text().endsWith(QStringLiteral("…")));
            EXPECT_TRUE(chapter->text().startsWith(QStringLiteral("Kapitel 1 von 2 · Zahlen")));
            EXPECT_LE(metrics.horizontalAdvance(chapter->text()), chapter->contentsRect().width());
        } else {
            EXPECT_EQ(chapter->text(), full);
        }
        // The separator follows the text at the row's spacing, also when the text is short.
        EXPECT_NEAR(dot->x() - textRight, 8, 2);
        // Everything stays inside the panel.
        for (QLabel* label : stage->statusPanel().findChildren<QLabel*>())
            EXPECT_LE(label->geometry().right(), stage->statusPanel().width() - 16);
    }
}

TEST_F(StageViewTest, RemainingTimeHelpTellsThePace)
{
    // Without a measured pace the help names the assumed 132 words per minute. A measured pace is
    // in words per second, so 2.5 * 60 gives 150.
    EXPECT_EQ(StageView::remainingHelp(std::nullopt),
        QStringLiteral("Geschätzt mit 132 Wörtern pro Minute, passt sich nach den ersten Sätzen deinem Tempo an"));
    EXPECT_EQ(StageView::remainingHelp(2.5), QStringLiteral("Dein Tempo: 150 Wörter pro Minute"));
    // (2 + 1/120) * 60 is 120.5, which must round up to 121.
    EXPECT_EQ(StageView::remainingHelp(2.0 + 1.0 / 120), QStringLiteral("Dein Tempo: 121 Wörter pro Minute"));
}

TEST_F(StageViewTest, ProgressStripFillsWithinItsTrackAndSeeksWhereClicked)
{
    // The fraction is clamped to 0..1 before it becomes a width: 1.4 fills all 380 points, and
    // -0.2 fills none.
    EXPECT_EQ(ProgressStrip::fillWidth(380, 1.4), 380);
    EXPECT_EQ(ProgressStrip::fillWidth(380, -0.2), 0);
    EXPECT_EQ(ProgressStrip::fraction(0, 380), 0);
    EXPECT_EQ(ProgressStrip::fraction(500, 380), 1);
    EXPECT_EQ(ProgressStrip::fraction(0.5, 0.5), 0.5); // a strip narrower than a point takes x itself

    ProgressStrip strip(model);
    strip.resize(200, 14);
    const QUuid before = model.seekID();
    click(&strip, QPointF(50, 7));
    EXPECT_NE(model.seekID(), before);
    // 50 of 200 points is a quarter of the strip.
    EXPECT_EQ(model.requestedProgress(), 0.25);
    // A drag may leave the strip: 400 / 200 would be 2, and the request stops at 1.
    click(&strip, QPointF(400, 7), QEvent::MouseMove, Qt::LeftButton);
    EXPECT_EQ(model.requestedProgress(), 1.0);
}

TEST_F(StageViewTest, ReadingLineMarksTheReadingPosition)
{
    PrompterSettings settings;
    settings.layout.marginLeft = 0;
    settings.layout.marginRight = 0;
    settings.readingPosition = 0.35;
    // With zero margins the line runs from x = 22 to the right edge. 0.35 * 600 is 210, and the
    // line is expected 2 points above that.
    EXPECT_EQ(StageView::readingLine(settings, QSizeF(800, 600)), QLineF(22, 208, 800, 208));
    settings.layout.horizontal = true;
    // In horizontal layout the position applies to the width, 0.35 * 800 = 280, and the line spans
    // the full height.
    EXPECT_EQ(StageView::readingLine(settings, QSizeF(800, 600)), QLineF(280, 0, 280, 600));
}

TEST_F(StageViewTest, HiddenTextLeavesRingAndEditorButNoOverlays)
{
    ui.setRingLight(true);
    ASSERT_NE(stage->ringLightEditor(), nullptr);
    stage->setTextVisible(false);
    EXPECT_FALSE(stage->statusPanel().isVisible());
    EXPECT_TRUE(stage->canvas().controller().textHidden());
    // Hidden text must not swallow clicks, so the canvas lets mouse events through.
    EXPECT_TRUE(stage->canvas().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(stage->canvas().controller().ringLight().has_value());
    EXPECT_NE(stage->ringLightEditor(), nullptr);

    ui.setRingLightLocked(true);
    // Locking removes the editor only; the ring's visibility depends on a separate switch.
    EXPECT_EQ(stage->ringLightEditor(), nullptr);
    EXPECT_TRUE(stage->canvas().controller().ringLight().has_value()); // still drawn
    // Unlocking first ensures that the editor's absence below comes from switching the ring off,
    // not from the lock.
    ui.setRingLightLocked(false);
    ui.setRingLight(false);
    EXPECT_EQ(stage->ringLightEditor(), nullptr);
    EXPECT_FALSE(stage->canvas().controller().ringLight().has_value());
}

TEST_F(StageViewTest, RingEditorMovesAndSizesTheRing)
{
    // The drag offset is divided by the stage size on each axis: 250 / 1000 moves the centre from
    // 0.5 to 0.75. The centre may leave the stage by half its size, so 0.5 + 2 is held at 1.5 and
    // 0.5 - 2000 / 600 at -0.5.
    EXPECT_EQ(RingLightEditor::movedCenter({ 0.5, 0.5 }, { 250, 0 }, QSizeF(1000, 600)), QPointF(0.75, 0.5));
    EXPECT_EQ(RingLightEditor::movedCenter({ 0.5, 0.5 }, { 2000, -2000 }, QSizeF(1000, 600)), QPointF(1.5, -0.5));

    RingLightSpec spec;
    spec.width = 120;
    // The arguments after the spec are the centre as a fraction of the width, the pointer's x and
    // the stage size. The pointer at 500 lies exactly on the centre (0.5 * 1000), so the lower
    // limit decides: twice the band width over the shorter side, 240 / 600 = 0.4.
    EXPECT_DOUBLE_EQ(RingLightEditor::resizedSize(spec, 0.5, 500, { 1000, 600 }), 240.0 / 600);
    spec.width = 40;
    // For a thin band, twice its width is just 80 / 600, about 0.13, so the fixed minimum of 0.2
    // applies instead.
    EXPECT_DOUBLE_EQ(RingLightEditor::resizedSize(spec, 0.5, 500, { 1000, 600 }), 0.2);
    EXPECT_DOUBLE_EQ(RingLightEditor::resizedSize(spec, 0.5, 5000, { 1000, 600 }), 3.0);
    spec.round = false;
    // A ring that isn't round is measured against the stage width. The pointer is 800 - 500 = 300
    // from the centre, the band width of 40 is added, and doubling gives 680 / 1000 = 0.68.
    EXPECT_DOUBLE_EQ(RingLightEditor::resizedSize(spec, 0.5, 800, { 1000, 600 }), 2 * (300 + 40) / 1000.0);
}

TEST_F(StageViewTest, RingEditorTakesOnlyItsBandAndHandle)
{
    ui.setRingLight(true);
    RingLightEditor* editor = stage->ringLightEditor();
    ASSERT_NE(editor, nullptr);
    const RingLightSpec spec = *ui.ringLightSpec();
    const RingLightSpec::Frames frames = spec.frames(QRectF(editor->rect()));
    // A point in the middle of the band's top stretch: horizontally centred, half a band width
    // below the outer edge.
    const QPoint band(int(frames.outer.center().x()), int(frames.outer.top() + spec.width / 2));
    EXPECT_TRUE(editor->mask().contains(band));
    EXPECT_FALSE(editor->mask().contains(frames.inner.center().toPoint())); // the hole goes to the canvas
    EXPECT_TRUE(editor->mask().contains(RingLightEditor::handleCenter(spec, editor->size()).toPoint()));
    EXPECT_EQ(editor->accessibleName(), QStringLiteral("Ringlicht verschieben"));
    const QList<QWidget*> named = editor->findChildren<QWidget*>();
    // The handle is found by its accessible name, which also checks that assistive tools can tell
    // it from the ring itself.
    auto handle = std::find_if(named.begin(), named.end(),
        [](QWidget* w) { return w->accessibleName() == QStringLiteral("Ringlicht-Größe"); });
    ASSERT_NE(handle, named.end());
    EXPECT_TRUE((*handle)->geometry().contains(RingLightEditor::handleCenter(spec, editor->size()).toPoint()));

    click(editor, band);
    // The move is about 1.4 points long, below the drag threshold, so the centre must stay exactly
    // where it was.
    click(editor, band + QPointF(1, 1), QEvent::MouseMove, Qt::LeftButton); // shorter than 2 points
    EXPECT_EQ(ui.ringLightX(), 0.5);
    click(editor, band + QPointF(100, 60), QEvent::MouseMove, Qt::LeftButton);
    // Only the total offset from the press counts: 250 / 1000 takes x from 0.5 to 0.75, and y
    // returns to 0.5, so the detour through (100, 60) leaves no trace.
    click(editor, band + QPointF(250, 0), QEvent::MouseMove, Qt::LeftButton);
    click(editor, band + QPointF(250, 0), QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_DOUBLE_EQ(ui.ringLightX(), 0.75);
    EXPECT_DOUBLE_EQ(ui.ringLightY(), 0.5);
}

TEST(RingLightShapeTest, OutlineIsTheOuterEdgeAlone)
{
    RingLightSpec spec;
    spec.round = false;
    spec.width = 250;
    const QRectF rect(0, 0, 1000, 600);
    // The extra parentheses are required: the preprocessor does not treat braces as grouping, so
    // the comma in the initialiser would split the macro argument.
    EXPECT_EQ((RingLightShape { spec, true }.path(rect).toSubpathPolygons().size()), 1);
    const QPainterPath band = RingLightShape { spec, false }.path(rect);
    // The band consists of two closed outlines, the outer edge and the hole. The hole must count
    // as outside, or the ring would be filled in.
    EXPECT_EQ(band.toSubpathPolygons().size(), 2);
    const RingLightSpec::Frames frames = spec.frames(rect);
    EXPECT_FALSE(band.contains(frames.inner.center()));
    EXPECT_TRUE(band.contains(QPointF(frames.outer.center().x(), frames.outer.top() + 5)));
}

class StageBackgroundTest : public ::testing::Test {
protected:
    StageBackgroundTest()
        : model(test::makeTempDir())
        , background(model)
    {
        background.resize(400, 300);
        background.setCamera(&camera);
        background.setAudioRecorder(&recorder);
    }
    // Grabbing paints the widget without showing it. The fixed opaque format lets pixels be
    // compared directly with qRgb values.
    QImage render() { return background.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    AppModel model;
    StageCamera camera;
    StageRecorder recorder;
    // Declared after the camera and the recorder because it is given pointers to both and must be
    // destroyed before them.
    StageBackground background;
};

TEST_F(StageBackgroundTest, StageImageWinsOverTheCameraAndDarkensOnlyWhenDimmed)
{
    QImage green(40, 30, QImage::Format_RGB32);
    green.fill(Qt::green);
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Both sources are active from here on, so a green centre pixel shows which of them takes
    // precedence.
    camera.updateEnabled(true);
    background.setCameraFrame(blue);
    background.setStageImage(green);
    EXPECT_EQ(render().pixel(200, 150), qRgb(0, 255, 0));

    background.setDim(true);
    // Dimming is animated, so the test spins events until the opacity reaches its exact end value,
    // for at most two seconds.
    EXPECT_TRUE(test::spinUntil([&] { return background.darkeningOpacity() == 1.0; }, 2000));
    EXPECT_LT(qGreen(render().pixel(200, 150)), 200);
    background.setDim(false);
    EXPECT_TRUE(test::spinUntil([&] { return background.darkeningOpacity() == 0.0; }, 2000));
    EXPECT_EQ(render().pixel(200, 150), qRgb(0, 255, 0));

    // A null image removes the stage image, and the blue camera frame set earlier becomes visible
    // again.
    background.setStageImage(QImage());
    EXPECT_EQ(render().pixel(200, 150), qRgb(0, 0, 255));
    // The last frame is never cleared; the camera's enabled state alone makes the background fall
    // back to the layout colour.
    camera.updateEnabled(false);
    const ReadingLayout& layout = model.settings().layout;
    EXPECT_EQ(render().pixel(200, 150),
        QColor::fromRgbF(float(layout.backgroundRed), float(layout.backgroundGreen), float(layout.backgroundBlue))
            .rgb());
}

TEST_F(StageBackgroundTest, RecordingFramePulsesUnlessPausedOrStill)
{
    EXPECT_FALSE(background.recordingFrameShown());
    recorder.updateRecording(true);
    recorder.updatePaused(true);
    EXPECT_TRUE(background.paused());
    // While paused the opacity is a constant, not a point in an animation, so an exact comparison
    // works.
    EXPECT_EQ(background.recordingFrameOpacity(), 0.9);
    const QImage paused = render();
    EXPECT_GT(qRed(paused.pixel(1, 150)), 200);
    EXPECT_GT(qGreen(paused.pixel(1, 150)), 100); // orange
    EXPECT_GT(qRed(paused.pixel(200, 64)), 200); // the paused chip

    recorder.updateRecording(false);
    recorder.updatePaused(false);
    // The audio recorder is off now, so the camera's recording alone has to keep the frame going.
    camera.updateRecording(true);
    EXPECT_FALSE(background.paused());
    QList<double> seen;
    // Sampling ends early once both a bright and a faint value have been seen. The result is
    // ignored because the expectations below repeat the check and report the values after a
    // timeout.
    test::spinUntil(
        [&] {
            seen.append(background.recordingFrameOpacity());
            return seen.size() > 3 && *std::max_element(seen.begin(), seen.end()) > 0.5
                && *std::min_element(seen.begin(), seen.end()) < 0.4;
        },
        3000);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.5);
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0.4);
    background.setReduceMotion(true);
    EXPECT_EQ(background.recordingFrameOpacity(), 0.9);
}

TEST_F(StageBackgroundTest, RecordingFramePulsesSmoothlyBackAndForth)
{
    camera.updateRecording(true);
    // Two and a half swings, sampled often: the opacity glides without jumps, falls back to
    // near 0.15 after each rise and keeps going.
    QList<double> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1400) {
        test::spin(5);
        seen.append(background.recordingFrameOpacity());
    }
    double largestStep = 0;
    int turns = 0;
    double direction = 0;
    for (qsizetype i = 1; i < seen.size(); ++i) {
        const double step = seen[i] - seen[i - 1];
        largestStep = std::max(largestStep, std::abs(step));
        // Two samples can fall within one animation step. Skipping them keeps `direction` at the
        // last real movement, so +0.1, 0, -0.1 still counts as one turn.
        if (step == 0)
            continue;
        // The product is negative only when the sign changes, and the initial direction of 0 never
        // counts as a turn.
        if (direction * step < 0)
            ++turns;
        direction = step;
    }
    EXPECT_LT(largestStep, 0.3);
    EXPECT_GE(turns, 2);
    EXPECT_LE(turns, 4);
    EXPECT_GT(*std::max_element(seen.begin(), seen.end()), 0.9);
    EXPECT_LT(*std::min_element(seen.begin(), seen.end()), 0.25);
}

} // namespace
} // namespace mirovane
