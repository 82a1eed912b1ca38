#pragma once

#include "platform/recognizer/sphinx_decoder.h"
#include "platform/speech_toolkit/toolkit_outcome.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace mirovane::platform {

// One PocketSphinx utterance after the other over a stream of 16 kHz float samples: the text of
// the stream so far is what earlier utterances ended with followed by the current hypothesis.
// Sphinx ends an utterance on its own at a pause or at the length limit; the stream then goes on
// with the next. Not thread safe.
class SphinxStream {
public:
    // Called whenever the text changes; ended: Sphinx has just closed an utterance.
    using Changed = std::function<void(const QString& text, bool ended)>;

    static Outcome<std::unique_ptr<SphinxStream>> open(std::shared_ptr<const SphinxModel> model);

    Status feed(const std::vector<float>& samples, const Changed& changed);
    Status feed(const float* samples, std::size_t count, const Changed& changed);
    // The text so far; the stream starts afresh.
    QString finish();
    void reset();
    // Words the decoder should know; taken at the start of the next utterance.
    void addWords(const QStringList& words);
    QString text() const;
    // false: each closed utterance is reported and then forgotten, so the text never grows.
    void setAccumulating(bool accumulating) { m_accumulating = accumulating; }

private:
    SphinxStream() = default;

    std::shared_ptr<const SphinxModel> m_model;
    std::unique_ptr<SphinxDecoder> m_decoder;
    bool m_inUtterance = false;
    bool m_accumulating = true;
    QString m_done;
    QString m_current;
    QStringList m_pendingWords;
    std::vector<qint16> m_pcm;
};

} // namespace mirovane::platform
