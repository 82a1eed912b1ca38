/*
 * Checks that attributed text keeps its characters and its format runs in step while it is built,
 * cut, joined and passed through a QTextDocument. Expected runs are written as start, length and
 * format, and stretches without a format have no run at all. The round trip compares through Look.
 */
#include "model/attributed_text.h"
#include "rich_text_look.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using mirovane::AttributedText;
using mirovane::test::formatOf;
using mirovane::test::Look;

namespace {

QTextCharFormat bold()
{
    Look look;
    look.bold = true;
    return formatOf(look);
}

QTextCharFormat italic()
{
    Look look;
    look.italic = true;
    return formatOf(look);
}

TEST(AttributedText, AppendMergesEqualNeighboursAndLeavesGapsForEmptyFormats)
{
    AttributedText text;
    text.append(QStringLiteral("ab"), bold());
    text.append(QStringLiteral("cd"), bold());
    text.append(QStringLiteral("  "));
    text.append(QString(), italic());
    text.append(QStringLiteral("ef"), italic());
    EXPECT_EQ(text.text, QStringLiteral("abcd  ef"));
    // The two bold pieces join into one run over 0 to 3, the plain blanks at 4 and 5 get none, and
    // the empty italic piece leaves no zero-length run, so italic starts at 6.
    const QList<QTextLayout::FormatRange> expected { { 0, 4, bold() }, { 6, 2, italic() } };
    EXPECT_EQ(text.runs, expected);
    EXPECT_TRUE(text.formatAt(4).properties().isEmpty());
    EXPECT_EQ(text.formatAt(7), italic());
    // 8 is the length of the text, one past its last character; asking there must give an empty
    // format.
    EXPECT_TRUE(text.formatAt(8).properties().isEmpty());
}

TEST(AttributedText, MidCutsRunsAndClampsTheRange)
{
    AttributedText text(QStringLiteral("ab"), bold());
    text.append(QStringLiteral("cd"));
    text.append(QStringLiteral("ef"), italic());
    const AttributedText middle = text.mid(1, 4);
    EXPECT_EQ(middle.text, QStringLiteral("bcde"));
    // Cutting "bcde" out of "abcdef" leaves one character of each run, and the starts count from
    // the cut: the italic e moves from 4 to 3.
    const QList<QTextLayout::FormatRange> expected { { 0, 1, bold() }, { 3, 1, italic() } };
    EXPECT_EQ(middle.runs, expected);
    EXPECT_EQ(text.mid(4, 100).text, QStringLiteral("ef"));
    EXPECT_TRUE(text.mid(10, 2).isEmpty());
    // The negative start becomes 0 while the length of 2 stays whole.
    EXPECT_EQ(text.mid(-3, 2).text, QStringLiteral("ab"));
}

TEST(AttributedText, AppendingAnotherTextKeepsItsRuns)
{
    AttributedText first(QStringLiteral("a"), bold());
    AttributedText second(QStringLiteral("b"), bold());
    second.append(QStringLiteral("c"));
    second.append(QStringLiteral("d"), italic());
    first.append(second);
    // The bold runs on both sides of the seam become one, and the italic run of the second text
    // moves from 2 to 3.
    const QList<QTextLayout::FormatRange> expected { { 0, 2, bold() }, { 3, 1, italic() } };
    EXPECT_EQ(first.text, QStringLiteral("abcd"));
    EXPECT_EQ(first.runs, expected);
}

TEST(AttributedText, DocumentRoundTripKeepsParagraphsAndFormats)
{
    AttributedText text(QStringLiteral("Eins "), bold());
    text.append(QStringLiteral("\n\nZwei\u2028Drei"), italic());
    text.append(QStringLiteral("\n"));
    QTextDocument document;
    text.writeTo(document);
    // The three line feeds make four blocks. U+2028 is a line break within a paragraph and must
    // not add a fifth.
    EXPECT_EQ(document.blockCount(), 4);
    const AttributedText back = AttributedText::fromDocument(document);
    EXPECT_EQ(back.text, text.text);
    EXPECT_EQ(Look::at(back, 0), Look::at(text, 0));
    // Position 7 is the Z after the empty paragraph and 11 is the U+2028 itself, so formats are
    // checked on both kinds of break.
    EXPECT_EQ(Look::at(back, 7), Look::at(text, 7));
    EXPECT_EQ(Look::at(back, 11), Look::at(text, 11));
}

TEST(AttributedText, DocumentTurnsCarriageReturnsIntoParagraphs)
{
    QTextDocument document;
    AttributedText(QStringLiteral("a\r\nb\rc")).writeTo(document);
    // A carriage return with its line feed counts as one break, and a lone one counts too.
    EXPECT_EQ(AttributedText::fromDocument(document).text, QStringLiteral("a\nb\nc"));
}

} // namespace
