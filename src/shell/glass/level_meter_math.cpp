/*
 * Maps decibels to what the meters show: segment indices and colours, a fraction of the bar, a
 * marker position and a text. Levels pass through sanitized(), so NaN and infinities are replaced
 * before they can reach a conversion to an integer. An inactive meter gets index −1, no marker and
 * the text "Aus", whatever the level.
 */
#include "shell/glass/level_meter_math.h"

#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

constexpr double kFloorOfController = -90;

} // namespace

double LevelMeterMath::sanitized(double decibels)
{
    if (std::isnan(decibels))
        return kFloorOfController;
    if (std::isinf(decibels))
        return decibels > 0 ? 0.0 : kFloorOfController;
    return decibels;
}

static int indexFor(double decibels)
{
    // Clamped before the conversion: the index only matters within −1 … 16.
    const double quotient = (LevelMeterMath::sanitized(decibels) - LevelMeterMath::floor) / LevelMeterMath::step;
    // Rounding down, where the cast alone would truncate, keeps −50 dBFS with its quotient of
    // −0.67 at −1 instead of lighting segment 0.
    return int(std::floor(std::clamp(quotient, -1.0, double(LevelMeterMath::segments))));
}

int LevelMeterMath::litIndex(double peak, bool active)
{
    return active ? indexFor(peak) : -1;
}

int LevelMeterMath::holdIndex(double hold, bool active)
{
    return active ? indexFor(hold) : -1;
}

LevelMeterMath::SegmentFill LevelMeterMath::segmentFill(int index, int lit, int held)
{
    if (index <= lit)
        return SegmentFill::lit;
    if (held >= 0 && index == held)
        return SegmentFill::held;
    return SegmentFill::dim;
}

QColor LevelMeterMath::segmentColour(int index)
{
    // The segment's lower edge decides: index 12 starts at −12 and is yellow, 15 starts at −3 and
    // is red.
    const double level = step * index + floor;
    if (level >= -3)
        return red();
    if (level >= -12)
        return yellow();
    return green();
}

double LevelMeterMath::fraction(double decibels)
{
    if (std::isnan(decibels))
        return 0;
    const double level = sanitized(decibels);
    if (level < floor)
        return 0;
    return (std::min(level, 0.0) - floor) / -floor;
}

double LevelMeterMath::markerX(double hold, bool active, double width)
{
    if (!active || !(sanitized(hold) > floor))
        return -1;
    // Kept at 0 or more, since a level just above the floor would otherwise go negative and read
    // as no marker.
    return std::max(width * fraction(hold) - 1.5, 0.0);
}

QString LevelMeterMath::accessibleValue(double peak, bool active)
{
    if (!active)
        return QStringLiteral("Aus");
    // Between the controller's floor and 0 dBFS, and beyond for callers that pass more.
    const double level = std::clamp(sanitized(peak), -1.0e6, 1.0e6);
    const long long whole = std::llround(level);
    return QString::number(whole) + QStringLiteral(" dBFS");
}

} // namespace mirovane
