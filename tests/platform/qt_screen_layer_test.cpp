/*
 * Compares the screen layer's answers with what Qt itself reports, first for the list of screens
 * and then for the screen a window is on. The expected values come from the running Qt platform,
 * so no fixed screen size is assumed.
 */
#include "fakes/fake_platform_window.h"
#include "platform/screen/qt_screen_layer.h"
#include "platform/window/widget_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace mirovane::platform;

namespace {

// A widget that is also a window of the core, as the application's windows are.
class WindowWidget final : public QWidget, public PlatformWindow {
public:
    // The sharing and full screen members only satisfy the interface; the tests need the widget
    // side.
    SharingType sharingType() const override { return SharingType::readOnly; }
    void setSharingType(SharingType) override { }
    void toggleFullScreen() override { }
};

} // namespace

TEST(QtScreenLayer, ReportsQtsScreensWithoutCameraHousing)
{
    QtScreenLayer layer;
    const QList<ScreenInfo> screens = layer.screens();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());
    // Without a screen the loop below would check nothing.
    ASSERT_FALSE(screens.isEmpty());
    for (const ScreenInfo& screen : screens) {
        EXPECT_DOUBLE_EQ(screen.safeAreaTop, 0);
        EXPECT_FALSE(screen.name.isEmpty());
        // The visible part may equal the whole frame but never reach beyond it.
        EXPECT_TRUE(screen.frame.contains(screen.visibleFrame));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_TRUE(layer.mainScreen().has_value());
    EXPECT_EQ(layer.mainScreen()->frame, QRectF(primary->geometry()));
    EXPECT_EQ(layer.mainScreen()->name, QtScreenLayer::displayName(*primary));
}

TEST(QtScreenLayer, FindsTheScreenOfWidgetWindowsOnly)
{
    QtScreenLayer layer;
    WindowWidget window;
    window.show();
    ASSERT_TRUE(layer.screenOf(&window).has_value());
    EXPECT_EQ(layer.screenOf(&window)->frame, QRectF(window.screen()->geometry()));

    // The application's main window is a widget wrapped for the core.
    QWidget main;
    main.show();
    // Here the window is not a widget itself but refers to one, so the layer has to look inside.
    const WidgetWindow wrapped(&main);
    ASSERT_TRUE(layer.screenOf(&wrapped).has_value());
    EXPECT_EQ(layer.screenOf(&wrapped)->frame, QRectF(main.screen()->geometry()));

    // A core window with no widget behind it has no screen to find, and a null pointer gets the
    // same empty answer.
    test::FakePlatformWindow elsewhere;
    EXPECT_FALSE(layer.screenOf(&elsewhere).has_value());
    EXPECT_FALSE(layer.screenOf(nullptr).has_value());
}
