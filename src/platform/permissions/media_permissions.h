#pragma once

#include <QString>
#include <functional>

namespace mirovane::platform {

// The user's consent to the microphone, the camera and to speech recognition. Answers may arrive on any thread.
class MediaPermissions {
public:
    // The values of the platform's capture authorisation, in its order.
    enum class Status { notDetermined, restricted, denied, authorized };

    virtual ~MediaPermissions() = default;

    virtual Status microphoneStatus() = 0;
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> answer) = 0;
    virtual void requestSpeechRecognitionAccess(std::function<void(bool granted)> answer) = 0;
    virtual Status cameraStatus() = 0;
    virtual void requestCameraAccess(std::function<void(bool granted)> answer) = 0;
    // Shows the desktop's privacy settings at an entry ("Privacy_Microphone", "Privacy_Camera").
    virtual void openPrivacySettings(const QString& anchor) = 0;
};

} // namespace mirovane::platform
