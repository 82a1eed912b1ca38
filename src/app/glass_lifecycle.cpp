/*
 * Holds back a quit until the running recordings have reported their end. The event filter catches
 * the Quit event and asks applicationShouldTerminate(), which either lets it pass or stops the
 * recorders and hands them a shared countdown. The last report queues a second quit request, which
 * a flag lets through the filter. The recorder references are shared by the whole process and must
 * be set before a quit arrives to be considered.
 */
#include "app/glass_lifecycle.h"

#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <memory>

namespace mirovane {

namespace {

// The QPointer becomes null when the camera is destroyed, so a later quit sees no camera instead
// of a dangling pointer.
QPointer<CameraController>& cameraReference()
{
    static QPointer<CameraController> camera;
    return camera;
}

QPointer<AudioOnlyRecorder>& audioReference()
{
    static QPointer<AudioOnlyRecorder> audio;
    return audio;
}

} // namespace

void GlassLifecycle::setCamera(CameraController* camera)
{
    cameraReference() = camera;
}

CameraController* GlassLifecycle::camera()
{
    return cameraReference();
}

void GlassLifecycle::setAudio(AudioOnlyRecorder* audio)
{
    audioReference() = audio;
}

AudioOnlyRecorder* GlassLifecycle::audio()
{
    return audioReference();
}

GlassLifecycle::TerminateReply GlassLifecycle::applicationShouldTerminate(std::function<void()> proceed)
{
    CameraController* camera = cameraReference();
    AudioOnlyRecorder* audio = audioReference();

    // Busy but not yet recording means still preparing. That is cancelled and not waited for;
    // recording() is read again afterwards for the count.
    if (camera && camera->recordingBusy() && !camera->recording())
        camera->cancelRecordingPreparation();
    const bool cameraRecording = camera && camera->recording();
    const bool audioBusy = audio && audio->busy();
    const int waiting = int(cameraRecording) + int(audioBusy);
    if (waiting == 0)
        return TerminateReply::terminateNow;

    // Each stopped recorder reports exactly once; the last report lets the quit go on.
    auto remaining = std::make_shared<int>(waiting);
    // Both recorders get a copy of this callback, but the copies share one counter. With two
    // waiting it goes from 2 to 1 to 0, and only the second report calls proceed.
    auto finished = [remaining, proceed = std::move(proceed)] {
        if (--*remaining == 0 && proceed)
            proceed();
    };
    if (cameraRecording) {
        // Set before the stop, since the report may come from inside stopRecording().
        camera->setRecordingFinished(finished);
        camera->stopRecording();
    }
    if (audioBusy) {
        audio->setFinished(finished);
        audio->stop();
    }
    return TerminateReply::terminateLater;
}

void GlassLifecycle::install(QObject* application, std::function<void()> quit)
{
    if (m_application)
        m_application->removeEventFilter(this);
    m_application = application;
    m_quit = quit ? std::move(quit) : [] { QCoreApplication::quit(); };
    if (m_application)
        m_application->installEventFilter(this);
}

bool GlassLifecycle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_application || event->type() != QEvent::Quit)
        return false;
    if (m_letQuitThrough)
        return false;
    const QPointer<GlassLifecycle> self(this);
    const auto proceed = [self] {
        // Queued, because a recorder may report from inside the stop call of this very request.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (!self)
                    return;
                // The quit request is delivered synchronously on the main thread.
                self->m_letQuitThrough = true;
                self->m_quit();
                // Clearing the flag makes later quit requests go through the check again. The
                // second test is needed because m_quit may have destroyed this object.
                if (self)
                    self->m_letQuitThrough = false;
            },
            Qt::QueuedConnection);
    };
    if (applicationShouldTerminate(proceed) == TerminateReply::terminateNow)
        return false;
    // Returning true only ends delivery; ignoring the event is what tells Qt that the quit is
    // refused.
    event->ignore();
    return true;
}

} // namespace mirovane
