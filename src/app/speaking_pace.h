#pragma once

#include <QtGlobal>
#include <optional>

namespace mirovane {

// The presenter's measured speaking rate in words per second, taken over windows of at least
// 30 words and 10 seconds of reading time and smoothed so that each new window weighs one half.
struct SpeakingPace {
    std::optional<double> measured;
    qsizetype anchorWords = 0; // the follower's word count at the anchor
    double anchorSeconds = 0.0; // the reading time at the anchor
    bool anchored = false;

    // One observation of the words followed so far at a reading time.
    void note(qsizetype words, double seconds);
    // The reading position moved by other means than speech; what was measured stays.
    void dropAnchor() { anchored = false; }

    bool operator==(const SpeakingPace&) const = default;
};

} // namespace mirovane
