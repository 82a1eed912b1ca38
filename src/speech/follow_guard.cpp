#include "speech/follow_guard.h"

#include <QStringList>

namespace mirovane {

FollowGuard::FollowGuard()
    : FollowGuard(Rules())
{
}

FollowGuard::FollowGuard(Rules rules)
    : m_rules(rules)
{
}

qsizetype FollowGuard::run(const SpeechFollower& follower, const QString& transcript)
{
    const QStringList spoken = SpeechFollower::values(transcript);
    qsizetype n = 0;
    while (n < spoken.size() && n < follower.cursor()
        && spoken.at(spoken.size() - 1 - n) == follower.words().at(follower.cursor() - 1 - n).value)
        ++n;
    return n;
}

std::optional<TextRange> FollowGuard::follow(SpeechFollower& follower, const QString& transcript, double seconds)
{
    if (m_rules.maxStep <= 0)
        return follower.follow(transcript);
    const SpeechFollower before = follower;
    const std::optional<TextRange> range = follower.follow(transcript);
    if (!range)
        return range;
    const qsizetype step = follower.cursor() - before.cursor();
    const bool near = step >= 0 ? step <= m_rules.maxStep : !m_rules.holdBack;
    const qsizetype matched = near ? 0 : run(follower, transcript);
    const bool plausible
        = step > 0 && double(step - m_rules.maxStep) <= m_rules.wordsPerSecond * (seconds - m_lastMove);
    if (near || matched >= m_rules.takeRun || (plausible && matched >= m_rules.plausibleRun)) {
        reset(seconds);
        return range;
    }
    m_held = follower.cursor();
    follower = before;
    return std::nullopt;
}

} // namespace mirovane
