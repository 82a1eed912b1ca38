#include "platform/paths/app_paths.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace mirovane::platform;

TEST(AppPaths, StorageLivesInTheIsolatedDataHome)
{
    EXPECT_EQ(AppPaths::storageFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Mirovane"));
    EXPECT_EQ(AppPaths::legacyFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vantriel"));
}

TEST(AppPaths, PrivateTempFolderIsOwnerOnly)
{
    const QString path = AppPaths::makePrivateTempFolder(QStringLiteral("mirovane-t"));
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo info(path);
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    QDir(path).removeRecursively();
}
