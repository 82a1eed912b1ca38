#pragma once

#include "platform/accessibility/accessibility_settings.h"

namespace mirovane::platform {

// Settings that never change: the fallback before the desktop has answered, and the gallery's
// side-by-side looks.
class FixedAccessibilitySettings final : public AccessibilitySettings {
public:
    explicit FixedAccessibilitySettings(
        bool reduceMotion = false, bool reduceTransparency = false, QObject* parent = nullptr)
        : AccessibilitySettings(parent)
        , m_reduceMotion(reduceMotion)
        , m_reduceTransparency(reduceTransparency)
    {
    }

    bool reduceMotion() const override { return m_reduceMotion; }
    bool reduceTransparency() const override { return m_reduceTransparency; }

private:
    bool m_reduceMotion;
    bool m_reduceTransparency;
};

} // namespace mirovane::platform
