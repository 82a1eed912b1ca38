#pragma once

#include "prompter/notch_control.h"
#include "prompter/notch_panel_host.h"
#include "prompter/notch_scheduler.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace mirovane {

class AppModel;

namespace platform {
class ScreenLayer;
}

// Owner of the notch bar: switches it on and off, keeps the setting notchEnabled in step,
// places the panel at the top edge of the chosen screen and sizes it for the collapsed and the
// expanded state. The panel is made on the first switch-on and kept for the rest of the run.
// Main thread only.
class NotchController final : public QObject, public NotchControl {
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)

public:
    // How the change of `expanded` is animated.
    struct Animation {
        enum class Curve { easeOut, spring };
        Curve curve = Curve::spring;
        double duration = 0.46; // easeOut: its length; spring: its response
        double dampingFraction = 0.82; // spring only

        bool operator==(const Animation&) const = default;
    };
    static constexpr Animation reducedAnimation { Animation::Curve::easeOut, 0.12, 1.0 };
    static constexpr Animation springAnimation { Animation::Curve::spring, 0.46, 0.82 };
    // The shrink after a collapse waits for the closing animation.
    static constexpr double shrinkDelay = 0.65;
    static constexpr double reducedShrinkDelay = 0.14;

    using PanelFactory = std::function<std::unique_ptr<NotchPanelHost>()>;

    explicit NotchController(QObject* parent = nullptr);
    ~NotchController() override;

    // Wiring by the application: where panels come from, the screens and the deferred work.
    // Without a panel factory the bar is never shown but the setting is still stored.
    void setPanelFactory(PanelFactory factory);
    void setScreenLayer(std::shared_ptr<platform::ScreenLayer> screens);
    platform::ScreenLayer* screenLayer() const { return screens_.get(); }
    void setScheduler(std::shared_ptr<NotchScheduler> scheduler);
    NotchScheduler& scheduler() const { return *scheduler_; }

    void setEnabled(bool enabled, AppModel& model) override;
    platform::PlatformWindow* panel() override { return panel_.get(); }

    // Places and sizes the panel on its screen; without an argument `expanded` decides the height.
    void refreshGeometry(std::optional<bool> expanded = std::nullopt);
    double height(bool expanded) const;
    // Opens or closes the transport row; pinned bars stay open.
    void setExpanded(bool expanded, bool reduceMotion);

    bool visible() const { return visible_; }
    bool expanded() const { return expanded_; }
    // The animation of the last change of `expanded`.
    Animation animation() const { return animation_; }
    // A shrink after a collapse is pending.
    bool shrinkPending() const { return resizeTask_ != 0; }

Q_SIGNALS:
    void visibleChanged();
    void expandedChanged();

private:
    void setVisible(bool visible);
    void setExpandedValue(bool expanded);
    void cancelResize();

    bool visible_ = false;
    bool expanded_ = false;
    std::unique_ptr<NotchPanelHost> panel_;
    NotchScheduler::Ticket resizeTask_ = 0;
    QPointer<AppModel> model_;
    PanelFactory factory_;
    std::shared_ptr<platform::ScreenLayer> screens_;
    std::shared_ptr<NotchScheduler> scheduler_;
    Animation animation_ = springAnimation;
};

} // namespace mirovane
