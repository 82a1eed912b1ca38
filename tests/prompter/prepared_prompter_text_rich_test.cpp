/*
 * Checks how the looks in a script's RTF reach the text that the prompter shows. Most tests build
 * RTF from pieces of text with looks, prepare it together with the plain source, and then read
 * back the character format found at a word. The expected results rest on a few rules: font family
 * and base size come from the settings, rich sizes are scaled against 15 points, and the rich text
 * counts for something only if it spells the same reading text as the source. The last test takes
 * the same path from a file import through the app model.
 */
#include "app/app_model.h"
#include "fakes/fake_file_chooser.h"
#include "model/chapter_document.h"
#include "model/rich_text_look.h"
#include "model/rtf_writer.h"
#include "prompter/font_points.h"
#include "prompter/prepared_prompter_text.h"
#include "prompter/styled_text_format.h"
#include "support/test_environment.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using test::formatAt;
using test::formatOf;
using test::Look;

// Expected sizes scale from this value with 15 points of rich text as the unit, so a run of 30
// points is expected at 30 * 48 / 15 = 96.
constexpr double kFontSize = 48;

// The half opacity is there to be found again as the alpha of the expected colours, both in the
// base colour and in a colour taken from the rich text.
PrompterSettings settings()
{
    PrompterSettings settings;
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.fontSize = kFontSize;
    settings.textOpacity = 0.5;
    return settings;
}

// Finds the first occurrence of the word in the reading text, so test words must not also occur
// earlier as part of another word. A missing word is reported by the expectation, but the lookup
// still goes on with position -1.
QTextCharFormat formatAt(const PreparedPrompterText& prepared, const QString& word)
{
    const qsizetype position = prepared.attributed().indexOf(word);
    EXPECT_GE(position, 0) << word.toStdString();
    return formatAt(prepared.attributedText(), position);
}

// White with the alpha of textOpacity in settings(). The two have to change together.
QColor baseColour()
{
    return QColor::fromRgbF(1, 1, 1, 0.5);
}

// Starts from 15 points, the size that maps to the base size, so a look that changes just one
// trait is expected at exactly kFontSize. Courier differs from the family in the settings, which
// shows that the script's family is not carried over. The parameter is a plain function pointer,
// so the lambdas passed in cannot capture.
Look look(void (*change)(Look&))
{
    Look result;
    result.family = QStringLiteral("Courier");
    result.size = 15;
    change(result);
    return result;
}

// Source text pieces with the looks they carry in the script's rich text.
QByteArray rtfOf(const std::vector<std::pair<QString, std::optional<Look>>>& pieces)
{
    // A piece without a look gets an empty format. It therefore has no size of its own in the RTF,
    // which matters for the expected points of such pieces.
    AttributedText text;
    for (const auto& [characters, style] : pieces)
        text.append(characters, style ? formatOf(*style) : QTextCharFormat());
    return RtfWriter::write(text);
}

PreparedPrompterText prepared(const QString& source, const QByteArray& rtf, PrompterSettings with = settings())
{
    PreparedPrompterText text;
    text.prepare(with, ChapterDocument(source), rtf, 1000);
    return text;
}

TEST(PreparedPrompterTextRich, ShowsTraitsSizeDecorationsAndColoursOnTheBaseFont)
{
    // The pieces below must join up to exactly this string, with the spaces and the line break,
    // because rich text that spells something else is dropped as a whole.
    const QString source = QStringLiteral("fett kursiv gross unter durch hinten rot\nweiss label schlicht");
    const QByteArray rtf = rtfOf({
        { QStringLiteral("fett "), look([](Look& l) { l.bold = true; }) },
        { QStringLiteral("kursiv "), look([](Look& l) { l.italic = true; }) },
        { QStringLiteral("gross "), look([](Look& l) { l.size = 30; }) },
        { QStringLiteral("unter "), look([](Look& l) { l.underline = true; }) },
        { QStringLiteral("durch "), look([](Look& l) { l.strike = true; }) },
        { QStringLiteral("hinten "), look([](Look& l) { l.background = qRgb(0, 0, 255); }) },
        { QStringLiteral("rot\n"), look([](Look& l) { l.foreground = qRgb(255, 0, 0); }) },
        { QStringLiteral("weiss "), look([](Look& l) { l.foreground = qRgb(250, 250, 250); }) },
        { QStringLiteral("label "), look([](Look& l) {
             // The label colour of the desktop's palette.
             l.foreground = QGuiApplication::palette().color(QPalette::Text).rgb();
         }) },
        { QStringLiteral("schlicht"), std::nullopt },
    });
    const PreparedPrompterText text = prepared(source, rtf);

    struct Case {
        const char* word;
        double points;
        bool bold;
        bool italic;
        bool underline;
        bool strike;
        std::optional<QRgb> background;
        QColor foreground;
    };
    const QColor red = QColor::fromRgbF(1, 0, 0, 0.5);
    // Red keeps its hue and takes on the text opacity. The near-white 250, 250, 250 and the
    // palette's text colour are both expected to give way to the base colour. "gross" comes to 96
    // points, "schlicht" to 12 * 48 / 15 = 38.4.
    const Case cases[] = {
        { "fett", kFontSize, true, false, false, false, std::nullopt, baseColour() },
        { "kursiv", kFontSize, false, true, false, false, std::nullopt, baseColour() },
        { "gross", 30 * kFontSize / 15, false, false, false, false, std::nullopt, baseColour() },
        { "unter", kFontSize, false, false, true, false, std::nullopt, baseColour() },
        { "durch", kFontSize, false, false, false, true, std::nullopt, baseColour() },
        { "hinten", kFontSize, false, false, false, false, qRgb(0, 0, 255), baseColour() },
        { "rot", kFontSize, false, false, false, false, std::nullopt, red },
        { "weiss", kFontSize, false, false, false, false, std::nullopt, baseColour() },
        { "label", kFontSize, false, false, false, false, std::nullopt, baseColour() },
        // Without a size of its own, RTF text is 12 points.
        { "schlicht", 12 * kFontSize / 15, false, false, false, false, std::nullopt, baseColour() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const QTextCharFormat format = formatAt(text, QString::fromLatin1(c.word));
        const QFont font = format.font();
        EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
        EXPECT_NEAR(fontPoints(font), c.points, 0.01);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(format.fontUnderline(), c.underline);
        EXPECT_EQ(format.fontStrikeOut(), c.strike);
        // Asks for the property itself, since background() returns a default brush when none is
        // set and its colour would not tell the two cases apart.
        EXPECT_EQ(format.hasProperty(QTextFormat::BackgroundBrush), c.background.has_value());
        if (c.background) {
            EXPECT_EQ(format.background().color().rgb(), *c.background);
        }
        EXPECT_EQ(format.foreground().color(), c.foreground);
    }
}

TEST(PreparedPrompterTextRich, RunsFollowTheReadingTextPastStageDirectionsAndMarkers)
{
    // The direction line and the heading marker drop out of the reading text, so positions shift:
    // "Zwei" starts at 21 in this source but at 10 in "Eins\nTeil\nZwei". Its red has to move
    // along with it.
    const QString source = QStringLiteral("Eins\n> Regie\n## Teil\nZwei");
    const QByteArray rtf = rtfOf({
        { QStringLiteral("Eins\n> "), std::nullopt },
        { QStringLiteral("Regie"), look([](Look& l) { l.foreground = qRgb(0, 160, 0); }) },
        { QStringLiteral("\n## Teil\n"), std::nullopt },
        { QStringLiteral("Zwei"), look([](Look& l) { l.foreground = qRgb(255, 0, 0); }) },
    });
    const PreparedPrompterText text = prepared(source, rtf);
    // Stops here on a mismatch, as the lookups below search this text for their words.
    ASSERT_EQ(text.attributed(), QStringLiteral("Eins\nTeil\nZwei"));
    EXPECT_EQ(formatAt(text, QStringLiteral("Eins")).foreground().color(), baseColour());
    EXPECT_EQ(formatAt(text, QStringLiteral("Zwei")).foreground().color(), QColor::fromRgbF(1, 0, 0, 0.5));
    // The heading keeps its role style.
    const QTextCharFormat heading = formatAt(text, QStringLiteral("Teil"));
    EXPECT_EQ(heading.foreground().color().rgb(), QColor::fromRgbF(0.25, 0.65, 1.0).rgb());
    EXPECT_NEAR(fontPoints(heading.font()), kFontSize * 1.2, 0.01);
}

TEST(PreparedPrompterTextRich, RichTextThatDoesNotSpellTheReadingTextIsNotShown)
{
    struct Case {
        const char* name;
        QByteArray rtf;
    };
    // Differs from the source below by nothing but the missing exclamation mark, which is enough
    // to have all of its looks refused.
    const QByteArray red = rtfOf({ { QStringLiteral("Hallo Welt\n## Ende"), look([](Look& l) {
                                        l.foreground = qRgb(255, 0, 0);
                                        l.bold = true;
                                    }) } });
    const Case cases[] = {
        { "another text", red },
        { "not RTF", "kein RTF" },
        { "empty", QByteArray() },
    };
    const QString source = QStringLiteral("Hallo Welt!\n## Ende");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreparedPrompterText text = prepared(source, c.rtf);
        const ChapterDocument document(source);
        // One format for the whole text plus one for each heading, so two here. A run copied from
        // the rich text would add to that count.
        EXPECT_EQ(text.attributedText().formats.size(), 1 + document.headingRanges.size());
        const QTextCharFormat hallo = formatAt(text, QStringLiteral("Hallo"));
        EXPECT_EQ(hallo.foreground().color(), baseColour());
        EXPECT_FALSE(hallo.font().bold());
        EXPECT_EQ(
            formatAt(text, QStringLiteral("Ende")).foreground().color().rgb(), QColor::fromRgbF(0.25, 0.65, 1.0).rgb());
    }
}

TEST(PreparedPrompterTextRich, TheTickerShowsRichTextOfSeveralLines)
{
    // In the horizontal layout the line break becomes a single space. The text keeps its length,
    // so the run at position 5 still covers "zwei", and the rich text must be accepted although it
    // contains a line break.
    PrompterSettings ticker = settings();
    ticker.layout.horizontal = true;
    const QByteArray rtf = rtfOf({
        { QStringLiteral("eins\n"), std::nullopt },
        { QStringLiteral("zwei"), look([](Look& l) { l.italic = true; }) },
    });
    const PreparedPrompterText text = prepared(QStringLiteral("eins\nzwei"), rtf, ticker);
    ASSERT_EQ(text.attributed(), QStringLiteral("eins zwei"));
    EXPECT_TRUE(formatAt(text, QStringLiteral("zwei")).font().italic());
}

TEST(PreparedPrompterTextRich, AnImportedCocoaScriptReachesTheStage)
{
    const QString folder = test::makeTempDir();
    AppModel model(folder);
    // The fake answers the file dialog with the test file, which lets importText() run without a
    // user. It has to be in place before the import starts.
    auto chooser = std::make_unique<test::FakeFileChooser>();
    chooser->filesToOpen = { QStringLiteral(MIROVANE_TEST_DATA "/rtf/cocoa.rtf") };
    model.setFileChooser(std::move(chooser));
    model.importText();
    ASSERT_FALSE(model.error().has_value());

    PreparedPrompterText text;
    // Uses the document and the RTF that the import left in the model, so this covers the reading
    // of the file as well as the preparation.
    text.prepare(settings(), model.document(), model.richTextData(), 1000);
    ASSERT_EQ(text.attributed(), model.document().text);
    const QTextCharFormat marked = formatAt(text, QStringLiteral("Hintergrund"));
    EXPECT_EQ(marked.background().color().rgb(), qRgb(255, 251, 0));
    // The rich text is set in 15 points, the prompter's base.
    EXPECT_NEAR(fontPoints(formatAt(text, QStringLiteral("Guten")).font()), kFontSize, 0.01);
    // "Code" is checked for the family from the settings, just like the hand-built pieces above.
    EXPECT_EQ(formatAt(text, QStringLiteral("Code")).font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(formatAt(text, QStringLiteral("Guten")).foreground().color(), baseColour());
}

} // namespace
} // namespace mirovane
