#pragma once

#include "model/text_range.h"
#include "speech/speech_follower.h"

#include <QString>
#include <optional>

namespace mirovane {

// Stands between the follower and the reading position: a forward jump of more than a few words
// is taken only when the next transcript that moves the follower confirms it by going on from
// there. Short common word pairs ("to the", "an ill") are misheard often and stand many times in a
// script; a presenter who really skips a passage goes on matching at the new place, a misheard
// pair does not. An unconfirmed jump leaves the follower exactly as it was before it.
class FollowGuard {
public:
    // Steps of at most maxStep words pass at once; 0 lets every step pass.
    explicit FollowGuard(qsizetype maxStep = defaultMaxStep);

    static constexpr qsizetype defaultMaxStep = 4;

    // The follower's follow(), with far forward jumps held until confirmed.
    std::optional<TextRange> follow(SpeechFollower& follower, const QString& transcript);

    // Forgets a held jump; after the follower was moved by other means or rebuilt.
    void reset() { m_held.reset(); }

    // The cursor a held jump would reach, while one is held.
    std::optional<qsizetype> held() const { return m_held; }

private:
    qsizetype m_maxStep;
    std::optional<qsizetype> m_held;
};

} // namespace mirovane
