#include "prompter/spring_curve.h"

#include <cmath>

namespace mirovane {

double springValue(double seconds, double response, double dampingFraction)
{
    if (seconds <= 0)
        return 0;
    if (response <= 0)
        return 1;
    const double omega = 2 * M_PI / response;
    const double decay = dampingFraction * omega;
    if (dampingFraction >= 1) {
        // Critically (or over-) damped: the underdamped form divides by zero here.
        return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
    }
    const double damped = omega * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

double springSettlingTime(double response, double dampingFraction, double tolerance)
{
    if (response <= 0)
        return 0;
    // The envelope bounds the swing; stepping it is exact enough for an animation's length.
    const double step = response / 100;
    double t = 0;
    double lastOutside = 0;
    for (int i = 0; i < 2000; ++i, t += step) {
        if (std::abs(1 - springValue(t, response, dampingFraction)) > tolerance)
            lastOutside = t;
    }
    return lastOutside + step;
}

} // namespace mirovane
