#pragma once

#include "model/notch_settings.h"
#include "platform/screen/screen_layer.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace mirovane {

// Where the notch bar hangs and how tall it is.
struct NotchPlacement {
    // The collapsed height without settings; equals the height for the default settings.
    static constexpr double defaultBase = 108.1;
    // The transport row (42) and its bottom padding (14).
    static constexpr double transportHeight = 56;
    // The header row (24) and the text's vertical padding (2 × 8).
    static constexpr double chromeHeight = 40;
    // Narrower than the screen's visible width by this much at the least.
    static constexpr double screenMargin = 32;

    // lines × (fontSize × 1.35 + 3) + 40, one line for the ticker; + 56 when expanded.
    static double height(const NotchSettings* settings, bool expanded);

    // With preferNotchScreen the first screen with a camera housing; otherwise, or when there is
    // none, the main window's screen, then the main screen.
    static std::optional<platform::ScreenInfo> chooseScreen(bool preferNotchScreen,
        const QList<platform::ScreenInfo>& screens, const std::optional<platform::ScreenInfo>& windowScreen,
        const std::optional<platform::ScreenInfo>& mainScreen);

    // Centred on the screen's full frame and hanging from its very top edge; no wider than the
    // visible width less the margin and no taller than the visible height.
    static QRectF frame(const platform::ScreenInfo& screen, double width, double height);
};

}  // namespace mirovane
