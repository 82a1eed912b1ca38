/*
 * Checks RtfWriter by reading its output back, mostly with RtfReader and once with LibreOffice.
 * compose() builds an AttributedText from pieces, write() turns it into RTF bytes, and the text
 * and the Look at each position are compared with the original. Since a writer and a reader could
 * share a mistake, one test looks at the raw bytes.
 */
#include "model/rtf_reader.h"
#include "model/rtf_writer.h"
#include "rich_text_look.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

using mirovane::AttributedText;
namespace RtfReader = mirovane::RtfReader;
namespace RtfWriter = mirovane::RtfWriter;
using mirovane::test::formatOf;
using mirovane::test::Look;

namespace {

using Piece = std::pair<QString, std::optional<Look>>;

// A piece without a Look gets a format with no properties at all. That differs from a default
// Look, for which formatOf would write 12 points into the format.
AttributedText compose(const std::vector<Piece>& pieces)
{
    AttributedText text;
    for (const auto& [characters, look] : pieces)
        text.append(characters, look ? formatOf(*look) : QTextCharFormat());
    return text;
}

Look styled(const QString& family, double size, void (*change)(Look&) = nullptr)
{
    Look look;
    look.family = family;
    look.size = size;
    if (change)
        change(look);
    return look;
}

struct RoundTripCase {
    const char* name;
    std::vector<Piece> pieces;
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class RtfRoundTrip : public testing::TestWithParam<RoundTripCase> { };

TEST_P(RtfRoundTrip, KeepsTextAndEveryRunAttribute)
{
    const AttributedText original = compose(GetParam().pieces);
    const QByteArray rtf = RtfWriter::write(original);
    const AttributedText back = RtfReader::read(rtf);
    // A different text would shift the positions compared below, so the test stops here and prints
    // the RTF.
    ASSERT_EQ(back.text, original.text) << rtf.toStdString();
    for (qsizetype i = 0; i < original.size(); ++i) {
        // Text without a font is expected back in Helvetica, and an open size counts as 12 points
        // on both sides through the default in Look.
        Look expected = Look::at(original, i);
        if (expected.family.isEmpty())
            expected.family = QStringLiteral("Helvetica");
        EXPECT_EQ(Look::at(back, i), expected) << "at " << i;
    }
}

// Collects characters that are awkward in RTF: its own syntax characters, separators, control
// characters including NUL, 0x81, which Windows-1252 leaves undefined, and letters outside that
// code page. The string must come back unchanged, so U+2028, U+2029 and CR LF may not be merged
// into one kind of break.
QString specialCharacters()
{
    QString text = QStringLiteral("{a}\\b\tc\u2028d\u2029e\r\nf\u00A0g\u00ADh");
    text += QChar(0x01);
    text += QStringLiteral("i\x7Fj€Ωſ‰");
    text += QChar(0x81);
    text += QChar(0);
    text += QStringLiteral("\\par \\u228 ;");
    return text;
}

// The odd font name would break the font table if written as it is, because a semicolon ends an
// entry there and braces and backslashes are syntax. The size 13.5 fits RTF's half points as 27; a
// size between those steps could not come back equal.
const RoundTripCase roundTripCases[] = {
    { "umlauts",
        { { QStringLiteral("Grüße aus "), styled(QStringLiteral("DejaVu Sans"), 15) },
            { QStringLiteral("Köln"), styled(QStringLiteral("DejaVu Sans"), 15, [](Look& l) { l.bold = true; }) },
            { QStringLiteral(" – „schön“ ÄÖÜß"), styled(QStringLiteral("DejaVu Sans"), 15) } } },
    { "astral characters",
        { { QStringLiteral("Hallo "), std::nullopt },
            { QStringLiteral("\U0001F600 Welt"),
                styled(QStringLiteral("Helvetica"), 12, [](Look& l) { l.foreground = qRgb(255, 0, 0); }) },
            { QStringLiteral(" \U0001D11E Ende"), std::nullopt } } },
    { "empty paragraphs",
        { { QStringLiteral("\n\nEins\n\n\n"), std::nullopt },
            { QStringLiteral("Zwei\n\n"),
                styled(QStringLiteral("DejaVu Serif"), 20, [](Look& l) { l.italic = true; }) } } },
    { "headings and stage directions",
        { { QStringLiteral("## "), std::nullopt },
            { QStringLiteral("Einstieg"),
                styled(QStringLiteral("DejaVu Sans"), 18,
                    [](Look& l) {
                        l.bold = true;
                        l.foreground = qRgb(64, 166, 255);
                    }) },
            { QStringLiteral("\n"), std::nullopt },
            { QStringLiteral("> Kamera wechseln"),
                styled(QStringLiteral("DejaVu Sans"), 15,
                    [](Look& l) {
                        l.italic = true;
                        l.foreground = qRgb(255, 158, 31);
                        l.background = qRgb(255, 240, 220);
                    }) },
            { QStringLiteral("\nText"), styled(QStringLiteral("DejaVu Sans"), 15) } } },
    { "every attribute",
        { { QStringLiteral("unter"),
              styled(QStringLiteral("DejaVu Serif"), 13.5, [](Look& l) { l.underline = true; }) },
            { QStringLiteral("durch"), styled(QStringLiteral("DejaVu Serif"), 13.5, [](Look& l) { l.strike = true; }) },
            { QStringLiteral("alles"),
                styled(QStringLiteral("Font; with {odd} name\\"), 72,
                    [](Look& l) {
                        l.bold = l.italic = l.underline = l.strike = true;
                        l.foreground = qRgb(1, 2, 3);
                        l.background = qRgb(250, 251, 252);
                    }) },
            { QStringLiteral("hintergrund"),
                styled(QStringLiteral("Helvetica"), 9, [](Look& l) { l.background = qRgb(0, 0, 0); }) } } },
    { "special characters", { { specialCharacters(), std::nullopt } } },
    { "plain text", { { QStringLiteral("Nur Text\nohne Formate"), std::nullopt } } },
    { "empty", {} },
};

INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, testing::ValuesIn(roundTripCases));

TEST(RtfWriter, WritesSevenBitRtfWithTables)
{
    const QByteArray rtf = RtfWriter::write(compose({ { QStringLiteral("Grüße \U0001F600"),
        styled(QStringLiteral("DejaVu Sans"), 15, [](Look& l) { l.foreground = qRgb(255, 0, 0); }) } }));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(rtf.endsWith('}'));
    EXPECT_TRUE(rtf.contains("{\\fonttbl"));
    // The empty first entry is the automatic colour, so red gets index 1.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;}"));
    // char may be signed, and then a byte such as 0xFC would be negative and pass the comparison;
    // the cast makes it 252.
    for (const char byte : rtf)
        EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
}

TEST(RtfWriter, WritesADocumentsParagraphs)
{
    QTextDocument document;
    AttributedText(QStringLiteral("Eins\nZwei"), formatOf(styled(QStringLiteral("DejaVu Sans"), 15))).writeTo(document);
    const AttributedText back = RtfReader::read(RtfWriter::write(document));
    EXPECT_EQ(back.text, QStringLiteral("Eins\nZwei"));
    // The paragraphs come back joined by a single line feed with none at the end, so position 5 is
    // the Z of "Zwei".
    EXPECT_EQ(Look::at(back, 5), styled(QStringLiteral("DejaVu Sans"), 15));
}

// Another program reads what we write: LibreOffice, when it is installed.
TEST(RtfWriter, LibreOfficeReadsTheText)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice is not installed";
    const QString folder = mirovane::test::makeTempDir(QStringLiteral("soffice"));
    const QString text = QStringLiteral("Grüße aus Köln\n## Einstieg\n\U0001F600 Ende");
    QFile file(folder + QStringLiteral("/probe.rtf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(RtfWriter::write(
        compose({ { text, styled(QStringLiteral("DejaVu Sans"), 15, [](Look& l) { l.bold = true; }) } })));
    // Closing flushes the data, which has to be complete before the other process opens the file.
    file.close();
    QProcess process;
    // LibreOffice names the result after its input, hence probe.txt in the same folder.
    process.start(soffice,
        { QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
            QStringLiteral("--outdir"), folder, file.fileName() });
    // Allows two minutes. The call also returns false when the program could not be started.
    ASSERT_TRUE(process.waitForFinished(120000));
    QFile converted(folder + QStringLiteral("/probe.txt"));
    ASSERT_TRUE(converted.open(QIODevice::ReadOnly));
    QString read = QString::fromUtf8(converted.readAll());
    // The exported text may start with a byte order mark, use CRLF and end with a line feed, so
    // these are evened out before the comparison.
    read.remove(QChar(0xFEFF));
    read.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(read.trimmed(), text);
}

} // namespace
