/*
 * Streams sound samples over a WebSocket and passes recognised text back. connect() and send()
 * block: they queue work to a Connection on a thread of its own, then wait on one condition
 * variable until the socket's signals change the state or the count of written bytes. The state
 * goes from idle through opening to open and ends in failed or closed; closed is final, and a
 * client that has begun opening cannot connect again. The callbacks run on the socket thread with
 * the mutex released, the failure callback at most once.
 */
#include "platform/cloud_speech/deepgram_client.h"

#include "engines/deepgram_protocol.h"

#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

namespace mirovane::platform {

namespace {

// The bytes one masked client frame of this payload takes on the wire.
qint64 frameBytes(qint64 payload)
{
    // Lengths up to 125 fit into the two header bytes, up to 65535 they take 2 more, beyond that
    // 8. The 4 is the masking key, so a payload of 3200 bytes makes 2 + 2 + 4 + 3200 = 3208.
    const qint64 length = payload <= 125 ? 0 : payload <= 0xFFFF ? 2 : 8;
    return 2 + length + 4 + payload;
}

} // namespace

// The socket side, living on the client's thread.
class DeepgramClient::Connection final : public QObject {
public:
    explicit Connection(DeepgramClient& client)
        : m_client(client)
    {
    }

    // Runs on the socket thread, queued by connect(). The socket is created here and not in the
    // constructor so that it belongs to that thread.
    void open(const QNetworkRequest& request, const QList<QSslCertificate>& authorities)
    {
        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        if (!authorities.isEmpty())
            ssl.addCaCertificates(authorities);
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        m_socket->setSslConfiguration(ssl);
        // The connection counts as open only once a ping has come back; until that pong connect()
        // keeps waiting and the time limit keeps running.
        QObject::connect(m_socket, &QWebSocket::connected, this, [this] { m_socket->ping(); });
        QObject::connect(m_socket, &QWebSocket::pong, this, [this] {
            if (!m_open) {
                m_open = true;
                m_limit.stop();
                m_client.opened();
            }
        });
        QObject::connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this] { failed(m_socket->errorString()); });
        QObject::connect(m_socket, &QWebSocket::disconnected, this, [this] {
            const QString reason = m_socket->closeReason();
            const QString text = reason.isEmpty()
                ? QStringLiteral("Der Dienst hat die Verbindung beendet (Code %1).").arg(int(m_socket->closeCode()))
                : reason;
            // A connection that never came about ends here before its socket error is reported, and
            // that error says why; only the first failure counts.
            if (m_open)
                failed(text);
            else
                QTimer::singleShot(0, this, [this, text] { failed(text); });
            // When the close was asked for, the end of the connection also ends the thread,
            // without waiting for the timer in close().
            if (m_closing)
                finish();
        });
        QObject::connect(m_socket, &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { m_client.message(text.toUtf8()); });
        QObject::connect(m_socket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& bytes) { m_client.message(bytes); });
        QObject::connect(m_socket, &QWebSocket::bytesWritten, this, [this](qint64 bytes) { m_client.written(bytes); });
        m_limit.setSingleShot(true);
        // The failure is reported before abort(), because the first description is the one kept
        // and abort() may raise a disconnect with a less telling text.
        QObject::connect(&m_limit, &QTimer::timeout, this, [this] {
            failed(QStringLiteral("Der Dienst hat nicht innerhalb von 60 s geantwortet."));
            m_socket->abort();
        });
        m_limit.start(openLimitMs);
        m_socket->open(request);
    }

    void sendBinary(const QByteArray& bytes)
    {
        // The null string makes lost() report a failed send and not a lost connection.
        if (!m_socket || m_socket->sendBinaryMessage(bytes) != bytes.size())
            m_client.lost(QString());
    }

    void close()
    {
        m_closing = true;
        m_limit.stop();
        // A socket that is not connected sends no further disconnect signal to wait for, so the
        // thread is ended at once.
        if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState) {
            finish();
            return;
        }
        m_socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        // A peer that never answers the close does not keep the thread.
        QTimer::singleShot(2000, this, [this] { finish(); });
    }

private:
    // Before the pong a failure ends the waiting connect(); afterwards it goes to the failure
    // callback. Both receivers ignore a call that comes in the wrong state, so several signals for
    // one breakdown do no harm.
    void failed(const QString& description)
    {
        if (m_open)
            m_client.lost(description);
        else
            m_client.openFailed(description);
    }

    // Reached from the disconnect as well as from the timer in close(), hence the flag. The
    // signals are cut before abort() so that it cannot call back into this object.
    void finish()
    {
        if (m_finished)
            return;
        m_finished = true;
        if (m_socket) {
            m_socket->disconnect(this);
            m_socket->abort();
        }
        thread()->quit();
    }

    DeepgramClient& m_client;
    QWebSocket* m_socket = nullptr;
    // The parent lets moveToThread() take the timer along; without one it would stay on the thread
    // that created the Connection.
    QTimer m_limit { this };
    bool m_open = false;
    bool m_closing = false;
    bool m_finished = false;
};

DeepgramClient::DeepgramClient()
    : DeepgramClient(CloudEndpoint { QUrl(QString::fromLatin1(streamingUrl)), {} }, SpeechCredentials::load)
{
}

DeepgramClient::DeepgramClient(CloudEndpoint endpoint, SpeechCredentials::Source credentials)
    : m_endpoint(std::move(endpoint))
    , m_credentials(std::move(credentials))
{
}

// close() only queues the shutdown, so the thread is waited for here. 5 s leaves room for the 2 s
// a peer has to answer the close; after that the event loop is told to quit directly. The
// Connection is deleted last, when its thread no longer runs anything on it.
DeepgramClient::~DeepgramClient()
{
    close();
    if (m_thread) {
        m_thread->wait(5000);
        if (m_thread->isRunning()) {
            m_thread->quit();
            m_thread->wait();
        }
    }
    delete m_connection;
}

CloudSpeechClient::Factory DeepgramClient::factory()
{
    return [] { return std::make_shared<DeepgramClient>(); };
}

Status DeepgramClient::connect(const QString& locale, Callbacks callbacks)
{
    // The key is fetched before the state changes, so a missing or empty key leaves the client
    // idle and connect() may be tried again.
    const std::optional<QString> key = m_credentials ? m_credentials() : std::nullopt;
    if (!key || key->isEmpty())
        return Error { QStringLiteral("Mirovane"), 31, DeepgramProtocol::missingKeyMessage() };
    QUrl url = m_endpoint.url;
    // The key travels in a request header, which plain ws would send unencrypted.
    if (url.scheme() != QLatin1String("wss") || url.host().isEmpty())
        return Error { QStringLiteral("Mirovane"), 0, QStringLiteral("Die Deepgram-Adresse ist nicht sicher.") };
    // setQuery() wants the query without a leading question mark, so the first character is
    // dropped.
    url.setQuery(DeepgramProtocol::query(DeepgramProtocol::language(locale)).mid(1));
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", QByteArray("Token ") + key->toUtf8());
    request.setTransferTimeout(openLimitMs);

    {
        // Test and change happen under one lock, so of two simultaneous calls only one goes on to
        // start a thread. A client closed earlier is turned away here too.
        const std::lock_guard lock(m_mutex);
        if (m_state != State::idle)
            return Error { QStringLiteral("Mirovane"), 0, DeepgramProtocol::connectionLost(QString()) };
        m_state = State::opening;
        m_callbacks = std::move(callbacks);
    }
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("design.hollend.mirovane.deepgram"));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    m_connection = new Connection(*this);
    m_connection->moveToThread(m_thread.get());
    m_thread->start();
    const QList<QSslCertificate> authorities = m_endpoint.caCertificates;
    Connection* connection = m_connection;
    QMetaObject::invokeMethod(
        m_connection, [connection, request, authorities] { connection->open(request, authorities); },
        Qt::QueuedConnection);

    std::unique_lock lock(m_mutex);
    // This wait has no limit of its own: it relies on the Connection's timer, a socket failure or
    // close() to leave the opening state.
    m_changed.wait(lock, [this] { return m_state != State::opening; });
    if (m_state == State::open)
        return {};
    if (m_state == State::closed)
        return Error { QStringLiteral("Mirovane"), 0, QStringLiteral("Die Spracherkennung wurde abgebrochen.") };
    return Error { QStringLiteral("Mirovane"), 0, m_openError };
}

Status DeepgramClient::send(const std::vector<float>& samples)
{
    const QByteArray bytes = DeepgramProtocol::encode(samples);
    qint64 target = 0;
    {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::open)
            return Error { QStringLiteral("Mirovane"), 0, DeepgramProtocol::sendFailedMessage() };
        m_queuedBytes += frameBytes(bytes.size());
        // The target is a position in the running total, not the size of this block: two blocks of
        // 3200 bytes get the targets 3208 and 6416.
        target = m_queuedBytes;
    }
    Connection* connection = m_connection;
    QMetaObject::invokeMethod(
        m_connection, [connection, bytes] { connection->sendBinary(bytes); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    // A failure or close() also ends the wait, otherwise a broken connection would hold the caller
    // forever.
    m_changed.wait(lock, [&] { return m_writtenBytes >= target || m_state != State::open; });
    // The bytes are checked before the state, so a block already counted as written succeeds even
    // if the connection has ended since.
    if (m_writtenBytes >= target)
        return {};
    return Error { QStringLiteral("Mirovane"), 0, DeepgramProtocol::sendFailedMessage() };
}

// Returns without waiting for the socket thread, and a second call does nothing. The state changes
// first, so a blocked connect() or send() wakes at once and late signals from the socket find the
// client closed.
void DeepgramClient::close()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_state == State::closed)
            return;
        m_state = State::closed;
    }
    m_changed.notify_all();
    if (m_connection) {
        Connection* connection = m_connection;
        QMetaObject::invokeMethod(
            m_connection, [connection] { connection->close(); }, Qt::QueuedConnection);
    }
}

void DeepgramClient::opened()
{
    {
        const std::lock_guard lock(m_mutex);
        // A close() during opening must not be undone by a late pong.
        if (m_state == State::opening)
            m_state = State::open;
    }
    m_changed.notify_all();
}

void DeepgramClient::openFailed(const QString& description)
{
    {
        const std::lock_guard lock(m_mutex);
        // Keeps the text of the first failure, which connect() returns.
        if (m_state != State::opening)
            return;
        m_state = State::failed;
        m_openError = description;
    }
    m_changed.notify_all();
}

void DeepgramClient::written(qint64 bytes)
{
    {
        const std::lock_guard lock(m_mutex);
        m_writtenBytes += bytes;
    }
    m_changed.notify_all();
}

// The callback is copied under the lock and called after its release, so it may call close(),
// which takes the same mutex.
void DeepgramClient::lost(const QString& description)
{
    std::function<void(const QString&)> failure;
    QString text;
    {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::open)
            return;
        m_state = State::failed;
        if (!m_reported) {
            m_reported = true;
            failure = m_callbacks.failure;
            text = description.isNull() ? DeepgramProtocol::sendFailedMessage()
                                        : DeepgramProtocol::connectionLost(description);
        }
    }
    m_changed.notify_all();
    if (failure)
        failure(text);
}

void DeepgramClient::message(const QByteArray& bytes)
{
    // Parsing needs no shared state and stays outside the lock. Messages that arrive when the
    // client is not open are dropped below.
    const DeepgramProtocol::Message parsed = DeepgramProtocol::parse(bytes);
    if (parsed.kind == DeepgramProtocol::Message::Kind::skip)
        return;
    std::function<void(const QString&, bool)> result;
    std::function<void(const QString&)> failure;
    {
        const std::lock_guard lock(m_mutex);
        if (m_state != State::open)
            return;
        if (parsed.kind == DeepgramProtocol::Message::Kind::result) {
            result = m_callbacks.result;
        } else {
            // A failure reported by the service ends the run as a broken connection does, and a
            // waiting send() is woken before the callback runs.
            m_state = State::failed;
            if (!m_reported) {
                m_reported = true;
                failure = m_callbacks.failure;
            }
        }
    }
    if (result)
        result(parsed.text, parsed.final);
    if (failure) {
        m_changed.notify_all();
        failure(parsed.failure);
    }
}

} // namespace mirovane::platform
