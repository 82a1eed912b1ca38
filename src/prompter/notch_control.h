#pragma once

namespace mirovane {

class AppModel;

namespace platform {
class PlatformWindow;
}

// What the application model asks of the notch bar's controller.
class NotchControl {
public:
    virtual ~NotchControl() = default;

    // Switches the bar on or off and stores the choice in the model's settings.
    virtual void setEnabled(bool enabled, AppModel& model) = 0;
    // The bar's panel, or nullptr before it was first shown.
    virtual platform::PlatformWindow* panel() = 0;
};

} // namespace mirovane
