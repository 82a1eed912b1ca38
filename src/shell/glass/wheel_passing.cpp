#include "shell/glass/wheel_passing.h"

#include <QEvent>
#include <QWidget>

namespace mirovane {

namespace {

class WheelPasser final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        const auto* control = static_cast<QWidget*>(watched);
        if (control->hasFocus())
            return false;
        // Handled here but not accepted: the application hands it to the parents in turn.
        event->ignore();
        return true;
    }
};

} // namespace

void passWheelUnlessFocused(QWidget* control)
{
    if (!control)
        return;
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelPasser(control));
}

} // namespace mirovane
