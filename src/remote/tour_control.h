#pragma once

#include <QtGlobal>

namespace mirovane {

// What the control commands need of the guided tour: its step count, showing a step, stopping.
class TourControl {
public:
    virtual ~TourControl() = default;

    virtual int stepCount() const = 0;
    virtual void showStep(int index) = 0;
    virtual void stop() = 0;
};

} // namespace mirovane
