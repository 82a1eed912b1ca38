#pragma once

#include "model/text_range.h"
#include "speech/speech_follower.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace mirovane {

// Stands between the follower and the reading position. Short common word pairs ("to the", "an
// ill") are misheard often and stand many times in a script, and the follower takes such a pair
// anywhere in its window. So a jump of more than a few words ahead, and any jump back, is held
// until a transcript ends in a long run of the script's words up to the new place; a presenter
// who really skipped or started again goes on reading there and soon gives that run. A held jump
// leaves the follower exactly as it was before it.
//
// Scripts repeat themselves: sentences open alike, a refrain comes back, the last sentence is the
// first one. A run found far away may stand just as well where the speaker is, and then it says
// nothing about a jump. Only the words of the run beyond what the script has at or near the
// current place count; a recognizer that revises its last words, or hears the far copy's one
// different word, gets no far jump from the words both copies share.
class FollowGuard {
public:
    struct Rules {
        // Steps of at most this many words ahead pass at once; 0 lets every step pass.
        qsizetype maxStep = 4;
        // Words in a row, up to the new place, that take a held jump; beyond as many as also
        // stand in a row at or near the current place.
        qsizetype takeRun = 4;
        // A stalled follower falls behind a speaker who reads on: a jump no longer than a reader
        // gets in the time since the follower last moved, at this many words a second, needs
        // only a run of plausibleRun words. 0 words a second: never.
        double wordsPerSecond = 2.5;
        qsizetype plausibleRun = 2;
        // Jumps back (the follower's restart detection) are held like far jumps ahead.
        bool holdBack = true;
        // Counts a run against the script at and near the current place: from maxStep words
        // behind it to as far ahead as the speaker can have read, and on to the new place.
        bool nearCopies = true;
    };

    FollowGuard();
    explicit FollowGuard(Rules rules);

    // The follower's follow(), with far jumps held; seconds is the time of the transcript on a
    // clock that runs while the speaker reads.
    std::optional<TextRange> follow(SpeechFollower& follower, const QString& transcript, double seconds = 0);

    // Forgets a held jump and restarts the stall time; after the follower was moved by other
    // means or rebuilt.
    void reset(double seconds = 0)
    {
        moved(seconds);
        m_heard.clear();
    }

    // The cursor the last held jump would have reached, until the follower moves.
    std::optional<qsizetype> held() const { return m_held; }

    // How many of the transcript's last words equal the script's words just before the cursor.
    static qsizetype run(const SpeechFollower& follower, const QString& transcript);
    // How many of the spoken words' last ones equal the script's words just before end.
    static qsizetype runEndingAt(const SpeechFollower& follower, const QStringList& spoken, qsizetype end);

private:
    void moved(double seconds)
    {
        m_held.reset();
        m_lastMove = seconds;
    }

    Rules m_rules;
    // The words of the last transcript, also of one whose jump was held.
    QStringList m_heard;
    std::optional<qsizetype> m_held;
    double m_lastMove = 0;
};

} // namespace mirovane
