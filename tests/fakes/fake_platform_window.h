#pragma once

#include "platform/window/platform_window.h"

namespace mirovane::test {

// A window that keeps its sharing type and counts full-screen toggles.
class FakePlatformWindow final : public platform::PlatformWindow {
public:
    platform::SharingType type = platform::SharingType::readOnly;
    int fullScreenToggles = 0;

    platform::SharingType sharingType() const override { return type; }
    void setSharingType(platform::SharingType value) override { type = value; }
    void toggleFullScreen() override { ++fullScreenToggles; }
};

} // namespace mirovane::test
