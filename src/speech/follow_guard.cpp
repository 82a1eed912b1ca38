#include "speech/follow_guard.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace mirovane {

namespace {

// How far ahead of the cursor a copy of a run still stands near it: as far as the follower looks.
constexpr double farthestCopy = 60;

} // namespace

FollowGuard::FollowGuard()
    : FollowGuard(Rules())
{
}

FollowGuard::FollowGuard(Rules rules)
    : m_rules(rules)
{
}

qsizetype FollowGuard::runEndingAt(const SpeechFollower& follower, const QStringList& spoken, qsizetype end)
{
    const QList<SpeechFollower::Word>& words = follower.words();
    qsizetype n = 0;
    while (n < spoken.size() && n < end && spoken.at(spoken.size() - 1 - n) == words.at(end - 1 - n).value)
        ++n;
    return n;
}

qsizetype FollowGuard::run(const SpeechFollower& follower, const QString& transcript)
{
    return runEndingAt(follower, SpeechFollower::values(transcript), follower.cursor());
}

std::optional<TextRange> FollowGuard::follow(SpeechFollower& follower, const QString& transcript, double seconds)
{
    if (m_rules.maxStep <= 0)
        return follower.follow(transcript);
    const QStringList spoken = SpeechFollower::values(transcript);
    const QStringList heard = std::exchange(m_heard, spoken);
    const SpeechFollower before = follower;
    const std::optional<TextRange> range = follower.follow(transcript);
    if (!range)
        return range;
    const qsizetype from = before.cursor();
    const qsizetype to = follower.cursor();
    const qsizetype step = to - from;
    if (step >= 0 ? step <= m_rules.maxStep : !m_rules.holdBack) {
        moved(seconds);
        return range;
    }
    const double readable = std::max(0.0, m_rules.wordsPerSecond * (seconds - m_lastMove));
    const bool plausible = step > 0 && double(step - m_rules.maxStep) <= readable;
    qsizetype matched = runEndingAt(follower, spoken, to);
    if (m_rules.nearCopies && matched >= 2) {
        // Where the speaker can be: a little behind the cursor (a revised transcript), up to as
        // far as they can have read since it last moved. A copy ends there and may begin
        // anywhere before, but never within the run at the new place.
        const QList<SpeechFollower::Word>& words = follower.words();
        const qsizetype firstEnd = std::max<qsizetype>(1, from - m_rules.maxStep);
        qsizetype lastEnd = std::min<qsizetype>(
            words.size(), from + m_rules.maxStep + qsizetype(std::min(readable, double(farthestCopy))));
        // A follower that fell behind before its last move leaves the speaker further ahead
        // still: on the way to a jump ahead, every copy counts.
        if (to > lastEnd)
            lastEnd = to - 1;
        const qsizetype runStart = to - matched;
        const qsizetype runFirstSpoken = spoken.size() - matched;
        // Words the last transcript had in the same place were heard already; a recognizer that
        // takes back its last words sends them again.
        qsizetype again = 0;
        while (again < spoken.size() && again < heard.size() && spoken.at(again) == heard.at(again))
            ++again;
        // The longest piece of the run with a copy there; a single word stands anywhere. Behind
        // the cursor the speaker has been already: a copy there counts when it is as long as a
        // run that takes a jump, or when its words were heard already.
        qsizetype shared = 0;
        for (qsizetype end = firstEnd; end <= lastEnd && shared < matched; ++end) {
            for (qsizetype spokenEnd = runFirstSpoken + 1; spokenEnd <= spoken.size(); ++spokenEnd) {
                qsizetype n = 0;
                for (;;) {
                    const qsizetype word = end - 1 - n;
                    const qsizetype heard = spokenEnd - 1 - n;
                    if (word < 0 || heard < runFirstSpoken || (word >= runStart && word < to)
                        || words.at(word).value != spoken.at(heard))
                        break;
                    ++n;
                }
                if (end > from || n >= m_rules.takeRun || spokenEnd <= again)
                    shared = std::max(shared, n);
            }
        }
        if (shared >= 2)
            matched -= shared;
    }
    if (matched >= m_rules.takeRun || (plausible && matched >= m_rules.plausibleRun)) {
        moved(seconds);
        return range;
    }
    m_held = to;
    follower = before;
    return std::nullopt;
}

} // namespace mirovane
