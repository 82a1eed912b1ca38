/*
 * Runs the audio-only writer through create, append and finish on real temporary folders, then
 * checks both the target and what remains in the working folder. The fixture points TMPDIR at a
 * fresh folder and keeps the tools that make() passes to create, so a test has to change the
 * encoder paths before it calls make(). Small shell scripts take the encoder's place. In the cases
 * tested here, a successful finish removes the working folder, while a failed one keeps the WAV
 * there and leaves no extra entry beside the target.
 */
#include "capture/audio_only_file_writer.h"
#include "platform/paths/app_paths.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace mirovane;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a missing target
// shows up as a wrong size or wrong bytes in the comparison.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns only from this helper: after a failure the calling test still runs on,
// already marked as failed.
void write(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the bytes and gives up the write handle. Linux refuses to execute a file
    // that is still open for writing, so a script has to be closed before a test lets it run.
    file.close();
    if (executable)
        ::chmod(QFile::encodeName(path).constData(), 0755);
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so a leftover dot file next to a target makes the comparison
    // fail. Without "." and ".." an empty folder gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

class AudioOnlyFileWriterTest : public ::testing::Test {
protected:
    AudioOnlyFileWriterTest()
    {
        // Working folders go below the test's own temporary folder.
        qputenv("TMPDIR", test::makeTempDir(QStringLiteral("tmp")).toLocal8Bit());
        tools.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
        // The default candidate does not exist, so an ffmpeg installed on the machine cannot
        // change a result. Tests that want an encoder replace this list.
        tools.encoderPaths = { tools_folder + QStringLiteral("/missing") };
    }
    ~AudioOnlyFileWriterTest() override { qunsetenv("TMPDIR"); }

    // Uses EXPECT because ASSERT needs a function returning void. The defaults give mono with 16
    // bits, which is 2 bytes a frame.
    std::unique_ptr<AudioOnlyFileWriter> make(int rate = 48000, int channels = 1, int bitDepth = 16)
    {
        Error error;
        auto writer = AudioOnlyFileWriter::create(rate, channels, bitDepth, tools, &error);
        EXPECT_TRUE(writer) << error.message.toStdString();
        return writer;
    }

    // Appends one second of interleaved samples: 48000 Hz with 2 channels makes 96000 floats. The
    // result of append converts to true on an error, hence ASSERT_FALSE.
    static void appendSecond(AudioOnlyFileWriter& writer)
    {
        const std::vector<float> samples(size_t(writer.sampleRate() * writer.channels()), 0.1f);
        ASSERT_FALSE(writer.append(samples.data(), qsizetype(samples.size())));
    }

    // An encoder stand-in that notes its arguments, one a line, and writes its last argument.
    QString recordingEncoder()
    {
        // The script finds its own folder through $0, so the notes land in tools_folder as "argv".
        // Its second loop ends with the last argument in $last, which is the output path, and
        // printf adds no newline there, so the target can be compared byte for byte.
        const QString path = tools_folder + QStringLiteral("/ffmpeg");
        write(path,
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv\"\n"
            "for a in \"$@\"; do last=$a; done\n"
            "printf 'ID3-made-by-the-test' > \"$last\"\n",
            true);
        return path;
    }

    QString failingEncoder()
    {
        // Starts normally but exits with 1 and writes no output, unlike a program that cannot be
        // started at all.
        const QString path = tools_folder + QStringLiteral("/failing-ffmpeg");
        write(path, "#!/bin/sh\nexit 1\n", true);
        return path;
    }

    // The default initializers run before the constructor body, which already builds the missing
    // encoder path from this folder.
    QString tools_folder = test::makeTempDir(QStringLiteral("tools"));
    QString targets = test::makeTempDir(QStringLiteral("targets"));
    AudioOnlyFileWriter::Tools tools;
};

} // namespace

TEST_F(AudioOnlyFileWriterTest, WorksInAPrivateFolderOfItsOwn)
{
    auto writer = make();
    const QFileInfo folder(writer->workingFolder());
    EXPECT_TRUE(folder.isDir());
    EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("Mirovane-Audio-")));
    EXPECT_EQ(folder.fileName().size(), QStringLiteral("Mirovane-Audio-").size() + 36);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath()).constData(), &info), 0);
    // The mask drops the file type bits from st_mode. What is left must be read, write and search
    // for the owner and nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(writer->workingURL(), folder.filePath() + QStringLiteral("/recording.wav"));
    // The WAV is there right after create, before any samples are appended.
    EXPECT_TRUE(QFileInfo::exists(writer->workingURL()));
}

TEST_F(AudioOnlyFileWriterTest, RefusesAFormatBeforeMakingAnything)
{
    // Each pair spoils one value and leaves the other usable, so both checks are reached
    // separately.
    for (const auto& [rate, channels] : { std::pair { 48000, 0 }, std::pair { 0, 1 } }) {
        Error error;
        EXPECT_FALSE(AudioOnlyFileWriter::create(rate, channels, 16, tools, &error));
        EXPECT_EQ(error.message, QStringLiteral("Audiodatei ist nicht beschreibbar."));
    }
    // QDir::tempPath() follows TMPDIR, here a fresh folder, so a working folder made before the
    // refusal would be listed.
    EXPECT_TRUE(entries(QDir::tempPath()).isEmpty());
}

TEST_F(AudioOnlyFileWriterTest, FinishingAWavCopiesItAndRemovesTheWorkingFolder)
{
    auto writer = make();
    appendSecond(*writer);
    const QString target = targets + QStringLiteral("/take.wav");
    ASSERT_FALSE(writer->finish(target, QStringLiteral("wav"), 192));
    // 44 bytes of header, then 48000 mono frames of 2 bytes: 96044 in all.
    EXPECT_EQ(contents(target).size(), 44 + 96000);
    EXPECT_FALSE(QFileInfo::exists(writer->workingFolder()));
    EXPECT_EQ(entries(targets), QStringList { QStringLiteral("take.wav") });
}

TEST_F(AudioOnlyFileWriterTest, ReplacesAnExistingTargetWithTheCompleteFile)
{
    const QString target = targets + QStringLiteral("/take.wav");
    write(target, "the earlier take");
    auto writer = make(48000, 2, 24);
    appendSecond(*writer);
    // A format name other than "mp3" is saved as WAV. Two channels of 3 bytes make 6 bytes a
    // frame, so one second takes 288000 bytes after the header.
    ASSERT_FALSE(writer->finish(target, QStringLiteral("anything"), 192));
    const QByteArray bytes = contents(target);
    EXPECT_EQ(bytes.size(), 44 + 48000 * 6);
    EXPECT_EQ(bytes.left(4), "RIFF");
    EXPECT_EQ(entries(targets), QStringList { QStringLiteral("take.wav") });
}

TEST_F(AudioOnlyFileWriterTest, AFailedReplacementLeavesNoHiddenCopyAndKeepsTheWav)
{
    // A folder in the target's place: the copy is made, the rename fails.
    const QString target = targets + QStringLiteral("/take.wav");
    // The subfolder keeps the folder from being empty, so neither a rename over it nor a plain
    // rmdir can clear the way.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    auto writer = make();
    appendSecond(*writer);
    EXPECT_TRUE(writer->finish(target, QStringLiteral("wav"), 192));
    // The list includes hidden entries, so the folder standing alone proves that the copy was
    // removed.
    EXPECT_EQ(entries(targets), QStringList { QStringLiteral("take.wav") });
    EXPECT_TRUE(QFileInfo(target + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QFileInfo(writer->workingURL()).size(), 44 + 96000);
}

TEST_F(AudioOnlyFileWriterTest, AnUnreachableTargetKeepsTheWav)
{
    auto writer = make();
    appendSecond(*writer);
    // The parent folders do not exist and finish must not rely on them; the recording has to
    // survive in the working folder.
    EXPECT_TRUE(writer->finish(targets + QStringLiteral("/no/such/folder/take.wav"), QStringLiteral("wav"), 192));
    EXPECT_TRUE(QFileInfo::exists(writer->workingURL()));
}

TEST_F(AudioOnlyFileWriterTest, NoFramesIsAnErrorAndKeepsTheWav)
{
    auto writer = make();
    const QString target = targets + QStringLiteral("/take.wav");
    // Nothing was appended, so the WAV holds just its 44 header bytes. Finish reports this as an
    // error and creates no target.
    const auto failure = writer->finish(target, QStringLiteral("wav"), 192);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("Die Aufnahme enthält keine Audiodaten."));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QFileInfo(writer->workingURL()).size(), 44);
}

TEST_F(AudioOnlyFileWriterTest, EncodesAnMp3WithTheFixedArguments)
{
    const QString encoder = recordingEncoder();
    // The first path is missing on purpose: the writer has to go on to the second one.
    tools.encoderPaths = { tools_folder + QStringLiteral("/missing"), encoder };
    auto writer = make();
    appendSecond(*writer);
    const QString target = targets + QStringLiteral("/take.mp3");
    // Both paths are noted before finish, which removes the folder they lie in.
    const QString working = writer->workingURL();
    const QString mp3 = writer->workingFolder() + QStringLiteral("/recording.mp3");
    ASSERT_FALSE(writer->finish(target, QStringLiteral("mp3"), 192));

    const QStringList argv = QString::fromUtf8(contents(tools_folder + QStringLiteral("/argv")))
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Order counts: input after -i, output last. The 192 passed to finish becomes "192k".
    EXPECT_EQ(argv,
        (QStringList { "-nostdin", "-hide_banner", "-loglevel", "error", "-n", "-i", working, "-vn", "-c:a",
            "libmp3lame", "-b:a", "192k", mp3 }));
    EXPECT_EQ(contents(target), "ID3-made-by-the-test");
    EXPECT_FALSE(QFileInfo::exists(writer->workingFolder()));
    EXPECT_EQ(entries(targets), QStringList { QStringLiteral("take.mp3") });
}

TEST_F(AudioOnlyFileWriterTest, AFailingEncoderLeavesTheTargetAndKeepsTheFolder)
{
    tools.encoderPaths = { failingEncoder() };
    const QString target = targets + QStringLiteral("/take.mp3");
    write(target, "the earlier take");
    auto writer = make();
    appendSecond(*writer);
    const auto failure = writer->finish(target, QStringLiteral("mp3"), 192);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("MP3 konnte nicht erzeugt werden."));
    // The target must stay untouched until encoding has succeeded, so the old bytes are still
    // there.
    EXPECT_EQ(contents(target), "the earlier take");
    EXPECT_EQ(entries(targets), QStringList { QStringLiteral("take.mp3") });
    EXPECT_TRUE(QFileInfo::exists(writer->workingURL()));
}

TEST_F(AudioOnlyFileWriterTest, WithoutAnEncoderAnMp3IsRefused)
{
    auto writer = make();
    appendSecond(*writer);
    // The fixture's only candidate is missing, so the refusal comes from the search and not from a
    // failed run.
    const auto failure = writer->finish(targets + QStringLiteral("/take.mp3"), QStringLiteral("mp3"), 192);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, QStringLiteral("MP3-Encoder fehlt."));
    EXPECT_TRUE(QFileInfo::exists(writer->workingURL()));
    EXPECT_TRUE(entries(targets).isEmpty());
}

TEST_F(AudioOnlyFileWriterTest, FindsTheFirstExecutableEncoder)
{
    const QString plain = tools_folder + QStringLiteral("/plain");
    write(plain, "not a program");
    const QString program = recordingEncoder();
    // The candidates are a missing path, a file without execute permission, a folder and a real
    // script. The folder matters because folders carry execute bits too, so a check of permissions
    // alone would pick it.
    EXPECT_EQ(AudioOnlyFileWriter::encoder({ tools_folder + QStringLiteral("/none"), plain, tools_folder, program }),
        program);
    EXPECT_FALSE(AudioOnlyFileWriter::encoder({ plain, tools_folder }));
    EXPECT_EQ(AudioOnlyFileWriter::defaultEncoderPaths(),
        (QStringList { QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg") }));
}

TEST_F(AudioOnlyFileWriterTest, NormalizesTheFormat)
{
    EXPECT_EQ(AudioOnlyFileWriter::normalizedFormat(QStringLiteral("mp3")), QStringLiteral("mp3"));
    // The match is exact and case-sensitive: "MP3", an empty text and a path all fall back to
    // "wav".
    for (const char* other : { "wav", "MP3", "", "../../etc/x", "flac" })
        EXPECT_EQ(AudioOnlyFileWriter::normalizedFormat(QString::fromLatin1(other)), QStringLiteral("wav")) << other;
}

TEST_F(AudioOnlyFileWriterTest, AnEncoderThatCannotStartGivesTheSystemsReasonAndKeepsTheWav)
{
    const QString broken = tools_folder + QStringLiteral("/ffmpeg");
    // The file is executable and passes the search, but its interpreter does not exist, so the
    // failure comes only when the process is started.
    write(broken, "#!/nonexistent/interpreter\n", true);
    tools.encoderPaths = { broken };
    auto writer = make();
    appendSecond(*writer);
    const auto failure = writer->finish(targets + QStringLiteral("/take.mp3"), QStringLiteral("mp3"), 192);
    ASSERT_TRUE(failure);
    // The domain differs from the writer's own, which tells this error apart from the fixed texts
    // of the other failures.
    EXPECT_NE(failure->domain, QStringLiteral("Mirovane.Audio"));
    EXPECT_FALSE(failure->message.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(writer->workingURL()));
    EXPECT_TRUE(entries(targets).isEmpty());
}
