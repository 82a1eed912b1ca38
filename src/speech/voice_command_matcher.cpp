/*
 * Folds phrase and transcript into word lists and looks for the phrase as an unbroken run of whole
 * words.
 */
#include "speech/voice_command_matcher.h"

#include "speech/speech_follower.h"

#include <QStringList>
#include <algorithm>

namespace mirovane {

bool VoiceCommandMatcher::matches(const QString& phrase, const QString& transcript)
{
    const QStringList wanted = SpeechFollower::values(phrase);
    // std::search finds an empty sequence at once, so a phrase without words would otherwise match
    // every transcript.
    if (wanted.isEmpty())
        return false;
    const QStringList heard = SpeechFollower::values(transcript);
    if (heard.size() < wanted.size())
        return false;
    QString key = wanted.join(u' ');
    if (m_fired.contains(key))
        return false;
    const auto found = std::search(heard.cbegin(), heard.cend(), wanted.cbegin(), wanted.cend());
    if (found == heard.cend())
        return false;
    m_fired.insert(std::move(key));
    return true;
}

} // namespace mirovane
