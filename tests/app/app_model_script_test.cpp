/*
 * Covers the model's script operations: selecting, adding, deleting, editing, adding chapters, and
 * plain import and export. Each test starts from a library holding only the "Willkommen" script
 * and acts through the model's public calls, with a fake chooser in place of file panels. Failures
 * are read from model.error(), which stays set until a test clears it. Several tests compare whole
 * Library copies to show that a call changed nothing.
 */
#include "app/app_model.h"
#include "support/chooser_model_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mirovane;

namespace {

class Scripts : public test::ChooserModelFixture {
protected:
    void emptyLibrary()
    {
        // Clears the selected ID together with the scripts; otherwise it would name a script that
        // is gone, which is a separate case tested below.
        model.updateLibrary([](Library& library) {
            library.scripts.clear();
            library.selectedID.reset();
        });
    }
};

} // namespace

TEST_F(Scripts, WithoutASelectionTheReadersAreEmpty)
{
    emptyLibrary();
    EXPECT_FALSE(model.selectedIndex().has_value());
    // A placeholder for display; no script has this title.
    EXPECT_EQ(model.title(), QStringLiteral("Kein Text"));
    EXPECT_EQ(model.text(), QString());
    EXPECT_FALSE(model.richTextData().has_value());
    EXPECT_TRUE(model.document().chapters.isEmpty());

    // Without a selection the three editing calls below must leave the library equal to this copy.
    const Library before = model.library();
    model.addChapter(QStringLiteral("Teil"));
    model.updateText(QStringLiteral("x"));
    model.deleteSelected();
    EXPECT_EQ(model.library(), before);
}

// select() stores the ID without checking it. selectedIndex() then finds no match, so the readers
// act as if nothing were selected while selectedID stays set.
TEST_F(Scripts, ASelectionNamingNoScriptCountsAsNone)
{
    model.select(QUuid::createUuid());
    EXPECT_FALSE(model.selectedIndex().has_value());
    EXPECT_EQ(model.title(), QStringLiteral("Kein Text"));
    EXPECT_TRUE(model.library().selectedID.has_value());
}

TEST_F(Scripts, SelectingResetsTheTransport)
{
    model.add(QStringLiteral("Zwei"), QStringLiteral("zweiter Text"));
    // Kept as a copy, because the select() below overwrites selectedID.
    const QUuid second = *model.library().selectedID;
    model.setPlaying(true);
    model.setProgress(0.7);
    // The ID's value does not matter, only that selecting changes it.
    const QUuid resetBefore = model.resetID();

    model.select(model.library().scripts[0].id);
    EXPECT_FALSE(model.playing());
    EXPECT_EQ(model.progress(), 0.0);
    EXPECT_NE(model.resetID(), resetBefore);
    EXPECT_EQ(model.title(), QStringLiteral("Willkommen"));
    model.select(second);
    EXPECT_EQ(model.text(), QStringLiteral("zweiter Text"));
}

TEST_F(Scripts, AddAppendsAndSelects)
{
    model.add(QStringLiteral("Neu"), QStringLiteral("Hallo"));
    ASSERT_EQ(model.library().scripts.size(), 2);
    const Script& added = model.library().scripts.last();
    EXPECT_EQ(added.title, QStringLiteral("Neu"));
    EXPECT_EQ(added.text, QStringLiteral("Hallo"));
    EXPECT_FALSE(added.richTextData.has_value());
    EXPECT_NE(added.id, model.library().scripts.first().id);
    EXPECT_EQ(model.selectedIndex(), 1);
    // Adding does not wait for the disk; the message says that the save is still to come.
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));
}

// The order is Willkommen, B, C with B selected. Deleting B must select Willkommen at index 0 and
// not the neighbour C. Two more deletions empty the library, and the selection goes with the last
// script.
TEST_F(Scripts, DeletingSelectsTheFirstRemainingScript)
{
    model.add(QStringLiteral("B"), QString());
    const QUuid b = *model.library().selectedID;
    model.add(QStringLiteral("C"), QString());
    model.select(b);
    model.deleteSelected();
    ASSERT_EQ(model.library().scripts.size(), 2);
    EXPECT_EQ(model.title(), QStringLiteral("Willkommen"));

    model.deleteSelected();
    model.deleteSelected();
    EXPECT_TRUE(model.library().scripts.isEmpty());
    EXPECT_FALSE(model.library().selectedID.has_value());
}

TEST_F(Scripts, PlainEditingDropsTheRichTextAndStops)
{
    // Puts RTF bytes on the script directly, so that there is something for the plain edit to
    // drop.
    model.updateLibrary([](Library& library) { library.scripts[0].richTextData = QByteArray("{\\rtf1 x}"); });
    model.setPlaying(true);
    model.setCurrentChapterIndex(2);
    model.updateText(QStringLiteral("Neuer Text"));
    EXPECT_EQ(model.text(), QStringLiteral("Neuer Text"));
    EXPECT_FALSE(model.richTextData().has_value());
    EXPECT_FALSE(model.playing());
    // New plain text may have other chapters, so the index goes from 2 back to 0.
    EXPECT_EQ(model.currentChapterIndex(), 0);
}

TEST_F(Scripts, AddingAChapter)
{
    model.updateText(QStringLiteral("Hallo"));
    model.addChapter(QStringLiteral("  Teil\nzwei "));
    EXPECT_EQ(model.text(), QStringLiteral("Hallo\n\n## Teil zwei\n"));
    const QList<Chapter>& chapters = model.document().chapters;
    // Must hold before last() is called, which is not allowed on an empty list.
    ASSERT_FALSE(chapters.isEmpty());
    EXPECT_EQ(chapters.last().title, QStringLiteral("Teil zwei"));
    EXPECT_EQ(model.currentChapterIndex(), chapters.size() - 1);
    EXPECT_EQ(model.requestedChapterStart(), chapters.last().start);

    model.updateText(QString());
    model.addChapter(QStringLiteral("Start"));
    EXPECT_EQ(model.text(), QStringLiteral("## Start\n"));

    const QString before = model.text();
    // Only whitespace is left of this title, so it shrinks to nothing and no heading is written.
    model.addChapter(QStringLiteral(" \n \t"));
    EXPECT_EQ(model.text(), before);
}

TEST_F(Scripts, TheDocumentIsParsedOncePerText)
{
    model.updateText(QStringLiteral("## Eins\nText"));
    // Keeps the address of the parsed text's buffer. Getting the same address from the next call
    // shows that the parsed document was reused and not built again.
    const QChar* first = model.document().text.constData();
    EXPECT_EQ(model.document().text.constData(), first);
    EXPECT_EQ(model.document().chapters.size(), 1);

    model.updateText(QStringLiteral("## Eins\nText\n## Zwei\nMehr"));
    EXPECT_EQ(model.document().chapters.size(), 2);

    // Adding also selects, so the cached document must not outlive a change of script either: the
    // empty text has no chapters.
    model.add(QStringLiteral("Leer"), QString());
    EXPECT_TRUE(model.document().chapters.isEmpty());
}

TEST_F(Scripts, ImportMakesAScriptPerReadableFile)
{
    const QString a = writeFile(QStringLiteral("a.txt"), QStringLiteral("Grüße aus der Datei").toUtf8());
    // Latin-1 bytes that fail as UTF-8, placed second so that the files after it show the import
    // goes on. The split keeps the e out of the hex escape.
    const QString c = writeFile(QStringLiteral("c.txt"),
        "Gr\xfc\xdf"
        "e in Latin-1");
    // Only the last extension is cut off, which leaves "notes.v2". The heading inside does not
    // become the title, unlike in the inbox import.
    const QString d = writeFile(QStringLiteral("notes.v2.md"), "# Titel");
    // A leading dot is part of the name: these two have no extension and are read as text.
    const QString e = writeFile(QStringLiteral(".notizen"), "versteckt");
    // These bytes would be refused as RTF, so a successful import proves that the file was read as
    // text.
    const QString f = writeFile(QStringLiteral(".rtf"), "kein RTF");
    chooser->filesToOpen = { a, c, d, e, f };

    model.importText();
    EXPECT_EQ(chooser->lastOpenTypes,
        (QList<platform::FileChooser::FileType> {
            platform::FileChooser::FileType::plainText, platform::FileChooser::FileType::richText }));
    const QList<Script>& scripts = model.library().scripts;
    // The welcome script plus four of the five files. The unreadable one leaves no gap, so
    // notes.v2 follows directly at index 2.
    ASSERT_EQ(scripts.size(), 5);
    EXPECT_EQ(scripts[1].title, QStringLiteral("a"));
    EXPECT_EQ(scripts[1].text, QStringLiteral("Grüße aus der Datei"));
    EXPECT_EQ(scripts[2].title, QStringLiteral("notes.v2"));
    EXPECT_EQ(scripts[3].title, QStringLiteral(".notizen"));
    EXPECT_EQ(scripts[4].title, QStringLiteral(".rtf"));
    EXPECT_EQ(scripts[4].text, QStringLiteral("kein RTF"));
    EXPECT_FALSE(scripts[4].richTextData.has_value());
    EXPECT_EQ(model.selectedIndex(), 4);
    // The error from the second file must survive the three successful imports after it.
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Import fehlgeschlagen: ")));
    EXPECT_GT(model.error()->size(), QStringLiteral("Import fehlgeschlagen: ").size());
}

TEST_F(Scripts, ImportFailuresChangeNothing)
{
    // Both helpers create their file and return its path, so they can be used inside the table.
    // They use EXPECT because ASSERT cannot be used in a lambda that returns a value.
    const auto fifo = [&](const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        return path;
    };
    const auto linkTo = [&](const QString& target, const QString& name) {
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    };
    struct Case {
        const char* name;
        QString path;
    };
    // The two size cases are one byte over their limit, and text and RTF have separate limits. The
    // link is called null.rtf, so an endless source is also tried on the RTF path. The table is
    // built in full before the first import.
    const Case cases[] = {
        { "not UTF-8",
            writeFile(QStringLiteral("latin.txt"),
                "Stra\xdf"
                "e") },
        { "missing", folder + QStringLiteral("/gone.txt") },
        { "a folder", folder },
        { "text over the limit", sized(QStringLiteral("lang.txt"), InboxImporter::maximumFileSize + 1) },
        { "RTF over its limit", sized(QStringLiteral("lang.rtf"), AppModel::maximumRichTextFileSize + 1) },
        // Neither may block the import nor read without end.
        { "a FIFO without a writer", fifo(QStringLiteral("rohr.txt")) },
        { "an endless device", QStringLiteral("/dev/zero") },
        { "a link to an endless device", linkTo(QStringLiteral("/dev/zero"), QStringLiteral("null.rtf")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to produce its own error, so the previous one is removed first.
        model.setError(std::nullopt);
        const Library before = model.library();
        chooser->filesToOpen = { c.path };
        model.importText();
        EXPECT_EQ(model.library(), before);
        ASSERT_TRUE(model.error().has_value());
        EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Import fehlgeschlagen: ")));
        EXPECT_GT(model.error()->size(), QStringLiteral("Import fehlgeschlagen: ").size());
    }
}

TEST_F(Scripts, CancelledPanelsDoNothing)
{
    const Library before = model.library();
    // No files were set on the chooser, so it returns an empty choice, just as a cancelled panel
    // would.
    model.importText();
    chooser->saveAddress.clear();
    model.exportText(false);
    EXPECT_EQ(model.library(), before);
    EXPECT_FALSE(model.error().has_value());
}

TEST_F(Scripts, ExportSuggestsANameWithoutSlashes)
{
    model.add(QStringLiteral("Q1/Q2"), QStringLiteral("Quartal"));
    model.exportText(false);
    // A slash in the name would be taken as a folder separator, so "Q1/Q2" becomes "Q1-Q2". The
    // argument of exportText() picks both the extension and the file type.
    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Q1-Q2.txt"));
    EXPECT_EQ(chooser->lastSaveType, platform::FileChooser::FileType::plainText);
    model.exportText(true);
    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Q1-Q2.rtf"));
    EXPECT_EQ(chooser->lastSaveType, platform::FileChooser::FileType::richText);
}

TEST_F(Scripts, ExportWritesTheTextOrTheRichTextBytes)
{
    model.add(QStringLiteral("Rede"), QStringLiteral("Liebe Grüße\n## Schluss"));
    chooser->saveAddress = folder + QStringLiteral("/rede.txt");
    model.exportText(false);
    EXPECT_EQ(readFile(chooser->saveAddress), QStringLiteral("Liebe Grüße\n## Schluss").toUtf8());

    // Differs from the script's text on purpose: it lacks the "Schluss" heading. Finding exactly
    // these bytes in the file shows that stored RTF is written as it is and not generated from the
    // text.
    const QByteArray rtf("{\\rtf1\\ansi Liebe Gr\\'fc\\'dfe}");
    model.updateLibrary([&](Library& library) { library.scripts.last().richTextData = rtf; });
    chooser->saveAddress = folder + QStringLiteral("/rede.rtf");
    model.exportText(true);
    EXPECT_EQ(readFile(chooser->saveAddress), rtf);
    EXPECT_FALSE(model.error().has_value());
}

TEST_F(Scripts, ExportFailuresAreReported)
{
    // The parent folders do not exist and the export does not create them, so writing fails.
    chooser->saveAddress = folder + QStringLiteral("/no/such/folder/x.txt");
    model.exportText(false);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Export fehlgeschlagen: ")));
    EXPECT_GT(model.error()->size(), QStringLiteral("Export fehlgeschlagen: ").size());
}
