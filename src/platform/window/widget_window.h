#pragma once

#include "platform/window/platform_window.h"

#include <QPointer>
#include <QWidget>

namespace mirovane::platform {

// A widget's top-level window behind the core's window interface.
class WidgetWindow final : public PlatformWindow {
public:
    explicit WidgetWindow(QWidget* widget);

    SharingType sharingType() const override;
    void setSharingType(SharingType type) override;
    void toggleFullScreen() override;

    // The wrapped widget, or nullptr once it is gone.
    QWidget* widget() const { return m_widget; }

    // Title-bar choices the desktop does not take from a program; kept so they can be reported.
    struct Chrome {
        bool fullSizeContentView = false;
        bool titlebarTransparent = false;
        bool titleVisible = true;
        int level = 0; // 0: a normal window
    };
    const Chrome& chrome() const { return m_chrome; }
    void setChrome(const Chrome& chrome) { m_chrome = chrome; }

private:
    QPointer<QWidget> m_widget;
    SharingType m_sharingType = SharingType::readOnly;
    Chrome m_chrome;
};

} // namespace mirovane::platform
