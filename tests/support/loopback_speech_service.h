#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

class QSslSocket;

namespace mirovane::test {

// A certificate authority of the test's own and a server certificate for 127.0.0.1 it signed,
// made by openssl in a folder; none when openssl is missing or fails.
struct Certificates {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey key;
};
std::optional<Certificates> makeCertificates(const QString& folder);

// A secure web-socket server on the loopback interface speaking the cloud speech service's side.
// It parses every frame itself, so a test sees pings, frame kinds and close codes; pings are
// answered, a close is answered and ends the connection. Lives on the thread that created it;
// the counters may be read from any thread.
class LoopbackSpeechService final : public QTcpServer {
public:
    struct Frame {
        int opcode = 0;
        QByteArray payload;
    };

    explicit LoopbackSpeechService(const Certificates& certificates);

    QUrl url() const;
    int count(int opcode) const;
    void sendText(const QByteArray& text);
    // Sends a close with code 1000 and drops the connection.
    void closeFromServer();

    QByteArray target; // the request's path and query
    QByteArray authorization;
    std::vector<Frame> frames;
    int connections = 0;
    bool handshaken = false;
    std::optional<int> closeCode;
    bool disconnected = false;
    std::atomic<int> binaryFrames = 0;
    std::chrono::steady_clock::time_point firstBinaryFrame; // set before binaryFrames reaches 1

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void write(int firstByte, const QByteArray& payload);
    void readMore();

    Certificates m_certificates;
    QSslSocket* m_socket = nullptr;
    QByteArray m_buffer;
};

} // namespace mirovane::test
