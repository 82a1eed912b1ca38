/*
 * Keeps one Task record per start() and hands back a session that notes audio and cancellation in
 * that record. The test then picks a record by index and calls its handler through answer(). One
 * mutex guards the records, the locales and the context.
 */
#include "fakes/fake_platform_recognizer.h"

namespace mirovane::test {

class FakePlatformRecognizer::Session final : public platform::RecognitionRequest, public platform::RecognitionTask {
public:
    Session(FakePlatformRecognizer& owner, int index)
        : m_owner(owner)
        , m_index(index)
    {
    }

    void append(const float*, qsizetype count) override
    {
        QMutexLocker lock(&m_owner.m_mutex);
        m_owner.m_tasks[size_t(m_index)].samples += count;
    }

    void endAudio() override
    {
        QMutexLocker lock(&m_owner.m_mutex);
        // The record is looked up by index each time, because a later start() can move the
        // vector's storage.
        m_owner.m_tasks[size_t(m_index)].audioEnded = true;
    }

    void cancel() override
    {
        QMutexLocker lock(&m_owner.m_mutex);
        m_owner.m_tasks[size_t(m_index)].cancelled = true;
    }

private:
    // A plain reference, so the recognizer must outlive the sessions it handed out.
    FakePlatformRecognizer& m_owner;
    int m_index;
};

void FakePlatformRecognizer::setSupportedLocales(const QSet<QString>& locales)
{
    QMutexLocker lock(&m_mutex);
    m_locales = locales;
}

bool FakePlatformRecognizer::supportsOnDevice(const QString& locale)
{
    QMutexLocker lock(&m_mutex);
    return m_locales.contains(locale);
}

platform::PlatformRecognizer::Started FakePlatformRecognizer::start(
    const QString& locale, const QStringList& contextualStrings, Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_tasks.push_back({ locale, contextualStrings, std::move(handler) });
    auto session = std::make_shared<Session>(*this, int(m_tasks.size() - 1));
    // One object serves as both request and task, so both halves write to the same record.
    return { session, session };
}

void FakePlatformRecognizer::setScriptContext(const QString& readingText)
{
    QMutexLocker lock(&m_mutex);
    m_context = readingText;
}

int FakePlatformRecognizer::taskCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_tasks.size());
}

FakePlatformRecognizer::Task FakePlatformRecognizer::task(int index) const
{
    QMutexLocker lock(&m_mutex);
    // Returns a copy, a snapshot that later calls do not change; at() throws for an index that was
    // never started.
    return m_tasks.at(size_t(index));
}

QString FakePlatformRecognizer::scriptContext() const
{
    QMutexLocker lock(&m_mutex);
    return m_context;
}

void FakePlatformRecognizer::answer(
    int index, std::optional<platform::RecognitionResult> result, std::optional<QString> error)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        // The handler is copied out and called unlocked, so it may start another task or cancel
        // this one without deadlock.
        handler = m_tasks.at(size_t(index)).handler;
    }
    handler(std::move(result), std::move(error));
}

} // namespace mirovane::test
