#pragma once

#include <optional>

namespace mirovane {

// The scroll state of a running text, stepped once per frame by its owner's frame clock.
struct ScrollEngine {
    // Hard top speed in points per second, whatever the setting asks for.
    static constexpr double kMaximumSpeed = 300.0;

    double offset = 0.0; // text point drawn at the reading position; kept within 0...maximum
    double velocity = 0.0; // points per second
    bool running = false; // scrolls at the set speed
    std::optional<double> seekTarget; // while set, speed and running are ignored

    // elapsed: seconds since the previous frame; target: wanted speed; maximum: largest offset;
    // smoothing: time constant in seconds (0 moves without easing).
    void step(double elapsed, double target, double maximum, double smoothing);

    bool operator==(const ScrollEngine&) const = default;
};

} // namespace mirovane
