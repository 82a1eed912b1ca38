/*
 * Checks that only one instance per user runs and that a later start hands over to it through a
 * local socket. A claim ends in one of three ways: first, handedOver or unanswered. The running
 * instance answers on the test's event loop, so a test has to spin that loop whenever an answer is
 * expected, and leaves it alone to imitate a hung program. Each test works in a temporary folder,
 * so it cannot meet a real instance.
 */
#include "platform/instance/local_socket_instance.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QScopeGuard>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using mirovane::platform::LocalSocketInstance;
using Claim = mirovane::platform::SingleInstance::Claim;

namespace {

// A later start runs its blocking claim on a thread of its own while the running instance
// answers on the test's event loop, as the two processes would.
Claim claimFromAnotherStart(const QString& folder)
{
    // The folder is captured by value, and the whole object lives on the other thread, from its
    // construction to its end.
    auto later = std::async(std::launch::async, [folder] { return LocalSocketInstance(folder).claim(); });
    // Polls without blocking so that events keep being handled. Calling get() straight away would
    // block the loop that has to answer the claim.
    mirovane::test::spinUntil(
        [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    return later.get();
}

// The socket file a kill -9 leaves behind: bound once, nobody listening any more.
void leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zeroed, so the path copied in below ends with a null byte.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    // Strictly less, which leaves room for that null byte.
    ASSERT_LT(size_t(bytes.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // bind creates the socket file, and closing the descriptor does not remove it. Without a
    // listen call, a later connect is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
}

} // namespace

TEST(LocalSocketInstance, ALaterStartHandsOverToTheRunningOne)
{
    const QString folder = mirovane::test::makeTempDir(QStringLiteral("instance"));
    LocalSocketInstance running(folder);
    int shown = 0;
    running.setOnHandOver([&] { ++shown; });
    ASSERT_EQ(running.claim(), Claim::first);
    // The user's id is part of the file name, so different users do not share a socket even in the
    // same folder.
    EXPECT_TRUE(QFileInfo(running.socketPath()).fileName().contains(QString::number(::getuid())));
    EXPECT_EQ(claimFromAnotherStart(folder), Claim::handedOver);
    EXPECT_EQ(claimFromAnotherStart(folder), Claim::handedOver);
    // The later start may have its answer before the callback has run here, so the count is
    // awaited instead of read at once.
    EXPECT_TRUE(mirovane::test::spinUntil([&] { return shown == 2; }));
}

TEST(LocalSocketInstance, ASocketLeftByAKilledInstanceDoesNotBlockTheNextStart)
{
    const QString folder = mirovane::test::makeTempDir(QStringLiteral("instance"));
    LocalSocketInstance next(folder);
    leaveStaleSocket(next.socketPath());
    // Makes sure the obstacle really exists; otherwise the claim below would succeed without
    // proving anything.
    ASSERT_TRUE(QFileInfo::exists(next.socketPath()));
    int shown = 0;
    next.setOnHandOver([&] { ++shown; });
    EXPECT_EQ(next.claim(), Claim::first);
    EXPECT_EQ(claimFromAnotherStart(folder), Claim::handedOver);
    EXPECT_TRUE(mirovane::test::spinUntil([&] { return shown == 1; }));
}

TEST(LocalSocketInstance, AnInstanceThatDoesNotAnswerIsNotJoinedByASecond)
{
    const QString folder = mirovane::test::makeTempDir(QStringLiteral("instance"));
    // Listening, but its main thread is busy: the connection waits in the backlog unanswered.
    LocalSocketInstance hung(folder);
    // From here on nothing spins the event loop: the next claim blocks this same thread, so the
    // first instance cannot answer.
    ASSERT_EQ(hung.claim(), Claim::first);
    LocalSocketInstance later(folder);
    // Shortens the wait to 300 ms. Silence has to end as unanswered and not as first, or two
    // instances would run side by side.
    later.setAnswerTimeout(300);
    EXPECT_EQ(later.claim(), Claim::unanswered);
}

TEST(LocalSocketInstance, StrangeMessagesShowNothingAndLeaveTheSocketWorking)
{
    const QString folder = mirovane::test::makeTempDir(QStringLiteral("instance"));
    LocalSocketInstance running(folder);
    int shown = 0;
    running.setOnHandOver([&] { ++shown; });
    ASSERT_EQ(running.claim(), Claim::first);
    // An unknown command, 4096 bytes without a line end, and a connection that sends nothing at
    // all.
    for (const QByteArray& message : { QByteArray("open /etc/passwd\n"), QByteArray(4096, 'x'), QByteArray() }) {
        QLocalSocket peer;
        peer.connectToServer(running.socketPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(message);
        peer.flush();
        // Gives the running instance time to read before the peer drops the connection.
        mirovane::test::spin(50);
        peer.abort();
    }
    mirovane::test::spin(50);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(claimFromAnotherStart(folder), Claim::handedOver);
    EXPECT_TRUE(mirovane::test::spinUntil([&] { return shown == 1; }));
}

TEST(LocalSocketInstance, WithoutARuntimeFolderAPrivateOneOfTheUserIsUsed)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    // The guard also runs when an ASSERT leaves the test early, so the changed environment does
    // not reach later tests.
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", temp);
    });
    const QString tmp = mirovane::test::makeTempDir(QStringLiteral("tmp"));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    const QString folder = LocalSocketInstance::runtimeFolder();
    EXPECT_EQ(folder, tmp + QStringLiteral("/mirovane-%1").arg(::getuid()));
    // Masks out the owner's bits and expects the rest to be zero: neither the group nor others may
    // read, write or enter the folder.
    EXPECT_EQ(QFile::permissions(folder) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                  | QFile::WriteOther | QFile::ExeOther),
        QFile::Permissions());
    // Built without a folder while the environment is still changed, so it has to arrive at the
    // private folder by itself.
    LocalSocketInstance running;
    EXPECT_EQ(running.claim(), Claim::first);
    EXPECT_TRUE(running.socketPath().startsWith(folder));
}
