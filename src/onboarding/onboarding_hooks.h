#pragma once

#include <QObject>
#include <functional>
#include <optional>

namespace mirovane {

class AppModel;
class GlassUIState;
class GuidedTour;

// Ties the main window to the onboarding and the tour: opens the onboarding window on request,
// starts the tour 0.3 s after it is asked for, opens the columns and the ring light a step points
// at, and puts them back as they were when the tour ends. Main thread.
class OnboardingHooks : public QObject {
    Q_OBJECT

public:
    OnboardingHooks(AppModel& model, GlassUIState& ui, GuidedTour& tour, QObject* parent = nullptr);

    // What opens (or raises and activates) the onboarding window.
    void setOpenOnboarding(std::function<void()> open) { m_open = std::move(open); }

    // Follows the tour's step; called on every change of it.
    void apply(std::optional<int> step);

    struct Layout {
        bool left = false;
        bool right = false;
        bool ring = false;
    };
    const std::optional<Layout>& saved() const { return m_saved; }

private:
    AppModel& m_model;
    GlassUIState& m_ui;
    GuidedTour& m_tour;
    std::function<void()> m_open;
    std::optional<Layout> m_saved;
};

} // namespace mirovane
