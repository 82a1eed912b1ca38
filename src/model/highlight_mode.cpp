/*
 * Maps each highlight mode to its stored string and to its German label, and finds the mode for a
 * stored string.
 */
#include "model/highlight_mode.h"

#include "model/raw_value.h"

namespace mirovane {

// Saved settings hold these strings, so changing one breaks the match with values already stored.
QString rawValue(HighlightMode mode)
{
    switch (mode) {
    case HighlightMode::currentLine:
        return QStringLiteral("currentLine");
    case HighlightMode::currentWord:
        return QStringLiteral("currentWord");
    case HighlightMode::readProgress:
        return QStringLiteral("readProgress");
    case HighlightMode::both:
        return QStringLiteral("both");
    case HighlightMode::off:
        return QStringLiteral("off");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<HighlightMode> highlightModeFromRaw(const QString& raw)
{
    // Passing rawValue as the mapping keeps the spellings in one place for both directions.
    return fromRawValue(kAllHighlightModes, raw, [](HighlightMode mode) { return rawValue(mode); });
}

QString title(HighlightMode mode)
{
    switch (mode) {
    case HighlightMode::currentLine:
        return QStringLiteral("Aktuelle Zeile");
    case HighlightMode::currentWord:
        return QStringLiteral("Einzelnes Wort");
    case HighlightMode::readProgress:
        return QStringLiteral("Lesefortschritt");
    case HighlightMode::both:
        return QStringLiteral("Zeile + Lesefortschritt");
    case HighlightMode::off:
        return QStringLiteral("Aus");
    }
    return {};
}

} // namespace mirovane
