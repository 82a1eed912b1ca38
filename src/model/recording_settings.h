#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace mirovane {

// Choices for video recordings, kept by the camera controller in the user defaults.
struct RecordingSettings {
    enum class Codec { h264, hevc, proResProxy, proResLT, proRes422, proResHQ, proRes4444 };
    static constexpr std::array kAllCodecs { Codec::h264, Codec::hevc, Codec::proResProxy, Codec::proResLT,
        Codec::proRes422, Codec::proResHQ, Codec::proRes4444 };

    Codec codec = Codec::h264;
    bool automaticBitrate = true;
    double megabitsPerSecond = 20.0;
    double keyframeSeconds = 2.0;

    bool operator==(const RecordingSettings&) const = default;

    static QString rawValue(Codec codec);
    static std::optional<Codec> codecFromRaw(const QString& raw);
    static QString title(Codec codec);
    static bool supportsBitrate(Codec codec);

    long long bitrate() const; // bit/s
    QString summary() const;

    // Video settings for the movie writer: "codec" (raw value), "width", "height" and, for h264 and
    // hevc, "compression" with "maxKeyFrameIntervalDuration" (seconds) and, unless the bit rate is
    // automatic, "averageBitRate" (bit/s).
    QVariantMap outputSettings(int width, int height) const;

    QJsonObject toJson() const;
    static RecordingSettings fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static RecordingSettings fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
