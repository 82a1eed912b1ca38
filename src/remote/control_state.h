#pragma once

#include <QString>
#include <functional>

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class CompactJson;
class GlassUIState;
class VoiceController;

namespace platform {
class Defaults;
}

// The state object of GET /v1/state, written member by member in sorted order straight into
// compact JSON: a tree of JSON objects built per request would cost more than the rest of the
// request together. Main thread; it only reads.
class ControlState {
public:
    struct Sources {
        AppModel* model = nullptr;
        GlassUIState* ui = nullptr;
        CameraController* camera = nullptr;
        AudioOnlyRecorder* audio = nullptr;
        VoiceController* voice = nullptr;
        platform::Defaults* defaults = nullptr;
        qint64 revision = 0;
        QString lastScreenshot;
        double updatedAt = 0.0; // seconds since 1970
        std::function<void(CompactJson&)> window; // the "window" member's value
        std::function<void(CompactJson&)> remote; // the "remote" member's value
    };

    // The whole state; the not-ready object while one of the five application objects is missing.
    static void write(CompactJson& json, const Sources& sources);
    static void writeNotReady(CompactJson& json);
    // The reconnector's value before any remote is known.
    static void writeEmptyRemote(CompactJson& json);

    // "#rrggbb" of three components, each clamped to 0 ... 1 first; a component that is not a
    // number counts as 0.
    static QString hexColour(double red, double green, double blue);
    // Words per minute, halves away from zero; 132 while nothing was measured.
    static qint64 paceWordsPerMinute(const std::optional<double>& wordsPerSecond);
};

} // namespace mirovane
