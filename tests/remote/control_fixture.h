/*
 * Supplies what the control server tests run on: a clock moved by hand, a raw loopback socket
 * client and a fixture that builds a server around fakes. A test can pass a parsed request
 * straight to the server and examine the reply, or listen on a port and talk to it through sockets
 * while the event loop turns. The fixture's server shares the manual clock, so its delays pass
 * when a test advances that clock. Until handOver() has run, the server has no app objects to work
 * on.
 */
#pragma once

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_only_recorder.h"
#include "fakes/fake_camera_controller.h"
#include "fakes/fake_defaults.h"
#include "fakes/fake_media_permissions.h"
#include "fakes/fake_platform_recognizer.h"
#include "remote/control_clock.h"
#include "remote/widgets/control_server.h"
#include "speech/voice_controller.h"
#include "support/event_loop.h"
#include "support/qt_print.h"
#include "support/test_environment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace mirovane::test {

// Time that moves only when a test says so; due callbacks run in the order of their deadlines.
class ManualClock final : public ControlClock {
public:
    qint64 nowMs() const override { return m_now; }
    // A negative delay counts as zero. Even then the callback waits for a later advance() and is
    // never run from here.
    void after(qint64 delayMs, QObject* context, std::function<void()> callback) override
    {
        m_timers.push_back({ m_now + std::max<qint64>(0, delayMs), QPointer<QObject>(context), std::move(callback) });
    }
    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        for (;;) {
            // min_element returns the first of equal deadlines and erase keeps the order of the
            // rest, so timers due at the same moment run in the order they were added.
            auto next = std::min_element(
                m_timers.begin(), m_timers.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
            if (next == m_timers.end() || next->due > target)
                break;
            // The timer leaves the list before its callback runs, because the callback may call
            // after(), and push_back can move the vector's elements.
            Timer timer = std::move(*next);
            m_timers.erase(next);
            // The clock stands at the deadline during the callback, so a timer armed there counts
            // from that moment. A 1500 ms timer that arms itself again runs twice in
            // advance(3000).
            m_now = timer.due;
            // A context destroyed in the meantime has cleared its QPointer, and the callback is
            // dropped with it.
            if (timer.context)
                timer.callback();
        }
        m_now = target;
    }
    // A timer whose context has died still counts until its deadline is passed.
    int scheduled() const { return int(m_timers.size()); }

private:
    struct Timer {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    qint64 m_now = 1'000'000;
    std::vector<Timer> m_timers;
};

// A plain loopback client; the server runs in this thread, so the test turns the event loop
// while it waits.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The kernel completes the connection from the listen queue, so this returns although the
        // server in the same thread has not accepted yet.
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // MSG_NOSIGNAL keeps a write to a connection the server has closed from ending the test
    // process with SIGPIPE.
    void send(const QByteArray& bytes) { ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL); }
    void endStream() { ::shutdown(m_fd, SHUT_WR); }

    // Reads until the server closes its side (true) or the time is up.
    bool receiveAll(int timeoutMs = 5000)
    {
        return spinUntil(
            [this] {
                char buffer[65536];
                for (;;) {
                    // A blocking read would stop the event loop that the server needs in order to
                    // answer.
                    const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (got > 0) {
                        received.append(buffer, got);
                        continue;
                    }
                    // An orderly close reads as 0, and an error such as a reset also counts as
                    // closed. "Nothing there yet" keeps the wait going.
                    return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                }
            },
            timeoutMs);
    }
    // Whatever has arrived so far, without waiting.
    bool hasData()
    {
        char byte;
        // MSG_PEEK leaves the byte queued for receiveAll(). A closed connection reads as 0 and so
        // gives false too.
        return ::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) > 0;
    }
    // In "HTTP/1.1 200 OK" the code starts at index 9. With nothing received the result is 0.
    int status() const { return received.mid(9, 3).toInt(); }
    QJsonObject json() const
    {
        return QJsonDocument::fromJson(received.mid(received.indexOf("\r\n\r\n") + 4)).object();
    }

    bool connected = false;
    QByteArray received;

private:
    int m_fd = -1;
};

class ControlServerTest : public ::testing::Test {
public:
    void SetUp() override
    {
        model = std::make_unique<AppModel>(makeTempDir());
        ui = std::make_unique<GlassUIState>(defaults);
        VoiceController::Services services;
        services.capture = std::make_shared<FakeAudioCapture>();
        services.recognizer = std::make_shared<FakePlatformRecognizer>();
        services.permissions = std::make_shared<FakeMediaPermissions>();
        voice = std::make_unique<VoiceController>(services);
        ControlServer::Options options;
        // Port 0 lets the system pick a free port, so tests ask server->port() after listening.
        options.port = 0;
        options.clock = clock;
        server = std::make_unique<ControlServer>(options);
    }

    void handOver()
    {
        ControlServer::Objects objects;
        objects.model = model.get();
        objects.camera = &camera;
        objects.audio = &audio;
        objects.voice = voice.get();
        objects.ui = ui.get();
        objects.defaults = &defaults;
        server->setObjects(objects);
    }

    ControlHttpRequest request(const QString& method, const QString& path, const QByteArray& body = {}) const
    {
        ControlHttpRequest r;
        r.method = method;
        r.path = path;
        // The name is in lower case, the form in which the parser stores header names.
        r.headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + server->token());
        r.body = body;
        return r;
    }

    struct Reply {
        int status = 0;
        QJsonObject body;
    };
    static Reply parseReply(const QByteArray& bytes)
    {
        const qsizetype split = bytes.indexOf("\r\n\r\n");
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes.mid(split + 4), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << bytes.toStdString();
        return { bytes.mid(9, 3).toInt(), document.object() };
    }
    Reply send(const ControlHttpRequest& r) { return parseReply(server->handle(r)); }
    Reply post(const QByteArray& body)
    {
        return send(request(QStringLiteral("POST"), QStringLiteral("/v1/commands"), body));
    }
    QJsonObject state() { return send(request(QStringLiteral("GET"), QStringLiteral("/v1/state"))).body; }
    static QString errorCode(const Reply& reply)
    {
        // Absent members turn into an empty object and then an empty string, so a reply without an
        // error gives an empty code.
        return reply.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString();
    }
    static QString errorMessage(const Reply& reply)
    {
        return reply.body.value(QStringLiteral("error")).toObject().value(QStringLiteral("message")).toString();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    FakeDefaults defaults;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<GlassUIState> ui;
    FakeCameraController camera;
    FakeAudioOnlyRecorder audio;
    std::unique_ptr<VoiceController> voice;
    // Declared last and so destroyed first, while the objects handed over as raw pointers still
    // exist.
    std::unique_ptr<ControlServer> server;
};

} // namespace mirovane::test
