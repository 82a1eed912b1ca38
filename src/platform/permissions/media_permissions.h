#pragma once

#include <functional>

namespace mirovane::platform {

// The user's consent to the microphone, the camera and to speech recognition. Answers may arrive on any thread.
class MediaPermissions {
public:
    enum class Status { notDetermined, authorized, denied };

    virtual ~MediaPermissions() = default;

    virtual Status microphoneStatus() = 0;
    virtual void requestMicrophoneAccess(std::function<void(bool granted)> answer) = 0;
    virtual void requestSpeechRecognitionAccess(std::function<void(bool granted)> answer) = 0;
    virtual Status cameraStatus() = 0;
    virtual void requestCameraAccess(std::function<void(bool granted)> answer) = 0;
};

} // namespace mirovane::platform
