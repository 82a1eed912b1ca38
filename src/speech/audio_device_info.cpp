/*
 * Finds an input device and condenses what it reports into a name, the standard rates it covers
 * and one bit depth. capabilities() does the lookup once and derives everything from that one
 * result.
 */
#include "speech/audio_device_info.h"

#include <algorithm>

namespace mirovane::AudioDeviceInfo {

const QList<int>& standardRates()
{
    static const QList<int> rates { 44100, 48000, 88200, 96000, 176400, 192000 };
    return rates;
}

QList<int> supportedRates(const QList<std::pair<double, double>>& ranges)
{
    QList<int> result;
    for (const int rate : standardRates()) {
        // The margin absorbs rates reported slightly off: a range of 44099.6 to 44099.6 reaches up
        // to 44100.1 and so still holds 44100.
        const bool offered = std::any_of(ranges.cbegin(), ranges.cend(),
            [rate](const auto& range) { return range.first - 0.5 <= rate && rate <= range.second + 0.5; });
        if (offered)
            result.append(rate);
    }
    return result;
}

std::optional<platform::AudioInputDevice> device(const platform::AudioCapture& capture, const QString& uid)
{
    if (uid.isEmpty())
        return capture.defaultInputDevice();
    for (const platform::AudioInputDevice& candidate : capture.inputDevices()) {
        if (candidate.id == uid)
            return candidate;
    }
    // An id that matches no device gives nothing; there is no fallback to the default device.
    return std::nullopt;
}

int maxBits(const platform::AudioInputDevice& device)
{
    int bits = 0;
    for (const int b : device.bitsPerSample)
        bits = std::max(bits, b);
    return bits;
}

std::optional<Capabilities> capabilities(const platform::AudioCapture& capture, const QString& uid)
{
    const std::optional<platform::AudioInputDevice> found = device(capture, uid);
    if (!found)
        return std::nullopt;
    return Capabilities { found->name, supportedRates(found->sampleRateRanges), maxBits(*found) };
}

} // namespace mirovane::AudioDeviceInfo
