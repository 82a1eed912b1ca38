/*
 * Exercises the control server first through handle(), for authorisation, routes and command
 * batches, and then through real sockets, for framing, limits and deadlines. Delays run on the
 * manual clock, while spin() and spinUntil() turn the event loop so that the server can accept and
 * read. Both are needed in the socket tests: bytes must reach the server before the clock moves
 * past a deadline. Other tests cover the retries for a taken port, the discovery file that carries
 * the port and token, and answering while a huge text scrolls.
 */
#include "prompter/widgets/prompter_canvas.h"
#include "remote/control_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace mirovane;
using namespace mirovane::test;

// An unknown path gives 401 without the token and 404 with it, so a caller without the token
// cannot tell which routes exist.
TEST_F(ControlServerTest, AuthorisationComesBeforeTheRoute)
{
    handOver();
    const auto withHeader = [&](const QString& name, const QString& value, const QString& path) {
        ControlHttpRequest r = request(QStringLiteral("GET"), path);
        // The fixture has already put in a valid token, which would otherwise hide the header
        // under test.
        r.headers.clear();
        if (!name.isEmpty())
            r.headers.insert(name, value);
        return send(r);
    };
    const QString bearer = QStringLiteral("Bearer ") + server->token();
    struct Case {
        QString name;
        QString value;
        QString path;
        int status;
    };
    // The header is compared exactly: a lower-case scheme or a second space before the right token
    // is refused just like another token.
    const Case cases[] = {
        { {}, {}, QStringLiteral("/v1/state"), 401 },
        { {}, {}, QStringLiteral("/nope"), 401 },
        { QStringLiteral("authorization"), bearer, QStringLiteral("/v1/state"), 200 },
        { QStringLiteral("authorization"), QStringLiteral("bearer ") + server->token(), QStringLiteral("/v1/state"),
            401 },
        { QStringLiteral("authorization"), QStringLiteral("Bearer  ") + server->token(), QStringLiteral("/v1/state"),
            401 },
        { QStringLiteral("authorization"), QStringLiteral("Bearer 0123456789abcdef0123456789abcdef0123456789abcdef"),
            QStringLiteral("/v1/state"), 401 },
        { QStringLiteral("authorization"), bearer, QStringLiteral("/nope"), 404 },
    };
    for (const Case& c : cases) {
        const Reply reply = withHeader(c.name, c.value, c.path);
        EXPECT_EQ(reply.status, c.status) << c.value.toStdString() << " " << c.path.toStdString();
        if (c.status == 401) {
            EXPECT_EQ(errorCode(reply), QStringLiteral("unauthorized"));
            EXPECT_EQ(errorMessage(reply), QStringLiteral("Bearer-Token aus control.json fehlt oder ist veraltet."));
            EXPECT_EQ(reply.body.value(QStringLiteral("ok")), QJsonValue(false));
        }
    }
}

// Paths are case-sensitive. A known path with the wrong method gives 405 instead of 404, and a
// query does not disturb the match.
TEST_F(ControlServerTest, Routes)
{
    handOver();
    EXPECT_EQ(send(request(QStringLiteral("GET"), QStringLiteral("/v1/State"))).status, 404);
    const Reply post = send(request(QStringLiteral("POST"), QStringLiteral("/v1/state")));
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(errorMessage(post), QStringLiteral("Nur GET /v1/state und POST /v1/commands."));
    EXPECT_EQ(send(request(QStringLiteral("GET"), QStringLiteral("/v1/commands"))).status, 405);
    EXPECT_EQ(send(request(QStringLiteral("DELETE"), QStringLiteral("/v1/commands"))).status, 405);
    ControlHttpRequest withQuery = request(QStringLiteral("GET"), QStringLiteral("/v1/state"));
    withQuery.query.insert(QStringLiteral("verbose"), QStringLiteral("1"));
    EXPECT_EQ(send(withQuery).status, 200);
}

TEST_F(ControlServerTest, BatchShapes)
{
    handOver();
    // Malformed text, an empty body and valid JSON that is not an object share one error code.
    for (const QByteArray& body : { QByteArray("[]"), QByteArray("\"x\""), QByteArray(), QByteArray("{") }) {
        const Reply reply = post(body);
        EXPECT_EQ(reply.status, 400) << body.toStdString();
        EXPECT_EQ(errorCode(reply), QStringLiteral("invalid_json"));
        EXPECT_EQ(errorMessage(reply), QStringLiteral("Body muss ein JSON-Objekt sein."));
    }
    // A name must be a string, whether the command is the body itself or an entry in "commands".
    for (const QByteArray& body :
        { QByteArray("{}"), QByteArray(R"({"commands":[{}]})"), QByteArray(R"({"name":3})") }) {
        const Reply reply = post(body);
        EXPECT_EQ(reply.status, 400) << body.toStdString();
        EXPECT_EQ(errorCode(reply), QStringLiteral("missing_name"));
        EXPECT_EQ(errorMessage(reply), QStringLiteral("Kommando ohne name."));
    }
    EXPECT_EQ(server->revision(), 0);

    // An empty batch succeeds and still raises the revision. It goes up by one for a successful
    // batch and not at all for a refused one, so the three accepted posts in this test end at 3.
    Reply reply = post(R"({"commands":[]})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.value(QStringLiteral("ok")), QJsonValue(true));
    EXPECT_EQ(reply.body.value(QStringLiteral("state")).toObject().value(QStringLiteral("revision")).toInt(), 1);

    reply = post(R"({"name":"setSpeed","value":120})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(model->settings().speed, 120);
    // "commands" of another kind: the body itself is the command.
    reply = post(R"({"commands":5,"name":"setSpeed","value":80})");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(model->settings().speed, 80);
    EXPECT_EQ(server->revision(), 3);
}

// Commands take effect one after another and are not rolled back. Speed 99 stays, the third
// command never runs, and the revision remains 0 although a setting has changed.
TEST_F(ControlServerTest, AFailingCommandStopsTheBatch)
{
    handOver();
    const Reply reply
        = post(R"({"commands":[{"name":"setSpeed","value":99},{"name":"bogus"},{"name":"setSpeed","value":10}]})");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(errorCode(reply), QStringLiteral("unknown_command"));
    EXPECT_EQ(errorMessage(reply), QStringLiteral("Unbekanntes Kommando bogus."));
    EXPECT_EQ(model->settings().speed, 99);
    EXPECT_EQ(server->revision(), 0);
}

// Before the hand-over a state request succeeds with "ok" set to false, while a command is an
// error. Even a name that means nothing gives not_ready, so readiness is checked before the name.
TEST_F(ControlServerTest, NotReadyUntilHandedOver)
{
    const Reply reply = send(request(QStringLiteral("GET"), QStringLiteral("/v1/state")));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, (QJsonObject { { QStringLiteral("apiVersion"), 1 }, { QStringLiteral("ok"), false } }));
    const Reply command = post(R"({"name":"anything"})");
    EXPECT_EQ(errorCode(command), QStringLiteral("not_ready"));
    EXPECT_EQ(errorMessage(command), QStringLiteral("App noch nicht bereit."));
}

TEST_F(ControlServerTest, ListensAndAnnouncesItself)
{
    // The directory "sub" does not exist yet; the server has to create it.
    const QString path = makeTempDir() + QStringLiteral("/sub/control.json");
    server->setDiscoveryPath(path);
    server->listen(0);
    ASSERT_TRUE(server->isListening());
    struct stat status { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    // The file holds the token, so only its owner may read or write it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QJsonObject discovery = QJsonDocument::fromJson(bytes).object();
    // QJsonObject sorts its keys, so this proves which members exist but not how they were
    // written. The check on the raw bytes covers their order and the compact form.
    EXPECT_EQ(discovery.keys(),
        (QStringList { QStringLiteral("apiVersion"), QStringLiteral("app"), QStringLiteral("pid"),
            QStringLiteral("port"), QStringLiteral("token") }));
    EXPECT_TRUE(bytes.startsWith("{\"apiVersion\":1,\"app\":\"Mirovane\",\"pid\":"));
    EXPECT_EQ(discovery.value(QStringLiteral("port")).toInt(), server->port());
    EXPECT_EQ(discovery.value(QStringLiteral("token")).toString(), server->token());
}

// The first attempt happens inside listen() and ten more follow at intervals of 1500 ms. The loop
// ends when no timer is left on the shared clock, so retries that never gave up would keep it
// running.
TEST_F(ControlServerTest, RetriesElevenTimesThenStaysSilent)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    ControlServer::Options options;
    options.port = holder.serverPort();
    options.clock = clock;
    ControlServer busy(options);
    const QString path = makeTempDir() + QStringLiteral("/control.json");
    busy.setDiscoveryPath(path);
    busy.listen(0);
    int attempts = 1;
    while (clock->scheduled() > 0) {
        // Stopping 1 ms short and then stepping over the deadline makes each pass cover exactly
        // one interval.
        clock->advance(1499);
        EXPECT_FALSE(busy.isListening());
        clock->advance(1);
        ++attempts;
    }
    EXPECT_EQ(attempts, 11);
    EXPECT_FALSE(busy.isListening());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ControlServerTest, ARetryAfterThePortIsFreeSucceeds)
{
    auto holder = std::make_unique<QTcpServer>();
    ASSERT_TRUE(holder->listen(QHostAddress::LocalHost, 0));
    ControlServer::Options options;
    options.port = holder->serverPort();
    options.clock = clock;
    ControlServer later(options);
    const QString path = makeTempDir() + QStringLiteral("/control.json");
    later.setDiscoveryPath(path);
    later.listen(0);
    // The first retry still finds the port taken. The holder then lets go, and the second retry,
    // at 3000 ms, gets it.
    clock->advance(1500);
    EXPECT_FALSE(later.isListening());
    holder.reset();
    clock->advance(1500);
    EXPECT_TRUE(later.isListening());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(ControlServerTest, OneRequestOverTheWire)
{
    handOver();
    server->listen(0);
    RawClient client(server->port());
    // The bytes after the blank line belong to no request and must not spoil the answer.
    client.send("GET /v1/state HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1() + "\r\n\r\nextra");
    ASSERT_TRUE(client.receiveAll());
    EXPECT_EQ(client.status(), 200);
    EXPECT_TRUE(client.received.contains("\r\nConnection: close\r\n"));
    // The number of top-level members in the state, so adding or removing one means changing this
    // line.
    EXPECT_EQ(client.json().size(), 34);
    // The answered connection is closed when the peer is done, or after the drain time.
    EXPECT_EQ(server->pendingConnections(), 0);
    clock->advance(1000);
    EXPECT_EQ(server->openConnections(), 0);
}

// One of the 1000 announced bytes is sent. A server that waited for the body would never answer,
// and receiveAll() would run out of time.
TEST_F(ControlServerTest, AWrongTokenIsRefusedBeforeTheBody)
{
    handOver();
    server->listen(0);
    RawClient client(server->port());
    client.send("POST /v1/commands HTTP/1.1\r\nAuthorization: Bearer nope\r\nContent-Length: 1000\r\n\r\n{");
    ASSERT_TRUE(client.receiveAll());
    EXPECT_EQ(client.status(), 401);
}

TEST_F(ControlServerTest, BrokenAndTruncatedRequestsGet400)
{
    handOver();
    server->listen(0);
    const QByteArray auth = "Authorization: Bearer " + server->token().toLatin1();
    // The first input carries the right token and the second none, yet both get 400: a request
    // that cannot be parsed is refused before authorisation is looked at. The second has no
    // terminator and exceeds the header limit.
    for (const QByteArray& bytes : { "GET /v1/state HTTP/2\r\n" + auth + "\r\n\r\n", QByteArray(20000, 'x') }) {
        RawClient client(server->port());
        client.send(bytes);
        ASSERT_TRUE(client.receiveAll());
        EXPECT_EQ(client.status(), 400);
        EXPECT_EQ(client.json().value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toString(),
            QStringLiteral("invalid_request"));
    }
    RawClient half(server->port());
    half.send("GET /v1/sta");
    // Closes the sending side alone, so the server sees the end of the stream and can still
    // deliver its 400.
    half.endStream();
    ASSERT_TRUE(half.receiveAll());
    EXPECT_EQ(half.status(), 400);
}

// These peers connect and send nothing at all. A client that comes after 65 of them must still be
// answered.
TEST_F(ControlServerTest, SilentPeersCannotLockOthersOut)
{
    handOver();
    server->listen(0);
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 0; i < 65; ++i)
        silent.push_back(std::make_unique<RawClient>(server->port()));
    RawClient client(server->port());
    client.send("GET /v1/state HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1() + "\r\n\r\n");
    ASSERT_TRUE(client.receiveAll());
    EXPECT_EQ(client.status(), 200);
    // Below the limit a silent peer keeps its connection.
    for (const auto& peer : silent)
        EXPECT_FALSE(peer->hasData());
}

TEST_F(ControlServerTest, AtTheLimitTheLongestIdleConnectionMakesRoom)
{
    handOver();
    server->listen(0);
    std::vector<std::unique_ptr<RawClient>> trickling;
    for (int i = 0; i < 65; ++i) {
        trickling.push_back(std::make_unique<RawClient>(server->port()));
        trickling.back()->send("G");
    }
    // One more peer than the limit has connected, so 64 are taken in and one has to wait.
    ASSERT_TRUE(spinUntil([&] { return server->pendingConnections() == 64; }));
    RawClient client(server->port());
    client.send("GET /v1/state HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1() + "\r\n\r\n");
    // Real time passes but the clock stands still, so no connection has grown old enough to be
    // displaced and the new client gets nothing.
    spin(50);
    EXPECT_FALSE(client.hasData());
    EXPECT_EQ(server->pendingConnections(), 64);
    // 2 s is less than the 3 s allowed for a header block, so it is displacement and not the
    // deadline that makes room here.
    clock->advance(2000);
    ASSERT_TRUE(client.receiveAll());
    EXPECT_EQ(client.status(), 200);
    EXPECT_TRUE(trickling.front()->receiveAll(1000));
    // A displaced peer is closed without an answer.
    EXPECT_TRUE(trickling.front()->received.isEmpty());
    EXPECT_LE(server->pendingConnections(), 64);
}

// Peers that send one byte of a header block a second, and connect again when closed, never keep
// a client that sends its request at once waiting: a header block has 3 s from accepting, and at
// the pending limit the peer accepted first makes room.
TEST_F(ControlServerTest, TricklingPeersCannotLockOthersOut)
{
    handOver();
    server->listen(0);
    // The text contains no blank line, so no peer can ever complete its header block.
    const QByteArray header = "GET /v1/state HTTP/1.1\r\nX-Filler: " + QByteArray(64, 'a');
    const QByteArray request
        = "GET /v1/state HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1() + "\r\n\r\n";
    struct Peer {
        std::unique_ptr<RawClient> client;
        int sent = 0;
    };
    // More peers than the 64 that may be pending, so the limit is under pressure from the first
    // round.
    std::vector<Peer> peers(100);
    int closedLate = 0;
    for (int second = 0; second < 8; ++second) {
        for (Peer& peer : peers) {
            // With no time to wait this asks whether the server has closed the connection since
            // the last round. Such a peer connects again at once and starts its header from the
            // first byte.
            if (peer.client && peer.client->receiveAll(0)) {
                EXPECT_TRUE(peer.client->received.isEmpty());
                ++closedLate;
                peer.client.reset();
            }
            if (!peer.client) {
                peer.client = std::make_unique<RawClient>(server->port());
                ASSERT_TRUE(peer.client->connected);
                peer.sent = 0;
            }
            peer.client->send(header.mid(peer.sent++ % header.size(), 1));
        }
        spin(20);
        // A newcomer may displace only a peer held for 50 ms; by the clock a byte is a second.
        clock->advance(500);
        QElapsedTimer answered;
        answered.start();
        RawClient client(server->port());
        client.send(request);
        // This limit is real time, while the clock stands still. The answer must come from making
        // room now, not from waiting for a deadline.
        ASSERT_TRUE(client.receiveAll(100)) << "second " << second;
        EXPECT_LT(answered.elapsed(), 100);
        EXPECT_EQ(client.status(), 200);
        EXPECT_LE(server->pendingConnections(), 64);
        // Together with the step above, a round lasts one second on the clock, the pace at which
        // each peer sends a byte.
        clock->advance(500);
    }
    // Every peer was closed at least once, by its deadline or to make room.
    EXPECT_GE(closedLate, 100);
}

// Two connections start at the same clock time. One trickles its header block, the other has sent
// a complete head with a valid token and 13 of its 15 body bytes.
TEST_F(ControlServerTest, AHeaderBlockHasThreeSecondsFromAccepting)
{
    handOver();
    server->listen(0);
    RawClient slow(server->port());
    RawClient authorised(server->port());
    slow.send("G");
    authorised.send("POST /v1/commands HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1()
        + "\r\nContent-Length: 15\r\n\r\n{\"commands\":[");
    ASSERT_TRUE(spinUntil([&] { return server->pendingConnections() == 2; }));
    // Five steps of 599 ms make 2995 ms, just inside the limit, and the 5 ms that follow complete
    // the 3 s. The bytes sent in between must not push the deadline back.
    for (int step = 0; step < 5; ++step) {
        clock->advance(599);
        slow.send("E");
        spin(5);
    }
    EXPECT_FALSE(slow.receiveAll(0));
    clock->advance(5);
    ASSERT_TRUE(slow.receiveAll());
    // The deadline closes the connection without an error reply.
    EXPECT_TRUE(slow.received.isEmpty());
    // A complete header block with the right token waits for its body as long as it takes.
    EXPECT_EQ(server->pendingConnections(), 1);
    // The last two bytes complete an empty batch, which the server accepts.
    authorised.send("]}");
    ASSERT_TRUE(authorised.receiveAll());
    EXPECT_EQ(authorised.status(), 200);
}

// A discovery file of an earlier run goes before the first attempt, so that a server that never
// starts leaves no dead token behind; one of another running instance stays.
TEST_F(ControlServerTest, AStaleDiscoveryFileGoesAtStartAndAFailureIsTold)
{
    const pid_t sibling = ::fork(); // the same program, alive
    if (sibling == 0) {
        ::pause();
        ::_exit(0);
    }
    // This must stop the test if fork() fails: kill() at the end would take -1 as every process
    // the user may signal.
    ASSERT_GT(sibling, 0);
    // This child ends at once and is then waited for. Until it is reaped it would remain as a
    // zombie and its process number would still count as existing.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const auto discovery = [](qint64 pid) {
        return "{\"apiVersion\":1,\"app\":\"Mirovane\",\"pid\":" + QByteArray::number(pid)
            + ",\"port\":43219,\"token\":\"" + QByteArray(48, 'a') + "\"}";
    };
    // The file stays when its process number belongs to a living instance of the same program.
    // Number 1 is alive too but runs another program, so being alive is not enough. The shortened
    // text breaks off inside the app name and gives no number at all.
    const struct {
        const char* name;
        QByteArray bytes;
        bool stays;
    } cases[] = {
        { "process gone", discovery(gone), false },
        { "another program", discovery(1), false },
        { "no process number", "{\"token\":\"abc\"}", false },
        { "cut short", discovery(gone).left(30), false },
        { "another instance", discovery(sibling), true },
    };
    // Holds the port through all cases, so no server in the loop can start and overwrite the file.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = makeTempDir() + QStringLiteral("/control.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        ControlServer::Options options;
        options.port = holder.serverPort();
        options.clock = clock;
        ControlServer busy(options);
        int told = 0;
        QObject::connect(&busy, &ControlServer::startFailureChanged, [&told] { ++told; });
        busy.setDiscoveryPath(path);
        busy.listen(0);
        // Checked before the clock moves: a stale file is gone after the first attempt, while the
        // failure is not reported until the retries are used up.
        EXPECT_EQ(QFile::exists(path), c.stays);
        EXPECT_EQ(busy.startFailure(), ControlServer::Failure::none);
        while (clock->scheduled() > 0)
            clock->advance(1500);
        EXPECT_EQ(busy.startFailure(), ControlServer::Failure::portTaken);
        // The failure is signalled once for the whole series, not once for each attempt.
        EXPECT_EQ(told, 1);
        EXPECT_EQ(QFile::exists(path), c.stays);
    }
    ::kill(sibling, SIGKILL);
    ::waitpid(sibling, nullptr, 0);
}

// The file starts with the number of a living process that is not this program and with an old
// token. After a successful start it must hold the token of this server.
TEST_F(ControlServerTest, ASuccessfulStartRewritesTheDiscoveryFileAndTellsNoFailure)
{
    const QString path = makeTempDir() + QStringLiteral("/control.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"pid\":1,\"token\":\"old\"}");
    file.close();
    server->setDiscoveryPath(path);
    server->listen(0);
    ASSERT_TRUE(server->isListening());
    EXPECT_EQ(server->startFailure(), ControlServer::Failure::none);
    // Opening by path again reads what the server has written in the meantime.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("token")).toString(),
        server->token());
}

// A script of one 4 MiB word is laid out in bounded time; while it runs on the stage every
// request is answered.
TEST_F(ControlServerTest, AnEndlessWordOnStageLeavesTheServerAnswering)
{
    handOver();
    server->listen(0);
    model->updateSettings([](PrompterSettings& s) {
        s.fontFamily = QStringLiteral("DejaVu Sans");
        // Without a countdown playback begins at once, so the first state request can already
        // expect "playing".
        s.countdownSeconds = 0;
    });
    // The word has 4194304 characters and no place to break, so the layout has to split it by
    // force.
    model->updateText(QString(4 * 1024 * 1024, u'x'));
    // The canvas works in the same thread as the server. A layout step that took too long would
    // also hold up the requests below.
    PrompterCanvas canvas(*model);
    canvas.resize(1280, 720);
    canvas.show();
    model->togglePlayback();
    const QByteArray request
        = "GET /v1/state HTTP/1.1\r\nAuthorization: Bearer " + server->token().toLatin1() + "\r\n\r\n";
    for (int i = 0; i < 5; ++i) {
        RawClient client(server->port());
        client.send(request);
        ASSERT_TRUE(client.receiveAll());
        EXPECT_EQ(client.status(), 200);
        EXPECT_TRUE(client.json().value(QStringLiteral("playing")).toBool());
        // Gives the canvas time to lay out and scroll between requests, so the answers are checked
        // while it is busy.
        spin(50);
    }
    // The text is taller than the 720-pixel window, so the word was wrapped over many lines. The
    // offset shows that scrolling moved while the requests were answered.
    EXPECT_GT(canvas.controller().text().textHeight(), 720);
    EXPECT_GT(model->scrollEngine().offset, 0);
}
