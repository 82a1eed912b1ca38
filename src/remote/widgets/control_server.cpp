/*
 * Serves the control interface over HTTP on the loopback address, one request per connection,
 * without threads: socket notifiers and the timers of m_options.clock drive everything. listen()
 * opens the socket and writes the discovery file with port and token; accept() then takes a
 * connection through read(), handle() and respond() to closeConnection(). m_connections owns the
 * open connections, and m_pendingCount counts those whose request is not complete, which limits
 * how many are accepted. Commands run inside handle(), and their reply carries the state that
 * writeState() gathers from the application's objects.
 */
#include "remote/widgets/control_server.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "model/error.h"
#include "model/json_parser.h"
#include "platform/defaults/defaults.h"
#include "platform/window/widget_window.h"
#include "remote/compact_json.h"
#include "remote/control_request_reader.h"
#include "remote/control_state.h"
#include "remote/control_token.h"
#include "remote/discovery_file.h"
#include "remote/remote_reconnector.h"
#include "speech/voice_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QToolBar>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <csignal>
#include <exception>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace mirovane {

namespace {

constexpr QByteArrayView kJsonType = "application/json; charset=utf-8";
constexpr qint64 kRetryDelayMs = 1500;
// After the reply, what the peer still sends is read and dropped for this long, so that closing
// with unread bytes does not reset the connection before the peer has read the reply.
constexpr qint64 kDrainMs = 1000;

QByteArray jsonResponse(int status, const QByteArray& body)
{
    return ControlHttp::response(status, body, kJsonType);
}

// Used for a request the reader rejects and for a peer that stops sending before its request is
// complete.
QByteArray invalidRequest()
{
    return ControlServer::errorResponse(
        400, QStringLiteral("invalid_request"), QStringLiteral("Unvollständige oder ungültige Anfrage."));
}

QByteArray unauthorized()
{
    return ControlServer::errorResponse(
        401, QStringLiteral("unauthorized"), QStringLiteral("Bearer-Token aus control.json fehlt oder ist veraltet."));
}

} // namespace

// The listening socket is Qt's; accepting is ours, so that the pending limit holds exactly.
class ControlServer::Listener {
public:
    QTcpServer server;
    // Declared after the server so that it is destroyed first; otherwise it would briefly watch a
    // descriptor the server has already closed.
    std::unique_ptr<QSocketNotifier> notifier;
};

// One accepted socket with what has been read from it and what is still to be sent. It owns the
// descriptor, and its phase moves forward only, from reading through writing to draining.
class ControlServer::Connection {
public:
    enum class Phase { reading, writing, draining };

    Connection(quint64 id, int fd)
        : id(id)
        , fd(fd)
    {
    }
    ~Connection()
    {
        // The notifiers go before the descriptor is closed: the kernel may give the same number to
        // the next socket, and they must not watch that one.
        readable.reset();
        writable.reset();
        if (fd >= 0)
            ::close(fd);
    }

    // Rises with each accepted connection, so the smallest id is the oldest; placeToGive() chooses
    // by it.
    quint64 id;
    int fd;
    std::unique_ptr<QSocketNotifier> readable; // only once the peer makes us wait
    std::unique_ptr<QSocketNotifier> writable; // only while a reply waits for room
    ControlRequestReader reader;
    Phase phase = Phase::reading;
    // True as long as this connection is counted in m_pendingCount. leavePending() changes both
    // together, and nothing else may clear it.
    bool pending = true;
    // Makes read() check the token once, when the head is complete, and not again for each later
    // piece of the body.
    bool authChecked = false;
    qint64 acceptedMs = 0;
    qint64 drainUntilMs = 0;
    QByteArray out;
    // How much of out the kernel has taken; a send that stopped halfway goes on from here.
    qsizetype sent = 0;
};

ControlServer& ControlServer::shared()
{
    // Owned by the application object, so that it ends before Qt does.
    static QPointer<ControlServer> instance;
    // The first call has to come after the application object was made, because that object
    // becomes the parent.
    if (!instance)
        instance = new ControlServer(QCoreApplication::instance());
    return *instance;
}

ControlServer::ControlServer(QObject* parent)
    : ControlServer(Options {}, parent)
{
}

ControlServer::ControlServer(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_token(ControlToken::make().value_or(QString()))
{
    // Every time and delay in this class comes from this clock, so it must exist before listen()
    // is called.
    if (!m_options.clock)
        m_options.clock = std::make_shared<SteadyControlClock>();
}

ControlServer::~ControlServer()
{
    // Destroying the connections closes their sockets at once and drops replies not yet sent.
    // closeConnection() is not used because its delayed release needs another turn of the event
    // loop.
    m_connections.clear();
    m_listener.reset();
}

void ControlServer::setObjects(const Objects& objects)
{
    m_objects = objects;
}

bool ControlServer::isListening() const
{
    return m_listener && m_listener->server.isListening();
}

quint16 ControlServer::port() const
{
    // The port really bound, which differs from the option when that is 0 and the system chooses
    // one.
    return isListening() ? m_listener->server.serverPort() : 0;
}

void ControlServer::listen(int attempt)
{
    // Just the first attempt clears an old file; the retries come through here with a higher
    // number.
    if (attempt == 0)
        removeStaleDiscovery();
    // Without a token from the kernel's generator nothing is announced or accepted.
    if (m_token.isEmpty()) {
        fail(Failure::noToken);
        return;
    }
    auto listener = std::make_unique<Listener>();
    listener->server.setListenBacklogSize(m_options.backlog);
    if (!listener->server.listen(QHostAddress::LocalHost, m_options.port)) {
        // Attempts count from 0 and retry() comes back with the next number, so a maximumAttempt
        // of 3 allows four tries. The failure is reported after the last one, and the listener of
        // a failed try ends with this call.
        if (attempt < maximumAttempt)
            retry(attempt);
        else
            fail(listener->server.serverError() == QAbstractSocket::AddressInUseError ? Failure::portTaken
                                                                                      : Failure::portUnavailable);
        return;
    }
    // Stops Qt from taking connections off the queue by itself; the accept4() call below is then
    // the one place that does.
    listener->server.pauseAccepting();
    // The kernel hands a connection over once its first bytes are in: one wake-up less per
    // request, and a peer that connects and stays silent holds nothing of ours meanwhile.
    const int deferSeconds = 1;
    ::setsockopt(
        int(listener->server.socketDescriptor()), IPPROTO_TCP, TCP_DEFER_ACCEPT, &deferSeconds, sizeof deferSeconds);
    listener->notifier = std::make_unique<QSocketNotifier>(listener->server.socketDescriptor(), QSocketNotifier::Read);
    connect(listener->notifier.get(), &QSocketNotifier::activated, this, [this] {
        // A bounded batch per turn, so that the connections already open are served in between.
        for (int batch = 0; batch < 16; ++batch) {
            // The place is found before accepting. When there is none, the new connection stays in
            // the kernel's queue, and placeToGive() has switched this notifier off until it is
            // worth trying again.
            Connection* giving = nullptr;
            if (m_pendingCount >= m_options.pendingLimit && !(giving = placeToGive()))
                break;
            const int fd
                = ::accept4(int(m_listener->server.socketDescriptor()), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // An interrupted call or a peer that has already gone says nothing about the next
                // in the queue. Any other error, including an empty queue, ends the batch.
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                break;
            }
            // The old connection is closed after accept4() has delivered a new one, so a wake-up
            // with nothing to accept costs nobody a place.
            if (giving)
                closeConnection(*giving);
            accept(fd);
        }
    });
    // The handler above reads m_listener. It cannot run before control is back in the event loop,
    // so setting the member here is early enough.
    m_listener = std::move(listener);
    fail(Failure::none);
    // Needs m_listener to be set, because port() reads it, and precedes the signal so that the
    // write has been tried when receivers of listening() run.
    writeDiscovery();
    Q_EMIT listening();
}

void ControlServer::fail(Failure failure)
{
    // The signal marks a change, so repeating the same failure, or succeeding when there was none,
    // stays silent.
    if (failure == m_failure)
        return;
    m_failure = failure;
    Q_EMIT startFailureChanged();
}

// A file left by an earlier run announces a token nobody accepts; one whose process still runs
// belongs to another instance and stays.
void ControlServer::removeStaleDiscovery()
{
    if (m_discoveryPath.isEmpty())
        return;
    QFile file(m_discoveryPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The read is bounded, as the path could lead to a file of any size.
    const QByteArray bytes = file.read(4096);
    file.close();
    qint64 pid = 0;
    try {
        // A missing or non-numeric "pid" becomes 0, the same as a file that does not parse, and
        // such a file counts as stale.
        pid = qint64(JsonParser::parse(bytes).toObject().value(QStringLiteral("pid")).toDouble());
    } catch (const Error&) {
        pid = 0;
    }
    const auto command = [](const QString& process) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(process));
        // A process whose name cannot be read gives an empty array, which does not equal our own
        // name, so it counts as gone.
        return comm.open(QIODevice::ReadOnly) ? comm.readAll() : QByteArray();
    };
    // A process number given to another program since counts as gone.
    const bool alive = pid > 0 && pid != qint64(::getpid()) && pid <= std::numeric_limits<pid_t>::max()
        && ::kill(pid_t(pid), 0) == 0 && command(QString::number(pid)) == command(QStringLiteral("self"));
    // Signal 0 delivers nothing and just tests that the process exists. Numbers of 0 and below are
    // ruled out first because kill() would address process groups with them. Our own number means
    // that an earlier run happened to have the same one, so that file is stale too.
    if (!alive)
        QFile::remove(m_discoveryPath);
}

void ControlServer::retry(int attempt)
{
    // The attempt is captured by value and raised when the timer fires, so the count lives in the
    // chain of calls and needs no member.
    m_options.clock->after(kRetryDelayMs, this, [this, attempt] { listen(attempt + 1); });
}

void ControlServer::writeDiscovery()
{
    if (m_discoveryPath.isEmpty())
        return;
    CompactJson json(256);
    json.beginObject();
    json.key("apiVersion");
    json.integer(1);
    json.key("app");
    json.string(QLatin1StringView("Mirovane"));
    json.key("pid");
    // removeStaleDiscovery() of a later start reads this number to decide whether the file still
    // belongs to a running instance.
    json.integer(qint64(::getpid()));
    json.key("port");
    json.integer(port());
    json.key("token");
    json.string(QStringView(m_token));
    json.endObject();
    // A failure leaves no file and no message; the server keeps serving.
    DiscoveryFile::write(m_discoveryPath, json.take());
}

// Takes over the descriptor: from here on the Connection closes it, however the request ends.
void ControlServer::accept(qintptr descriptor)
{
    static quint64 nextId = 0;
    auto connection = std::make_unique<Connection>(++nextId, int(descriptor));
    Connection* c = connection.get();
    // Both the deadline for the head and the shortest hold in placeToGive() are counted from this
    // moment.
    c->acceptedMs = m_options.clock->nowMs();
    // The map is keyed by the connection's own address, so closeConnection() finds the entry from
    // a reference alone.
    m_connections.emplace(c, std::move(connection));
    ++m_pendingCount;
    // The kernel hands the connection over with its first bytes: most requests are answered
    // right here, without a notifier.
    read(*c);
    // The read above may already have answered and removed the connection, so the map is asked
    // before the phase is looked at. Just a connection with an incomplete request needs a notifier
    // and a deadline.
    if (m_connections.count(c) && c->phase == Connection::Phase::reading) {
        watchReadable(*c);
        closeLateHeads();
    }
}

void ControlServer::watchReadable(Connection& c)
{
    // The notifier is made once and then reused: respond() disables it when the reply begins, and
    // the draining phase enables it again.
    if (!c.readable) {
        c.readable = std::make_unique<QSocketNotifier>(c.fd, QSocketNotifier::Read);
        Connection* self = &c;
        connect(c.readable.get(), &QSocketNotifier::activated, this, [this, self] { read(*self); });
    }
    c.readable->setEnabled(true);
}

// Reads until the socket is empty, the request is answered or the connection ends. The same
// function serves both receiving phases: while reading, bytes go to the reader; while draining,
// they are dropped.
void ControlServer::read(Connection& c)
{
    char buffer[65536];
    for (;;) {
        qsizetype want = sizeof buffer;
        // While reading, no more is taken than the reader asks for. Anything beyond that stays in
        // the socket, where the probe in respond() can notice it.
        if (c.phase == Connection::Phase::reading)
            want = std::min<qsizetype>(want, c.reader.wanted());
        const ssize_t got = ::recv(c.fd, buffer, size_t(want), 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Nothing more for now: the readable notifier calls again when bytes arrive.
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (c.phase == Connection::Phase::draining) {
            // The end of the stream or an error finishes the draining; in both cases there is
            // nobody left to wait for.
            if (got <= 0) {
                closeConnection(c);
                return;
            }
            continue;
        }
        if (got < 0) {
            closeConnection(c);
            return;
        }
        // The peer has ended its side before the request was complete. It may still be reading, so
        // it gets a 400 and not just a closed socket.
        if (got == 0) {
            c.reader.finish();
            // respond() may close the connection, so here and below the function returns straight
            // after it without touching c.
            respond(c, invalidRequest());
            return;
        }
        const auto kind = c.reader.append(QByteArrayView(buffer, got));
        if (kind == ControlRequestReader::Kind::invalid) {
            respond(c, invalidRequest());
            return;
        }
        // Checked as soon as the head is complete, so a request with a wrong token is answered
        // without waiting for its body. It also stands before the test for a finished request,
        // because head and body may arrive in one piece.
        if (c.reader.headComplete() && !c.authChecked) {
            c.authChecked = true;
            if (!authorised(c.reader.request())) {
                respond(c, unauthorized());
                return;
            }
        }
        if (kind == ControlRequestReader::Kind::request) {
            // The place is given back before the commands run. New connections can then use it,
            // and placeToGive(), which looks at pending connections, cannot pick this one while it
            // is being handled.
            leavePending(c);
            respond(c, handle(c.reader.request()));
            return;
        }
    }
}

void ControlServer::respond(Connection& c, QByteArray reply)
{
    // Entered with a reply once, in the reading phase. Later calls come from the write notifier
    // with an empty reply, which is ignored, and go on sending what is left.
    if (c.phase == Connection::Phase::reading) {
        leavePending(c);
        c.phase = Connection::Phase::writing;
        if (c.readable)
            c.readable->setEnabled(false);
        c.out = std::move(reply);
        c.sent = 0;
    }
    while (c.sent < c.out.size()) {
        // MSG_NOSIGNAL turns a peer that has gone into an error code; otherwise SIGPIPE could end
        // the whole application.
        const ssize_t sent = ::send(c.fd, c.out.constData() + c.sent, size_t(c.out.size() - c.sent), MSG_NOSIGNAL);
        if (sent > 0) {
            c.sent += sent;
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        // The socket's send buffer is full. out and sent keep the position, and the notifier
        // resumes the loop when there is room.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!c.writable) {
                c.writable = std::make_unique<QSocketNotifier>(c.fd, QSocketNotifier::Write);
                Connection* self = &c;
                connect(c.writable.get(), &QSocketNotifier::activated, this, [this, self] { respond(*self, {}); });
            }
            c.writable->setEnabled(true);
            return;
        }
        // Any other result means the reply cannot be delivered, so there is no draining to do.
        closeConnection(c);
        return;
    }
    // A socket with room in its buffer reports itself writable again and again, so the notifier
    // has to be off once everything is sent.
    if (c.writable)
        c.writable->setEnabled(false);
    c.out.clear();
    ::shutdown(c.fd, SHUT_WR);
    c.phase = Connection::Phase::draining;
    // A peer that sent exactly one request and nothing after it can be closed now; one that may
    // still be sending (a refused body) is read to its end first.
    if (c.reader.kind() == ControlRequestReader::Kind::request) {
        char probe;
        // Looks for a byte without removing it. "Would block" means nothing has followed the
        // request; a byte, or the end of the stream, takes the path below.
        if (::recv(c.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            closeConnection(c);
            return;
        }
    }
    c.drainUntilMs = m_options.clock->nowMs() + kDrainMs;
    watchReadable(c);
    sweepDrained();
    // Takes what has already arrived, without waiting for the notifier. It may close the
    // connection, so nothing may use c after it.
    read(c);
}

void ControlServer::sweepDrained()
{
    // A timer that is already set is early enough: every deadline lies the same kDrainMs after its
    // start, so a later connection cannot expire before the one waited for.
    if (m_sweepScheduled)
        return;
    const qint64 now = m_options.clock->nowMs();
    qint64 next = 0;
    // Collected first and closed afterwards, because closeConnection() erases from the map this
    // loop walks through.
    std::vector<Connection*> expired;
    for (auto& [key, connection] : m_connections) {
        if (connection->phase != Connection::Phase::draining)
            continue;
        if (connection->drainUntilMs <= now)
            expired.push_back(connection.get());
        else if (next == 0 || connection->drainUntilMs < next)
            next = connection->drainUntilMs;
    }
    for (Connection* connection : expired)
        closeConnection(*connection);
    if (next == 0)
        return;
    // One timer for all closing connections: a timer each would make every request pay for the others.
    m_sweepScheduled = true;
    // Set for the earliest deadline. With deadlines at 5000 and 5400 and the time at 4600 it fires
    // after 400 ms, closes the first connection and sets itself for another 400 ms.
    m_options.clock->after(next - now, this, [this] {
        // Cleared before the call, which would otherwise return at its first test and leave the
        // remaining connections unswept.
        m_sweepScheduled = false;
        sweepDrained();
    });
}

// May be called repeatedly: read(), respond() and closeConnection() all do so, and the flag makes
// sure the count drops once per connection.
void ControlServer::leavePending(Connection& c)
{
    if (!c.pending)
        return;
    c.pending = false;
    --m_pendingCount;
    // Accepting may have been paused because all places were taken; now that one is free, it
    // resumes without waiting for the timer.
    if (m_listener && m_listener->notifier && m_pendingCount < m_options.pendingLimit)
        m_listener->notifier->setEnabled(true);
}

void ControlServer::closeConnection(Connection& c)
{
    leavePending(c);
    auto found = m_connections.find(&c);
    // A connection that was closed before is no longer in the map, so a second call in the same
    // turn does nothing.
    if (found == m_connections.end())
        return;
    // The notifier that called may be on the stack: the object goes once control is back in the loop.
    std::shared_ptr<Connection> doomed(found->second.release());
    m_connections.erase(found);
    // Until the object is released, its notifiers still exist and could fire for a connection that
    // has left the map.
    if (doomed->readable)
        doomed->readable->setEnabled(false);
    if (doomed->writable)
        doomed->writable->setEnabled(false);
    // The empty function does nothing but hold the last reference. When the event loop has handled
    // it, the Connection is destroyed and its descriptor closed.
    QMetaObject::invokeMethod(
        this, [doomed] {}, Qt::QueuedConnection);
}

// Names the connection that may be closed for a new one: the oldest pending one, once it has had
// shortestHoldMs. Otherwise it returns null and pauses accepting until that time is reached or a
// place becomes free.
ControlServer::Connection* ControlServer::placeToGive()
{
    Connection* first = nullptr;
    for (auto& [key, connection] : m_connections) {
        // The map is ordered by address, which says nothing about age, so all pending connections
        // are compared by id.
        if (connection->pending && (!first || connection->id < first->id))
            first = connection.get();
    }
    if (!first)
        return nullptr;
    // A peer that sends its request at once is answered on accepting; the ones still waiting are
    // slow or hostile, and the oldest of them has had the most time.
    const qint64 held = m_options.clock->nowMs() - first->acceptedMs;
    if (held >= m_options.shortestHoldMs)
        return first;
    // While this is off, new connections wait in the kernel's queue. Left on, the notifier would
    // fire without end for connections that cannot be accepted.
    m_listener->notifier->setEnabled(false);
    if (!m_roomScheduled) {
        m_roomScheduled = true;
        // Waits for the rest of the hold: with 200 ms required and 50 ms passed, the timer is set
        // for 150 ms.
        m_options.clock->after(m_options.shortestHoldMs - held, this, [this] {
            m_roomScheduled = false;
            if (m_listener && m_listener->notifier)
                m_listener->notifier->setEnabled(true);
        });
    }
    return nullptr;
}

// Closes connections that have not sent a complete head within headDeadlineMs of being accepted,
// without a reply. Once the head is complete this deadline no longer applies, so a long body is
// not cut off by it.
void ControlServer::closeLateHeads()
{
    // The deadline is the same span for each connection, so the timer already set covers the
    // oldest, and newer ones are picked up when it fires.
    if (m_headCheckScheduled)
        return;
    const qint64 now = m_options.clock->nowMs();
    qint64 next = 0;
    std::vector<Connection*> late;
    for (auto& [key, connection] : m_connections) {
        if (connection->phase != Connection::Phase::reading || connection->reader.headComplete())
            continue;
        const qint64 due = connection->acceptedMs + m_options.headDeadlineMs;
        if (due <= now)
            late.push_back(connection.get());
        else if (next == 0 || due < next)
            next = due;
    }
    for (Connection* connection : late)
        closeConnection(*connection);
    if (next == 0)
        return;
    // One timer for all, as for the draining connections.
    m_headCheckScheduled = true;
    m_options.clock->after(next - now, this, [this] {
        m_headCheckScheduled = false;
        closeLateHeads();
    });
}

bool ControlServer::authorised(const ControlHttpRequest& request) const
{
    const auto header = request.headers.constFind(u"authorization");
    if (header == request.headers.constEnd())
        return false;
    return ControlToken::matches(header.valueView().toUtf8(), m_token.toLatin1());
}

// Builds the one form that errors take: an "error" object with a code for programs and a message
// for people, and "ok" set to false. A successful batch has "ok" set to true instead.
QByteArray ControlServer::errorResponse(int status, const QString& code, const QString& message)
{
    CompactJson json(160);
    json.beginObject();
    json.key("error");
    json.beginObject();
    json.key("code");
    json.string(QStringView(code));
    json.key("message");
    json.string(QStringView(message));
    json.endObject();
    json.key("ok");
    json.boolean(false);
    json.endObject();
    return jsonResponse(status, json.take());
}

QByteArray ControlServer::handle(const ControlHttpRequest& request)
{
    // Repeats the check of read(), so that handle() refuses by itself whoever calls it. It
    // precedes the path, so a client without the token gets 401 whatever it asks for.
    if (!authorised(request))
        return unauthorized();
    const bool state = request.path == QLatin1String("/v1/state");
    const bool commands = request.path == QLatin1String("/v1/commands");
    if (state && request.method == QLatin1String("GET"))
        return jsonResponse(200, snapshot());
    if (commands && request.method == QLatin1String("POST"))
        return commandBatch(request.body);
    // A known path with the wrong method, such as POST /v1/state, gets 405; any other path gets
    // 404.
    if (state || commands)
        return errorResponse(
            405, QStringLiteral("method_not_allowed"), QStringLiteral("Nur GET /v1/state und POST /v1/commands."));
    return errorResponse(404, QStringLiteral("not_found"), QStringLiteral("Unbekannter Pfad."));
}

QByteArray ControlServer::commandBatch(const QByteArray& body)
{
    QJsonValue parsed;
    try {
        parsed = JsonParser::parse(body);
    } catch (const Error&) {
        // A body that does not parse becomes a null value and fails the object test below, so both
        // cases share one answer.
        parsed = QJsonValue();
    }
    if (!parsed.isObject())
        return errorResponse(400, QStringLiteral("invalid_json"), QStringLiteral("Body muss ein JSON-Objekt sein."));
    const QJsonObject object = parsed.toObject();

    QJsonArray list;
    const QJsonValue members = object.value(QStringLiteral("commands"));
    // Two forms are accepted: {"commands": [...]} and a single command as the body itself. If
    // "commands" is missing or has an element that is no object, the whole body is treated as one
    // command and usually fails for lack of a name. An empty array is a valid batch that changes
    // nothing.
    bool allObjects = members.isArray();
    if (allObjects) {
        for (const QJsonValue& element : members.toArray())
            allObjects = allObjects && element.isObject();
    }
    if (allObjects)
        list = members.toArray();
    else
        list.append(object);

    // The commands run in order and the first exception ends the batch. What earlier commands
    // changed stays in force, though the reply reports just the error and the revision is not
    // raised.
    try {
        for (const QJsonValue& element : list) {
            const QJsonObject command = element.toObject();
            const QJsonValue name = command.value(QStringLiteral("name"));
            if (command.isEmpty() || !name.isString())
                throw CommandError { QStringLiteral("missing_name"), QStringLiteral("Kommando ohne name.") };
            const auto value = command.constFind(QStringLiteral("value"));
            // An absent "value" arrives as nullopt, while an explicit null arrives as a JSON null,
            // so execute() can tell them apart.
            execute(
                name.toString(), value == command.constEnd() ? std::nullopt : std::optional<QJsonValue>(value.value()));
        }
    } catch (const CommandError& error) {
        // A refused command is the client's mistake and gets 400 with its own code; the other two
        // handlers report a failure on our side with 500.
        return errorResponse(400, error.code, error.message);
    } catch (const Error& error) {
        return errorResponse(500, QStringLiteral("failed"), error.message);
    } catch (const std::exception& error) {
        return errorResponse(500, QStringLiteral("failed"), QString::fromLocal8Bit(error.what()));
    }
    // Raised once per successful batch, however many commands it held, and before the state is
    // written, so the reply already shows the new number.
    ++m_revision;
    CompactJson json(8192);
    json.beginObject();
    json.key("ok");
    json.boolean(true);
    json.key("state");
    writeState(json);
    json.endObject();
    return jsonResponse(200, json.take());
}

QByteArray ControlServer::snapshot()
{
    CompactJson json(8192);
    writeState(json);
    return json.take();
}

void ControlServer::writeState(CompactJson& json)
{
    ControlState::Sources sources;
    sources.model = m_objects.model.data();
    sources.ui = m_objects.ui.data();
    sources.camera = m_objects.camera.data();
    sources.audio = m_objects.audio.data();
    sources.voice = m_objects.voice.data();
    sources.defaults = m_objects.defaults;
    sources.revision = m_revision;
    sources.lastScreenshot = m_lastScreenshot;
    sources.updatedAt = secondsSince1970();
    // The window and remote parts are passed as functions that write their own JSON value. The
    // remote part is set only when the shared reconnector exists.
    sources.window = [this](CompactJson& out) { writeWindow(out); };
    if (RemoteReconnector* remote = RemoteReconnector::shared())
        sources.remote = [remote](CompactJson& out) { remote->snapshot(out); };
    ControlState::write(json, sources);
}

// Lists the widgets in the order Qt keeps their windows, which matters because showSettings() and
// writeWindow() take the first match. Windows that belong to no widget are left out.
QList<QWidget*> ControlServer::topLevelWindows()
{
    QHash<const QWindow*, QWidget*> byHandle;
    QList<QWidget*> unmapped;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (const QWindow* handle = widget->windowHandle())
            byHandle.insert(handle, widget);
        else
            unmapped.append(widget);
    }
    QList<QWidget*> ordered;
    for (const QWindow* handle : QGuiApplication::topLevelWindows()) {
        if (QWidget* widget = byHandle.value(handle))
            ordered.append(widget);
    }
    // Widgets never shown have no window yet; they come last.
    return ordered + unmapped;
}

// The title is the sole mark of the settings window, in German or English and in any case. A
// settings title without either word would keep showSettings() from closing or raising it.
bool ControlServer::isSettingsWindow(const QWidget* window)
{
    return window->windowTitle().contains(QLatin1String("Einstellungen"), Qt::CaseInsensitive)
        || window->windowTitle().contains(QLatin1String("Settings"), Qt::CaseInsensitive);
}

// Null when there is no model, when its window is not a WidgetWindow or when the widget is gone,
// so callers have to test the result. window() climbs from the widget to the top-level window that
// contains it.
QWidget* ControlServer::mainWindow() const
{
    if (m_objects.model) {
        if (const auto wrapped = std::dynamic_pointer_cast<platform::WidgetWindow>(m_objects.model->mainWindow())) {
            if (wrapped->widget())
                return wrapped->widget()->window();
        }
    }
    return nullptr;
}

// Writes the "window" value of the state. The keys follow alphabetical order, ignoring case, and a
// new member should be placed accordingly.
void ControlServer::writeWindow(CompactJson& json)
{
    QWidget* window = mainWindow();
    platform::WidgetWindow::Chrome chrome;
    if (window && m_objects.model) {
        if (const auto wrapped = std::dynamic_pointer_cast<platform::WidgetWindow>(m_objects.model->mainWindow()))
            chrome = wrapped->chrome();
    }
    // Without a window from the model, one with exactly this title is used. The chrome values then
    // keep their defaults, because they come from the wrapper.
    if (!window) {
        for (QWidget* candidate : topLevelWindows()) {
            if (candidate->windowTitle() == QLatin1String("Mirovane")) {
                window = candidate;
                break;
            }
        }
    }
    json.beginObject();
    if (!window) {
        json.key("present");
        json.boolean(false);
        json.endObject();
        return;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    const bool frameless = flags.testFlag(Qt::FramelessWindowHint);
    // Without CustomizeWindowHint the platform gives a framed window its usual buttons; with it,
    // the close button exists only if asked for by its own flag.
    const bool closeButton
        = !frameless && (!flags.testFlag(Qt::CustomizeWindowHint) || flags.testFlag(Qt::WindowCloseButtonHint));
    const auto* toolbar = window->findChild<QToolBar*>();
    const QRect frame = window->frameGeometry();
    const QScreen* screen = window->windowHandle() ? window->windowHandle()->screen() : window->screen();
    QString preferred;
    if (m_objects.defaults)
        preferred
            = m_objects.defaults->value(QStringLiteral("mainWindowPreferredScreen")).toString().value_or(QString());

    json.key("closeAlpha");
    // There is no real opacity to report here: 1 means the button exists and -1 that it does not.
    json.number(closeButton ? 1.0 : -1.0);
    json.key("closeHidden");
    json.boolean(!closeButton);
    json.key("contentHeight");
    // The height without the decoration, while "frame" below includes it. A frame 830 high with a
    // 30 pixel title bar has 800 here.
    json.integer(window->geometry().height());
    json.key("frame");
    json.beginArray();
    json.integer(frame.width());
    json.integer(frame.height());
    json.endArray();
    json.key("fullSizeContentView");
    json.boolean(chrome.fullSizeContentView);
    json.key("level");
    json.integer(chrome.level);
    json.key("preferredScreen");
    json.string(QStringView(preferred));
    json.key("present");
    json.boolean(true);
    json.key("screen");
    json.string(screen ? QStringView(screen->name()) : QStringView());
    json.key("screens");
    json.beginArray();
    for (const WindowPlacement::Screen& each : WindowPlacement::desktopScreens())
        json.string(QStringView(each.name));
    json.endArray();
    json.key("themeSubviews");
    json.beginArray();
    // Just the direct children, by class name; widgets nested deeper are not listed.
    for (const QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        json.string(QLatin1StringView(child->metaObject()->className()));
    json.endArray();
    json.key("title");
    json.string(QStringView(window->windowTitle()));
    json.key("titlebarTransparent");
    json.boolean(chrome.titlebarTransparent);
    json.key("titleVisible");
    json.boolean(chrome.titleVisible && !frameless);
    json.key("toolbar");
    json.boolean(toolbar != nullptr);
    json.key("toolbarVisible");
    // isVisibleTo() ignores whether the window itself is shown, so a hidden window still reports
    // its toolbar as it would appear.
    json.boolean(toolbar && toolbar->isVisibleTo(window));
    json.endObject();
}

} // namespace mirovane
