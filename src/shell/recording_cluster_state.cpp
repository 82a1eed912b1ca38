/*
 * Turns the raw state of the two recorders into one consistent picture for the recording controls.
 * Data moves one way: read() copies plain values out of the recorders, from() decides which
 * recorder the controls speak for and picks its fields, and the text and symbol functions work on
 * that result alone. Nothing is cached or written back, so a caller gets current values by running
 * read() and from() again.
 */
#include "shell/recording_cluster_state.h"

#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"

#include <QCoreApplication>

namespace mirovane {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("StudioBarView", text);
}
} // namespace

RecordingClusterState::Inputs RecordingClusterState::read(
    const CameraController* camera, const AudioOnlyRecorder* audio, const QString& recordingMode, bool stoppingVideo)
{
    Inputs in;
    if (camera) {
        in.cameraEnabled = camera->enabled();
        in.cameraReady = camera->ready();
        in.cameraRecording = camera->recording();
        in.cameraBusy = camera->recordingBusy();
        in.cameraPaused = camera->recordingPaused();
        in.cameraSeconds = camera->recordingSeconds();
        in.cameraMessage = camera->recordingMessage();
        in.cameraFile = camera->recordedURL();
    }
    if (audio) {
        in.audioBusy = audio->busy();
        in.audioRecording = audio->recording();
        in.audioPaused = audio->paused();
        in.audioFinishing = audio->finishing();
        in.audioSeconds = audio->seconds();
        in.audioMessage = audio->message();
        in.audioFile = audio->recordedURL();
    }
    in.recordingMode = recordingMode;
    in.stoppingVideo = stoppingVideo;
    return in;
}

RecordingClusterState RecordingClusterState::from(const Inputs& in)
{
    RecordingClusterState s;
    // A busy camera wins whatever the mode says, so a video under way keeps its controls when the
    // mode changes. Otherwise the camera must be enabled, the audio recorder idle and the mode not
    // "audio": mode "video" with the camera off gives false, and the fields below then come from
    // the audio recorder.
    s.video = in.cameraBusy || (in.cameraEnabled && !in.audioBusy && in.recordingMode != QLatin1String("audio"));
    s.busy = in.cameraBusy || in.audioBusy;
    s.running = s.video ? in.cameraRecording : in.audioRecording;
    s.paused = s.video ? in.cameraPaused : in.audioPaused;
    s.saving = s.video ? in.stoppingVideo : in.audioFinishing;
    s.seconds = s.video ? in.cameraSeconds : in.audioSeconds;
    s.cameraReady = in.cameraReady;
    // Only an idle start for video waits for a ready camera. While busy, the same button stops or
    // cancels, so it stays enabled until saving begins.
    s.startDisabled = s.saving || (!s.busy && s.video && !in.cameraReady);
    s.message = s.video ? in.cameraMessage : in.audioMessage;
    s.recordedFile = s.video ? in.cameraFile : in.audioFile;
    return s;
}

QString RecordingClusterState::stateText() const
{
    // Saving is tested first because a recorder may still report running or busy while its file is
    // finished.
    if (saving)
        return tr("Speichern");
    if (running && paused)
        return tr("Pausiert");
    if (running)
        return video ? tr("Video läuft") : tr("Ton läuft");
    if (busy)
        return tr("Vorbereitung");
    if (video && !cameraReady)
        return tr("Kamera wird vorbereitet");
    if (message.startsWith(tr("Gespeichert")) || message.startsWith(tr("Tonaufnahme gespeichert")))
        return tr("Gespeichert");
    if (!message.isEmpty() && message != tr("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs"))
        return message;
    return tr("Bereit");
}

QString RecordingClusterState::recordLabel() const
{
    if (saving)
        return tr("Wird gespeichert …");
    if (running)
        return tr("Aufnahme stoppen");
    if (busy)
        return tr("Vorbereitung abbrechen");
    return tr("Aufnahme starten");
}

QString RecordingClusterState::recordSymbol() const
{
    if (running)
        return QStringLiteral("stop.fill");
    if (busy)
        return QStringLiteral("xmark");
    return QStringLiteral("record.circle");
}

QString RecordingClusterState::pauseSymbol() const
{
    return paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
}

QString RecordingClusterState::pauseLabel() const
{
    return paused ? tr("Aufnahme fortsetzen") : tr("Aufnahme pausieren");
}

} // namespace mirovane
