#pragma once

#include <cmath>
#include <optional>

namespace mirovane {

// The whole number a panel shows for a value: halves away from zero, as std::llround rounds.
// None for a value that is not a number or lies beyond the 64-bit range.
inline std::optional<long long> roundHalfAway(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        return std::nullopt;
    return std::llround(value);
}

} // namespace mirovane
