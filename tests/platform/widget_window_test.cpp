/*
 * Checks the window wrapper on plain widgets: its sharing type, full screen, and a widget deleted
 * before its wrapper.
 */
#include "platform/window/widget_window.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace mirovane::platform;

TEST(WidgetWindow, KeepsTheSharingTypeItIsGiven)
{
    QWidget widget;
    WidgetWindow window(&widget);
    EXPECT_EQ(window.sharingType(), SharingType::readOnly);
    window.setSharingType(SharingType::none);
    EXPECT_EQ(window.sharingType(), SharingType::none);
}

TEST(WidgetWindow, TogglesFullScreenOfTheTopLevelWindow)
{
    QWidget top;
    auto* child = new QWidget(&top);
    top.show();
    WidgetWindow window(child);
    // The wrapper was given the child, yet the toggle has to act on the window around it.
    window.toggleFullScreen();
    EXPECT_TRUE(top.isFullScreen());
    window.toggleFullScreen();
    EXPECT_FALSE(top.isFullScreen());
}

TEST(WidgetWindow, AGoneWidgetIsIgnored)
{
    auto* widget = new QWidget;
    WidgetWindow window(widget);
    delete widget;
    // The widget is gone here, so the wrapper must notice that rather than follow a dangling
    // pointer.
    window.toggleFullScreen();
    EXPECT_EQ(window.sharingType(), SharingType::readOnly);
}
