#pragma once

#include <QUuid>
#include <optional>

namespace mirovane {

class AppModel;

// The model's one-shot requests (reset, chapter jump, seek, line step) as one canvas sees them:
// each take* answers true once per new request. Main thread.
class ModelRequests {
public:
    enum class Start {
        // The requests the model already holds count as handled, so a canvas made later does
        // not replay them.
        afterCurrent,
        // Each kind counts as new once, whatever the model holds.
        allPending,
    };

    explicit ModelRequests(const AppModel& model, Start start = Start::afterCurrent);

    bool takeReset();
    bool takeNavigation();
    bool takeSeek();
    bool takeLineStep();

private:
    const AppModel& model_;
    std::optional<QUuid> reset_;
    std::optional<QUuid> navigation_;
    std::optional<QUuid> seek_;
    std::optional<QUuid> lineStep_;
};

} // namespace mirovane
