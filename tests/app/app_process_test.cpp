// Starts the real program offscreen in private folders and drives it from outside.
#include "support/test_environment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

class AppProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = mirovane::test::makeTempDir(QStringLiteral("process"));
        for (const char* sub : { "home", "data", "config", "cache", "runtime" })
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(sub));
        QFile::setPermissions(
            m_root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString data() const { return m_root + QStringLiteral("/data"); }
    QString library() const { return data() + QStringLiteral("/Mirovane/library.json"); }

    void start(const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MIROVANE_BINARY), arguments);
        ASSERT_TRUE(m_process.waitForStarted(5000));
    }

    // Runs the event loop of the test until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            if (condition())
                return true;
            QThread::msleep(20);
        }
        return condition();
    }

    static QJsonObject readJson(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void terminate()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        ASSERT_TRUE(m_process.waitForFinished(10000));
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

    QString m_root;
    QProcess m_process;
};

TEST_F(AppProcess, StartsWithTheWelcomeScriptAndSavesOnSigterm)
{
    start();
    // Running for a moment proves start-up finished without crashing.
    QThread::msleep(800);
    ASSERT_EQ(m_process.state(), QProcess::Running);
    terminate();
    const QJsonObject saved = readJson(library());
    ASSERT_FALSE(saved.isEmpty());
    const QJsonArray scripts = saved.value(QStringLiteral("scripts")).toArray();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Willkommen"));
    EXPECT_FALSE(
        saved.value(QStringLiteral("settings")).toObject().value(QStringLiteral("speechCloudEnabled")).toBool());
}

TEST_F(AppProcess, CopiesTheLegacyLibraryOnFirstStart)
{
    const QString legacy = data() + QStringLiteral("/Vantriel/library.json");
    QDir().mkpath(QFileInfo(legacy).path());
    {
        QFile file(legacy);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"version":1,"scripts":[{"id":"0D7F4F7E-6A7B-4C2A-9A43-2B9C1C4E0F11","title":"Alt","text":"Hallo"}],"settings":{}})");
    }
    start();
    QThread::msleep(800);
    terminate();
    const QJsonArray scripts = readJson(library()).value(QStringLiteral("scripts")).toArray();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Alt"));
    EXPECT_TRUE(QFileInfo::exists(legacy));
}

TEST_F(AppProcess, FileDroppedIntoTheInboxBecomesTheSelectedScript)
{
    start();
    const QString inbox = data() + QStringLiteral("/Mirovane/Inbox");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(inbox + QStringLiteral("/README.md")); }, 5000));
    {
        QFile file(inbox + QStringLiteral("/Rede.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Meine Rede\n\nGuten Abend, liebe Gäste.\n");
    }
    const auto imported = [&] {
        const QJsonObject saved = readJson(library());
        const QJsonArray scripts = saved.value(QStringLiteral("scripts")).toArray();
        for (const auto& value : scripts) {
            const QJsonObject script = value.toObject();
            if (script.value(QStringLiteral("title")).toString() == QStringLiteral("Meine Rede"))
                return script.value(QStringLiteral("id")) == saved.value(QStringLiteral("selectedID"))
                    && script.value(QStringLiteral("text")).toString() == QStringLiteral("Guten Abend, liebe Gäste.");
        }
        return false;
    };
    EXPECT_TRUE(waitFor(imported, 3000));
    EXPECT_FALSE(QFileInfo::exists(inbox + QStringLiteral("/Rede.md")));
    const QStringList moved = QDir(inbox + QStringLiteral("/Importiert")).entryList(QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2} Rede\\.md$"))
                    .match(moved.first())
                    .hasMatch())
        << moved.first().toStdString();
    terminate();
}

TEST_F(AppProcess, SpeechSelfTestArgumentEndsTheProcessBeforeStartUp)
{
    start({ QStringLiteral("--asr-smoke") });
    ASSERT_TRUE(m_process.waitForFinished(10000));
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(library()));
}

} // namespace
