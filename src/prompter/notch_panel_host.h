#pragma once

#include "platform/window/platform_window.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace mirovane {

class AppModel;
class NotchController;

// The window that carries the notch bar, as its controller drives it. The widget layer
// implements it with a frameless tool window that stays on top and never takes the focus;
// tests use a fake.
class NotchPanelHost : public platform::PlatformWindow {
public:
    // The fixed properties, set again at every switch-on.
    virtual void configure(const QString& title, platform::SharingType sharing) = 0;
    // A fresh view of the bar for the model and the controller, so its hover and popover state
    // start anew; `size` is the content's first size.
    virtual void setContent(AppModel& model, NotchController& controller, QSizeF size) = 0;
    // The frame in the desktop's logical coordinates, y downwards.
    virtual void setFrame(const QRectF& frame) = 0;
    virtual QRectF frame() const = 0;
    // Shows the panel above other windows without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
};

} // namespace mirovane
