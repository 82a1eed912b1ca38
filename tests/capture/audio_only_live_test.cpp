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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    const QString temp = test::makeTempDir(QStringLiteral("tmp"));
    qputenv("TMPDIR", temp.toLocal8Bit());

    test::FakeDefaults defaults;
    auto chooser = std::make_shared<test::FakeFileChooser>();
    chooser->saveAddress = test::makeTempDir(QStringLiteral("takes")) + QStringLiteral("/take.wav");
    AudioOnlyCaptureRecorder::Services services;
    services.source = std::make_shared<platform::QtRecordingSource>();
    services.permissions = std::make_shared<test::FakeMediaPermissions>();
    services.chooser = chooser;
    services.defaults = &defaults;
    services.files.makePrivateFolder = &platform::AppPaths::makePrivateTempFolder;
    AudioOnlyCaptureRecorder recorder(std::move(services));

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
