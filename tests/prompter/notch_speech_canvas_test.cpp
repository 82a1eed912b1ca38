/*
 * Drives the canvas that scrolls the speech text through the notch bar, with a hand-moved clock in
 * place of real time. A test changes the model, calls synchronize() so that the canvas takes the
 * change over, and then reads the scroll engine: its offset shows where the text stands, its seek
 * target where a glide is heading. Snaps show up in the offset at once, while glides need ticks,
 * which run() supplies. Drawing is checked by summing or counting pixels of rendered frames.
 */
#include "prompter/notch_test_support.h"
#include "prompter/prompter_text_layout.h"
#include "prompter/widgets/notch_speech_canvas.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

QString longText()
{
    // The numbered words differ in length: 1 to 9 take 6 characters with their space, 10 to 99
    // take 7. Tests therefore look positions up by word index instead of computing them.
    QStringList words;
    for (int i = 1; i <= 120; ++i)
        words.append(QStringLiteral("Wort%1").arg(i));
    return words.join(QLatin1Char(' '));
}

// Counts paint events of a widget.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

// Holds a canvas of 560 by 68 points, which is two default rows (2 * 34.05 = 68.1) cut to whole
// points. Members are destroyed in reverse order, so the canvas goes before the clock and the
// model it was given.
class NotchSpeechCanvasTest : public ::testing::Test {
protected:
    NotchRig rig;
    double clock = 100;
    std::unique_ptr<NotchSpeechCanvas> canvas;

    void SetUp() override
    {
        rig.setText(longText());
        // Character 300 lies inside the 45th word, well away from the start, so that a first snap
        // to 0 can be told from one to the reading position.
        rig.model->setCurrentReadingCharacter(300);
        canvas = std::make_unique<NotchSpeechCanvas>(*rig.model);
        canvas->setClock([this] { return clock; });
        canvas->resize(560, 68);
    }

    qsizetype wordStart(int index) const { return canvas->words().at(index).range.location; }

    // Where the middle of the view falls below a line's top: half a line, and with the default
    // two rows half a row more, so that the line takes the upper row.
    static constexpr double middleBelowTop = 23 * 0.675 + (23 * 1.35 + 3) / 2;

    // The offset that puts the line of a character in its row.
    double anchorOf(qsizetype character) const
    {
        // Needs a synchronized canvas with a layout, and holds only for the default font size and
        // two rows: middleBelowTop is 15.525 + 17.025 = 32.55. In a view 68 high the middle is at
        // 34, which puts the line's top at 1.45.
        const PrompterTextLayout* layout = canvas->textLayout();
        const int line = layout->lineIndexForCharacter(character);
        return layout->lines().at(line).rect.y() + middleBelowTop;
    }

    void run(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / 120) {
            // The clock moves before the tick, so each tick sees 1/120 s of elapsed time. The loop
            // also runs while the canvas is not ticking, which lets tests prove that such ticks do
            // nothing.
            clock += 1.0 / 120;
            canvas->tick();
        }
    }

    // Sum of alpha over a rectangle of a frame at scale 1.
    static long ink(const QImage& frame, const QRect& area)
    {
        // Areas reaching past the frame are cut to it, as pixel() needs valid coordinates. QRect's
        // bottom and right are inclusive, hence the <= below; an empty cut gives 0.
        const QRect inside = area.intersected(frame.rect());
        long sum = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                sum += qAlpha(frame.pixel(x, y));
        return sum;
    }
};

} // namespace

TEST_F(NotchSpeechCanvasTest, TheFirstSynchronizationSnapsToTheStart)
{
    canvas->synchronize();
    ASSERT_NE(canvas->textLayout(), nullptr);
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(0));
    // The window starts at word 0, so index 17 as its last word means 18 words by default.
    EXPECT_EQ(canvas->visibleEnd(), canvas->words().at(17).range.end());
    EXPECT_GT(canvas->maximum(), 68);
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
}

TEST_F(NotchSpeechCanvasTest, RequestsSnapInTheirOrder)
{
    rig.setText(QStringLiteral("## Eins\n") + longText() + QStringLiteral("\n## Zwei\n") + longText());
    canvas->synchronize();
    const qsizetype later = wordStart(150);

    // A seek snaps to the reading position, or to the speech position while speech follows.
    rig.model->setCurrentReadingCharacter(later);
    // The fraction plays no part in the expected offset: the seek only asks for a snap, and the
    // model's reading position says where to.
    rig.model->seek(0.5);
    canvas->synchronize();
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(later));

    rig.settings([](PrompterSettings& s) { s.speechTracking = true; });
    // The reading position still points at word 150, so only the speech position can explain the
    // offset expected here.
    rig.model->setSpeechRange(TextRange { wordStart(60), 6 });
    rig.model->seek(0.2);
    canvas->synchronize();
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(wordStart(60)));

    // A chapter jump goes to the chapter's start.
    rig.model->jumpToChapter(1);
    canvas->synchronize();
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(rig.model->requestedChapterStart()));
    EXPECT_GT(rig.model->requestedChapterStart(), 0);

    // A reset wins over a jump and a seek made with it.
    rig.model->setCurrentReadingCharacter(later);
    // The order of the calls must not matter: reset() comes last here, but all three requests are
    // pending when synchronize() looks at them.
    rig.model->seek(0.9);
    rig.model->jumpToChapter(1);
    rig.model->reset();
    canvas->synchronize();
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(0));
}

TEST_F(NotchSpeechCanvasTest, FollowingGlidesOnlyForMovesBeyondTenPercent)
{
    canvas->show();
    canvas->synchronize();
    rig.model->setPlaying(true);
    const double start = canvas->engine().offset;

    // The next line is more than 6.8 points away: the glide starts.
    const int secondLine = 1;
    const qsizetype onSecond = canvas->textLayout()->lines().at(secondLine).range.location;
    rig.model->setCurrentReadingCharacter(onSecond);
    canvas->synchronize();
    ASSERT_TRUE(canvas->engine().seekTarget.has_value());
    // The glide has a target but has not moved yet; lines are 34.05 apart, far more than the 6.8
    // that are a tenth of the view height.
    EXPECT_DOUBLE_EQ(*canvas->engine().seekTarget, anchorOf(onSecond));
    EXPECT_TRUE(canvas->ticking());
    run(5);
    // Exact equality is meant: the glide must land on its target and clear it, not creep towards
    // it forever.
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(onSecond));
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
    EXPECT_GT(canvas->engine().offset, start);

    // Moving within the same line keeps the engine at rest.
    rig.model->setCurrentReadingCharacter(onSecond + 8);
    // Both characters share a line and so an anchor, which makes the distance 0.
    canvas->synchronize();
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
}

TEST_F(NotchSpeechCanvasTest, SpeechFollowingUsesTheScrollPlan)
{
    rig.settings([](PrompterSettings& s) {
        s.speechTracking = true;
        // Without lead words and start delay, the target depends on the spoken range alone.
        s.speechLeadWords = 0;
        s.speechScrollStart = 0;
    });
    canvas->synchronize();
    rig.model->setPlaying(true);
    const PrompterTextLayout::Line line = canvas->textLayout()->lines().at(2);
    rig.model->setSpeechRange(TextRange { line.range.location, 3 });
    canvas->synchronize();
    ASSERT_TRUE(canvas->engine().seekTarget.has_value());
    EXPECT_GT(*canvas->engine().seekTarget, line.rect.y() + middleBelowTop);
    EXPECT_LT(*canvas->engine().seekTarget, canvas->textLayout()->lines().at(3).rect.y() + middleBelowTop);
}

TEST_F(NotchSpeechCanvasTest, EveryRowShowsAWholeLine)
{
    const double lineHeight = 23 * 1.35;
    for (int rows : { 1, 2, 3, 4 }) {
        SCOPED_TRACE(rows);
        rig.settings([rows](PrompterSettings& s) { s.notch.lineCount = rows; });
        // The rows need 34.05, 68.1, 102.15 and 136.2 points but get 34, 68, 102 and 136. The half
        // point of tolerance below absorbs the lost fraction.
        canvas->resize(560, int(rows * (lineHeight + 3)));
        canvas->synchronize();
        for (int word : { 0, 40, 77 }) {
            SCOPED_TRACE(word);
            rig.model->seek(0.5); // a seek snaps to the reading character
            rig.model->setCurrentReadingCharacter(wordStart(word));
            canvas->synchronize();
            // The engine's offset is the layout position in the middle of the view, so this is
            // where the layout's y = 0 falls. It is negative once the text has scrolled far
            // enough.
            const double top = canvas->height() / 2.0 - canvas->engine().offset;
            int shown = 0;
            bool readingLineShown = false;
            const int reading = canvas->textLayout()->lineIndexForCharacter(wordStart(word));
            for (int k = 0; k < canvas->textLayout()->lines().size(); ++k) {
                const double y = top + canvas->textLayout()->lines().at(k).rect.y();
                if (y + lineHeight <= 0 || y >= canvas->height())
                    continue; // not in the view at all
                EXPECT_GE(y, -0.5) << "line " << k << " is cut at the top";
                EXPECT_LE(y + lineHeight, canvas->height() + 0.5) << "line " << k << " is cut at the bottom";
                ++shown;
                readingLineShown = readingLineShown || k == reading;
            }
            EXPECT_TRUE(readingLineShown);
            // At word 0 no text exists above the reading line, so rows there may stay empty; even
            // with four rows only two whole lines are demanded.
            EXPECT_GE(shown, std::min(rows, 2));
        }
    }
}

TEST_F(NotchSpeechCanvasTest, PausingDuringAGlideLetsItComeToRestOnItsLine)
{
    canvas->show();
    rig.model->setCurrentReadingCharacter(0);
    canvas->synchronize();
    rig.model->setPlaying(true);
    const qsizetype onThird = canvas->textLayout()->lines().at(2).range.location;
    rig.model->setCurrentReadingCharacter(onThird);
    canvas->synchronize();
    ASSERT_TRUE(canvas->engine().seekTarget.has_value());
    // About six ticks, enough to start the glide but not to finish it.
    run(0.05);
    rig.model->setPlaying(false);
    canvas->synchronize();
    // Pausing must not drop the target, or the text would stop between two lines and show both
    // cut.
    run(12);
    EXPECT_DOUBLE_EQ(canvas->engine().offset, anchorOf(onThird));

    // Stopped, a later reading position does not start a new glide.
    rig.model->setCurrentReadingCharacter(canvas->textLayout()->lines().at(5).range.location);
    canvas->synchronize();
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
}

TEST_F(NotchSpeechCanvasTest, WhileStoppedOnlyTheWheelMovesTheText)
{
    canvas->show();
    canvas->synchronize();
    const double start = canvas->engine().offset;
    rig.model->setCurrentReadingCharacter(wordStart(60));
    canvas->synchronize();
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
    EXPECT_DOUBLE_EQ(canvas->engine().offset, start);

    canvas->scrollManually(40);
    EXPECT_TRUE(canvas->browsing());
    // Three seconds outlast the browse period, which is about 1.5 s, so what follows tests the
    // time after it.
    run(3);
    EXPECT_NEAR(canvas->engine().offset, start + 40, 0.1);
    // The browse period has passed, but without playback the text stays where the user left it.
    rig.model->setCurrentReadingCharacter(wordStart(90));
    canvas->synchronize();
    run(1);
    EXPECT_NEAR(canvas->engine().offset, start + 40, 0.1);
    EXPECT_TRUE(canvas->browsing());
    // The wheel's own glide has finished, so no ticks are needed although browsing goes on.
    EXPECT_FALSE(canvas->ticking());
}

TEST_F(NotchSpeechCanvasTest, DuringPlaybackTheWheelPausesFollowingThenGlidesBack)
{
    rig.model->setCurrentReadingCharacter(0);
    canvas->show();
    canvas->synchronize();
    rig.model->setPlaying(true);
    canvas->synchronize();
    const double follow = canvas->engine().offset;
    ASSERT_FALSE(canvas->engine().seekTarget.has_value());

    // Less than the threshold away, yet the canvas returns after the browse period.
    canvas->scrollManually(5);
    // The period ends between 1.4 and 1.6 s after the wheel move: manualUntil() is above 0 at the
    // first check and back to 0 at the second.
    run(1.4);
    EXPECT_NEAR(canvas->engine().offset, follow + 5, 0.1);
    EXPECT_GT(canvas->manualUntil(), 0);
    run(0.2);
    EXPECT_DOUBLE_EQ(canvas->manualUntil(), 0);
    run(5);
    // 5 points are under the 6.8 that following would normally ignore, so the return must not be
    // subject to that threshold.
    EXPECT_NEAR(canvas->engine().offset, follow, 0.1);
    EXPECT_FALSE(canvas->browsing());
}

TEST_F(NotchSpeechCanvasTest, TheSeekTargetStaysInsideTheText)
{
    canvas->synchronize();
    canvas->scrollManually(-1e6);
    // The range is 0 to maximum(), and the target is limited with every move. The next move
    // therefore starts from 0 and not from a far negative value.
    EXPECT_DOUBLE_EQ(*canvas->engine().seekTarget, 0);
    canvas->scrollManually(1e7);
    EXPECT_DOUBLE_EQ(*canvas->engine().seekTarget, canvas->maximum());
    // A copy, so the comparison below covers the whole state of the engine and not just its
    // target.
    const ScrollEngine before = canvas->engine();
    canvas->scrollManually(0);
    EXPECT_EQ(canvas->engine(), before);
}

TEST_F(NotchSpeechCanvasTest, TheTickerLaysOutOneLineAndBrowsesWithTheLargerDelta)
{
    rig.settings([](PrompterSettings& s) { s.notch.horizontal = true; });
    // Both kinds of line break must disappear in the ticker, or the layout would have more than
    // one line.
    rig.setText(QStringLiteral("Erste Zeile\nzweite Zeile\r\ndritte Zeile"));
    canvas->synchronize();
    EXPECT_TRUE(canvas->horizontal());
    EXPECT_EQ(canvas->textLayout()->lines().size(), 1);
    const QRectF first = canvas->textLayout()->bounds(canvas->words().at(0).range);
    // In the ticker the offset runs along x, and the start puts the middle of the first word in
    // the middle of the view.
    EXPECT_DOUBLE_EQ(canvas->engine().offset, first.center().x());

    const double base = canvas->engine().offset;
    // The pixel delta is (-30, 5). The sideways part has the larger magnitude and wins, and its
    // sign is turned round: -30 moves the offset forward by 30.
    QWheelEvent sideways(QPointF(10, 10), QPointF(10, 10), QPoint(-30, 5), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas.get(), &sideways);
    EXPECT_DOUBLE_EQ(*canvas->engine().seekTarget, std::min(base + 30, canvas->maximum()));

    // No pixel delta this time, only an angle of -120, which counts as 12 points. No tick has run,
    // so it adds to the pending target: 30 + 12 = 42.
    QWheelEvent notch(QPointF(10, 10), QPointF(10, 10), QPoint(0, 0), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas.get(), &notch);
    EXPECT_DOUBLE_EQ(*canvas->engine().seekTarget, std::min(base + 42, canvas->maximum()));
}

TEST_F(NotchSpeechCanvasTest, TextAfterTheWordWindowIsDrawnOnlyWhileBrowsing)
{
    rig.settings([](PrompterSettings& s) { s.notch.wordCount = 3; });
    canvas->synchronize();
    const PrompterTextLayout* layout = canvas->textLayout();
    ASSERT_GE(layout->lines().size(), 2);
    // With the first line in the middle, the second one lies in the lower part of the view.
    const double secondTop = layout->lines().at(1).rect.top() + 68 / 2.0 - canvas->engine().offset;
    const QRect secondLine(100, int(secondTop) + 2, 360, 20);
    // The first line itself must end after the third word: the layout still holds the whole line,
    // and only the drawing leaves the rest out.
    const QRect firstLineTail(400, int(secondTop) - 30, 100, 20);

    QImage shown = canvas->renderFrame(1);
    EXPECT_EQ(ink(shown, secondLine), 0);
    EXPECT_EQ(ink(shown, firstLineTail), 0);
    EXPECT_GT(ink(shown, QRect(0, 0, 560, 68)), 0);

    // One point is enough to start browsing and hardly moves the text, so the same area can be
    // sampled again.
    canvas->scrollManually(1);
    QImage browsed = canvas->renderFrame(1);
    EXPECT_GT(ink(browsed, secondLine), 0);
}

TEST_F(NotchSpeechCanvasTest, TheWordWindowCountsFromTheCurrentWord)
{
    rig.settings([](PrompterSettings& s) { s.notch.wordCount = 12; });
    canvas->synchronize();
    rig.model->setCurrentReadingCharacter(wordStart(4) + 2);
    rig.model->seek(0.1);
    canvas->synchronize();
    // The position is inside word 4, not at its start, yet that word counts in full: 4 + 12 - 1 =
    // 15.
    EXPECT_EQ(canvas->visibleEnd(), canvas->words().at(15).range.end());
}

TEST_F(NotchSpeechCanvasTest, HighlightFollowsModeAndIsCutToTheText)
{
    rig.settings([](PrompterSettings& s) {
        s.highlightRed = 0;
        s.highlightGreen = 0;
        s.highlightBlue = 1;
        s.highlightOpacity = 1;
    });
    canvas->synchronize();
    // Counts strongly blue pixels with little red, which separates the highlight from light text.
    // The columns 100 to 459 stay clear of the faded edges.
    auto blue = [&] {
        const QImage frame = canvas->renderFrame(1);
        long sum = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 100; x < 460; ++x) {
                const QRgb p = frame.pixel(x, y);
                if (qBlue(p) > 200 && qRed(p) < 40)
                    ++sum;
            }
        return sum;
    };
    EXPECT_EQ(blue(), 0);
    // The range ends far behind the text and must be cut to it. The next frame has to show the
    // change without a synchronize() in between.
    rig.model->setSpeechRange(TextRange { 0, 1'000'000 });
    EXPECT_GT(blue(), 0);
    rig.settings([](PrompterSettings& s) { s.highlightMode = HighlightMode::off; });
    EXPECT_EQ(blue(), 0);
}

TEST_F(NotchSpeechCanvasTest, FadeWidthsAndBitmapScale)
{
    // The fade takes 18 % of the width up to 48 points: 266 gives 47.88, while 267 would give
    // 48.06 and is capped.
    EXPECT_DOUBLE_EQ(NotchSpeechCanvas::fadeWidth(200), 36);
    EXPECT_DOUBLE_EQ(NotchSpeechCanvas::fadeWidth(266), 47.88);
    EXPECT_DOUBLE_EQ(NotchSpeechCanvas::fadeWidth(267), 48);
    EXPECT_DOUBLE_EQ(NotchSpeechCanvas::fadeWidth(660), 48);

    canvas->synchronize();
    // Before it is shown the canvas renders at scale 2, afterwards at the ratio of its screen.
    EXPECT_DOUBLE_EQ(canvas->bitmapScale(), 2);
    const QImage frame = canvas->renderFrame(canvas->bitmapScale());
    EXPECT_EQ(frame.size(), QSize(1120, 136));
    canvas->show();
    EXPECT_DOUBLE_EQ(canvas->bitmapScale(), canvas->devicePixelRatioF());
}

TEST_F(NotchSpeechCanvasTest, TheEdgesFadeOut)
{
    rig.settings([](PrompterSettings& s) { s.notch.horizontal = true; });
    canvas->resize(200, 40);
    canvas->synchronize();
    canvas->scrollManually(1);
    const QImage frame = canvas->renderFrame(2);
    // 36 points of fade at each side at 2×: the outermost pixels are nearly clear.
    EXPECT_LT(ink(frame, QRect(0, 0, 1, 80)), ink(frame, QRect(200, 0, 1, 80)) / 4 + 1);
    // The frame is 400 by 80 pixels with 72 faded at each side, which leaves these 256 columns. In
    // the check above, the + 1 keeps the strict comparison valid if the centre column is blank.
    EXPECT_GT(ink(frame, QRect(72, 0, 256, 80)), 0);
}

TEST_F(NotchSpeechCanvasTest, AnEmptyViewOrTextDrawsNothing)
{
    canvas->resize(0, 68);
    canvas->synchronize();
    EXPECT_EQ(canvas->textLayout(), nullptr);
    EXPECT_TRUE(canvas->renderFrame(2).isNull());
    // Painting without a layout has to work too; grab() forces it on a canvas of width 0.
    canvas->grab();

    canvas->resize(560, 0);
    canvas->synchronize();
    EXPECT_TRUE(canvas->renderFrame(2).isNull());

    rig.setText(QString());
    canvas->resize(560, 68);
    canvas->synchronize();
    // Playback over empty text has no line to follow, so no glide may start.
    rig.model->setPlaying(true);
    canvas->synchronize();
    EXPECT_EQ(canvas->visibleEnd(), 0);
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
}

TEST_F(NotchSpeechCanvasTest, TicksWithoutASeekTargetNeitherStepNorRedraw)
{
    PaintCounter counter;
    canvas->installEventFilter(&counter);
    canvas->show();
    canvas->synchronize();
    // Lets the paint caused by show() happen first, so that it is not counted against the ticks.
    QCoreApplication::processEvents();
    const int paints = counter.paints;
    const ScrollEngine before = canvas->engine();
    EXPECT_FALSE(canvas->ticking());
    run(0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, paints);
    EXPECT_EQ(canvas->engine(), before);

    // A hidden canvas does not move either.
    canvas->scrollManually(30);
    // The glide of 30 points is still pending when the canvas is hidden, so standing still is not
    // merely a lack of work.
    canvas->hide();
    EXPECT_FALSE(canvas->ticking());
    run(0.5);
    EXPECT_DOUBLE_EQ(canvas->engine().offset, before.offset);
}

TEST_F(NotchSpeechCanvasTest, ALayoutChangeEndsBrowsingAndSnaps)
{
    canvas->show();
    canvas->synchronize();
    canvas->scrollManually(50);
    canvas->resize(400, 68);
    // No synchronize() follows the resize: the size change alone has to end the browsing and drop
    // the target, which belonged to the old line breaks.
    EXPECT_FALSE(canvas->browsing());
    EXPECT_DOUBLE_EQ(canvas->manualUntil(), 0);
    EXPECT_FALSE(canvas->engine().seekTarget.has_value());
}
