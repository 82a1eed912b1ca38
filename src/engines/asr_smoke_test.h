#pragma once

#include "engines/alternative_speech_engine.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

namespace mirovane {

// The speech self-test, run from the command line with "--asr-smoke [parameters…]": it plays an
// audio file through one backend, follows a script with every result and prints a line per event.
namespace AsrSmokeTest {

struct Options {
    QString backend = QStringLiteral("parakeet");
    QString wav;
    qint64 chunkMs = 0;
    QString locale = QStringLiteral("de-DE");
    double speed = 1.0;
    std::optional<QString> scriptPath;
    bool vocabulary = true;
    bool operator==(const Options&) const = default;
};

// The options of a launch argument list (the program path first); none without "--asr-smoke".
std::optional<Options> parse(const QStringList& arguments);

// The built-in script for a locale.
QString demoScript(const QString& locale);

// The speed as line A writes it: shortest form, whole numbers with ".0".
QString formatSpeed(double speed);

// Runs the test with engines from makeEngine and writes its lines to out; returns the exit status.
int run(const Options& options, const AlternativeSpeechEngineFactory& makeEngine, std::FILE* out = stdout);

// Returns at once without "--asr-smoke"; with it, runs the test and ends the process.
void runIfRequested(const QStringList& arguments, const AlternativeSpeechEngineFactory& makeEngine);

} // namespace AsrSmokeTest

} // namespace mirovane
