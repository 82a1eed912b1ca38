/*
 * Drives a LocalSpeechEngine whose cloud part is a DeepgramClient against a loopback service and
 * checks both ends of the conversation. A test calls prepare(), which builds the engine and waits
 * for its outcome, then feeds samples through append() or lets the service send text. What the
 * service recorded is compared with what the engine's callbacks collected under a mutex. Waiting
 * is done by spinning the event loop instead of blocking. The last test asks the client directly,
 * without an engine.
 */
#include "engines/deepgram_protocol.h"
#include "engines/local_speech_engine.h"
#include "platform/cloud_speech/deepgram_client.h"
#include "support/event_loop.h"
#include "support/loopback_speech_service.h"
#include "support/test_environment.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QtEndian>
#include <gtest/gtest.h>
#include <mutex>

using namespace mirovane;
using namespace mirovane::platform;
using test::Certificates;
using test::LoopbackSpeechService;
using test::makeCertificates;

namespace {

// The engine is built in prepare() and not in SetUp(), so that each test can choose key,
// authorities, locale and address first.
class DeepgramClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here leaves the service null and the test body does not run, but TearDown() still
        // does.
        auto made = makeCertificates(test::makeTempDir());
        if (!made)
            GTEST_SKIP() << "openssl could not make the test certificates";
        certificates = *made;
        service = std::make_unique<LoopbackSpeechService>(certificates);
    }

    void TearDown() override
    {
        // Null after a skipped SetUp(), in a test that never prepared an engine, or once
        // stopEngine() has run.
        if (engine)
            stopEngine();
    }

    // Prepares an engine for "deepgram" against the loopback service; the event loop runs meanwhile.
    std::optional<QString> prepare(std::optional<QString> key, QList<QSslCertificate> authorities = {},
        const QString& locale = QStringLiteral("de-CH"), std::optional<QUrl> url = std::nullopt)
    {
        // An empty list stands for the loopback service's own authority, so a test that wants a
        // mismatch has to pass another one.
        if (authorities.isEmpty())
            authorities = { certificates.authority };
        const CloudEndpoint endpoint { url.value_or(service->url()), authorities };
        LocalSpeechEngine::Dependencies dependencies;
        // Endpoint and key are captured by value because the factory is handed to the engine,
        // which lives on after this function returns.
        dependencies.cloud
            = [endpoint, key] { return std::make_shared<DeepgramClient>(endpoint, [key] { return key; }); };
        engine = LocalSpeechEngine::make(
            dependencies,
            [this](const QString& text, bool final) {
                // The lock makes it irrelevant which thread delivers a result while the test is
                // reading.
                const std::lock_guard lock(mutex);
                results.emplace_back(text, final);
            },
            [this](const QString& message) {
                const std::lock_guard lock(mutex);
                failures.push_back(message);
            });
        // The outer optional says whether the callback ran, the inner one carries its error.
        // Success is therefore an engaged outer value that holds nullopt, which a single optional
        // could not tell from "no answer yet".
        std::optional<std::optional<QString>> outcome;
        engine->prepare(QStringLiteral("deepgram"), locale, 0, [&](std::optional<QString> error) {
            const std::lock_guard lock(mutex);
            outcome = std::move(error);
        });
        EXPECT_TRUE(test::spinUntil(
            [&] {
                const std::lock_guard lock(mutex);
                return outcome.has_value();
            },
            10000));
        const std::lock_guard lock(mutex);
        // Returns nullopt on success. The text for a missing answer lets tests that expect an
        // error rule out that they merely waited too long.
        return outcome ? *outcome : QStringLiteral("timed out");
    }

    // Waits for the stop to finish before the engine is released; the reset also keeps TearDown()
    // from stopping it again.
    void stopEngine()
    {
        auto stopped = engine->stop();
        EXPECT_TRUE(test::spinUntil([&] { return stopped->isFinished(); }, 10000));
        engine.reset();
    }

    // Hands out a copy taken under the lock, so callers can compare it while callbacks go on
    // adding entries.
    std::vector<std::pair<QString, bool>> resultsNow()
    {
        const std::lock_guard lock(mutex);
        return results;
    }
    std::vector<QString> failuresNow()
    {
        const std::lock_guard lock(mutex);
        return failures;
    }

    Certificates certificates;
    std::unique_ptr<LoopbackSpeechService> service;
    // Declared before the mutex and the lists, which are thus destroyed first. TearDown() has to
    // stop the engine while its callbacks can still use them.
    std::shared_ptr<LocalSpeechEngine> engine;
    std::mutex mutex;
    std::vector<std::pair<QString, bool>> results;
    std::vector<QString> failures;
};

// Builds the expected wire bytes, low byte first on any host: 16383 is 0x3FFF and becomes FF 3F.
QByteArray int16Bytes(std::initializer_list<qint16> values)
{
    QByteArray bytes;
    for (qint16 v : values) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    return bytes;
}

TEST_F(DeepgramClientTest, StreamsFramesAfterAPingAndClosesGoingAway)
{
    ASSERT_EQ(prepare(QStringLiteral("k")), std::nullopt);
    // The default locale de-CH is cut down to its language, de.
    EXPECT_EQ(service->target,
        QByteArray("/v1/listen?model=nova-3&language=de&encoding=linear16&sample_rate=16000&channels=1"
                   "&interim_results=true&endpointing=300&punctuate=true"));
    EXPECT_EQ(service->authorization, QByteArray("Token k"));
    // The expected samples follow from clamping to ±1, scaling by 32767 and dropping the fraction:
    // 0.5 gives 16383.5 and so 16383, 1.5 gives 32767. NaN becomes 0.
    engine->append({ 0.5f, -1.0f });
    // An empty block still counts as a frame with no payload, which is why three binary frames are
    // awaited.
    engine->append({});
    engine->append({ 1.5f, std::numeric_limits<float>::quiet_NaN() });
    // Opcodes are those of WebSocket: 0x1 text, 0x2 binary, 0x9 ping.
    ASSERT_TRUE(test::spinUntil([&] { return service->count(0x2) == 3; }));
    stopEngine();
    ASSERT_TRUE(test::spinUntil([&] { return service->closeCode.has_value(); }));

    // At least the ping and the three binary frames; front() and back() below rely on the list not
    // being empty.
    ASSERT_GE(service->frames.size(), 4u);
    EXPECT_EQ(service->frames.front().opcode, 0x9);
    std::vector<QByteArray> binary;
    for (const auto& frame : service->frames) {
        if (frame.opcode == 0x2)
            binary.push_back(frame.payload);
    }
    EXPECT_EQ(
        binary, (std::vector<QByteArray> { int16Bytes({ 16383, -32767 }), QByteArray(), int16Bytes({ 32767, 0 }) }));
    EXPECT_EQ(service->count(0x1), 0);
    // 1001 is WebSocket's "going away". The code fills two bytes, so a payload of that size has no
    // room for a reason.
    EXPECT_EQ(*service->closeCode, 1001);
    EXPECT_EQ(service->frames.back().payload.size(), 2); // no reason
    EXPECT_EQ(service->connections, 1);
    EXPECT_TRUE(failuresNow().empty());
}

TEST_F(DeepgramClientTest, ResultsArriveAndTheServerClosingAfterStopIsSilent)
{
    ASSERT_EQ(prepare(QStringLiteral("k")), std::nullopt);
    // Four messages lead to two results. An empty transcript is dropped while speech_final is
    // false, as is a message without alternatives, but an empty one with speech_final true is
    // passed on because it marks the end of an utterance.
    service->sendText(R"({"channel":{"alternatives":[{"transcript":"hallo"}]},"speech_final":false})");
    service->sendText(R"({"channel":{"alternatives":[{"transcript":""}]},"speech_final":false})");
    service->sendText(R"({"channel":{"alternatives":[]}})");
    service->sendText(R"({"channel":{"alternatives":[{"transcript":""}]},"speech_final":true})");
    ASSERT_TRUE(test::spinUntil([&] { return resultsNow().size() == 2; }));
    EXPECT_EQ(resultsNow(),
        (std::vector<std::pair<QString, bool>> { { QStringLiteral("hallo"), false }, { QString(), true } }));
    // The handle is not awaited, so the server's close arrives during or just after the stop.
    // TearDown() stops the same engine once more.
    engine->stop();
    service->closeFromServer();
    // The absence of a failure cannot be waited for, so an unwanted one gets a fixed time to show
    // up.
    test::spin(200);
    EXPECT_TRUE(failuresNow().empty());
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct BreakCase {
    const char* name;
    const char* text; // empty: the server closes
    // Compared with startsWith(), so the detail after the colon may vary.
    const char* failurePrefix;
};

class DeepgramBreaks : public DeepgramClientTest, public ::testing::WithParamInterface<BreakCase> { };

TEST_P(DeepgramBreaks, EndTheStreamWithOneFailure)
{
    ASSERT_EQ(prepare(QStringLiteral("k")), std::nullopt);
    const BreakCase c = GetParam();
    if (*c.text)
        service->sendText(c.text);
    else
        service->closeFromServer();
    ASSERT_TRUE(test::spinUntil([&] { return !failuresNow().empty(); }));
    // Leaves time for a second report, for instance from the connection ending after the bad
    // message; the count must stay at one.
    test::spin(100);
    ASSERT_EQ(failuresNow().size(), 1u);
    EXPECT_TRUE(failuresNow().front().startsWith(QString::fromUtf8(c.failurePrefix)))
        << failuresNow().front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Server, DeepgramBreaks,
    ::testing::Values(BreakCase { "serviceError", R"({"type":"Error"})",
                          "Deepgram-Verbindung unterbrochen: Deepgram hat die Erkennung abgelehnt." },
        BreakCase { "notJson", "nicht json", "Deepgram-Verbindung unterbrochen: " },
        BreakCase { "serverCloses", "", "Deepgram-Verbindung unterbrochen: " }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeepgramClientTest, WithoutAKeyNothingConnects)
{
    // A missing key and an empty one must be refused alike. Both rounds share one service, so the
    // connection count at the end covers them together.
    for (const std::optional<QString>& key : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        EXPECT_EQ(
            prepare(key), QStringLiteral("Bitte zuerst einen Deepgram-API-Schlüssel im Schlüsselbund speichern."));
        // prepare() overwrites the engine, so the old one is stopped before the next round.
        stopEngine();
    }
    EXPECT_EQ(service->connections, 0);
}

TEST_F(DeepgramClientTest, AServiceThatCannotBeReachedIsReportedWithTheSocketsReason)
{
    // Listening briefly yields a port number that was free; once closed, nobody answers there and
    // the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    QUrl url = service->url();
    url.setPort(closed.serverPort());
    closed.close();
    const std::optional<QString> error = prepare(QStringLiteral("k"), {}, QStringLiteral("de-CH"), url);
    ASSERT_TRUE(error);
    EXPECT_NE(*error, QStringLiteral("timed out"));
    // 1000 is WebSocket's normal closure and would hide the real cause.
    EXPECT_FALSE(error->contains(QStringLiteral("Code 1000"))) << error->toStdString();
    EXPECT_TRUE(error->contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << error->toStdString();
}

TEST_F(DeepgramClientTest, ACertificateOutsideTheTrustedListFailsAndSendsNothing)
{
    // A second, unrelated authority: the service keeps presenting its certificate from SetUp(),
    // which this one did not issue.
    auto other = makeCertificates(test::makeTempDir());
    ASSERT_TRUE(other);
    const std::optional<QString> error = prepare(QStringLiteral("k"), { other->authority });
    ASSERT_TRUE(error);
    EXPECT_NE(*error, QStringLiteral("timed out"));
    EXPECT_FALSE(error->isEmpty());
    // The wording depends on the TLS library, so it goes into the test report and is not compared.
    RecordProperty("tlsError", error->toStdString());
    EXPECT_FALSE(service->handshaken);
    EXPECT_TRUE(service->frames.empty());
}

// Everything the process writes while the block runs: Qt's messages, stdout and stderr.
class OutputCapture {
public:
    // Redirects the descriptors themselves, which also catches output that bypasses Qt and the C++
    // streams. Every capture has to be ended with finish(), which restores them.
    OutputCapture()
    {
        s_messages.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { s_messages.append(message); });
        // Text buffered earlier must reach the real output before the switch, or it would count as
        // captured.
        std::fflush(stdout);
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_out = dup(1);
        m_err = dup(2);
        dup2(fileno(m_file), 1);
        dup2(fileno(m_file), 2);
    }
    QByteArray finish()
    {
        // Flushed while the descriptors still point to the file; later the buffered rest would
        // escape the capture.
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_out, 1);
        dup2(m_err, 2);
        close(m_out);
        close(m_err);
        qInstallMessageHandler(m_previous);
        // The duplicated descriptors share the file's offset, which stands at the end after the
        // writes.
        std::rewind(m_file);
        QByteArray all;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0)
            all.append(buffer, qsizetype(n));
        std::fclose(m_file);
        return all + s_messages.join(QLatin1Char('\n')).toUtf8();
    }

private:
    // Static because Qt's message handler is a plain function pointer and cannot carry an object,
    // so only one capture can be active at a time.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
    std::FILE* m_file = nullptr;
    int m_out = -1;
    int m_err = -1;
};

TEST_F(DeepgramClientTest, TheKeyTravelsOnlyInTheAuthorizationHeader)
{
    const QString secret = QStringLiteral("k-SECRET-42");
    OutputCapture capture;
    const auto prepared = prepare(secret);
    engine->append({ 0.25f });
    test::spinUntil([&] { return service->count(0x2) == 1; });
    // Not JSON, so the stream breaks and the failure message is searched for the key as well.
    service->sendText("kaputt");
    test::spinUntil([&] { return !failuresNow().empty(); });
    stopEngine();
    const QByteArray output = capture.finish();
    // Asserted only after finish(): a fatal assertion returns from the test and would leave the
    // output redirected.
    ASSERT_EQ(prepared, std::nullopt);
    EXPECT_EQ(service->authorization, QByteArray("Token k-SECRET-42"));
    EXPECT_FALSE(output.contains("SECRET")) << output.constData();
    for (const QString& failure : failuresNow())
        EXPECT_FALSE(failure.contains(QStringLiteral("SECRET")));
    for (const auto& frame : service->frames)
        EXPECT_FALSE(frame.payload.contains("SECRET"));
}

TEST_F(DeepgramClientTest, OnlySecureAddressesAreTried)
{
    // Plain ws would carry the key unencrypted, so connect() must return a truthy value here
    // although a key is available.
    DeepgramClient client(CloudEndpoint { QUrl(QStringLiteral("ws://127.0.0.1:1/v1/listen")), {} },
        [] { return std::optional<QString>(QStringLiteral("k")); });
    EXPECT_TRUE(client.connect(QStringLiteral("de-DE"), {}));
}

} // namespace
