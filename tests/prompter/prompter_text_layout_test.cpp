/*
 * Lays out small styled strings and checks the resulting lines against the source text and against
 * each other. plainFormat() and attributed() build the input, the constructor of
 * PrompterTextLayout does the layout, and the tests then query lines(), bounds(), characterNear()
 * and draw(). Ranges are QString offsets, counted in UTF-16 units, and lines must follow one
 * another without gaps. Several tests feed a rectangle from bounds() into characterNear() and
 * expect to get the starting offset back.
 */
#include "prompter/font_points.h"
#include "prompter/prompter_text_layout.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// Sets every font property explicitly, so the result does not depend on an inherited default font.
// The opaque white foreground lets the drawing test detect glyphs by alpha alone.
QTextCharFormat plainFormat(double points = 20)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    setFontPoints(font, points);
    QTextCharFormat format;
    format.setFont(font, QTextCharFormat::FontPropertiesAll);
    format.setForeground(Qt::white);
    return format;
}

// One format range spans the whole string, and the paragraph style applies to all of it unless a
// test appends an entry to paragraphStyles.
StyledText attributed(const QString& text, ParagraphStyle style = {}, double points = 20)
{
    StyledText result;
    result.string = text;
    result.formats.append({ 0, int(text.size()), plainFormat(points) });
    result.paragraph = style;
    return result;
}

// Words are joined by single blanks with none at the end: words(3) gives "wort0 wort1 wort2". The
// numbers make later words longer.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("wort%1").arg(i));
    return list.join(u' ');
}

// A line's range includes the separator that ends it. In this string "eins\n" is 0 to 4, the blank
// line is the single "\n" at 5, "zwei\r\n" is 6 to 11 and "drei" starts at 12.
TEST(PrompterTextLayoutTest, LinesCoverTheTextAndKeepTheirSeparators)
{
    const PrompterTextLayout layout(attributed(QStringLiteral("eins\n\nzwei\r\ndrei")), 400);
    const QList<PrompterTextLayout::Line>& lines = layout.lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].range, (TextRange { 0, 5 }));
    EXPECT_EQ(lines[1].range, (TextRange { 5, 1 }));
    EXPECT_EQ(lines[2].range, (TextRange { 6, 6 })); // "zwei\r\n" is one paragraph break
    EXPECT_EQ(lines[3].range, (TextRange { 12, 4 }));
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_DOUBLE_EQ(lines[i].rect.top(), lines[i - 1].rect.bottom());
    EXPECT_DOUBLE_EQ(layout.usedRect().height(), lines.last().rect.bottom());
}

// With no characters there is nothing to enclose or hit, so the queries return an empty area, a
// null rectangle and no value.
TEST(PrompterTextLayoutTest, EmptyTextHasNoUsedArea)
{
    const PrompterTextLayout layout(attributed(QString()), 400);
    EXPECT_TRUE(layout.usedRect().isEmpty());
    EXPECT_TRUE(layout.bounds({ 0, 1 }).isNull());
    EXPECT_FALSE(layout.characterNear({ 0, 0 }, 6).has_value());
}

TEST(PrompterTextLayoutTest, LongParagraphsWrapAtTheWidth)
{
    const PrompterTextLayout layout(attributed(words(60)), 300);
    ASSERT_GT(layout.lines().size(), 3);
    qsizetype next = 0;
    for (const PrompterTextLayout::Line& line : layout.lines()) {
        // Each line must start where the previous one ended. Together with the final comparison to
        // the text length this shows that no character is lost or counted twice, including the
        // blanks at wraps.
        EXPECT_EQ(line.range.location, next);
        EXPECT_LE(line.rect.width(), 300.5);
        next = line.range.end();
    }
    EXPECT_EQ(next, words(60).size());
}

// Hostile scripts hold runs of thousands of characters without a break opportunity; they are
// broken after at most 500 characters, whatever the width, and every offset stays the string's.
TEST(PrompterTextLayoutTest, UnbrokenRunsAreBrokenWithoutMovingOffsets)
{
    const QString bold = QString::fromUtf8("\xF0\x9D\x90\x80"); // a letter outside the BMP
    const QString accented = QStringLiteral("e\u0301");
    const struct {
        const char* name;
        QString text;
        double width;
    } cases[] = {
        { "one run, wide page", QString(3000, u'x'), 900'000 },
        { "one run, narrow page", QString(3000, u'x'), 300 },
        { "run after words", words(20) + u' ' + QString(2600, u'y') + u' ' + words(20), 900'000 },
        { "surrogate pairs", bold.repeated(900), 900'000 },
        { "combining marks", accented.repeated(900), 900'000 },
        { "two paragraphs", QString(1200, u'z') + u'\n' + QString(1200, u'z'), 900'000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PrompterTextLayout layout(attributed(c.text), c.width);
        qsizetype next = 0;
        for (const PrompterTextLayout::Line& line : layout.lines()) {
            EXPECT_EQ(line.range.location, next);
            // One unit of slack over the limit of 500.
            EXPECT_LE(line.range.length, 501);
            if (line.range.location > 0 && line.range.location < c.text.size()) {
                // In the two-unit cases every odd offset holds a low surrogate or a combining
                // accent. A break at 501, for instance, would tear a letter apart and fail here.
                EXPECT_FALSE(c.text.at(line.range.location).isLowSurrogate());
                EXPECT_FALSE(c.text.at(line.range.location).isMark());
            }
            next = line.range.end();
        }
        EXPECT_EQ(next, c.text.size());
        // The step is even, so in the two-unit cases a sample falls on the first unit of a letter,
        // the offset a hit test can return. It also misses the newline at 1200, which has no glyph
        // to hit.
        for (qsizetype at = 0; at < c.text.size(); at += 250) {
            const QRectF r = layout.bounds({ at, 1 });
            ASSERT_FALSE(r.isNull()) << at;
            const auto hit = layout.characterNear(r.center(), 1);
            ASSERT_TRUE(hit.has_value()) << at;
            EXPECT_EQ(*hit, at);
        }
    }
}

// Text that may break between any two characters (no blanks in Chinese) is not cut short.
TEST(PrompterTextLayoutTest, TextWithBreakOpportunitiesKeepsItsNaturalLines)
{
    // 1200 characters, well over the limit for unbroken runs, yet they must stay on one line
    // because a break would be allowed between them.
    const QString text = QString(QStringLiteral("\u4e2d\u6587")).repeated(600);
    const PrompterTextLayout layout(attributed(text), 900'000);
    EXPECT_EQ(layout.lines().size(), 1);
}

TEST(PrompterTextLayoutTest, AlignmentPlacesTheUsedArea)
{
    struct Case {
        ParagraphStyle::Alignment alignment;
        const char* name;
    };
    for (const Case& c : { Case { ParagraphStyle::Alignment::left, "left" },
             Case { ParagraphStyle::Alignment::center, "center" }, Case { ParagraphStyle::Alignment::right, "right" },
             Case { ParagraphStyle::Alignment::justified, "justified" } }) {
        SCOPED_TRACE(c.name);
        ParagraphStyle style;
        style.alignment = c.alignment;
        // 30 words do not fit into 400, so there are several lines and the first and last can be
        // checked separately. That matters for justified text, where the last line keeps its
        // natural width.
        const PrompterTextLayout layout(attributed(words(30), style), 400);
        const QRectF first = layout.lines().first().rect;
        const QRectF last = layout.lines().last().rect;
        switch (c.alignment) {
        case ParagraphStyle::Alignment::left:
            EXPECT_NEAR(first.left(), 0, 0.01);
            break;
        case ParagraphStyle::Alignment::center:
            EXPECT_NEAR(first.center().x(), 200, 1);
            EXPECT_NEAR(last.center().x(), 200, 1);
            break;
        case ParagraphStyle::Alignment::right:
            EXPECT_NEAR(last.right(), 400, 1);
            break;
        case ParagraphStyle::Alignment::justified:
            EXPECT_NEAR(first.left(), 0, 0.01);
            EXPECT_NEAR(first.width(), 400, 0.5);
            EXPECT_LT(last.width(), 399); // the last line is not stretched
            break;
        }
    }
}

TEST(PrompterTextLayoutTest, LineHeightsFollowTheParagraphStyle)
{
    const PrompterTextLayout natural(attributed(QStringLiteral("a\nb")), 400);
    const double height = natural.lines()[0].rect.height();
    ASSERT_GT(height, 20);

    ParagraphStyle fixed;
    fixed.minimumLineHeight = 15;
    // Equal minimum and maximum force a height of 15, below the natural one. Line spacing is added
    // afterwards: 15 + 4 = 19, which is also where the second line starts.
    fixed.maximumLineHeight = 15;
    fixed.lineSpacing = 4;
    const PrompterTextLayout squeezed(attributed(QStringLiteral("a\nb"), fixed), 400);
    EXPECT_DOUBLE_EQ(squeezed.lines()[0].rect.height(), 19);
    EXPECT_DOUBLE_EQ(squeezed.lines()[1].rect.top(), 19);

    StyledText spaced = attributed(QStringLiteral("a\nTitel\nb"));
    ParagraphStyle heading;
    heading.spacingBefore = 6;
    heading.spacingAfter = 8;
    // Offsets 2 to 6 are "Titel". Its spacing becomes part of its own line rectangle, natural
    // height + 6 + 8, so the rectangles stay contiguous and the last line starts at 2 * height +
    // 14.
    spaced.paragraphStyles.append({ TextRange { 2, 5 }, heading });
    const PrompterTextLayout withHeading(spaced, 400);
    EXPECT_DOUBLE_EQ(withHeading.lines()[1].rect.height(), height + 14);
    EXPECT_DOUBLE_EQ(withHeading.lines()[2].rect.top(), 2 * height + 14);
}

TEST(PrompterTextLayoutTest, BoundsEncloseTheRangeOnItsLines)
{
    const QString text = QStringLiteral("Hallo Welt\nzweite Zeile");
    const PrompterTextLayout layout(attributed(text), 400);
    const QRectF hallo = layout.bounds({ 0, 5 });
    const QRectF welt = layout.bounds({ 6, 4 });
    EXPECT_NEAR(hallo.left(), 0, 0.01);
    EXPECT_GT(welt.left(), hallo.right());
    EXPECT_DOUBLE_EQ(welt.top(), 0);
    // The rectangle takes the full height of the line, not the height of the glyphs.
    EXPECT_DOUBLE_EQ(welt.height(), layout.lines()[0].rect.height());
    const QRectF both = layout.bounds({ 6, 8 }); // "Welt\nzwe" spans two lines
    EXPECT_DOUBLE_EQ(both.top(), 0);
    EXPECT_DOUBLE_EQ(both.bottom(), layout.lines()[1].rect.bottom());
    EXPECT_TRUE(layout.bounds({ 5, 0 }).isNull());
    EXPECT_TRUE(layout.bounds({ 100, 4 }).isNull());
    // A range running past the end is cut to the text: of the 23 characters here, { 20, 100 }
    // covers the last 3. A range that lies wholly outside, or is empty, gives a null rectangle.
    EXPECT_EQ(layout.bounds({ 20, 100 }), layout.bounds({ 20, text.size() - 20 }));
}

TEST(PrompterTextLayoutTest, CharacterNearFindsGlyphsAndIgnoresMargins)
{
    const QString text = QStringLiteral("Hallo Welt\n\nEnde");
    const PrompterTextLayout layout(attributed(text), 600);
    const QRectF welt = layout.bounds({ 6, 4 });
    const auto hit = layout.characterNear(welt.center(), 6);
    ASSERT_TRUE(hit.has_value());
    EXPECT_GE(*hit, 6);
    EXPECT_LT(*hit, 10);
    // The second argument limits how far from a glyph a point may lie: 100 to the right of the
    // word is beyond the allowed 6. A blank line has no glyph, so even its centre finds nothing.
    EXPECT_FALSE(layout.characterNear({ welt.right() + 100, welt.center().y() }, 6).has_value());
    EXPECT_FALSE(layout.characterNear(layout.lines()[1].rect.center(), 6).has_value()); // the blank line
}

TEST(PrompterTextLayoutTest, TickerIsOneLineOfPiecesInTextOrder)
{
    const QString text = words(400);
    // The width exceeds what 400 words need, and the blanks offer break opportunities, so the
    // limit for unbroken runs does not split this text.
    const PrompterTextLayout layout(attributed(text), 10'000'000);
    ASSERT_EQ(layout.lines().size(), 1);
    EXPECT_EQ(layout.lines()[0].range, (TextRange { 0, text.size() }));
    double previous = -1;
    for (qsizetype at = 0; at < text.size(); at += 97) {
        const QRectF r = layout.bounds({ at, 1 });
        // Left edges have to grow strictly with the offset, so later text always stands further
        // right. Starting from -1 lets the first character sit at 0.
        EXPECT_GT(r.left(), previous);
        previous = r.left();
        const auto hit = layout.characterNear(r.center(), 6);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(*hit, at);
    }
    EXPECT_NEAR(layout.usedRect().width(), layout.bounds({ 0, text.size() }).width(), 1);
}

TEST(PrompterTextLayoutTest, DrawsOnlyWhatMeetsTheClip)
{
    const PrompterTextLayout layout(attributed(QStringLiteral("oben\nmitte\nunten")), 300);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const QRectF middle = layout.lines()[1].rect;
    {
        QPainter painter(&image);
        // Neighbouring line rectangles share an edge, so the clip is drawn in by 1 at top and
        // bottom to meet the middle line only.
        layout.draw(painter, { 0, 0 }, QRectF(0, middle.top() + 1, 300, middle.height() - 2));
    }
    auto inked = [&](const QRectF& band) {
        // Skips the outermost rows of each line, so ink on a shared edge is not counted for the
        // wrong line.
        for (int y = int(band.top()) + 1; y < int(band.bottom()) - 1; ++y)
            for (int x = 0; x < 300; ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(inked(layout.lines()[0].rect));
    EXPECT_TRUE(inked(middle));
    EXPECT_FALSE(inked(layout.lines()[2].rect));
}

} // namespace
} // namespace mirovane
