#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

namespace mirovane {

class AudioOnlyRecorder;
class CameraController;

// Decides whether the application may quit at once or must first let a running video or audio
// recording finish writing its file. Main thread.
class GlassLifecycle : public QObject {
    Q_OBJECT

public:
    enum class TerminateReply { terminateNow, terminateLater };

    using QObject::QObject;

    // The recorders to look after, set by the main window when it first appears. Held weakly;
    // a missing one counts as idle.
    static void setCamera(CameraController* camera);
    static CameraController* camera();
    static void setAudio(AudioOnlyRecorder* audio);
    static AudioOnlyRecorder* audio();

    // Cancels a camera recording still being prepared and stops every running recording. With
    // one running, `proceed` is called once the last stopped recorder has reported its file.
    TerminateReply applicationShouldTerminate(std::function<void()> proceed);

    // Routes the quit requests that reach `application` (its Quit event) through
    // applicationShouldTerminate(). A deferred quit is asked for again with `quit`, by default
    // QCoreApplication::quit(), and then let through.
    void install(QObject* application, std::function<void()> quit = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_application;
    std::function<void()> m_quit;
    bool m_letQuitThrough = false;
};

} // namespace mirovane
