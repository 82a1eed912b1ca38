#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace mirovane {

// Moves the picture of a finished QuickTime movie earlier against its sound by rewriting the
// first video track's edit list in place: no re-encoding, the file keeps its length, and only
// the movie atom is read and written. Stateless; runs on the caller's thread.
class VideoLatencyShift {
public:
    enum class Failure {
        noMovieHeader, // no "moov" at the top level, or it has no "mvhd"
        noVideoEditList, // no video track with an edit list that has media
        tooShort, // the last edit with media is not longer than the shift
        outOfRange, // a shifted or shortened value does not fit its field
    };

    struct Range {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool operator==(const Range&) const = default;
    };
    using Children = QHash<QString, QList<Range>>;

    // Corrects the movie file at `path` for `latency` seconds and returns the media shift in
    // media ticks. Throws Failure, or an Error (domain "File") when the file cannot be opened,
    // read or written. The file is written only after the whole correction has succeeded.
    static qint64 apply(const QString& path, double latency);

    // Starts the first sound track `samples` into its media and shortens it to match: the AAC
    // encoder's priming samples are not played. Throws as apply() does.
    static qint64 skipSoundPriming(const QString& path, int samples);

    // Corrects the bytes of a movie atom (from its header on) in place and returns the media
    // shift; throws Failure and then leaves the bytes as they were.
    static qint64 patch(QByteArray& movie, double latency);

    // The direct children of the container at `range`, after skipping `header` bytes: each
    // four-character type maps to its children's payload ranges in file order. The walk stops at
    // a size below 8 or a child reaching past the range.
    static Children children(const QByteArray& buffer, Range range, qsizetype header);
};

} // namespace mirovane
