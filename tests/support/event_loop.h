#pragma once

#include <functional>

namespace mirovane::test {

// Runs the event loop for a number of milliseconds.
void spin(int milliseconds);

// Runs the event loop until `done` holds or the time is up; tells whether it held.
bool spinUntil(const std::function<bool()>& done, int timeoutMilliseconds = 5000);

} // namespace mirovane::test
