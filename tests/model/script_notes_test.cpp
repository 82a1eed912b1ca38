/*
 * Checks how ScriptNotes::toggle adds or removes the "> " marker on the lines a selection touches.
 * The result is an edit, a range in the source plus its replacement, so the table compares both
 * parts without changing any text. A separate test applies two such edits in a row and expects the
 * source back.
 */
#include "model/chapter_document.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

struct Case {
    const char* name;
    QString source;
    TextRange selection;
    // Covers whole lines including their line break, so it is usually wider than the selection: a
    // caret at 3 in "a\nbcd\ne" gives { 2, 4 }, which is "bcd\n".
    TextRange range;
    QString replacement;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptNotesCase : public ::testing::TestWithParam<Case> { };

// The range counts in the text that toggle was given, so source must be that same text.
QString applied(const QString& source, const ScriptNotes::Result& result)
{
    QString text = source;
    text.replace(result.range.location, result.range.length, result.replacement);
    return text;
}

} // namespace

TEST_P(ScriptNotesCase, TogglesTouchedLines)
{
    const Case& c = GetParam();
    const ScriptNotes::Result result = ScriptNotes::toggle(c.source, c.selection);
    EXPECT_EQ(result.range, c.range) << c.name;
    EXPECT_EQ(result.replacement, c.replacement) << c.name;
}

// Markers are removed only when all touched lines have one; a single line without it makes every
// touched line gain one, hence "> > Eins". Selections outside the text are pulled back into it: {
// 7, 9 } in "ab" still marks that line.
INSTANTIATE_TEST_SUITE_P(Selections, ScriptNotesCase,
    ::testing::Values(Case { "empty source", QString(), { 0, 0 }, { 0, 0 }, QStringLiteral("> ") },
        Case { "two lines", QStringLiteral("Eins\nZwei"), { 0, 9 }, { 0, 9 }, QStringLiteral("> Eins\n> Zwei") },
        Case { "two notes back", QStringLiteral("> Eins\n> Zwei"), { 0, 13 }, { 0, 13 }, QStringLiteral("Eins\nZwei") },
        Case { "mixed block gets marker on both", QStringLiteral("> Eins\nZwei"), { 2, 6 }, { 0, 11 },
            QStringLiteral("> > Eins\n> Zwei") },
        Case { "bare marker becomes empty", QStringLiteral(">\n> a\n"), { 0, 1 }, { 0, 2 }, QStringLiteral("\n") },
        Case { "caret inside middle line", QStringLiteral("a\nbcd\ne"), { 3, 0 }, { 2, 4 }, QStringLiteral("> bcd\n") },
        Case { "selection ending after newline stays on its line", QStringLiteral("a\nb\n"), { 0, 2 }, { 0, 2 },
            QStringLiteral("> a\n") },
        Case { "caret at end after newline", QStringLiteral("a\n"), { 2, 0 }, { 2, 0 }, QStringLiteral("> ") },
        Case {
            "selection beyond the end is clamped", QStringLiteral("ab"), { 7, 9 }, { 0, 2 }, QStringLiteral("> ab") },
        Case { "length clamped", QStringLiteral("ab\ncd"), { 1, 100 }, { 0, 5 }, QStringLiteral("> ab\n> cd") },
        Case { "crlf kept inside the line", QStringLiteral("a\r\nb"), { 0, 0 }, { 0, 3 }, QStringLiteral("> a\r\n") },
        Case { "empty line gets a marker", QStringLiteral("a\n\nb"), { 2, 0 }, { 2, 1 }, QStringLiteral("> \n") },
        Case { "negative selection", QStringLiteral("ab"), { -4, -2 }, { 0, 2 }, QStringLiteral("> ab") }));

TEST(ScriptNotes, ToggleTwiceRestoresTheSource)
{
    const QString source = QStringLiteral("Intro\nEins\nZwei\nOutro");
    const ScriptNotes::Result on = ScriptNotes::toggle(source, { 7, 8 });
    const QString marked = applied(source, on);
    EXPECT_EQ(marked, QStringLiteral("Intro\n> Eins\n> Zwei\nOutro"));
    // The second selection is the replaced block itself, 14 characters from 6. It ends right where
    // "Outro" starts, and that line must not count as touched.
    const ScriptNotes::Result off = ScriptNotes::toggle(marked, { on.range.location, on.replacement.size() });
    EXPECT_EQ(applied(marked, off), source);
}
