#pragma once

#include <QColor>
#include <functional>

namespace mirovane {

// A colour edited through three stored numbers (red, green, blue, each 0…1).
namespace RgbBinding {

// The sRGB colour of the three values at full opacity.
QColor read(double red, double green, double blue);

// Converts `colour` to sRGB and writes its red, green and blue to the three setters in that
// order; its opacity is dropped. An invalid colour writes nothing and gives false.
bool write(const QColor& colour, const std::function<void(double)>& red, const std::function<void(double)>& green,
    const std::function<void(double)>& blue);

} // namespace RgbBinding

} // namespace mirovane
