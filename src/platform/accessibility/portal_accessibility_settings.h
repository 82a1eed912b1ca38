#pragma once

#include "platform/accessibility/accessibility_settings.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>
#include <optional>

namespace mirovane::platform {

// The desktop's accessibility wishes from the Settings portal (org.freedesktop.portal.Settings),
// asked asynchronously at start and then followed through SettingChanged:
// - reduce motion when GNOME's "enable-animations" is false or KDE's "AnimationDurationFactor" is 0;
// - reduce transparency when the portal's "contrast" is 1 (more contrast) or GNOME's
//   "high-contrast" is true, the nearest wish for solid surfaces a Linux desktop states.
// Without a bus or a portal (or before it answers), reduce motion follows
// "gtk-enable-animations=false" in $XDG_CONFIG_HOME/gtk-3.0/settings.ini; reduce transparency
// is then off. Main thread.
class PortalAccessibilitySettings final : public AccessibilitySettings {
    Q_OBJECT
public:
    explicit PortalAccessibilitySettings(QObject* parent = nullptr);
    // On a given bus connection (tests use a private bus).
    explicit PortalAccessibilitySettings(const QDBusConnection& bus, QObject* parent = nullptr);

    bool reduceMotion() const override;
    bool reduceTransparency() const override;

    // True once every asked setting has answered or failed.
    bool settled() const { return m_pending == 0; }

    // "gtk-enable-animations" of a GTK settings.ini: false when the file says so, true otherwise.
    static bool gtkAnimationsEnabled(const QString& settingsIniPath);
    static QString gtkSettingsPath();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void ask(const QString& group, const QString& key);
    // Takes a value for one of the four keys; tells whether it was one of them.
    bool take(const QString& group, const QString& key, const QVariant& value);
    // Tells the readers when either value differs from the ones before the change.
    void publish(bool reduceMotionBefore, bool reduceTransparencyBefore);

    QDBusConnection m_bus;
    bool m_fallbackReduceMotion = false;
    std::optional<bool> m_gnomeAnimations;
    std::optional<double> m_kdeAnimationFactor;
    std::optional<double> m_contrast;
    std::optional<bool> m_gnomeHighContrast;
    int m_pending = 0;
};

} // namespace mirovane::platform
