#include "capture/camera_controller.h"

#include "platform/defaults/defaults.h"

#include <QJsonDocument>
#include <QJsonObject>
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
    if (!std::isfinite(number) || number <= std::numeric_limits<int>::min() - 1.0
        || number >= std::numeric_limits<int>::max() + 1.0)
        return 0;
    return int(std::trunc(number));
}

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
    try {
        return RecordingSettings::fromJson(document.object());
    } catch (...) {
        return {};
    }
}

} // namespace

CameraController::CameraController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_message(tr("Kamera ausgeschaltet"))
    , m_recordingMessage(tr("Kamera + ausgewähltes Mikrofon · ohne Lauftext und Menüs"))
{
    const platform::Defaults* stored = m_services.defaults;
    m_selectedID = storedString(stored, kSelectedCamera, QString());
    m_quality = storedString(stored, kQuality, QStringLiteral("high"));
    m_recordingSettings = storedRecordingSettings(stored);
    m_audioFormat = storedString(stored, kAudioFormat, QStringLiteral("aac"));
    m_audioBitrate = storedInteger(stored, kAudioBitrate, 192);
    m_audioSampleRate = storedInteger(stored, kAudioSampleRate, 48000);
    m_audioChannels = storedInteger(stored, kAudioChannels, 1);
    m_cameraLatencyMs = convertedInteger(stored, kCameraLatency);
}

CameraController::CameraController(QObject* parent)
    : CameraController(Services(), parent)
{
}

CameraController::~CameraController() = default;

void CameraController::setQuality(const QString& quality)
{
    update(m_quality, quality, &CameraController::qualityChanged);
    if (defaults())
        defaults()->set(kQuality, quality);
}

void CameraController::setRecordingSettings(const RecordingSettings& settings)
{
    update(m_recordingSettings, settings, &CameraController::recordingSettingsChanged);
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
    updateDevices({});
    updateSelectedID(QString());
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
    QMetaObject::invokeMethod(
        this, [this] { setEnabled(true); }, Qt::QueuedConnection);
}

void CameraController::setEnabled(bool on)
{
    if (recordingBusy()) {
        updateMessage(tr("Kamerawechsel erst nach Abschluss der Aufnahme möglich."));
        return;
    }
    updateEnabled(on);
    updateReady(false);
    if (!on) {
        updateMessage(tr("Kamera ausgeschaltet"));
        return;
    }
    refresh();
    updateEnabled(false);
    updateMessage(tr("Keine Kamera gefunden. Anschließen und Liste aktualisieren."));
}

} // namespace mirovane
