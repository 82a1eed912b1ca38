/*
 * Grants every request without asking anybody: both status calls report authorized, and nothing is
 * stored between calls.
 */
#include "platform/permissions/linux_media_permissions.h"

namespace mirovane::platform {

MediaPermissions::Status LinuxMediaPermissions::microphoneStatus()
{
    return Status::authorized;
}

void LinuxMediaPermissions::requestMicrophoneAccess(std::function<void(bool granted)> answer)
{
    // Runs on the caller's thread before this method returns, so the caller must be ready for the
    // answer inside its own call.
    answer(true);
}

void LinuxMediaPermissions::requestSpeechRecognitionAccess(std::function<void(bool granted)> answer)
{
    answer(true);
}

MediaPermissions::Status LinuxMediaPermissions::cameraStatus()
{
    return Status::authorized;
}

void LinuxMediaPermissions::requestCameraAccess(std::function<void(bool granted)> answer)
{
    answer(true);
}

void LinuxMediaPermissions::openPrivacySettings(const QString&) { }

} // namespace mirovane::platform
