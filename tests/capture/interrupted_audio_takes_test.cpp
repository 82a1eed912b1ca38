/*
 * Exercises the recovery of sound-only takes whose recording process died before closing its WAV.
 * Most tests build such a take by hand in a fresh in-progress folder, then run find() or offer()
 * on that folder with scripted answers, a fake save panel and recorded questions. They check which
 * folders stay, what is asked and whether the saved WAV has correct sizes. The last test produces
 * a real leftover: it starts this same test program as a child, which records until it is killed,
 * and then recovers what the child wrote.
 */
#include "capture/audio_only_capture_recorder.h"
#include "capture/interrupted_audio_takes.h"
#include "capture/wav_writer.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_file_chooser.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_recording_source.h"
#include "platform/paths/app_paths.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <vector>

using namespace mirovane;

namespace {

using Choice = InterruptedAudioTakes::Choice;

// Builds the number from the highest byte down, since WAV sizes are little-endian: bytes 24 00 00
// 00 (hex) give 36. The quint8 cast keeps a byte of 0x80 or more from being sign-extended over the
// bits already gathered.
quint32 read32(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// A file that cannot be opened gives the same empty array as an empty file, so a size check is
// needed before indexing into the result.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Moves the modification time into the past. QFile can set file times only on an open file, so a
// closed one is opened here and left open for the caller; ReadWrite keeps the contents.
void age(QFile& file, qint64 seconds)
{
    EXPECT_TRUE(file.isOpen() || file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// A working folder as a killed take leaves it: the header's sizes up to a second behind, and
// half a frame at the end.
QString leftOverTake(const QString& parent, int frames, qint64 ageSeconds = 60)
{
    const QString folder = platform::AppPaths::makePrivateFolderIn(parent, QStringLiteral("Mirovane-Audio"));
    const QString wav = folder + QStringLiteral("/recording.wav");
    {
        // The inner block ends the writer's life before the header is falsified below, so nothing
        // it does on destruction can undo the sizes put there.
        WavWriter writer;
        EXPECT_FALSE(writer.open(wav, 16000, 1, 16));
        const std::vector<float> samples(size_t(frames), 0.25f);
        EXPECT_FALSE(writer.append(samples.data(), qsizetype(samples.size())));
    }
    // Data bytes the header admits to, one second (16000 frames of 2 bytes) less than were
    // written. 32000 frames give 32000 bytes although 64000 are there; a take under a second gives
    // 0.
    const quint32 behind = quint32(std::max(0, frames - 16000) * 2);
    QFile file(wav);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    const auto put32 = [&file](qint64 at, quint32 value) {
        const char bytes[4] = { char(value), char(value >> 8), char(value >> 16), char(value >> 24) };
        file.seek(at);
        file.write(bytes, 4);
    };
    // Offset 4 holds the RIFF size, which is the data size plus the 36 header bytes that follow
    // it; offset 40 holds the data size itself.
    put32(4, 36 + behind);
    put32(40, behind);
    file.seek(file.size());
    file.write("\x01", 1);
    // The buffered bytes must reach the file before its time is set, because a later write would
    // make the take look fresh again.
    file.flush();
    age(file, ageSeconds);
    return folder;
}

// Shared state for one test: the folders, the fake panel and the texts passed to the callbacks.
// The callbacks from services() capture this, so they must not outlive the fixture.
class InterruptedAudioTakesTest : public ::testing::Test {
protected:
    InterruptedAudioTakes::Services services(Choice choice)
    {
        InterruptedAudioTakes::Services s;
        s.chooser = &chooser;
        // Logs the question and gives the same fixed answer to every one, so a test can count how
        // many takes were offered.
        s.ask = [this, choice](const QString& question) {
            questions.append(question);
            return choice;
        };
        s.tell = [this](const QString& message) { told.append(message); };
        // No encoder can be found at this path, which makes an MP3 request fall back to WAV
        // whatever is installed on the machine.
        s.encoderPaths = { QStringLiteral("/nonexistent/ffmpeg") };
        return s;
    }

    QString parent = test::makeTempDir(QStringLiteral("in-progress"));
    QString targets = test::makeTempDir(QStringLiteral("targets"));
    test::FakeFileChooser chooser;
    QStringList questions;
    QStringList told;
};

} // namespace

TEST_F(InterruptedAudioTakesTest, ATakeIsOfferedWithItsTimeAndLength)
{
    // 75.5 seconds of sound, while the header written by leftOverTake() tells of only 74.5.
    // Finding 75.5 shows that the length comes from the bytes present and not from the header.
    const QString folder = leftOverTake(parent, 16000 * 75 + 8000);
    const auto takes = InterruptedAudioTakes::find(parent);
    ASSERT_EQ(takes.size(), 1);
    EXPECT_EQ(takes.first().folder, folder);
    EXPECT_NEAR(takes.first().seconds, 75.5, 1e-9);
    // The question shows whole seconds, rounded: 75.5 becomes 76, hence 1:16.
    const QString question = InterruptedAudioTakes::question(takes.first());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Eine unterbrochene Tonaufnahme wurde gefunden: aufgenommen am "
                                                  "\\d\\d\\.\\d\\d\\.\\d{4} um \\d\\d:\\d\\d Uhr, 1:16 lang\\. "
                                                  "Möchtest du sie sichern\\?$"))
                    .match(question)
                    .hasMatch())
        << question.toStdString();
    InterruptedAudioTakes::Take longTake = takes.first();
    // From one hour on, the hours come first and the minutes get two digits: 10862 seconds read
    // 3:01:02.
    longTake.seconds = 3 * 3600 + 62;
    EXPECT_TRUE(InterruptedAudioTakes::question(longTake).contains(QStringLiteral(", 3:01:02 lang.")));
}

// Each answer does what it says; only saving and discarding remove the take, so a take the user
// puts off (or whose panel is cancelled) is offered again at the next start.
TEST_F(InterruptedAudioTakesTest, TheAnswersSaveDiscardOrKeepTheTake)
{
    const struct {
        const char* name;
        Choice choice;
        bool panelAnswered;
        bool folderStays;
        bool saved;
    } cases[] = {
        { "save", Choice::save, true, false, true },
        { "save, panel cancelled", Choice::save, false, true, false },
        { "discard", Choice::discard, true, false, false },
        { "later", Choice::later, true, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A cancelled or postponed take stays behind, so without this the next case would find two
        // takes and ask twice.
        QDir(parent).removeRecursively();
        const QString folder = leftOverTake(parent, 16000 * 2);
        const QString target = targets + QStringLiteral("/") + QString::fromLatin1(c.name) + QStringLiteral(".wav");
        // An empty address stands for a cancelled panel.
        chooser.saveAddress = c.panelAnswered ? target : QString();
        chooser.savePanels = 0;
        questions.clear();
        InterruptedAudioTakes::offer(parent, services(c.choice), QStringLiteral("wav"), 192);
        EXPECT_EQ(questions.size(), 1);
        EXPECT_EQ(chooser.savePanels, c.choice == Choice::save ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(folder), c.folderStays);
        EXPECT_EQ(QFileInfo::exists(target), c.saved);
        EXPECT_TRUE(told.isEmpty());
        if (!c.saved)
            continue;
        EXPECT_EQ(chooser.lastSaveType, platform::FileChooser::FileType::wavAudio);
        EXPECT_EQ(chooser.lastSuggestedName, QStringLiteral("Mirovane-Audio.wav"));
        // Made whole: the sizes count every whole frame, the half frame is gone.
        const QByteArray saved = contents(target);
        // 32000 whole frames of 2 bytes behind the 44-byte header. The sizes must then be 64036 at
        // offset 4 and 64000 at offset 40, where the leftover said 32036 and 32000.
        ASSERT_EQ(saved.size(), 44 + 16000 * 2 * 2);
        EXPECT_EQ(read32(saved, 4), quint32(saved.size() - 8));
        EXPECT_EQ(read32(saved, 40), quint32(saved.size() - 44));
    }
}

TEST_F(InterruptedAudioTakesTest, EmptyOrStillRunningTakesAreNotOffered)
{
    // Holds no whole frame, just the header and the stray byte, and is old enough not to count as
    // running.
    const QString empty = leftOverTake(parent, 0);
    // Has sound, but its file was modified just now, which marks it as still being written.
    const QString running = leftOverTake(parent, 1600, 0);
    // A take folder without any WAV in it; it is cleared away although it is brand new.
    const QString broken = platform::AppPaths::makePrivateFolderIn(parent, QStringLiteral("Mirovane-Audio"));
    // With discard as the answer, a running take offered by mistake would also lose its folder, so
    // both the question list and the folder check would catch it.
    InterruptedAudioTakes::offer(parent, services(Choice::discard), QStringLiteral("wav"), 192);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(empty));
    EXPECT_FALSE(QFileInfo::exists(broken));
    EXPECT_TRUE(QFileInfo::exists(running));
}

TEST_F(InterruptedAudioTakesTest, MP3WithoutTheEncoderSavesAWav)
{
    leftOverTake(parent, 1600);
    chooser.saveAddress = targets + QStringLiteral("/take.wav");
    InterruptedAudioTakes::offer(parent, services(Choice::save), QStringLiteral("mp3"), 192);
    EXPECT_EQ(chooser.lastSaveType, platform::FileChooser::FileType::wavAudio);
    EXPECT_TRUE(QFileInfo::exists(chooser.saveAddress));
}

// The other side of the kill test below, run by it in a process of its own: records a steady
// tone from the fake microphone into the folder it is given until it is killed.
TEST(InterruptedAudioTakeChild, DISABLED_RecordsUntilKilled)
{
    // Guards against running this test by hand without the folder, since the loop at its end has
    // no normal exit.
    const QString parent = qEnvironmentVariable("MIROVANE_CRASH_TAKES");
    ASSERT_FALSE(parent.isEmpty());
    auto source = std::make_shared<test::FakeRecordingSource>();
    source->defaultDevice = platform::AudioInputDevice { QStringLiteral("mic"), QStringLiteral("Mikro"), {}, {} };
    auto chooser = std::make_shared<test::FakeFileChooser>();
    chooser->saveAddress = test::makeTempDir(QStringLiteral("targets")) + QStringLiteral("/take.wav");
    test::FakeDefaults defaults;
    AudioOnlyCaptureRecorder::Services services;
    services.source = source;
    services.permissions = std::make_shared<test::FakeMediaPermissions>();
    services.chooser = chooser;
    services.defaults = &defaults;
    services.files.makePrivateFolder
        = [parent](const QString& prefix) { return platform::AppPaths::makePrivateFolderIn(parent, prefix); };
    AudioOnlyCaptureRecorder recorder(std::move(services));
    recorder.start(QString(), 48000, 1);
    // Waiting for either outcome lets a failed start end the wait at once, and the next line then
    // reports the recorder's message.
    ASSERT_TRUE(test::spinUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000));
    ASSERT_TRUE(recorder.recording()) << recorder.message().toStdString();
    // 4800 samples at 48000 Hz mono are a tenth of a second.
    const std::vector<float> tenth(4800, 0.25f);
    QElapsedTimer clock;
    clock.start();
    for (qint64 sent = 0;; ++sent) {
        // The line is printed after delivery, so the parent is never told of sound that the
        // recorder has not been given.
        ASSERT_TRUE(source->deliver(tenth));
        std::printf("seconds %.1f\n", double(sent + 1) / 10.0);
        // Standard output is a pipe here and would otherwise be held back in a buffer, leaving the
        // parent waiting.
        std::fflush(stdout);
        // Sleeps until the moment the next buffer is due, measured from the start, so delays do
        // not add up. If the loop is late, the wait is 0.
        test::spin(int(std::max<qint64>(0, (sent + 1) * 100 - clock.elapsed())));
    }
}

// kill -9 in the middle of a sound-only take: the next start finds the take, with its length up
// to the last buffer, and saving it gives a whole WAV.
TEST_F(InterruptedAudioTakesTest, AKilledTakeIsOfferedAtTheNextStart)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIROVANE_CRASH_TAKES"), parent);
    child.setProcessEnvironment(env);
    // The child's errors go straight to this test's own error output, while its standard output
    // stays readable here for the progress lines.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=InterruptedAudioTakeChild.DISABLED_RecordsUntilKilled") });
    ASSERT_TRUE(child.waitForStarted(5000));
    double recorded = 0;
    const QRegularExpression line(QStringLiteral("^seconds ([0-9.]+)"));
    QElapsedTimer clock;
    clock.start();
    // Stops at 2.5 seconds of sound, after 20 seconds of waiting or when the child ends early; the
    // assertion below tells success from the other two. Lines printed by the test framework do not
    // match the pattern.
    while (recorded < 2.5 && clock.elapsed() < 20000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        while (child.canReadLine()) {
            const auto match = line.match(QString::fromUtf8(child.readLine()));
            if (match.hasMatch())
                recorded = match.captured(1).toDouble();
        }
    }
    ASSERT_GE(recorded, 2.5) << "the child did not record";
    ::kill(pid_t(child.processId()), SIGKILL);
    // The process must be gone before the file is measured, or it could still grow.
    ASSERT_TRUE(child.waitForFinished(5000));

    // As at the next start, a few seconds later.
    const auto takes = InterruptedAudioTakes::find(parent, QDateTime::currentDateTime().addSecs(10));
    ASSERT_EQ(takes.size(), 1);
    EXPECT_GE(takes.first().seconds, recorded);
    // The child may deliver another buffer or two between the last line read and the kill.
    EXPECT_LE(takes.first().seconds, recorded + 0.2);
    // Without repair the header already tells all but the last second.
    const QByteArray cut = contents(takes.first().folder + QStringLiteral("/recording.wav"));
    // 48000 frames of 2 bytes make 96000 bytes per second. The header is refreshed once per second
    // of sound, so it may lag by that second; the extra tenth is tolerance.
    EXPECT_GE(double(read32(cut, 40)) / 96000.0, recorded - 1.1);

    auto offered = services(Choice::save);
    offered.ask = [&](const QString& question) {
        questions.append(question);
        return Choice::save;
    };
    chooser.saveAddress = targets + QStringLiteral("/rescued.wav");
    // Only the next start's clock is later: the file counts as still written to for a few
    // seconds.
    QFile cutFile(takes.first().folder + QStringLiteral("/recording.wav"));
    age(cutFile, 10);
    cutFile.close();
    InterruptedAudioTakes::offer(parent, offered, QStringLiteral("wav"), 192);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(takes.first().folder));
    const QByteArray saved = contents(chooser.saveAddress);
    ASSERT_GT(saved.size(), 44);
    EXPECT_EQ(read32(saved, 40), quint32(saved.size() - 44));
    const double seconds = double(read32(saved, 40)) / 96000.0;
    // Saving keeps the length that find() reported, to the frame.
    EXPECT_NEAR(seconds, takes.first().seconds, 1e-9);
    std::cout << "killed after " << recorded << " s sent: " << seconds << " s saved\n";
}
