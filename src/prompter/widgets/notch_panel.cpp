/*
 * Hosts the notch bar's text view in a top-level window and keeps the two the same size.
 * setContent() swaps the view and ties it to the accessibility settings; setFrame() moves and
 * sizes the window, and the resize event hands the new size on to the view.
 */
#include "prompter/widgets/notch_panel.h"

#include "platform/accessibility/accessibility_settings.h"
#include "prompter/widgets/notch_text_view.h"
#include "shell/glass/glass_environment.h"

#include <cmath>

namespace mirovane {

NotchPanel::NotchPanel()
    : QWidget(nullptr,
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
            | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // The panel has no say in whether the application quits once its last window closes.
    setAttribute(Qt::WA_QuitOnClose, false);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::configure(const QString& title, platform::SharingType sharing)
{
    setWindowTitle(title);
    sharing_ = sharing;
}

void NotchPanel::setContent(AppModel& model, NotchController& controller, QSizeF size)
{
    // The old view may be the one whose button asked for this; it goes once its handler returned.
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    view_ = new NotchTextView(model, controller, this);
    // The desktop's wish for less motion, followed while the view lives.
    platform::AccessibilitySettings& accessibility = GlassEnvironment::accessibility();
    // The signal reports later changes only, so the current value is applied first.
    view_->setReduceMotion(accessibility.reduceMotion());
    // With the view as context the connection ends when it is destroyed, so the captured pointer
    // is not used afterwards.
    connect(&accessibility, &platform::AccessibilitySettings::changed, view_,
        [view = view_, &accessibility] { view->setReduceMotion(accessibility.reduceMotion()); });
    view_->setGeometry(0, 0, int(std::ceil(size.width())), int(std::ceil(size.height())));
    view_->show();
}

void NotchPanel::setFrame(const QRectF& frame)
{
    // Position rounds to nearest and size rounds up: x 10.4 and width 200.2 become 10 and 201,
    // which frame() then returns.
    setGeometry(QRect(int(std::lround(frame.x())), int(std::lround(frame.y())), int(std::ceil(frame.width())),
        int(std::ceil(frame.height()))));
    update();
}

QRectF NotchPanel::frame() const
{
    return QRectF(geometry());
}

void NotchPanel::orderFront()
{
    show();
    raise();
}

void NotchPanel::orderOut()
{
    hide();
}

void NotchPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (view_)
        view_->setGeometry(rect());
}

} // namespace mirovane
