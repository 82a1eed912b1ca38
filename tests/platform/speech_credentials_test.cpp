/*
 * Checks how a stored speech key is read: decoding turns raw bytes into a key or into nothing, and
 * loading looks the key up in a keyring. The decoding cases need no other process. The loading
 * test starts a message bus and a keyring of its own, stores a key with secret-tool and reads it
 * back. The bus has to come up first, because its address must be in the environment before the
 * keyring starts.
 */
#include "platform/cloud_speech/speech_credentials.h"
#include "support/test_environment.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

struct DecodeCase {
    const char* name;
    // std::nullopt is a different input from an empty array, though both decode to no key.
    std::optional<QByteArray> data;
    std::optional<QString> key;
};

class CredentialDecoding : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(CredentialDecoding, KeepsStrictUtf8AsItIs)
{
    EXPECT_EQ(SpeechCredentials::decode(GetParam().data), GetParam().key);
}

// Bytes are kept as they are or refused as a whole: \xc3 opens a two-byte sequence, so "schl\xc3"
// ends too early and gives no key, while \xc3\xbc is a complete ü. The blanks and the line break
// around k-42 stay, since nothing is trimmed.
INSTANTIATE_TEST_SUITE_P(Data, CredentialDecoding,
    ::testing::Values(DecodeCase { "missing", std::nullopt, std::nullopt },
        DecodeCase { "empty", QByteArray(), std::nullopt },
        DecodeCase { "notUtf8", QByteArray("k\xff\xfe"), std::nullopt },
        DecodeCase { "truncatedUtf8", QByteArray("schl\xc3"), std::nullopt },
        DecodeCase { "spacesKept", QByteArray("  k-42 \n"), QStringLiteral("  k-42 \n") },
        DecodeCase { "umlaut", QByteArray("schl\xc3\xbcssel"), QString::fromUtf8("schl\u00FCssel") }),
    [](const auto& info) { return std::string(info.param.name); });

// A session bus and a keyring of the test's own, stopped by their process ids at the end.
class PrivateKeyring {
public:
    bool start()
    {
        m_bus.setProgram(QStringLiteral("dbus-daemon"));
        // --nofork keeps the daemon a direct child, so the destructor can kill it;
        // --print-address=1 writes the address to standard output, where readLine picks it up.
        m_bus.setArguments(
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
        m_bus.start();
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return false;
        const QByteArray address = m_bus.readLine().trimmed();
        if (address.isEmpty())
            return false;
        // A child inherits the environment at its start, so this has to come before
        // m_keyring.start().
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        m_keyring.setProgram(QStringLiteral("gnome-keyring-daemon"));
        m_keyring.setArguments(
            { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") });
        m_keyring.start();
        if (!m_keyring.waitForStarted(5000))
            return false;
        m_keyring.write("test-password");
        m_keyring.waitForBytesWritten(5000);
        // --unlock reads the password up to the end of input, so the daemon goes on only once the
        // channel is closed.
        m_keyring.closeWriteChannel();
        // Asking the bus before the daemon owns its name would start another one through bus
        // activation; the login keyring's file shows that ours is ready.
        const QString login = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/keyrings/login.keyring");
        for (int i = 0; i < 100 && !QFileInfo::exists(login); ++i)
            QThread::msleep(50);
        QThread::msleep(200);
        return QFileInfo::exists(login);
    }

    ~PrivateKeyring()
    {
        // The keyring goes before the bus it is connected to. A process that start() never reached
        // is NotRunning and is skipped, so this also works after a failed start.
        for (QProcess* p : { &m_keyring, &m_bus }) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

private:
    QProcess m_bus;
    QProcess m_keyring;
};

TEST(SpeechCredentials, ReadsWhatTheReadmeLineStores)
{
    for (const char* program : { "dbus-daemon", "gnome-keyring-daemon", "secret-tool" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing";
    }
    PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start());
    EXPECT_EQ(SpeechCredentials::load(), std::nullopt);

    // The line of the README, the key on standard input; the daemon may still be creating its
    // login keyring.
    int exitCode = -1;
    QByteArray errors;
    // Starting from -1 makes the first round run; up to 50 tries follow, 100 ms apart, until one
    // exits with 0.
    for (int attempt = 0; attempt < 50 && exitCode != 0; ++attempt) {
        if (attempt > 0)
            QThread::msleep(100);
        QProcess store;
        store.start(QStringLiteral("secret-tool"),
            { QStringLiteral("store"), QStringLiteral("--label=Mirovane Deepgram"), QStringLiteral("server"),
                QStringLiteral("design.hollend.mirovane.deepgram"), QStringLiteral("user"), QStringLiteral("api-key"),
                QStringLiteral("type"), QStringLiteral("plaintext") });
        ASSERT_TRUE(store.waitForStarted(5000));
        store.write("  k-42  ");
        store.closeWriteChannel();
        ASSERT_TRUE(store.waitForFinished(10000));
        exitCode = store.exitCode();
        errors = store.readAllStandardError();
    }
    ASSERT_EQ(exitCode, 0) << errors.constData();

    EXPECT_EQ(SpeechCredentials::load(), QStringLiteral("  k-42  "));
}

} // namespace
