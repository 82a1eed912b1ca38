#include "speech/voice_command_matcher.h"

#include "speech/speech_follower.h"

#include <QStringList>
#include <algorithm>

namespace mirovane {

namespace {

QStringList wordValues(const QString& text)
{
    QStringList values;
    for (const SpeechFollower::Word& word : SpeechFollower::tokenize(text))
        values.append(word.value);
    return values;
}

} // namespace

bool VoiceCommandMatcher::matches(const QString& phrase, const QString& transcript)
{
    const QStringList wanted = wordValues(phrase);
    if (wanted.isEmpty())
        return false;
    const QStringList heard = wordValues(transcript);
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
