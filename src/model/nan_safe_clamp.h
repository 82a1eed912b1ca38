#pragma once

#include <algorithm>
#include <cmath>

namespace mirovane {

// Limits a stored number to [low, high]; a value that is not a number takes the low end, so a
// damaged setting never spreads NaN into sizes, colours or geometry.
inline double nanSafeClamp(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

} // namespace mirovane
