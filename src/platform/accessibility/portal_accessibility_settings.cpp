/*
 * Keeps the latest answer to each of four desktop settings in an optional and works out both
 * accessibility wishes from them on demand. Values arrive by two paths, the reply to a Read call
 * and the SettingChanged signal, and both are handled alike: note the old wishes, unwrap the
 * value, store it with take(), let publish() compare. An unset optional means no usable answer;
 * when both motion settings are unset, the flag read from the GTK file at construction decides.
 */
#include "platform/accessibility/portal_accessibility_settings.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

namespace mirovane::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");

const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");
const QString kAnimationFactor = QStringLiteral("AnimationDurationFactor");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kContrast = QStringLiteral("contrast");
const QString kGnomeA11y = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kHighContrast = QStringLiteral("high-contrast");

// Older portals answer Read with the value wrapped in a second variant.
QVariant unwrapped(QVariant value)
{
    // At most four layers come off; a value nested deeper stays a QDBusVariant, which asBool()
    // then turns into nullopt.
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<bool> asBool(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<bool>())
        return value.toBool();
    return std::nullopt;
}

std::optional<double> asNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || value.metaType() == QMetaType::fromType<bool>() || value.metaType() == QMetaType::fromType<QString>())
        return std::nullopt;
    return number;
}

} // namespace

PortalAccessibilitySettings::PortalAccessibilitySettings(QObject* parent)
    : PortalAccessibilitySettings(QDBusConnection::sessionBus(), parent)
{
}

// The GTK file is read once, before the bus is looked at, so the fallback holds without a
// connection too; later edits of the file are not followed.
PortalAccessibilitySettings::PortalAccessibilitySettings(const QDBusConnection& bus, QObject* parent)
    : AccessibilitySettings(parent)
    , m_bus(bus)
    , m_fallbackReduceMotion(!gtkAnimationsEnabled(gtkSettingsPath()))
{
    if (!m_bus.isConnected())
        return;
    // The slot is found by its signature's type names; QDBusVariant's must be known by then.
    qRegisterMetaType<QDBusVariant>();
    // Subscribed before the questions go out, so that a change made while the replies are under
    // way is still heard.
    if (!m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
            SLOT(settingChanged(QString, QString, QDBusVariant))))
        qWarning("mirovane: desktop settings changes cannot be followed");
    ask(kGnomeInterface, kEnableAnimations);
    ask(kKdeGlobals, kAnimationFactor);
    ask(kAppearance, kContrast);
    ask(kGnomeA11y, kHighContrast);
}

QString PortalAccessibilitySettings::gtkSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/gtk-3.0/settings.ini");
}

bool PortalAccessibilitySettings::gtkAnimationsEnabled(const QString& path)
{
    QFile file(path);
    // A file that is missing or cannot be read counts as animations enabled.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return true;
    QTextStream lines(&file);
    bool inSettings = false;
    bool enabled = true;
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each section header switches this on or off, so the key counts only under
            // [Settings].
            inSettings = line == QStringLiteral("[Settings]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSettings || equals < 0 || line.left(equals).trimmed() != QStringLiteral("gtk-enable-animations"))
            continue;
        const QString value = line.mid(equals + 1).trimmed().toLower();
        // Only "false" and "0" disable, in any letter case; an empty or unknown value enables. If
        // the key is repeated, the last one wins.
        enabled = !(value == QStringLiteral("false") || value == QStringLiteral("0"));
    }
    return enabled;
}

bool PortalAccessibilitySettings::reduceMotion() const
{
    // One usable answer from either desktop is enough to set the file's flag aside.
    if (!m_gnomeAnimations && !m_kdeAnimationFactor)
        return m_fallbackReduceMotion;
    // Either desktop can ask for it alone: GNOME animations on with a KDE factor of 0 still gives
    // true, while a factor of 0.5 does not.
    return (m_gnomeAnimations && !*m_gnomeAnimations) || (m_kdeAnimationFactor && *m_kdeAnimationFactor == 0.0);
}

bool PortalAccessibilitySettings::reduceTransparency() const
{
    return (m_contrast && *m_contrast == 1.0) || (m_gnomeHighContrast && *m_gnomeHighContrast);
}

void PortalAccessibilitySettings::ask(const QString& group, const QString& key)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << group << key;
    // Counted up before the call and down in the callback whether it succeeds or fails, so
    // settled() turns true even without a portal.
    ++m_pending;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, group, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        --m_pending;
        const QDBusMessage reply = done->reply();
        // An error leaves the optional as it was, so a key the portal does not know has no say.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        // Both wishes are read before take() overwrites the value they are computed from;
        // afterwards publish() would have nothing to compare with.
        const bool motion = reduceMotion();
        const bool transparency = reduceTransparency();
        if (take(group, key, unwrapped(reply.arguments().constFirst())))
            publish(motion, transparency);
    });
}

void PortalAccessibilitySettings::settingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    const bool motion = reduceMotion();
    const bool transparency = reduceTransparency();
    if (take(group, key, unwrapped(value.variant())))
        publish(motion, transparency);
}

bool PortalAccessibilitySettings::take(const QString& group, const QString& key, const QVariant& value)
{
    if (group == kGnomeInterface && key == kEnableAnimations) {
        // A value of the wrong type clears the earlier one instead of keeping it, here and for the
        // other three keys.
        m_gnomeAnimations = asBool(value);
    } else if (group == kKdeGlobals && key == kAnimationFactor) {
        m_kdeAnimationFactor = asNumber(value);
    } else if (group == kAppearance && key == kContrast) {
        m_contrast = asNumber(value);
    } else if (group == kGnomeA11y && key == kHighContrast) {
        m_gnomeHighContrast = asBool(value);
    } else {
        // The signal also reports settings that were not asked for; they end here.
        return false;
    }
    return true;
}

void PortalAccessibilitySettings::publish(bool reduceMotionBefore, bool reduceTransparencyBefore)
{
    // Compares the wishes, not the raw values: a KDE factor going from 1 to 0.5 emits nothing,
    // from 0.5 to 0 it does, unless GNOME already asks for reduced motion.
    if (reduceMotionBefore != reduceMotion() || reduceTransparencyBefore != reduceTransparency())
        Q_EMIT changed();
}

} // namespace mirovane::platform
