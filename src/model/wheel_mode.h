#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mirovane {

// What the mouse wheel over the prompter does; stored as its raw string.
enum class WheelMode { scroll, speed, chapters };

inline constexpr std::array kAllWheelModes { WheelMode::scroll, WheelMode::speed, WheelMode::chapters };

QString rawValue(WheelMode mode);
std::optional<WheelMode> wheelModeFromRaw(const QString& raw);
QString title(WheelMode mode);

} // namespace mirovane
