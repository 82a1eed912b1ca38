/*
 * Checks how rich text passes through the model: import from RTF, editing, added chapters and
 * export. A script holds plain text and optional RTF bytes, and the tests read those bytes back
 * with RtfReader to compare text and per-character looks with what went in. Imports and exports go
 * through a fake chooser whose paths are set beforehand. The library starts with one welcome
 * script, so imported scripts begin at index 1.
 */
#include "app/app_model.h"
#include "model/rich_text_look.h"
#include "model/rtf_reader.h"
#include "support/chooser_model_fixture.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace mirovane;
using test::formatOf;
using test::Look;

namespace {

const QString kImportFailed = QStringLiteral("Import fehlgeschlagen: ");
const QString kExportFailed = QStringLiteral("Export fehlgeschlagen: ");

// MIROVANE_TEST_DATA must expand to a string literal, because it is joined to the next literal at
// compile time.
QString fixture(const char* name)
{
    return QStringLiteral(MIROVANE_TEST_DATA "/rtf/") + QString::fromLatin1(name);
}

// The rich text a script keeps, as the codec reads it back.
AttributedText storedRichText(const Script& script)
{
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    // Missing data is recorded as a failure and then read as empty bytes.
    EXPECT_TRUE(script.richTextData.has_value());
    return RtfReader::read(script.richTextData.value_or(QByteArray()));
}

// The writer sets characters without a family in its first table font.
Look written(Look look)
{
    // Only an empty family is replaced; size, weight and colour must come back unchanged.
    if (look.family.isEmpty())
        look.family = QStringLiteral("Helvetica");
    return look;
}

// Pass the text read back from RTF as actual and the source as expected, since only expected goes
// through written(). Equal texts are asserted first, so each index is valid in both.
void expectSameLooks(const AttributedText& actual, const AttributedText& expected)
{
    ASSERT_EQ(actual.text, expected.text);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Look::at(actual, i), written(Look::at(expected, i))) << "at " << i;
}

Look red(double size = 15)
{
    Look look;
    // Names the family that written() would fill in, so this look can also be compared directly
    // after a round trip.
    look.family = QStringLiteral("Helvetica");
    look.size = size;
    look.bold = true;
    look.foreground = qRgb(255, 0, 0);
    return look;
}

class RichScripts : public test::ChooserModelFixture {
protected:
    void importFiles(const QStringList& paths)
    {
        chooser->filesToOpen = paths;
        model.importText();
    }

    // Needs a selection: value() throws on an empty optional.
    const Script& selected() const { return model.library().scripts.at(model.selectedIndex().value()); }
};

} // namespace

// Two good files are followed by one that fails. With the welcome script that makes three, and the
// selection must stay on index 2, the last file that worked.
TEST_F(RichScripts, ImportGoesOnPastAFailureAndLeavesTheLastGoodFileSelected)
{
    const QString a = writeFile(QStringLiteral("a.txt"), "Erster Text");
    const QString b = writeFile(QStringLiteral("b.rtf"), readFile(fixture("wordpad.rtf")));
    // The bytes are Latin-1 and not valid UTF-8. The literal is split because "\xdfe" would read
    // the e as a further hex digit.
    const QString c = writeFile(QStringLiteral("c.txt"),
        "Gr\xfc\xdf"
        "e");
    importFiles({ a, b, c });

    const QList<Script>& scripts = model.library().scripts;
    ASSERT_EQ(scripts.size(), 3);
    EXPECT_EQ(scripts[1].title, QStringLiteral("a"));
    EXPECT_FALSE(scripts[1].richTextData.has_value());
    EXPECT_EQ(scripts[2].title, QStringLiteral("b"));
    EXPECT_EQ(scripts[2].text, RtfReader::read(readFile(b)).text);
    EXPECT_TRUE(scripts[2].richTextData.has_value());
    EXPECT_EQ(model.selectedIndex(), 2);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(kImportFailed));
    // Only the prefix is fixed; the length check makes sure that some reason follows it.
    EXPECT_GT(model.error()->size(), kImportFailed.size());
}

// RichScripts is already a test fixture, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class RichImportOfProducer : public RichScripts, public ::testing::WithParamInterface<const char*> { };

TEST_P(RichImportOfProducer, KeepsTheTextAndEveryLook)
{
    const QString path = fixture(GetParam());
    importFiles({ path });
    // The dereference after << runs only when the assertion fails, which is when an error exists.
    ASSERT_FALSE(model.error().has_value()) << model.error()->toStdString();

    // The expected value is the fixture read directly. The comparison therefore covers what import
    // and storing do to the text, not whether RtfReader understood the file.
    const AttributedText read = RtfReader::read(readFile(path));
    const Script& script = selected();
    EXPECT_EQ(script.title, QFileInfo(path).completeBaseName());
    // The title comes from the file name only; a first line "# " stays in the text.
    EXPECT_EQ(script.text, read.text);
    expectSameLooks(storedRichText(script), read);
    EXPECT_EQ(model.document().text, ChapterDocument(read.text).text);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RichImportOfProducer,
    ::testing::Values("cocoa.rtf", "word.rtf", "libreoffice.rtf", "wordpad.rtf", "macroman.rtf", "cp1250.rtf",
        "cp437.rtf", "cp850.rtf", "charsets.rtf"));

TEST_F(RichScripts, CocoaHeadingsAndStageDirectionsBecomeTheDocument)
{
    importFiles({ fixture("cocoa.rtf") });
    const ChapterDocument& document = model.document();
    // Asserted, not expected, because the next line reads index 1.
    ASSERT_EQ(document.chapters.size(), 2);
    EXPECT_EQ(document.chapters[1].title, QStringLiteral("Einstieg"));
    EXPECT_FALSE(document.text.contains(QStringLiteral("Licht an")));
}

TEST_F(RichScripts, RtfThatCannotBeReadIsReportedAndChangesNothing)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The RTF header has to stand complete at the very start: "{\\rt" stops too early, and the
    // HTML case has a full header but other bytes before it. An empty file fails in the same way.
    const Case cases[] = {
        { "plain words", "Hallo" },
        { "empty file", QByteArray() },
        { "cut-off header", "{\\rt" },
        { "html", "<html>{\\rtf1 x}</html>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared in each round, so that an error left by the previous case cannot satisfy this
        // one.
        model.setError(std::nullopt);
        const Library before = model.library();
        importFiles({ writeFile(QStringLiteral("kaputt.rtf"), c.bytes) });
        EXPECT_EQ(model.library(), before);
        EXPECT_EQ(model.error(), kImportFailed + QStringLiteral("Die Datei ist kein RTF-Dokument."));
    }

    model.setError(std::nullopt);
    // A missing file fails on reading, before its format matters, so only the prefix is compared
    // here.
    importFiles({ folder + QStringLiteral("/fehlt.rtf") });
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(kImportFailed));
    EXPECT_GT(model.error()->size(), kImportFailed.size());
}

TEST_F(RichScripts, DamagedRtfImportsTheTextThatCouldBeRecovered)
{
    struct Case {
        const char* name;
        const char* file;
        QByteArray bytes;
        QString text;
    };
    // The text column is a prefix that must survive. In the first case the open bold group ends
    // with the file, and "Hallo " and "Welt" still join up. The last case also shows that the
    // extension is matched without regard to case; its \\'df is ß.
    const Case cases[] = {
        { "cut off inside a group", "a.rtf", "{\\rtf1\\ansi Hallo {\\b Welt", QStringLiteral("Hallo Welt") },
        { "too many closing braces", "b.rtf", "{\\rtf1 Eins}}} Zwei}", QStringLiteral("Eins") },
        { "nonsense parameters", "c.rtf", "{\\rtf1\\fs-999999999999\\cf77\\f9 Text\\u-99999999999?}",
            QStringLiteral("Text") },
        { "upper-case extension", "D.RTF", "{\\rtf1\\ansi Gro\\'df}", QStringLiteral("Groß") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model.setError(std::nullopt);
        const QString path = writeFile(QString::fromLatin1(c.file), c.bytes);
        const AttributedText recovered = RtfReader::read(c.bytes);
        importFiles({ path });
        EXPECT_FALSE(model.error().has_value());
        EXPECT_EQ(selected().title, QFileInfo(path).completeBaseName());
        EXPECT_EQ(selected().text, recovered.text);
        // Without this fixed prefix the test would pass even if the reader recovered nothing,
        // since the other checks compare against the reader itself.
        EXPECT_TRUE(selected().text.startsWith(c.text)) << selected().text.toStdString();
        EXPECT_EQ(storedRichText(selected()).text, recovered.text);
    }
}

TEST_F(RichScripts, UpdatingRichTextKeepsTextAndRtfInStep)
{
    AttributedText rich;
    rich.append(QStringLiteral("## Teil"), formatOf(red()));
    // Mixes characters that RTF must escape or encode: umlauts, an emoji outside the basic plane,
    // braces and a backslash. No format is given, so the family comes back as Helvetica through
    // written().
    rich.append(QStringLiteral("\nGrüße 😀 {x}\\\r\n> Hinweis"));
    model.setPlaying(true);
    model.setCurrentChapterIndex(2);

    model.updateRichText(rich);
    EXPECT_EQ(model.text(), rich.text);
    expectSameLooks(storedRichText(selected()), rich);
    EXPECT_FALSE(model.playing());
    // A rich edit stops playback but keeps the chapter index, whereas updateText() sets it back to
    // 0.
    EXPECT_EQ(model.currentChapterIndex(), 2);
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));

    model.updateText(QStringLiteral("schlicht"));
    EXPECT_FALSE(model.richTextData().has_value());
}

TEST_F(RichScripts, UpdatingRichTextWithoutASelectionDoesNothing)
{
    model.select(std::nullopt);
    // Copied after deselecting, because the selection is itself part of the library.
    const Library before = model.library();
    model.updateRichText(AttributedText(QStringLiteral("x")));
    EXPECT_EQ(model.library(), before);
}

TEST_F(RichScripts, AChapterAddedToRichTextIsAppendedInWhiteSystemFont)
{
    AttributedText rich;
    rich.append(QStringLiteral("Hallo"), formatOf(red(20)));
    model.updateRichText(rich);

    model.addChapter(QStringLiteral("  Teil\nzwei "));
    // The title's outer spaces go and its line break becomes one space. A blank line separates the
    // heading from the existing text.
    const QString expected = QStringLiteral("Hallo\n\n## Teil zwei\n");
    EXPECT_EQ(model.text(), expected);
    const AttributedText stored = storedRichText(selected());
    ASSERT_EQ(stored.text, expected);
    EXPECT_EQ(Look::at(stored, 0), red(20));
    Look appended;
    appended.family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    appended.size = 15;
    appended.foreground = qRgb(255, 255, 255);
    // Starts at offset 5, just after "Hallo", so the separating line breaks must carry the
    // appended look too.
    for (qsizetype i = rich.size(); i < expected.size(); ++i)
        EXPECT_EQ(Look::at(stored, i), appended) << "at " << i;
    const QList<Chapter>& chapters = model.document().chapters;
    // "Hallo" before the first heading counts as a chapter of its own, which puts the new one at
    // index 1.
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(model.currentChapterIndex(), 1);
    EXPECT_EQ(model.requestedChapterStart(), chapters[1].start);

    // With empty text there is nothing to separate, so no line breaks come before the heading.
    model.updateRichText(AttributedText());
    model.addChapter(QStringLiteral("Start"));
    EXPECT_EQ(model.text(), QStringLiteral("## Start\n"));
    EXPECT_EQ(storedRichText(selected()).text, QStringLiteral("## Start\n"));
}

// Bytes that are not RTF cannot be extended. The chapter goes into the plain text and the bytes
// are dropped, so that the two do not disagree.
TEST_F(RichScripts, AChapterAddedToUnreadableRichTextDropsIt)
{
    model.updateText(QStringLiteral("Hallo"));
    model.updateLibrary([](Library& library) { library.scripts[0].richTextData = QByteArray("kein RTF"); });
    model.addChapter(QStringLiteral("Teil"));
    EXPECT_EQ(model.text(), QStringLiteral("Hallo\n\n## Teil\n"));
    EXPECT_FALSE(model.richTextData().has_value());
    EXPECT_EQ(model.currentChapterIndex(), 1);
}

TEST_F(RichScripts, RichExportWithoutRichTextWritesThePlainTextAsRtf)
{
    const QString text = QStringLiteral("Grüße {x} \\ 😀\n## Schluss\n\tEnde");
    model.add(QStringLiteral("Rede"), text);
    chooser->saveAddress = folder + QStringLiteral("/rede.rtf");
    model.exportText(true);
    EXPECT_FALSE(model.error().has_value());
    const AttributedText back = RtfReader::read(readFile(chooser->saveAddress));
    EXPECT_EQ(back.text, text);
    // The RTF is generated for the file alone; exporting must not turn a plain script into a rich
    // one.
    EXPECT_FALSE(model.richTextData().has_value());
}

TEST_F(RichScripts, ImportedRichTextExportsItsOwnBytes)
{
    importFiles({ fixture("word.rtf") });
    chooser->saveAddress = folder + QStringLiteral("/word-kopie.rtf");
    model.exportText(true);
    EXPECT_FALSE(model.error().has_value());
    // Compares with the bytes the script stores, not with the fixture. The next check then ties
    // those bytes back to the fixture by text and looks.
    EXPECT_EQ(readFile(chooser->saveAddress), *model.richTextData());
    expectSameLooks(RtfReader::read(readFile(chooser->saveAddress)), RtfReader::read(readFile(fixture("word.rtf"))));
}

TEST_F(RichScripts, RichExportFailuresAreReported)
{
    chooser->saveAddress = folder + QStringLiteral("/no/such/folder/x.rtf");
    model.exportText(true);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(kExportFailed));
    EXPECT_GT(model.error()->size(), kExportFailed.size());
}
