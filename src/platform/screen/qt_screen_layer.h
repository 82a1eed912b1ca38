#pragma once

#include "platform/screen/screen_layer.h"

class QScreen;

namespace mirovane::platform {

// The screen layer over Qt's screens. X11 and Wayland report no camera housing, so every
// screen has a safe-area top of 0 and the notch bar takes its fallback screen. A window is
// found on its screen when its implementation is a QWidget or a QWindow.
class QtScreenLayer final : public ScreenLayer {
public:
    QList<ScreenInfo> screens() const override;
    std::optional<ScreenInfo> mainScreen() const override;
    std::optional<ScreenInfo> screenOf(const PlatformWindow* window) const override;
    void watchChanges(QObject* context, std::function<void()> changed) override;

    static ScreenInfo describe(const QScreen& screen);
    // The name of a screen as the user sees it: the monitor's model when it reports one, else the
    // name of its output, else "Bildschirm" with its place in the desktop's list.
    static QString displayName(const QScreen& screen);
};

} // namespace mirovane::platform
