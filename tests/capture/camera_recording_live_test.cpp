/*
 * Records takes of the test picture through the real GStreamer backend and checks the movies they
 * leave on disk. The fixture builds a controller with a test microphone and a private movies
 * folder; the tests switch the camera on, record, and then inspect the file with ffprobe or by
 * walking its atoms. Two failure cases need a process that can be killed or limited, so they start
 * this same test binary again with a filter for a disabled test. Settings go to that child through
 * environment variables, and its results come back as text lines on standard output.
 */
#include "capture/camera_controller.h"
#include "capture/camera_frame_source.h"
#include "capture/video_latency_shift.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_media_permissions.h"
#include "platform/camera/gst_camera_backend.h"
#include "support/event_loop.h"
#include "support/pulse_test_microphone.h"
#include "support/test_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <cstdio>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

// ffprobe's view of a movie: its streams, its length and every video sample's key flag.
struct Probe {
    QJsonArray streams;
    // One entry per video packet, so its size is also the number of stored frames.
    QList<bool> keyFrames;
    double duration = 0;
};

QJsonObject ffprobe(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
        QStringList {
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"), QStringLiteral("json") }
            + arguments);
    // If ffprobe can't be started, or prints something that isn't JSON, the result is an empty
    // object. probe() then yields no streams and a duration of 0, which makes the callers'
    // expectations fail.
    process.waitForFinished(30000);
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

Probe probe(const QString& path)
{
    Probe result;
    const QJsonObject all = ffprobe({ QStringLiteral("-show_streams"), QStringLiteral("-show_format"), path });
    result.streams = all.value(QStringLiteral("streams")).toArray();
    result.duration
        = all.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    // Key frames as the file marks its video samples, in stored order.
    const QJsonObject packets = ffprobe({ QStringLiteral("-select_streams"), QStringLiteral("v"),
        QStringLiteral("-show_entries"), QStringLiteral("packet=flags"), path });
    // The flags come as text like "K__", where a leading K marks a key frame.
    for (const auto packet : packets.value(QStringLiteral("packets")).toArray())
        result.keyFrames.append(packet.toObject().value(QStringLiteral("flags")).toString().startsWith(u'K'));
    return result;
}

// Returns the first stream of the given codec type. With no such stream the object is empty, so
// later lookups read as an empty string or 0 and fail their comparison.
QJsonObject stream(const Probe& probe, const QString& type)
{
    for (const auto s : probe.streams) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    }
    return {};
}

// Member order matters here: the camera is declared last and so destroyed first, while the
// defaults it was given by raw pointer and the microphone still exist.
class CameraRecordingLiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MIROVANE_TEST_CAMERA", "1");
        QString error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with the
        // camera pointer still null.
        ASSERT_TRUE(microphone.start(&error)) << error.toStdString();
        movies = test::makeTempDir(QStringLiteral("movies"));
        CameraController::Services services;
        services.defaults = &defaults;
        services.backend = std::make_shared<platform::GstCameraBackend>();
        services.permissions = permissions;
        services.moviesFolder = movies;
        camera = std::make_unique<CameraController>(services);
    }

    // Sets the quality before selecting the camera, then waits up to 10 s for it to become ready.
    // On failure the controller's own message is printed.
    void switchOn(const QString& quality)
    {
        camera->setQuality(quality);
        camera->select(platform::GstCameraBackend::kTestCameraID);
        ASSERT_TRUE(test::spinUntil([&] { return camera->ready(); }, 10000)) << camera->message().toStdString();
    }

    // Records about `seconds` with the test microphone and waits for the saved file.
    QString take(double seconds)
    {
        camera->record(QStringLiteral("testmic"), true);
        // Ends on either outcome: the take has begun, or the controller has given up and is no
        // longer busy. Without the second condition a failed start would use up the full 10 s. It
        // relies on recordingBusy() being true once record() returns; the next check tells the two
        // outcomes apart.
        EXPECT_TRUE(test::spinUntil([&] { return camera->recording() || !camera->recordingBusy(); }, 10000));
        EXPECT_TRUE(camera->recording()) << camera->recordingMessage().toStdString();
        test::spin(int(seconds * 1000));
        // Set while writing, as the application does when it waits to quit.
        int finished = 0;
        camera->setRecordingFinished([&] { ++finished; });
        camera->stopRecording();
        // Stopping only begins the end of the take; the file may be read once the controller is no
        // longer busy.
        EXPECT_TRUE(test::spinUntil([&] { return !camera->recordingBusy(); }, 10000));
        // Counted rather than flagged, so a second call of the callback fails as well as a missing
        // one.
        EXPECT_EQ(finished, 1);
        return camera->recordedURL();
    }

    test::PulseTestMicrophone microphone;
    test::FakeDefaults defaults;
    std::shared_ptr<test::FakeMediaPermissions> permissions = std::make_shared<test::FakeMediaPermissions>();
    QString movies;
    std::unique_ptr<CameraController> camera;
};

TEST_F(CameraRecordingLiveTest, TestPictureReachesThePreview)
{
    switchOn(QStringLiteral("720"));
    EXPECT_EQ(camera->message(), QStringLiteral("Testbild"));
    camera->frames().setWantedSize(QSize(640, 360));
    ASSERT_TRUE(test::spinUntil([&] { return camera->frames().frame().width() == 640; }, 5000));
    EXPECT_EQ(camera->frames().frame().format(), QImage::Format_RGB32);
    EXPECT_EQ(camera->frames().frame().height(), 360);

    // A size whose shape differs from the camera's by a fraction of a pixel is stretched to, not
    // given a black line at its edge.
    camera->frames().setWantedSize(QSize(1001, 563));
    // Both sides are expected rounded up to even numbers: 1001x563 becomes 1002x564. A 16:9
    // picture 1002 wide would be about 563.6 high, so the shapes differ by less than half a pixel,
    // and fitting without stretching could leave a dark line at the edge.
    ASSERT_TRUE(test::spinUntil([&] { return camera->frames().frame().width() == 1002; }, 5000));
    const QImage frame = camera->frames().frame();
    ASSERT_EQ(frame.height(), 564);
    // Gives the share of a row's pixels, 0 to 1, whose brightest channel is below 20. The
    // threshold lets nearly black pixels count as black too.
    const auto blackShare = [&frame](int y) {
        int black = 0;
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = frame.pixel(x, y);
            black += std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) }) < 20;
        }
        return double(black) / frame.width();
    };
    // The last row is compared with one three rows higher instead of with zero, because the test
    // picture may have dark areas of its own. An extra 0.1 is allowed, about 100 of the 1002
    // pixels; a black line across the edge would exceed that unless the upper row were nearly all
    // dark as well.
    EXPECT_LT(blackShare(frame.height() - 1), blackShare(frame.height() - 4) + 0.1);
}

TEST_F(CameraRecordingLiveTest, TakeIsAnH264MovieWithSoundAndRegularKeyFrames)
{
    // At 30 frames a second, 2 s give about 60 frames, which may include only the key frame at
    // index 0. The 5 s take gives about 150 and so also covers the key frames at 60 and 120.
    const double seconds = qEnvironmentVariableIsSet("MIROVANE_LONG_TAKE") ? 5.0 : 2.0;
    switchOn(QStringLiteral("high"));
    const QString path = take(seconds);
    ASSERT_FALSE(path.isEmpty()) << camera->recordingMessage().toStdString();
    EXPECT_TRUE(path.startsWith(movies + QStringLiteral("/Mirovane/Mirovane-")));
    EXPECT_EQ(camera->recordingMessage().toStdString(), ("Gespeichert: " + QFileInfo(path).fileName()).toStdString());

    const Probe movie = probe(path);
    const QJsonObject video = stream(movie, QStringLiteral("video"));
    const QJsonObject audio = stream(movie, QStringLiteral("audio"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1920);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 1080);
    EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30/1"));
    EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    EXPECT_EQ(audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
    EXPECT_EQ(audio.value(QStringLiteral("channels")).toInt(), 1);
    // The allowed difference of 0.1 s is three frames at 30 frames a second.
    EXPECT_NEAR(movie.duration, camera->recordingSeconds(), 0.1);
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(movie.keyFrames.isEmpty());
    // A key frame is due at every 60th frame, that is every 2 s, and nowhere in between: index 0
    // and 60 must be set, 59 and 61 must not.
    for (int i = 0; i < movie.keyFrames.size(); ++i)
        EXPECT_EQ(movie.keyFrames[i], i % 60 == 0) << "frame " << i;
    std::cout << "take: " << camera->recordingSeconds() << " s recorded, " << movie.duration << " s in the file, "
              << movie.keyFrames.size() << " frames\n";
}

// The edit list, media time scale and duration of the movie's video track, and its movie time
// scale, read straight from the file.
struct VideoTiming {
    // Two clocks are in play. The track duration and the edits' segment durations count in
    // movieScale units, the edits' media times in mediaScale units, so a value must be divided by
    // its own scale before the two are compared.
    quint32 movieScale = 0;
    quint32 mediaScale = 0;
    quint64 trackDuration = 0;
    QList<QPair<qint64, qint64>> edits; // segment duration, media time
};

// Walks from the movie atom down to the first video track and reads its fields at fixed offsets
// from the start of each atom's content. The offsets are those of the version 0 atoms, with 32-bit
// times and durations.
VideoTiming videoTiming(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    using Shift = VideoLatencyShift;
    const auto top = Shift::children(bytes, { 0, bytes.size() }, 0);
    const auto moov = top.value(QStringLiteral("moov")).value(0);
    // The slice takes in the 8-byte header before the atom's content, which is why the next call
    // to children() for it passes 8. From here on, positions are relative to this slice, not to
    // the file.
    const QByteArray movie = bytes.mid(moov.begin - 8, moov.end - moov.begin + 8);
    // Reads a big-endian number, the byte order of the format: the bytes 00 00 02 58 give 600. The
    // cast to quint8 keeps a byte of 0x80 or more from being sign-extended and overwriting the
    // higher bits.
    const auto read = [&movie](qsizetype at, int width) {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(movie[at + i]);
        return value;
    };
    const auto kids = Shift::children(movie, { 0, movie.size() }, 8);
    VideoTiming timing;
    timing.movieScale = quint32(read(kids.value(QStringLiteral("mvhd")).value(0).begin + 12, 4));
    for (const auto& trak : kids.value(QStringLiteral("trak"))) {
        const auto parts = Shift::children(movie, trak, 0);
        const auto media = Shift::children(movie, parts.value(QStringLiteral("mdia")).value(0), 0);
        // The handler type tells the tracks apart; a sound track is passed over here.
        if (movie.mid(media.value(QStringLiteral("hdlr")).value(0).begin + 8, 4) != "vide")
            continue;
        timing.mediaScale = quint32(read(media.value(QStringLiteral("mdhd")).value(0).begin + 12, 4));
        timing.trackDuration = read(parts.value(QStringLiteral("tkhd")).value(0).begin + 20, 4);
        const auto elst = Shift::children(movie, parts.value(QStringLiteral("edts")).value(0), 0)
                              .value(QStringLiteral("elst"))
                              .value(0);
        // The entry count sits 4 bytes into the edit list, after version and flags, and the
        // entries start at 8. Each takes 12 bytes: segment duration, media time and a rate that
        // isn't read.
        for (quint64 i = 0; i < read(elst.begin + 4, 4); ++i) {
            const qsizetype entry = elst.begin + 8 + qsizetype(i) * 12;
            // The media time is signed, so it is narrowed to 32 bits and reinterpreted before
            // widening. FFFFFFFF, which marks an empty edit, thus becomes -1 and not 4294967295.
            timing.edits.append({ qint64(read(entry, 4)), qint64(qint32(quint32(read(entry + 4, 4)))) });
        }
        break;
    }
    return timing;
}

TEST_F(CameraRecordingLiveTest, LatencyAndIntegerSoundFormatsReachTheFile)
{
    switchOn(QStringLiteral("720"));
    // The case without latency has to come first, since its timing is the reference for the
    // shifted take. Both takes use the same controller, so this also covers changing format and
    // latency between takes.
    const struct {
        const char* format;
        const char* codec;
        int latency;
    } cases[] = { { "pcm24", "pcm_s24le", 0 }, { "pcm32", "pcm_s32le", 100 } };
    VideoTiming plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        camera->setAudioFormat(QString::fromLatin1(c.format));
        camera->setCameraLatencyMs(c.latency);
        const QString path = take(1.0);
        ASSERT_FALSE(path.isEmpty()) << camera->recordingMessage().toStdString();
        EXPECT_EQ(stream(probe(path), QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
            QString::fromLatin1(c.codec));
        const VideoTiming timing = videoTiming(path);
        // Both checks below index the first edit, and the comparison holds only for a single one.
        ASSERT_EQ(timing.edits.size(), 1);
        if (c.latency == 0) {
            plain = timing;
            continue;
        }
        // Shifted by 0.1 s: media time later by 0.1 × media scale, edit and track shorter by
        // 0.1 × movie scale than an unshifted take's relation.
        EXPECT_EQ(timing.edits[0].second, plain.edits[0].second + std::llround(0.1 * timing.mediaScale));
        // The two takes differ slightly in length, so their durations can't be compared directly,
        // but the gap between track and segment can. With a movie scale of 1000, a shift of 0.1 s
        // takes 100 off both numbers and leaves the gap as it was.
        EXPECT_EQ(
            qint64(timing.trackDuration) - timing.edits[0].first, qint64(plain.trackDuration) - plain.edits[0].first);
        std::cout << "latency 100 ms: media time " << timing.edits[0].second << " (scale " << timing.mediaScale
                  << "), segment " << timing.edits[0].first << ", track " << timing.trackDuration << " (scale "
                  << timing.movieScale << ")\n";
    }
}

// The other side of the crash test below, run by it in a process of its own: records the test
// picture into the folder it is given and reports the recorded seconds until it is killed.
TEST(CameraRecordingCrashChild, DISABLED_RecordsUntilKilled)
{
    // The parent names the folder in the environment. The DISABLED_ prefix keeps this test out of
    // normal runs; if it is started by hand without the variable, it stops at the next check.
    const QString movies = qEnvironmentVariable("MIROVANE_CRASH_MOVIES");
    ASSERT_FALSE(movies.isEmpty());
    qputenv("MIROVANE_TEST_CAMERA", "1");
    test::FakeDefaults defaults;
    CameraController::Services services;
    services.defaults = &defaults;
    services.backend = std::make_shared<platform::GstCameraBackend>();
    services.permissions = std::make_shared<test::FakeMediaPermissions>();
    services.moviesFolder = movies;
    CameraController camera(services);
    camera.setQuality(QStringLiteral("720"));
    camera.select(platform::GstCameraBackend::kTestCameraID);
    ASSERT_TRUE(test::spinUntil([&] { return camera.ready(); }, 10000)) << camera.message().toStdString();
    camera.record(QStringLiteral("testmic"), true);
    ASSERT_TRUE(test::spinUntil([&] { return camera.recording() || !camera.recordingBusy(); }, 10000));
    ASSERT_TRUE(camera.recording()) << camera.recordingMessage().toStdString();
    // Has no exit of its own. Each round runs the event loop for 100 ms and then prints the length
    // so far.
    for (;;) {
        test::spin(100);
        std::printf("seconds %.3f\n", camera.recordingSeconds());
        // Standard output is a pipe here and therefore block-buffered. Without the flush the
        // parent would see the lines late, and the kill would discard those still in the buffer.
        std::fflush(stdout);
    }
}

// kill -9 in the middle of a take leaves a movie that plays up to about its last second.
TEST_F(CameraRecordingLiveTest, AKilledTakeIsPlayableUpToItsLastSecond)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child makes private folders of its own and reaches the test microphone by its socket.
    env.insert(QStringLiteral("PULSE_SERVER"),
        QStringLiteral("unix:") + qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native"));
    env.insert(QStringLiteral("MIROVANE_CRASH_MOVIES"), movies);
    child.setProcessEnvironment(env);
    // The child's errors appear in this test's own error output, while its standard output stays
    // separate for the parsing below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=CameraRecordingCrashChild.DISABLED_RecordsUntilKilled") });
    ASSERT_TRUE(child.waitForStarted(5000));
    double recorded = 0;
    // Anchored at the line start, so the lines GoogleTest prints in the child don't match.
    const QRegularExpression line(QStringLiteral("^seconds ([0-9.]+)"));
    QElapsedTimer clock;
    clock.start();
    // Stops once 3 s are reported, after 20 s without success, or when the child has exited early.
    while (recorded < 3.0 && clock.elapsed() < 20000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(200);
        // Only complete lines are taken; half of "seconds 2.950" could otherwise be read as a
        // smaller number.
        while (child.canReadLine()) {
            const auto match = line.match(QString::fromUtf8(child.readLine()));
            if (match.hasMatch())
                recorded = match.captured(1).toDouble();
        }
    }
    // If this returns early, the QProcess destructor kills the child, so no recorder is left
    // running.
    ASSERT_GE(recorded, 3.0) << "the child did not record";
    ::kill(pid_t(child.processId()), SIGKILL);
    // SIGKILL can't be handled, so the child gets no chance to finish its file. Waiting for its
    // end makes sure nothing writes to the movie while it is probed.
    ASSERT_TRUE(child.waitForFinished(5000));

    const QStringList takes
        = QDir(movies + QStringLiteral("/Mirovane")).entryList({ QStringLiteral("*.mov") }, QDir::Files);
    // The folder is new for each test and the fixture's own camera doesn't record here, so the
    // only movie is the child's.
    ASSERT_EQ(takes.size(), 1);
    const Probe movie = probe(movies + QStringLiteral("/Mirovane/") + takes.first());
    EXPECT_EQ(stream(movie, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
        QStringLiteral("h264"));
    EXPECT_EQ(stream(movie, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
        QStringLiteral("aac"));
    // The index is rewritten every second, and the last tenth of a second may not have reached
    // the output yet.
    EXPECT_GT(movie.duration, recorded - 1.5);
    // The last reported length can be a little older than the kill, so the file may hold slightly
    // more than that. For 3.0 s reported, anything between 1.5 and 3.5 s passes.
    EXPECT_LT(movie.duration, recorded + 0.5);
    std::cout << "killed after " << recorded << " s recorded: " << movie.duration << " s playable\n";
}

// The other side of the full-disk test below: records with every file it writes limited to the
// given size, as a full disk would stop it, and reports how the take ended.
TEST(CameraRecordingCrashChild, DISABLED_RecordsUntilTheDiskIsFull)
{
    const QString movies = qEnvironmentVariable("MIROVANE_CRASH_MOVIES");
    ASSERT_FALSE(movies.isEmpty());
    // Writes beyond the limit fail with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are the same. The parent passes 31 × 512 × 1024 = 16252928 bytes, or
    // 15.5 MiB. The limit applies to regular files and not to pipes, so the report at the end
    // still gets through.
    const rlimit limit { rlim_t(qEnvironmentVariableIntValue("MIROVANE_FILE_LIMIT")),
        rlim_t(qEnvironmentVariableIntValue("MIROVANE_FILE_LIMIT")) };
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    qputenv("MIROVANE_TEST_CAMERA", "1");
    test::FakeDefaults defaults;
    CameraController::Services services;
    services.defaults = &defaults;
    services.backend = std::make_shared<platform::GstCameraBackend>();
    services.permissions = std::make_shared<test::FakeMediaPermissions>();
    services.moviesFolder = movies;
    CameraController camera(services);
    camera.setQuality(QStringLiteral("720"));
    // Set so that the parent can look for the shift in the file that was kept.
    camera.setCameraLatencyMs(100);
    camera.select(platform::GstCameraBackend::kTestCameraID);
    ASSERT_TRUE(test::spinUntil([&] { return camera.ready(); }, 10000)) << camera.message().toStdString();
    camera.record(QStringLiteral("testmic"), true);
    ASSERT_TRUE(test::spinUntil([&] { return camera.recording() || !camera.recordingBusy(); }, 10000));
    // Nothing calls stopRecording() here: the take has to end by itself when a write fails, and
    // has 30 s to do so.
    ASSERT_TRUE(test::spinUntil([&] { return !camera.recordingBusy(); }, 30000));
    // One labelled line per value; the parent finds them by these prefixes, so both sides must
    // change together.
    std::printf("seconds %.3f\nmessage %s\nfile %s\n", camera.recordingSeconds(),
        camera.recordingMessage().toUtf8().constData(), camera.recordedURL().toUtf8().constData());
}

// A disk that fills up mid-take: the movie written so far is kept and plays up to about the last
// second before the disk was full, and the user is told.
TEST_F(CameraRecordingLiveTest, ATakeCutOffByAFullDiskStaysPlayable)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"),
        QStringLiteral("unix:") + qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native"));
    env.insert(QStringLiteral("MIROVANE_CRASH_MOVIES"), movies);
    // The index's room at the head of the file takes some 14.3 MiB; a few seconds of picture follow.
    env.insert(QStringLiteral("MIROVANE_FILE_LIMIT"), QString::number(31 * 512 * 1024));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=CameraRecordingCrashChild.DISABLED_RecordsUntilTheDiskIsFull") });
    // The 60 s exceed the child's own waits of 10, 10 and 30 s, so a stuck child normally fails by
    // its own checks first and its output can be shown.
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    QString message;
    QString file;
    double seconds = 0;
    // The lengths cut off are those of the labels with their space: 8 for "message " and "seconds
    // ", 5 for "file ". GoogleTest's own lines match none of them and are skipped.
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("message ")))
            message = line.mid(8);
        else if (line.startsWith(QStringLiteral("file ")))
            file = line.mid(5);
        else if (line.startsWith(QStringLiteral("seconds ")))
            seconds = line.mid(8).toDouble();
    }
    // Also catches a child that exited with 0 but never printed its report.
    ASSERT_FALSE(file.isEmpty()) << output.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Aufnahme fehlgeschlagen: Die Datei konnte nicht geschrieben werden. "
                                                  "Das Video bis dahin wurde als ")))
        << message.toStdString();
    const Probe movie = probe(file);
    EXPECT_EQ(stream(movie, QStringLiteral("video")).value(QStringLiteral("codec_name")).toString(),
        QStringLiteral("h264"));
    // The same margins as for the killed take: with 4.0 s reported, between 2.5 and 4.5 s must be
    // playable.
    EXPECT_GT(movie.duration, seconds - 1.5);
    EXPECT_LT(movie.duration, seconds + 0.5);
    // The latency correction reached the kept file: its video edit starts 0.1 s into the media.
    const VideoTiming timing = videoTiming(file);
    ASSERT_FALSE(timing.edits.isEmpty());
    // There is no unshifted take to compare with here, and the media time may already have an
    // offset without the shift, so only the lower bound is checked: at least 300 for a media scale
    // of 3000.
    EXPECT_GE(timing.edits.last().second, std::llround(0.1 * timing.mediaScale));
    std::cout << "disk full after " << seconds << " s: " << movie.duration << " s playable, "
              << QFileInfo(file).size() << " bytes\n";
}

} // namespace
} // namespace mirovane
