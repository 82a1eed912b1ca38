#pragma once

namespace mirovane {

// A spring released from 0 towards 1: its position `seconds` after release, for a response (the
// period of the undamped spring) and a damping fraction (1 = critically damped, no overshoot).
double springValue(double seconds, double response, double dampingFraction);

// How long the spring needs until it stays within `tolerance` of 1.
double springSettlingTime(double response, double dampingFraction, double tolerance = 0.001);

} // namespace mirovane
