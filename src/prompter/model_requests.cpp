/*
 * Detects requests by comparing the model's current id of each kind with the one last taken.
 * Several requests of one kind between two calls therefore count as one, and taking one kind
 * leaves the others pending.
 */
#include "prompter/model_requests.h"

#include "app/app_model.h"

namespace mirovane {

namespace {

bool take(std::optional<QUuid>& seen, const QUuid& current)
{
    // An empty `seen` differs from every id, even a null one, so the first call after allPending
    // returns true.
    if (seen == current)
        return false;
    seen = current;
    return true;
}

} // namespace

ModelRequests::ModelRequests(const AppModel& model, Start start)
    : model_(model)
{
    if (start == Start::afterCurrent) {
        reset_ = model.resetID();
        navigation_ = model.navigationID();
        seek_ = model.seekID();
        lineStep_ = model.lineStepID();
    }
}

bool ModelRequests::takeReset()
{
    return take(reset_, model_.resetID());
}

bool ModelRequests::takeNavigation()
{
    return take(navigation_, model_.navigationID());
}

bool ModelRequests::takeSeek()
{
    return take(seek_, model_.seekID());
}

bool ModelRequests::takeLineStep()
{
    return take(lineStep_, model_.lineStepID());
}

} // namespace mirovane
