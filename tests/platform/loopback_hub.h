/*
 * Runs a small HTTP server on a thread of its own, so that a test can block on a download while it
 * is being answered. The test thread stores files and sets faults, and the server thread reads
 * both: the files and the request log are guarded by a mutex, the fault settings are atomics.
 * Connections are served one after another, each with a single request and then closed. Faults
 * apply from the next answer on, so set them before starting the load they are meant for.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace mirovane::test {

// A hub on the loopback interface: serves files under /<repository>/resolve/main/, honours
// Range, and misbehaves on request.
class LoopbackHub {
public:
    // Values are kept as the client sent them, apart from trimmed spaces. A header that was not
    // sent leaves its field empty.
    struct Request {
        QByteArray path;
        QByteArray range;
        QByteArray authorization;
    };

    // Returns only when the server is listening, so endpoint() is valid right after construction.
    // The server is created inside the thread because Qt sockets have to be used on the thread
    // they belong to.
    LoopbackHub()
    {
        auto port = m_listening.get_future();
        m_thread = std::thread([this] {
            QTcpServer server;
            // Port 0 lets the system pick a free one, so several hubs can run at once.
            server.listen(QHostAddress::LocalHost, 0);
            m_listening.set_value(server.serverPort());
            while (!m_stop.load()) {
                // Waits 20 ms at most, so that the stop flag is seen soon even when nobody
                // connects.
                if (!server.waitForNewConnection(20))
                    continue;
                while (QTcpSocket* socket = server.nextPendingConnection()) {
                    serve(*socket);
                    delete socket;
                }
            }
        });
        m_port = port.get();
    }
    ~LoopbackHub()
    {
        // The flag has to be set before the join, or the loop would never end. Joining here also
        // keeps the members alive until the thread has stopped using them.
        m_stop.store(true);
        m_thread.join();
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void put(const QString& repository, const QString& name, const QByteArray& bytes)
    {
        const std::lock_guard lock(m_mutex);
        // The key is the complete request path, for example
        // /someone/model/resolve/main/tokens.txt, so serve can look it up without taking the path
        // apart.
        m_files.insert("/" + repository.toUtf8() + "/resolve/main/" + name.toUtf8(), bytes);
    }
    // Every answer has this status and no body.
    void answerWith(int status) { m_status.store(status); }
    // The next answers end after so many bytes of body.
    void cutAfter(qint64 bytes, int times)
    {
        // The limit is stored before the count. serve looks at the count first, so whenever it
        // sees a cut it also sees the right limit.
        m_cutAt.store(bytes);
        m_cuts.store(times);
    }
    // Each 16 KiB of body waits this long.
    void slowDown(int ms) { m_delayMs.store(ms); }

    // Returns a copy, which the caller can read while the server thread goes on adding requests.
    std::vector<Request> requests()
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve(QTcpSocket& socket)
    {
        QByteArray head;
        // The head may arrive in pieces and is complete at the empty line. A client that stays
        // silent for 2 seconds is dropped and not recorded.
        while (!head.contains("\r\n\r\n")) {
            if (!socket.waitForReadyRead(2000))
                return;
            head += socket.readAll();
        }
        Request request;
        const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
        // From "GET /a HTTP/1.1" this takes "/a". value() gives an empty array instead of failing
        // when a part is absent.
        request.path = lines.value(0).split(' ').value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            // Header names are case-insensitive, so they are lowered before the comparison.
            // trimmed() also removes the carriage return that splitting at the newline leaves
            // behind.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "range")
                request.range = value;
            else if (name == "authorization")
                request.authorization = value;
        }
        QByteArray body;
        bool found = false;
        {
            // The request is logged before the answer is chosen, so refused ones count as well.
            // The lock ends with this block, because sending can take long and would hold up put()
            // and requests().
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            found = m_files.contains(request.path);
            body = m_files.value(request.path);
        }
        // 0 means that no status is forced; then only an unknown path is refused, with 404.
        const int status = m_status.load();
        if (status != 0 || !found) {
            const int code = status != 0 ? status : 404;
            socket.write(
                "HTTP/1.1 " + QByteArray::number(code) + " No\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket.waitForBytesWritten(2000);
            socket.disconnectFromHost();
            return;
        }
        QByteArray answer = "HTTP/1.1 200 OK\r\n";
        qint64 from = 0;
        if (request.range.startsWith("bytes=")) {
            const QList<QByteArray> bounds = request.range.mid(6).split('-');
            from = bounds.value(0).toLongLong();
            // Both bounds are inclusive, and an open end means the last byte: for 1000 bytes,
            // "bytes=100-" gives 100 to 999, which is 900 bytes.
            const qint64 to = bounds.value(1).isEmpty() ? body.size() - 1 : bounds.value(1).toLongLong();
            // A client that asks to resume a file it already has in full starts at its size, and
            // there is nothing left to send.
            if (from >= body.size()) {
                socket.write("HTTP/1.1 416 Range\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket.waitForBytesWritten(2000);
                socket.disconnectFromHost();
                return;
            }
            answer = "HTTP/1.1 206 Partial\r\nContent-Range: bytes " + QByteArray::number(from) + '-'
                + QByteArray::number(to) + '/' + QByteArray::number(body.size()) + "\r\n";
            body = body.mid(from, to - from + 1);
        }
        // Announces the full length even when the answer will be cut below, which is how a client
        // can tell that bytes are missing.
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket.write(answer);
        qint64 limit = body.size();
        if (m_cuts.load() > 0) {
            // Only an answer that gets this far uses up a cut; refusals return earlier and leave
            // the count as it is.
            m_cuts.fetch_sub(1);
            limit = std::min<qint64>(limit, m_cutAt.load());
        }
        // Sends pieces of up to 16384 bytes: a limit of 40000 gives 16384, 16384 and 7232.
        // Checking the flag for each piece keeps a slowed answer from delaying the destructor.
        for (qint64 at = 0; at < limit && !m_stop.load() && socket.state() == QAbstractSocket::ConnectedState;
             at += 16384) {
            socket.write(body.mid(at, std::min<qint64>(16384, limit - at)));
            socket.waitForBytesWritten(2000);
            if (const int delay = m_delayMs.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        if (socket.state() != QAbstractSocket::ConnectedState)
            return;
        socket.waitForBytesWritten(2000);
        // Closed, not reset: a reset could drop what the client has not read yet.
        socket.disconnectFromHost();
        // The caller deletes the socket as soon as this returns, so the closing is awaited here,
        // for 2 seconds at most.
        if (socket.state() != QAbstractSocket::UnconnectedState)
            socket.waitForDisconnected(2000);
    }

    // Fulfilled once, by the server thread, to pass the chosen port to the constructor.
    std::promise<quint16> m_listening;
    std::thread m_thread;
    quint16 m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_status { 0 };
    std::atomic<qint64> m_cutAt { 0 };
    std::atomic<int> m_cuts { 0 };
    std::atomic<int> m_delayMs { 0 };
    std::mutex m_mutex;
    QHash<QByteArray, QByteArray> m_files;
    std::vector<Request> m_requests;
};

} // namespace mirovane::test
