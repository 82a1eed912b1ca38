#pragma once

#include "speech/audio_device_info.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace mirovane {

class AudioOnlyRecorder;
class CameraController;

// The pickers that set how sound is recorded: the movie's sound format and AAC bitrate, the
// audio-only format and MP3 bitrate, and the sample rate and channels both kinds use. Every
// choice belongs to one of the two capture controllers, which store it at once; the block shows
// what the controllers hold and keeps no choice of its own. Main thread.
class AudioFormatControls : public QWidget {
    Q_OBJECT

public:
    using Capabilities = AudioDeviceInfo::Capabilities;
    // What the input device with this id (empty: the default input) supports; none for no device.
    using CapabilityQuery = std::function<std::optional<Capabilities>(const QString& uid)>;

    AudioFormatControls(CameraController* camera, AudioOnlyRecorder* audio, const QString& microphoneID, bool showVideo,
        bool showAudio, CapabilityQuery query, QWidget* parent = nullptr);

    // Asks for the device's capabilities again when the id differs.
    void setMicrophoneID(const QString& id);
    QString microphoneID() const { return m_microphoneID; }
    const std::optional<Capabilities>& capabilities() const { return m_capabilities; }

    // The audio-only format and bit depth as one choice: "mp3", or "wav" and the depth ("wav24").
    static QString audioOnlyChoice(const QString& format, int bitDepth);
    // Writes a choice: "mp3" keeps the depth; anything else is WAV with the depth after its
    // first three characters, 16 when no decimal number remains.
    static void setAudioOnlyChoice(AudioOnlyRecorder& audio, const QString& choice);
    // The rates the "Abtastrate" picker offers: the device's (44100 and 48000 without any), with
    // the stored rate added in order when missing.
    static QList<int> rates(const std::optional<Capabilities>& capabilities, int storedRate);
    // "48 kHz", "44,1 kHz"; " · umgerechnet" when a known device lacks the rate.
    static QString rateLabel(int rate, const std::optional<Capabilities>& capabilities);
    // "USB Mic: 44,1 kHz, 48 kHz · 24 Bit".
    static QString deviceLine(const Capabilities& capabilities);

    QComboBox* videoFormatPicker() const { return m_videoFormat; }
    QComboBox* aacBitratePicker() const { return m_aacBitrate; }
    QComboBox* audioOnlyPicker() const { return m_audioOnly; }
    QComboBox* mp3BitratePicker() const { return m_mp3Bitrate; }
    QComboBox* ratePicker() const { return m_rate; }
    QComboBox* channelPicker() const { return m_channels; }
    QLabel* deviceText() const { return m_device; }
    // The rows the pickers are in, for visibility checks.
    QWidget* aacBitrateRow() const { return m_aacRow; }
    QWidget* mp3BitrateRow() const { return m_mp3Row; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void query();
    void showChoices();

    QPointer<CameraController> m_camera;
    QPointer<AudioOnlyRecorder> m_audio;
    QString m_microphoneID;
    CapabilityQuery m_query;
    std::optional<Capabilities> m_capabilities;
    bool m_queried = false;

    QComboBox* m_videoFormat = nullptr;
    QWidget* m_aacRow = nullptr;
    QComboBox* m_aacBitrate = nullptr;
    QComboBox* m_audioOnly = nullptr;
    QWidget* m_mp3Row = nullptr;
    QComboBox* m_mp3Bitrate = nullptr;
    QComboBox* m_rate = nullptr;
    QComboBox* m_channels = nullptr;
    QLabel* m_device = nullptr;
};

} // namespace mirovane
