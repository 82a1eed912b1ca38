#pragma once

#include "platform/recognizer/platform_recognizer.h"

#include <QMutex>
#include <QSet>
#include <vector>

namespace mirovane::test {

// A platform recognizer whose answers the test gives by hand, from the test's own thread.
class FakePlatformRecognizer final : public platform::PlatformRecognizer {
public:
    struct Task {
        QString locale;
        QStringList contextualStrings;
        Handler handler;
        qsizetype samples = 0;
        bool audioEnded = false;
        bool cancelled = false;
    };

    void setSupportedLocales(const QSet<QString>& locales);

    bool supportsOnDevice(const QString& locale) override;
    Started start(const QString& locale, const QStringList& contextualStrings, Handler handler) override;
    void setScriptContext(const QString& readingText) override;

    int taskCount() const;
    Task task(int index) const;
    QString scriptContext() const;
    // Answers as the recognizer's own thread would.
    void answer(int index, std::optional<platform::RecognitionResult> result, std::optional<QString> error = {});

private:
    class Session;

    mutable QMutex m_mutex;
    QSet<QString> m_locales { QStringLiteral("en-US") };
    std::vector<Task> m_tasks;
    QString m_context;
};

} // namespace mirovane::test
