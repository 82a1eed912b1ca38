#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QObject;

namespace mirovane::platform {

class PlatformWindow;

// One display as the window placement sees it; rectangles in the desktop's logical pixels,
// y growing downwards.
struct ScreenInfo {
    QString name; // the name shown to the user and stored as a preference
    QRectF frame; // the whole screen
    QRectF visibleFrame; // without panels and docks
    double safeAreaTop = 0; // height of a camera housing at the top edge; none on Linux
    double devicePixelRatio = 1;

    bool operator==(const ScreenInfo&) const = default;
};

// The screens of the desktop. The real layer reads Qt's screens; tests inject a fake.
class ScreenLayer {
public:
    virtual ~ScreenLayer() = default;

    // Every screen, in the desktop's order.
    virtual QList<ScreenInfo> screens() const = 0;
    // The screen that holds the keyboard focus or, failing that, the primary screen.
    virtual std::optional<ScreenInfo> mainScreen() const = 0;
    // The screen a window is shown on; none without a window or when it is not on a screen.
    virtual std::optional<ScreenInfo> screenOf(const PlatformWindow* window) const = 0;
    // Calls `changed` after a screen was added or removed or changed its geometry, for as long
    // as `context` lives.
    virtual void watchChanges(QObject* context, std::function<void()> changed) = 0;
};

} // namespace mirovane::platform
