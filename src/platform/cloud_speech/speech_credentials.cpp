/*
 * Fetches the key from the keyring and turns it into text. load() blocks while a QtKeychain job
 * runs on a short-lived thread, then decode() checks the bytes; a failure at either step gives an
 * empty optional without a reason.
 */
#include "platform/cloud_speech/speech_credentials.h"

#include <QEventLoop>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace mirovane::platform::SpeechCredentials {

namespace {

constexpr int answerLimitMs = 10000;

// The keyring answers through D-Bus, so the job runs on a thread with an event loop of its own.
std::optional<QByteArray> readKeyring()
{
    std::optional<QByteArray> data;
    QThread* thread = QThread::create([&data] {
        QEventLoop loop;
        QKeychain::ReadPasswordJob job(QString::fromLatin1(service));
        job.setAutoDelete(false);
        job.setInsecureFallback(false);
        job.setKey(QString::fromLatin1(account));
        bool finished = false;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        // On a timeout the loop ends with `finished` still false, so no data is taken.
        QTimer::singleShot(answerLimitMs, &loop, &QEventLoop::quit);
        job.start();
        // Had the job finished within start(), its quit() would have come before exec() and been
        // lost.
        if (!finished)
            loop.exec();
        if (finished && job.error() == QKeychain::NoError)
            data = job.binaryData();
    });
    thread->start();
    // The lambda writes to the local `data` by reference, so this function must outlast the
    // thread.
    thread->wait();
    delete thread;
    return data;
}

} // namespace

std::optional<QString> decode(const std::optional<QByteArray>& data)
{
    if (!data || data->isEmpty())
        return std::nullopt;
    // Stateless makes a sequence cut off at the end an error, and a leading byte order mark is
    // kept as a character.
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(*data);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> load()
{
    return decode(readKeyring());
}

} // namespace mirovane::platform::SpeechCredentials
