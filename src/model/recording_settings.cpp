/*
 * Describes how a video is encoded and turns that choice into a bit rate, a summary line for the
 * user and a settings map for the movie writer. supportsBitrate() splits the codecs in two: h264
 * and hevc get compression settings, while the ProRes codecs get none. The numbers are stored as
 * entered and limited when they are used, in bitrate() and outputSettings().
 */
#include "model/recording_settings.h"

#include "model/json_reader.h"
#include "model/raw_value.h"

#include <algorithm>
#include <cmath>

namespace mirovane {

// These strings are the stored form of the codec, so changing one makes fromJson reject records
// that hold the old spelling. The empty string at the end is reached for a value that is no
// enumerator.
QString RecordingSettings::rawValue(Codec codec)
{
    switch (codec) {
    case Codec::h264:
        return QStringLiteral("h264");
    case Codec::hevc:
        return QStringLiteral("hevc");
    case Codec::proResProxy:
        return QStringLiteral("proResProxy");
    case Codec::proResLT:
        return QStringLiteral("proResLT");
    case Codec::proRes422:
        return QStringLiteral("proRes422");
    case Codec::proResHQ:
        return QStringLiteral("proResHQ");
    case Codec::proRes4444:
        return QStringLiteral("proRes4444");
    }
    return {};
}

// Searches kAllCodecs, so a codec missing from that array could be written but not read back.
std::optional<RecordingSettings::Codec> RecordingSettings::codecFromRaw(const QString& raw)
{
    return fromRawValue(kAllCodecs, raw, &RecordingSettings::rawValue);
}

QString RecordingSettings::title(Codec codec)
{
    switch (codec) {
    case Codec::h264:
        return QStringLiteral("H.264");
    case Codec::hevc:
        return QStringLiteral("HEVC / H.265");
    case Codec::proResProxy:
        return QStringLiteral("Apple ProRes 422 Proxy");
    case Codec::proResLT:
        return QStringLiteral("Apple ProRes 422 LT");
    case Codec::proRes422:
        return QStringLiteral("Apple ProRes 422");
    case Codec::proResHQ:
        return QStringLiteral("Apple ProRes 422 HQ");
    case Codec::proRes4444:
        return QStringLiteral("Apple ProRes 4444");
    }
    return {};
}

bool RecordingSettings::supportsBitrate(Codec codec)
{
    return codec == Codec::h264 || codec == Codec::hevc;
}

// Limits the rate to 1 to 500 Mbit/s before the cast, which keeps the product in range: 12.5 gives
// 12500000, 800 gives 500000000, and 0.2 or a negative number gives 1000000.
long long RecordingSettings::bitrate() const
{
    // Tested first, because NaN would fail the comparison below and end up at the minimum, and
    // infinity at the maximum.
    if (!std::isfinite(megabitsPerSecond))
        return 20'000'000;
    if (megabitsPerSecond >= 1)
        return static_cast<long long>(std::min(megabitsPerSecond, 500.0) * 1'000'000);
    return 1'000'000;
}

QString RecordingSettings::summary() const
{
    const QString name = title(codec);
    if (!supportsBitrate(codec))
        return name + QStringLiteral(" · Profilqualität");
    if (automaticBitrate)
        return name + QStringLiteral(" · Auto-Bitrate");
    // Integer division drops the fraction: 12.5 Mbit/s is shown as 12.
    return name + QStringLiteral(" · %1 Mbit/s Ziel").arg(bitrate() / 1'000'000);
}

QVariantMap RecordingSettings::outputSettings(int width, int height) const
{
    QVariantMap settings {
        { QStringLiteral("codec"), rawValue(codec) },
        { QStringLiteral("width"), width },
        { QStringLiteral("height"), height },
    };
    if (!supportsBitrate(codec))
        return settings;
    // std::clamp would let NaN through, so NaN is replaced by the lower bound. Infinity is clamped
    // to 10.
    const double interval = std::isnan(keyframeSeconds) ? 0.5 : std::clamp(keyframeSeconds, 0.5, 10.0);
    QVariantMap compression { { QStringLiteral("maxKeyFrameIntervalDuration"), interval } };
    if (!automaticBitrate)
        compression.insert(QStringLiteral("averageBitRate"), static_cast<qlonglong>(bitrate()));
    settings.insert(QStringLiteral("compression"), compression);
    return settings;
}

QJsonObject RecordingSettings::toJson() const
{
    return QJsonObject {
        { QStringLiteral("codec"), rawValue(codec) },
        { QStringLiteral("automaticBitrate"), automaticBitrate },
        { QStringLiteral("megabitsPerSecond"), megabitsPerSecond },
        { QStringLiteral("keyframeSeconds"), keyframeSeconds },
    };
}

RecordingSettings RecordingSettings::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

RecordingSettings RecordingSettings::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    RecordingSettings settings;
    // All four members are required, and an unknown codec string is an error rather than a
    // fallback to h264.
    const auto codec = codecFromRaw(in.requireString(QStringLiteral("codec")));
    if (!codec)
        in.failValue(QStringLiteral("codec"));
    settings.codec = *codec;
    settings.automaticBitrate = in.requireBool(QStringLiteral("automaticBitrate"));
    settings.megabitsPerSecond = in.requireDouble(QStringLiteral("megabitsPerSecond"));
    settings.keyframeSeconds = in.requireDouble(QStringLiteral("keyframeSeconds"));
    return settings;
}

} // namespace mirovane
