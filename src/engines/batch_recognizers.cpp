/*
 * Turns whole blocks of samples into text with two recognizers that decode on demand. In both,
 * prepare must succeed before transcribe does any work; until then transcribe returns an empty
 * text, not an error. A Status converts to true when it holds an error, so "if (Status failed =
 * …)" is the failure branch and "return {}" means success.
 */
#include "engines/batch_recognizers.h"

#include <QDir>
#include <QFileInfo>

namespace mirovane {

using platform::DecodeLanguage;
using platform::Outcome;
using platform::Status;

DecodeLanguage decodeLanguage(const QString& locale)
{
    return locale.startsWith(QStringLiteral("de")) ? DecodeLanguage::german : DecodeLanguage::english;
}

ParakeetBatchRecognizer::ParakeetBatchRecognizer(platform::SpeechToolkit& toolkit)
    : m_toolkit(toolkit)
{
}

Status ParakeetBatchRecognizer::prepare(const QString& locale)
{
    std::unique_ptr<platform::ToolkitBatchRecognizer> recognizer = m_toolkit.makeBatch();
    recognizer->setFetchControl(m_fetch);
    if (Status failed = recognizer->load(platform::ParakeetModel::tdtV3, locale))
        return failed;
    // Kept only after load succeeded, so a failed prepare leaves m_manager as it was.
    m_manager = std::move(recognizer);
    return {};
}

Outcome<QString> ParakeetBatchRecognizer::transcribe(const std::vector<float>& samples, const QString& locale)
{
    if (!m_manager)
        return QString();
    return m_manager->transcribe(samples, decodeLanguage(locale));
}

const QStringList& CohereRecognizer::requiredFiles()
{
    static const QStringList files { QStringLiteral("cohere_encoder.mlmodelc"),
        QStringLiteral("cohere_decoder_cache_external_v2.mlmodelc"), QStringLiteral("vocab.json") };
    return files;
}

CohereRecognizer::CohereRecognizer(platform::SpeechToolkit& toolkit, const std::atomic<bool>* cancelled)
    : m_pipeline(toolkit.makeCohere())
    , m_cancelled(cancelled)
{
}

Status CohereRecognizer::prepare(const QString& locale)
{
    m_language = decodeLanguage(locale);
    const QString models = m_pipeline->modelsFolder();
    if (models.isEmpty())
        return platform::toolkitError(QStringLiteral("Der Ordner für Sprachmodelle ist nicht bekannt."));
    // load takes this subfolder, while download takes the models folder above it.
    const QString folder = QDir(models).filePath(QStringLiteral("cohere-transcribe/q8"));
    bool complete = true;
    for (const QString& name : requiredFiles()) {
        if (!QFileInfo::exists(QDir(folder).filePath(name))) {
            complete = false;
            break;
        }
    }
    // One missing file is enough to start the download; with all of them present, prepare goes
    // straight to load.
    if (!complete) {
        if (Status failed = m_pipeline->download(models))
            return failed;
    }
    // A stop during the download takes effect here, before the model is loaded.
    if (m_cancelled && m_cancelled->load())
        return speechCancelled();
    if (Status failed = m_pipeline->load(folder))
        return failed;
    m_loaded = true;
    return {};
}

Outcome<QString> CohereRecognizer::transcribe(const std::vector<float>& samples, const QString&)
{
    if (!m_loaded)
        return QString();
    // Decodes in the language that prepare stored; the locale passed here is ignored.
    return m_pipeline->transcribe(samples, m_language);
}

} // namespace mirovane
