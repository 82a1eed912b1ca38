#pragma once

#include <QColor>

namespace mirovane {

// The three colours of the interface, opaque sRGB.
namespace MirovaneTheme {

// Accent: tint of every window's content, active chips and controls.
inline QColor blue()
{
    return QColor::fromRgbF(0.02f, 0.46f, 1.0f);
}

// Secondary labels and captions.
inline QColor muted()
{
    return QColor::fromRgbF(0.66f, 0.72f, 0.79f);
}

// Replaces the translucent glass of panels and chips when transparency is to be reduced; also
// the solid backdrop of onboarding and of the guided-tour card.
inline QColor fallbackSolid()
{
    return QColor::fromRgbF(0.055f, 0.077f, 0.095f);
}

} // namespace MirovaneTheme

} // namespace mirovane
