/*
 * Checks where the application keeps its files and that the folders it creates for private work
 * are closed to other users. Expected paths are built from XDG_DATA_HOME, and the folder tests
 * create real directories and remove them again.
 */
#include "platform/paths/app_paths.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mirovane::platform;

TEST(AppPaths, StorageLivesInTheIsolatedDataHome)
{
    EXPECT_EQ(AppPaths::storageFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Mirovane"));
    EXPECT_EQ(AppPaths::legacyFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vantriel"));
}

TEST(AppPaths, PrivateTempFolderIsOwnerOnly)
{
    const QString path = AppPaths::makePrivateTempFolder(QStringLiteral("mirovane-t"));
    // Has to stop here on failure: a QDir made from an empty path means the current directory,
    // which the removal below would then empty.
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo info(path);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    QDir(path).removeRecursively();
}

// Working folders of sound-only takes live beside the library, where a reboot does not clear
// them; the folder that holds them and each of them are the user's alone.
TEST(AppPaths, RecordingFoldersLiveBesideTheLibraryOwnerOnly)
{
    const QString parent = AppPaths::recordingsInProgressFolder();
    EXPECT_EQ(parent, AppPaths::storageFolder() + QStringLiteral("/Recordings-in-progress"));
    // Starts without the parent folder, so that the mode checked below is the one it gets when
    // newly created.
    QDir(parent).removeRecursively();
    const QString path = AppPaths::makePrivateRecordingFolder(QStringLiteral("Mirovane-Audio"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).absolutePath(), parent);
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Mirovane-Audio-")));
    for (const QString& folder : { parent, path }) {
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask drops the file type bits. Comparing with 0700 also requires that the owner
        // keeps full access.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
    QDir(parent).removeRecursively();
}
