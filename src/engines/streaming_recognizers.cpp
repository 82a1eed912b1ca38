/*
 * Puts the toolkit's recognizers behind one interface: prepare loads a model, feed passes samples
 * on, and finishSegment and resetSegment close a segment. Partial texts travel the other way,
 * through a callback that prepare hands to the toolkit. The adapters derived from
 * ToolkitStreamingAdapter own their recognizer from construction, while the sliding-window one
 * creates its transcriber in prepare and delivers its text through updates alone. A Status that
 * tests true is a failure and is returned to the caller at once.
 */
#include "engines/streaming_recognizers.h"

namespace mirovane {

using platform::Outcome;
using platform::Status;
using platform::StreamingFamily;
using Options = platform::ToolkitStreamingRecognizer::Options;

namespace {

platform::ToolkitStreamingRecognizer::Partial notFinal(const StreamingSpeechRecognizer::Partial& partial)
{
    // Captures a copy of the callback, so the returned function does not depend on the adapter's
    // member. The fixed false marks the text as still open to change; the settled text comes from
    // finishSegment().
    return [partial](const QString& text) { partial(text, false); };
}

} // namespace

ToolkitStreamingAdapter::ToolkitStreamingAdapter(
    std::unique_ptr<platform::ToolkitStreamingRecognizer> manager, Partial partial)
    : m_manager(std::move(manager))
    , m_partial(std::move(partial))
{
}

Status ToolkitStreamingAdapter::feed(const std::vector<float>& samples)
{
    return m_manager->process(samples);
}

Outcome<QString> ToolkitStreamingAdapter::finishSegment()
{
    return m_manager->finish();
}

void ToolkitStreamingAdapter::resetSegment()
{
    // A failed reset leaves nothing to report: the next segment starts from whatever remains.
    static_cast<void>(m_manager->reset());
}

void ToolkitStreamingAdapter::setFetchControl(platform::FetchControl control)
{
    m_manager->setFetchControl(std::move(control));
}

// For recognizers whose variant was fixed by the constructor's options, hence the empty locale and
// the zero chunk size.
Status ToolkitStreamingAdapter::loadSingleModel()
{
    if (Status failed = m_manager->load({}, 0))
        return failed;
    // Set only after a successful load, so a failed preparation leaves the callback untouched.
    m_manager->setPartialCallback(notFinal(m_partial));
    return {};
}

// Multilingual

NemotronMultilingualRecognizer::NemotronMultilingualRecognizer(platform::SpeechToolkit& toolkit, Partial partial)
    : ToolkitStreamingAdapter(
        toolkit.makeStreaming(StreamingFamily::nemotronMultilingual, Options {}), std::move(partial))
{
}

Status NemotronMultilingualRecognizer::prepare(const QString& locale, int chunkMs)
{
    // Zero means no choice was made and becomes 560; other values, such as 1120, go through
    // unchanged.
    if (Status failed = m_manager->load(locale, chunkMs == 0 ? 560 : chunkMs))
        return failed;
    m_manager->setLanguage(locale);
    m_manager->setPartialCallback(notFinal(m_partial));
    return {};
}

void NemotronMultilingualRecognizer::setVocabulary(const QStringList& terms)
{
    m_manager->setVocabulary(terms);
}

// Device

DeviceRecognizer::DeviceRecognizer(platform::SpeechToolkit& toolkit, Partial partial)
    : ToolkitStreamingAdapter(toolkit.makeStreaming(StreamingFamily::device, Options {}), std::move(partial))
{
}

// The chunk size is ignored; the locale alone is passed on to the load.
Status DeviceRecognizer::prepare(const QString& locale, int)
{
    if (Status failed = m_manager->load(locale, 0))
        return failed;
    m_manager->setPartialCallback(notFinal(m_partial));
    return {};
}

// English

NemotronEnglishRecognizer::NemotronEnglishRecognizer(platform::SpeechToolkit& toolkit, int chunkMs, Partial partial)
    : ToolkitStreamingAdapter(
        toolkit.makeStreaming(StreamingFamily::nemotronEnglish, Options { modelChunkMs(chunkMs), 0 }),
        std::move(partial))
{
}

int NemotronEnglishRecognizer::modelChunkMs(int chunkMs)
{
    // Applied in the constructor, because the chunk size is part of the options the recognizer is
    // made with. 0 or 320 becomes 1120, while 560 stays. A different size therefore needs a new
    // recognizer, not another prepare.
    return chunkMs == 2240 || chunkMs == 560 ? chunkMs : 1120;
}

Status NemotronEnglishRecognizer::prepare(const QString&, int)
{
    return loadSingleModel();
}

// End of utterance

ParakeetEouRecognizer::ParakeetEouRecognizer(platform::SpeechToolkit& toolkit, int chunkMs, Partial partial)
    : ToolkitStreamingAdapter(toolkit.makeStreaming(StreamingFamily::parakeetEou,
                                  Options { modelChunkMs(chunkMs), endOfUtteranceDebounceMs }),
        std::move(partial))
{
}

int ParakeetEouRecognizer::modelChunkMs(int chunkMs)
{
    // 0 or 1120 becomes 320, while 1280 stays. As with the English model, the result is fixed at
    // construction.
    return chunkMs == 160 || chunkMs == 1280 ? chunkMs : 320;
}

Status ParakeetEouRecognizer::prepare(const QString&, int)
{
    return loadSingleModel();
}

// Unified

ParakeetUnifiedRecognizer::ParakeetUnifiedRecognizer(platform::SpeechToolkit& toolkit, Partial partial)
    : ToolkitStreamingAdapter(toolkit.makeStreaming(StreamingFamily::parakeetUnified, Options {}), std::move(partial))
{
}

Status ParakeetUnifiedRecognizer::prepare(const QString&, int)
{
    return loadSingleModel();
}

// Sliding window

SlidingWindowRecognizer::SlidingWindowRecognizer(
    platform::SpeechToolkit& toolkit, platform::ParakeetModel version, Partial partial)
    : m_toolkit(toolkit)
    , m_version(version)
    , m_partial(std::move(partial))
{
}

SlidingWindowRecognizer::~SlidingWindowRecognizer()
{
    // Silences the updates and cancels the transcriber even if the owner never called shutdown; a
    // second call finds both pointers empty and does nothing.
    shutdown();
}

platform::ToolkitSlidingWindow::Config SlidingWindowRecognizer::config(
    const platform::SpeechToolkit& toolkit, const QString& locale)
{
    platform::ToolkitSlidingWindow::Config config;
    const QString code = locale.left(2);
    // "de-DE" is cut to "de" and becomes the hint if the toolkit knows it. A locale shorter than
    // two letters or an unknown code leaves the config's language at its default.
    if (code.size() == 2 && toolkit.knowsLanguage(code))
        config.language = code;
    return config;
}

Status SlidingWindowRecognizer::prepare(const QString& locale, int)
{
    std::unique_ptr<platform::ToolkitSlidingWindow> transcriber = m_toolkit.makeSlidingWindow();
    transcriber->setFetchControl(m_fetch);
    // Each preparation gets its own flag, shared with the update callback. The callback holds the
    // flag and a copy of m_partial instead of this, so it can still run after the adapter is gone.
    auto active = std::make_shared<std::atomic<bool>>(true);
    m_updates = active;
    const Partial partial = m_partial;
    const auto updates = [active, partial](const platform::ToolkitSlidingWindow::Update& update) {
        if (active->load() && !update.text.isEmpty())
            partial(update.text, update.confirmed);
    };
    if (Status failed = transcriber->start(m_version, config(m_toolkit, locale), locale, updates))
        return failed;
    // Kept only once start has succeeded; on failure the local transcriber is destroyed on return
    // and m_manager stays as it was.
    m_manager = std::move(transcriber);
    return {};
}

Status SlidingWindowRecognizer::feed(const std::vector<float>& samples)
{
    // Before a successful prepare and after shutdown, samples are dropped and reported as success.
    if (!m_manager)
        return {};
    return m_manager->stream(samples);
}

Outcome<QString> SlidingWindowRecognizer::finishSegment()
{
    // An empty text counts as success here: the segment's words have already gone out through the
    // update callback.
    return QString();
}

void SlidingWindowRecognizer::resetSegment() { }

void SlidingWindowRecognizer::shutdown()
{
    // Switched off before cancel, so updates that the cancelling itself sets off are dropped too.
    // The flag and the manager are tested separately because a failed start leaves a flag without
    // a manager.
    if (m_updates) {
        m_updates->store(false);
        m_updates.reset();
    }
    if (m_manager) {
        m_manager->cancel();
        m_manager.reset();
    }
}

} // namespace mirovane
