#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mirovane {

// The twenty transport and toggle commands; every input ends in AppModel::perform with one.
enum class ControlAction {
    togglePlayback,
    stop,
    previousChapter,
    nextChapter,
    faster,
    slower,
    reset,
    skipBack,
    skipForward,
    toggleNotch,
    toggleLibrary,
    toggleDisplay,
    toggleFullscreen,
    toggleSpeech,
    toggleRecording,
    toggleRecordingPause,
    togglePrompter,
    lineBack,
    lineForward,
    toggleRingLight,
};

inline constexpr int kControlActionCount = 20;
extern const std::array<ControlAction, kControlActionCount> kAllControlActions;

QString rawValue(ControlAction action);
std::optional<ControlAction> controlActionFromRaw(const QString& raw); // exact, case-sensitive
QString title(ControlAction action);
bool repeatsWhileHeld(ControlAction action);

} // namespace mirovane
