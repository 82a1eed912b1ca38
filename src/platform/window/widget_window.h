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

private:
    QPointer<QWidget> m_widget;
    SharingType m_sharingType = SharingType::readOnly;
};

} // namespace mirovane::platform
