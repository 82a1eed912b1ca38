/*
 * Checks how a script's source becomes the text to read, with its chapters and heading ranges, and
 * how single lines are classified. A table of sources runs through one parameterised test that
 * builds a ChapterDocument and compares all three results; the classifier's rules are then tested
 * directly. Chapter starts and heading ranges are positions in the reading text, after markers and
 * notes are gone, not in the source.
 */
#include "model/chapter_document.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

// One source with what it must produce. A chapter is given as title and start, a heading range as
// start and length.
struct Case {
    const char* name;
    QString source;
    QString text;
    QList<Chapter> chapters;
    QList<TextRange> headings;
};

// GoogleTest finds this overload through the namespace of Case and prints the name for a failing
// parameter; without it the raw bytes of the struct would appear.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ChapterDocumentCase : public ::testing::TestWithParam<Case> { };

// Title expected for the chapter before the first heading. It exists only when a line that is not
// blank and not a note stands there, and it starts at 0 even after blank lines.
const QString kBeginning = QStringLiteral("Anfang");

} // namespace

TEST_P(ChapterDocumentCase, BuildsReadingTextChaptersAndHeadings)
{
    const Case& c = GetParam();
    const ChapterDocument document(c.source);
    EXPECT_EQ(document.text, c.text) << c.name;
    EXPECT_EQ(document.chapters, c.chapters) << c.name;
    EXPECT_EQ(document.headingRanges, c.headings) << c.name;
}

// Positions count UTF-16 units. In "text then heading", "Hallo" and its line feed fill 0 to 5, so
// the heading range is 6 with length 8, without the marker. The emoji takes two units, which puts
// K at 3. An ordinary line keeps its carriage return, so "Teil" starts at 7, while the heading
// loses its own through trimming. A heading without a title reads "Kapitel", and a note disappears
// together with its line break.
INSTANTIATE_TEST_SUITE_P(Sources, ChapterDocumentCase,
    ::testing::Values(Case { "empty", QString(), QString(), {}, {} },
        Case { "text then heading", QStringLiteral("Hallo\n## Einstieg\nText"), QStringLiteral("Hallo\nEinstieg\nText"),
            { { kBeginning, 0 }, { QStringLiteral("Einstieg"), 6 } }, { { 6, 8 } } },
        Case { "heading first", QStringLiteral("## Einstieg\nText"), QStringLiteral("Einstieg\nText"),
            { { QStringLiteral("Einstieg"), 0 } }, { { 0, 8 } } },
        Case { "blank lines before heading", QStringLiteral("\n\n## Einstieg"), QStringLiteral("\n\nEinstieg"),
            { { QStringLiteral("Einstieg"), 2 } }, { { 2, 8 } } },
        Case { "no heading", QStringLiteral("Eins\nZwei"), QStringLiteral("Eins\nZwei"), { { kBeginning, 0 } }, {} },
        Case { "blanks and notes only", QStringLiteral(" \n> Hinweis\n\t\n>"), QStringLiteral(" \n\t"), {}, {} },
        Case { "note leaves no line", QStringLiteral("A\n> Kamera wechseln, lächeln\nB"), QStringLiteral("A\nB"),
            { { kBeginning, 0 } }, {} },
        Case { "marker without blank is text", QStringLiteral("A\n>Kamera\nB"), QStringLiteral("A\n>Kamera\nB"),
            { { kBeginning, 0 } }, {} },
        Case { "empty heading title", QStringLiteral("## \nText"), QStringLiteral("Kapitel\nText"),
            { { QStringLiteral("Kapitel"), 0 } }, { { 0, 7 } } },
        Case { "bare marker heading", QStringLiteral("x\n##"), QStringLiteral("x\nKapitel"),
            { { kBeginning, 0 }, { QStringLiteral("Kapitel"), 2 } }, { { 2, 7 } } },
        Case { "three signs and single sign are text", QStringLiteral("### Drei\n# Eins\n##Zwei"),
            QStringLiteral("### Drei\n# Eins\n##Zwei"), { { kBeginning, 0 } }, {} },
        Case { "indented heading and title blanks", QStringLiteral("  ##   Teil 2\t \nx"), QStringLiteral("Teil 2\nx"),
            { { QStringLiteral("Teil 2"), 0 } }, { { 0, 6 } } },
        Case { "astral character counts two", QStringLiteral("😀\n## K"), QStringLiteral("😀\nK"),
            { { kBeginning, 0 }, { QStringLiteral("K"), 3 } }, { { 3, 1 } } },
        Case { "carriage returns stay", QStringLiteral("Hallo\r\n## Teil\r\nText\r\n> note\r\n"),
            QStringLiteral("Hallo\r\nTeil\nText\r\n"), { { kBeginning, 0 }, { QStringLiteral("Teil"), 7 } },
            { { 7, 4 } } },
        Case { "ordinary lines stay untrimmed", QStringLiteral("  eins  \n"), QStringLiteral("  eins  \n"),
            { { kBeginning, 0 } }, {} },
        Case { "blank text before heading makes no beginning", QStringLiteral("  \n> a\n## B\n## C"),
            QStringLiteral("  \nB\nC"), { { QStringLiteral("B"), 3 }, { QStringLiteral("C"), 5 } },
            { { 3, 1 }, { 5, 1 } } },
        Case { "unicode space trims", QStringLiteral("\u00a0## X\u2028"), QStringLiteral("X"),
            { { QStringLiteral("X"), 0 } }, { { 0, 1 } } }));

TEST(ScriptLine, ClassifiesByTrimmedContent)
{
    using K = ScriptLine::Kind;
    EXPECT_EQ(ScriptLine::classify(QStringLiteral(">")), K::stageDirection);
    EXPECT_EQ(ScriptLine::classify(QStringLiteral("  > x")), K::stageDirection);
    // The sign needs a blank behind it, or nothing at all, to mark a note.
    EXPECT_EQ(ScriptLine::classify(QStringLiteral(">x")), K::ordinary);
    EXPECT_EQ(ScriptLine::classify(QStringLiteral("## a")), K::heading);
    // Trimming removes the tab and leaves the bare marker, which is a heading. In the next line
    // the tab stands between marker and text, where only a space counts.
    EXPECT_EQ(ScriptLine::classify(QStringLiteral("##\t")), K::heading);
    EXPECT_EQ(ScriptLine::classify(QStringLiteral("##\ta")), K::ordinary);
    EXPECT_EQ(ScriptLine::classify(QStringLiteral("")), K::ordinary);
    EXPECT_EQ(ScriptLine::headingTitle(QStringLiteral(" ##  Titel ")), QStringLiteral("Titel"));
    // An untitled heading and an ordinary line both give an empty title, so a caller has to
    // classify the line to tell them apart. The word "Kapitel" is filled in by ChapterDocument,
    // not here.
    EXPECT_EQ(ScriptLine::headingTitle(QStringLiteral("## ")), QString());
    EXPECT_EQ(ScriptLine::headingTitle(QStringLiteral("Text")), QString());
}
