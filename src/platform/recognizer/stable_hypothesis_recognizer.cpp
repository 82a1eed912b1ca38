/*
 * Wraps another recognizer and filters its partial results, comparing each with the one before it.
 * The memory for that comparison is made anew by every start, so tasks do not influence each
 * other.
 */
#include "platform/recognizer/stable_hypothesis_recognizer.h"

#include <QStringList>

namespace mirovane::platform {

StableHypothesisRecognizer::StableHypothesisRecognizer(std::shared_ptr<PlatformRecognizer> inner)
    : m_inner(std::move(inner))
{
}

bool StableHypothesisRecognizer::supportsOnDevice(const QString& locale)
{
    return m_inner->supportsOnDevice(locale);
}

// Compares whole words, case included: "we went to" followed by "we went too far" settles "we
// went". The first hypothesis of a task has nothing before it and settles nothing.
QString StableHypothesisRecognizer::settledPart(const QString& previous, const QString& current)
{
    const QStringList before = previous.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList now = current.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype agreed = 0;
    while (agreed < before.size() && agreed < now.size() && before.at(agreed) == now.at(agreed))
        ++agreed;
    return now.mid(0, agreed).join(QLatin1Char(' '));
}

PlatformRecognizer::Started StableHypothesisRecognizer::start(
    const QString& locale, const QStringList& contextualStrings, Handler handler)
{
    // One task answers from one thread at a time, so its memory needs no lock.
    struct Memory {
        // The last raw hypothesis, kept even when nothing was passed on.
        QString previous;
        // The last text handed on, which stops repeats; a shorter settled text differs from it and
        // does pass.
        QString passed;
    };
    auto memory = std::make_shared<Memory>();
    return m_inner->start(locale, contextualStrings,
        [memory, handler = std::move(handler)](std::optional<RecognitionResult> result, std::optional<QString> error) {
            if (!result || result->final) {
                handler(std::move(result), std::move(error));
                return;
            }
            const QString settled = settledPart(memory->previous, result->text);
            memory->previous = result->text;
            // Nothing new to tell, but an error that came along must still reach the handler.
            if (settled.isEmpty() || settled == memory->passed) {
                if (error)
                    handler(std::nullopt, std::move(error));
                return;
            }
            memory->passed = settled;
            handler(RecognitionResult { settled, false }, std::move(error));
        });
}

void StableHypothesisRecognizer::setScriptContext(const QString& readingText)
{
    m_inner->setScriptContext(readingText);
}

} // namespace mirovane::platform
