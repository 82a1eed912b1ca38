#pragma once

#include "model/error.h"
#include "platform/camera/camera_backend.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <variant>

namespace mirovane::platform {

// Which GStreamer elements write a recording's picture and sound, decided before any element
// exists. Pure; any thread.
struct RecordingEncoders {
    struct Element {
        QString factory;
        // Property name and value as GStreamer parses it from text.
        QList<QPair<QString, QString>> properties;
        bool operator==(const Element&) const = default;
    };

    // The raw caps fixed in front of each encoder.
    QString videoCaps;
    QList<Element> video;
    QString audioCaps;
    QList<Element> audio;
    // Every this many frames the encoder is made to write a key frame; 0 leaves it to the codec.
    int keyFrameInterval = 0;

    // The elements for `video` at `fps` frames per second and for `sound`. An error "Recording"
    // 6 when the picture choice cannot be written (or its encoder is missing), "Recording" 7 for
    // the sound. `available` tells whether an element factory exists.
    static std::variant<RecordingEncoders, Error> choose(const RecordingSettings& video, const RecordingSound& sound,
        double fps, const std::function<bool(const QString& factory)>& available);

    // AAC encoders start this many samples late; the finished file skips them.
    static constexpr int kAacPriming = 1024;
};

Error recordingError(int code);

// The code of a take that failed while writing (a full disk, a write error): its movie holds
// an index up to about its last second, so what was written so far stays playable.
constexpr int kRecordingCutOffCode = 8;

} // namespace mirovane::platform
