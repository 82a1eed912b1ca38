#pragma once

#include "app/app_model.h"
#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_only_recorder.h"
#include "fakes/fake_camera_controller.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_platform_recognizer.h"
#include "shell/glass/glass_environment.h"
#include "speech/audio_device_info.h"
#include "speech/voice_controller.h"
#include "support/test_environment.h"

#include <QComboBox>
#include <QStringList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace mirovane::test {

// A voice controller over a fake microphone that counts activate() instead of starting capture.
class CountingVoiceController final : public VoiceController {
public:
    explicit CountingVoiceController(Services services)
        : VoiceController(std::move(services))
    {
    }
    void activate() override { ++activations; }
    int activations = 0;
};

// The panels' owners over fakes: a model on its own folder, camera, recorder, voice controller
// and user defaults that the help hints read.
class PanelFixture : public ::testing::Test {
protected:
    PanelFixture()
        : folder(makeTempDir())
        , model(folder, AppModel::Timing { std::chrono::milliseconds(50), std::chrono::milliseconds(20) })
        , camera(&defaults)
    {
        GlassEnvironment::setDefaults(&defaults);
        VoiceController::Services services;
        services.capture = std::make_shared<FakeAudioCapture>();
        services.recognizer = std::make_shared<FakePlatformRecognizer>();
        services.permissions = std::make_shared<FakeMediaPermissions>();
        auto owned = std::make_unique<CountingVoiceController>(services);
        voice = owned.get();
        model.setVoice(std::move(owned));
    }
    ~PanelFixture() override { GlassEnvironment::setDefaults(nullptr); }

    void settings(const std::function<void(PrompterSettings&)>& change) { model.updateSettings(change); }

    // Answers capability queries from a fixed table and counts them.
    std::function<std::optional<AudioDeviceInfo::Capabilities>(const QString&)> devices()
    {
        return [this](const QString& uid) -> std::optional<AudioDeviceInfo::Capabilities> {
            queries.append(uid);
            if (uid == QLatin1String("usb") || uid.isEmpty())
                return AudioDeviceInfo::Capabilities { QStringLiteral("USB Mic"), { 44100, 48000 }, 24 };
            if (uid == QLatin1String("only48"))
                return AudioDeviceInfo::Capabilities { QStringLiteral("Headset"), { 48000 }, 0 };
            return std::nullopt;
        };
    }

    QString folder;
    FakeDefaults defaults;
    AppModel model;
    FakeCameraController camera;
    FakeAudioOnlyRecorder audio;
    CountingVoiceController* voice = nullptr; // the model's
    QStringList queries;
};

// The rows of a picker as shown, the selected one marked.
inline QStringList rows(const QComboBox* picker)
{
    QStringList out;
    for (int i = 0; i < picker->count(); ++i)
        out.append(picker->itemText(i) + (i == picker->currentIndex() ? QStringLiteral(" ✓") : QString()));
    return out;
}

// Picks the row with this data as a user would.
inline void choose(QComboBox* picker, const QVariant& data)
{
    const int index = picker->findData(data);
    ASSERT_GE(index, 0) << data.toString().toStdString();
    picker->setCurrentIndex(index);
    Q_EMIT picker->activated(index);
}

} // namespace mirovane::test
