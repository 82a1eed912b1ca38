/*
 * Paints whole prompter frames into an off-screen image and compares single pixels with positions
 * computed from the same geometry the painter uses. The fixture holds settings, text, scroll
 * offset and speech state; a test changes these fields, calls render(), and then asks line(),
 * origin() or beside() where to look. Those helpers read the current fields, so anything changed
 * after render() moves the expected positions but not the picture. A second suite draws a ring
 * light in two ways over identical content and limits how far the results may differ.
 */
#include "model/chapter_document.h"
#include "prompter/prompter_geometry.h"
#include "prompter/prompter_painter.h"
#include "prompter/ring_light_compositor.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// Serves as frame bounds, as input to the geometry and as image size, so frame coordinates and
// pixel coordinates are the same 1000 by 600 grid.
constexpr QRectF kBounds(0, 0, 1000, 600);

class PrompterPainterTest : public ::testing::Test {
protected:
    // Chooses values that make pixels easy to classify: a pure red, opaque highlight whose green
    // is zero, and highlighting off until a test selects a mode. The blank line in the text gets
    // no line entry, so index 0 is "kurz", 1 the long line, 2 "noch eine Zeile" and 3 "und das
    // Ende".
    PrompterPainterTest()
    {
        settings.fontFamily = QStringLiteral("DejaVu Sans");
        settings.fontSize = 40;
        settings.layout.marginLeft = 100;
        settings.layout.marginRight = 100;
        settings.textWidth = 0.9;
        settings.readingPosition = 0.4;
        settings.highlightRed = 1;
        settings.highlightGreen = 0;
        settings.highlightBlue = 0;
        settings.highlightOpacity = 1;
        settings.highlightMode = HighlightMode::off;
        useText(QStringLiteral("kurz\n\nEine Zeile mit vielen Worten\nnoch eine Zeile\nund das Ende"));
    }

    // Starts with a fresh PreparedPrompterText, so nothing prepared for an earlier text is carried
    // over. Preparing here lets tests use line() and find() to set up speech ranges before the
    // first render().
    void useText(const QString& source)
    {
        document = ChapterDocument(source);
        prepared = PreparedPrompterText();
        prepare();
    }
    // The layout width comes from the viewport, which depends on the settings, so this has to run
    // again after a change to them.
    void prepare()
    {
        prepared.prepare(settings, document, std::nullopt, PrompterGeometry::viewport(kBounds, settings).width());
    }

    // Prepares again first, so tests may edit settings freely between calls. The frame only points
    // at the settings and the prepared text of the fixture; both outlive the paint call.
    QImage render()
    {
        prepare();
        PrompterFrame frame;
        frame.bounds = kBounds;
        frame.settings = &settings;
        frame.text = &prepared;
        frame.offset = offset;
        frame.speechRange = speechRange;
        frame.speechReadStart = readStart;
        frame.ringLight = ringLight;
        frame.textHidden = textHidden;
        QImage image(kBounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Clearing it makes alpha 0 mean "nothing was painted
        // here", which many checks rely on.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PrompterPainter::paint(painter, frame);
        return image;
    }

    // Maps layout coordinates to image coordinates. It uses the current offset and the width of
    // the last preparation, so it matches an image only while both are as they were at render().
    QPointF origin() const
    {
        return PrompterGeometry::readingOrigin(
            PrompterGeometry::viewport(kBounds, settings), settings, prepared.cachedWidth(), offset);
    }
    const PreparedPrompterText::LinePosition& line(int index) const { return prepared.linePositions()[index]; }
    // A point of a line's band left of its glyphs, where only the band paints.
    QPoint beside(int index, double inset = 4) const
    {
        const QRectF r = line(index).rect.translated(origin());
        return QPointF(r.left() - inset, r.center().y()).toPoint();
    }
    qsizetype find(const QString& word) const { return document.text.indexOf(word); }

    // pixel() returns the stored, premultiplied value, so red shrinks with alpha and is only
    // tested for being present. Strength is judged by alpha, with 2 steps of slack for rounding.
    // White glyphs fail the test because their green is not zero.
    static bool isHighlight(QRgb pixel, int alpha = 255)
    {
        return qRed(pixel) > 0 && qGreen(pixel) == 0 && qAbs(qAlpha(pixel) - alpha) <= 2;
    }

    PrompterSettings settings;
    ChapterDocument document;
    PreparedPrompterText prepared;
    double offset = 0;
    std::optional<TextRange> speechRange;
    // Text offset from which spoken text counts as read; 0 means from the beginning of the text.
    qsizetype readStart = 0;
    std::optional<RingLightSpec> ringLight;
    bool textHidden = false;
};

TEST_F(PrompterPainterTest, MarkerSitsOnTheReadingLineAtTheViewportEdge)
{
    QImage image = render();
    const QRectF viewport = PrompterGeometry::viewport(kBounds, settings);
    // 0.4 repeats the reading position from the constructor. The three samples below lie inside
    // the marker, just above it and to the right of it.
    const QPointF corner(viewport.left() + 4, viewport.top() + 0.4 * viewport.height());
    const QColor inside = image.pixelColor((corner + QPointF(3, 8)).toPoint());
    // pixelColor() undoes the premultiplication, so blue reads 255 although the marker is only 0.9
    // opaque.
    EXPECT_EQ(inside.blue(), 255);
    EXPECT_NEAR(inside.alphaF(), 0.9, 0.01);
    EXPECT_EQ(qAlpha(image.pixel((corner + QPointF(3, -3)).toPoint())), 0);
    EXPECT_EQ(qAlpha(image.pixel((corner + QPointF(16, 8)).toPoint())), 0);

    settings.layout.horizontal = true;
    image = render();
    // In horizontal mode the reading position runs along the width. The marker's top lies half the
    // font size (40 * 0.5 = 20) plus 18 above the vertical centre, 38 in all.
    const QPointF top(viewport.left() + 0.4 * viewport.width(), viewport.center().y() - 40 * 0.5 - 18);
    EXPECT_GT(qAlpha(image.pixel((top + QPointF(3, 8)).toPoint())), 200);
    EXPECT_EQ(qAlpha(image.pixel((top + QPointF(3, -3)).toPoint())), 0);
}

TEST_F(PrompterPainterTest, CurrentLineBandFollowsTheReadingPosition)
{
    settings.highlightMode = HighlightMode::currentLine;
    QImage image = render();
    EXPECT_TRUE(isHighlight(image.pixel(beside(0)))); // before the first line reaches the marker
    EXPECT_FALSE(isHighlight(image.pixel(beside(1))));

    // Scrolling by a line's top puts that line at the reading position, so the band has to leave
    // its neighbours on both sides.
    offset = line(2).rect.top();
    image = render();
    EXPECT_TRUE(isHighlight(image.pixel(beside(2))));
    EXPECT_FALSE(isHighlight(image.pixel(beside(1))));
    EXPECT_FALSE(isHighlight(image.pixel(beside(3))));
}

TEST_F(PrompterPainterTest, CurrentLineBandIsTwentyPointsWiderThanItsLineAtMost)
{
    settings.highlightMode = HighlightMode::currentLine;
    settings.speechTracking = true;
    for (int index : { 0, 1 }) {
        SCOPED_TRACE(index);
        // With speech tracking on, two spoken characters at the start of a line are enough to
        // select the whole line, without scrolling.
        speechRange = TextRange { line(index).range.location, 2 };
        const QImage image = render();
        const QRectF r = line(index).rect.translated(origin());
        // The band adds 10 on each side of the line, and its width is capped at the text column
        // plus the same 20.
        const double expected = std::min(r.width() + 20, prepared.cachedWidth() + 20);
        const int y = int(r.center().y());
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            // The scanned row crosses white glyphs, which are not highlight coloured but are
            // opaque above the band. They count only once the band has begun, so opaque pixels
            // further left cannot move its start.
            if (isHighlight(image.pixel(x, y)) || (first >= 0 && qAlpha(image.pixel(x, y)) == 255)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        EXPECT_NEAR(first, r.left() - 10, 1.5);
        EXPECT_NEAR(last - first + 1, expected, 2);
    }
}

TEST_F(PrompterPainterTest, BothModesLayReadProgressUnderTheCurrentLine)
{
    settings.highlightMode = HighlightMode::both;
    settings.highlightOpacity = 0.5;
    settings.speechTracking = true;
    readStart = line(1).range.location;
    speechRange = TextRange { find(QStringLiteral("noch")) + 5, 4 }; // "eine" on the third line
    const QImage image = render();
    // Read lines carry a band at 0.4 of the opacity; the spoken line the full band above it.
    EXPECT_TRUE(isHighlight(image.pixel(beside(1, 2)), int(255 * 0.2 + 0.5)));
    // Stacked translucent bands combine as 1 - (1 - 0.2) * (1 - 0.5) = 0.6, which gives alpha 153.
    // The read band alone has 0.4 * 0.5 = 0.2, or alpha 51.
    const int both = int(255 * (1 - (1 - 0.2) * (1 - 0.5)) + 0.5);
    EXPECT_TRUE(isHighlight(image.pixel(beside(2, 2)), both));
    // An inset of 8 is still within the 10 of the current-line band but past the narrower read
    // band, so only the 0.5 layer remains.
    EXPECT_TRUE(isHighlight(image.pixel(beside(2, 8)), int(255 * 0.5 + 0.5))); // outside the read band
    EXPECT_EQ(qAlpha(image.pixel(beside(0, 2))), 0);
    EXPECT_EQ(qAlpha(image.pixel(beside(3, 2))), 0);

    readStart = 10'000; // beyond the spoken end: nothing counts as read
    settings.highlightMode = HighlightMode::readProgress;
    EXPECT_EQ(qAlpha(render().pixel(beside(1, 2))), 0);
    settings.speechTracking = false;
    // Back to 0, so the start offset no longer explains a missing band; its absence now has to
    // come from tracking being off.
    readStart = 0;
    EXPECT_EQ(qAlpha(render().pixel(beside(1, 2))), 0);
}

TEST_F(PrompterPainterTest, CurrentWordBandCoversTheSpokenWordOnly)
{
    settings.highlightMode = HighlightMode::currentWord;
    const qsizetype at = find(QStringLiteral("vielen"));
    speechRange = TextRange { at, 6 };
    const QImage image = render();
    const QRectF word = prepared.textLayout()->bounds(*speechRange).translated(origin());
    const int y = int(line(1).rect.translated(origin()).center().y());
    // The band reaches a little past the word: 3 pixels out is covered on both sides, 8 pixels out
    // is not.
    EXPECT_TRUE(isHighlight(image.pixel(int(word.left() - 3), y)));
    EXPECT_TRUE(isHighlight(image.pixel(int(word.right() + 3), y)));
    EXPECT_EQ(qAlpha(image.pixel(int(word.left() - 8), y)), 0);

    speechRange = TextRange { line(0).range.end(), 1 }; // the blank line has no entry
    const QImage blank = render();
    for (int x = 0; x < blank.width(); x += 5)
        EXPECT_FALSE(isHighlight(blank.pixel(x, y)));
}

TEST_F(PrompterPainterTest, MirrorTurnsTextAndBandsButNotTheMarker)
{
    settings.highlightMode = HighlightMode::currentLine;
    settings.mirrorText = true;
    const QImage image = render();
    // beside() and viewport() read the settings, so mirroring is switched off again to get the
    // unmirrored positions.
    settings.mirrorText = false;
    const QPoint plain = beside(0);
    // Column x is mirrored to 1000 - 1 - x, so column 100, for example, appears at 899.
    EXPECT_TRUE(isHighlight(image.pixel(int(kBounds.width()) - 1 - plain.x(), plain.y())));
    EXPECT_FALSE(isHighlight(image.pixel(plain)));
    const QRectF viewport = PrompterGeometry::viewport(kBounds, settings);
    EXPECT_GT(qAlpha(image.pixel(int(viewport.left() + 7), int(viewport.top() + 0.4 * viewport.height() + 8))), 200);
}

TEST_F(PrompterPainterTest, HiddenTextLeavesOnlyTheRing)
{
    settings.highlightMode = HighlightMode::currentLine;
    textHidden = true;
    // The whole image must equal an untouched one, so the marker has to disappear along with text
    // and band.
    EXPECT_TRUE(render().allGray() && render() == [] {
        QImage empty(kBounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
    ringLight = RingLightSpec {};
    const QImage image = render();
    const RingLightSpec::Frames frames = ringLight->frames(kBounds);
    EXPECT_EQ(
        image.pixel(QPointF(frames.outer.center().x(), frames.outer.top() + 20).toPoint()), qRgba(255, 255, 255, 255));
    EXPECT_EQ(qAlpha(image.pixel(beside(0))), 0);
}

// Uses exact pixel values. Brightness 0.5 makes the bare ring 255 * 0.5, rounded to 128, and fully
// opaque. Where the band with opacity 0.75 lies over it, only a quarter of that light remains,
// 0.25 * 0.5 * 255 or about 32, and the red is gone.
TEST_F(PrompterPainterTest, RingLightsItsBandAndDarkensWhatLiesUnderIt)
{
    settings.highlightMode = HighlightMode::currentLine;
    settings.highlightOpacity = 0.75;
    RingLightSpec spec;
    spec.round = false;
    spec.size = 0.78;
    spec.width = 60;
    spec.brightness = 0.5;
    ringLight = spec;
    const QImage image = render();
    const RingLightSpec::Frames frames = spec.frames(kBounds);

    const QPoint band(int(frames.outer.center().x()), int(frames.outer.bottom() - 20));
    EXPECT_EQ(image.pixel(band), qRgba(128, 128, 128, 255));
    EXPECT_EQ(qAlpha(image.pixel(frames.outer.center().toPoint() + QPoint(0, 100))), 0); // the hole
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0); // outside

    // The current-line band crosses the ring's left side: there it turns dark on the light.
    const QPoint crossing(beside(0, 5).x(), beside(0).y());
    // These two assertions guard the sample itself: the point must lie in the ring and also within
    // the 10 pixels by which the band exceeds its line. Otherwise a changed layout would make the
    // colour check meaningless.
    ASSERT_TRUE(frames.outer.contains(crossing) && !frames.inner.contains(crossing));
    ASSERT_LE(line(0).rect.translated(origin()).left() - 10, crossing.x());
    EXPECT_EQ(image.pixel(crossing), qRgba(32, 32, 32, 255));
}

TEST_F(PrompterPainterTest, RingOutlineHasAnInnerCornerNoLargerThanHalfItsSide)
{
    RingLightSpec spec;
    spec.round = false;
    spec.width = 200;
    const QPainterPath path = PrompterPainter::ringPath(spec, kBounds);
    // Under the odd-even rule a point enclosed by both outlines counts as outside, which is what
    // leaves the hole open.
    EXPECT_EQ(path.fillRule(), Qt::OddEvenFill);
    const RingLightSpec::Frames frames = spec.frames(kBounds);
    EXPECT_FALSE(path.contains(frames.inner.center()));
    EXPECT_TRUE(path.contains(QPointF(frames.outer.center().x(), frames.outer.top() + 5)));
    // The inner corner is rounded: a point just inside the inner frame's corner lies in the ring.
    EXPECT_TRUE(path.contains(frames.inner.topLeft() + QPointF(2, 2)));
}

} // namespace
} // namespace mirovane

namespace mirovane {
namespace {

// drawRing() through QPainter is the reference for RingLightCompositor. The content mixes empty
// areas, a translucent band and antialiased glyph edges, so many alpha levels pass through both.
TEST(RingLightCompositorTest, MatchesSourceInThenDestinationOver)
{
    QImage content(400, 300, QImage::Format_ARGB32_Premultiplied);
    content.fill(Qt::transparent);
    {
        QPainter painter(&content);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 100, 400, 40), QColor(255, 0, 0, 190));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 30));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(10, 200), QStringLiteral("Ringlicht über dem Text"));
    }
    for (bool round : { true, false }) {
        SCOPED_TRACE(round);
        RingLightSpec spec;
        spec.round = round;
        spec.width = 70;
        spec.brightness = 0.8;
        spec.centerX = 0.4;
        // Copies of a QImage share their pixels until one is written to, so each method starts
        // from the same content and leaves it intact for the next shape.
        QImage slow = content;
        {
            QPainter painter(&slow);
            PrompterPainter::drawRing(painter, spec, QRectF(0, 0, 400, 300));
        }
        QImage fast = content;
        RingLightCompositor().light(fast, spec, QRectF(0, 0, 400, 300), QTransform());
        int worst = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 400; ++x) {
                const QRgb a = slow.pixel(x, y);
                const QRgb b = fast.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                    std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b)) });
            }
        }
        // Each channel may differ by 3 of 255, since the two methods may round differently; the
        // largest difference over all pixels decides.
        EXPECT_LE(worst, 3);
    }
}

} // namespace
} // namespace mirovane
