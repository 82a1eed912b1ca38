#include "platform/speech_toolkit/model_checksums.h"
#include "platform/speech_toolkit/model_store.h"
#include "platform/speech_toolkit/sherpa_library.h"
#include "support/test_environment.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

// A hub on the loopback interface: serves files under /<repository>/resolve/main/, honours
// Range, and misbehaves on request.
class LoopbackHub {
public:
    struct Request {
        QByteArray path;
        QByteArray range;
        QByteArray authorization;
    };

    LoopbackHub()
    {
        std::promise<quint16> listening;
        auto port = listening.get_future();
        m_thread = std::thread([this, &listening] {
            QTcpServer server;
            server.listen(QHostAddress::LocalHost, 0);
            listening.set_value(server.serverPort());
            while (!m_stop.load()) {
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
        m_stop.store(true);
        m_thread.join();
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

    void put(const QString& repository, const QString& name, const QByteArray& bytes)
    {
        const std::lock_guard lock(m_mutex);
        m_files.insert("/" + repository.toUtf8() + "/resolve/main/" + name.toUtf8(), bytes);
    }
    // Every answer has this status and no body.
    void answerWith(int status) { m_status.store(status); }
    // The next answers end after so many bytes of body.
    void cutAfter(qint64 bytes, int times)
    {
        m_cutAt.store(bytes);
        m_cuts.store(times);
    }
    // Each 16 KiB of body waits this long.
    void slowDown(int ms) { m_delayMs.store(ms); }

    std::vector<Request> requests()
    {
        const std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve(QTcpSocket& socket)
    {
        QByteArray head;
        while (!head.contains("\r\n\r\n")) {
            if (!socket.waitForReadyRead(2000))
                return;
            head += socket.readAll();
        }
        Request request;
        const QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
        request.path = lines.value(0).split(' ').value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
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
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
            found = m_files.contains(request.path);
            body = m_files.value(request.path);
        }
        const int status = m_status.load();
        if (status != 0 || !found) {
            const int code = status != 0 ? status : 404;
            socket.write("HTTP/1.1 " + QByteArray::number(code) + " No\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket.waitForBytesWritten(2000);
            socket.disconnectFromHost();
            return;
        }
        QByteArray answer = "HTTP/1.1 200 OK\r\n";
        qint64 from = 0;
        if (request.range.startsWith("bytes=")) {
            const QList<QByteArray> bounds = request.range.mid(6).split('-');
            from = bounds.value(0).toLongLong();
            const qint64 to = bounds.value(1).isEmpty() ? body.size() - 1 : bounds.value(1).toLongLong();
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
        answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        socket.write(answer);
        qint64 limit = body.size();
        if (m_cuts.load() > 0) {
            m_cuts.fetch_sub(1);
            limit = std::min<qint64>(limit, m_cutAt.load());
        }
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
        if (limit < body.size())
            socket.abort();
        else
            socket.disconnectFromHost();
    }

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

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray sumOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

class ModelStoreTest : public ::testing::Test {
protected:
    ModelStoreTest()
    {
        encoder = randomBytes(300'000);
        tokens = QByteArray("a 0\nb 1\n");
        manifest.repository = QStringLiteral("someone/model-%1").arg(QRandomGenerator::global()->generate());
        manifest.files = { { QStringLiteral("encoder.int8.onnx"), encoder.size(), sumOf(encoder) },
            { QStringLiteral("tokens.txt"), tokens.size(), sumOf(tokens) } };
        hub.put(manifest.repository, QStringLiteral("encoder.int8.onnx"), encoder);
        hub.put(manifest.repository, QStringLiteral("tokens.txt"), tokens);
    }

    ModelStore store(const QByteArray& token = {}) { return ModelStore(root, { hub.endpoint(), token }); }
    QString path(const QString& name) const { return QDir(root).filePath(manifest.repository + '/' + name); }

    LoopbackHub hub;
    QString root = test::makeTempDir();
    QByteArray encoder;
    QByteArray tokens;
    ModelManifest manifest;
};

TEST_F(ModelStoreTest, FetchesEveryFileAndResumesAfterACutConnection)
{
    hub.cutAfter(100'000, 1);
    std::vector<std::pair<qint64, qint64>> progress;
    ModelStore::Control control;
    control.progress = [&](qint64 done, qint64 total) { progress.emplace_back(done, total); };
    const auto fetched = store("secret").ensure(manifest, control);
    ASSERT_TRUE(fetched.ok()) << fetched.error().message.toStdString();
    EXPECT_EQ(fetched.value(), QDir(root).filePath(manifest.repository));
    EXPECT_FALSE(store().verify(manifest));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx.part"))));

    const auto requests = hub.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].range, QByteArray());
    // The second request goes on where the cut left the file.
    ASSERT_TRUE(requests[1].range.startsWith("bytes=")) << requests[1].range.toStdString();
    const qint64 resumedAt = requests[1].range.mid(6).chopped(1).toLongLong();
    EXPECT_GT(resumedAt, 0);
    EXPECT_LE(resumedAt, 100'000);
    for (const auto& request : requests)
        EXPECT_EQ(request.authorization, QByteArray("Bearer secret"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>(300008, 300008)));

    // In place and checked: the next prepare asks nothing.
    ASSERT_TRUE(store().ensure(manifest, {}).ok());
    EXPECT_EQ(hub.requests().size(), 3u);
}

TEST_F(ModelStoreTest, FetchesFromAThreadOfItsOwnWithoutATokenSent)
{
    // The engine prepares on a plain thread that has no event loop of its own.
    std::optional<Status> verified;
    std::thread([&] {
        const auto fetched = store().ensure(manifest, {});
        verified = fetched.ok() ? store().verify(manifest) : Status(fetched.error());
    }).join();
    ASSERT_TRUE(verified);
    EXPECT_FALSE(*verified) << (*verified)->message.toStdString();
    EXPECT_EQ(hub.requests().size(), 2u);
    for (const auto& request : hub.requests())
        EXPECT_TRUE(request.authorization.isEmpty());
}

TEST_F(ModelStoreTest, AFileWithTheWrongSumIsRefusedByNameAndNotKept)
{
    manifest.files[1].sha256 = sumOf("something else");
    const auto fetched = store().ensure(manifest, {});
    ASSERT_FALSE(fetched.ok());
    EXPECT_TRUE(fetched.error().message.contains(path(QStringLiteral("tokens.txt")))) << fetched.error().message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tokens.txt"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("tokens.txt.part"))));
    EXPECT_TRUE(store().verify(manifest));
}

TEST_F(ModelStoreTest, ACancelledFetchLeavesNothingThatLoadsAndResumesLater)
{
    hub.slowDown(20);
    ModelStore::Control control;
    std::atomic<bool> cancel { false };
    control.progress = [&](qint64 done, qint64) {
        if (done > 0)
            cancel.store(true);
    };
    control.cancelled = [&] { return cancel.load(); };
    const auto cancelled = store().ensure(manifest, control);
    ASSERT_FALSE(cancelled.ok());
    EXPECT_TRUE(store().verify(manifest));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx"))));
    const qint64 kept = QFileInfo(path(QStringLiteral("encoder.int8.onnx.part"))).size();
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, encoder.size());

    hub.slowDown(0);
    ASSERT_TRUE(store().ensure(manifest, {}).ok());
    EXPECT_FALSE(store().verify(manifest));
    EXPECT_EQ(hub.requests().back().path.endsWith("tokens.txt"), true);
    EXPECT_EQ(hub.requests()[hub.requests().size() - 2].range, "bytes=" + QByteArray::number(kept) + '-');
}

TEST_F(ModelStoreTest, AHandFilledFolderLoadsWithoutTheNetwork)
{
    QDir().mkpath(QFileInfo(path(QStringLiteral("tokens.txt"))).absolutePath());
    for (const auto& [name, bytes] : { std::pair { QStringLiteral("encoder.int8.onnx"), encoder },
             std::pair { QStringLiteral("tokens.txt"), tokens } }) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ModelStore::Control offline;
    offline.download = false;
    EXPECT_TRUE(store().ensure(manifest, offline).ok());
    EXPECT_TRUE(store().ensure(manifest, {}).ok());
    EXPECT_TRUE(hub.requests().empty());

    // One changed byte: refused by name when only the disk counts.
    QFile file(path(QStringLiteral("tokens.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a 0\nc 1\n");
    file.close();
    const auto refused = store().ensure(manifest, offline);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(path(QStringLiteral("tokens.txt"))));
}

TEST_F(ModelStoreTest, ARefusingHubIsNamedWithItsStatus)
{
    for (const int status : { 403, 404 }) {
        hub.answerWith(status);
        const auto refused = store().ensure(manifest, {});
        ASSERT_FALSE(refused.ok());
        const QString message = refused.error().message;
        EXPECT_TRUE(message.contains(manifest.repository)) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("HTTP %1").arg(status))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("encoder.int8.onnx.part"))));
    }
}

TEST_F(ModelStoreTest, UnpinnedSumsAskTheHubButNeverKeepAFile)
{
    ModelManifest unpinned = manifest;
    for (ModelFile& file : unpinned.files)
        file = { file.name, 0, {} };
    const auto served = store().ensure(unpinned, {});
    ASSERT_FALSE(served.ok());
    EXPECT_TRUE(served.error().message.contains(QStringLiteral("Prüfsummen"))) << served.error().message.toStdString();
    EXPECT_EQ(hub.requests().size(), 1u);
    EXPECT_FALSE(QDir(QDir(root).filePath(unpinned.repository)).exists());

    hub.answerWith(403);
    const auto refused = store().ensure(unpinned, {});
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().message.contains(QStringLiteral("HTTP 403"))) << refused.error().message.toStdString();

    ModelStore::Control offline;
    offline.download = false;
    EXPECT_FALSE(store().ensure(unpinned, offline).ok());
    EXPECT_EQ(hub.requests().size(), 2u);
}

TEST(ModelStore, TheEndpointAndTokenComeFromTheEnvironment)
{
    qputenv("HF_ENDPOINT", "http://mirror.example/");
    qputenv("HF_TOKEN", "t");
    EXPECT_EQ(ModelStore::hubFromEnvironment().endpoint, QStringLiteral("http://mirror.example"));
    EXPECT_EQ(ModelStore::hubFromEnvironment().token, QByteArray("t"));
    qunsetenv("HF_ENDPOINT");
    qunsetenv("HF_TOKEN");
    EXPECT_EQ(ModelStore::hubFromEnvironment().endpoint, QStringLiteral("https://huggingface.co"));
    EXPECT_TRUE(ModelStore::hubFromEnvironment().token.isEmpty());
    EXPECT_TRUE(ModelStore::defaultRoot().endsWith(QStringLiteral("/Mirovane/Models")));
}

TEST(SherpaLibrary, OnlyTheBoundVersionIsTaken)
{
    EXPECT_FALSE(SherpaLibrary::checkVersion("2.0.3", QStringLiteral("/x.so")));
    for (const char* other : { "1.13.8", "2.0.4", "", static_cast<const char*>(nullptr) }) {
        const Status refused = SherpaLibrary::checkVersion(other, QStringLiteral("/x.so"));
        ASSERT_TRUE(refused);
        EXPECT_TRUE(refused->message.contains(QStringLiteral("/x.so")));
        EXPECT_TRUE(refused->message.contains(QStringLiteral("2.0.3")));
    }
}

} // namespace
