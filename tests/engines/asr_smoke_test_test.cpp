/*
 * Checks the command line parsing, the text helpers and whole runs of the speech recognition smoke
 * test, with fake engines in place of real models. A run blocks its thread until the engine is
 * prepared, so runSmoke starts a helper thread that completes the preparation of the fake engine.
 * The run prints to a temporary file, which runSmoke reads back as a list of lines. The tests then
 * compare these lines, the exit status and what the fake engine counted.
 */
#include "engines/asr_smoke_test.h"
#include "engines/wav_bytes.h"
#include "fakes/fake_speech_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>

using namespace mirovane;
using AsrSmokeTest::Options;

namespace {

struct ParseCase {
    QStringList arguments;
    Options expected;
};

// Starts from the default Options, so a case names just the fields that differ and also asserts
// that the others keep their defaults.
Options with(std::function<void(Options&)> change)
{
    Options o;
    change(o);
    return o;
}

class SmokeArguments : public ::testing::TestWithParam<ParseCase> { };

TEST_P(SmokeArguments, ReadsPositionsAndFlags)
{
    const auto parsed = AsrSmokeTest::parse(GetParam().arguments);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, GetParam().expected);
}

const QString program = QStringLiteral("mirovane");

INSTANTIATE_TEST_SUITE_P(Lists, SmokeArguments,
    ::testing::Values(ParseCase { { program, "--asr-smoke" }, Options {} },
        ParseCase { { program, "--asr-smoke", "nemotronEn", "a.wav", "+1120", "en-US", "2" }, with([](Options& o) {
                       o.backend = "nemotronEn";
                       o.wav = "a.wav";
                       o.chunkMs = 1120;
                       o.locale = "en-US";
                       o.speed = 2.0;
                   }) },
        ParseCase { { program, "--asr-smoke", "x", "a.wav", "abc", "de-DE", "fast" }, with([](Options& o) {
                       // "abc" and "fast" are no numbers, so chunk size and speed keep their
                       // defaults. The locale is not set here although de-DE is passed, so the
                       // case also relies on de-DE being the default.
                       o.backend = "x";
                       o.wav = "a.wav";
                   }) },
        ParseCase { { program, "--asr-smoke", "x", "a.wav", "12ms" }, with([](Options& o) {
                       // The number must fill the whole argument: "12ms" is not read as 12 but
                       // leaves the default.
                       o.backend = "x";
                       o.wav = "a.wav";
                   }) },
        ParseCase { { program, "--asr-smoke", "x", "a.wav", "-5", "de", "1.5", "--script" }, with([](Options& o) {
                       o.backend = "x";
                       o.wav = "a.wav";
                       // A negative size is taken over as it is. The closing --script has no value
                       // after it, so scriptPath stays at its default.
                       o.chunkMs = -5;
                       o.locale = "de";
                       o.speed = 1.5;
                   }) },
        ParseCase { { program, "--script", "a.txt", "--asr-smoke", "x", "--no-vocab", "--script", "b.txt" },
            with([](Options& o) {
                // Positions are counted from --asr-smoke and take flags as plain values, so
                // --no-vocab becomes the file, --script the chunk size (no number, so the default
                // stays) and b.txt the locale. Flags are looked up over the whole list: --no-vocab
                // also switches the vocabulary off, and the first --script wins with a.txt.
                o.backend = "x";
                o.wav = "--no-vocab";
                o.locale = "b.txt";
                o.scriptPath = "a.txt";
                o.vocabulary = false;
            }) },
        ParseCase { { program, "--asr-smoke", "x", "y", "99999999999999999999" }, with([](Options& o) {
                       // The number is too large for an integer, so the size keeps its default
                       // instead of wrapping.
                       o.backend = "x";
                       o.wav = "y";
                   }) }));

TEST(AsrSmokeTest, WithoutTheFlagNothingRuns)
{
    EXPECT_FALSE(AsrSmokeTest::parse({ program, QStringLiteral("--asr-smok") }));
}

TEST(AsrSmokeTest, SpeedsAndScriptsFollowTheirRules)
{
    EXPECT_EQ(AsrSmokeTest::formatSpeed(1.0), QStringLiteral("1.0"));
    EXPECT_EQ(AsrSmokeTest::formatSpeed(2), QStringLiteral("2.0"));
    EXPECT_EQ(AsrSmokeTest::formatSpeed(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(AsrSmokeTest::formatSpeed(0.1), QStringLiteral("0.1"));
    EXPECT_TRUE(AsrSmokeTest::demoScript(QStringLiteral("de-CH")).startsWith(QStringLiteral("Willkommen")));
    EXPECT_TRUE(AsrSmokeTest::demoScript(QStringLiteral("en-GB")).startsWith(QStringLiteral("Welcome")));
    // The German text hangs on a lower-case "de" at the start; DE-de falls to the English one.
    EXPECT_TRUE(AsrSmokeTest::demoScript(QStringLiteral("DE-de")).startsWith(QStringLiteral("Welcome")));
    EXPECT_FALSE(AsrSmokeTest::demoScript(QStringLiteral("de")).endsWith(QLatin1Char('\n')));
}

// Runs the self-test with fake engines and returns its output lines.
QStringList runSmoke(const Options& options, test::FakeSpeechEngines& engines, int* status,
    std::optional<QString> prepareError = std::nullopt, const QString& progress = {})
{
    std::FILE* out = std::tmpfile();
    const auto factory = engines.factory();
    // The engine is created inside run, so this thread has to poll for it. It gives up after 500
    // waits of 5 ms, about 2.5 s; a run that ends without preparing an engine still waits that
    // long at the join.
    std::thread completer([&] {
        for (int i = 0; i < 500; ++i) {
            if (engines.count() > 0 && engines.engine(0)->prepareCalled) {
                if (!progress.isEmpty() && engines.engine(0)->progress)
                    engines.engine(0)->progress(progress);
                // Finished in advance: this thread returns right after the preparation, and nobody
                // else here would finish the task when the engine is stopped.
                engines.engine(0)->stopTask->finish();
                engines.completePreparation(0, prepareError);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    *status = AsrSmokeTest::run(options, factory, out);
    // The thread holds references to the locals and parameters of this function, so it must end
    // before they do.
    completer.join();
    // Moves back from the end of what run wrote; C also requires a repositioning between writing
    // to and reading from the same stream.
    std::rewind(out);
    QByteArray bytes;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        bytes.append(buffer, qsizetype(n));
    std::fclose(out);
    // Skipping empty parts removes the one after the last line break, which would otherwise count
    // as a line.
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(AsrSmokeTest, AMissingFileEndsWithLineG)
{
    test::FakeSpeechEngines engines;
    int status = 0;
    const QStringList lines = runSmoke(Options {}, engines, &status);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("FEHLER: "))) << lines.front().toStdString();
}

TEST(AsrSmokeTest, PlaysTheFileInPiecesThenSilenceAndSummarises)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wav16(std::vector<qint16>(1000, 1000)));
    file.close();

    Options options;
    options.backend = QStringLiteral("nemotronEn");
    options.wav = path;
    options.locale = QStringLiteral("en-US");
    options.speed = 1000;
    options.vocabulary = false;
    test::FakeSpeechEngines engines;
    int status = -1;
    const QStringList lines = runSmoke(options, engines, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 4);
    // 1000 samples at 16 kHz last 0.0625 s, printed as 0.06.
    EXPECT_EQ(lines.at(0),
        QString::fromUtf8(
            "Backend nemotronEn \u00B7 Stufe 0 ms \u00B7 en-US \u00B7 0.06 s Audio \u00B7 Tempo 1000.0\u00D7"));
    EXPECT_TRUE(lines.at(1).endsWith(QString::fromUtf8("s lade Modell \u2026")));
    EXPECT_TRUE(lines.at(2).endsWith(QString::fromUtf8("s Modell bereit \u00B7 Vokabular 0 W\u00F6rter")));
    EXPECT_TRUE(lines.at(3).endsWith(
        QString::fromUtf8("s fertig \u00B7 0 Zwischen-, 0 Endergebnisse \u00B7 Cursor 0/39 W\u00F6rter")));
    // The time fills the six characters before the s, so the text of a line starts at index 8; the
    // next test cuts its lines there.
    EXPECT_EQ(lines.at(1).indexOf(QLatin1Char('s')), 6);
    // 512 + 488 samples of the file, then 62 pieces of silence.
    EXPECT_EQ(engines.engine(0)->samples, 1000 + 62 * 512);
    EXPECT_EQ(engines.engine(0)->stops, 1);
}

TEST(AsrSmokeTest, ResultsAndFailuresPrintLinesDAndE)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wav16(std::vector<qint16>(512, 0)));
    file.close();
    Options options;
    options.wav = path;
    options.locale = QStringLiteral("en-US");
    options.speed = 1000;
    test::FakeSpeechEngines engines;
    std::thread talker([&] {
        for (int i = 0; i < 1000; ++i) {
            if (engines.count() > 0 && engines.engine(0)->samples > 0) {
                const auto engine = engines.engine(0);
                engine->result(QStringLiteral("welcome to the"), false);
                // An empty final prints a bare FINAL line, counts as an end result and leaves the
                // cursor at word 3.
                engine->result(QString(), true);
                engine->failure(QStringLiteral("zu langsam"));
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    int status = -1;
    const QStringList lines = runSmoke(options, engines, &status);
    talker.join();
    // A failure reported during playback is printed but does not change the exit status; a failed
    // preparation does.
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines.at(2).contains(QString::fromUtf8("Vokabular 6 W\u00F6rter"))) << lines.at(2).toStdString();
    EXPECT_EQ(lines.at(3).mid(8), QString::fromUtf8("part  welcome to the  \u2192 Cursor 3/39 \u201Ethe\u201C"));
    EXPECT_EQ(lines.at(4).mid(8), QStringLiteral("FINAL "));
    EXPECT_EQ(lines.at(5).mid(8), QStringLiteral("FEHLER zu langsam"));
    EXPECT_TRUE(lines.at(6).contains(QString::fromUtf8("1 Zwischen-, 1 Endergebnisse \u00B7 Cursor 3/39")));
    ASSERT_EQ(engines.engine(0)->vocabularies.size(), 1u);
}

TEST(AsrSmokeTest, APrepareFailureEndsWithLineG)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wav16({ 1, 2, 3 }));
    file.close();
    Options options;
    options.wav = path;
    test::FakeSpeechEngines engines;
    int status = -1;
    const QStringList lines = runSmoke(options, engines, &status, QStringLiteral("kein Modell"));
    EXPECT_EQ(status, 1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(2), QStringLiteral("FEHLER: kein Modell"));
}

TEST(AsrSmokeTest, AFetchReportsOnStandardErrorOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(test::wav16({ 1, 2, 3 }));
    file.close();
    Options options;
    options.wav = path;
    test::FakeSpeechEngines engines;
    int status = -1;
    // Redirects the standard error of the whole process until GetCapturedStderr, so no assertion
    // that could leave the test may stand in between.
    testing::internal::CaptureStderr();
    const QStringList lines = runSmoke(options, engines, &status, QStringLiteral("kein Modell"),
        QString::fromUtf8("Modell wird geladen \u2026 312 von 650 MB"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(2), QStringLiteral("FEHLER: kein Modell"));
    EXPECT_NE(errors.find("Modell wird geladen \u2026 312 von 650 MB\n"), std::string::npos) << errors;
}

} // namespace
