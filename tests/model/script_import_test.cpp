/*
 * Feeds script sources to ScriptImport::split and compares the title and text it returns with a
 * table, one parameterised test per entry. The second argument of split, "Datei", is the title
 * that comes back when the source yields none. Together the entries fix which line may become the
 * title, which blank lines are dropped and what happens to line endings.
 */
#include "model/chapter_document.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

struct Case {
    const char* name;
    QString source;
    QString title;
    QString text;
};

// GoogleTest finds this overload through the namespace of Case, so the two must stay together;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptImportCase : public ::testing::TestWithParam<Case> { };

} // namespace

TEST_P(ScriptImportCase, SplitsTitleFromText)
{
    const Case& c = GetParam();
    const ScriptImport::Result result = ScriptImport::split(c.source, QStringLiteral("Datei"));
    EXPECT_EQ(result.title, c.title) << c.name;
    EXPECT_EQ(result.text, c.text) << c.name;
}

// Only a "# " at the very start of the first non-blank line makes a title. In the first entry two
// blank lines are skipped, the title loses its trailing blank, and the blank lines around "Eine
// Zeile" go.
INSTANTIATE_TEST_SUITE_P(Sources, ScriptImportCase,
    ::testing::Values(Case { "title line", QStringLiteral("\n \n# Mein Titel \n\nEine Zeile\n\n\n"),
                          QStringLiteral("Mein Titel"), QStringLiteral("Eine Zeile") },
        Case { "empty title", QStringLiteral("#   \nText"), QStringLiteral("Datei"), QStringLiteral("Text") },
        Case { "indented hash is text", QStringLiteral(" # Nein\nText"), QStringLiteral("Datei"),
            QStringLiteral(" # Nein\nText") },
        Case { "blanks only", QStringLiteral(" \n\t\n"), QStringLiteral("Datei"), QString() },
        Case { "empty", QString(), QStringLiteral("Datei"), QString() },
        Case { "heading on first line stays", QStringLiteral("## Teil\nText"), QStringLiteral("Datei"),
            QStringLiteral("## Teil\nText") },
        Case { "crlf normalized, lone cr kept", QStringLiteral("# T\r\n\r\nA\rB\r\nC\r\n"), QStringLiteral("T"),
            QStringLiteral("A\rB\nC") },
        Case { "only the first line can be a title", QStringLiteral("Text\n# Kein Titel"), QStringLiteral("Datei"),
            QStringLiteral("Text\n# Kein Titel") },
        Case {
            "hash without blank", QStringLiteral("#Titel\nx"), QStringLiteral("Datei"), QStringLiteral("#Titel\nx") },
        Case { "inner blank lines stay", QStringLiteral("# T\nA\n\n  \nB"), QStringLiteral("T"),
            QStringLiteral("A\n\n  \nB") },
        Case { "title alone", QStringLiteral("# Nur Titel"), QStringLiteral("Nur Titel"), QString() }));
