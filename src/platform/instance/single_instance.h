#pragma once

#include <functional>

namespace mirovane::platform {

// Keeps Mirovane to one running process per user, so that two of them never write the same
// library: a later start asks the running one to come forward and then ends.
class SingleInstance {
public:
    enum class Claim {
        first, // this process runs the program
        handedOver, // the running one took over; this process ends with success
        unanswered, // one runs but did not answer; this process ends without starting
    };

    virtual ~SingleInstance() = default;

    // Becomes the running instance or hands over to the one that runs. Call once, before the
    // library is read.
    virtual Claim claim() = 0;

    // Called on the main thread of the running instance whenever a later start hands over.
    virtual void setOnHandOver(std::function<void()> callback) = 0;
};

} // namespace mirovane::platform
