#pragma once

#include "engines/cloud_speech_client.h"
#include "platform/cloud_speech/speech_credentials.h"

#include <QList>
#include <QSslCertificate>
#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>

class QThread;

namespace mirovane::platform {

// Where the client connects: the streaming URL (scheme wss only) and certificate authorities to
// trust besides the system's. Only code can make one; the application uses the public service.
struct CloudEndpoint {
    QUrl url;
    QList<QSslCertificate> caCertificates;
};

// The Deepgram streaming connection of one recognition run. Its socket lives on a thread of its
// own with an event loop; results and failures reach the callbacks from there. Certificates are
// always verified, and the key travels only in the Authorization header.
class DeepgramClient final : public CloudSpeechClient {
public:
    static constexpr const char* streamingUrl = "wss://api.deepgram.com/v1/listen";
    static constexpr int openLimitMs = 60000;

    DeepgramClient();
    DeepgramClient(CloudEndpoint endpoint, SpeechCredentials::Source credentials);
    ~DeepgramClient() override;

    static Factory factory();

    Status connect(const QString& locale, Callbacks callbacks) override;
    Status send(const std::vector<float>& samples) override;
    void close() override;

private:
    class Connection;
    friend class Connection;

    enum class State { idle, opening, open, failed, closed };

    void opened();
    void openFailed(const QString& description);
    void written(qint64 bytes);
    void lost(const QString& description);
    void message(const QByteArray& bytes);

    CloudEndpoint m_endpoint;
    SpeechCredentials::Source m_credentials;
    Callbacks m_callbacks;
    std::unique_ptr<QThread> m_thread;
    Connection* m_connection = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    State m_state = State::idle;
    QString m_openError;
    bool m_reported = false;
    qint64 m_queuedBytes = 0;
    qint64 m_writtenBytes = 0;
};

} // namespace mirovane::platform
