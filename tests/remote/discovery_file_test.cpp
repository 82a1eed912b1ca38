/*
 * Checks how DiscoveryFile::write() puts a file in place: it fills a temporary file in the target
 * folder and renames it to the final path, with mode 0600 from the start. The tests work on real
 * temporary folders.
 */
#include "remote/discovery_file.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mirovane;

namespace {

// Returns -1 on failure, which no real mode equals. lstat() reads a link itself instead of its
// target, and the mask drops the file type.
int modeOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

// Lets every permission bit through, so that only the writer's own care keeps the file private.
class OpenUmask {
public:
    OpenUmask()
        : m_previous(::umask(0))
    {
    }
    // The umask belongs to the whole process, so it must be put back for later tests.
    ~OpenUmask() { ::umask(m_previous); }

private:
    mode_t m_previous;
};

} // namespace

TEST(DiscoveryFile, IsPrivateFromItsCreationOn)
{
    const OpenUmask umask;
    // Neither of the two lower folders exists yet, so write() has to create them.
    const QString folder = test::makeTempDir() + QStringLiteral("/new/Mirovane");
    const QString path = folder + QStringLiteral("/control.json");
    int modeAtCreation = -1;
    QString temporary;
    // The callback runs while the temporary file still exists, the one moment when its mode can be
    // read.
    ASSERT_TRUE(DiscoveryFile::write(path, "{\"a\":1}", [&](const QString& created) {
        temporary = created;
        modeAtCreation = modeOf(created);
    }));
    EXPECT_EQ(modeAtCreation, 0600);
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), folder);
    EXPECT_FALSE(QFile::exists(temporary));
    EXPECT_EQ(modeOf(path), 0600);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"a\":1}"));
}

TEST(DiscoveryFile, ReplacesAnOlderFileAndItsMode)
{
    const QString path = test::makeTempDir() + QStringLiteral("/control.json");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ::chmod(QFile::encodeName(path).constData(), 0644);
    ASSERT_TRUE(DiscoveryFile::write(path, "new"));
    EXPECT_EQ(modeOf(path), 0600);
}

TEST(DiscoveryFile, AFailureLeavesNothingBehind)
{
    const QString folder = test::makeTempDir();
    // The target is a folder that is not empty: the rename fails.
    const QString path = folder + QStringLiteral("/control.json");
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    EXPECT_FALSE(DiscoveryFile::write(path, "x"));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("control.json") });
}
