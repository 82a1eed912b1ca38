#pragma once

#include "platform/permissions/media_permissions.h"

#include <QMutex>
#include <QStringList>
#include <vector>

namespace mirovane::test {

// Permissions that answer as set, at once or when the test says so.
class FakeMediaPermissions final : public platform::MediaPermissions {
public:
    Status microphone = Status::authorized;
    bool grantMicrophone = true;
    bool grantSpeech = true;
    Status camera = Status::authorized;
    bool grantCamera = true;
    bool deferAnswers = false;

    Status microphoneStatus() override { return microphone; }
    void requestMicrophoneAccess(std::function<void(bool granted)> answer) override;
    void requestSpeechRecognitionAccess(std::function<void(bool granted)> answer) override;
    Status cameraStatus() override { return camera; }
    void requestCameraAccess(std::function<void(bool granted)> answer) override;
    void openPrivacySettings(const QString& anchor) override { privacyAnchors.append(anchor); }

    int speechRequests() const;
    int deferredCount() const;
    // Gives every deferred answer, oldest first.
    void answerDeferred();
    // The same from a thread of its own, as the platform may; returns once they are given.
    void answerDeferredOnAnotherThread();

    QStringList privacyAnchors;

private:
    // The answer as granted at the request, now or once the test gives the deferred ones.
    void answerOrDefer(std::function<void(bool granted)> answer, bool granted);

    mutable QMutex m_mutex;
    std::vector<std::function<void()>> m_deferred;
    int m_speechRequests = 0;
};

} // namespace mirovane::test
