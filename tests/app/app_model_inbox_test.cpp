/*
 * Drives the real importer against a real model on disk and checks one rule: a dropped file may
 * leave the inbox only once its script is in the saved library. The tests write a file into the
 * Inbox folder beside the library file, call start() with the model's inbox target, then compare
 * the disk with the model's state and messages. They check right after start() without running the
 * event loop, so that first import must finish inside the call. Failure cases block the move,
 * block the save or fill the disk.
 */
#include "app/app_model.h"
#include "model/inbox_importer.h"
#include "model/library_file.h"
#include "support/event_loop.h"
#include "support/full_disk.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// Creates the parent folders first, so a test can drop a file into an Inbox that does not exist
// yet. The ASSERT leaves only this helper, not the calling test. The file is closed on return,
// before an importer looks at it.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Loads through a fresh LibraryFile, so the titles come from the disk and not from the model's
// memory. Order matters to the callers: the welcome script comes first, imports after it.
QStringList titlesOnDisk(const QString& folder)
{
    QStringList titles;
    for (const Script& script : LibraryFile { folder + QStringLiteral("/library.json") }.load().scripts)
        titles.append(script.title);
    return titles;
}

} // namespace

TEST(AppModelInbox, AScriptIsOnDiskBeforeItsFileLeavesTheInbox)
{
    const QString folder = test::makeTempDir();
    // The ten-second delay keeps a debounced write out of the test's short run; a script found on
    // disk must come from a direct save.
    AppModel model(folder, AppModel::Timing { 10s, 20ms });
    const QString dropped = folder + QStringLiteral("/Inbox/rede.md");
    writeBytes(dropped, "# Rede\n\nGuten Abend.");
    InboxImporter importer(nullptr, 30ms, 0ms);
    importer.start(model.file().path, model.inboxTarget());

    EXPECT_FALSE(QFileInfo::exists(dropped));
    // Written at once, not after the debounce.
    EXPECT_EQ(titlesOnDisk(folder), (QStringList { QStringLiteral("Willkommen"), QStringLiteral("Rede") }));
    // The title is "Rede" from the heading line, not "rede" from the file name.
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Aus dem Ablagefach übernommen: Rede"));
}

// Both halves see the same dropped file. The first saves its script but cannot move it; the second
// must recognise the script, finish the move and add nothing, so the titles stay at two and not
// three.
TEST(AppModelInbox, AFileSavedButNotMovedBeforeACrashIsTakenOnceAtTheNextStart)
{
    const QString folder = test::makeTempDir();
    const QString dropped = folder + QStringLiteral("/Inbox/rede.md");
    const QString importedFolder = folder + QStringLiteral("/Inbox/Importiert");
    writeBytes(dropped, "# Rede\n\nGuten Abend.");
    {
        // A run that saved the script and ended before the move: here the move cannot happen.
        writeBytes(importedFolder, "no folder");
        AppModel model(folder);
        InboxImporter importer(nullptr, 30ms, 0ms);
        importer.start(model.file().path, model.inboxTarget());
        // These two are preconditions: without a saved script and a file still in place, the
        // second half would only repeat a plain import.
        ASSERT_TRUE(QFileInfo::exists(dropped));
        ASSERT_EQ(titlesOnDisk(folder), (QStringList { QStringLiteral("Willkommen"), QStringLiteral("Rede") }));
    }
    // Frees the name taken by the plain file, so that the importer can use Importiert as a folder.
    // The first model and importer are already destroyed here, as after a real restart.
    QFile::remove(importedFolder);

    AppModel model(folder);
    InboxImporter importer(nullptr, 30ms, 0ms);
    importer.start(model.file().path, model.inboxTarget());
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_EQ(QDir(importedFolder).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(titlesOnDisk(folder), (QStringList { QStringLiteral("Willkommen"), QStringLiteral("Rede") }));
    EXPECT_EQ(model.title(), QStringLiteral("Rede"));
    // The heading became the title and is not repeated in the text.
    EXPECT_EQ(model.text(), QStringLiteral("Guten Abend."));
}

TEST(AppModelInbox, AFailedSaveKeepsTheFileAndShowsTheFailure)
{
    // A plain file where the storage folder should be: no save can succeed.
    const QString root = test::makeTempDir();
    const QString folder = root + QStringLiteral("/Mirovane");
    writeBytes(root + QStringLiteral("/elsewhere/Inbox/rede.md"), "# Rede\n\nText");
    writeBytes(folder, "x");
    AppModel model(folder);
    // Copied before the import, to show that a failed save also takes the new script back out of
    // memory.
    const Library before = model.library();
    InboxImporter importer(nullptr, 30ms, 0ms);
    // The inbox of another folder, so that only the library's save fails.
    importer.start(root + QStringLiteral("/elsewhere/library.json"), model.inboxTarget());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/elsewhere/Inbox/rede.md")));
    EXPECT_EQ(model.library(), before);
    ASSERT_TRUE(model.error().has_value());
    EXPECT_TRUE(model.error()->startsWith(QStringLiteral("Speichern fehlgeschlagen: ")));
    EXPECT_TRUE(model.storageMessage().startsWith(QStringLiteral("Speichern fehlgeschlagen")));
    // The line keeps naming the file that waits; no later save of the restored library replaces it.
    EXPECT_TRUE(model.storageMessage().contains(QStringLiteral("„rede.md“"))) << model.storageMessage().toStdString();
    // Runs the event loop for half a second so that a delayed save gets its chance to overwrite
    // the message.
    test::spin(500);
    EXPECT_TRUE(model.storageMessage().contains(QStringLiteral("„rede.md“"))) << model.storageMessage().toStdString();
}

class AppModelInboxFullDisk : public ::testing::TestWithParam<test::FullDisk::Kind> {};

// A save that does not reach the disk must not count as one: the file stays in the inbox.
TEST_P(AppModelInboxFullDisk, TheFileStaysInTheInboxAndTheLibraryStaysWhole)
{
    const auto disk = test::FullDisk::make(GetParam());
    if (!disk)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString folder = disk->folder();
    const QString path = folder + QStringLiteral("/library.json");
    AppModel model(folder, AppModel::Timing { 10s, 20ms });
    model.add(QStringLiteral("Bestand"), QStringLiteral("Schon da."));
    ASSERT_TRUE(model.save());
    // The expected bytes are encoded while the disk still has room, and compared after the failed
    // import.
    const QByteArray stored = LibraryFile { path }.encode(model.library());
    const QString dropped = folder + QStringLiteral("/Inbox/rede.md");
    writeBytes(dropped, "# Rede\n\nGuten Abend.");
    // Made in advance so that a missing folder cannot be what holds the file back; only the failed
    // save can.
    QDir().mkpath(folder + QStringLiteral("/Inbox/Importiert"));
    // Has to come last in the setup, since everything above it needs space.
    disk->fill();

    InboxImporter importer(nullptr, 30ms, 0ms);
    importer.start(path, model.inboxTarget());
    EXPECT_TRUE(QFileInfo::exists(dropped));
    EXPECT_TRUE(QDir(folder + QStringLiteral("/Inbox/Importiert")).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte equality shows that the failed save neither cut short nor partly replaced the earlier
    // library.
    EXPECT_EQ(file.readAll(), stored);
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Speichern fehlgeschlagen: „rede.md“ bleibt im Ablagefach"));
    EXPECT_TRUE(model.error().has_value());
}

// The suffix from name() becomes part of the test name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Disks, AppModelInboxFullDisk,
    ::testing::Values(test::FullDisk::Kind::tmpfs, test::FullDisk::Kind::fakeDevice),
    [](const auto& info) { return std::string(test::FullDisk::name(info.param)); });
