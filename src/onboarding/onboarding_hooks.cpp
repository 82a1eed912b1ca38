/*
 * Links the onboarding hub and the guided tour to the main window's layout. Hub requests open the
 * onboarding or set the tour's first step after a delay, and every step change goes to apply().
 * The first valid step records the layout, later steps only open what they point at, and leaving
 * the steps restores the record once.
 */
#include "onboarding/onboarding_hooks.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding.h"

#include <QPointer>
#include <QTimer>

namespace mirovane {

OnboardingHooks::OnboardingHooks(AppModel& model, GlassUIState& ui, GuidedTour& tour, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_ui(ui)
    , m_tour(tour)
{
    Onboarding& hub = Onboarding::hub();
    connect(&hub, &Onboarding::openRequested, this, [this] {
        if (m_open)
            m_open();
    });
    connect(&hub, &Onboarding::startTourRequested, this, [this] {
        // Never cancelled: two requests in quick succession both set the first step.
        QPointer<GuidedTour> tour(&m_tour);
        // The tour is the timer's context object, so the call is dropped if the tour is destroyed
        // within the 300 ms.
        QTimer::singleShot(300, &m_tour, [tour] {
            if (tour)
                tour->setStepIndex(0);
        });
    });
    connect(&m_tour, &GuidedTour::stepIndexChanged, this, [this] { apply(m_tour.stepIndex()); });
}

void OnboardingHooks::apply(std::optional<int> step)
{
    if (step && *step >= 0 && *step < m_tour.stepCount()) {
        // Recorded once per tour, before the first change. Saving again at step 2 would take a
        // panel opened by step 1 for the user's own choice.
        if (!m_saved) {
            m_saved = Layout { m_model.settings().leftPanelVisible, m_model.settings().rightPanelVisible,
                m_ui.ringLight() };
        }
        switch (m_tour.steps()[*step].target) {
        case TourTarget::ringLight:
            m_ui.setRingLight(true);
            break;
        case TourTarget::inspector:
            m_model.updateSettings([](PrompterSettings& s) { s.rightPanelVisible = true; });
            m_model.scheduleSave();
            break;
        case TourTarget::scripts:
            m_model.updateSettings([](PrompterSettings& s) { s.leftPanelVisible = true; });
            m_model.scheduleSave();
            break;
        default:
            break;
        }
        return;
    }
    // No step, or one out of range, ends the tour; without a record there is nothing to put back.
    if (!m_saved)
        return;
    const Layout saved = *m_saved;
    // Emptied so that the next tour records the layout afresh, including changes made in between.
    m_saved.reset();
    m_model.updateSettings([&](PrompterSettings& s) { s.leftPanelVisible = saved.left; });
    m_model.scheduleSave();
    m_model.updateSettings([&](PrompterSettings& s) { s.rightPanelVisible = saved.right; });
    m_model.scheduleSave();
    m_ui.setRingLight(saved.ring);
}

} // namespace mirovane
