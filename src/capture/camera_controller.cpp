/*
 * Links the camera state published on the main thread with a backend whose start, stop and
 * recording calls run on a worker thread's queue. Switching on goes from setEnabled() through the
 * permission to start(), a queued backend start and an answer posted back. A recording goes from
 * record() through the permission to setUp(), and the backend's events then lead to
 * writingStarted() and writingFinished(). Answers can arrive after the user has moved on, so a
 * generation number marks outdated camera starts and a request id outdated recordings.
 * m_requestMutex guards that id and the live attempt, which several threads use.
 */
#include "capture/camera_controller.h"

#include "capture/camera_frame_source.h"
#include "capture/video_latency_shift.h"
#include "platform/camera/camera_backend.h"
#include "platform/camera/recording_encoders.h"
#include "platform/defaults/defaults.h"
#include "platform/file_chooser/file_chooser.h"
#include "platform/permissions/media_permissions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace mirovane {

namespace {

const QString kSelectedCamera = QStringLiteral("selectedCamera");
const QString kQuality = QStringLiteral("recordingResolution");
const QString kRecordingSettings = QStringLiteral("recordingSettings");
const QString kAudioFormat = QStringLiteral("audioFormat");
const QString kAudioBitrate = QStringLiteral("audioBitrate");
const QString kAudioSampleRate = QStringLiteral("audioSampleRate");
const QString kAudioChannels = QStringLiteral("audioChannels");
const QString kCameraLatency = QStringLiteral("cameraLatencyMs");

QString storedString(const platform::Defaults* defaults, const QString& key, const QString& fallback)
{
    if (!defaults)
        return fallback;
    return defaults->value(key).toString().value_or(fallback);
}

int storedInteger(const platform::Defaults* defaults, const QString& key, int fallback)
{
    if (!defaults)
        return fallback;
    const auto stored = defaults->value(key).toInt();
    // Checked before the narrowing: a stored 5000000000 gives the fallback, not a wrapped number.
    if (!stored || *stored < std::numeric_limits<int>::min() || *stored > std::numeric_limits<int>::max())
        return fallback;
    return int(*stored);
}

// The defaults' own integer reading: numbers are truncated, numeric text is read, a bool counts
// as 0 or 1, anything else is 0.
int convertedInteger(const platform::Defaults* defaults, const QString& key)
{
    if (!defaults)
        return 0;
    const platform::DefaultsValue value = defaults->value(key);
    double number = 0;
    // Tried in this order, the first type that fits wins: true gives 1, the text " 120.9 " gives
    // 120 and "abc" gives 0.
    if (const auto flag = value.toBool()) {
        number = *flag ? 1 : 0;
    } else if (const auto text = value.toString()) {
        bool ok = false;
        number = text->trimmed().toDouble(&ok);
        if (!ok)
            number = 0;
    } else if (const auto read = value.toNumber()) {
        number = *read;
    }
    // The limits lie one beyond the range of int because truncation comes afterwards: 2147483647.9
    // still becomes 2147483647, while 2147483648 gives 0. Converting a number outside the range
    // would be undefined behaviour, and the text "nan" is caught here as well.
    if (!std::isfinite(number) || number <= std::numeric_limits<int>::min() - 1.0
        || number >= std::numeric_limits<int>::max() + 1.0)
        return 0;
    return int(std::trunc(number));
}

// Missing, unreadable or unsuitable data all end in the default settings.
RecordingSettings storedRecordingSettings(const platform::Defaults* defaults)
{
    if (!defaults)
        return {};
    const auto bytes = defaults->value(kRecordingSettings).toBytes();
    if (!bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    // This runs while the controller is being constructed, so an exception that got out would
    // prevent its creation.
    try {
        return RecordingSettings::fromJson(document.object());
    } catch (...) {
        return {};
    }
}

} // namespace

// One recording attempt as the threads share it: the main thread decides, the camera queue
// sets it up, the streaming threads report on it.
struct CameraController::Attempt {
    // Compared with m_recordingRequest; once the two differ, the attempt has been dropped.
    QUuid id;
    QString path;
    // Copied when the recording is asked for, so a later change of the setting does not affect
    // this take.
    int latencyMs = 0;
    bool aac = false;
    bool stale = false; // writing started after the attempt was dropped: its file goes
};

CameraController::CameraController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_message(tr("Kamera ausgeschaltet"))
    , m_recordingMessage(tr("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs"))
    , m_recordingRequest(QUuid::createUuid())
{
    // The fields are set directly, not through the setters, which would write each value straight
    // back to the defaults.
    const platform::Defaults* stored = m_services.defaults;
    m_selectedID = storedString(stored, kSelectedCamera, QString());
    m_quality = storedString(stored, kQuality, QStringLiteral("high"));
    m_recordingSettings = storedRecordingSettings(stored);
    m_audioFormat = storedString(stored, kAudioFormat, QStringLiteral("aac"));
    m_audioBitrate = storedInteger(stored, kAudioBitrate, 192);
    m_audioSampleRate = storedInteger(stored, kAudioSampleRate, 48000);
    m_audioChannels = storedInteger(stored, kAudioChannels, 1);
    // Read more loosely than the numbers above: the text "120" counts too, and a missing value
    // means no delay.
    m_cameraLatencyMs = convertedInteger(stored, kCameraLatency);

    m_frames = new CameraFrameSource(this);
    m_recordingTimer = new QTimer(this);
    m_recordingTimer->setInterval(250);
    connect(m_recordingTimer, &QTimer::timeout, this, [this] {
        const auto backend = m_services.backend;
        if (!backend)
            return;
        // The length is asked for on the camera queue, so a slow backend call there does not hold
        // up the main thread; the answer is posted back.
        enqueue([this, backend] {
            const double seconds = backend->recordedSeconds();
            QMetaObject::invokeMethod(
                this,
                [this, seconds] {
                    // The recording may have ended while the answer was on its way. Without the
                    // timer check a late answer could overwrite the final length set by
                    // writingFinished().
                    if (std::isfinite(seconds) && m_recordingTimer->isActive())
                        updateRecordingSeconds(seconds);
                },
                Qt::QueuedConnection);
        });
    });

    m_queue = new QThread;
    m_queue->setObjectName(QStringLiteral("design.hollend.prompter.camera"));
    // Has no parent, because Qt does not move an object with a parent to another thread. The
    // finished signal deletes it instead.
    m_worker = new QObject;
    m_worker->moveToThread(m_queue);
    connect(m_queue, &QThread::finished, m_worker, &QObject::deleteLater);
    m_queue->start();

    if (const auto backend = m_services.backend) {
        CameraFrameSource* frames = m_frames;
        m_frames->setSizeHandler([backend](QSize size) { backend->setPreviewSize(size); });
        platform::CameraBackend::Events events;
        // Goes straight to the frame source on the backend's calling thread, without a detour
        // through the main thread's event loop.
        events.frame = [frames](const QImage& frame, qint64 capturedNs) { frames->push(frame, capturedNs); };
        events.recordingStarted = [this] {
            // Only looks at the live attempt and leaves it in place, because the finish event
            // still needs it.
            if (auto attempt = liveAttempt(false))
                QMetaObject::invokeMethod(
                    this, [this, attempt] { writingStarted(attempt); }, Qt::QueuedConnection);
        };
        events.recordingFinished = [this, backend](std::optional<Error> error) {
            // Takes the attempt out, so a second finish event, or one after a failed set-up, finds
            // nothing and is ignored.
            const auto attempt = liveAttempt(true);
            if (!attempt)
                return;
            const double seconds = backend->recordedSeconds();
            // A take cut off by a full disk keeps the playable part written so far.
            const bool cutOff = error && error->domain == QStringLiteral("Recording")
                && error->code == platform::kRecordingCutOffCode && QFileInfo(attempt->path).size() > 0;
            QString note;
            // Nobody was told of this take, so its file is deleted here and writingFinished()
            // skips it.
            if (attempt->stale) {
                QFile::remove(attempt->path);
            } else if (!error || cutOff) {
                // Patched here, before anyone is told of the file.
                if (attempt->aac) {
                    try {
                        VideoLatencyShift::skipSoundPriming(attempt->path, platform::RecordingEncoders::kAacPriming);
                    } catch (...) {
                        qWarning("camera: the sound of %s keeps its encoder priming", qPrintable(attempt->path));
                    }
                }
                // A delay of 120 ms is passed on as 0.12 s; zero and negative values leave the
                // file alone. If the shift fails, the take still counts as saved and the message
                // gets a note.
                if (attempt->latencyMs >= 1) {
                    try {
                        VideoLatencyShift::apply(attempt->path, attempt->latencyMs / 1000.0);
                    } catch (...) {
                        note = QStringLiteral(" · ") + tr("Bildverzögerung nicht ausgeglichen");
                    }
                }
            }
            const QString text = error ? error->message : QString();
            // The patches above are done before this call is posted, so the main thread does not
            // publish the path while the file is still being changed.
            QMetaObject::invokeMethod(
                this,
                [this, attempt, saved = !error, cutOff, text, note, seconds] {
                    writingFinished(attempt, saved, text, note, seconds, cutOff);
                },
                Qt::QueuedConnection);
        };
        backend->setEvents(std::move(events));
    }
}

CameraController::CameraController(QObject* parent)
    : CameraController(Services(), parent)
{
}

CameraController::~CameraController()
{
    // Work already queued still runs; the backend then stops with the last owner.
    if (const auto backend = m_services.backend)
        enqueue([backend] { backend->stop(); });
    // Queued jobs hold a plain pointer to this controller, so the thread must have ended before
    // any member goes away.
    m_queue->quit();
    m_queue->wait();
    delete m_queue;
    // The handlers refer to this controller and its frame source, while the backend may have other
    // owners and live on.
    if (const auto backend = m_services.backend)
        backend->setEvents({});
}

void CameraController::enqueue(std::function<void()> job)
{
    // The worker lives in the camera thread, so jobs run there one at a time in the order they
    // were posted. The callers rely on this: a stop queued after a start cannot overtake it.
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void CameraController::setQuality(const QString& quality)
{
    // A running camera is not touched; start() reads the quality the next time the camera is
    // switched on.
    update(m_quality, quality, &CameraController::qualityChanged);
    if (defaults())
        defaults()->set(kQuality, quality);
}

void CameraController::setRecordingSettings(const RecordingSettings& settings)
{
    update(m_recordingSettings, settings, &CameraController::recordingSettingsChanged);
    // Stored as compact JSON bytes, the form storedRecordingSettings() reads at the next launch.
    if (defaults())
        defaults()->set(kRecordingSettings, QJsonDocument(settings.toJson()).toJson(QJsonDocument::Compact));
}

void CameraController::setAudioFormat(const QString& format)
{
    update(m_audioFormat, format, &CameraController::audioFormatChanged);
    if (defaults())
        defaults()->set(kAudioFormat, format);
}

void CameraController::storeInteger(const QString& key, int& field, int value, void (CameraController::*changed)())
{
    // The value goes to the defaults even if the field already had it, and no range is checked
    // here. Key, field and signal must belong together, as nothing else ties them.
    update(field, value, changed);
    if (defaults())
        defaults()->set(key, value);
}

void CameraController::setAudioBitrate(int kbits)
{
    storeInteger(kAudioBitrate, m_audioBitrate, kbits, &CameraController::audioBitrateChanged);
}

void CameraController::setAudioSampleRate(int hertz)
{
    storeInteger(kAudioSampleRate, m_audioSampleRate, hertz, &CameraController::audioSampleRateChanged);
}

void CameraController::setAudioChannels(int channels)
{
    storeInteger(kAudioChannels, m_audioChannels, channels, &CameraController::audioChannelsChanged);
}

void CameraController::setCameraLatencyMs(int milliseconds)
{
    storeInteger(kCameraLatency, m_cameraLatencyMs, milliseconds, &CameraController::cameraLatencyMsChanged);
}

void CameraController::updateDevices(const QList<CameraDevice>& devices)
{
    update(m_devices, devices, &CameraController::devicesChanged);
}

void CameraController::updateSelectedID(const QString& id)
{
    update(m_selectedID, id, &CameraController::selectedIDChanged);
    if (defaults())
        defaults()->set(kSelectedCamera, id);
}

void CameraController::refresh()
{
    const QList<CameraDevice> found = m_services.backend ? m_services.backend->devices() : QList<CameraDevice>();
    updateDevices(found);
    const bool known
        = std::any_of(found.begin(), found.end(), [this](const CameraDevice& d) { return d.id == m_selectedID; });
    // A selection that is no longer connected gives way to the first camera found, or to an empty
    // id if there is none. The replacement is stored too, so it overwrites the earlier choice.
    if (!known)
        updateSelectedID(found.isEmpty() ? QString() : found.first().id);
}

void CameraController::select(const QString& id)
{
    if (recordingBusy()) {
        updateMessage(tr("Kamerawechsel erst nach Abschluss der Aufnahme möglich."));
        return;
    }
    if (id == selectedID() && enabled())
        return;
    const bool changed = id != selectedID();
    updateSelectedID(id);
    if (enabled())
        return;
    if (changed)
        m_startedBySelection = true;
    // Runs after the current event has been handled. setEnabled() checks for a running recording
    // again, as one could have begun by then.
    QMetaObject::invokeMethod(
        this, [this] { setEnabled(true); }, Qt::QueuedConnection);
}

void CameraController::setEnabled(bool on)
{
    if (recordingBusy()) {
        updateMessage(tr("Kamerawechsel erst nach Abschluss der Aufnahme möglich."));
        return;
    }
    // Every accepted call, switching off included, outdates the answers still on their way. If
    // switching on got 5 and switching off then 6, the start's answer carrying 5 is ignored.
    const qint64 request = ++m_generation;
    updateEnabled(on);
    // Stays false until the backend confirms that it runs, and record() refuses to work meanwhile.
    updateReady(false);
    if (!on) {
        updateMessage(tr("Kamera ausgeschaltet"));
        if (const auto backend = m_services.backend)
            enqueue([backend] { backend->stop(); });
        return;
    }
    updateMessage(tr("Kamera wird vorbereitet …"));
    using Status = platform::MediaPermissions::Status;
    const auto permissions = m_services.permissions;
    // Without a permission service the camera counts as allowed.
    const Status status = permissions ? permissions->cameraStatus() : Status::authorized;
    if (status == Status::notDetermined) {
        updateMessage(tr("Kamerafreigabe ausstehend …"));
        if (m_services.activate)
            m_services.activate();
        QPointer<CameraController> self(this);
        permissions->requestCameraAccess([self, request](bool granted) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, request, granted] {
                    // The question can stay open for long. The answer counts only if the
                    // controller still exists, no later switch has happened and the camera is
                    // still meant to be on.
                    if (!self || self->m_generation != request || !self->enabled())
                        return;
                    if (granted) {
                        self->start(request);
                        return;
                    }
                    self->updateEnabled(false);
                    self->updateMessage(
                        tr("Kamerazugriff abgelehnt. In den Einstellungen des Desktops → Datenschutz → Kamera "
                           "freigeben."));
                },
                Qt::QueuedConnection);
        });
    } else if (status == Status::authorized) {
        updateMessage(tr("Kamera freigegeben · Verbindung wird aufgebaut …"));
        start(request);
    } else {
        updateEnabled(false);
        updateMessage(tr("Kamerazugriff fehlt. In den Einstellungen des Desktops → Datenschutz → Kamera freigeben."));
    }
}

void CameraController::start(qint64 request)
{
    // Cameras may have come or gone since the last listing. As this also replaces a missing
    // selection by the first camera, the search below fails only when none is connected.
    refresh();
    const auto device = std::find_if(
        m_devices.begin(), m_devices.end(), [this](const CameraDevice& d) { return d.id == m_selectedID; });
    const auto backend = m_services.backend;
    if (device == m_devices.end() || !backend) {
        updateEnabled(false);
        updateMessage(tr("Keine Kamera gefunden. Anschließen und Liste aktualisieren."));
        return;
    }
    // Copies for the camera queue, since the main thread may change the members before the job
    // runs.
    const CameraDevice camera = *device;
    const QString quality = m_quality;
    enqueue([this, backend, camera, quality, request] {
        // Counts as not running unless the backend says otherwise, so a start without an error or
        // a result does not make the camera ready.
        auto result = platform::CameraBackend::StartResult::notRunning;
        const std::optional<Error> error = backend->start(camera.id, quality, &result);
        QMetaObject::invokeMethod(
            this,
            [this, camera, request, error, result] {
                if (m_generation != request)
                    return;
                if (error) {
                    updateEnabled(false);
                    updateMessage(error->message);
                    return;
                }
                const bool running = result == platform::CameraBackend::StartResult::running;
                updateReady(running);
                // A start that brought no error but does not run either sets the switch back to
                // off.
                updateEnabled(running);
                updateMessage(running ? camera.name : tr("Kamera konnte nicht gestartet werden."));
            },
            Qt::QueuedConnection);
    });
}

// The id changes only on the main thread, where this is also called, so the answer still holds
// when the caller acts on it. The lock is for setUp(), which reads the id on the camera queue.
bool CameraController::current(const Attempt& attempt) const
{
    QMutexLocker lock(&m_requestMutex);
    return attempt.id == m_recordingRequest;
}

// With take the attempt is removed in the same locked step, so only one caller can get it. The
// shared pointer keeps it alive for calls already posted.
std::shared_ptr<CameraController::Attempt> CameraController::liveAttempt(bool take)
{
    QMutexLocker lock(&m_requestMutex);
    return take ? std::exchange(m_live, nullptr) : m_live;
}

void CameraController::record(const QString& microphoneID, bool automatic)
{
    // The save panel runs an event loop of its own, in which a second record would open a second
    // panel and its take be replaced by the first panel's.
    if (!ready() || recordingBusy() || m_choosingPlace)
        return;
    QString path;
    if (automatic) {
        // With no movies folder the path serves only the message: the empty check comes first, so
        // nothing is created at the root.
        const QString folder = m_services.moviesFolder + QStringLiteral("/Mirovane");
        if (m_services.moviesFolder.isEmpty() || !QDir().mkpath(folder)) {
            updateRecordingMessage(tr("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder));
            return;
        }
        path = folder + QStringLiteral("/Mirovane-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
            + QStringLiteral(".mov");
    } else {
        if (!m_services.chooser)
            return;
        // Colons are not allowed in file names on some file systems, so 10:20:30Z becomes
        // 10-20-30Z.
        QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
        m_choosingPlace = true;
        path = m_services.chooser->chooseSaveFile(
            platform::FileChooser::FileType::movie, QStringLiteral("Mirovane-") + stamp + QStringLiteral(".mov"));
        m_choosingPlace = false;
        // Other events ran while the panel was open; the camera may have been switched off in the
        // meantime, so the state is checked again.
        if (path.isEmpty() || recordingBusy() || !ready())
            return;
    }

    auto attempt = std::make_shared<Attempt>();
    attempt->id = QUuid::createUuid();
    attempt->path = path;
    attempt->latencyMs = m_cameraLatencyMs;
    attempt->aac = !m_audioFormat.startsWith(QStringLiteral("pcm"));
    {
        QMutexLocker lock(&m_requestMutex);
        // From here on an earlier attempt is no longer current, and its late answers change
        // nothing.
        m_recordingRequest = attempt->id;
    }
    // Set before the permission question, so that no second recording and no camera switch can
    // come in while it is open.
    updateRecordingBusy(true);

    // Format and sound settings are fixed at this point; changes made while the permission
    // question is open apply to the next take.
    platform::RecordingRequest request;
    request.path = path;
    request.microphoneID = microphoneID;
    request.video = m_recordingSettings;
    request.sound = { m_audioFormat, m_audioBitrate, m_audioSampleRate, m_audioChannels };
    m_activeRecordingSummary = m_recordingSettings.summary();
    updateRecordingMessage(tr("Aufnahme wird vorbereitet …"));

    using Status = platform::MediaPermissions::Status;
    const auto permissions = m_services.permissions;
    // Any other state goes through the request, even an earlier refusal, and the answer alone
    // decides.
    if (!permissions || permissions->microphoneStatus() == Status::authorized) {
        enqueue([this, attempt, request] { setUp(attempt, request); });
        return;
    }
    if (m_services.activate)
        m_services.activate();
    QPointer<CameraController> self(this);
    permissions->requestMicrophoneAccess([self, attempt, request](bool granted) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, attempt, request, granted] {
                // cancelRecordingPreparation() may have replaced the id while the question was
                // open; then neither a set-up nor an error message may follow.
                if (!self || !self->current(*attempt))
                    return;
                if (granted)
                    self->enqueue([self = self.data(), attempt, request] { self->setUp(attempt, request); });
                else
                    self->failAttempt(attempt, tr("Mikrofonzugriff fehlt."));
            },
            Qt::QueuedConnection);
    });
}

// Camera queue.
void CameraController::setUp(std::shared_ptr<Attempt> attempt, platform::RecordingRequest request)
{
    const auto backend = m_services.backend;
    {
        QMutexLocker lock(&m_requestMutex);
        if (attempt->id != m_recordingRequest)
            return;
        // Set before startRecording(), because the backend may report the start before that call
        // returns, and the event would then find no attempt. Checking the id under the same lock
        // keeps a cancelled attempt from going live.
        m_live = attempt;
    }
    // A missing backend is turned into an error, so it takes the same way out as a failed start.
    const std::optional<Error> error = backend
        ? backend->startRecording(request)
        : std::optional<Error>(Error { {}, 5, tr("Kein aktives Videoformat für die Aufnahme verfügbar.") });
    if (!error)
        return;
    // Nothing will be recorded, so the attempt is withdrawn and a late backend event cannot be
    // credited to it.
    liveAttempt(true);
    QMetaObject::invokeMethod(
        this, [this, attempt, text = error->message] { failAttempt(attempt, text); }, Qt::QueuedConnection);
}

void CameraController::failAttempt(const std::shared_ptr<Attempt>& attempt, const QString& text)
{
    // A dropped attempt's failure changes nothing any more.
    if (!current(*attempt))
        return;
    // State and message are settled before the end is reported, so whoever is told finds the final
    // values.
    updateRecordingBusy(false);
    updateRecordingMessage(text);
    reportRecordingFinished();
}

void CameraController::writingStarted(const std::shared_ptr<Attempt>& attempt)
{
    // A cancel cannot call back a set-up already running on the camera queue, so the take is ended
    // as soon as it reports its start. Marking it first lets the finish event know that the file
    // has to go.
    if (!current(*attempt)) {
        // Dropped while being set up: it must not become a recording.
        attempt->stale = true;
        if (const auto backend = m_services.backend)
            enqueue([backend] { backend->stopRecording(); });
        return;
    }
    updateRecording(true);
    updateRecordingSeconds(0);
    updateRecordingMessage(tr("Aufnahme läuft · ") + m_activeRecordingSummary);
    m_recordingTimer->start();
    if (hasRecordingFinished())
        stopRecording();
}

void CameraController::writingFinished(const std::shared_ptr<Attempt>& attempt, bool saved, const QString& text,
    const QString& note, double seconds, bool cutOff)
{
    // A newer attempt may already be busy, and the end of an old one must not reset its state.
    if (attempt->stale || !current(*attempt))
        return;
    // Stopped before the final length is set, so the answer to an earlier tick is discarded.
    m_recordingTimer->stop();
    if (std::isfinite(seconds))
        updateRecordingSeconds(seconds);
    updateRecording(false);
    updateRecordingBusy(false);
    updateRecordingPaused(false);
    // Three outcomes: a complete take and one cut short by a full disk both publish their path,
    // the latter with the error text as well. Any other failure clears the path, so that no
    // earlier recording is taken for this one.
    if (saved) {
        updateRecordedURL(attempt->path);
        updateRecordingMessage(tr("Gespeichert: ") + QFileInfo(attempt->path).fileName() + note);
    } else if (cutOff) {
        updateRecordedURL(attempt->path);
        updateRecordingMessage(tr("Aufnahme fehlgeschlagen: ") + text + QLatin1Char(' ')
            + tr("Das Video bis dahin wurde als %1 gesichert.").arg(QFileInfo(attempt->path).fileName()) + note);
    } else {
        updateRecordedURL(QString());
        updateRecordingMessage(tr("Aufnahme fehlgeschlagen: ") + text);
    }
    reportRecordingFinished();
}

void CameraController::stopRecording()
{
    if (!recording())
        return;
    // Only asks for the end: the state stays recording and busy until writingFinished() runs, as
    // the file is not complete before that.
    updateRecordingMessage(QStringLiteral("Video wird fertiggeschrieben …"));
    if (const auto backend = m_services.backend)
        enqueue([backend] { backend->stopRecording(); });
}

void CameraController::pauseRecording()
{
    if (!recording())
        return;
    // The new state is published at once and handed to the job as a value. Two quick calls
    // therefore reach the backend as pause and then resume, in that order.
    const bool paused = !recordingPaused();
    updateRecordingPaused(paused);
    if (const auto backend = m_services.backend)
        enqueue([backend, paused] { backend->setRecordingPaused(paused); });
}

void CameraController::cancelRecordingPreparation()
{
    // Once writing has begun, stopRecording() is the way to end a take.
    if (recording())
        return;
    {
        QMutexLocker lock(&m_requestMutex);
        // A fresh id matches no attempt, so the permission answer, setUp() and writingStarted()
        // each drop the old one when they next compare. Busy is cleared at once, without waiting
        // for the camera queue.
        m_recordingRequest = QUuid::createUuid();
    }
    updateRecordingBusy(false);
    updateRecordingMessage(tr("Aufnahmevorbereitung abgebrochen"));
}

} // namespace mirovane
