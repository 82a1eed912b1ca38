#pragma once

class QWidget;

namespace mirovane {

// Lets the mouse wheel over `control` (a slider, picker or spin box in a panel that scrolls) go
// on to the scroll area, so that scrolling past it leaves its value alone. Once the control has
// the keyboard focus (clicked or tabbed into) the wheel changes it as usual. The wheel alone no
// longer gives it the focus.
void passWheelUnlessFocused(QWidget* control);

} // namespace mirovane
