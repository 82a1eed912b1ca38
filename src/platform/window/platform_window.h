#pragma once

namespace mirovane::platform {

// Whether screen sharing and screenshots may show a window's content.
enum class SharingType {
    none, // hidden from capture
    readOnly, // visible to capture
};

// A top-level window as the core sees it. The desktop does not enforce the sharing type on Linux:
// the window keeps and reports it so that the choice survives and can be shown.
class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    virtual SharingType sharingType() const = 0;
    virtual void setSharingType(SharingType type) = 0;
    virtual void toggleFullScreen() = 0;
};

} // namespace mirovane::platform
