/*
 * Answers which accessibility settings and user defaults apply when a glass piece draws. A lookup
 * climbs from the widget through its parents for settings stored on them as a dynamic property,
 * then turns to the process-wide ones, then to a built-in fallback. The process-wide values share
 * one State, made on first use and not locked.
 */
#include "shell/glass/glass_environment.h"

#include "platform/accessibility/fixed_accessibility_settings.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace mirovane {

namespace {

constexpr char kOwnSettings[] = "mirovaneGlassAccessibility";

struct State {
    platform::FixedAccessibilitySettings fallback;
    // Guarded, so settings destroyed elsewhere read as null and lookups go back to the fallback.
    QPointer<platform::AccessibilitySettings> global;
    QMetaObject::Connection repaint;
    platform::Defaults* defaults = nullptr;
};

State& state()
{
    static State instance;
    return instance;
}

void repaintAll()
{
    // Children paint inside their window's dirty region, so the windows are enough.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

} // namespace

void GlassEnvironment::setAccessibility(platform::AccessibilitySettings* settings)
{
    State& current = state();
    // The previous settings are let go first; otherwise their changes would go on repainting every
    // window.
    QObject::disconnect(current.repaint);
    current.global = settings;
    if (settings)
        current.repaint = QObject::connect(settings, &platform::AccessibilitySettings::changed, settings, &repaintAll);
    repaintAll();
}

platform::AccessibilitySettings& GlassEnvironment::accessibility()
{
    State& current = state();
    if (current.global)
        return *current.global;
    return current.fallback;
}

void GlassEnvironment::setAccessibility(QWidget* root, platform::AccessibilitySettings* settings)
{
    if (!root)
        return;
    // Stored as QObject* because the lookup reads that type back. A null pointer still makes a
    // valid variant, which the cast there turns away, so the search goes on to the parents.
    root->setProperty(kOwnSettings, QVariant::fromValue(static_cast<QObject*>(settings)));
    if (settings) {
        QPointer<QWidget> guarded(root);
        QObject::connect(settings, &platform::AccessibilitySettings::changed, root, [guarded] {
            if (guarded)
                guarded->update();
        });
    }
    root->update();
}

platform::AccessibilitySettings& GlassEnvironment::accessibility(const QWidget* widget)
{
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        const QVariant own = at->property(kOwnSettings);
        if (!own.isValid())
            continue;
        if (auto* settings = qobject_cast<platform::AccessibilitySettings*>(own.value<QObject*>()))
            return *settings;
    }
    return accessibility();
}

bool GlassEnvironment::reduceTransparency(const QWidget* widget)
{
    return accessibility(widget).reduceTransparency();
}

bool GlassEnvironment::reduceMotion(const QWidget* widget)
{
    return accessibility(widget).reduceMotion();
}

void GlassEnvironment::setDefaults(platform::Defaults* defaults)
{
    // A plain pointer, unlike the guarded settings: the defaults must outlive their use or be set
    // back to null.
    state().defaults = defaults;
}

platform::Defaults* GlassEnvironment::defaults()
{
    return state().defaults;
}

} // namespace mirovane
