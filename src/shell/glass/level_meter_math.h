#pragma once

#include <QColor>
#include <QString>

namespace mirovane {

// The arithmetic of the two level meters, on the scale −48 … 0 dBFS in 16 steps of 3 dB. Pure.
struct LevelMeterMath {
    static constexpr int segments = 16;
    static constexpr double floor = -48;
    static constexpr double step = 3;

    // A level as the meters use it: a value that is not a number and −∞ count as −90 dBFS (the
    // voice controller's floor), +∞ as 0.
    static double sanitized(double decibels);

    // LevelBars: the last lit segment, −1 for none (also while inactive).
    static int litIndex(double peak, bool active);
    // LevelBars: the segment of the held peak, −1 for none.
    static int holdIndex(double hold, bool active);

    enum class SegmentFill { lit, held, dim };
    static SegmentFill segmentFill(int index, int lit, int held);
    // Red from −3 dBFS on, yellow from −12, green below.
    static QColor segmentColour(int index);

    // The standard red, yellow and green of a dark interface.
    static QColor red() { return QColor(0xff, 0x45, 0x3a); }
    static QColor yellow() { return QColor(0xff, 0xd6, 0x0a); }
    static QColor green() { return QColor(0x30, 0xd1, 0x58); }

    // LargeLevelMeter: 0 below −48, else (min(x, 0) + 48) / 48.
    static double fraction(double decibels);
    // LargeLevelMeter: the hold marker's left edge in a bar `width` wide, or a negative value
    // when no marker is shown (inactive, or the hold at or below −48).
    static double markerX(double hold, bool active, double width);

    static bool lampLit(bool clipping, bool active) { return active && clipping; }

    // The accessible value: "‹n› dBFS" with the peak rounded to whole decibels (halves away from
    // zero, −0 written "0"), or "Aus" while inactive.
    static QString accessibleValue(double peak, bool active);
};

} // namespace mirovane
