/*
 * Starts the built program with its speech self-test as a separate process and judges it by exit
 * code and printed lines. Each test writes its audio to a WAV file, passes backend, file, language
 * and speed as arguments, and gets a SelfTestRun back. Four kinds of run are covered: a cloud
 * backend without a key, a language the recognizer does not offer, models that cannot be had, and
 * English speech that has to move the cursor through the demo script.
 */
#include "engines/wav_bytes.h"
#include "support/speech_audio.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace mirovane;

namespace {

// The self-test as a user runs it: no display, no session bus.
struct SelfTestRun {
    // Stays at -1 with no lines when the program does not start or does not finish in time, so
    // such a run fails the checks for 0 and for 1 alike.
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

SelfTestRun runSelfTest(const QStringList& arguments, const QString& hub = QStringLiteral("http://127.0.0.1:1"))
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    // No test reaches the real hub by accident.
    environment.insert(QStringLiteral("HF_ENDPOINT"), hub);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MIROVANE_BINARY), QStringList { QStringLiteral("--asr-smoke") } + arguments);
    SelfTestRun run;
    // Waiting also collects the output meanwhile, so the program does not block on a full pipe.
    if (!process.waitForFinished(25000)) {
        process.kill();
        // Lets the killed program end before the QProcess is destroyed.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    // Empty lines are dropped, so the counts and positions the tests check refer to lines with
    // text only.
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString writeWav(const std::vector<float>& samples)
{
    const QByteArray data = test::wav16FromFloats(samples);
    const QString path = test::makeTempDir() + QStringLiteral("/audio.wav");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    // The file is closed when the function returns, so its contents are written before the program
    // is started with the path.
    return path;
}

TEST(AsrSmokeProcess, TheCloudWithoutAKeyStopsBeforeAnyConnection)
{
    // 1600 samples of silence are enough, because the run is expected to stop before any
    // recognition.
    const SelfTestRun run = runSelfTest({ QStringLiteral("deepgram"), writeWav(std::vector<float>(1600)),
        QStringLiteral("0"), QStringLiteral("de-DE"), QStringLiteral("1") });
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_TRUE(run.lines.at(0).startsWith(QStringLiteral("Backend deepgram")));
    EXPECT_EQ(run.lines.at(2),
        QStringLiteral("FEHLER: Bitte zuerst einen Deepgram-API-Schlüssel im Schlüsselbund speichern."));
}

TEST(AsrSmokeProcess, GermanOnTheDeviceRecognizerSaysWhichModelToChoose)
{
    // The same backend runs with "en-US" in the last test, so it is the language that stops it
    // here.
    const SelfTestRun run = runSelfTest({ QStringLiteral("apple"), writeWav(std::vector<float>(1600)),
        QStringLiteral("0"), QStringLiteral("de-DE"), QStringLiteral("1") });
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(run.lines.size(), 3);
    EXPECT_EQ(run.lines.at(2),
        QStringLiteral("FEHLER: Für diese Sprache bitte „Nemotron mehrsprachig 0.6B“ wählen (einmalig etwa 650 MB)."));
}

// The model is neither on disk nor to be had: one clear line, nothing loaded under its name.
TEST(AsrSmokeProcess, NeuralBackendsWithoutTheirModelEndWithAnError)
{
    struct Case {
        const char* backend;
        const char* locale;
        QString names;
    };
    const Case cases[] = {
        { "nemotron", "de-DE",
            QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-3.5-asr-streaming-0.6b-560ms-int8-2026-06-11") },
        { "nemotronEn", "en-US",
            QStringLiteral("csukuangfj2/sherpa-onnx-nemotron-speech-streaming-en-0.6b-1120ms-int8-2026-04-25") },
        { "parakeetEou", "en-US", QStringLiteral("„Parakeet EOU 120M“ ist unter Linux nicht verfügbar") },
        { "parakeetV3Stream", "de-DE", QStringLiteral("„Parakeet TDT v3“") },
        { "parakeet", "de-DE", QStringLiteral("„Parakeet TDT v3 · Blockmodus“") },
    };
    // Each case is a run of its own, and the backend is added to the messages to tell them apart.
    // A wrong number of lines ends the whole test, as the third line is read next.
    for (const Case& c : cases) {
        const SelfTestRun run = runSelfTest({ QString::fromLatin1(c.backend), writeWav(std::vector<float>(1600)),
            QStringLiteral("0"), QString::fromLatin1(c.locale), QStringLiteral("1") });
        EXPECT_EQ(run.exitCode, 1) << c.backend;
        ASSERT_EQ(run.lines.size(), 3) << c.backend;
        EXPECT_TRUE(run.lines.at(2).startsWith(QStringLiteral("FEHLER: "))) << run.lines.at(2).toStdString();
        EXPECT_TRUE(run.lines.at(2).contains(c.names)) << run.lines.at(2).toStdString();
    }
}

TEST(AsrSmokeProcess, EnglishSpeechMovesTheCursorThroughTheDemoScript)
{
    // Sanitizers slow the recognizer several times over, and a busy machine more: then the run
    // cannot keep up with real time, and only its course (lines, order, no failure) is checked.
#if defined(__SANITIZE_ADDRESS__)
    const QString text = QStringLiteral("Here begins the second section. Use the left and right arrow keys to switch "
                                        "between chapters. This is the end of the demo.");
    // With both limits at 0 the last two checks below always hold, while those on exit code,
    // errors and order still count.
    const QString speed = QStringLiteral("1");
    const int reached = 0;
    const int moves = 0;
#else
    // The sentences have 39 words, the total the cursor lines are matched against. The first two
    // make up 16, so a cursor of 20 lies within the third.
    const QString text = QStringLiteral(
        "Welcome to the chapter demo. Press the space bar to start and pause the scrolling text. Here begins the "
        "second section. Use the left and right arrow keys to switch between chapters. This is the end of the demo.");
    const QString speed = QStringLiteral("4");
    const int reached = 20;
    // Without the voice-activity detector beside the binary, the level gate that stands in for it
    // may keep the synthetic voice's short pauses as one segment: then a single final moves it.
    const bool detector
        = QFileInfo(QFileInfo(QStringLiteral(MIROVANE_BINARY)).absolutePath() + QStringLiteral("/speech-toolkit"))
              .isDir();
    const int moves = detector ? 2 : 1;
#endif
    const auto speech = test::synthesizeSpeech(text);
    if (!speech)
        GTEST_SKIP() << "espeak-ng or sox missing";
    const SelfTestRun run = runSelfTest(
        { QStringLiteral("apple"), writeWav(*speech), QStringLiteral("0"), QStringLiteral("en-US"), speed });
    ASSERT_EQ(run.exitCode, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(run.lines.size(), 5);
    EXPECT_TRUE(run.lines.at(2).contains(QStringLiteral("Modell bereit")));
    EXPECT_TRUE(run.lines.last().contains(QStringLiteral(" fertig · ")));
    // The total is part of the pattern: lines with any other total are not counted as moves.
    const QRegularExpression cursor(QStringLiteral("→ Cursor (\\d+)/39"));
    int last = 0;
    int moved = 0;
    for (const QString& line : run.lines) {
        EXPECT_FALSE(line.contains(QStringLiteral(" FEHLER "))) << line.toStdString();
        const auto match = cursor.match(line);
        if (match.hasMatch()) {
            // The cursor may stay where it is but never go back. A line that repeats the position
            // still counts as a move.
            EXPECT_GE(match.captured(1).toInt(), last) << line.toStdString();
            last = match.captured(1).toInt();
            ++moved;
        }
    }
    EXPECT_GE(moved, moves);
    EXPECT_GE(last, reached);
}

} // namespace
