// Starts the real program offscreen in private folders and drives it from outside.
#include "support/test_environment.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// Gives a test its own folder tree and one instance of the program, m_process. The tests see the
// program only through its files, its socket and its exit status, and steer it with arguments,
// dropped files and signals.
class AppProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = mirovane::test::makeTempDir(QStringLiteral("process"));
        for (const char* sub : { "home", "data", "config", "cache", "runtime" })
            QDir().mkpath(m_root + QLatin1Char('/') + QLatin1String(sub));
        // The XDG base directory rules want a runtime folder that only its owner can enter, while
        // mkpath follows the umask.
        QFile::setPermissions(
            m_root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        // Catches tests that left early through a failed ASSERT. Waiting after the kill makes sure
        // the program no longer writes when the next test begins.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString data() const { return m_root + QStringLiteral("/data"); }
    QString library() const { return data() + QStringLiteral("/Mirovane/library.json"); }

    void start(const QStringList& arguments = {}) { launch(m_process, arguments); }

    // Used for the main instance and for later starts, which thus share folders and socket. A
    // failed ASSERT in here leaves only this function, not the test that called it.
    void launch(QProcess& process, const QStringList& arguments = {})
    {
        // Starts from the real environment so that search paths stay valid, then points every
        // folder the program could use for its own data into the private tree.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_root + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_root + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root + QStringLiteral("/runtime"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Without the address, and with a runtime folder that holds no bus socket, the program
        // does not join the session bus of whoever runs the tests.
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(env);
        // Error output of the program appears among the test output, where it helps to explain a
        // failure.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(MIROVANE_BINARY), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // Where the running instance listens for later starts.
    QString instanceSocket() const
    {
        return m_root + QStringLiteral("/runtime/mirovane-%1.socket").arg(::getuid());
    }

    // A later start: it must hand over to the running one and end with success at once.
    void startAgainAndExpectHandOver()
    {
        QProcess second;
        launch(second);
        ASSERT_TRUE(second.waitForFinished(10000));
        // Checked before the exit code, which means nothing after a crash.
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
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
        // One last look, so that a change during the final 20 ms sleep still counts.
        return condition();
    }

    // A file that is missing, unreadable or not a JSON object gives an empty object. That suits
    // polling, but a test has to check for emptiness before it trusts a value that is false or
    // missing.
    static QJsonObject readJson(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Call this only while the program runs: processId() is 0 afterwards, and kill with 0
    // addresses the whole process group of the test. Exit code 0 with a normal exit shows that the
    // program handled the signal, since dying from it would count as a crash.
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
    // Needed for the last check below, which an empty object would also pass.
    ASSERT_FALSE(saved.isEmpty());
    const QJsonArray scripts = saved.value(QStringLiteral("scripts")).toArray();
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_EQ(scripts.at(0).toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Willkommen"));
    // toBool() gives false for a missing key too, so this holds whether the setting is saved as
    // false or left out.
    EXPECT_FALSE(
        saved.value(QStringLiteral("settings")).toObject().value(QStringLiteral("speechCloudEnabled")).toBool());
}

TEST_F(AppProcess, CopiesTheLegacyLibraryOnFirstStart)
{
    const QString legacy = data() + QStringLiteral("/Vantriel/library.json");
    QDir().mkpath(QFileInfo(legacy).path());
    {
        // The inner block closes the file, and so writes it out, before the program starts.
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
    // The old library is copied, not moved, so it must still be there.
    EXPECT_TRUE(QFileInfo::exists(legacy));
}

TEST_F(AppProcess, FileDroppedIntoTheInboxBecomesTheSelectedScript)
{
    start();
    const QString inbox = data() + QStringLiteral("/Mirovane/Inbox");
    // The README appearing shows that the program has set up its inbox, so the file below arrives
    // while it is running.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(inbox + QStringLiteral("/README.md")); }, 5000));
    {
        QFile file(inbox + QStringLiteral("/Rede.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("# Meine Rede\n\nGuten Abend, liebe Gäste.\n");
    }
    // True once the library holds the script with its heading as the title, the rest without
    // surrounding blank lines as the text, and its ID as the selected one. While the library is
    // missing or incomplete the loop finds nothing and the poll goes on.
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
    // Written in place just now: taken once it has stood still for the longer quiet interval.
    EXPECT_TRUE(waitFor(imported, 8000));
    // The file leaves the inbox only after the library holding it is on disk.
    EXPECT_TRUE(waitFor([&] { return !QFileInfo::exists(inbox + QStringLiteral("/Rede.md")); }, 3000));
    // Looked at only after the original has left the inbox. Exactly one file may have arrived, its
    // old name behind a date and time.
    const QStringList moved = QDir(inbox + QStringLiteral("/Importiert")).entryList(QDir::Files);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2} Rede\\.md$"))
                    .match(moved.first())
                    .hasMatch())
        << moved.first().toStdString();
    terminate();
}

// kill -9 at random moments while scripts arrive in the inbox: every file is afterwards either a
// script in the library or still in the inbox, and no script is there twice. MIROVANE_CRASH_ROUNDS
// sets the number of rounds (a longer run by hand), MIROVANE_CRASH_SEED the random schedule.
TEST_F(AppProcess, KilledAtRandomMomentsLosesNoDroppedScript)
{
    // A value that is not a number reads as 0. The loop is then skipped and only the undisturbed
    // run at the end remains.
    const int rounds = qEnvironmentVariableIsSet("MIROVANE_CRASH_ROUNDS")
        ? qEnvironmentVariableIntValue("MIROVANE_CRASH_ROUNDS")
        : 10;
    const unsigned seed = qEnvironmentVariableIsSet("MIROVANE_CRASH_SEED")
        ? unsigned(qEnvironmentVariableIntValue("MIROVANE_CRASH_SEED"))
        : std::random_device {}();
    // Adds the seed to any failure message. Setting it again repeats the schedule of drops and
    // kills, though not the timing inside the program.
    SCOPED_TRACE(testing::Message() << "MIROVANE_CRASH_SEED=" << seed);
    std::mt19937 random(seed);
    // Both ends belong to the range, so between(0, 1) is a coin toss and between(1, 3) can give 3.
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };

    const QString inbox = data() + QStringLiteral("/Mirovane/Inbox");
    const QString staging = m_root + QStringLiteral("/staging");
    // Created before the first start, because a drop may be due at 0 ms, when the program has not
    // made the folder yet.
    QDir().mkpath(inbox);
    QDir().mkpath(staging);
    struct Dropped {
        QString name;
        QString title;
    };
    QList<Dropped> dropped;
    // Counts a file once per kill it waits through, so the total can exceed the number of files.
    int waitingAfterKills = 0;
    // Round and index make each title unique, for example "Skript 2.0". A title found twice can
    // therefore only come from one file taken in twice.
    const auto drop = [&](int round, int index) {
        const QString name = QStringLiteral("skript-%1-%2.md").arg(round).arg(index);
        const QString title = QStringLiteral("Skript %1.%2").arg(round).arg(index);
        const QByteArray bytes
            = (QStringLiteral("# ") + title + QStringLiteral("\n\nText von Runde %1.").arg(round)).toUtf8();
        // Half are written in place, half are finished elsewhere and renamed in.
        const bool renamed = between(0, 1) == 1;
        // Staging lies in the same tree as the inbox, so the rename stays on one file system and
        // the file turns up there complete. A file written in place can be seen half finished.
        QFile file((renamed ? staging : inbox) + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (renamed) {
            ASSERT_TRUE(QFile::rename(file.fileName(), inbox + QLatin1Char('/') + name));
        }
        // Noted only after the file is in place; a failed ASSERT above leaves the lambda, and
        // check never asks for a file that was not dropped.
        dropped.append({ name, title });
    };
    // Every dropped file is a script or still waits; no title twice. With `all`, none may wait.
    const auto check = [&](bool all) {
        QStringList titles;
        // A kill during an early start can come before the first save. Then there are no titles,
        // and every dropped file must still be waiting.
        if (QFileInfo::exists(library())) {
            QFile file(library());
            QJsonParseError error {};
            // A library that cannot be opened is parsed as empty bytes and so fails as a parse
            // error. A kill in the middle of saving must not leave a torn file either.
            const QJsonDocument document
                = QJsonDocument::fromJson(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
            for (const auto& script : document.object().value(QStringLiteral("scripts")).toArray())
                titles.append(script.toObject().value(QStringLiteral("title")).toString());
        }
        EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), titles.size()) << titles.join(", ").toStdString();
        int lost = 0;
        for (const Dropped& file : dropped) {
            const bool waiting = QFileInfo::exists(inbox + QLatin1Char('/') + file.name);
            const bool taken = titles.contains(file.title);
            if (waiting && !all)
                ++waitingAfterKills;
            // Being in the library is enough, even if the file is still in the inbox: the kill
            // then fell between saving and moving. A file in neither place is lost. One that only
            // waits is fine between rounds but counts as lost in the final check.
            if (!taken && (all || !waiting)) {
                ++lost;
                ADD_FAILURE() << file.name.toStdString() << (waiting ? " still waits" : " is lost");
            }
        }
        return lost;
    };

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // The range reaches from the first moments of start-up to well after it, so kills hit
        // loading, importing and saving alike.
        const int killAt = between(50, 2000);
        QList<int> dropsAt;
        for (int i = between(1, 3); i > 0; --i)
            dropsAt.append(between(0, killAt));
        // Sorted so that the loop below can wait for one moment after another on a single clock.
        std::sort(dropsAt.begin(), dropsAt.end());
        start();
        QElapsedTimer clock;
        clock.start();
        for (int index = 0; index < dropsAt.size(); ++index) {
            // Dropping takes time itself, so the next moment may have passed: due at 400 ms with
            // the clock at 430 gives -30. msleep takes an unsigned number, and a negative one
            // would become a huge wait.
            QThread::msleep(std::max<qint64>(0, dropsAt.at(index) - clock.elapsed()));
            drop(round, index);
        }
        QThread::msleep(std::max<qint64>(0, killAt - clock.elapsed()));
        ::kill(pid_t(m_process.processId()), SIGKILL);
        // The process must be reaped before m_process can be started again in the next round.
        ASSERT_TRUE(m_process.waitForFinished(5000));
        check(false);
        // The list of dropped files grows over the rounds, so a file lost now would be reported
        // again in each later one.
        if (HasFailure())
            return;
    }

    // A last, undisturbed run takes whatever still waits. Its start-up rewrite of the library
    // shows it is up, so that the closing SIGTERM finds its handler.
    const QDateTime lastStart = QDateTime::currentDateTime();
    start();
    // The library left by the last kill is older than lastStart, so a later time of change can
    // only come from this run.
    EXPECT_TRUE(waitFor([&] { return QFileInfo(library()).lastModified() > lastStart; }, 20000));
    const auto allTaken = [&] {
        for (const Dropped& file : dropped) {
            if (QFileInfo::exists(inbox + QLatin1Char('/') + file.name))
                return false;
        }
        return true;
    };
    // An empty inbox means the files were moved, which follows saving. The orderly end then leaves
    // the library at rest before it is read for the final check.
    EXPECT_TRUE(waitFor(allTaken, 20000));
    terminate();
    EXPECT_EQ(check(true), 0);
    std::printf("%d rounds, %lld files dropped, %d times a file still waited in the inbox after a kill, none lost\n",
        rounds, qint64(dropped.size()), waitingAfterKills);
}

TEST_F(AppProcess, ASecondStartHandsOverToTheRunningOneAndLeavesItsLibraryAlone)
{
    start();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(instanceSocket()); }, 10000));
    // The first save has to be over before its time is noted; otherwise it could pass for a write
    // caused by the second start.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(library()); }, 10000));
    const QDateTime written = QFileInfo(library()).lastModified();
    startAgainAndExpectHandOver();
    // Handing over twice shows that the running instance goes on listening after the first time.
    startAgainAndExpectHandOver();
    // Leaves time for a late save, which would change the noted time.
    QThread::msleep(500);
    EXPECT_EQ(m_process.state(), QProcess::Running);
    EXPECT_EQ(QFileInfo(library()).lastModified(), written);
    terminate();
    // An orderly end removes the socket. After a kill it stays behind, which is the starting point
    // of the next test.
    EXPECT_FALSE(QFileInfo::exists(instanceSocket()));
}

TEST_F(AppProcess, AStartAfterAKilledInstanceRunsAndTakesOverItsSocket)
{
    start();
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(instanceSocket()); }, 10000));
    ::kill(pid_t(m_process.processId()), SIGKILL);
    ASSERT_TRUE(m_process.waitForFinished(5000));
    // Without the leftover socket the rest would prove nothing: the new instance has to see that
    // nobody answers there and start normally.
    ASSERT_TRUE(QFileInfo::exists(instanceSocket()));
    start();
    QThread::msleep(800);
    ASSERT_EQ(m_process.state(), QProcess::Running);
    // Works only if the new instance listens on that socket itself; otherwise this start would
    // keep running and the wait inside would time out.
    startAgainAndExpectHandOver();
    EXPECT_EQ(m_process.state(), QProcess::Running);
    terminate();
}

TEST_F(AppProcess, SpeechSelfTestArgumentEndsTheProcessBeforeStartUp)
{
    start({ QStringLiteral("--asr-smoke") });
    // The program has to end by itself, without a signal. Its exit code is left open; what counts
    // is that it did not crash and wrote no library.
    ASSERT_TRUE(m_process.waitForFinished(10000));
    EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFileInfo::exists(library()));
}

} // namespace

// A stop that arrives while the program is still starting waits for its handler: the program
// ends normally and its library is written.
TEST_F(AppProcess, ASignalDuringStartUpIsTakenOnceTheHandlerIsReady)
{
    start();
    // As soon as the main thread holds the signal back (or already handles it), send it.
    const QString status = QStringLiteral("/proc/%1/status").arg(m_process.processId());
    // Reads the signal masks Linux shows in /proc: SigBlk for blocked and SigCgt for handled
    // signals, as hexadecimal numbers in which signal n is bit n - 1. SIGTERM is 15, so its bit is
    // 1 << 14, or 4000 in hexadecimal.
    const auto holds = [&] {
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const quint64 term = quint64(1) << (SIGTERM - 1);
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("SigBlk:") || line.startsWith("SigCgt:")) {
                bool ok = false;
                // Seven characters are the label with its colon. Text that is no number gives 0
                // and so never matches.
                if (line.mid(7).trimmed().toULongLong(&ok, 16) & term)
                    return true;
            }
        }
        return false;
    };
    // Sent before either bit is set, the signal would simply kill the program, and the normal exit
    // that terminate expects could not happen.
    ASSERT_TRUE(waitFor(holds, 10000));
    terminate();
    EXPECT_FALSE(readJson(library()).isEmpty());
}
