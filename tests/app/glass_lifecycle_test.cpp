/*
 * Checks that quitting waits until running recordings have written their files. The fake recorders
 * reach GlassLifecycle through static setters, a quit is asked for, and the test then ends each
 * recording by hand to see when the go-ahead arrives. Most tests call applicationShouldTerminate()
 * through ask(); the last two send real quit events through the installed filter.
 */
#include "app/glass_lifecycle.h"
#include "fakes/fake_audio_only_recorder.h"
#include "fakes/fake_camera_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace mirovane;
using Reply = GlassLifecycle::TerminateReply;

namespace {

class GlassLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlassLifecycle::setCamera(&camera);
        GlassLifecycle::setAudio(&audio);
    }
    void TearDown() override
    {
        // The recorder pointers are static and would carry over into the next test, so they are
        // cleared while the fakes still exist.
        GlassLifecycle::setCamera(nullptr);
        GlassLifecycle::setAudio(nullptr);
    }

    Reply ask()
    {
        // The callback is the delayed go-ahead. It is expected after terminateLater; with
        // terminateNow the count stays at 0.
        return lifecycle.applicationShouldTerminate([this] { ++proceeded; });
    }

    test::FakeCameraController camera;
    test::FakeAudioOnlyRecorder audio;
    GlassLifecycle lifecycle;
    int proceeded = 0;
};

// Stands in for the application object and counts the quit requests that get through.
class QuitTarget : public QObject {
public:
    bool event(QEvent* event) override
    {
        // Event filters run before event(), so a quit that the lifecycle holds back is not counted
        // here.
        if (event->type() == QEvent::Quit)
            ++quits;
        return QObject::event(event);
    }
    void requestQuit()
    {
        // sendEvent() delivers before it returns, so the event can live on the stack and the count
        // can be read straight away.
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(this, &quit);
    }
    int quits = 0;
};

} // namespace

TEST_F(GlassLifecycleTest, NothingRecordingQuitsAtOnce)
{
    EXPECT_EQ(ask(), Reply::terminateNow);
    EXPECT_EQ(camera.stops + camera.cancels + audio.stops, 0);
    EXPECT_EQ(proceeded, 0);
}

TEST_F(GlassLifecycleTest, WithoutRecordersQuitsAtOnce)
{
    GlassLifecycle::setCamera(nullptr);
    {
        // The recorder is destroyed while still recording. The lifecycle must then report no audio
        // recorder instead of waiting for one that can no longer finish.
        test::FakeAudioOnlyRecorder gone;
        gone.beginRecording();
        GlassLifecycle::setAudio(&gone);
    }
    EXPECT_EQ(GlassLifecycle::audio(), nullptr);
    EXPECT_EQ(ask(), Reply::terminateNow);
}

TEST_F(GlassLifecycleTest, RecordingInPreparationIsCancelledAndDoesNotDelay)
{
    camera.beginPreparing();
    EXPECT_EQ(ask(), Reply::terminateNow);
    EXPECT_EQ(camera.cancels, 1);
    EXPECT_EQ(camera.recordingMessage(), QStringLiteral("Aufnahmevorbereitung abgebrochen"));
    EXPECT_EQ(camera.stops, 0);
}

TEST_F(GlassLifecycleTest, WaitsForBothRecordersInEitherOrder)
{
    // Both passes use the same fakes, which is why the totals at the end are 2 and not 1.
    for (const bool cameraFirst : { true, false }) {
        SCOPED_TRACE(cameraFirst ? "camera first" : "audio first");
        proceeded = 0;
        camera.beginRecording();
        audio.beginRecording();
        EXPECT_EQ(ask(), Reply::terminateLater);
        EXPECT_EQ(camera.cancels, 0);
        EXPECT_TRUE(audio.finishing());

        if (cameraFirst)
            camera.finishFile();
        else
            audio.complete();
        // One finished recorder is not enough; the go-ahead comes with the second, whichever that
        // is.
        EXPECT_EQ(proceeded, 0);
        if (cameraFirst)
            audio.complete();
        else
            camera.finishFile();
        EXPECT_EQ(proceeded, 1);
    }
    EXPECT_EQ(camera.stops, 2);
    EXPECT_EQ(audio.stops, 2);
}

TEST_F(GlassLifecycleTest, EarlierCallbacksAreReplacedAndNotCalled)
{
    int earlier = 0;
    camera.beginRecording();
    // Asking to quit puts the lifecycle's own callback in place of this one, so the earlier count
    // stays at 0.
    camera.setRecordingFinished([&] { ++earlier; });
    audio.beginRecording();
    audio.setFinished([&] { ++earlier; });
    ASSERT_EQ(ask(), Reply::terminateLater);
    camera.finishFile();
    audio.complete();
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(proceeded, 1);
}

TEST_F(GlassLifecycleTest, AudioAlreadySavingStillLetsTheQuitGoOn)
{
    audio.beginRecording();
    // The file is already being saved when the quit arrives. Asking stops the recorder once more,
    // which makes two stops, and the later completion must still release the quit.
    audio.stop();
    ASSERT_EQ(ask(), Reply::terminateLater);
    EXPECT_EQ(audio.stops, 2);
    audio.complete();
    EXPECT_EQ(proceeded, 1);
}

TEST_F(GlassLifecycleTest, RecordingThatFailsWhileStoppingReportsAndQuits)
{
    camera.beginRecording();
    // The failure is reported from within ask(), so the go-ahead has already run when
    // terminateLater is returned. A caller must cope with that order.
    camera.failOnStop = true;
    EXPECT_EQ(ask(), Reply::terminateLater);
    EXPECT_EQ(proceeded, 1);
}

TEST_F(GlassLifecycleTest, InstalledFilterHoldsTheQuitUntilTheFilesAreWritten)
{
    QuitTarget application;
    // The go-ahead sends the quit again, and this second request has to get through the filter.
    lifecycle.install(&application, [&] { application.requestQuit(); });

    application.requestQuit();
    EXPECT_EQ(application.quits, 1);

    camera.beginRecording();
    audio.beginRecording();
    application.requestQuit();
    EXPECT_EQ(application.quits, 1);
    camera.finishFile();
    audio.complete();
    // Both files are finished, but the new request waits for the event loop, so the count rises
    // only after processEvents().
    EXPECT_EQ(application.quits, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(application.quits, 2);

    // The pass was for that one request; the next is decided afresh.
    audio.beginRecording();
    application.requestQuit();
    EXPECT_EQ(application.quits, 2);
}

TEST_F(GlassLifecycleTest, ReportAfterTheLifecycleIsGoneDoesNothing)
{
    QuitTarget application;
    auto owned = std::make_unique<GlassLifecycle>();
    int quits = 0;
    owned->install(&application, [&] { ++quits; });
    camera.beginRecording();
    application.requestQuit();
    // The lifecycle goes away while a quit is pending and the camera still records. The late
    // report must neither run the callback nor deliver the held request.
    owned.reset();
    camera.finishFile();
    QCoreApplication::processEvents();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(application.quits, 0);
}
