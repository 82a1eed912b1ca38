#pragma once

#include "prompter/notch_panel_host.h"

#include <QPointer>
#include <QWidget>

namespace mirovane {

class NotchTextView;

// The window of the notch bar: a frameless tool window that stays above other windows, is not
// activated when shown and takes no keyboard focus, with a transparent background so that only
// the silhouette is seen. The desktop does not enforce the sharing type or the window's presence
// on every workspace on Linux; the panel keeps the sharing type and reports it.
class NotchPanel final : public QWidget, public NotchPanelHost {
    Q_OBJECT

public:
    NotchPanel();
    ~NotchPanel() override;

    void configure(const QString& title, platform::SharingType sharing) override;
    void setContent(AppModel& model, NotchController& controller, QSizeF size) override;
    void setFrame(const QRectF& frame) override;
    QRectF frame() const override;
    void orderFront() override;
    void orderOut() override;

    platform::SharingType sharingType() const override { return sharing_; }
    void setSharingType(platform::SharingType type) override { sharing_ = type; }
    // The bar never goes full screen.
    void toggleFullScreen() override { }

    NotchTextView* view() const { return view_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<NotchTextView> view_;
    platform::SharingType sharing_ = platform::SharingType::readOnly;
};

} // namespace mirovane
