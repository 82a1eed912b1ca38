#pragma once

#include <QStringList>

namespace mirovane {

// The speech self-test, run from the command line with "--asr-smoke [parameters…]".
namespace AsrSmokeTest {

// Returns at once without the launch argument; with it, runs the test and ends the process.
void runIfRequested(const QStringList& arguments);

// The self-test itself; returns the process exit status.
int run(const QStringList& parameters);

} // namespace AsrSmokeTest

} // namespace mirovane
