#pragma once

#include "platform/permissions/media_permissions.h"

namespace mirovane::platform {

// Linux desktops ask nobody before a program records or recognizes speech on the device, so
// every answer is yes, and at once.
class LinuxMediaPermissions final : public MediaPermissions {
public:
    Status microphoneStatus() override;
    void requestMicrophoneAccess(std::function<void(bool granted)> answer) override;
    void requestSpeechRecognitionAccess(std::function<void(bool granted)> answer) override;
    Status cameraStatus() override;
    void requestCameraAccess(std::function<void(bool granted)> answer) override;
    // Linux has no such page: nothing to open.
    void openPrivacySettings(const QString& anchor) override;
};

} // namespace mirovane::platform
