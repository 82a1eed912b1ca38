#include "app/scroll_engine.h"

#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {
// A stalled frame never moves the text further than this much time of motion.
constexpr double kLongestFrame = 0.1;
// A glide closer than this to its target has arrived.
constexpr double kSnapDistance = 0.1;
} // namespace

void ScrollEngine::step(double elapsed, double target, double maximum, double smoothing)
{
    const double bound = maximum > 0.0 ? maximum : 0.0;
    offset = std::clamp(offset, 0.0, bound);
    if (std::isnan(offset))
        offset = 0.0;

    double dt = 0.0;
    if (elapsed > kLongestFrame)
        dt = kLongestFrame;
    else if (elapsed > 0.0)
        dt = elapsed;

    if (seekTarget) {
        double goal = *seekTarget;
        goal = std::isnan(goal) ? 0.0 : std::clamp(goal, 0.0, bound);
        const double share = smoothing > 0.0 ? 1.0 - std::exp(-dt / smoothing) : 1.0;
        offset += (goal - offset) * share;
        if (std::abs(offset - goal) < kSnapDistance) {
            offset = goal;
            seekTarget.reset();
        }
        return;
    }

    if (!running) {
        velocity = 0.0;
        return;
    }

    const double speed = target > 0.0 ? std::min(target, kMaximumSpeed) : 0.0;
    // A time constant that is negative or not a number moves without easing, like 0.
    const double timeConstant = smoothing > 0.0 ? smoothing : 0.0;
    const double decay = timeConstant > 0.0 ? std::exp(-dt / timeConstant) : 0.0;
    const double oldVelocity = velocity;
    velocity = (oldVelocity - speed) * decay + speed;
    // The exact path of the exponential approach, so that the offset matches the velocity curve.
    const double distance = (1.0 - decay) * timeConstant * (oldVelocity - speed) + dt * speed;
    // Written so that a distance that is not a number moves nothing and the offset stays in range.
    offset = std::min(offset + (distance > 0.0 ? distance : 0.0), bound);
    if (offset >= bound) {
        running = false;
        velocity = 0.0;
    }
}

} // namespace mirovane
