/*
 * Puts a real StudioBarView on a real AppModel and VoiceController, with fakes for the camera, the
 * sound recorder, the microphone, the recognizer, the permissions and the stored defaults. The
 * constructor wires and configures the voice controller before a test body runs. A test then calls
 * makeBar for a bar or a vertical rail and drives the fakes directly. The bar works on the
 * fixture's own objects, so it has to be gone before they are.
 */
#pragma once

#include "app/app_model.h"
#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_only_recorder.h"
#include "fakes/fake_camera_controller.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_platform_recognizer.h"
#include "shell/studio_bar_view.h"
#include "speech/voice_controller.h"
#include "support/test_environment.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace mirovane::test {

// A studio bar over fakes: a model on its own folder, a fake camera and recorder, and a voice
// controller that captures from a fake microphone.
class StudioBarFixture : public ::testing::Test {
protected:
    StudioBarFixture()
        : folder(makeTempDir())
        , model(folder, AppModel::Timing { std::chrono::milliseconds(50), std::chrono::milliseconds(20) })
        , camera(&defaults)
    {
        capture = std::make_shared<FakeAudioCapture>();
        // The second argument makes usb-1 the default device as well as the one device listed.
        capture->setDevices(
            { { QStringLiteral("usb-1"), QStringLiteral("USB-Mikrofon"), {}, {} } }, QStringLiteral("usb-1"));
        VoiceController::Services services;
        services.capture = capture;
        services.recognizer = std::make_shared<FakePlatformRecognizer>();
        services.permissions = std::make_shared<FakeMediaPermissions>();
        auto owned = std::make_unique<VoiceController>(services);
        // The pointer is taken before the move, since owned is empty afterwards; from then on the
        // model keeps the controller alive.
        voice = owned.get();
        model.setVoice(std::move(owned));
        voice->configure({}, 0.5, QStringLiteral("en-US"), QStringLiteral("apple"), false, 0);
        voice->refresh();
    }

    std::unique_ptr<StudioBarView> makeBar(bool vertical = false)
    {
        // The entries cover each kind and carry two, one or no chunk sizes, so a test can tell
        // which size a choice picks.
        std::vector<SpeechBackendCatalog::Entry> backends {
            { QStringLiteral("apple"), QStringLiteral("Gerät · automatisch"), {}, SpeechBackendCatalog::Kind::apple, {},
                {} },
            { QStringLiteral("both"), QStringLiteral("Beide"), {}, SpeechBackendCatalog::Kind::streaming, { 320, 1120 },
                {} },
            { QStringLiteral("small"), QStringLiteral("Klein"), {}, SpeechBackendCatalog::Kind::streaming, { 160, 320 },
                {} },
            { QStringLiteral("one"), QStringLiteral("Eins"), {}, SpeechBackendCatalog::Kind::window, { 640 }, {} },
            { QStringLiteral("none"), QStringLiteral("Ohne"), {}, SpeechBackendCatalog::Kind::batch, {}, {} },
        };
        return std::make_unique<StudioBarView>(model, &camera, voice, &audio, defaults, vertical, backends);
    }

    QString folder;
    AppModel model;
    // Has to stay above camera, which is given its address during construction and is destroyed
    // before it.
    FakeDefaults defaults;
    FakeCameraController camera;
    FakeAudioOnlyRecorder audio;
    std::shared_ptr<FakeAudioCapture> capture;
    VoiceController* voice = nullptr; // the model's
};

} // namespace mirovane::test
