/*
 * Holds two switches in memory and emits changed() when a setter really alters one. Both start
 * false, so setting false on a new object emits nothing.
 */
#pragma once

#include "platform/accessibility/accessibility_settings.h"

namespace mirovane::test {

// Accessibility settings a test switches; each real change is announced.
class FakeAccessibilitySettings final : public platform::AccessibilitySettings {
public:
    using AccessibilitySettings::AccessibilitySettings;

    bool reduceMotion() const override { return m_reduceMotion; }
    bool reduceTransparency() const override { return m_reduceTransparency; }

    void setReduceMotion(bool reduce)
    {
        if (reduce == m_reduceMotion)
            return;
        // Stored before the signal goes out, so a directly connected slot that calls
        // reduceMotion() reads the new value.
        m_reduceMotion = reduce;
        Q_EMIT changed();
    }
    void setReduceTransparency(bool reduce)
    {
        if (reduce == m_reduceTransparency)
            return;
        m_reduceTransparency = reduce;
        Q_EMIT changed();
    }

private:
    bool m_reduceMotion = false;
    bool m_reduceTransparency = false;
};

} // namespace mirovane::test
