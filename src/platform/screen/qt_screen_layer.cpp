/*
 * Translates Qt's screens into ScreenInfo values and Qt's screen signals into one change callback.
 * Each query reads Qt afresh and nothing is cached, so a caller that keeps a result has to ask
 * again after a change.
 */
#include "platform/screen/qt_screen_layer.h"

#include "platform/window/widget_window.h"

#include "platform/window/platform_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace mirovane::platform {

namespace {

// Using context as the receiver makes Qt drop these connections when it is destroyed; they also
// end with the screen.
void watchScreen(QScreen* screen, QObject* context, const std::function<void()>& changed)
{
    QObject::connect(screen, &QScreen::geometryChanged, context, [changed] { changed(); });
    QObject::connect(screen, &QScreen::availableGeometryChanged, context, [changed] { changed(); });
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, context, [changed] { changed(); });
}

} // namespace

QString QtScreenLayer::displayName(const QScreen& screen)
{
    // A model made only of blanks counts as none.
    const QString model = screen.model().trimmed();
    if (!model.isEmpty())
        return model;
    if (!screen.name().isEmpty())
        return screen.name();
    // Some platforms name no output; the position in the desktop's list still tells screens apart.
    const qsizetype index = QGuiApplication::screens().indexOf(const_cast<QScreen*>(&screen));
    // The list counts from 0 and the user from 1, so the first screen gets number 1.
    return QCoreApplication::translate("QtScreenLayer", "Bildschirm %1").arg(index + 1);
}

ScreenInfo QtScreenLayer::describe(const QScreen& screen)
{
    ScreenInfo info;
    info.name = displayName(screen);
    info.frame = screen.geometry();
    info.visibleFrame = screen.availableGeometry();
    info.safeAreaTop = 0;
    info.devicePixelRatio = screen.devicePixelRatio();
    return info;
}

QList<ScreenInfo> QtScreenLayer::screens() const
{
    QList<ScreenInfo> result;
    for (const QScreen* screen : QGuiApplication::screens())
        result.append(describe(*screen));
    return result;
}

std::optional<ScreenInfo> QtScreenLayer::mainScreen() const
{
    // There is no focus window while another application has the focus, so the primary screen is
    // the usual answer then.
    if (const QWindow* focus = QGuiApplication::focusWindow(); focus && focus->screen())
        return describe(*focus->screen());
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return describe(*primary);
    return std::nullopt;
}

std::optional<ScreenInfo> QtScreenLayer::screenOf(const PlatformWindow* window) const
{
    const QScreen* screen = nullptr;
    // The wrapper is tried first and ends the search even when it holds no widget. A null window
    // fails all three casts and gives no screen.
    if (const auto* wrapped = dynamic_cast<const WidgetWindow*>(window)) {
        if (const QWidget* widget = wrapped->widget())
            screen = widget->screen();
    } else if (const auto* widget = dynamic_cast<const QWidget*>(window))
        screen = widget->screen();
    else if (const auto* qwindow = dynamic_cast<const QWindow*>(window))
        screen = qwindow->screen();
    if (!screen)
        return std::nullopt;
    return describe(*screen);
}

void QtScreenLayer::watchChanges(QObject* context, std::function<void()> changed)
{
    if (!context || !changed)
        return;
    auto* app = qGuiApp;
    if (!app)
        return;
    // A new screen needs its own geometry connections, made before the callback runs.
    QObject::connect(app, &QGuiApplication::screenAdded, context, [context, changed](QScreen* screen) {
        watchScreen(screen, context, changed);
        changed();
    });
    QObject::connect(app, &QGuiApplication::screenRemoved, context, [changed] { changed(); });
    QObject::connect(app, &QGuiApplication::primaryScreenChanged, context, [changed] { changed(); });
    // Screens already present send no screenAdded signal, so they are connected here.
    for (QScreen* screen : QGuiApplication::screens())
        watchScreen(screen, context, changed);
}

} // namespace mirovane::platform
