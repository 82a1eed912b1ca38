#include "capture/audio_only_capture_recorder.h"
#include "capture/audio_only_file_writer.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_file_chooser.h"
#include "fakes/fake_media_permissions.h"
#include "platform/audio/qt_recording_source.h"
#include "platform/paths/app_paths.h"
#include "support/event_loop.h"
#include "support/pulse_test_microphone.h"
#include "support/speech_audio.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <iostream>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace mirovane;

namespace {

quint32 read32(const QByteArray& bytes, int at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

std::vector<float> tone(double seconds)
{
    std::vector<float> samples(size_t(seconds * 16000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.4f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / 16000.0));
    return samples;
}

// The recorder on the real Qt microphone path, saving into a private folder of the test.
struct LiveRecorder {
    LiveRecorder()
        : temp(test::makeTempDir(QStringLiteral("tmp")))
        , chooser(std::make_shared<test::FakeFileChooser>())
        , recorder(services(temp, chooser, defaults))
    {
    }

    static AudioOnlyCaptureRecorder::Services services(
        const QString& temp, const std::shared_ptr<test::FakeFileChooser>& chooser, test::FakeDefaults& defaults)
    {
        qputenv("TMPDIR", temp.toLocal8Bit());
        chooser->saveAddress = test::makeTempDir(QStringLiteral("takes")) + QStringLiteral("/take.wav");
        AudioOnlyCaptureRecorder::Services services;
        services.source = std::make_shared<platform::QtRecordingSource>();
        services.permissions = std::make_shared<test::FakeMediaPermissions>();
        services.chooser = chooser;
        services.defaults = &defaults;
        services.files.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
        return services;
    }

    test::FakeDefaults defaults;
    QString temp;
    std::shared_ptr<test::FakeFileChooser> chooser;
    AudioOnlyCaptureRecorder recorder;
};

} // namespace

// A real recording from the PulseAudio pipe microphone, converted by the sound server to the
// asked rate, through the whole recorder into the chosen file.
TEST(AudioOnlyLive, RecordsThreeSecondsFromTheMicrophone)
{
    if (!test::hasProgram(QStringLiteral("pulseaudio")))
        GTEST_SKIP() << "pulseaudio is not installed";
    test::PulseTestMicrophone microphone;
    QString error;
    ASSERT_TRUE(microphone.start(&error)) << error.toStdString();
    LiveRecorder live;
    const QString& temp = live.temp;
    AudioOnlyCaptureRecorder& recorder = live.recorder;
    const std::shared_ptr<test::FakeFileChooser>& chooser = live.chooser;

    recorder.start(QString(), 48000, 1);
    ASSERT_TRUE(test::spinUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000));
    ASSERT_TRUE(recorder.recording()) << recorder.message().toStdString();
    const QStringList folders = QDir(temp).entryList({ QStringLiteral("Mirovane-Audio-*") }, QDir::Dirs);
    ASSERT_EQ(folders.size(), 1);
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(temp + QLatin1Char('/') + folders.first()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_TRUE(microphone.play(tone(3.0)));
    // What the server still holds of the played sound.
    test::spin(300);
    EXPECT_GT(recorder.seconds(), 2.0);
    recorder.stop();
    ASSERT_TRUE(test::spinUntil([&] { return !recorder.busy(); }, 10000));
    EXPECT_EQ(recorder.message(), QStringLiteral("Tonaufnahme gespeichert"));
    EXPECT_EQ(recorder.recordedURL(), chooser->saveAddress);
    EXPECT_TRUE(QDir(temp).entryList({ QStringLiteral("Mirovane-Audio-*") }, QDir::Dirs).isEmpty());

    QFile file(chooser->saveAddress);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 44);
    EXPECT_EQ(read32(bytes, 24), 48000u);
    EXPECT_EQ(quint8(bytes[22]), 1);
    EXPECT_EQ(quint8(bytes[34]), 16);
    const double seconds = double(read32(bytes, 40)) / 96000.0;
    EXPECT_NEAR(seconds, 3.0, 0.1);
    EXPECT_NEAR(recorder.seconds(), seconds, 1e-9);
    // The tone arrived, not silence.
    double energy = 0;
    for (int at = 44; at + 1 < bytes.size(); at += 2)
        energy += std::abs(double(qint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8))));
    EXPECT_GT(energy / ((bytes.size() - 44) / 2), 1000.0);
    qunsetenv("TMPDIR");
}

// Unplugging the microphone mid-take ends the take with the sound so far, saved, and a message
// that names the microphone, instead of recording the silence the sound server moves the stream
// to. In a process of its own: the sound system of Qt stays with the first server it met.
TEST(AudioOnlyLive, AnUnpluggedMicrophoneEndsTheTake)
{
    if (!test::hasProgram(QStringLiteral("pulseaudio")) || !test::hasProgram(QStringLiteral("pactl")))
        GTEST_SKIP() << "pulseaudio is not installed";
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=AudioOnlyLiveChild.DISABLED_AnUnpluggedMicrophoneEndsTheTake") });
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("noticed")))
            std::cout << line.toStdString() << "\n";
    }
}

TEST(AudioOnlyLiveChild, DISABLED_AnUnpluggedMicrophoneEndsTheTake)
{
    test::PulseTestMicrophone microphone;
    QString error;
    ASSERT_TRUE(microphone.start(&error)) << error.toStdString();
    LiveRecorder live;
    AudioOnlyCaptureRecorder& recorder = live.recorder;
    const std::shared_ptr<test::FakeFileChooser>& chooser = live.chooser;

    // First a microphone that falls quiet but stays listed, then one that leaves the list while
    // the sound server moves the stream on to a source of silence.
    for (const bool unplug : { false, true }) {
        SCOPED_TRACE(unplug ? "unplugged" : "quiet");
        recorder.start(QString(), 48000, 1);
        ASSERT_TRUE(test::spinUntil([&] { return recorder.recording() || !recorder.busy(); }, 10000));
        ASSERT_TRUE(recorder.recording()) << recorder.message().toStdString();
        ASSERT_TRUE(microphone.play(tone(1.0)));
        if (unplug) {
            ASSERT_TRUE(microphone.unplug());
        }
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(test::spinUntil([&] { return !recorder.busy(); }, 10000));
        const qint64 noticedAfter = clock.elapsed();
        EXPECT_TRUE(recorder.message().startsWith(QStringLiteral("Das Mikrofon „Unix FIFO source ")))
            << recorder.message().toStdString();
        EXPECT_TRUE(recorder.message().endsWith(
            QStringLiteral("“ ist nicht mehr verfügbar. Die Tonaufnahme bis dahin wurde gespeichert.")))
            << recorder.message().toStdString();
        EXPECT_EQ(recorder.recordedURL(), chooser->saveAddress);
        EXPECT_GT(recorder.seconds(), 0.9);
        EXPECT_LT(recorder.seconds(), 1.5);
        // Gone from the list is seen at once; a quiet one after its two seconds of nothing.
        if (unplug)
            EXPECT_LT(noticedAfter, 1000);
        else
            EXPECT_GT(noticedAfter, 1500);
        std::cout << "noticed " << noticedAfter << " ms after " << (unplug ? "unplugging" : "the sound stopped")
                  << ", " << recorder.seconds() << " s saved: " << recorder.message().toStdString() << std::endl;
    }
    qunsetenv("TMPDIR");
}
