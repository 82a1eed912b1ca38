/*
 * Runs the microphone, its level meter and speech recognition on two threads: the main thread
 * keeps the wishes and published values, the audio thread works on m_queue with the session in
 * progress. A start goes from activate() through the permission answers and startCapture() to
 * captureStep() on the audio thread, and captureStarted() brings the outcome back. Samples then
 * pass through processSamples() to the meter and the current recognizer, whose answers return
 * through Relay. A start carries the generation number as its token, and its queued steps drop out
 * once a later start or stop has raised that number.
 */
#include "speech/voice_controller.h"

#include "engines/unavailable_speech_engine.h"

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

namespace mirovane {

namespace {

const QString errorDomain = QStringLiteral("Mirovane");

QString microphoneOff()
{
    return QStringLiteral("Mikrofon aus");
}

// Codes 1 to 3 have their own texts; any other argument yields the error with code 30 about the
// cloud opt-in.
Error speechError(int code)
{
    switch (code) {
    case 1:
        return { errorDomain, 1, QStringLiteral("Mikrofon kann nicht geöffnet werden.") };
    case 2:
        return { errorDomain, 2, QStringLiteral("Mikrofon konnte nicht gestartet werden.") };
    case 3:
        return { errorDomain, 3,
            QStringLiteral(
                "Lokale Spracherkennung für diese Sprache ist auf diesem Gerät nicht verfügbar. Bitte eine "
                "andere Sprache wählen oder ein PocketSphinx-Sprachmodell für diese Sprache installieren.") };
    default:
        return { errorDomain, 30, QStringLiteral("Bitte die Audioübertragung zu Deepgram ausdrücklich einschalten.") };
    }
}

// The first letter of every word upper case, the others lower case.
QString capitalized(const QString& text)
{
    QString result = text;
    bool wordStart = true;
    for (QChar& c : result) {
        c = wordStart ? c.toUpper() : c.toLower();
        // Digits count as part of a word, so "a1b" becomes "A1b", while "x-y" becomes "X-Y".
        wordStart = !c.isLetterOrNumber();
    }
    return result;
}

double systemUptime()
{
    // The steady clock never jumps when the system time is set, so the intervals measured from it
    // stay valid.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Lets callbacks from other threads reach the controller on its two queues, and only while it exists.
class VoiceController::Relay {
public:
    Relay(VoiceController* controller, QObject* audio)
        : m_controller(controller)
        , m_audio(audio)
    {
    }

    bool toMain(std::function<void(VoiceController*)> work) { return post(nullptr, std::move(work)); }
    bool toAudio(std::function<void(VoiceController*)> work) { return post(m_audio, std::move(work)); }

    void close()
    {
        // Waits for a post() in progress; once this returns, later posts answer false and queue
        // nothing.
        std::lock_guard lock(m_mutex);
        m_controller = nullptr;
    }

private:
    // Runs work on the thread of target, the controller itself when target is null.
    bool post(QObject* target, std::function<void(VoiceController*)> work)
    {
        // The lock is held until the work is queued, so close() cannot slip in between the null
        // check and the use of the pointer. Queued delivery runs the work after the lock is
        // released, which lets it post again.
        std::lock_guard lock(m_mutex);
        if (!m_controller)
            return false;
        VoiceController* controller = m_controller;
        QMetaObject::invokeMethod(
            target ? target : controller, [controller, work = std::move(work)] { work(controller); },
            Qt::QueuedConnection);
        return true;
    }

    std::mutex m_mutex;
    VoiceController* m_controller;
    QObject* m_audio;
};

VoiceController::VoiceController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_status(microphoneOff())
{
    if (!m_services.makeEngine)
        m_services.makeEngine = UnavailableSpeechEngine::factory();
    if (!m_services.uptime)
        m_services.uptime = systemUptime;
    m_audioThread.setObjectName(QString::fromLatin1(audioQueueLabel));
    // It has no parent because Qt refuses to move an object with a parent to another thread. Work
    // queued to it runs on m_audioThread in the order it was posted.
    m_audioContext = new QObject;
    m_audioContext->moveToThread(&m_audioThread);
    m_relay = std::make_shared<Relay>(this, m_audioContext);
    m_audioThread.start();
}

VoiceController::~VoiceController()
{
    // The relay closes first, so engines and recognizers can queue nothing more. The blocking call
    // then runs behind the work already queued, which may still use this, and ends recognition and
    // capture before the thread quits. The destructor must not run on the audio thread, where the
    // blocking call would wait for itself.
    m_relay->close();
    QMetaObject::invokeMethod(
        m_audioContext,
        [this] {
            cancelRecognition();
            if (m_services.capture)
                m_services.capture->stop();
        },
        Qt::BlockingQueuedConnection);
    m_audioThread.quit();
    m_audioThread.wait();
    delete m_audioContext;
}

bool VoiceController::isPlatformBackend(const QString& backend)
{
    // Linux has no newer speech analyzer, so "apple" takes the platform recognizer as well.
    return backend == QLatin1String("apple") || backend == QLatin1String("appleClassic");
}

qint64 VoiceController::bumpGeneration()
{
    // Raising the number makes the steps of earlier starts return at their next isCurrent() check,
    // without having to find and remove them from the queues.
    return ++m_storedGeneration;
}

qint64 VoiceController::currentGeneration() const
{
    return m_storedGeneration.load();
}

double VoiceController::now() const
{
    return m_services.uptime();
}

void VoiceController::postToAudio(std::function<void()> work)
{
    // Work may capture this, because the destructor waits for the audio queue before the
    // controller goes away.
    QMetaObject::invokeMethod(m_audioContext, std::move(work), Qt::QueuedConnection);
}

void VoiceController::postToMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// Configuration and activation (main thread)

void VoiceController::configure(const QString& deviceID, double sensitivity, const QString& locale,
    const QString& backend, bool cloudEnabled, int chunkMs)
{
    // Sensitivity 0 gives a gate of -30 dB, 0.5 gives -47.5 dB and 1 gives -65 dB. The last lies
    // below the -60 dB at which the measured level is cut off, so every block then counts as
    // audible.
    const double gate = (1.0 - sensitivity) * 35.0 - 65.0;
    // The comparison must come before the members are overwritten below; the gate is left out of
    // it on purpose of the rule that sensitivity alone needs no restart.
    const bool changed = deviceID != m_requestedDevice || locale != m_language || backend != m_backend
        || cloudEnabled != m_cloudEnabled || chunkMs != m_chunkMs;
    m_backend = backend;
    m_cloudEnabled = cloudEnabled;
    m_chunkMs = chunkMs;
    m_requestedDevice = deviceID;
    m_language = locale;
    const QueueSettings settings { backend, cloudEnabled, chunkMs };
    // Queued ahead of the captureStep() that activate() may lead to, so a restarted session
    // already sees the new settings. The audio thread reads this copy instead of the main thread's
    // members.
    postToAudio([this, gate, settings] {
        m_queue.gate = gate;
        m_queue.settings = settings;
    });
    if (changed && m_wantedMonitor)
        activate();
}

void VoiceController::activate()
{
    const qint64 token = bumpGeneration();
    m_failure.clear();
    publishPreparing(true);
    publishTracking(false);
    publishStatus(QStringLiteral("Mikrofon wird vorbereitet …"));
    const auto relay = m_relay;
    // The answer may come late or on another thread, so it goes through the relay with its token.
    // Even an answer known at once is queued, so microphoneAnswered() runs only after activate()
    // has returned.
    const auto answer = [relay, token](bool granted) {
        relay->toMain([token, granted](VoiceController* c) { c->microphoneAnswered(token, granted); });
    };
    switch (m_services.permissions->microphoneStatus()) {
    case platform::MediaPermissions::Status::notDetermined:
        m_services.permissions->requestMicrophoneAccess(answer);
        break;
    case platform::MediaPermissions::Status::authorized:
        answer(true);
        break;
    case platform::MediaPermissions::Status::restricted:
    case platform::MediaPermissions::Status::denied:
        answer(false);
        break;
    }
}

void VoiceController::microphoneAnswered(qint64 token, bool granted)
{
    if (!isCurrent(token) || !m_wantedMonitor)
        return;
    if (!granted) {
        fail(QStringLiteral("Mikrofonzugriff fehlt. Bitte in den Datenschutzeinstellungen des Systems erlauben."));
        return;
    }
    // Speech permission is asked for only when the platform recognizer is to follow; metering
    // alone and the other backends go straight to capture.
    if (isPlatformBackend(m_backend) && m_wantedTracking) {
        const auto relay = m_relay;
        m_services.permissions->requestSpeechRecognitionAccess([relay, token](bool ok) {
            relay->toMain([token, ok](VoiceController* c) { c->speechAnswered(token, ok); });
        });
        return;
    }
    startCapture(token);
}

void VoiceController::speechAnswered(qint64 token, bool granted)
{
    if (!isCurrent(token) || !m_wantedMonitor)
        return;
    if (!granted) {
        fail(QStringLiteral(
            "Spracherkennung nicht freigegeben. Bitte in den Datenschutzeinstellungen des Systems erlauben."));
        return;
    }
    startCapture(token);
}

void VoiceController::startCapture(qint64 token)
{
    refresh();
    std::optional<platform::AudioInputDevice> device;
    // A device chosen by its id is not replaced by the default one: if it is gone, the start
    // fails. Only an empty id takes the default device.
    if (!m_requestedDevice.isEmpty()) {
        const auto found = std::find_if(m_devices.cbegin(), m_devices.cend(),
            [this](const platform::AudioInputDevice& d) { return d.id == m_requestedDevice; });
        if (found != m_devices.cend())
            device = *found;
    } else {
        device = m_services.capture->defaultInputDevice();
    }
    if (!device) {
        fail(QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar."));
        return;
    }
    // Copied here so that the audio thread does not read members the main thread may be changing.
    const bool tracking = m_wantedTracking;
    const QString language = m_language;
    postToAudio(
        [this, token, device = *device, tracking, language] { captureStep(token, device, tracking, language); });
}

void VoiceController::captureStarted(qint64 token, bool tracking, bool waiting, const QString& deviceName)
{
    if (!isCurrent(token))
        return;
    publishMonitoring(true);
    // The microphone runs but the engine is still loading: preparing stays on and tracking off
    // until enginePrepared() reports, and only the status may change here.
    if (waiting) {
        if (!m_tracking)
            publishStatus(QStringLiteral("Sprachmodell wird vorbereitet …"));
        return;
    }
    publishPreparing(false);
    publishTracking(tracking);
    publishStatus(tracking ? QStringLiteral("Hört zu · lokal auf diesem Gerät")
                           : QStringLiteral("Mikrofon aktiv · ") + deviceName);
}

void VoiceController::stop()
{
    // Raised before anything else, so meter readings and transcripts still queued for the main
    // thread are dropped and cannot overwrite the resting values published below.
    bumpGeneration();
    m_wantedTracking = false;
    m_wantedMonitor = false;
    m_monitorForItself = false;
    postToAudio([this] {
        cancelRecognition();
        m_services.capture->stop();
    });
    publishPreparing(false);
    publishMonitoring(false);
    publishTracking(false);
    publishLevel(0);
    publishDecibels(-60);
    publishPeakDecibels(-90);
    publishPeakHoldDecibels(-90);
    publishClipping(false);
    publishStatus(microphoneOff());
}

void VoiceController::setTracking(bool on)
{
    if (on == m_wantedTracking)
        return;
    m_wantedTracking = on;
    if (on) {
        // Following needs the microphone. m_monitorForItself is left as it was, so
        // failRecognition() can still tell whether the microphone was wanted before.
        m_wantedMonitor = true;
        activate();
        return;
    }
    // The microphone is still being started. Raising the generation alone would abandon that start
    // too, so it begins again, this time without recognition.
    if (m_preparing && !m_monitoring) {
        activate();
        return;
    }
    // Late transcripts drop out with the old number, while capture runs on; new meter readings
    // pick up the new number by themselves.
    bumpGeneration();
    postToAudio([this] { cancelRecognition(); });
    publishPreparing(false);
    publishTracking(false);
    if (m_monitoring)
        publishStatus(QStringLiteral("Mikrofon aktiv · Sprachverfolgung pausiert"));
}

void VoiceController::refresh()
{
    const QList<platform::AudioInputDevice> devices = m_services.capture->inputDevices();
    if (devices == m_devices)
        return;
    m_devices = devices;
    Q_EMIT devicesChanged();
}

void VoiceController::setVocabulary(const QStringList& terms)
{
    // The last list lives on the audio thread, so the comparison happens there. A running engine
    // takes the new terms at once if it offers a biasing interface; the platform recognizer gets
    // them when its next task begins.
    postToAudio([this, terms] {
        if (terms == m_queue.recognitionVocabulary)
            return;
        m_queue.recognitionVocabulary = terms;
        if (m_queue.localEngine) {
            if (VocabularyBiasing* biasing = m_queue.localEngine->streamingRecognizer())
                biasing->setVocabulary(terms);
        }
    });
}

void VoiceController::setScriptContext(const QString& readingText)
{
    // This goes directly to the platform recognizer on the main thread, not through the audio
    // queue, and engines made by makeEngine do not receive the text.
    if (m_services.recognizer)
        m_services.recognizer->setScriptContext(readingText);
}

void VoiceController::setUpcomingText(const QString& text)
{
    if (m_services.recognizer)
        m_services.recognizer->setUpcomingText(text);
}

void VoiceController::fail(const QString& message)
{
    m_wantedTracking = false;
    m_wantedMonitor = false;
    // stop() publishes the "microphone off" status, so the reason has to be reported after it or
    // it would be overwritten at once.
    stop();
    reportFailure(message);
}

void VoiceController::failRecognition(const QString& message)
{
    if (!m_monitorForItself || !m_wantedMonitor) {
        fail(message);
        return;
    }
    // The presenter had the microphone on before following: only following ends, and the meter
    // goes on, with the reason as status until the next start.
    bumpGeneration();
    m_wantedTracking = false;
    postToAudio([this] { cancelRecognition(); });
    publishPreparing(false);
    publishTracking(false);
    // Recognition can be refused before captureStarted() was queued, and a queued one is now
    // outdated, so the running microphone is announced here.
    publishMonitoring(true);
    reportFailure(message);
}

void VoiceController::reportFailure(const QString& message)
{
    m_failure = message;
    publishStatus(message);
    if (m_onFailure)
        m_onFailure(message);
}

QString VoiceController::backendTitle(const QString& backend) const
{
    const QString title = m_services.backendTitle ? m_services.backendTitle(backend) : QString();
    // Without a title from the services the identifier itself is shown, for example "deepgram" as
    // "Deepgram".
    return title.isEmpty() ? capitalized(backend) : title;
}

// Capture (audio queue)

void VoiceController::failFromAudio(qint64 token, const QString& message, Failure kind)
{
    // The token is checked on the main thread, where starts and stops raise the generation, so the
    // failure of an old start cannot end a newer one.
    postToMain([this, token, message, kind] {
        if (!isCurrent(token))
            return;
        if (kind == Failure::capture)
            fail(message);
        else
            failRecognition(message);
    });
}

void VoiceController::captureStep(
    qint64 token, const platform::AudioInputDevice& device, bool tracking, const QString& language)
{
    if (!isCurrent(token))
        return;
    // The old session ends even when the device keeps running; samples are metered meanwhile but
    // reach no recognizer until a new session begins.
    cancelRecognition();
    platform::AudioCapture& capture = *m_services.capture;
    std::optional<Error> error;
    // The same device that already runs keeps running, so a restart leaves no gap in the audio.
    if (!capture.isRunning() || capture.runningDeviceId() != device.id) {
        capture.stop();
        const auto result = capture.start(
            device.id, [this](const float* samples, qsizetype count) { processSamples(samples, count); });
        if (result == platform::AudioCapture::StartResult::cannotOpen)
            error = speechError(1);
        else if (result == platform::AudioCapture::StartResult::cannotStart)
            error = speechError(2);
    }
    if (error) {
        capture.stop();
        failFromAudio(token, error->message, Failure::capture);
        return;
    }
    // Opening a device can take time, and the main thread may have moved on meanwhile. The device
    // is left as it is, because the later request has its own step queued behind this one.
    if (!isCurrent(token))
        return;
    if (tracking) {
        // The main thread decides whether the microphone goes on without following.
        if (const std::optional<Error> refused = beginRecognition(language, token)) {
            failFromAudio(token, refused->message);
            return;
        }
    }
    // cancelRecognition() cleared the preparation above, so one found here belongs to this start.
    // That covers "apple" when a local engine stands in for the platform recognizer.
    const bool waiting = tracking && (!isPlatformBackend(m_queue.settings.backend) || m_queue.preparation);
    postToMain(
        [this, token, tracking, waiting, name = device.name] { captureStarted(token, tracking, waiting, name); });
}

// Level meter and speech gate (audio queue, then main thread)

void VoiceController::processSamples(const float* samples, qsizetype count)
{
    if (count <= 0)
        return;
    AudioQueue& q = m_queue;
    const double t = now();
    double sum = 0;
    float peak = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // One NaN or infinite sample would spoil the whole sum. It is skipped but still counted in
        // the divisor, so it weighs like silence.
        if (std::isfinite(samples[i])) {
            sum += double(samples[i]) * double(samples[i]);
            peak = std::max(peak, std::fabs(samples[i]));
        }
    }
    const double rms = std::sqrt(sum / double(count));
    // The lower bound keeps log10 away from zero, which would give minus infinity. An rms of 0.1
    // gives -20 dB; anything quieter than 0.001 ends at -60 dB.
    const double db = std::clamp(20.0 * std::log10(std::max(rms, 0.000001)), -60.0, 0.0);
    q.windowPeak = std::max(q.windowPeak, peak);
    if (db >= q.gate)
        q.lastAudible = t;

    // The newest level overwrites the oldest; the floor below sorts them, so their order is free.
    q.recentLevels[q.levelCount % q.recentLevels.size()] = db;
    ++q.levelCount;
    // Until the ring is full, only the entries written so far count. They are sorted in a copy,
    // since sorting the ring itself would make the next write replace some level other than the
    // oldest.
    const size_t levels = std::min(q.levelCount, q.recentLevels.size());
    std::copy(q.recentLevels.cbegin(), q.recentLevels.cbegin() + qsizetype(levels), q.sortedLevels.begin());
    std::sort(q.sortedLevels.begin(), q.sortedLevels.begin() + qsizetype(levels));
    // The background level is taken a fifth of the way up the sorted levels: with 10 levels the
    // third quietest, with fewer than 5 the quietest. At a floor of -50 dB a block must reach -38
    // dB to count as voice, or the gate if that is higher.
    const double floor = q.sortedLevels[levels / 5];
    if (db >= std::max(floor + 12.0, q.gate))
        q.lastVoiced = t;

    // While an engine is still preparing, recognizing is false and the samples are dropped, not
    // saved up for it.
    if (q.recognizing) {
        if (q.localEngine)
            q.localEngine->append(std::vector<float>(samples, samples + count));
        else if (q.request)
            q.request->append(samples, count);
    }

    // Limits the main thread to about ten readings a second. windowPeak collects the peak of all
    // blocks since the last reading, so a short peak between two readings still shows.
    if (t - q.lastMeter > 0.1) {
        MeterReading reading;
        // The cap keeps the first reading, or one after a pause, from dropping the peak display by
        // more than 7.5 dB in one step.
        reading.dt = std::min(t - q.lastMeter, 0.5);
        q.lastMeter = t;
        const float windowPeak = q.windowPeak;
        q.windowPeak = 0;
        reading.decibels = db;
        // The lower bound corresponds to about -90 dB, the bottom of the peak display, and keeps
        // log10 away from zero.
        reading.peakDecibels = double(20.0f * std::log10(std::max(windowPeak, 0.0000316f)));
        reading.now = t;
        // Speaking stays on for 0.75 seconds after the last voiced block, which bridges the short
        // gaps between words.
        reading.speaking = (t - q.lastVoiced) < 0.75;
        reading.clip = windowPeak >= 0.999f;
        reading.audible = db >= q.gate;
        reading.generation = currentGeneration();
        postToMain([this, reading] { publishMeter(reading); });
    }
}

void VoiceController::publishMeter(const MeterReading& reading)
{
    // A reading queued before a stop or restart would otherwise move the meter again after it was
    // reset.
    if (!m_monitoring || reading.generation != currentGeneration())
        return;
    // Whole decibels keep small fluctuations from causing signals. The level maps -60 to 0 dB onto
    // 0 to 1, so -45 dB gives 0.25.
    const double rounded = std::round(reading.decibels);
    if (m_decibels != rounded) {
        publishDecibels(rounded);
        publishLevel((rounded + 60.0) / 60.0);
    }
    // The peak rises at once but falls by 15 dB a second: after 0.1 seconds of quiet, -10 becomes
    // -11.5 dB. It never falls below -90 dB.
    const double falling = std::max(std::max(reading.peakDecibels, m_peakDecibels - 15.0 * reading.dt), -90.0);
    if (std::fabs(falling - m_peakDecibels) >= 0.25)
        publishPeakDecibels(falling);
    // The held peak stays for 1.5 seconds unless an equal or higher one arrives; after that the
    // current peak replaces it, even a lower one.
    if (reading.peakDecibels >= m_peakHoldDecibels || reading.now - m_holdSince > 1.5) {
        publishPeakHoldDecibels(reading.peakDecibels);
        m_holdSince = reading.now;
    }
    publishSpeaking(reading.speaking);
    if (reading.clip)
        m_clipSince = reading.now;
    // The clipping sign stays on for two seconds after the last clipped reading, long enough to be
    // noticed.
    publishClipping(reading.now - m_clipSince < 2.0);
    // Without following the status is left alone, so a failure reason or the note about paused
    // following stays readable while the meter runs.
    if (m_tracking) {
        // While the transport stands still a match moves nothing: the status says what will.
        if (!m_followWait.isEmpty()) {
            publishStatus((reading.audible ? QStringLiteral("Audiosignal · ") : QStringLiteral("Hört zu · "))
                + m_followWait);
        } else {
            publishStatus(reading.audible ? QStringLiteral("Audiosignal · folgt bei Texttreffer")
                                          : QStringLiteral("Hört zu · wartet auf Sprache"));
        }
    }
}

// Recognition sessions (audio queue)

std::optional<Error> VoiceController::beginRecognition(const QString& locale, qint64 token)
{
    AudioQueue& q = m_queue;
    if (isPlatformBackend(q.settings.backend)) {
        platform::PlatformRecognizer* recognizer = m_services.recognizer.get();
        if (!recognizer || !recognizer->supportsOnDevice(locale)) {
            // Only "apple" may switch to another engine; "appleClassic" reports that the language
            // has no model on this device.
            if (q.settings.backend != QLatin1String("apple"))
                return speechError(3);
            // "Gerät · automatisch" without a device model for the language: the local engine
            // stands in, with a model already on disk or a message saying which one to choose.
            startAlternativeEngine(locale, token);
            return std::nullopt;
        }
        // At most the first 100 terms are passed on; mid() returns the whole list when it is
        // shorter.
        const QStringList contextual = q.recognitionVocabulary.mid(0, 100);
        q.recognizing = true;
        // Each final result starts another task under the same token, so the token cannot tell the
        // tasks apart. This number does, and recognitionAnswered() ignores answers from an earlier
        // task.
        const quint64 id = ++q.recognitionCount;
        q.currentRecognitionID = id;
        const auto relay = m_relay;
        auto started = recognizer->start(locale, contextual,
            [relay, id, token, locale](
                std::optional<platform::RecognitionResult> result, std::optional<QString> error) {
                relay->toAudio([=](VoiceController* c) { c->recognitionAnswered(id, token, locale, result, error); });
            });
        q.request = std::move(started.request);
        q.task = std::move(started.task);
        return std::nullopt;
    }
    // Checked before an engine is made, so without the opt-in none exists that could receive
    // audio.
    if (q.settings.backend == QLatin1String("deepgram") && !q.settings.cloudEnabled)
        return speechError(30);
    startAlternativeEngine(locale, token);
    return std::nullopt;
}

void VoiceController::recognitionAnswered(quint64 id, qint64 token, const QString& locale,
    const std::optional<platform::RecognitionResult>& result, const std::optional<QString>& error)
{
    if (!m_queue.recognizing || m_queue.currentRecognitionID != id)
        return;
    if (result) {
        // The transcript is published in any case, but it is handed to the callback only if some
        // block reached the gate within the last 3 seconds. A final result still ends the segment.
        const bool audible = now() - m_queue.lastAudible < 3.0;
        postToMain([this, token, text = result->text, final = result->final, audible] {
            if (!isCurrent(token) || !m_wantedTracking)
                return;
            publishTranscript(text);
            if (audible && m_onTranscript)
                m_onTranscript(text);
            if (final && m_onSegmentEnd)
                m_onSegmentEnd();
        });
        if (result->final) {
            // Every utterance gets a fresh task, which also takes up the current vocabulary.
            cancelRecognition();
            // The token stays the same, so a refused restart is reported like a refused start,
            // unless a later request has replaced it.
            if (const std::optional<Error> restart = beginRecognition(locale, token))
                failFromAudio(token, restart->message);
        }
        // A result takes precedence: an error delivered together with one is not reported.
        return;
    }
    if (error) {
        // The session ends here at once, so no more samples go to the failed task while the main
        // thread decides about the microphone.
        cancelRecognition();
        failFromAudio(token, QStringLiteral("Sprachverfolgung angehalten: ") + *error);
    }
}

void VoiceController::startAlternativeEngine(const QString& locale, qint64 token)
{
    AudioQueue& q = m_queue;
    const auto relay = m_relay;
    auto engine = m_services.makeEngine(
        [relay, token](const QString& text, bool final) {
            relay->toMain([token, text, final](VoiceController* c) { c->engineResult(token, text, final); });
        },
        [relay, token](const QString& message) {
            relay->toMain([token, message](VoiceController* c) { c->engineFailure(token, message); });
        });
    // Stored before it is prepared, so that cancelRecognition() can stop an engine that is still
    // loading.
    q.localEngine = engine;
    engine->setProgressCallback([relay, token](const QString& status) {
        relay->toMain([token, status](VoiceController* c) {
            if (c->isCurrent(token))
                c->publishStatus(status);
        });
    });
    postToMain([this, token] {
        if (isCurrent(token))
            publishStatus(QStringLiteral("Sprachmodell wird geladen · beim ersten Start heruntergeladen …"));
    });
    // Stands for the loading phase. Every way out below must finish it, because the teardown of
    // this session includes it and the next engine waits for that teardown.
    auto preparation = AsyncTask::make();
    q.preparation = preparation;
    // Copied because run may have to wait for the teardown, and configure() can change the
    // settings in the meantime.
    const QString backend = q.settings.backend;
    const int chunkMs = q.settings.chunkMs;
    // A new engine starts only once everything of the engines before it has stopped.
    const auto run = [relay, preparation, engine, backend, locale, chunkMs, token] {
        // The session may have been cancelled while it waited for its predecessors; then the
        // engine is never prepared. The closure holds the relay and shared pointers instead of
        // this, since it may outlive the controller.
        if (preparation->isCancelled()) {
            engine->stop();
            preparation->finish();
            return;
        }
        engine->prepare(backend, locale, chunkMs, [relay, preparation, engine, token](std::optional<QString> error) {
            const bool delivered
                = relay->toAudio([=](VoiceController* c) { c->enginePrepared(token, preparation, engine, error); });
            // The relay is closed, so enginePrepared() will not run, and the engine and its
            // preparation have to be ended here.
            if (!delivered) {
                engine->stop();
                preparation->finish();
            }
        });
    };
    if (q.teardown)
        q.teardown->then(run);
    else
        run();
}

void VoiceController::enginePrepared(qint64 token, const std::shared_ptr<AsyncTask>& preparation,
    const std::shared_ptr<AlternativeSpeechEngine>& engine, const std::optional<QString>& error)
{
    if (error) {
        engine->stop();
        // After a cancellation the error is of no interest to the user, so it is not reported.
        if (!preparation->isCancelled())
            failFromAudio(token, *error);
        preparation->finish();
        return;
    }
    // The engine became ready too late. If cancelRecognition() already stopped it, this is a
    // second stop() on the same engine, which engines therefore have to accept.
    if (!isCurrent(token) || preparation->isCancelled()) {
        engine->stop();
        preparation->finish();
        return;
    }
    // The terms held now are applied just before the first samples arrive, including any that
    // changed during loading.
    if (!m_queue.recognitionVocabulary.isEmpty()) {
        if (VocabularyBiasing* biasing = engine->streamingRecognizer())
            biasing->setVocabulary(m_queue.recognitionVocabulary);
    }
    m_queue.recognizing = true;
    postToMain([this, token, backend = m_queue.settings.backend] {
        if (!isCurrent(token))
            return;
        publishPreparing(false);
        publishTracking(true);
        publishStatus(QStringLiteral("Hört zu · ") + backendTitle(backend));
    });
    preparation->finish();
}

// Also runs when no session exists, as at every capture start; then it only renews the teardown
// and the recognition number.
void VoiceController::cancelRecognition()
{
    AudioQueue& q = m_queue;
    std::shared_ptr<AsyncTask> engineStopped;
    if (q.localEngine) {
        engineStopped = q.localEngine->stop();
        q.localEngine.reset();
    }
    const std::shared_ptr<AsyncTask> preparation = q.preparation;
    const std::shared_ptr<AsyncTask> previous = q.teardown;
    if (preparation)
        preparation->cancel();
    q.preparation.reset();
    // The previous teardown is included, so quick restarts form a chain: a third engine waits for
    // the first as well as the second. Parts that do not exist are passed as null.
    q.teardown = AsyncTask::afterAll({ previous, preparation, engineStopped });
    q.recognizing = false;
    // No task ever gets this number, so answers still on their way from the cancelled one are
    // ignored.
    q.currentRecognitionID = ++q.recognitionCount;
    if (q.request)
        q.request->endAudio();
    if (q.task)
        q.task->cancel();
    q.request.reset();
    q.task.reset();
}

// Alternative engine results (main thread)

void VoiceController::engineResult(qint64 token, const QString& text, bool final)
{
    if (!isCurrent(token) || !m_wantedTracking)
        return;
    // Empty text is neither published nor passed on, yet an empty final result still ends the
    // segment.
    if (!text.isEmpty()) {
        publishTranscript(text);
        if (m_onTranscript)
            m_onTranscript(text);
    }
    if (final && m_onSegmentEnd)
        m_onSegmentEnd();
}

void VoiceController::engineFailure(qint64 token, const QString& message)
{
    // An engine dropped by a restart may still report a failure; its old token keeps that from
    // ending the new session.
    if (isCurrent(token))
        failRecognition(message);
}

// Published values, each written and announced only when it changes

#define MIROVANE_PUBLISH(name, member, signal, type)                                                                   \
    void VoiceController::name(type value)                                                                             \
    {                                                                                                                  \
        if (member == value)                                                                                           \
            return;                                                                                                    \
        member = value;                                                                                                \
        Q_EMIT signal();                                                                                               \
    }

// The member is written before the signal goes out, so a slot that reads it back sees the new
// value. Doubles are compared exactly, which is why publishMeter() rounds or sets thresholds
// first.
MIROVANE_PUBLISH(publishMonitoring, m_monitoring, monitoringChanged, bool)
MIROVANE_PUBLISH(publishTracking, m_tracking, trackingChanged, bool)
MIROVANE_PUBLISH(publishPreparing, m_preparing, preparingChanged, bool)
MIROVANE_PUBLISH(publishLevel, m_level, levelChanged, double)
MIROVANE_PUBLISH(publishDecibels, m_decibels, decibelsChanged, double)
MIROVANE_PUBLISH(publishPeakDecibels, m_peakDecibels, peakDecibelsChanged, double)
MIROVANE_PUBLISH(publishPeakHoldDecibels, m_peakHoldDecibels, peakHoldDecibelsChanged, double)
MIROVANE_PUBLISH(publishClipping, m_clipping, clippingChanged, bool)
MIROVANE_PUBLISH(publishSpeaking, m_speaking, speakingChanged, bool)
MIROVANE_PUBLISH(publishStatus, m_status, statusChanged, const QString&)
MIROVANE_PUBLISH(publishTranscript, m_transcript, transcriptChanged, const QString&)

#undef MIROVANE_PUBLISH

} // namespace mirovane
