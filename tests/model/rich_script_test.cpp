/*
 * Checks that RichScript::rendered drops stage direction lines and heading markers while the
 * remaining characters keep their attributes. The text is held against ChapterDocument, which
 * works on the same source without formats, so both have to follow the same line rules. Further
 * tests build small texts from Look values and read the attributes back at fixed positions.
 */
#include "model/chapter_document.h"
#include "model/rich_script.h"
#include "model/rtf_reader.h"
#include "rich_text_look.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>

using mirovane::AttributedText;
using mirovane::ChapterDocument;
namespace RichScript = mirovane::RichScript;
using mirovane::test::formatOf;
using mirovane::test::Look;

namespace {

Look redBold()
{
    Look look;
    look.family = QStringLiteral("DejaVu Sans");
    look.size = 15;
    look.bold = true;
    look.foreground = qRgb(255, 0, 0);
    return look;
}

Look italic()
{
    Look look;
    look.size = 15;
    look.italic = true;
    return look;
}

// Every line of the source gets a format of its own, so that a slice taken from the wrong place
// shows in the formats as well as in the text.
AttributedText styledLines(const QString& source)
{
    AttributedText text;
    // Splitting at the line feed alone leaves a carriage return or U+2028 inside its line.
    const QStringList lines = source.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append(QStringLiteral("\n"), formatOf(italic()));
        Look look;
        look.size = 10 + double(i);
        text.append(lines[i], formatOf(look));
    }
    return text;
}

class RichScriptInvariant : public testing::TestWithParam<QString> { };

TEST_P(RichScriptInvariant, PlainTextEqualsTheChapterDocument)
{
    const AttributedText rich = styledLines(GetParam());
    const AttributedText rendered = RichScript::rendered(rich);
    EXPECT_EQ(rendered.text, ChapterDocument(rich.text).text);
    // The source line feeds did carry a format from styledLines, so a renderer that copies them
    // along with a line fails here.
    for (const auto& run : rendered.runs) {
        EXPECT_FALSE(rendered.text.mid(run.start, run.length).contains(u'\n'))
            << "line feeds between rendered lines carry no attributes";
    }
}

// The rows include markers without a blank, empty headings, CRLF line ends, surrogate pairs and
// U+2028, which does not end a line. Cases are named by index because GoogleTest allows no blanks
// or punctuation in test names.
INSTANTIATE_TEST_SUITE_P(Sources, RichScriptInvariant,
    testing::Values(QString(), QStringLiteral("Hallo\n## Einstieg\nText"), QStringLiteral("## Einstieg"),
        QStringLiteral("\n\n## Einstieg\nText"), QStringLiteral("> a\n> b"),
        QStringLiteral("a\n> Kamera wechseln, lächeln\nb"), QStringLiteral(">Kamera\n##Titel\n### Drei\n# Eins"),
        QStringLiteral("## \nText\n##"), QStringLiteral("Hallo\r\n## Titel\r\nText\r\n"),
        QStringLiteral("\U0001F600\n## \U0001F600 Kapitel\n\U0001F600"), QStringLiteral("   ##   Eingerückt \t \nx"),
        QStringLiteral("## #\n## a ## a"), QStringLiteral("a\n"), QStringLiteral("\n"), QStringLiteral(">\n> \n>  x"),
        QStringLiteral("Zeile\u2028mit Trenner\n## Titel\u2028zwei")),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RichScript, OnlyStageDirectionsRenderEmpty)
{
    // The indented and the bare marker count as stage directions too, and no line feed may remain
    // from the three dropped lines.
    const AttributedText rendered = RichScript::rendered(styledLines(QStringLiteral("> eins\n  > zwei\n>")));
    EXPECT_TRUE(rendered.text.isEmpty());
    EXPECT_TRUE(rendered.runs.isEmpty());
}

TEST(RichScript, HeadingKeepsTheTitlesOwnAttributes)
{
    AttributedText rich(QStringLiteral("Hallo\n"));
    rich.append(QStringLiteral("## "), formatOf(italic()));
    rich.append(QStringLiteral("Einstieg"), formatOf(redBold()));
    rich.append(QStringLiteral("\nText"));
    const AttributedText rendered = RichScript::rendered(rich);
    ASSERT_EQ(rendered.text, QStringLiteral("Hallo\nEinstieg\nText"));
    // "Hallo" and its line feed fill positions 0 to 5, so the title covers 6 to 13 and the next
    // line feed is at 14.
    for (qsizetype i = 6; i < 14; ++i)
        EXPECT_EQ(Look::at(rendered, i), redBold());
    EXPECT_TRUE(rendered.formatAt(5).properties().isEmpty());
    EXPECT_TRUE(rendered.formatAt(14).properties().isEmpty());
}

TEST(RichScript, TitleIsFoundBehindTheMarker)
{
    // The title "#" also occurs in the marker; the title's own character is the last one.
    AttributedText rich(QStringLiteral("## "), formatOf(italic()));
    rich.append(QStringLiteral("#"), formatOf(redBold()));
    const AttributedText rendered = RichScript::rendered(rich);
    ASSERT_EQ(rendered.text, QStringLiteral("#"));
    EXPECT_EQ(Look::at(rendered, 0), redBold());
}

TEST(RichScript, EmptyHeadingReadsKapitelWithoutAttributes)
{
    // The placeholder has no characters in the source to take a format from, so the red bold of
    // the marker must not reach it.
    const AttributedText rendered = RichScript::rendered(AttributedText(QStringLiteral("##   "), formatOf(redBold())));
    EXPECT_EQ(rendered.text, QStringLiteral("Kapitel"));
    EXPECT_TRUE(rendered.runs.isEmpty());
}

TEST(RichScript, CarriageReturnsStayWithTheirLine)
{
    const AttributedText rich(QStringLiteral("Eins\r\n> weg\r\nZwei\r"), formatOf(redBold()));
    const AttributedText rendered = RichScript::rendered(rich);
    ASSERT_EQ(rendered.text, QStringLiteral("Eins\r\nZwei\r"));
    // Position 4 is the carriage return after "Eins", 5 the line feed and 10 the last carriage
    // return. A carriage return is part of the line's content and keeps its format; a line feed
    // does not.
    EXPECT_EQ(Look::at(rendered, 4), redBold());
    EXPECT_TRUE(rendered.formatAt(5).properties().isEmpty());
    EXPECT_EQ(Look::at(rendered, 10), redBold());
}

TEST(RichScript, OrdinaryLinesKeepTheirRuns)
{
    AttributedText rich(QStringLiteral("a "));
    rich.append(QStringLiteral("fett"), formatOf(redBold()));
    rich.append(QStringLiteral(" b\n> Hinweis\nc"), formatOf(italic()));
    const AttributedText rendered = RichScript::rendered(rich);
    ASSERT_EQ(rendered.text, QStringLiteral("a fett b\nc"));
    EXPECT_TRUE(rendered.formatAt(0).properties().isEmpty());
    // The dropped line sits inside one italic run, which is therefore split: 6 is the blank before
    // b, 8 the unformatted line feed and 9 the c.
    EXPECT_EQ(Look::at(rendered, 2), redBold());
    EXPECT_EQ(Look::at(rendered, 6), italic());
    EXPECT_TRUE(rendered.formatAt(8).properties().isEmpty());
    EXPECT_EQ(Look::at(rendered, 9), italic());
}

TEST(RichScript, RendersAReadRtfDocument)
{
    QFile file(QStringLiteral(MIROVANE_TEST_DATA "/rtf/cocoa.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const AttributedText rich = mirovane::RtfReader::read(file.readAll());
    const AttributedText rendered = RichScript::rendered(rich);
    EXPECT_EQ(rendered.text, ChapterDocument(rich.text).text);
    const qsizetype title = rendered.text.indexOf(QStringLiteral("Einstieg"));
    // indexOf gives -1 when the title is missing, so the test stops before that value is used as a
    // position.
    ASSERT_GE(title, 0);
    EXPECT_TRUE(Look::at(rendered, title).bold);
    EXPECT_FALSE(rendered.text.contains(QStringLiteral("Licht an")));
}

} // namespace
