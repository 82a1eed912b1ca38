/*
 * Turns three stored numbers into an opaque colour, and a valid colour back into three setter
 * calls.
 */
#include "shell/glass/rgb_binding.h"

#include <algorithm>
#include <cmath>

namespace mirovane::RgbBinding {

namespace {

// NaN and both infinities give 0, so 1.7 reads as 1 but +∞ as 0; the clamp alone would let NaN
// through.
float component(double value)
{
    return std::isfinite(value) ? float(std::clamp(value, 0.0, 1.0)) : 0.0f;
}

} // namespace

QColor read(double red, double green, double blue)
{
    return QColor::fromRgbF(component(red), component(green), component(blue), 1.0f);
}

bool write(const QColor& colour, const std::function<void(double)>& red, const std::function<void(double)>& green,
    const std::function<void(double)>& blue)
{
    if (!colour.isValid())
        return false;
    const QColor rgb = colour.toRgb();
    red(double(rgb.redF()));
    green(double(rgb.greenF()));
    blue(double(rgb.blueF()));
    return true;
}

} // namespace mirovane::RgbBinding
