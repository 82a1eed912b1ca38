/*
 * Writes the application's state as one JSON object, reading it from the models and controllers
 * handed in as Sources. write answers with a short not-ready object when a required pointer is
 * null; otherwise it goes through the members in alphabetical order, leaving camera, microphone
 * and recording to helpers and the window and remote values to callbacks. The order of the calls
 * is the order of the output, so a new member has to be inserted at its alphabetical place, and
 * each key needs exactly one value after it.
 */
#include "remote/control_state.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "model/hex_digit.h"
#include "model/highlight_mode.h"
#include "platform/defaults/defaults.h"
#include "remote/compact_json.h"
#include "speech/voice_controller.h"

#include <QCoreApplication>
#include <cmath>
#include <unistd.h>

namespace mirovane {

namespace {

const QString kRecordingMode = QStringLiteral("recordingMode");

// The mode is "video" when there is no defaults store and also when the store yields no string for
// the key.
QString recordingModeSetting(const platform::Defaults* defaults)
{
    if (!defaults)
        return QStringLiteral("video");
    return defaults->value(kRecordingMode).toString().value_or(QStringLiteral("video"));
}

void writeRecording(CompactJson& json, const ControlState::Sources& s)
{
    const QString modeSetting = recordingModeSetting(s.defaults);
    const CameraController& camera = *s.camera;
    const AudioOnlyRecorder& audio = *s.audio;
    // Decides which recorder the whole object describes. A busy camera wins whatever the setting
    // says; otherwise the camera is chosen only if it is enabled, the audio recorder is not busy
    // and the setting is not "audio". With the setting "video" but the camera off, the mode
    // therefore comes out as "audio".
    const bool video
        = camera.recordingBusy() || (camera.enabled() && !audio.busy() && modeSetting != QLatin1String("audio"));
    QLatin1StringView state;
    if (video) {
        // Recording is asked before busy, so "preparing" stands for a camera that is busy but not
        // recording.
        if (camera.recording())
            state = camera.recordingPaused() ? QLatin1StringView("paused") : QLatin1StringView("recording");
        else
            state = camera.recordingBusy() ? QLatin1StringView("preparing") : QLatin1StringView("idle");
    } else if (audio.finishing()) {
        // Finishing is tested before recording, so a recorder that reports both is shown as
        // "saving".
        state = QLatin1StringView("saving");
    } else if (audio.recording()) {
        state = audio.paused() ? QLatin1StringView("paused") : QLatin1StringView("recording");
    } else {
        state = audio.busy() ? QLatin1StringView("preparing") : QLatin1StringView("idle");
    }
    json.beginObject();
    json.key("message");
    json.string(QStringView(video ? camera.recordingMessage() : audio.message()));
    json.key("mode");
    json.string(video ? QLatin1StringView("video") : QLatin1StringView("audio"));
    // The stored choice, next to the mode in effect above; the two differ when the camera is off
    // or the other recorder is busy.
    json.key("modeSetting");
    json.string(QStringView(modeSetting));
    json.key("ready");
    // No readiness is asked of the audio recorder; in audio mode this is true throughout.
    json.boolean(video ? camera.ready() : true);
    json.key("seconds");
    json.number(video ? camera.recordingSeconds() : audio.seconds());
    json.key("state");
    json.string(state);
    json.endObject();
}

void writeCamera(CompactJson& json, const CameraController& camera)
{
    const QList<CameraDevice>& devices = camera.devices();
    // The first device stands in when the selected ID matches none in the list. With an empty list
    // the pointer stays null and the name below is written from a null view.
    const CameraDevice* chosen = devices.isEmpty() ? nullptr : &devices.front();
    for (const CameraDevice& device : devices) {
        if (device.id == camera.selectedID()) {
            chosen = &device;
            break;
        }
    }
    json.beginObject();
    json.key("devices");
    json.beginArray();
    for (const CameraDevice& device : devices)
        json.string(QStringView(device.name));
    json.endArray();
    json.key("enabled");
    json.boolean(camera.enabled());
    json.key("name");
    json.string(chosen ? QStringView(chosen->name) : QStringView());
    json.key("ready");
    json.boolean(camera.ready());
    json.endObject();
}

void writeMicrophone(CompactJson& json, const VoiceController& voice, const QString& microphoneID)
{
    // This name stays when no listed device has the configured ID, for example because that
    // microphone is no longer connected.
    QString name = QStringLiteral("Standardmikrofon");
    for (const auto& device : voice.devices()) {
        if (device.id == microphoneID) {
            name = device.name;
            break;
        }
    }
    json.beginObject();
    json.key("clipping");
    json.boolean(voice.clipping());
    json.key("level");
    json.number(voice.level());
    json.key("monitoring");
    json.boolean(voice.monitoring());
    json.key("name");
    json.string(QStringView(name));
    json.key("peak");
    json.number(voice.peakDecibels());
    json.key("peakHold");
    json.number(voice.peakHoldDecibels());
    json.key("speaking");
    json.boolean(voice.speaking());
    json.endObject();
}

} // namespace

QString ControlState::hexColour(double red, double green, double blue)
{
    const auto component = [](double value) {
        // NaN has to be caught before the clamp: its comparisons with the bounds are both false,
        // so it would come through unchanged, and converting it to int is undefined.
        const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
        // The fraction is cut off, not rounded: 0.5 becomes 127.5 and then 127, while 1.0 gives
        // 255.
        return int(clamped * 255.0);
    };
    const int values[3] = { component(red), component(green), component(blue) };
    QString text(7, u'#');
    for (int i = 0; i < 3; ++i) {
        // The high four bits come first: 127 gives 7 and 15, written "7f". Component i fills
        // positions 1 + 2i and 2 + 2i behind the '#', so green lands on 3 and 4.
        text[1 + 2 * i] = QLatin1Char(kLowerHexDigits[values[i] >> 4]);
        text[2 + 2 * i] = QLatin1Char(kLowerHexDigits[values[i] & 0xF]);
    }
    return text;
}

qint64 ControlState::paceWordsPerMinute(const std::optional<double>& wordsPerSecond)
{
    if (!wordsPerSecond)
        return 132;
    // A measured 2.5 words per second gives 150.
    const double perMinute = std::round(*wordsPerSecond * 60.0);
    // Infinity and NaN are treated like a missing measurement, since neither can be converted to
    // an integer.
    if (!std::isfinite(perMinute))
        return 132;
    // The bounds lie just inside the range of qint64, which ends near 9.22e18; converting a double
    // beyond that range is undefined.
    return qint64(std::clamp(perMinute, -9.0e18, 9.0e18));
}

// The full state has no "ok" member, so a client can tell the two objects apart by it.
void ControlState::writeNotReady(CompactJson& json)
{
    json.beginObject();
    json.key("apiVersion");
    json.integer(1);
    json.key("ok");
    json.boolean(false);
    json.endObject();
}

// Has the same members in the same order as RemoteReconnector::snapshot, so clients find one shape
// whether or not a reconnector is there. A member added to one belongs in the other too.
void ControlState::writeEmptyRemote(CompactJson& json)
{
    json.beginObject();
    json.key("devices");
    json.beginArray();
    json.endArray();
    json.key("enabled");
    json.boolean(false);
    json.key("lastAttempt");
    json.integer(0);
    json.key("status");
    json.string(QLatin1StringView(""));
    json.key("watched");
    json.beginArray();
    json.endArray();
    json.endObject();
}

void ControlState::write(CompactJson& json, const Sources& s)
{
    // The defaults store and the two callbacks are not required, because each has a fallback where
    // it is used. The not-ready object is complete in itself, so nothing may be written after it
    // here.
    if (!s.model || !s.ui || !s.camera || !s.audio || !s.voice) {
        writeNotReady(json);
        return;
    }
    const AppModel& model = *s.model;
    const GlassUIState& ui = *s.ui;
    const Library& library = model.library();
    const PrompterSettings& settings = library.settings;
    const ChapterDocument& document = model.document();

    json.beginObject();
    json.key("accentHex");
    json.string(QLatin1StringView("#0575FF"));
    json.key("apiVersion");
    json.integer(1);

    json.key("app");
    json.beginObject();
    json.key("name");
    json.string(QLatin1StringView("Mirovane"));
    json.key("pid");
    json.integer(qint64(::getpid()));
    json.key("version");
    // Kept in a named variable because the view passed on the next line points into it. An empty
    // version is written as "0".
    const QString version = QCoreApplication::applicationVersion();
    json.string(version.isEmpty() ? QStringView(u"0") : QStringView(version));
    json.endObject();

    json.key("camera");
    writeCamera(json, *s.camera);

    json.key("chapter");
    json.beginObject();
    json.key("count");
    json.integer(document.chapters.size());
    json.key("index");
    json.integer(model.currentChapterIndex());
    json.key("title");
    json.string(QStringView(model.chapterTitle()));
    json.endObject();

    json.key("chapters");
    json.beginArray();
    // The index is the position in the document, counted from 0.
    for (qsizetype i = 0; i < document.chapters.size(); ++i) {
        json.beginObject();
        json.key("index");
        json.integer(i);
        json.key("title");
        json.string(QStringView(document.chapters[i].title));
        json.endObject();
    }
    json.endArray();

    json.key("countdown");
    json.integer(model.countdownRemaining());
    json.key("editing");
    json.boolean(ui.editing());
    json.key("elapsed");
    json.number(model.elapsed());
    json.key("fontSize");
    json.number(settings.fontSize);
    json.key("headingsVisible");
    json.boolean(settings.showChapterHeadings);

    json.key("layout");
    json.beginObject();
    json.key("background");
    // The view points into the temporary string from hexColour, which lives only until the end of
    // this statement.
    json.string(QStringView(
        hexColour(settings.layout.backgroundRed, settings.layout.backgroundGreen, settings.layout.backgroundBlue)));
    json.key("darkness");
    json.number(settings.darkness);
    json.key("flipCamera");
    json.boolean(settings.flipCamera);
    json.key("flipText");
    json.boolean(settings.flipText);
    json.key("highlightMode");
    json.string(QStringView(rawValue(settings.highlightMode)));
    json.key("mirrorCamera");
    json.boolean(settings.mirrorCamera);
    json.key("mirrorText");
    json.boolean(settings.mirrorText);
    json.key("stageImage");
    // Tells only whether an image is set; the image itself is not part of the state.
    json.boolean(!ui.stageImage().isNull());
    json.endObject();

    json.key("microphone");
    writeMicrophone(json, *s.voice, settings.microphoneID);

    json.key("pace");
    json.integer(paceWordsPerMinute(model.pace().measured));
    json.key("paceMeasured");
    json.boolean(model.pace().measured.has_value());
    json.key("playing");
    json.boolean(model.playing());
    json.key("progress");
    json.number(model.progress());
    json.key("prompterVisible");
    json.boolean(ui.prompterVisible());

    json.key("recording");
    writeRecording(json, s);

    json.key("remaining");
    json.number(model.remainingEstimate());

    json.key("remote");
    // The key is already written, so the callback has to write exactly one complete value.
    if (s.remote)
        s.remote(json);
    else
        writeEmptyRemote(json);

    json.key("revision");
    // Passed on from the sources as given, like updatedAt below; nothing here counts it up.
    json.integer(s.revision);

    json.key("ringLight");
    json.beginObject();
    json.key("brightness");
    json.number(ui.ringLightBrightness());
    json.key("locked");
    json.boolean(ui.ringLightLocked());
    json.key("on");
    json.boolean(ui.ringLight());
    json.key("round");
    json.boolean(ui.ringLightRound());
    json.key("size");
    json.number(ui.ringLightSize());
    json.key("width");
    json.number(ui.ringLightWidth());
    json.endObject();

    json.key("scripts");
    json.beginArray();
    for (const Script& script : library.scripts) {
        json.beginObject();
        json.key("id");
        json.uuid(script.id);
        json.key("title");
        json.string(QStringView(script.title));
        json.endObject();
    }
    json.endArray();

    json.key("selectedScript");
    // With no script selected the member is still present, as an empty string.
    if (library.selectedID)
        json.uuid(*library.selectedID);
    else
        json.string(QLatin1StringView(""));
    json.key("speechBackend");
    json.string(QStringView(settings.speechBackend));
    json.key("speechStatus");
    json.string(QStringView(s.voice->status()));
    json.key("speechTracking");
    json.boolean(settings.speechTracking);
    json.key("speed");
    json.number(settings.speed);
    json.key("textWidth");
    json.number(settings.textWidth);
    json.key("title");
    json.string(QStringView(model.title()));

    json.key("ui");
    json.beginObject();
    json.key("inspector");
    // The published names differ from the settings: "inspector" is the right panel and "scripts"
    // the left one. Here "scripts" is a flag, while the member of that name at the top level is
    // the list.
    json.boolean(settings.rightPanelVisible);
    json.key("inspectorTab");
    json.string(QStringView(rawValue(ui.inspectorTab())));
    json.key("notch");
    json.boolean(settings.notchEnabled);
    json.key("screenshot");
    json.string(QStringView(s.lastScreenshot));
    json.key("scripts");
    json.boolean(settings.leftPanelVisible);
    json.key("settingsTab");
    json.string(QStringView(ui.settingsTab()));
    json.key("studioEdge");
    json.string(QStringView(rawValue(ui.studioEdge())));
    json.endObject();

    json.key("updatedAt");
    json.number(s.updatedAt);

    json.key("window");
    // As with "remote", the callback owes one whole value. Without a callback the object says only
    // that no window is present.
    if (s.window) {
        s.window(json);
    } else {
        json.beginObject();
        json.key("present");
        json.boolean(false);
        json.endObject();
    }
    json.endObject();
}

} // namespace mirovane
