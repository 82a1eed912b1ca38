#pragma once

#include "remote/command_error.h"
#include "remote/control_clock.h"
#include "remote/control_http.h"

#include <QByteArray>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>

class QJsonObject;
class QTcpServer;
class QWidget;

namespace mirovane {

class AppModel;
class AudioOnlyRecorder;
class CameraController;
class CompactJson;
class GlassUIState;
class RemoteReconnector;
class TourControl;
class VoiceController;
class WindowPlacement;

namespace platform {
class Defaults;
}

// The local control server: GET /v1/state and POST /v1/commands on 127.0.0.1, one request per
// connection, every request with the bearer token that the discovery file announces. It holds
// the application objects weakly and answers "not ready" while one is missing. Unauthenticated
// peers cannot pin its resources: a wrong token is refused as soon as the header block is in, a
// peer whose header block is not complete `headDeadlineMs` after it was accepted is closed
// however often it sends a byte, and at most `pendingLimit` connections wait for a complete
// request; at that count a newcomer takes the place of the one accepted first, once that has had
// `shortestHoldMs`. Main thread.
class ControlServer : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 defaultPort = 43219;
    static constexpr int maximumAttempt = 10;

    // Why the server does not serve, once it has stopped trying.
    enum class Failure {
        none,
        noToken, // the kernel's random generator failed
        portTaken, // another program listens on the port
        portUnavailable, // any other reason the port could not be opened
    };

    struct Options {
        quint16 port = defaultPort;
        std::shared_ptr<ControlClock> clock; // a SteadyControlClock when empty
        int pendingLimit = 64;
        qint64 headDeadlineMs = 3000;
        qint64 shortestHoldMs = 50;
        int backlog = 256;
    };

    // What the main window hands over; every pointer may go away later.
    struct Objects {
        QPointer<AppModel> model;
        QPointer<CameraController> camera;
        QPointer<AudioOnlyRecorder> audio;
        QPointer<VoiceController> voice;
        QPointer<GlassUIState> ui;
        platform::Defaults* defaults = nullptr;
        WindowPlacement* placement = nullptr;
        TourControl* tour = nullptr; // none until the guided tour exists
    };

    // The one server of the process, created on first use and ended with the application.
    static ControlServer& shared();

    explicit ControlServer(QObject* parent = nullptr);
    explicit ControlServer(Options options, QObject* parent = nullptr);
    ~ControlServer() override;

    void setObjects(const Objects& objects);
    const Objects& objects() const { return m_objects; }
    void setDiscoveryPath(const QString& path) { m_discoveryPath = path; }
    QString discoveryPath() const { return m_discoveryPath; }

    // Starts listening; a failed attempt is tried again 1.5 s later, up to attempt 10, and then
    // startFailure() tells why. The first attempt removes a discovery file whose process is gone, so
    // that no client takes a dead token for a live one. Fails at once without a token.
    void listen(int attempt = 0);
    bool isListening() const;
    quint16 port() const;
    Failure startFailure() const { return m_failure; }
    quint16 requestedPort() const { return m_options.port; }
    // Empty when the random generator failed.
    QString token() const { return m_token; }
    qint64 revision() const { return m_revision; }
    QString lastScreenshot() const { return m_lastScreenshot; }

    // The reply to one complete request.
    QByteArray handle(const ControlHttpRequest& request);
    // The state object, as GET /v1/state answers it.
    QByteArray snapshot();
    // One command of a batch; throws CommandError.
    void execute(const QString& name, const std::optional<QJsonValue>& value);
    // Writes the named window as a PNG at `path` and leaves the outcome in lastScreenshot().
    void captureWindow(const QString& name, const QString& path);

    // Connections accepted and not yet answered.
    int pendingConnections() const { return m_pendingCount; }
    int openConnections() const { return int(m_connections.size()); }

    static QByteArray errorResponse(int status, const QString& code, const QString& message);

Q_SIGNALS:
    // After the discovery file was written (or would have been, without a path).
    void listening();
    void startFailureChanged();

private:
    class Connection;
    class Listener;
    friend class Connection;
    friend class Listener;

    void accept(qintptr descriptor);
    void read(Connection& connection);
    void watchReadable(Connection& connection);
    void respond(Connection& connection, QByteArray reply);
    void closeConnection(Connection& connection);
    void leavePending(Connection& connection);
    // At the pending limit: the connection that gives its place to a newcomer, or none yet.
    Connection* placeToGive();
    void closeLateHeads();
    void sweepDrained();
    void retry(int attempt);
    void fail(Failure failure);
    void removeStaleDiscovery();
    void writeDiscovery();
    QByteArray commandBatch(const QByteArray& body);
    void writeState(CompactJson& json);
    void writeWindow(CompactJson& json);
    bool authorised(const ControlHttpRequest& request) const;
    void setUI(const QJsonObject& object);
    void screenshot(const std::optional<QJsonValue>& value);
    void resizeMainWindow(const QJsonObject& object);
    void showSettings(bool show);
    QWidget* mainWindow() const;
    // The application's top-level widgets in the order their windows were made.
    static QList<QWidget*> topLevelWindows();
    // The settings window is told by its title, in either language.
    static bool isSettingsWindow(const QWidget* window);

    Options m_options;
    std::unique_ptr<Listener> m_listener;
    QString m_token;
    Objects m_objects;
    qint64 m_revision = 0;
    QString m_discoveryPath;
    QString m_lastScreenshot;
    Failure m_failure = Failure::none;
    std::map<Connection*, std::unique_ptr<Connection>> m_connections;
    int m_pendingCount = 0;
    bool m_roomScheduled = false;
    bool m_headCheckScheduled = false;
    bool m_sweepScheduled = false;
};

} // namespace mirovane
