/*
 * Turns a take's picture and sound settings into lists of GStreamer factory names with their
 * properties as text, creating no element itself. choose() settles the picture first and then the
 * sound, filling one RecordingEncoders value, and returns at the first choice it cannot serve with
 * an error built by recordingError(). The factories picked for a stream are put to the caller's
 * `available` test, so a missing plugin comes back as an error value here. Nothing is kept between
 * calls.
 */
#include "platform/camera/recording_encoders.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>

namespace mirovane::platform {

namespace {

using Codec = RecordingSettings::Codec;

// x265enc takes at most this bitrate, in kbit/s.
constexpr long long kHevcMaxKbits = 102400;
// choose() looks for an exact match, so 44100 passes and 44101 ends in error 7.
constexpr std::array kAacRates { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000,
    7350 };

QString number(long long value)
{
    return QString::number(value);
}

} // namespace

// Codes without a case of their own, 7 among them, get the text about the sound settings. The
// texts are looked up in the translation context "CameraController", so a changed text must be
// changed there too.
Error recordingError(int code)
{
    const auto text = [](const char* german) { return QCoreApplication::translate("CameraController", german); };
    QString message;
    switch (code) {
    case 1:
        message = text("Das ausgewählte Mikrofon ist nicht verfügbar.");
        break;
    case 2:
        message = text("Mikrofon kann nicht zur Aufnahme hinzugefügt werden.");
        break;
    case 3:
        message = text("Videoaufnahme wird von dieser Konfiguration nicht unterstützt.");
        break;
    case 5:
        message = text("Kein aktives Videoformat für die Aufnahme verfügbar.");
        break;
    case 6:
        message = text("Der gewählte Codec oder die Bitrate ist für dieses Aufnahmeformat nicht verfügbar.");
        break;
    default:
        message = text("Die gewählten Audioeinstellungen werden nicht unterstützt.");
        break;
    }
    return Error { QStringLiteral("Recording"), code, message };
}

std::variant<RecordingEncoders, Error> RecordingEncoders::choose(const RecordingSettings& video,
    const RecordingSound& sound, double fps, const std::function<bool(const QString& factory)>& available)
{
    RecordingEncoders encoders;
    // x264enc and x265enc take their bitrate in kbit/s, while avenc_aac further down takes bit/s.
    const long long kbits = video.bitrate() / 1000;
    // NaN would pass through clamp() unchanged, so a value that is not finite becomes 2 s first;
    // the rest is held within 0.5 to 10 s.
    const double keySeconds = std::clamp(std::isfinite(video.keyframeSeconds) ? video.keyframeSeconds : 2.0, 0.5, 10.0);
    // 2 s at 29.97 fps is 59.94 and rounds to 60 frames; an unknown rate (0 or less) counts as 30
    // fps. The lower bound of 1 matters at very low rates, as 0 would leave the interval to the
    // encoder.
    const long long keyFrames = std::max(1LL, std::llround(keySeconds * (fps > 0 ? fps : 30.0)));

    switch (video.codec) {
    case Codec::h264: {
        encoders.videoCaps = QStringLiteral("video/x-raw,format=I420");
        // Key frames come on the interval only: no extra ones at scene cuts.
        Element encoder { QStringLiteral("x264enc"),
            { { QStringLiteral("speed-preset"), QStringLiteral("veryfast") },
                { QStringLiteral("tune"), QStringLiteral("zerolatency") },
                { QStringLiteral("key-int-max"), number(keyFrames) },
                { QStringLiteral("option-string"), QStringLiteral("scenecut=0") } } };
        encoders.keyFrameInterval = int(keyFrames);
        // A quality pass sets no bitrate, so exactly one of the two properties is added.
        if (video.automaticBitrate)
            encoder.properties.append({ QStringLiteral("pass"), QStringLiteral("qual") });
        else
            encoder.properties.append({ QStringLiteral("bitrate"), number(kbits) });
        encoders.video = { encoder, { QStringLiteral("h264parse"), {} } };
        break;
    }
    case Codec::hevc: {
        // The limit concerns a fixed bitrate only: 102400 kbit/s still passes, 102401 is refused
        // with error 6.
        if (!video.automaticBitrate && kbits > kHevcMaxKbits)
            return recordingError(6);
        encoders.videoCaps = QStringLiteral("video/x-raw,format=I420");
        Element encoder { QStringLiteral("x265enc"),
            { { QStringLiteral("speed-preset"), QStringLiteral("veryfast") },
                { QStringLiteral("tune"), QStringLiteral("zerolatency") },
                { QStringLiteral("key-int-max"), number(keyFrames) } } };
        // Without a bitrate x265 keeps a constant quality, as x264's quality pass does.
        if (video.automaticBitrate) {
            // x265 options share this one property, separated by colons, so the quality and the
            // scene cut switch have to go into the same string.
            encoder.properties.append({ QStringLiteral("option-string"), QStringLiteral("crf=23:scenecut=0") });
        } else {
            encoder.properties.append({ QStringLiteral("bitrate"), number(kbits) });
            encoder.properties.append({ QStringLiteral("option-string"), QStringLiteral("scenecut=0") });
        }
        encoders.keyFrameInterval = int(keyFrames);
        encoders.video = { encoder, { QStringLiteral("h265parse"), {} } };
        break;
    }
    // Every codec without a case above is treated as ProRes. The index is the distance from
    // proResProxy, so the enumerators must keep the order of `profiles`: the one two places after
    // proResProxy gets "standard". keyFrameInterval stays 0, since each ProRes frame stands alone.
    default: {
        const char* profiles[] = { "proxy", "lt", "standard", "hq", "4444" };
        const int index = int(video.codec) - int(Codec::proResProxy);
        // Only 4444 keeps full colour resolution; the other profiles take 4:2:2, both at 10 bits.
        encoders.videoCaps = video.codec == Codec::proRes4444 ? QStringLiteral("video/x-raw,format=Y444_10LE")
                                                              : QStringLiteral("video/x-raw,format=I422_10LE");
        // With 0 threads the encoder picks the number itself.
        encoders.video = { { QStringLiteral("avenc_prores_ks"),
            { { QStringLiteral("threads"), QStringLiteral("0") },
                { QStringLiteral("profile"), QString::fromLatin1(profiles[index]) } } } };
        break;
    }
    }
    // Parsers are tested as well as encoders, so a missing h264parse also ends in error 6.
    for (const Element& element : encoders.video) {
        if (!available(element.factory))
            return recordingError(6);
    }

    if (sound.channels < 1 || sound.channels > 6 || sound.sampleRate < 1)
        return recordingError(7);
    // Completes either format below, for example to
    // "audio/x-raw,format=S16LE,layout=interleaved,rate=48000,channels=2".
    const QString shape
        = QStringLiteral(",layout=interleaved,rate=%1,channels=%2").arg(sound.sampleRate).arg(sound.channels);
    // PCM leaves the audio element list empty, as raw samples need no encoder. A "pcm" name other
    // than pcm24 and pcm32 means 16 bits, and a name without that prefix means AAC.
    if (sound.format.startsWith(QStringLiteral("pcm"))) {
        // The movie muxer takes no float: 32-bit sound is written as 32-bit integers, which
        // keep every bit a 24-bit microphone delivers.
        const QString format = sound.format == QStringLiteral("pcm32") ? QStringLiteral("S32LE")
            : sound.format == QStringLiteral("pcm24")                  ? QStringLiteral("S24LE")
                                                                       : QStringLiteral("S16LE");
        encoders.audioCaps = QStringLiteral("audio/x-raw,format=") + format + shape;
    } else {
        if (std::find(kAacRates.begin(), kAacRates.end(), sound.sampleRate) == kAacRates.end() || sound.bitrate < 1)
            return recordingError(7);
        encoders.audioCaps = QStringLiteral("audio/x-raw,format=F32LE") + shape;
        // The setting is in kbit/s: 128 becomes 128000.
        encoders.audio
            = { { QStringLiteral("avenc_aac"), { { QStringLiteral("bitrate"), number(sound.bitrate * 1000LL) } } },
                  { QStringLiteral("aacparse"), {} } };
    }
    for (const Element& element : encoders.audio) {
        if (!available(element.factory))
            return recordingError(7);
    }
    return encoders;
}

} // namespace mirovane::platform
