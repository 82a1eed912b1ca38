/*
 * Runs the notch bar as two flags, visible and expanded, from which the panel's frame is derived.
 * Switching on creates and configures the panel, sets its frame and then brings it to the front;
 * expanding and collapsing afterwards change the flag and the frame at different moments. At most
 * one delayed shrink is pending, and each new switch or change of expansion cancels it first.
 */
#include "prompter/notch_controller.h"

#include "app/app_model.h"
#include "platform/screen/screen_layer.h"
#include "prompter/notch_placement.h"

#include <QCoreApplication>

namespace mirovane {

NotchController::NotchController(QObject* parent)
    : QObject(parent)
    , scheduler_(NotchScheduler::timers())
{
}

NotchController::~NotchController()
{
    cancelResize();
}

void NotchController::setPanelFactory(PanelFactory factory)
{
    factory_ = std::move(factory);
}

void NotchController::setScreenLayer(std::shared_ptr<platform::ScreenLayer> screens)
{
    screens_ = std::move(screens);
}

void NotchController::setScheduler(std::shared_ptr<NotchScheduler> scheduler)
{
    // A ticket means something only to the scheduler that issued it, so it is cancelled before
    // that one is replaced.
    cancelResize();
    scheduler_ = scheduler ? std::move(scheduler) : NotchScheduler::timers();
}

void NotchController::setEnabled(bool enabled, AppModel& model)
{
    model_ = &model;
    model.updateSettings([enabled](PrompterSettings& settings) { settings.notchEnabled = enabled; });
    model.scheduleSave();
    cancelResize();

    if (!enabled) {
        if (panel_)
            panel_->orderOut();
        setExpandedValue(false);
        setVisible(false);
        return;
    }
    // For a bar already shown, this sets the frame for the current state at once, which also makes
    // up for a shrink cancelled above.
    if (visible_) {
        refreshGeometry();
        return;
    }

    const PrompterSettings& settings = model.settings();
    // Set before the flag, since a listener to expandedChanged may read animation() during the
    // signal.
    animation_ = springAnimation;
    setExpandedValue(settings.notch.alwaysExpanded);
    if (!panel_ && factory_)
        panel_ = factory_();
    if (panel_) {
        const bool hidden = model.screenSharingPrivacyEnabled() && settings.hideFromScreenSharing;
        panel_->configure(QCoreApplication::translate("NotchController", "Mirovane Notch-Leiste"),
            hidden ? platform::SharingType::none : platform::SharingType::readOnly);
        panel_->setContent(model, *this, QSizeF(settings.notch.width, height(expanded_)));
    }
    setVisible(true);
    // Needs visible_ to be true already, or it returns without doing anything; it precedes
    // orderFront so that the panel comes up in its place.
    refreshGeometry();
    if (panel_)
        panel_->orderFront();
}

void NotchController::refreshGeometry(std::optional<bool> expanded)
{
    if (!visible_ || !model_ || !panel_ || !screens_)
        return;
    const NotchSettings& notch = model_->settings().notch;
    const std::shared_ptr<platform::PlatformWindow> window = model_->mainWindow();
    const std::optional<platform::ScreenInfo> screen = NotchPlacement::chooseScreen(
        notch.preferMacBook, screens_->screens(), screens_->screenOf(window.get()), screens_->mainScreen());
    if (!screen)
        return;
    // The argument lets the frame be sized for a state that expanded_ has not reached yet.
    const bool state = expanded.value_or(expanded_);
    panel_->setFrame(NotchPlacement::frame(*screen, notch.width, height(state)));
}

double NotchController::height(bool expanded) const
{
    // model_ becomes null when the model is destroyed; the height is then asked for without
    // settings.
    return NotchPlacement::height(model_ ? &model_->settings().notch : nullptr, expanded);
}

void NotchController::setExpanded(bool expanded, bool reduceMotion)
{
    if (!visible_ || !model_)
        return;
    // With alwaysExpanded a request to collapse becomes a target of true, so an open bar returns
    // at the next check.
    const bool target = expanded || model_->settings().notch.alwaysExpanded;
    if (target == expanded_)
        return;
    cancelResize();
    // The panel grows before the opening animation and shrinks only after the closing one.
    if (target)
        refreshGeometry(true);
    animation_ = reduceMotion ? reducedAnimation : springAnimation;
    setExpandedValue(target);
    // expanded_ is already false here while the frame is still tall; the task shrinks it after
    // 0.65 s, or 0.14 s with reduced motion.
    if (!target) {
        resizeTask_ = scheduler_->schedule(
            reduceMotion ? reducedShrinkDelay : shrinkDelay, [guard = QPointer<NotchController>(this)] {
                if (!guard)
                    return;
                // Cleared first, so that shrinkPending() turns false and no later cancel uses a
                // ticket that has already run.
                guard->resizeTask_ = 0;
                if (guard->visible_ && !guard->expanded_)
                    guard->refreshGeometry();
            });
    }
}

void NotchController::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    Q_EMIT visibleChanged();
}

void NotchController::setExpandedValue(bool expanded)
{
    if (expanded_ == expanded)
        return;
    expanded_ = expanded;
    Q_EMIT expandedChanged();
}

void NotchController::cancelResize()
{
    if (resizeTask_ != 0 && scheduler_)
        scheduler_->cancel(resizeTask_);
    // Zero stands for no pending task, so calling this repeatedly does no harm.
    resizeTask_ = 0;
}

} // namespace mirovane
