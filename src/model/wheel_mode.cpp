/*
 * Maps each wheel mode to its stored string and to its German title, and finds the mode for a
 * stored string.
 */
#include "model/wheel_mode.h"

#include "model/raw_value.h"

namespace mirovane {

// These strings are what settings hold, so changing one would orphan values saved earlier.
QString rawValue(WheelMode mode)
{
    switch (mode) {
    case WheelMode::scroll:
        return QStringLiteral("scroll");
    case WheelMode::speed:
        return QStringLiteral("speed");
    case WheelMode::chapters:
        return QStringLiteral("chapters");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}

std::optional<WheelMode> wheelModeFromRaw(const QString& raw)
{
    // Goes through rawValue, so the spelling lives in one place; a new mode must also join
    // kAllWheelModes to be found.
    return fromRawValue(kAllWheelModes, raw, [](WheelMode mode) { return rawValue(mode); });
}

QString title(WheelMode mode)
{
    switch (mode) {
    case WheelMode::scroll:
        return QStringLiteral("Text scrollen");
    case WheelMode::speed:
        return QStringLiteral("Geschwindigkeit ändern");
    case WheelMode::chapters:
        return QStringLiteral("Kapitel wechseln");
    }
    return {};
}

} // namespace mirovane
