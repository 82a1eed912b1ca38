#pragma once

#include <QSet>
#include <QString>

namespace mirovane {

// Finds a spoken command phrase anywhere in a transcript. Every partial result of an utterance
// repeats its text so far, so each phrase fires once until its owner replaces the matcher.
class VoiceCommandMatcher {
public:
    // True when the phrase's words stand next to each other in the transcript and the phrase has
    // not fired yet; a true answer records the phrase as fired.
    bool matches(const QString& phrase, const QString& transcript);

    // The folded words of each fired phrase joined with one blank.
    const QSet<QString>& fired() const { return m_fired; }

private:
    QSet<QString> m_fired;
};

} // namespace mirovane
