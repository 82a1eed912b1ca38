/*
 * Checks what PreparedPrompterText makes of a script, a set of settings and a viewport width. Each
 * layout test calls prepare() first and then reads the result: the formatted text, the lines and
 * chapters with their positions, and the layout they were measured from. Character positions refer
 * to the reading text, in which heading markers are gone, so ranges from the ChapterDocument can
 * be used directly to look up formats. The return value of prepare() and the builds() counter show
 * whether a call laid the text out again.
 */
#include "model/chapter_document.h"
#include "prompter/font_points.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/styled_text_format.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using test::formatAt;

PrompterSettings settingsWith(double fontSize = 48)
{
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.fontSize = fontSize;
    return settings;
}

// Has text before the first heading, an empty line and a line of two spaces. The last two must
// leave no entry in the line list, and the tests that look up headings rely on there being at
// least one.
const QString kSource = QStringLiteral("Einleitung hier\n## Erstes Kapitel\nText eins\n\n  \n## Zweites\nText zwei");

double pointsOf(const QTextCharFormat& format)
{
    return fontPoints(format.font());
}

TEST(PreparedPrompterTextTest, EmptyScriptHasNothingToMeasure)
{
    PreparedPrompterText text;
    const ChapterDocument document(QString {});
    // The first call reports a new layout even for an empty script. std::nullopt stands for a
    // script without rich text.
    EXPECT_TRUE(text.prepare(settingsWith(), document, std::nullopt, 1000));
    EXPECT_TRUE(text.attributed().isEmpty());
    EXPECT_TRUE(text.linePositions().isEmpty());
    EXPECT_EQ(text.textHeight(), 0);
    // Holds whether or not an empty script yields a chapter entry; if there is one, it must sit at
    // the very start.
    for (const PreparedPrompterText::ChapterPosition& chapter : text.chapterPositions())
        EXPECT_EQ(chapter.position, 0);
}

TEST(PreparedPrompterTextTest, BlankLinesAndHeadingsShapeTheLineList)
{
    PreparedPrompterText text;
    const ChapterDocument document(kSource);
    text.prepare(settingsWith(), document, std::nullopt, 1000);
    QStringList lines;
    // Line ranges index into attributed(). Trimming keeps a line break at the end of a range from
    // mattering in the comparison.
    for (const PreparedPrompterText::LinePosition& line : text.linePositions())
        lines.append(text.attributed().mid(line.range.location, line.range.length).trimmed());
    EXPECT_EQ(lines, (QStringList { "Einleitung hier", "Erstes Kapitel", "Text eins", "Zweites", "Text zwei" }));
    // Headings are shown but not followed by speech, so no word to follow may overlap one of them.
    for (const SpeechFollower::Word& word : text.followWords()) {
        for (const TextRange& heading : document.headingRanges)
            EXPECT_FALSE(word.range.intersects(heading));
    }
    ASSERT_EQ(text.chapterPositions().size(), document.chapters.size());
    for (const PreparedPrompterText::ChapterPosition& chapter : text.chapterPositions()) {
        // A chapter sits at the top edge of the line that holds its first character. Jumps to
        // chapters scroll to this value.
        const int index = text.textLayout()->lineIndexForCharacter(chapter.start);
        EXPECT_DOUBLE_EQ(chapter.position, text.textLayout()->lines()[index].rect.top());
    }
    EXPECT_DOUBLE_EQ(text.textHeight(), text.textLayout()->usedRect().height());
}

TEST(PreparedPrompterTextTest, WidthFollowsTheViewportButNotBelowEightyPoints)
{
    PrompterSettings settings = settingsWith();
    settings.textWidth = 0.2;
    // A fifth of 300 is 60, which is raised to 80; a fifth of 1000 is 200 and stays. The
    // horizontal layout uses a fixed width whatever the viewport.
    EXPECT_EQ(PreparedPrompterText::layoutWidth(settings, 300), 80);
    EXPECT_EQ(PreparedPrompterText::layoutWidth(settings, 1000), 200);
    settings.layout.horizontal = true;
    EXPECT_EQ(PreparedPrompterText::layoutWidth(settings, 300), PreparedPrompterText::horizontalWidth);
}

TEST(PreparedPrompterTextTest, AlignmentWordsMapToParagraphAlignment)
{
    struct Case {
        const char* word;
        bool horizontal;
        ParagraphStyle::Alignment expected;
    };
    // A word that is not known falls back to left. The horizontal layout ignores the setting and
    // stays left as well.
    const Case cases[] = {
        { "left", false, ParagraphStyle::Alignment::left },
        { "center", false, ParagraphStyle::Alignment::center },
        { "right", false, ParagraphStyle::Alignment::right },
        { "justified", false, ParagraphStyle::Alignment::justified },
        { "middle", false, ParagraphStyle::Alignment::left },
        { "center", true, ParagraphStyle::Alignment::left },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        PrompterSettings settings = settingsWith();
        settings.layout.alignment = QString::fromLatin1(c.word);
        settings.layout.horizontal = c.horizontal;
        PreparedPrompterText text;
        text.prepare(settings, ChapterDocument(QStringLiteral("Ein Satz")), std::nullopt, 1000);
        EXPECT_EQ(text.attributedText().paragraph.alignment, c.expected);
    }
}

TEST(PreparedPrompterTextTest, NegativeLineSpacingTightensLinesDownToHalfTheFontSize)
{
    // With a natural height of about 40, a spacing of -10 gives about 30. A spacing of -30 would
    // give about 10 and is raised to 17, half of the 34-point font.
    for (double spacing : { -10.0, -30.0 }) {
        SCOPED_TRACE(spacing);
        PrompterSettings settings = settingsWith(34);
        settings.lineSpacing = spacing;
        PreparedPrompterText text;
        text.prepare(settings, ChapterDocument(QStringLiteral("eins\nzwei")), std::nullopt, 1000);
        const double natural = PreparedPrompterText::defaultLineHeight(PreparedPrompterText::baseFont(settings));
        ASSERT_NEAR(natural, 40, 1.5); // DejaVu Sans at 34 points
        const double expected = std::max(natural + spacing, 17.0);
        // Tightening works by pinning the minimum and maximum line height to the same value. The
        // separate line spacing must then be 0, or the distance would be counted twice.
        const ParagraphStyle& paragraph = text.attributedText().paragraph;
        EXPECT_DOUBLE_EQ(paragraph.minimumLineHeight, expected);
        EXPECT_DOUBLE_EQ(paragraph.maximumLineHeight, expected);
        EXPECT_EQ(paragraph.lineSpacing, 0);
        // The second line starts exactly one line height down, which shows that the pinned height
        // reaches the layout and not just the style.
        EXPECT_DOUBLE_EQ(text.linePositions()[1].rect.top(), expected);
    }
}

TEST(PreparedPrompterTextTest, HiddenHeadingsShrinkToAQuarterWithAFloorOfFourPoints)
{
    const ChapterDocument document(kSource);
    const int heading = int(document.headingRanges[0].location);
    // A quarter of 48 is 12. A quarter of 12 would be 3 and is raised to the floor of 4.
    for (const auto& [size, expected] : { std::pair { 48.0, 12.0 }, std::pair { 12.0, 4.0 } }) {
        SCOPED_TRACE(size);
        PrompterSettings settings = settingsWith(size);
        settings.showChapterHeadings = false;
        PreparedPrompterText text;
        text.prepare(settings, document, std::nullopt, 1000);
        const QTextCharFormat format = formatAt(text.attributedText(), heading);
        EXPECT_NEAR(pointsOf(format), expected, 0.01);
        // A hidden heading keeps its characters and merely turns transparent, so the positions of
        // all text after it stay as they are.
        EXPECT_EQ(format.foreground().color().alpha(), 0);
        EXPECT_EQ(format.background().color().alpha(), 0);
    }
    PreparedPrompterText shown;
    shown.prepare(settingsWith(48), document, std::nullopt, 1000);
    const QTextCharFormat format = formatAt(shown.attributedText(), heading);
    // Shown headings are bold and 1.2 times the base size, here 57.6 points.
    EXPECT_NEAR(pointsOf(format), 48 * 1.2, 0.01);
    EXPECT_TRUE(format.font().bold());
    const auto& styles = shown.attributedText().paragraphStyles;
    ASSERT_EQ(styles.size(), document.headingRanges.size());
    EXPECT_EQ(styles[0].second.spacingBefore, 6);
    EXPECT_EQ(styles[0].second.spacingAfter, 8);
}

TEST(PreparedPrompterTextTest, RichRunsAreCopiedOnlyWhenTheyRenderTheReadingText)
{
    const ChapterDocument document(QStringLiteral("rot weiss fett\n## Titel"));
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    QTextCharFormat white;
    white.setForeground(QColor(250, 250, 250));
    QTextCharFormat label;
    label.setForeground(QGuiApplication::palette().color(QPalette::WindowText));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(30);
    bold.setFontUnderline(true);
    // Each run gives start, length and format in the reading text "rot weiss fett\nTitel", where
    // the heading's marker no longer counts: "Titel" starts at 15.
    RichTextRuns runs { document.text, { { 0, 3, red }, { 4, 5, white }, { 10, 4, bold }, { 15, 5, label } } };

    PrompterSettings settings = settingsWith(48);
    settings.textOpacity = 0.5;
    // The reader passed in ignores the bytes and returns these runs, so the RTF below just has to
    // be present. It holds a reference, which is why runs must outlive the prepared text.
    PreparedPrompterText text([&runs](const QByteArray&) { return std::optional(runs); });
    text.prepare(settings, document, QByteArray("{\\rtf1}"), 1000);
    const StyledText& styled = text.attributedText();
    EXPECT_EQ(formatAt(styled, 1).foreground().color(), QColor::fromRgbF(1, 0, 0, 0.5));
    EXPECT_EQ(formatAt(styled, 5).foreground().color(), QColor::fromRgbF(1, 1, 1, 0.5)); // the base colour
    EXPECT_TRUE(formatAt(styled, 11).font().bold());
    EXPECT_NEAR(pointsOf(formatAt(styled, 11)), 30 * 48 / 15.0, 0.01);
    EXPECT_TRUE(formatAt(styled, 11).fontUnderline());
    // The heading's style wins over the rich run beneath it.
    EXPECT_EQ(formatAt(styled, 16).foreground().color().rgb(), QColor::fromRgbF(0.25, 0.65, 1.0).rgb());

    // One extra character makes the runs spell a different text. The second reader sees the change
    // through its reference, and none of the runs may be applied.
    runs.text += u'!';
    PreparedPrompterText mismatched([&runs](const QByteArray&) { return std::optional(runs); });
    mismatched.prepare(settings, document, QByteArray("{\\rtf1}"), 1000);
    EXPECT_EQ(mismatched.attributedText().formats.size(), 1 + document.headingRanges.size());
    EXPECT_EQ(formatAt(mismatched.attributedText(), 1).foreground().color(), QColor::fromRgbF(1, 1, 1, 0.5));
}

TEST(PreparedPrompterTextTest, OnlyLayoutSettingsAndWidthLayTheTextOutAgain)
{
    PreparedPrompterText text;
    const ChapterDocument document(kSource);
    PrompterSettings settings = settingsWith();
    ASSERT_TRUE(text.prepare(settings, document, std::nullopt, 1000));
    // Same inputs as before, so the existing layout is kept and the call says so.
    EXPECT_FALSE(text.prepare(settings, document, std::nullopt, 1000));

    // These settings concern playback and drawing. Changing them must not cost a new layout, and
    // the counter stays at 1.
    settings.speed = 120;
    settings.highlightRed = 0.9;
    settings.countdownSeconds = 5;
    settings.readingPosition = 0.6;
    EXPECT_FALSE(text.prepare(settings, document, std::nullopt, 1000));
    EXPECT_EQ(text.builds(), 1);

    // From here on each call changes one input: the width, the font size, the script, then the
    // rich text. That adds four builds to the first one and makes five.
    EXPECT_TRUE(text.prepare(settings, document, std::nullopt, 900));
    settings.fontSize = 40;
    EXPECT_TRUE(text.prepare(settings, document, std::nullopt, 900));
    EXPECT_TRUE(text.prepare(settings, ChapterDocument(kSource + u'.'), std::nullopt, 900));
    EXPECT_TRUE(text.prepare(settings, ChapterDocument(kSource + u'.'), QByteArray("x"), 900));
    EXPECT_EQ(text.builds(), 5);
}

TEST(PreparedPrompterTextTest, TickerPutsChaptersAlongOneLine)
{
    PrompterSettings settings = settingsWith();
    settings.layout.horizontal = true;
    PreparedPrompterText text;
    const ChapterDocument document(kSource);
    text.prepare(settings, document, std::nullopt, 1000);
    EXPECT_FALSE(text.attributed().contains(u'\n'));
    // Line breaks are replaced one for one, so the length stays the same and character positions
    // from the document remain valid.
    EXPECT_EQ(text.attributed().size(), document.text.size());
    ASSERT_EQ(text.linePositions().size(), 1);
    // Along a single line the scroll distance runs sideways, so the height reported is the width
    // of the layout and chapters sit at a left edge instead of a top edge.
    EXPECT_NEAR(text.textHeight(), text.textLayout()->usedRect().width(), 0.01);
    // Starts below zero so that a first chapter at position 0 passes the strict comparison.
    double previous = -1;
    for (const PreparedPrompterText::ChapterPosition& chapter : text.chapterPositions()) {
        EXPECT_DOUBLE_EQ(chapter.position, text.textLayout()->bounds({ chapter.start, 1 }).left());
        EXPECT_GT(chapter.position, previous);
        previous = chapter.position;
    }
}

} // namespace
} // namespace mirovane
