#pragma once

#include <QPalette>

class QApplication;

namespace mirovane {

// The program's dark look for every window: the Fusion style with a dark palette whose
// disabled entries are clearly dimmer than the enabled ones and not embossed.
class DarkAppearance {
public:
    static QPalette palette();
    static void apply(QApplication& app);
};

} // namespace mirovane
