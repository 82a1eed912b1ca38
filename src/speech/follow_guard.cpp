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

std::optional<TextRange> FollowGuard::follow(SpeechFollower& follower, const QString& transcript)
{
    if (m_rules.maxStep <= 0)
        return follower.follow(transcript);
    const SpeechFollower before = follower;
    const std::optional<TextRange> range = follower.follow(transcript);
    if (!range)
        return range;
    const qsizetype reached = follower.cursor();
    if (reached - before.cursor() <= m_rules.maxStep) {
        m_held.reset();
        return range;
    }
    const qsizetype matched = run(follower, transcript);
    const bool continues = m_held && reached > *m_held && reached <= *m_held + m_rules.maxStep;
    if (matched >= m_rules.takeRun || (continues && matched >= m_rules.confirmRun)) {
        m_held.reset();
        return range;
    }
    m_held = reached;
    follower = before;
    return std::nullopt;
}

} // namespace mirovane
