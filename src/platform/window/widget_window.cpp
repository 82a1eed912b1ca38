/*
 * Adapts a widget's top-level window to the core's interface: the sharing type is merely stored
 * and returned, while full screen acts on the widget.
 */
#include "platform/window/widget_window.h"

namespace mirovane::platform {

WidgetWindow::WidgetWindow(QWidget* widget)
    : m_widget(widget ? widget->window() : nullptr)
{
}

SharingType WidgetWindow::sharingType() const
{
    return m_sharingType;
}

void WidgetWindow::setSharingType(SharingType type)
{
    m_sharingType = type;
}

void WidgetWindow::toggleFullScreen()
{
    // Null if the constructor got no widget or the window has since been destroyed.
    if (!m_widget)
        return;
    if (m_widget->isFullScreen())
        m_widget->showNormal();
    else
        m_widget->showFullScreen();
}

} // namespace mirovane::platform
