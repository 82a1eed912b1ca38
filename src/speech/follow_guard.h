#pragma once

#include "model/text_range.h"
#include "speech/speech_follower.h"

#include <QString>
#include <optional>

namespace mirovane {

// Stands between the follower and the reading position. Short common word pairs ("to the", "an
// ill") are misheard often and stand many times in a script, and the follower takes such a pair
// anywhere in its window. So a forward jump of more than a few words is taken at once only when
// the transcript ends in a long run of the script's words up to the new place; otherwise it is
// held until the next transcript that moves the follower goes on from there with a shorter run
// of its own. An unconfirmed jump leaves the follower exactly as it was before it.
class FollowGuard {
public:
    struct Rules {
        // Steps of at most this many words pass at once; 0 lets every step pass.
        qsizetype maxStep = 4;
        // Words in a row, up to the new place, that the transcript must end with: to take a far
        // jump at once, and to confirm a held one.
        qsizetype takeRun = 4;
        qsizetype confirmRun = 3;
    };

    FollowGuard();
    explicit FollowGuard(Rules rules);

    // The follower's follow(), with far forward jumps held until confirmed.
    std::optional<TextRange> follow(SpeechFollower& follower, const QString& transcript);

    // Forgets a held jump; after the follower was moved by other means or rebuilt.
    void reset() { m_held.reset(); }

    // The cursor a held jump would reach, while one is held.
    std::optional<qsizetype> held() const { return m_held; }

    // How many of the transcript's last words equal the script's words just before the cursor.
    static qsizetype run(const SpeechFollower& follower, const QString& transcript);

private:
    Rules m_rules;
    std::optional<qsizetype> m_held;
};

} // namespace mirovane
