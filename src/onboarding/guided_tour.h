#pragma once

#include "remote/tour_control.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace mirovane {

// What a tour step points at; the names are the anchors' names and the control server's.
enum class TourTarget {
    stage,
    transport,
    speech,
    camera,
    microphone,
    recording,
    scripts,
    inspector,
    ringLight,
    notch,
    keys
};

QString tourTargetName(TourTarget target);
std::optional<TourTarget> tourTargetFromName(const QString& name);

struct TourStep {
    TourTarget target;
    QString title;
    QString text;
};

// The guided tour over the main window: running while a step is set. Main thread.
class GuidedTour : public QObject, public TourControl {
    Q_OBJECT

public:
    explicit GuidedTour(QObject* parent = nullptr);

    // The one tour the windows and the control server share.
    static GuidedTour& shared();

    const QList<TourStep>& steps() const { return m_steps; }
    std::optional<int> stepIndex() const { return m_stepIndex; }
    // Any value is kept as it is: one outside the steps shows nothing and ends the layout changes.
    void setStepIndex(std::optional<int> index);
    // The step shown: none unless the index lies within the steps.
    const TourStep* current() const;

    // The forward button and a tap on the scrim: the next step, or the end after the last.
    void advance();
    void back();

    int stepCount() const override { return int(m_steps.size()); }
    void showStep(int index) override { setStepIndex(index); }
    void stop() override { setStepIndex(std::nullopt); }

Q_SIGNALS:
    void stepIndexChanged();

private:
    QList<TourStep> m_steps;
    std::optional<int> m_stepIndex;
};

} // namespace mirovane
