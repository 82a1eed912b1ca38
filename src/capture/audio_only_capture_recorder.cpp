/*
 * Records one microphone into a working WAV and turns that into the chosen file when the take
 * stops. A start passes from the main thread through the permission answer to setUp() on the
 * queue; capture() then appends buffers until save() finishes the file, and results are posted
 * back to the main thread. A shared token, replaced by stop(), cancels start-up steps still on
 * their way. The attempt number with its open flag lets each attempt complete once, whichever of
 * stop, failure or refusal reports first.
 */
#include "capture/audio_only_capture_recorder.h"

#include "platform/defaults/defaults.h"
#include "platform/file_chooser/file_chooser.h"
#include "platform/permissions/media_permissions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <chrono>
#include <cstring>
#include <optional>

namespace mirovane {

namespace {

const QString kFormatKey = QStringLiteral("audioOnlyFormat");
const QString kBitrateKey = QStringLiteral("audioOnlyBitrate");
const QString kBitDepthKey = QStringLiteral("audioOnlyBitDepth");

constexpr double meterInterval = 0.2;

// The clock's origin is arbitrary, so only the difference between two readings has a meaning;
// changes to the wall clock do not disturb it.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString kept(const QString& description)
{
    return description + QStringLiteral(" Die WAV-Zwischenaufnahme bleibt zur Wiederherstellung erhalten.");
}

} // namespace

AudioOnlyCaptureRecorder::AudioOnlyCaptureRecorder(Services services, QObject* parent)
    : AudioOnlyRecorder(parent)
    , m_services(std::move(services))
{
    if (!m_services.uptime)
        m_services.uptime = steadySeconds;
    // Read once and taken as stored: any text is a format, any integer a bitrate or depth.
    if (m_services.defaults) {
        // The base class setters are called by name because this class's own would write each
        // value straight back to the defaults. A missing or unconvertible value leaves the base
        // class's setting alone.
        if (const auto format = m_services.defaults->value(kFormatKey).toString())
            AudioOnlyRecorder::setFormat(*format);
        if (const auto bitrate = m_services.defaults->value(kBitrateKey).toInt())
            AudioOnlyRecorder::setBitrate(int(*bitrate));
        if (const auto bitDepth = m_services.defaults->value(kBitDepthKey).toInt())
            AudioOnlyRecorder::setBitDepth(int(*bitDepth));
    }

    m_queueThread.setObjectName(QString::fromLatin1(queueLabel));
    // Has no parent, since a QObject with one cannot be moved to another thread. Calls queued for
    // it run on the queue thread in the order they were posted.
    m_queueContext = new QObject;
    m_queueContext->moveToThread(&m_queueThread);
    m_queueThread.start();
}

// The blocking call lines up behind work already queued, which still uses this object, and returns
// when the queue is done with it. It would deadlock if the destructor ran on the queue thread
// itself. The context object is deleted only after that thread has ended.
AudioOnlyCaptureRecorder::~AudioOnlyCaptureRecorder()
{
    // The microphone and the working file are let go on the queue that owns them; the WAV is
    // closed, so that it stays readable.
    QMetaObject::invokeMethod(
        m_queueContext,
        [this] {
            m_services.source->stop();
            if (m_writer)
                m_writer->close();
            m_writer.reset();
        },
        Qt::BlockingQueuedConnection);
    m_queueThread.quit();
    m_queueThread.wait();
    delete m_queueContext;
}

// Stores the text as given; start() normalizes it when a take begins. A take already running keeps
// the format it started with.
void AudioOnlyCaptureRecorder::setFormat(const QString& format)
{
    AudioOnlyRecorder::setFormat(format);
    if (m_services.defaults)
        m_services.defaults->set(kFormatKey, format);
}

void AudioOnlyCaptureRecorder::setBitrate(int bitrate)
{
    AudioOnlyRecorder::setBitrate(bitrate);
    if (m_services.defaults)
        m_services.defaults->set(kBitrateKey, bitrate);
}

void AudioOnlyCaptureRecorder::setBitDepth(int bitDepth)
{
    AudioOnlyRecorder::setBitDepth(bitDepth);
    if (m_services.defaults)
        m_services.defaults->set(kBitDepthKey, bitDepth);
}

void AudioOnlyCaptureRecorder::start(const QString& microphoneID, int sampleRate, int channels)
{
    // The panel runs an event loop of its own: a second start from a remote or a key would open
    // a second panel and, once both were answered, replace the take the first one began.
    if (busy() || m_choosingPlace)
        return;
    const QString kind = AudioOnlyFileWriter::normalizedFormat(format());
    const bool mp3 = kind == QStringLiteral("mp3");
    // Checked ahead of the save panel, so the user is not asked for a place when no MP3 can be
    // written.
    if (mp3 && !AudioOnlyFileWriter::encoder(m_services.files.encoderPaths)) {
        updateMessage(QStringLiteral("MP3-Encoder fehlt (FFmpeg mit libmp3lame). WAV ist weiterhin verfügbar."));
        return;
    }
    using FileType = platform::FileChooser::FileType;
    m_choosingPlace = true;
    const QString target = m_services.chooser->chooseSaveFile(
        mp3 ? FileType::mp3Audio : FileType::wavAudio, QStringLiteral("Mirovane-Audio.") + kind);
    m_choosingPlace = false;
    // Busy again when something else began a take while the panel was open.
    if (target.isEmpty() || busy())
        return;

    m_lostMicrophone.clear();
    updateBusy(true);
    updateFinishing(false);
    updateRecording(false);
    updatePaused(false);
    updateSeconds(0);
    updateRecordedURL(QString());
    updateMessage(QStringLiteral("Tonaufnahme wird vorbereitet …"));

    Attempt attempt;
    // The take works on these copies, so later changes to bitrate or depth count for the next one.
    // The number tells late results which attempt they belong to; the token tells start-up steps
    // whether they are still wanted.
    attempt.number = ++m_attempt;
    attempt.token = QUuid::createUuid();
    attempt.target = target;
    attempt.format = kind;
    attempt.bitrate = bitrate();
    attempt.bitDepth = bitDepth();
    attempt.microphoneID = microphoneID;
    attempt.sampleRate = sampleRate;
    attempt.channels = channels;
    m_attemptOpen = true;
    storeToken(attempt.token);

    using Status = platform::MediaPermissions::Status;
    const Status status = m_services.permissions->microphoneStatus();
    if (status == Status::notDetermined) {
        // The answer may come on any thread, and after the recorder is gone.
        const QPointer<AudioOnlyCaptureRecorder> self(this);
        m_services.permissions->requestMicrophoneAccess([self, attempt](bool granted) {
            // The hop to the application object comes first, so that the guarded pointer is tested
            // and used on the main thread and not on the thread that brought the answer.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, attempt, granted] {
                    if (self)
                        self->continueWithAccess(attempt, granted);
                },
                Qt::QueuedConnection);
        });
        return;
    }
    const bool granted = status == Status::authorized;
    onMain([this, attempt, granted] { continueWithAccess(attempt, granted); });
}

void AudioOnlyCaptureRecorder::continueWithAccess(const Attempt& attempt, bool granted)
{
    if (storedToken() != attempt.token)
        return;
    if (!granted) {
        complete(attempt.number, QStringLiteral("Mikrofonzugriff fehlt."));
        return;
    }
    onQueue([this, attempt] { setUp(attempt); });
}

void AudioOnlyCaptureRecorder::togglePause()
{
    if (!recording() || finishing())
        return;
    const bool pause = !paused();
    updatePaused(pause);
    updateMessage(pause ? QStringLiteral("Tonaufnahme pausiert") : QStringLiteral("Tonaufnahme läuft"));
    // The flag is touched only on the queue and so needs no lock; buffers handled before this call
    // arrives are still written. Buffers dropped during a pause add no frames, so the published
    // seconds leave pauses out.
    onQueue([this, pause] { m_pauseOnQueue = pause; });
}

void AudioOnlyCaptureRecorder::stop()
{
    if (!busy() || finishing())
        return;
    updateFinishing(true);
    // Every step of a start still on its way now finds another token and does nothing.
    storeToken(QUuid::createUuid());
    updateRecording(false);
    updateMessage(QStringLiteral("Tonaufnahme wird gespeichert …"));
    const quint64 attempt = m_attempt;
    // Runs after any setUp() already queued or under way. One that has not begun sees the new
    // token and returns, so save() finds no writer and reports a cancelled preparation; one that
    // got through leaves its writer to be saved. busy() stays true until complete() is reached.
    onQueue([this, attempt] { save(attempt); });
}

void AudioOnlyCaptureRecorder::complete(quint64 attempt, const QString& message)
{
    // An attempt ends once: a capture failure may already have ended the one a stop is saving.
    if (attempt != m_attempt || !m_attemptOpen)
        return;
    m_attemptOpen = false;
    updateBusy(false);
    updateRecording(false);
    updatePaused(false);
    updateFinishing(false);
    updateMessage(message);
    reportFinished();
}

QUuid AudioOnlyCaptureRecorder::storedToken() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_storedToken;
}

// The main thread replaces the token while setUp() reads it on the queue, hence the lock here and
// in storedToken().
void AudioOnlyCaptureRecorder::storeToken(const QUuid& token)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_storedToken = token;
}

void AudioOnlyCaptureRecorder::onQueue(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_queueContext, std::move(work), Qt::QueuedConnection);
}

// With this object as context, calls still pending when the recorder is destroyed are dropped, so
// the work may use its members.
void AudioOnlyCaptureRecorder::onMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void AudioOnlyCaptureRecorder::setUp(const Attempt& attempt)
{
    if (storedToken() != attempt.token)
        return;
    platform::RecordingSource& source = *m_services.source;
    // Every refusal in setUp() ends here. The message is published only while the token still
    // matches: after a stop, the queued save() completes the attempt instead.
    const auto fail = [&](const QString& description) {
        source.stop();
        m_writer.reset();
        onMain([this, attempt, description] {
            if (storedToken() == attempt.token)
                complete(attempt.number, description);
        });
    };

    std::optional<platform::AudioInputDevice> device;
    if (attempt.microphoneID.isEmpty()) {
        device = source.defaultInputDevice();
    } else {
        for (const platform::AudioInputDevice& candidate : source.inputDevices()) {
            if (candidate.id == attempt.microphoneID) {
                device = candidate;
                break;
            }
        }
    }
    if (!device)
        return fail(QStringLiteral("Das ausgewählte Mikrofon ist nicht verfügbar."));

    // The working file comes before the microphone, so that a rate or channel count it cannot
    // describe is refused before anything is opened.
    Error error;
    std::unique_ptr<AudioOnlyFileWriter> writer
        = AudioOnlyFileWriter::create(attempt.sampleRate, attempt.channels, attempt.bitDepth, m_services.files, &error);
    if (!writer)
        return fail(error.message);
    // All queue state is in place before the source starts, because the first buffer may arrive at
    // once and capture() drops buffers without a writer. Resetting the pause flag keeps a paused
    // earlier take from silencing this one.
    m_writer = std::move(writer);
    m_target = attempt.target;
    m_activeFormat = attempt.format;
    m_activeBitrate = attempt.bitrate;
    m_activeAttempt = attempt.number;
    m_pauseOnQueue = false;
    m_lastMeter = m_services.uptime();

    const auto started = source.start(
        device->id, attempt.sampleRate, attempt.channels,
        [this](const char* data, qsizetype bytes, const platform::RecordingSource::Format& format) {
            capture(data, bytes, format);
        },
        [this, attempt, name = device->name](platform::RecordingSource::Failure failure) {
            if (failure == platform::RecordingSource::Failure::deviceLost)
                return microphoneLost(attempt.number, name);
            failCapture(QStringLiteral("Mikrofondaten konnten nicht gelesen werden."));
        });
    using StartResult = platform::RecordingSource::StartResult;
    if (started == StartResult::cannotOpen)
        return fail(QStringLiteral("Mikrofon kann für die Tonaufnahme nicht geöffnet werden."));
    if (started != StartResult::started || !source.isRunning())
        return fail(QStringLiteral("Tonaufnahme konnte nicht gestartet werden."));

    const QString running = QStringLiteral("Tonaufnahme läuft · ") + attempt.format.toUpper();
    onMain([this, attempt, running] {
        // Without this test, a stop made during set-up would be followed by the recorder showing
        // itself as recording again.
        if (storedToken() != attempt.token)
            return;
        updateRecording(true);
        updateMessage(running);
    });
}

void AudioOnlyCaptureRecorder::microphoneLost(quint64 attempt, const QString& name)
{
    // What came before the microphone went is the take: it is saved as a stop would save it.
    onMain([this, attempt, name] {
        // When the user has already stopped, that save goes on unchanged and the loss is not
        // mentioned in its message.
        if (attempt != m_attempt || !m_attemptOpen || finishing())
            return;
        m_lostMicrophone = name.isEmpty() ? QStringLiteral("Mikrofon") : name;
        stop();
    });
}

void AudioOnlyCaptureRecorder::capture(
    const char* data, qsizetype bytes, const platform::RecordingSource::Format& format)
{
    if (!m_writer || m_pauseOnQueue)
        return;
    if (format.sampleRate != m_writer->sampleRate() || format.channels != m_writer->channels()
        || format.bitsPerSample != 32 || !format.isFloat || !format.interleaved || !data)
        return failCapture(QStringLiteral("Das Mikrofon liefert ein unerwartetes Audioformat."));
    // A buffer must hold whole frames. In stereo a frame is 2 times 4 bytes, so 4096 bytes give
    // 1024 samples or 512 frames, while 4100 bytes leave a remainder of 4 and end the take. The
    // count passed to append() is in samples, not frames.
    const qsizetype frameBytes = qsizetype(sizeof(float)) * format.channels;
    if (bytes < 0 || bytes % frameBytes != 0)
        return failCapture(QStringLiteral("Mikrofondaten konnten nicht gelesen werden."));

    const qsizetype count = bytes / qsizetype(sizeof(float));
    m_samples.resize(size_t(count));
    // Copied because the raw bytes carry no promise of being aligned for float.
    std::memcpy(m_samples.data(), data, size_t(bytes));
    if (auto failure = m_writer->append(m_samples.data(), count))
        return failCapture(failure->message);

    const double now = m_services.uptime();
    // Limits progress messages to about five a second, however small the buffers are. The time
    // comes from frames written, not from the clock: 96000 frames at 48000 per second show as 2
    // seconds.
    if (now - m_lastMeter >= meterInterval) {
        m_lastMeter = now;
        const double seconds = double(m_writer->frames()) / double(m_writer->sampleRate());
        const quint64 attempt = m_activeAttempt;
        onMain([this, attempt, seconds] {
            if (attempt == m_attempt && m_attemptOpen)
                updateSeconds(seconds);
        });
    }
}

void AudioOnlyCaptureRecorder::failCapture(const QString& description)
{
    // Taking the writer out first makes later buffers fall through in capture() and a second
    // failure return here, so one take is closed and reported once.
    std::unique_ptr<AudioOnlyFileWriter> writer = std::move(m_writer);
    if (!writer)
        return;
    // Closing keeps what was written a valid WAV.
    writer->close();
    const QString salvaged = writer->workingURL();
    const quint64 attempt = m_activeAttempt;
    // The microphone goes a moment later: this may run inside the microphone's own delivery.
    onQueue([this] {
        // A writer present again by then belongs to a newer take, whose microphone must keep
        // running.
        if (!m_writer)
            m_services.source->stop();
    });
    onMain([this, attempt, salvaged, description] {
        if (attempt != m_attempt || !m_attemptOpen)
            return;
        updateRecordedURL(salvaged);
        complete(attempt, description + QStringLiteral(" Bisheriger Ton wurde als WAV gesichert."));
    });
}

void AudioOnlyCaptureRecorder::save(quint64 attempt)
{
    m_services.source->stop();
    std::unique_ptr<AudioOnlyFileWriter> writer = std::move(m_writer);
    // No writer means that set-up never finished or that failCapture() took it. In the second case
    // the attempt has already been ended by the message posted there, and this one is ignored.
    if (!writer || m_target.isEmpty()) {
        onMain([this, attempt] { complete(attempt, QStringLiteral("Vorbereitung abgebrochen")); });
        return;
    }
    // Taken as plain values because the writer is gone by the time the main thread runs the
    // lambdas below.
    const qint64 frames = writer->frames();
    const int rate = writer->sampleRate();
    const QString working = writer->workingURL();
    const QString target = m_target;
    if (auto failure = writer->finish(target, m_activeFormat, m_activeBitrate)) {
        // A failed finish may or may not have left the working file, so its path is published only
        // when it exists; otherwise the recorded URL is emptied.
        const QString left = QFileInfo::exists(working) ? working : QString();
        const QString message = kept(failure->message);
        onMain([this, attempt, left, message] {
            if (attempt != m_attempt || !m_attemptOpen)
                return;
            updateRecordedURL(left);
            complete(attempt, message);
        });
        return;
    }
    onMain([this, attempt, frames, rate, target] {
        if (attempt != m_attempt || !m_attemptOpen)
            return;
        // The last progress message can lag by a meter interval, so the exact length is set once
        // more from the frames.
        updateSeconds(double(frames) / double(rate));
        updateRecordedURL(target);
        complete(attempt,
            m_lostMicrophone.isEmpty() ? QStringLiteral("Tonaufnahme gespeichert")
                                       : QStringLiteral("Das Mikrofon „%1“ ist nicht mehr verfügbar. Die Tonaufnahme "
                                                        "bis dahin wurde gespeichert.")
                                             .arg(m_lostMicrophone));
    });
}

} // namespace mirovane
