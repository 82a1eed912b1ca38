#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mirovane {

// What the prompter highlights; stored as its raw string.
enum class HighlightMode { currentLine, currentWord, readProgress, both, off };

inline constexpr std::array kAllHighlightModes { HighlightMode::currentLine, HighlightMode::currentWord,
    HighlightMode::readProgress, HighlightMode::both, HighlightMode::off };

QString rawValue(HighlightMode mode);
std::optional<HighlightMode> highlightModeFromRaw(const QString& raw);
QString title(HighlightMode mode);

} // namespace mirovane
