/*
 * Runs the inbox importer on real files in a temporary folder, against a library model kept in
 * memory. A test usually drops files, calls start() or importPending(), and then looks at three
 * places: the model's scripts, the inbox with its "Importiert" folder, and the status message.
 * Script changes go through the callbacks of FakeModel::target(), which can also make saving fail
 * or change files in the middle of a pass. The fixture's importer has a fixed clock and no
 * settling time, so most tests need no waiting. Tests about timing build their own importer and
 * either run the event loop or set the elapsed time by hand.
 */
#include "file_bytes.h"
#include "model/inbox_importer.h"
#include "model/library_file.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Keeps timers and folder events running while it waits, which a plain sleep would not. The
// condition is asked once more at the end, so one that came true in the last round still counts.
// With a condition that is never true it serves as a timed pause.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// The model operations the import relies on, kept in memory.
class FakeModel : public QObject {
public:
    // The callbacks point into this object, so it must outlive any importer that may still call
    // them. The owner is the QObject whose end tells the importer that the model is gone.
    InboxImporter::Target target()
    {
        InboxImporter::Target target;
        target.owner = this;
        target.library = [this] { return library; };
        // A new script is also selected, as the tests expect of an import. The hook runs last,
        // when the script is already in the library but its file has not been moved, so a test can
        // touch the files at exactly that point.
        target.add = [this](const QString& title, const QString& text) {
            Script script { QUuid::createUuid(), title, text, std::nullopt };
            library.scripts.append(script);
            library.selectedID = script.id;
            if (afterAdd)
                afterAdd();
        };
        target.select = [this](const QUuid& id) { library.selectedID = id; };
        // Changes whichever script is selected, so the right one has to be selected first. The
        // rich text is dropped because it would still hold the old wording.
        target.updateText = [this](const QString& text) {
            for (Script& script : library.scripts) {
                if (script.id == library.selectedID) {
                    script.text = text;
                    script.richTextData.reset();
                }
            }
        };
        target.setLibrary = [this](const Library& replacement) { library = replacement; };
        target.writable = [this] { return writable; };
        target.save = [this] {
            // Counts attempts, failed ones included, so an expected count of 1 also rules out a
            // failed second try.
            ++saves;
            if (!saveWorks)
                return false;
            // LibraryFile reports failure by throwing, while the importer expects false. On either
            // kind of failure the last saved copy stays as it was.
            if (file) {
                try {
                    file->save(library);
                } catch (const Error&) {
                    return false;
                }
            }
            saved = library;
            return true;
        };
        // The count shows whether one pass reported once or several times, which the text alone
        // would not tell.
        target.setStorageMessage = [this](const QString& message) {
            storageMessage = message;
            ++messages;
        };
        return target;
    }

    // Null when nothing is selected or the id matches no script. The pointer leads into the list,
    // so it must not be kept across an import.
    const Script* selected() const
    {
        for (const Script& script : library.scripts) {
            if (script.id == library.selectedID)
                return &script;
        }
        return nullptr;
    }

    Library library;
    // What the last successful save wrote.
    std::optional<Library> saved;
    bool writable = true;
    bool saveWorks = true;
    // When set, saves go to this file for real.
    std::optional<LibraryFile> file;
    int saves = 0;
    QString storageMessage;
    int messages = 0;
    std::function<void()> afterAdd;
};

// A fixed moment makes the names of moved files predictable. The prefix below is the same moment
// as it appears in those names, with the blank that separates it from the file name.
const QDateTime kStamp(QDate(2026, 3, 1), QTime(14, 5, 9));
const QString kStampPrefix = QStringLiteral("2026-03-01 14-05-09 ");

class InboxImporterTest : public ::testing::Test {
protected:
    // Leaves start() to the tests, because it already imports what lies in the inbox; files and
    // library contents are often prepared before it. The clock has to be set here for the same
    // reason.
    void SetUp() override
    {
        root = test::makeTempDir(QStringLiteral("inbox"));
        inbox = root + QStringLiteral("/Inbox");
        importer.setClock([] { return kStamp; });
    }

    // Passes the path of the library, not of the inbox: the importer puts its "Inbox" folder
    // beside that file. The library file itself need not exist.
    void start() { importer.start(root + QStringLiteral("/library.json"), model.target()); }

    // Creates missing folders, so a test can drop files before the importer has laid out the
    // inbox.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        test::writeFile(path, bytes);
    }
    static QByteArray read(const QString& path) { return test::readFile(path); }
    void drop(const QString& name, const QByteArray& bytes) { write(inbox + QLatin1Char('/') + name, bytes); }
    // Follows links, so a link whose target is missing would count as absent.
    bool inInbox(const QString& name) const { return QFileInfo::exists(inbox + QLatin1Char('/') + name); }
    QString importedPath(const QString& name) const
    {
        return inbox + QStringLiteral("/Importiert/") + kStampPrefix + name;
    }
    QStringList titles() const
    {
        QStringList list;
        for (const Script& script : model.library.scripts)
            list.append(script.title);
        return list;
    }

    QString root;
    QString inbox;
    // Declared before the importer and therefore destroyed after it, since the importer holds
    // callbacks into the model.
    FakeModel model;
    // Files written by the tests count as finished at once, unless a test asks otherwise.
    InboxImporter importer { nullptr, 30ms, 0ms };
};

} // namespace

TEST_F(InboxImporterTest, StartLaysOutTheFolderWithTheReadme)
{
    start();
    EXPECT_TRUE(importer.isWatching());
    EXPECT_EQ(importer.folder(), inbox);
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/Importiert")).isDir());
    // Compared byte for byte with a copy in the test data, so a change to the text has to be made
    // in both places.
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), read(QStringLiteral(MIROVANE_TEST_DATA "/inbox/README.md")));
    // 33 pieces mean 32 line feeds; a line feed at the very end would add an empty last piece.
    EXPECT_EQ(InboxImporter::readmeText().split(QLatin1Char('\n')).size(), 33);
    // The readme is a Markdown file in the inbox too, yet it must not become a script.
    EXPECT_TRUE(model.library.scripts.isEmpty());
    EXPECT_EQ(model.messages, 0);
}

TEST_F(InboxImporterTest, ReadmeIsRestoredWhenEditedAndLeftAloneWhenCurrent)
{
    write(inbox + QStringLiteral("/README.md"), "Meine Notizen");
    start();
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), InboxImporter::readmeText().toUtf8());

    QFile readme(inbox + QStringLiteral("/README.md"));
    // A file time can only be set on an open file, and this mode opens it without emptying it.
    ASSERT_TRUE(readme.open(QIODevice::ReadWrite));
    const QDateTime old(QDate(2020, 1, 1), QTime(0, 0));
    ASSERT_TRUE(readme.setFileTime(old, QFileDevice::FileModificationTime));
    readme.close();
    InboxImporter second(nullptr, 30ms);
    second.start(root + QStringLiteral("/library.json"), model.target());
    // Rewriting the file would have set its time to now, so the date from 2020 proves that the
    // second start did not touch it.
    EXPECT_EQ(QFileInfo(readme.fileName()).lastModified(), old);
}

TEST_F(InboxImporterTest, FilePresentAtStartBecomesTheSelectedScript)
{
    drop(QStringLiteral("begruessung.md"), "\n# Guten Morgen\n\n\n## Einstieg\nHallo zusammen.\n\n");
    start();
    ASSERT_EQ(titles(), QStringList { QStringLiteral("Guten Morgen") });
    ASSERT_NE(model.selected(), nullptr);
    EXPECT_EQ(model.selected()->title, QStringLiteral("Guten Morgen"));
    // The first-level heading became the title and left the text, together with the blank lines
    // around it. The second-level heading stays, since it marks a chapter.
    EXPECT_EQ(model.selected()->text, QStringLiteral("## Einstieg\nHallo zusammen."));
    EXPECT_FALSE(inInbox(QStringLiteral("begruessung.md")));
    EXPECT_TRUE(QFileInfo::exists(importedPath(QStringLiteral("begruessung.md"))));
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: Guten Morgen"));
}

TEST_F(InboxImporterTest, TitleFallsBackToTheFileNameAndEmptyFilesAreScriptsToo)
{
    drop(QStringLiteral("Notizen.v2.txt"), "Nur Text.\n");
    drop(QStringLiteral("Leer.md"), "");
    start();
    EXPECT_EQ(titles().size(), 2);
    // Only the last extension is removed, so "Notizen.v2.txt" keeps its ".v2". The order is not
    // checked, as both files were written at nearly the same time.
    EXPECT_TRUE(titles().contains(QStringLiteral("Notizen.v2")));
    EXPECT_TRUE(titles().contains(QStringLiteral("Leer")));
    EXPECT_FALSE(inInbox(QStringLiteral("Leer.md")));
}

TEST_F(InboxImporterTest, SameTitleReplacesTheScriptsTextAndDropsItsRichText)
{
    const QUuid id = QUuid::createUuid();
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Andere"), QStringLiteral("bleibt"), {} });
    model.library.scripts.append({ id, QStringLiteral("Rede"), QStringLiteral("alt"), QByteArray("{\\rtf1 alt}") });
    // Another script is selected beforehand: updating the text without selecting the match first
    // would overwrite "Andere".
    model.library.selectedID = model.library.scripts.first().id;
    drop(QStringLiteral("rede.md"), "# Rede\n\nneu");
    start();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Andere"), QStringLiteral("Rede") }));
    // The script keeps its id and its place in the list; only its content is replaced.
    EXPECT_EQ(model.library.selectedID, id);
    EXPECT_EQ(model.selected()->text, QStringLiteral("neu"));
    EXPECT_FALSE(model.selected()->richTextData.has_value());
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("bleibt"));
}

TEST_F(InboxImporterTest, TitlesMatchCharacterForCharacterButNotAcrossCase)
{
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Grüße"), QStringLiteral("alt"), {} });
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("rede"), QStringLiteral("alt"), {} });
    // The same title with its umlaut written as u and a combining diaeresis.
    drop(QStringLiteral("a.md"), QStringLiteral("# Gru\u0308ße\n\nneu").toUtf8());
    drop(QStringLiteral("b.md"), "# Rede\n\nneu");
    start();
    // The composed and the decomposed spelling of "Grüße" are the same title, so that script is
    // updated under its existing spelling. "Rede" differs from "rede" in case and becomes a third
    // script.
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Grüße"), QStringLiteral("rede"), QStringLiteral("Rede") }));
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("neu"));
    EXPECT_EQ(model.library.scripts.at(1).text, QStringLiteral("alt"));
}

TEST_F(InboxImporterTest, OnlyRegularTextFilesAreCandidates)
{
    const QStringList taken { "a.TXT", "b.Md", "c.markdown", "d.MarkDown", "e.txt" };
    // Turned down in order: the readme in either case, a hidden file, a foreign extension, none at
    // all, a suffix behind the right extension, and a link.
    const QStringList left { "README.md", "readme.MD", ".versteckt.md", "f.rtf", "g", "h.md.bak", "link.md" };
    for (const QString& name : taken)
        drop(name, name.toUtf8());
    for (const QString& name : left) {
        if (name != QLatin1String("link.md"))
            drop(name, name.toUtf8());
    }
    // A folder with a fitting extension, a link to a file inside the inbox and a link to one
    // outside: the name alone must not be enough.
    QDir().mkpath(inbox + QStringLiteral("/ordner.md"));
    QFile::link(inbox + QStringLiteral("/f.rtf"), inbox + QStringLiteral("/link.md"));
    write(root + QStringLiteral("/draussen.md"), "outside");
    QFile::link(root + QStringLiteral("/draussen.md"), inbox + QStringLiteral("/draussen.md"));

    start();
    EXPECT_EQ(model.library.scripts.size(), taken.size());
    for (const QString& name : taken)
        EXPECT_FALSE(inInbox(name)) << name.toStdString();
    // exists() looks at the target of a link and isSymLink() at the link itself, so together they
    // also find a link whose target has gone.
    for (const QString& name : left)
        EXPECT_TRUE(QFileInfo(inbox + QLatin1Char('/') + name).exists()
            || QFileInfo(inbox + QLatin1Char('/') + name).isSymLink())
            << name.toStdString();
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/ordner.md")).isDir());
    EXPECT_TRUE(QFileInfo(inbox + QStringLiteral("/draussen.md")).isSymLink());
    // The test wrote its own content into this file; start() put the real text back.
    EXPECT_EQ(read(inbox + QStringLiteral("/README.md")), InboxImporter::readmeText().toUtf8());
}

TEST_F(InboxImporterTest, OldestFileFirstAndTheStatusListsBothInThatOrder)
{
    // The newer file has the name that sorts first, so the expected order can only come from the
    // file times.
    drop(QStringLiteral("a.md"), "# Neuer\n\nzwei");
    drop(QStringLiteral("b.md"), "# Älter\n\neins");
    // ASSERT macros leave the enclosing function with a plain return, so they end just this
    // lambda, which therefore returns nothing.
    const auto age = [&](const QString& name, const QDateTime& when) {
        QFile file(inbox + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    age(QStringLiteral("a.md"), QDateTime(QDate(2026, 2, 2), QTime(10, 0)));
    age(QStringLiteral("b.md"), QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    start();
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Älter"), QStringLiteral("Neuer") }));
    // Files are applied oldest first, which leaves the newest one selected.
    EXPECT_EQ(model.selected()->title, QStringLiteral("Neuer"));
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: Älter, Neuer"));
    EXPECT_EQ(model.messages, 1);
}

TEST_F(InboxImporterTest, FileInAnotherEncodingStaysAndIsTriedAgain)
{
    // FC, DF and F6 are letters in Latin-1 but do not form valid UTF-8 here. The literal is split
    // after DF because the following e is a hex digit and would be read as part of the escape.
    drop(QStringLiteral("latin1.txt"),
        "Gr\xFC\xDF"
        "e aus K\xF6ln");
    start();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    // The file is passed over without a message, and a later pass reads it again once its content
    // has changed.
    EXPECT_TRUE(model.storageMessage.isEmpty());
    EXPECT_TRUE(inInbox(QStringLiteral("latin1.txt")));

    drop(QStringLiteral("latin1.txt"), QStringLiteral("Grüße aus Köln").toUtf8());
    importer.importPending();
    EXPECT_EQ(titles(), QStringList { QStringLiteral("latin1") });
}

TEST_F(InboxImporterTest, FileThatVanishesBeforeItIsMovedIsNoMoveFailure)
{
    drop(QStringLiteral("a.md"), "# Erster\n\neins");
    drop(QStringLiteral("b.md"), "# Zweiter\n\nzwei");
    // Read already, then taken away by someone else.
    model.afterAdd = [&] {
        // Both files disappear when the first script is added, yet two scripts are expected: the
        // contents of a pass are read before the first one is applied.
        QFile::remove(inbox + QStringLiteral("/a.md"));
        QFile::remove(inbox + QStringLiteral("/b.md"));
    };
    start();
    EXPECT_EQ(model.library.scripts.size(), 2);
    // The names are taken from the library, so the check does not depend on which of two nearly
    // simultaneous files came first.
    EXPECT_EQ(
        model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: ") + titles().join(QStringLiteral(", ")));
    EXPECT_TRUE(QDir(inbox + QStringLiteral("/Importiert")).isEmpty());
}

TEST_F(InboxImporterTest, FileWrittenToWhileItWasTakenStaysForItsNewestText)
{
    drop(QStringLiteral("rede.md"), "# Rede\n\nerste Fassung");
    model.afterAdd = [&] {
        model.afterAdd = nullptr;
        QFile file(inbox + QStringLiteral("/rede.md"));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(" und mehr");
    };
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    // The text added after reading made the file differ from what was taken, so it was not moved.
    // This pass reads it whole, and the equal title makes it an update instead of a second script.
    importer.importPending();
    EXPECT_FALSE(inInbox(QStringLiteral("rede.md")));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Rede") });
    EXPECT_EQ(model.selected()->text, QStringLiteral("erste Fassung und mehr"));
}

TEST_F(InboxImporterTest, ItemWithTheSameStampedNameIsReplaced)
{
    // With the fixed clock this is exactly the name the moved file will get, so the two collide.
    write(importedPath(QStringLiteral("rede.md")), "frueher importiert");
    drop(QStringLiteral("rede.md"), "# Rede\n\njetzt");
    start();
    EXPECT_EQ(read(importedPath(QStringLiteral("rede.md"))), QByteArray("# Rede\n\njetzt"));
    EXPECT_FALSE(inInbox(QStringLiteral("rede.md")));
}

TEST_F(InboxImporterTest, FileThatCannotBeMovedIsNotAppliedAgainUntilItChanges)
{
    // A folder in the way of the stamped name: the move fails whoever runs the test.
    QDir().mkpath(importedPath(QStringLiteral("rede.md")) + QStringLiteral("/inhalt"));
    drop(QStringLiteral("rede.md"), "# Rede\n\nText");
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Rede") });
    // The import itself is reported as done, followed by a note on the file that stayed. Only the
    // start is compared, not the wording of the note.
    EXPECT_TRUE(model.storageMessage.startsWith(QStringLiteral("Aus dem Ablagefach übernommen: Rede · „rede.md“ ")))
        << model.storageMessage.toStdString();

    // The user edits the script; later passes leave the edit alone.
    model.library.scripts.first().text = QStringLiteral("bearbeitet");
    // With the selection cleared, applying the file again would show in two ways: the edit would
    // be lost and the script selected again.
    model.library.selectedID.reset();
    importer.importPending();
    importer.importPending();
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("bearbeitet"));
    EXPECT_FALSE(model.library.selectedID.has_value());
    // The folder in the way must keep its content; replacing an item of the same name does not
    // extend to deleting a folder.
    EXPECT_TRUE(QFileInfo(importedPath(QStringLiteral("rede.md")) + QStringLiteral("/inhalt")).isDir());

    // A new version of the file is a new import.
    drop(QStringLiteral("rede.md"), "# Rede\n\nNeue Fassung");
    importer.importPending();
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Rede") });
    // The move still fails, but the changed content counts as new and is applied over the edit.
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("Neue Fassung"));
}

TEST_F(InboxImporterTest, FileThatCannotBeMovedIsNotAppliedAgainAfterARestart)
{
    QDir().mkpath(importedPath(QStringLiteral("rede.md")) + QStringLiteral("/inhalt"));
    drop(QStringLiteral("rede.md"), "# Rede\n\nText");
    start();
    ASSERT_TRUE(inInbox(QStringLiteral("rede.md")));
    model.library.scripts.first().text = QStringLiteral("bearbeitet");

    {
        // A fresh importer shares no memory with the first one, so only something kept on disk can
        // tell it that this file was already applied.
        InboxImporter restarted { nullptr, 30ms, 0ms };
        restarted.setClock([] { return kStamp; });
        restarted.start(root + QStringLiteral("/library.json"), model.target());
        EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("bearbeitet"));
    }

    // Once the file is gone, nothing is remembered of it.
    QFile::remove(inbox + QStringLiteral("/rede.md"));
    importer.importPending();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/inbox-kept.json")));
}

TEST_F(InboxImporterTest, ReadOnlyImportFolderDoesNotReapplyTheFile)
{
    // Root can write into a folder whatever its permissions say, so the move would succeed and the
    // test would prove nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    start();
    const QString importedFolder = inbox + QStringLiteral("/Importiert");
    // Without write permission the folder can still be listed and entered, but nothing can be
    // moved into it.
    QFile::setPermissions(importedFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    drop(QStringLiteral("rede.md"), "# Rede\n\nText");
    importer.importPending();
    model.library.scripts.first().text = QStringLiteral("bearbeitet");
    importer.importPending();
    // Write permission is given back before the checks, so the temporary folder can be removed
    // whatever they find.
    QFile::setPermissions(importedFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("bearbeitet"));
}

TEST_F(InboxImporterTest, LongNameIsMovedUnderAShortenedStampedName)
{
    // 250 bytes: with the stamp well past the 255-byte limit of a file name.
    const QString name = QStringLiteral("Ansprache ") + QString(116, QChar(0x00E4)) + QStringLiteral("-ende.md");
    // 10 bytes for "Ansprache ", 116 umlauts of two bytes each and 8 for the ending. The stamp and
    // its blank add 20, which makes 270.
    ASSERT_EQ(name.toUtf8().size(), 250);
    drop(name, "# Lang\n\nText");
    start();
    EXPECT_FALSE(inInbox(name));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Lang") });
    const QStringList moved = QDir(inbox + QStringLiteral("/Importiert")).entryList(QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    // stampedName() puts in the blank itself, so the prefix is passed without its own.
    EXPECT_EQ(moved.first(), InboxImporter::stampedName(kStampPrefix.trimmed(), name));
    EXPECT_EQ(model.storageMessage, QStringLiteral("Aus dem Ablagefach übernommen: Lang"));
    importer.importPending();
    // A further pass finds an empty inbox and must not save again.
    EXPECT_EQ(model.saves, 1);
}

TEST(InboxImporterNames, StampedNameKeepsStampAndExtensionAndCutsWholeCharacters)
{
    const QString stamp = QStringLiteral("2026-03-01 14-05-09");
    EXPECT_EQ(InboxImporter::stampedName(stamp, QStringLiteral("rede.md")), stamp + QStringLiteral(" rede.md"));
    // 231 letters and the extension make 235 bytes; with 19 for the stamp and one blank the name
    // is exactly 255 bytes long and must stay uncut.
    const QString fits = QString(231, QLatin1Char('a')) + QStringLiteral(".txt"); // 20 + 235 bytes
    EXPECT_EQ(InboxImporter::stampedName(stamp, fits), stamp + QLatin1Char(' ') + fits);

    struct Case {
        const char* name;
        QString base;
    };
    const QString emoji = QStringLiteral("\U0001F600");
    const QString accent = QStringLiteral("e\u0301");
    // With stamp and extension each of these is too long. 70 emoji at four bytes are 280 bytes,
    // and 90 accented letters at three bytes are 270.
    const Case cases[] = {
        { "ascii", QString(240, QLatin1Char('a')) + QStringLiteral("ENDE") },
        { "umlauts", QString(130, QChar(0x00FC)) },
        { "emoji", emoji.repeated(70) },
        { "combining accents", accent.repeated(90) },
        { "mixed", QStringLiteral("Anfang ") + emoji.repeated(30) + QString(40, QChar(0x00DF)) + accent.repeated(20) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = c.base + QStringLiteral(".markdown");
        const QString stamped = InboxImporter::stampedName(stamp, name);
        const QByteArray bytes = stamped.toUtf8();
        EXPECT_LE(bytes.size(), 255);
        // A cut at whole characters may waste a few bytes, but not more: the name has to use
        // nearly all of the room.
        EXPECT_GE(bytes.size(), 250);
        // Half a surrogate pair cannot be written as UTF-8 and would come back as a replacement
        // character.
        EXPECT_EQ(QString::fromUtf8(bytes), stamped);
        // Two units are one whole emoji or one letter with its accent. Start and end of the name
        // both survive, so the ellipsis stands between them.
        EXPECT_TRUE(stamped.startsWith(stamp + QLatin1Char(' ') + c.base.left(2)));
        EXPECT_TRUE(stamped.endsWith(c.base.right(2) + QStringLiteral(".markdown")));
        EXPECT_TRUE(stamped.contains(QStringLiteral("…")));
        // No accent without its letter, no half of a surrogate pair.
        const qsizetype cut = stamped.indexOf(QStringLiteral("…"));
        EXPECT_FALSE(stamped.at(cut - 1).isHighSurrogate());
        EXPECT_FALSE(stamped.at(cut + 1).isLowSurrogate());
        EXPECT_NE(stamped.at(cut + 1), QChar(0x0301));
    }
}

TEST_F(InboxImporterTest, FailedSaveLeavesEveryFileInTheInboxAndTakesThemLater)
{
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Rede"), QStringLiteral("alt"), {} });
    // A full copy, selection included, to compare with after the failed save.
    const Library before = model.library;
    drop(QStringLiteral("rede.md"), "# Rede\n\nneu");
    drop(QStringLiteral("gruss.md"), "# Gruß\n\nHallo");
    model.saveWorks = false;
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    EXPECT_TRUE(inInbox(QStringLiteral("gruss.md")));
    // Both imports are undone, the changed text of "Rede" as well as the added "Gruß". Otherwise
    // the library in memory would hold scripts that are not on disk while their files still wait
    // in the inbox.
    EXPECT_EQ(model.library, before);
    EXPECT_TRUE(model.storageMessage.startsWith(QStringLiteral("Speichern fehlgeschlagen")))
        << model.storageMessage.toStdString();
    EXPECT_TRUE(QDir(inbox + QStringLiteral("/Importiert")).isEmpty());

    model.saveWorks = true;
    importer.importPending();
    EXPECT_FALSE(inInbox(QStringLiteral("rede.md")));
    EXPECT_FALSE(inInbox(QStringLiteral("gruss.md")));
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Rede"), QStringLiteral("Gruß") }));
    ASSERT_TRUE(model.saved.has_value());
    // Nothing may change after the last save, or memory and disk would differ.
    EXPECT_EQ(*model.saved, model.library);
}

TEST_F(InboxImporterTest, LockedSavingTakesNothing)
{
    model.writable = false;
    drop(QStringLiteral("rede.md"), "# Rede\n\nneu");
    start();
    importer.importPending();
    EXPECT_TRUE(inInbox(QStringLiteral("rede.md")));
    EXPECT_TRUE(model.library.scripts.isEmpty());
    // Saving is not even tried, and no message appears, however often a pass runs.
    EXPECT_EQ(model.saves, 0);
    EXPECT_EQ(model.messages, 0);
}

TEST_F(InboxImporterTest, OversizedFileStaysAndTheLibraryIsUnchanged)
{
    drop(QStringLiteral("klein.md"), "# Klein\n\nText");
    drop(QStringLiteral("riesig.txt"), "");
    QFile big(inbox + QStringLiteral("/riesig.txt"));
    // Growing the file avoids writing that much data from the test; the added bytes read as zeros.
    ASSERT_TRUE(big.resize(InboxImporter::maximumFileSize + 1));
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("riesig.txt")));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Klein") });
    // One message covers the whole pass: the imported titles first, then the file that was left
    // behind, separated by a dot.
    EXPECT_EQ(model.storageMessage,
        QStringLiteral("Aus dem Ablagefach übernommen: Klein · „riesig.txt“ ist größer als 4 MB und bleibt im "
                       "Ablagefach"));

    // Exactly at the limit is still a script.
    ASSERT_TRUE(big.resize(InboxImporter::maximumFileSize));
    importer.importPending();
    EXPECT_FALSE(inInbox(QStringLiteral("riesig.txt")));
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Klein"), QStringLiteral("riesig") }));
}

TEST_F(InboxImporterTest, LibraryAtItsLimitRefusesOneMoreScriptAndStaysLoadable)
{
    model.file = LibraryFile { root + QStringLiteral("/library.json") };
    model.library.scripts.append({ QUuid::createUuid(), QStringLiteral("Bestand"), QString(2000, 'x'), {} });
    // Saved once without the tight limit to learn how large this library is on disk.
    model.file->save(model.library);
    const QByteArray onDisk = read(model.file->path);
    // 500 bytes of room: too little for the script with 1000 letters, enough for the short one
    // that follows.
    model.file->sizeLimit = onDisk.size() + 500;
    const Library before = model.library;

    drop(QStringLiteral("gross.md"), "# Gross\n\n" + QByteArray(1000, 'y'));
    start();
    EXPECT_TRUE(inInbox(QStringLiteral("gross.md")));
    EXPECT_EQ(model.library, before);
    EXPECT_EQ(read(model.file->path), onDisk);
    // Loading works under the same limit, so the refused import has not left a file that can no
    // longer be opened.
    EXPECT_EQ(model.file->load(), before);
    EXPECT_TRUE(model.storageMessage.startsWith(QStringLiteral("Speichern fehlgeschlagen")));

    // A smaller script dropped beside it still fits.
    drop(QStringLiteral("klein.md"), "# Klein\n\nText");
    importer.importPending();
    // The large file is tried again in the same pass and fails again, without holding back the
    // small one. The message names both outcomes.
    EXPECT_EQ(model.storageMessage,
        QStringLiteral("Aus dem Ablagefach übernommen: Klein · Speichern fehlgeschlagen: „gross.md“ bleibt im "
                       "Ablagefach"));
    EXPECT_FALSE(inInbox(QStringLiteral("klein.md")));
    EXPECT_TRUE(inInbox(QStringLiteral("gross.md")));
    EXPECT_EQ(model.file->load(), model.library);
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Bestand"), QStringLiteral("Klein") }));
}

TEST_F(InboxImporterTest, FileStillChangingWaitsButAFinishedOneRenamedInIsTakenAtOnce)
{
    // Long enough that a busy machine never lets the fresh file look settled by mistake.
    InboxImporter watching(nullptr, 30ms, 1500ms, 1500ms);
    // The fixture's own importer is never started in this test, so just this one works on the
    // folder.
    watching.start(root + QStringLiteral("/library.json"), model.target());

    // Written just now: not yet.
    drop(QStringLiteral("frisch.md"), "# Frisch\n\nerst halb");
    watching.importPending();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    // A finished file causes no further folder event, so the pass itself has to arrange the next
    // look; otherwise the file would stay until something else happened.
    EXPECT_TRUE(watching.isImportScheduled());

    // Last written a minute ago somewhere else, then renamed in: taken in the same pass.
    const QString elsewhere = root + QStringLiteral("/fertig.md");
    // Prepared outside the inbox, so that it arrives complete and with an old modification time,
    // which renaming keeps.
    write(elsewhere, "# Fertig\n\nganz");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::rename(elsewhere, inbox + QStringLiteral("/fertig.md")));
    watching.importPending();
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Fertig") });
    EXPECT_TRUE(inInbox(QStringLiteral("frisch.md")));

    // Once the fresh file stood still, the recheck takes it.
    ASSERT_TRUE(processEventsUntil([&] { return !inInbox(QStringLiteral("frisch.md")); }, 10s));
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Fertig"), QStringLiteral("Frisch") }));
}

TEST_F(InboxImporterTest, FileWrittenInStepsIsImportedWholeAndOnce)
{
    // Steps well inside the quiet interval, even on a loaded machine.
    InboxImporter watching(nullptr, 100ms, 1000ms, 1000ms);
    watching.start(root + QStringLiteral("/library.json"), model.target());
    QFile file(inbox + QStringLiteral("/langsam.md"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Langsam\n\n");
    file.flush();
    QStringList lines;
    // Fifteen steps of 200 ms last about three seconds, far longer than the settling time. The
    // file is left alone only because each write starts the wait anew.
    for (int step = 0; step < 15; ++step) {
        processEventsUntil([] { return false; }, 200ms);
        const QString line = QStringLiteral("Zeile %1").arg(step);
        lines.append(line);
        file.write((line + QLatin1Char('\n')).toUtf8());
        file.flush();
    }
    file.close();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return !inInbox(QStringLiteral("langsam.md")); }, 10s));
    ASSERT_EQ(titles(), QStringList { QStringLiteral("Langsam") });
    // The line feed after the last line is not part of the script's text.
    EXPECT_EQ(model.library.scripts.first().text, lines.join(QLatin1Char('\n')));
    // Moving the file out may trigger another pass. It is given time to finish before the saves
    // are counted.
    processEventsUntil([&] { return !watching.isImportScheduled(); });
    EXPECT_EQ(model.saves, 1);
}

// A writer that pauses longer than the quiet interval between two parts (a program saving in
// parts, a copy over a slow link): the file is taken once, whole, after it stood still for the
// longer interval of recent files. Timed on the importer's own clock, with its real intervals.
TEST_F(InboxImporterTest, AWriterPausingPastTheQuietIntervalIsImportedWholeAndOnce)
{
    // The importer's sense of elapsed time, moved forward only by the passes below. The event loop
    // does not run in this test, so no timer can start a pass in between.
    qint64 now = 0;
    InboxImporter watching(nullptr);
    // Set before start(), so that all passes measure time on the same clock.
    watching.setElapsedClock([&] { return now; });
    watching.start(root + QStringLiteral("/library.json"), model.target());
    const QString path = inbox + QStringLiteral("/pause.md");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Pause\n\nErster Teil.");
    file.flush();

    // Moves the clock first and then runs one pass, so the argument is the time since the pass
    // before.
    const auto pass = [&](qint64 after) {
        now += after;
        watching.importPending();
    };
    pass(0);
    pass(1500);
    EXPECT_TRUE(model.library.scripts.isEmpty()) << "taken during the writer's pause";
    file.write("\nZweiter Teil.");
    file.flush();
    // This pass notices the second part at 1500. The next two come 1500 and 2900 ms after it and
    // must still wait; the one after closing comes at 3100 ms and takes the file. The wait for
    // recent files thus lies between 2900 and 3100 ms.
    pass(0);
    pass(1500);
    pass(1400);
    EXPECT_TRUE(model.library.scripts.isEmpty());
    file.close();
    pass(200);
    ASSERT_EQ(titles(), QStringList { QStringLiteral("Pause") });
    EXPECT_EQ(model.library.scripts.first().text, QStringLiteral("Erster Teil.\nZweiter Teil."));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Long after the import, another pass finds nothing left to take and saves nothing.
    pass(5000);
    EXPECT_EQ(model.library.scripts.size(), 1);
    EXPECT_EQ(model.saves, 1);

    // Finished elsewhere a moment ago and renamed in: no wait beyond the short interval.
    const QString elsewhere = root + QStringLiteral("/fertig.md");
    write(elsewhere, "# Fertig\n\nganz");
    // Real pauses, because file times come from the system and not from the test's clock. That
    // clock stands still from here on, so the file's real age of about 670 ms must suffice for a
    // single pass.
    QThread::msleep(20);
    ASSERT_TRUE(QFile::rename(elsewhere, inbox + QStringLiteral("/fertig.md")));
    QThread::msleep(650);
    pass(0);
    EXPECT_EQ(titles(), (QStringList { QStringLiteral("Pause"), QStringLiteral("Fertig") }));
}

TEST_F(InboxImporterTest, DeletedImportFolderIsMadeAgain)
{
    start();
    // Removed while the importer is running: a pass must not rely on the folder that start()
    // created.
    QDir(inbox + QStringLiteral("/Importiert")).removeRecursively();
    drop(QStringLiteral("a.md"), "a");
    importer.importPending();
    EXPECT_TRUE(QFileInfo::exists(importedPath(QStringLiteral("a.md"))));
}

TEST_F(InboxImporterTest, BurstOfFolderEventsLeadsToOneImportAfterTheLastOne)
{
    // The real interval: a shorter one lets a loaded machine's scheduling split the burst.
    InboxImporter importer(nullptr, 600ms, 0ms);
    // This importer hides the fixture's one of the same name, which stays unstarted, and has no
    // fixed clock of its own.
    importer.start(root + QStringLiteral("/library.json"), model.target());
    QElapsedTimer clock;
    clock.start();
    qint64 lastEvent = 0;
    for (int i = 0; i < 5; ++i) {
        drop(QStringLiteral("datei%1.md").arg(i), "Text");
        // Asked for directly, so the burst does not depend on how quickly the system reports the
        // dropped files.
        importer.scheduleImport();
        lastEvent = clock.elapsed();
        processEventsUntil([] { return false; }, 20ms);
    }
    // The burst takes about 100 ms, well below the 600 ms interval, so no pass may have run yet.
    EXPECT_TRUE(model.library.scripts.isEmpty());
    ASSERT_TRUE(processEventsUntil([&] { return model.messages > 0; }));
    // Each event put the import off again; Qt's coarse timers may fire a few per cent early.
    EXPECT_GE(clock.elapsed() - lastEvent, 540);
    EXPECT_EQ(model.library.scripts.size(), 5);
    // The moves out of the inbox are folder events too; the import they cause finds nothing.
    processEventsUntil([&] { return !importer.isImportScheduled(); });
    EXPECT_EQ(model.messages, 1);
}

TEST_F(InboxImporterTest, FileDroppedWhileWatchingIsImported)
{
    start();
    // Neither importPending() nor scheduleImport() is called, so only the watched folder can lead
    // to the import.
    drop(QStringLiteral("neu.md"), "# Spaeter\n\nText");
    ASSERT_TRUE(processEventsUntil([&] { return !model.library.scripts.isEmpty(); }));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Spaeter") });
    EXPECT_TRUE(processEventsUntil([&] { return !inInbox(QStringLiteral("neu.md")); }));
}

TEST_F(InboxImporterTest, NothingHappensOnceTheModelIsGone)
{
    auto owner = std::make_unique<QObject>();
    InboxImporter::Target target = model.target();
    // The owner is a separate object here, so it can be destroyed while the model stays alive to
    // be examined.
    target.owner = owner.get();
    importer.start(root + QStringLiteral("/library.json"), target);
    owner.reset();
    drop(QStringLiteral("a.md"), "a");
    // With the owner gone the pass ends before it touches model or files; in the application the
    // callbacks would by then point to a destroyed model.
    importer.importPending();
    EXPECT_TRUE(model.library.scripts.isEmpty());
    EXPECT_TRUE(inInbox(QStringLiteral("a.md")));
}

TEST_F(InboxImporterTest, StartsOnceAndRetriesWhenTheFolderCouldNotBeWatched)
{
    // A plain file in its place keeps the inbox folder from being created.
    write(inbox, "a file where the inbox should be");
    start();
    EXPECT_FALSE(importer.isWatching());

    QFile::remove(inbox);
    drop(QStringLiteral("a.md"), "a");
    // A start that failed does not count, so the same importer may be started again and imports
    // what is waiting.
    start();
    EXPECT_TRUE(importer.isWatching());
    EXPECT_EQ(model.library.scripts.size(), 1);

    drop(QStringLiteral("b.md"), "b");
    // Once it is watching, a further start is ignored, even for another library: the folder stays
    // the same, and "b.md" is not picked up by this call.
    importer.start(test::makeTempDir(QStringLiteral("elsewhere")) + QStringLiteral("/library.json"), model.target());
    EXPECT_EQ(importer.folder(), inbox);
    EXPECT_EQ(model.library.scripts.size(), 1);
}
