#pragma once

#include "platform/camera/camera_backend.h"
#include "platform/camera/camera_mode.h"

#include <QHash>
#include <QMutex>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstDevice GstDevice;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstPad GstPad;
typedef struct _GstMessage GstMessage;
typedef struct _GstAppSink GstAppSink;

namespace mirovane::platform {

class RecordingGate;

// The camera on GStreamer: one pipeline for the program's life on the system clock, its source
// swapped per camera, a tee feeding a leaky two-frame preview branch into an appsink and, per
// take, a recording bin into qtmux. Cameras come from the device monitor (v4l2); with
// MIROVANE_TEST_CAMERA=1 a live test picture "Testbild" is listed too.
class GstCameraBackend final : public CameraBackend {
public:
    // Loads the plugins of every camera start and take at once, or leaves that to a later
    // preloadPlugins(), so that a start-up shows its window first.
    enum class Plugins { loadNow, loadLater };
    explicit GstCameraBackend(Plugins plugins = Plugins::loadNow);
    ~GstCameraBackend() override;

    // Loads the plugins a camera start and a take need, so that the first take does not wait for
    // the registry; quick once they are loaded.
    static void preloadPlugins();

    void setEvents(Events events) override;
    QList<CameraDevice> devices() override;
    std::optional<Error> start(const QString& deviceID, const QString& quality, StartResult* result) override;
    void stop() override;
    void setPreviewSize(QSize size) override;
    std::optional<Error> startRecording(const RecordingRequest& request) override;
    void setRecordingPaused(bool paused) override;
    void stopRecording() override;
    double recordedSeconds() override;

    static const QString kTestCameraID;

private:
    void removeSource();
    void applyPreviewCaps();
    qint64 runningTime() const;
    void finishRecording(std::optional<Error> error);
    void endRecordingStreams();
    void onBusMessage(struct _GstMessage* message);

public:
    struct Recording;

private:
    static int onSample(struct _GstAppSink* sink, void* self);

    GstElement* m_pipeline = nullptr;
    GstElement* m_tee = nullptr;
    GstElement* m_previewCaps = nullptr;
    GstElement* m_source = nullptr; // the camera's bin, linked into the tee
    GstDeviceMonitor* m_monitor = nullptr;
    bool m_testCamera = false;

    mutable QMutex m_mutex; // guards what the streaming threads read
    Events m_events;
    QSize m_previewSize { 1280, 720 };
    std::optional<CameraMode> m_mode;
    qint64 m_lastVideoPts = -1;
    std::shared_ptr<Recording> m_recording;
    double m_lastSeconds = 0;
};

} // namespace mirovane::platform
