#include "speech/follow_guard.h"

namespace mirovane {

FollowGuard::FollowGuard(qsizetype maxStep)
    : m_maxStep(maxStep)
{
}

std::optional<TextRange> FollowGuard::follow(SpeechFollower& follower, const QString& transcript)
{
    if (m_maxStep <= 0)
        return follower.follow(transcript);
    const SpeechFollower before = follower;
    const std::optional<TextRange> range = follower.follow(transcript);
    if (!range)
        return range;
    const qsizetype reached = follower.cursor();
    const bool confirms = m_held && reached > *m_held && reached <= *m_held + m_maxStep;
    if (reached - before.cursor() <= m_maxStep || confirms) {
        m_held.reset();
        return range;
    }
    m_held = reached;
    follower = before;
    return std::nullopt;
}

} // namespace mirovane
