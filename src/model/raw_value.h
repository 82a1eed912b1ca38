#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <optional>

namespace mirovane {

// The member of `all` whose raw string is exactly `raw` (case-sensitive), as `rawValue` names
// each member; none for any other string.
template <typename Enum, std::size_t N, typename RawValue>
std::optional<Enum> fromRawValue(const std::array<Enum, N>& all, const QString& raw, RawValue rawValue)
{
    for (const Enum value : all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace mirovane
