/*
 * Cuts a continuous feed of float audio into PocketSphinx utterances and gathers their text.
 * feed() converts the samples to 16 bit, begins an utterance whenever none is open and lets the
 * decoder work through the buffer; finish() closes the open utterance and hands out the text,
 * reset() throws it away. m_inUtterance decides when to begin and when new words may go to the
 * decoder, which happens only between utterances.
 */
#include "platform/speech_toolkit/sphinx_stream.h"

#include "speech/speech_pcm.h"

namespace mirovane::platform {

namespace {

// Sets the space only between two non-empty parts, so an utterance without words leaves no stray
// blank.
QString joinedText(const QString& done, const QString& current)
{
    if (done.isEmpty())
        return current;
    if (current.isEmpty())
        return done;
    return done + QLatin1Char(' ') + current;
}

} // namespace

Outcome<std::unique_ptr<SphinxStream>> SphinxStream::open(std::shared_ptr<const SphinxModel> model)
{
    SphinxDecoder::Limits limits;
    limits.maxUtteranceSeconds = 20;
    // One look at the hypothesis per chunk of the engine.
    limits.hypothesisStepSamples = 4096;
    QString error;
    std::unique_ptr<SphinxDecoder> decoder = SphinxDecoder::createGeneral(*model, limits, &error);
    if (!decoder)
        return toolkitError(error);
    std::unique_ptr<SphinxStream> stream(new SphinxStream);
    // Moved only after createGeneral() has read the model. The stream keeps its share because
    // addWords() needs the model again.
    stream->m_model = std::move(model);
    stream->m_decoder = std::move(decoder);
    return stream;
}

Status SphinxStream::feed(const std::vector<float>& samples, const Changed& changed)
{
    return feed(samples.data(), samples.size(), changed);
}

Status SphinxStream::feed(const float* samples, std::size_t count, const Changed& changed)
{
    // A member, so that its memory is reused from call to call.
    m_pcm.resize(count);
    SpeechPCM::toInt16(samples, qsizetype(count), m_pcm.data());
    qsizetype at = 0;
    while (at < qsizetype(count)) {
        if (!m_inUtterance) {
            // Words that arrived during the last utterance go in now, before begin() opens the
            // next one.
            if (!m_pendingWords.isEmpty()) {
                m_decoder->addWords(*m_model, m_pendingWords);
                m_pendingWords.clear();
            }
            if (!m_decoder->begin())
                return toolkitError(QStringLiteral("PocketSphinx konnte keine Äußerung beginnen."));
            m_inUtterance = true;
        }
        // An utterance may end inside the buffer: if it does after 1500 of 4096 samples, the loop
        // begins a new one with the other 2596.
        const SphinxDecoder::Step step = m_decoder->process(m_pcm.data() + at, qsizetype(count) - at);
        // Moves on by at least one sample, so a step that consumed nothing cannot loop forever.
        at += std::max<qsizetype>(step.consumed, 1);
        switch (step.kind) {
        case SphinxDecoder::Step::Kind::consumed:
            break;
        case SphinxDecoder::Step::Kind::partial:
            m_current = step.text;
            if (changed)
                changed(text(), false);
            break;
        case SphinxDecoder::Step::Kind::final:
            // Cleared before text() is called below, or the utterance would appear twice, as its
            // last partial and as its final text.
            m_current.clear();
            m_inUtterance = false;
            // When accumulating, the callback gets all utterances so far. Otherwise it gets this
            // one alone and m_done stays as it is.
            if (m_accumulating) {
                m_done = joinedText(m_done, step.text);
                if (changed)
                    changed(text(), true);
            } else if (changed) {
                changed(step.text, true);
            }
            break;
        case SphinxDecoder::Step::Kind::failed:
            m_inUtterance = false;
            // The rest of this call's audio is not decoded.
            return toolkitError(QStringLiteral("PocketSphinx konnte das Audio nicht dekodieren."));
        }
    }
    return {};
}

QString SphinxStream::finish()
{
    if (m_inUtterance) {
        m_current = m_decoder->finish();
        m_inUtterance = false;
    }
    // Built before the parts are cleared, so that the next segment starts empty.
    const QString result = text();
    m_done.clear();
    m_current.clear();
    return result;
}

void SphinxStream::reset()
{
    // Words still waiting in m_pendingWords are kept and reach the decoder before the next
    // utterance.
    m_decoder->abandon();
    m_inUtterance = false;
    m_done.clear();
    m_current.clear();
}

void SphinxStream::addWords(const QStringList& words)
{
    m_pendingWords.append(words);
    // During an utterance the words stay queued until feed() begins the next one.
    if (!m_inUtterance && !m_pendingWords.isEmpty()) {
        m_decoder->addWords(*m_model, m_pendingWords);
        m_pendingWords.clear();
    }
}

QString SphinxStream::text() const
{
    return joinedText(m_done, m_current);
}

} // namespace mirovane::platform
