#pragma once

class QWidget;

namespace mirovane {

// What assistive technology sees of the glass pieces that draw their parts themselves:
// - a level meter is one element (its parts hidden) named "Pegel" or "Spitzenpegel", whose
//   value is "‹n› dBFS" or "Aus";
// - a segmented control has one pressable element per segment, named by the item's title and
//   selected while its tag is the selection.
struct GlassAccessible {
    // Installs the factory once per process; the pieces call it when they are made.
    static void install();
    // Tells assistive technology of a level meter's new value when its text changed with the
    // peak or the activity; nothing is worked out while none listens.
    static void levelChanged(QWidget* meter, double peakBefore, bool activeBefore, double peak, bool active);
};

} // namespace mirovane
