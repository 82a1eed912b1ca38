#pragma once

#include "platform/audio/audio_capture.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace mirovane {

// What an input device can do, for the audio-format controls: its name, which common sample
// rates it offers and its largest bit depth.
namespace AudioDeviceInfo {

struct Capabilities {
    QString name;
    QList<int> sampleRates; // those of standardRates() the device offers, in that order
    int maxBits = 0; // 0 when the device reports no formats
    bool operator==(const Capabilities&) const = default;
};

// 44100, 48000, 88200, 96000, 176400 and 192000 Hz.
const QList<int>& standardRates();

// The candidate rates that some range (minimum, maximum) holds, within half a hertz.
QList<int> supportedRates(const QList<std::pair<double, double>>& ranges);

// The device with this id, or the default input device for an empty id.
std::optional<platform::AudioInputDevice> device(const platform::AudioCapture& capture, const QString& uid);

// The largest bits per sample among the device's formats, 0 without any.
int maxBits(const platform::AudioInputDevice& device);

// The device's capabilities; none when no such device exists.
std::optional<Capabilities> capabilities(const platform::AudioCapture& capture, const QString& uid);

} // namespace AudioDeviceInfo

} // namespace mirovane
