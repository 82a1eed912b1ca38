/*
 * Exercises RtfReader::read with RTF files from a fixture folder and with short hand-written
 * documents. One suite checks the text and the look of chosen snippets, another the characters
 * recovered from well-formed, odd and damaged input, and the remaining tests cover rejection,
 * double-byte characters, colours, defaults and group scope. Input that starts like RTF is
 * expected to yield what text can be recovered, while input without that start has to throw Error.
 */
#include "file_bytes.h"
#include "model/error.h"
#include "model/rtf_reader.h"
#include "rich_text_look.h"

#include <gtest/gtest.h>
#include <vector>

using mirovane::AttributedText;
using mirovane::Error;
namespace RtfReader = mirovane::RtfReader;
using mirovane::test::Look;

namespace {

QByteArray fixture(const char* name)
{
    return mirovane::test::readFile(QStringLiteral(MIROVANE_TEST_DATA "/rtf/") + QString::fromLatin1(name));
}

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

// Flags stay off and colours unset, so a comparison with this look also fails on an attribute that
// the reader should not have set.
Look look(const QString& family, double size)
{
    Look result;
    result.family = family;
    result.size = size;
    return result;
}

// The look must hold for the whole snippet. The test searches for the first occurrence, so a
// snippet has to be unique in the text or stand there first.
struct Expectation {
    QString snippet;
    Look look;
};

struct FixtureCase {
    const char* file;
    QString text;
    // May be empty, as for cp850.rtf and cp437.rtf, where the text alone is checked.
    std::vector<Expectation> looks;
};

void PrintTo(const FixtureCase& c, std::ostream* out)
{
    *out << c.file;
}

class RtfReaderFixture : public testing::TestWithParam<FixtureCase> { };

TEST_P(RtfReaderFixture, ReadsTextAndLooks)
{
    const FixtureCase& c = GetParam();
    const QByteArray data = fixture(c.file);
    // An empty fixture stops the test here, before read() would throw on it.
    ASSERT_FALSE(data.isEmpty()) << c.file;
    const AttributedText text = RtfReader::read(data);
    EXPECT_EQ(text.text, c.text);
    for (const Expectation& expected : c.looks) {
        const qsizetype at = text.text.indexOf(expected.snippet);
        ASSERT_GE(at, 0) << expected.snippet.toStdString();
        // Positions count UTF-16 units, so the emoji in cocoa.rtf is checked at both of its
        // surrogates.
        for (qsizetype i = at; i < at + expected.snippet.size(); ++i)
            EXPECT_EQ(Look::at(text, i), expected.look) << expected.snippet.toStdString() << " at " << i - at;
    }
}

// Changes a copy, so the base look can be reused by the following rows. The plain function pointer
// accepts lambdas as long as they capture nothing.
Look with(Look base, void (*change)(Look&))
{
    change(base);
    return base;
}

// The expected texts keep the "## " and "> " markers, because the reader returns the chapter
// source and RichScript removes them later. A line break inside a paragraph is expected as U+2028,
// as in word.rtf, and not as a line feed.
std::vector<FixtureCase> fixtureCases()
{
    const Look serif = look(QStringLiteral("Liberation Serif"), 12);
    const Look calibri = look(QStringLiteral("Calibri"), 11);
    const Look helvetica = look(QStringLiteral("Helvetica"), 15);
    return {
        { "libreoffice.rtf",
            QStringLiteral("Grüße aus Köln\n\n## Einstieg\n> Kamera wechseln\nEin unterstrichenes und ein "
                           "durchgestrichenes Wort, markiert, blau € und „Zitat“.\n"),
            {
                { QStringLiteral("Grüße aus Köln"), serif },
                { QStringLiteral("## Einstieg"),
                    with(look(QStringLiteral("Liberation Sans"), 14), [](Look& l) { l.bold = true; }) },
                { QStringLiteral("> Kamera wechseln"),
                    with(serif,
                        [](Look& l) {
                            l.italic = true;
                            l.foreground = rgb(255, 0, 0);
                        }) },
                { QStringLiteral("unterstrichenes"), with(serif, [](Look& l) { l.underline = true; }) },
                { QStringLiteral("durchgestrichenes"), with(serif, [](Look& l) { l.strike = true; }) },
                { QStringLiteral("markiert"), with(serif, [](Look& l) { l.background = rgb(255, 255, 0); }) },
                { QStringLiteral("blau"), with(serif, [](Look& l) { l.foreground = rgb(0, 0, 255); }) },
                { QStringLiteral(" € und „Zitat“."), serif },
            } },
        { "word.rtf",
            QStringLiteral("Schöne Grüße – € und ‘einfach’ fett, kursiv.\n## Einstieg\nZeile eins\u2028Zeile zwei "
                           "mit Marker Link\n"),
            {
                { QStringLiteral("Schöne Grüße – € und ‘einfach’ "), calibri },
                { QStringLiteral("fett"), with(calibri, [](Look& l) { l.bold = true; }) },
                { QStringLiteral("kursiv"), with(calibri, [](Look& l) { l.italic = true; }) },
                { QStringLiteral("## Einstieg"),
                    with(look(QStringLiteral("Calibri"), 16),
                        [](Look& l) {
                            l.bold = true;
                            l.foreground = rgb(255, 0, 0);
                        }) },
                { QStringLiteral("Marker"), with(calibri, [](Look& l) { l.background = rgb(255, 255, 0); }) },
                { QStringLiteral("Link"),
                    with(calibri,
                        [](Look& l) {
                            l.underline = true;
                            l.foreground = rgb(0, 0, 255);
                        }) },
            } },
        { "wordpad.rtf", QStringLiteral("Grüße aus München!\nRot und kursiv\n·\tPunkt eins\n·\tPunkt zwei\n€™ Ende\n"),
            {
                { QStringLiteral("Grüße aus "), calibri },
                { QStringLiteral("München"), with(calibri, [](Look& l) { l.bold = true; }) },
                { QStringLiteral("Rot und kursiv"),
                    with(calibri,
                        [](Look& l) {
                            l.italic = true;
                            l.foreground = rgb(255, 0, 0);
                        }) },
                { QStringLiteral("eins"), with(calibri, [](Look& l) { l.underline = true; }) },
                { QStringLiteral("Punkt zwei"), with(calibri, [](Look& l) { l.strike = true; }) },
                { QStringLiteral("€™"), with(calibri, [](Look& l) { l.foreground = rgb(0, 176, 80); }) },
            } },
        { "cocoa.rtf",
            QStringLiteral("Guten Morgen, schöne Grüße \U0001F600\n\n## Einstieg\n> Licht an\nText mit Hintergrund\n"
                           "Code\tmit Tab"),
            {
                { QStringLiteral("Guten Morgen, schöne Grüße \U0001F600"), helvetica },
                { QStringLiteral("## Einstieg"),
                    with(helvetica,
                        [](Look& l) {
                            l.bold = true;
                            l.foreground = rgb(251, 2, 7);
                        }) },
                { QStringLiteral("> Licht an"), with(helvetica, [](Look& l) { l.italic = true; }) },
                { QStringLiteral("Hintergrund"), with(helvetica, [](Look& l) { l.background = rgb(255, 251, 0); }) },
                { QStringLiteral("Code\tmit Tab"),
                    with(look(QStringLiteral("Menlo"), 15), [](Look& l) { l.background = rgb(255, 255, 255); }) },
            } },
        { "macroman.rtf", QStringLiteral("Grüße äöü ÄÖÜ €"),
            { { QStringLiteral("Grüße"), look(QStringLiteral("Helvetica"), 12) } } },
        { "cp1250.rtf", QStringLiteral("Příliš žluťoučký kůň\n"),
            { { QStringLiteral("Příliš"), look(QStringLiteral("Arial"), 10) } } },
        { "cp850.rtf", QStringLiteral("Grüße äöü\n"), {} },
        { "cp437.rtf", QStringLiteral("Grüße äöü\n"), {} },
        { "charsets.rtf", QStringLiteral("è č Привет あい\n"),
            { { QStringLiteral("č"), look(QStringLiteral("Arial CE"), 12) },
                { QStringLiteral("あい"), look(QStringLiteral("MS Gothic"), 12) } } },
    };
}

INSTANTIATE_TEST_SUITE_P(Producers, RtfReaderFixture, testing::ValuesIn(fixtureCases()));

// Pairs raw RTF bytes with the text to be recovered; formats are not compared.
struct TextCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name;
}

class RtfReaderText : public testing::TestWithParam<TextCase> { };

TEST_P(RtfReaderText, RecoversText)
{
    EXPECT_EQ(RtfReader::read(GetParam().rtf).text, GetParam().text);
}

// Nests depth groups with x at the innermost level and y after them. With 100000 levels, a reader
// that calls itself for each group could run out of stack. When closed is false, the one brace at
// the end closes just the innermost group and the document ends with the others open.
QByteArray deeplyNested(int depth, bool closed)
{
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(depth, '{');
    // The blank ends the control word and is not text, so the result is xy without a gap.
    rtf += "\\b x";
    if (closed)
        rtf += QByteArray(depth, '}');
    rtf += "y}";
    return rtf;
}

const TextCase textCases[] = {
    { "empty document", "{\\rtf1}", QString() },
    { "paragraphs and escapes", "{\\rtf1 a\\par\\par b\\tab c\\line d \\{\\}\\\\}",
        QStringLiteral("a\n\nb\tc\u2028d {}\\") },
    { "backslash line feed is a paragraph", "{\\rtf1 a\\\nb\\\r\nc}", QStringLiteral("a\nb\nc") },
    { "raw line breaks are ignored", "{\\rtf1 a\r\nb\nc}", QStringLiteral("abc") },
    { "control symbols", "{\\rtf1 a\\~b\\_c\\-d}", QStringLiteral("a\u00A0b\u2011c\u00ADd") },
    { "unicode with fallback", "{\\rtf1 \\u8364\\'80 \\uc2\\u8364 xyz}", QStringLiteral("€ €z") },
    { "negative unicode pair", "{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("\U0001F600") },
    { "unicode skip ends at a group", "{\\rtf1 {\\uc3\\u228}bc}", QStringLiteral("äbc") },
    { "literal high bytes",
        "{\\rtf1\\ansi Gr\xfc\xdf"
        "e}",
        QStringLiteral("Grüße") },
    { "unknown code page reads as 1252", "{\\rtf1\\ansi\\ansicpg99999 Gr\\'fc\\'dfe}", QStringLiteral("Grüße") },
    { "ignorable destination", "{\\rtf1 {\\*\\unknown hidden {nested}}shown}", QStringLiteral("shown") },
    { "unknown control word keeps its text", "{\\rtf1 {\\unknownword kept}}", QStringLiteral("kept") },
    { "field result without instruction", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}}",
        QStringLiteral("Link") },
    { "unicode pair reads once", "{\\rtf1 {\\upr{Gr\\'fc\\'dfe}{\\*\\ud{Gr\\u252\\'fc\\u223\\'dfe}}}}",
        QStringLiteral("Grüße") },
    { "truncated document", "{\\rtf1 {\\b Hallo", QStringLiteral("Hallo") },
    { "truncated control word", "{\\rtf1 a\\", QStringLiteral("a") },
    { "truncated hex byte", "{\\rtf1 a\\'4", QStringLiteral("a") },
    { "hex byte with one digit", "{\\rtf1 a\\'4 b}", QStringLiteral("a b") },
    { "bad hex digits", "{\\rtf1 a\\'zz}", QStringLiteral("azz") },
    { "text after the closing brace", "{\\rtf1 a}b}c", QStringLiteral("a") },
    { "huge numbers", "{\\rtf1\\fs99999999999999999999 a\\f99999999999 b\\cf-5 c\\uc-3 \\u228 e\\u99999999 f}",
        QStringLiteral("abcäef") },
    { "overlong control word", "{\\rtf1 \\" + QByteArray(40, 'a') + " b}", QStringLiteral("b") },
    { "binary data with braces", "{\\rtf1 a\\bin4 {}}{b}", QStringLiteral("ab") },
    { "binary length beyond the data", "{\\rtf1 a\\bin999999999 {}}", QStringLiteral("a") },
    { "negative binary length", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab") },
    { "picture is skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47{\\*\\blipuid 1234}0d0a}b}", QStringLiteral("ab") },
    { "deep nesting", deeplyNested(100000, true), QStringLiteral("xy") },
    { "deep nesting never closed", deeplyNested(100000, false), QStringLiteral("xy") },
};

INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderText, testing::ValuesIn(textCases));

TEST(RtfReader, RejectsWhatIsNotRtf)
{
    // Covers no data, plain text, a signature cut short, one that does not come first and one
    // without its opening brace.
    for (const QByteArray& data : { QByteArray(), QByteArray("Hallo"), QByteArray("{\\rt"),
             QByteArray("<html>{\\rtf1}"), QByteArray("\\rtf1 a}") }) {
        try {
            RtfReader::read(data);
            // Reached when read() returns without throwing. EXPECT_THROW would not do here,
            // because the fields of the error are checked as well.
            ADD_FAILURE() << data.toStdString();
        } catch (const Error& error) {
            EXPECT_EQ(error.domain, QString::fromLatin1(RtfReader::errorDomain));
            EXPECT_EQ(error.code, 1);
            EXPECT_FALSE(error.message.isEmpty());
        }
    }
}

TEST(RtfReader, CutOffDoubleByteCharacterStaysInItsPlace)
{
    // Charset 128 is Shift-JIS, where 82 opens a two-byte character and 82 A0 is あ. The first 82
    // is followed by a blank, which cannot be a second byte, so the blank and the a must survive
    // and the later pair must still decode.
    const QString text = RtfReader::read("{\\rtf1{\\fonttbl{\\f0\\fcharset128 G;}}\\f0 \\'82 a\\'82\\'a0}").text;
    // The lone lead byte is dropped or substituted, but never joins the bytes after it.
    EXPECT_LE(text.size(), 4);
    // These three characters plus at most one substitute for the lone byte make up the limit of 4.
    EXPECT_TRUE(text.endsWith(QStringLiteral(" aあ"))) << text.toStdString();
}

TEST(RtfReader, AcceptsLeadingByteOrderMarkAndBlanks)
{
    // A byte order mark, blanks and line breaks before the opening brace are skipped, whereas
    // other leading text gets the input rejected.
    EXPECT_EQ(RtfReader::read("\xEF\xBB\xBF \r\n{\\rtf1 a}").text, QStringLiteral("a"));
}

TEST(RtfReader, PlainResetsFormatsAndDefaultFontApplies)
{
    // \fs counts half points, so \fs40 is 20 points. The colour table opens with an empty entry
    // for index 0, which gives the colour 10, 20, 30 the index 1. \plain drops the formats and
    // goes back to the font chosen by \deff1, Courier New, at 12 points.
    const AttributedText text = RtfReader::read(
        "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red10\\green20\\blue30;}"
        "\\f0\\fs40\\b\\i\\ul\\strike\\cf1\\cb1 a\\plain b}");
    Look a = look(QStringLiteral("Arial"), 20);
    a.bold = a.italic = a.underline = a.strike = true;
    a.foreground = a.background = qRgb(10, 20, 30);
    EXPECT_EQ(Look::at(text, 0), a);
    EXPECT_EQ(Look::at(text, 1), look(QStringLiteral("Courier New"), 12));
}

TEST(RtfReader, ColourIndexOutsideTheTableOrAutomaticGivesNoColour)
{
    // The table holds three entries: 0 is empty, 1 is red and 2 is empty; 7 lies outside it.
    // Indexes other than 1 must leave the foreground unset and not turn it black.
    const AttributedText text
        = RtfReader::read("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;;}\\cf1 a\\cf2 b\\cf7 c\\cf0 d}");
    EXPECT_EQ(Look::at(text, 0).foreground, qRgb(255, 0, 0));
    EXPECT_FALSE(Look::at(text, 1).foreground);
    EXPECT_FALSE(Look::at(text, 2).foreground);
    EXPECT_FALSE(Look::at(text, 3).foreground);
}

TEST(RtfReader, GroupsRestoreFormats)
{
    // A closing brace brings back the formats from before its group: d loses the italic but stays
    // bold, and e is no longer bold.
    const AttributedText text = RtfReader::read("{\\rtf1 a{\\b b{\\i c}d}e}");
    EXPECT_EQ(text.text, QStringLiteral("abcde"));
    EXPECT_FALSE(Look::at(text, 0).bold);
    EXPECT_TRUE(Look::at(text, 1).bold);
    EXPECT_TRUE(Look::at(text, 2).bold && Look::at(text, 2).italic);
    EXPECT_TRUE(Look::at(text, 3).bold && !Look::at(text, 3).italic);
    EXPECT_FALSE(Look::at(text, 4).bold);
}

} // namespace
