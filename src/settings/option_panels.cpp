/*
 * Builds the option panel that belongs to a studio-bar popover and supplies the default query
 * telling the audio controls what a microphone supports. The caller's parent is handed on to
 * whichever panel is made, and the query is moved into the panel that uses it.
 */
#include "settings/option_panels.h"

#include "app/app_model.h"
#include "platform/audio/qt_audio_capture.h"
#include "settings/camera_options_view.h"
#include "settings/microphone_options_view.h"
#include "settings/recording_options_popover.h"
#include "settings/speech_options_view.h"

#include <memory>

namespace mirovane {

AudioFormatControls::CapabilityQuery systemCapabilityQuery()
{
    // Only the device lists are read, which the capture layer allows from any thread; nothing is opened.
    auto capture = std::make_shared<platform::QtAudioCapture>();
    // The lambda shares ownership of the capture object, so the object lives as long as any copy
    // of the query does.
    return [capture](const QString& uid) { return AudioDeviceInfo::capabilities(*capture, uid); };
}

QWidget* makeStudioPanel(StudioBarView::Popover which, AppModel& model, CameraController* camera,
    VoiceController* voice, AudioOnlyRecorder* audio, bool video, bool busy, QWidget* parent,
    AudioFormatControls::CapabilityQuery query)
{
    switch (which) {
    case StudioBarView::Popover::camera:
        return new CameraOptionsView(model, camera, parent);
    case StudioBarView::Popover::microphone:
        return new MicrophoneOptionsView(model, voice, camera, audio, std::move(query), parent);
    case StudioBarView::Popover::recording:
        return new RecordingOptionsPopover(
            camera, audio, video, busy, model.settings().microphoneID, std::move(query), parent);
    case StudioBarView::Popover::speech:
        return new SpeechOptionsView(model, voice, parent);
    }
    // Reached for a value that none of the cases names, so a caller must be ready for null.
    return nullptr;
}

} // namespace mirovane
