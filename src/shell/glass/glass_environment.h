#pragma once

class QWidget;

namespace mirovane {

namespace platform {
class AccessibilitySettings;
class Defaults;
} // namespace platform

// What the glass pieces read from around them when they draw: the accessibility settings and
// the user defaults. One process-wide value of each, set by the application at start; a widget
// tree can be given settings of its own (the gallery shows both looks side by side). Main thread.
class GlassEnvironment {
public:
    // The process-wide settings; every window repaints when they change. Null restores the
    // fallback (no reduced motion, no reduced transparency). Not owned.
    static void setAccessibility(platform::AccessibilitySettings* settings);
    static platform::AccessibilitySettings& accessibility();

    // Settings for `root` and everything inside it, in place of the process-wide ones. Not owned;
    // they must outlive the tree.
    static void setAccessibility(QWidget* root, platform::AccessibilitySettings* settings);
    // The settings in effect for `widget`: its nearest own ones, else the process-wide ones.
    static platform::AccessibilitySettings& accessibility(const QWidget* widget);

    static bool reduceTransparency(const QWidget* widget);
    static bool reduceMotion(const QWidget* widget);

    // The standard user defaults ("showHelpHints"); null until the application sets them. Not owned.
    static void setDefaults(platform::Defaults* defaults);
    static platform::Defaults* defaults();
};

} // namespace mirovane
