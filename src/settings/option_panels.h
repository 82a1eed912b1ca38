#pragma once

#include "settings/audio_format_controls.h"
#include "shell/studio_bar_view.h"

class QWidget;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class VoiceController;

// What a microphone supports, read from the system's input devices.
AudioFormatControls::CapabilityQuery systemCapabilityQuery();

// The option panel a studio-bar popover shows. `video` and `busy` are the bar's recording state
// at the moment the popover opens; they choose and lock the recording options.
QWidget* makeStudioPanel(StudioBarView::Popover which, AppModel& model, CameraController* camera,
    VoiceController* voice, AudioOnlyRecorder* audio, bool video, bool busy, QWidget* parent = nullptr,
    AudioFormatControls::CapabilityQuery query = systemCapabilityQuery());

} // namespace mirovane
