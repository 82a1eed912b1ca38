#pragma once

#include <QString>

namespace mirovane {

class AudioOnlyRecorder;
class CameraController;

// What the studio bar's recording controls show and which recorder they drive, worked out afresh
// from the two recorders, the stored mode and the bar's one flag. No widgets: the bar, its rail
// and the tests read the same values.
struct RecordingClusterState {
    // The inputs, copied from the recorders.
    struct Inputs {
        bool cameraEnabled = false;
        bool cameraReady = false;
        bool cameraRecording = false;
        bool cameraBusy = false;
        bool cameraPaused = false;
        double cameraSeconds = 0;
        QString cameraMessage;
        QString cameraFile;
        bool audioBusy = false;
        bool audioRecording = false;
        bool audioPaused = false;
        bool audioFinishing = false;
        double audioSeconds = 0;
        QString audioMessage;
        QString audioFile;
        QString recordingMode; // "video" or "audio"
        bool stoppingVideo = false;
    };

    static Inputs read(const CameraController* camera, const AudioOnlyRecorder* audio, const QString& recordingMode,
        bool stoppingVideo);
    static RecordingClusterState from(const Inputs& in);

    bool video = false;
    bool busy = false;
    bool running = false;
    bool paused = false;
    bool saving = false;
    double seconds = 0;
    bool startDisabled = false;
    bool cameraReady = false;
    QString message;
    QString recordedFile;

    QString stateText() const;
    QString recordLabel() const;
    QString recordSymbol() const;
    bool recordProminent() const { return running; }
    bool recordRinged() const { return busy && !running; }
    bool recordIconTinted() const { return !startDisabled; }
    bool pauseShown() const { return running && !saving; }
    QString pauseSymbol() const;
    QString pauseLabel() const;
    bool folderShown() const { return !recordedFile.isEmpty() && !busy; }
};

} // namespace mirovane
