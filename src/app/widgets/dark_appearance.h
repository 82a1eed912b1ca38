#pragma once

#include <QPalette>

class QApplication;
class QStyle;

namespace mirovane {

// The program's dark look for every window: the Fusion style with a dark palette whose
// disabled entries are clearly dimmer than the enabled ones and not embossed, whose placeholders
// read on the dark fields, and whose empty check boxes carry an outline that stands out.
class DarkAppearance {
public:
    static QPalette palette();
    // A new instance of that style, owned by the caller.
    static QStyle* style();
    static void apply(QApplication& app);
};

} // namespace mirovane
