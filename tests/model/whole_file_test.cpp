/*
 * Checks WholeFile on real files in a temporary folder. Reading must return all bytes up to a
 * limit or a failure with a kind and a reason, and must not block on special files. Replacing
 * returns an empty result on success, and the test follows one file through several replacements,
 * so each check builds on the state the previous one left.
 */
#include "file_bytes.h"
#include "model/whole_file.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mirovane;

namespace {

mode_t modeOf(const QString& path)
{
    struct stat status { };
    // Follows links, so it gives the mode of the target. The mask drops the file type bits and
    // keeps the permissions; 0 stands for a failed stat.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

} // namespace

TEST(WholeFile, ReadsRegularFilesUpToTheLimitOnlyAndNeverWaits)
{
    const QString folder = test::makeTempDir();
    const QString fifo = folder + QStringLiteral("/rohr");
    // A plain open of a FIFO for reading waits until a writer comes, so a read that opens it
    // carelessly would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString exact = folder + QStringLiteral("/genau");
    // Exactly the limit of 100 bytes passed to read below, which must still succeed; 101 bytes
    // must not.
    test::writeFile(exact, QByteArray(100, 'a'));
    struct Case {
        const char* name;
        QString path;
        std::optional<WholeFile::Failure::Kind> failure;
    };
    const Case cases[] = {
        { "at the limit", exact, std::nullopt },
        { "empty", [&] {
             // The file is written while the table is being built, so it exists before the loop
             // reads it.
             const QString path = folder + QStringLiteral("/leer");
             test::writeFile(path, {});
             return path;
         }(),
            std::nullopt },
        { "one byte over", [&] {
             const QString path = folder + QStringLiteral("/lang");
             test::writeFile(path, QByteArray(101, 'a'));
             return path;
         }(),
            WholeFile::Failure::tooLarge },
        { "a FIFO without a writer", fifo, WholeFile::Failure::notRegular },
        { "an endless device", QStringLiteral("/dev/zero"), WholeFile::Failure::notRegular },
        { "a folder", folder, WholeFile::Failure::notRegular },
        { "missing", folder + QStringLiteral("/fehlt"), WholeFile::Failure::missing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile::Read read = WholeFile::read(c.path, 100);
        // Exactly one outcome is expected: bytes are present if and only if the case names no
        // failure. An empty file therefore counts as present but empty bytes.
        EXPECT_EQ(read.bytes.has_value(), !c.failure);
        if (c.failure) {
            EXPECT_EQ(read.failure.kind, *c.failure);
            EXPECT_FALSE(read.failure.reason.isEmpty());
        } else {
            EXPECT_EQ(*read.bytes, test::readFile(c.path));
        }
    }
}

TEST(WholeFile, ReplaceKeepsTheModeAndLinksAndLeavesNothingBeside)
{
    const QString folder = test::makeTempDir();
    const QString file = folder + QStringLiteral("/daten.json");
    test::writeFile(file, "alt");
    // Set with chmod because the umask does not affect it. Without a mode argument, replace has to
    // carry these bits over to the new content.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    EXPECT_FALSE(WholeFile::replace(file, "neu"));
    EXPECT_EQ(test::readFile(file), QByteArray("neu"));
    EXPECT_EQ(modeOf(file), 0640u);

    // An explicit mode wins over the one the file had.
    EXPECT_FALSE(WholeFile::replace(file, "privat", 0600));
    EXPECT_EQ(modeOf(file), 0600u);

    // A link stays a link; the file it points to is replaced.
    const QString link = folder + QStringLiteral("/verweis.json");
    ASSERT_TRUE(QFile::link(file, link));
    // Goes through the link on purpose: renaming a new file over this path would swap the link for
    // a regular file and leave the target with its old content.
    EXPECT_FALSE(WholeFile::replace(link, "über den Verweis"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readFile(file), QByteArray("über den Verweis"));

    // Over a folder it fails and leaves no half-written file beside.
    QDir().mkpath(folder + QStringLiteral("/ordner"));
    const auto failure = WholeFile::replace(folder + QStringLiteral("/ordner"), "x");
    ASSERT_TRUE(failure);
    EXPECT_FALSE(failure->reason.isEmpty());
    // Hidden entries are listed as well, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { "daten.json", "ordner", "verweis.json" }));
}
