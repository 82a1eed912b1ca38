/*
 * Works out the notch bar's height from the text settings, picks its screen and fits its rectangle
 * there.
 */
#include "prompter/notch_placement.h"

#include <algorithm>

namespace mirovane {

double NotchPlacement::height(const NotchSettings* settings, bool expanded)
{
    double base = defaultBase;
    if (settings) {
        const int lines = settings->horizontal ? 1 : settings->lineCount;
        // Two lines at font size 20 give 2 × (27 + 3) + 40 = 100, or 156 when expanded.
        base = lines * (settings->fontSize * 1.35 + 3) + chromeHeight;
    }
    return expanded ? base + transportHeight : base;
}

std::optional<platform::ScreenInfo> NotchPlacement::chooseScreen(bool preferNotchScreen,
    const QList<platform::ScreenInfo>& screens, const std::optional<platform::ScreenInfo>& windowScreen,
    const std::optional<platform::ScreenInfo>& mainScreen)
{
    if (preferNotchScreen) {
        for (const platform::ScreenInfo& screen : screens) {
            if (screen.safeAreaTop > 0)
                return screen;
        }
    }
    if (windowScreen)
        return windowScreen;
    return mainScreen;
}

QRectF NotchPlacement::frame(const platform::ScreenInfo& screen, double width, double height)
{
    // The outer maximum keeps the width from going negative on a screen narrower than the margin.
    const double w = std::max(0.0, std::min(screen.visibleFrame.width() - screenMargin, width));
    const double h = std::max(0.0, std::min(height, screen.visibleFrame.height()));
    // The size is limited by the visible frame, but the position comes from the full frame.
    return QRectF(screen.frame.center().x() - w / 2, screen.frame.top(), w, h);
}

}  // namespace mirovane
