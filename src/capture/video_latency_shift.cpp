/*
 * Edits timing fields of an MP4 or QuickTime movie in place, so that one track starts later into
 * its own media. rewriteMovie() finds the moov atom in a file, reads it into memory, has it
 * changed and writes the same number of bytes back. patchTrack() makes the change for picture and
 * sound alike: firstTrack() locates the fields, then the new values are collected, checked and
 * written. Fields keep their width, so no atom changes its size or place. Problems in the movie's
 * structure are thrown as Failure, file errors as Error.
 */
#include "capture/video_latency_shift.h"

#include "model/error.h"

#include <QFile>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace mirovane {

namespace {

using Failure = VideoLatencyShift::Failure;
using Range = VideoLatencyShift::Range;

// Field reads give nothing when the field lies beyond the bytes at hand.
std::optional<quint64> readBig(const QByteArray& buffer, qsizetype offset, int width)
{
    // Subtracting the width from the size keeps a huge offset from overflowing; with a buffer
    // shorter than the field the right side is negative and no offset passes.
    if (offset < 0 || offset > buffer.size() - width)
        return std::nullopt;
    quint64 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(buffer[offset + i]);
    return value;
}

std::optional<quint32> be32(const QByteArray& buffer, qsizetype offset)
{
    if (const auto value = readBig(buffer, offset, 4))
        return quint32(*value);
    return std::nullopt;
}

std::optional<quint64> be64(const QByteArray& buffer, qsizetype offset)
{
    return readBig(buffer, offset, 8);
}

std::optional<quint8> byteAt(const QByteArray& buffer, qsizetype offset)
{
    if (offset < 0 || offset >= buffer.size())
        return std::nullopt;
    return quint8(buffer[offset]);
}

// Writes `value` big-endian, as eight bytes when wide and as its low four bytes otherwise.
void put(QByteArray& buffer, qsizetype offset, qint64 value, bool wide)
{
    const int width = wide ? 8 : 4;
    // Going through unsigned bits keeps a negative value's two's complement pattern, so -1 is
    // written as FF bytes at either width.
    const quint64 bits = quint64(value);
    for (int i = 0; i < width; ++i)
        buffer[offset + i] = char(quint8(bits >> (8 * (width - 1 - i))));
}

// latency × scale, rounded with halves away from zero.
qint64 shiftFor(double latency, quint32 scale)
{
    const double ticks = std::round(latency * double(scale));
    // The upper bound itself is refused because 2^63 is one more than the largest qint64, and
    // converting it would be undefined.
    if (!std::isfinite(ticks) || ticks < -9223372036854775808.0 || ticks >= 9223372036854775808.0)
        throw Failure::outOfRange;
    return qint64(ticks);
}

// One change that has passed its checks, held back until the whole track has.
struct Write {
    qsizetype offset;
    qint64 value;
    bool wide;
};

// The fields of one video track that the correction needs; absent when the track lacks one.
struct VideoTrack {
    // Ticks per second of the track's own media. Edit list media times count in these, while
    // segment and track durations count in the movie's scale.
    quint32 mediaScale = 0;
    // A byte offset into the movie buffer, not the duration itself; `entries` is likewise the
    // offset of the first edit list entry.
    qsizetype tkhdDuration = 0;
    bool tkhdWide = false;
    qsizetype entries = 0;
    quint32 entryCount = 0;
    bool elstWide = false;
};

// Gives nothing when this `trak` has another handler or lacks a needed field, so that the caller
// can try the next one. The ranges begin behind the 8-byte atom headers, and the offsets below
// count from there.
std::optional<VideoTrack> firstTrack(const QByteArray& movie, Range trak, const QByteArray& handler)
{
    const auto kids = VideoLatencyShift::children(movie, trak, 0);
    const auto mdia = kids.value(QStringLiteral("mdia"));
    const auto tkhd = kids.value(QStringLiteral("tkhd"));
    const auto edts = kids.value(QStringLiteral("edts"));
    if (mdia.isEmpty() || tkhd.isEmpty() || edts.isEmpty())
        return std::nullopt;
    const auto elst = VideoLatencyShift::children(movie, edts.first(), 0).value(QStringLiteral("elst"));
    const auto media = VideoLatencyShift::children(movie, mdia.first(), 0);
    const auto hdlr = media.value(QStringLiteral("hdlr"));
    const auto mdhd = media.value(QStringLiteral("mdhd"));
    if (elst.isEmpty() || hdlr.isEmpty() || mdhd.isEmpty())
        return std::nullopt;
    if (movie.mid(hdlr.first().begin + 8, 4) != handler)
        return std::nullopt;

    VideoTrack track;
    const auto mdhdVersion = byteAt(movie, mdhd.first().begin);
    // Version 1 has 8-byte creation and modification times instead of 4-byte ones, which moves the
    // scale from 4 + 4 + 4 = 12 to 4 + 8 + 8 = 20.
    const auto mediaScale
        = mdhdVersion ? be32(movie, mdhd.first().begin + (*mdhdVersion == 1 ? 20 : 12)) : std::nullopt;
    const auto tkhdVersion = byteAt(movie, tkhd.first().begin);
    const auto elstVersion = byteAt(movie, elst.first().begin);
    const auto count = be32(movie, elst.first().begin + 4);
    if (!mediaScale || !tkhdVersion || !elstVersion || !count)
        return std::nullopt;
    track.mediaScale = *mediaScale;
    track.tkhdWide = *tkhdVersion == 1;
    track.tkhdDuration = tkhd.first().begin + (track.tkhdWide ? 28 : 20);
    track.elstWide = *elstVersion == 1;
    track.entries = elst.first().begin + 8;
    track.entryCount = *count;
    // An entry is a segment duration, a media time and a 4-byte rate: 4 + 4 + 4 or 8 + 8 + 4
    // bytes.
    const qsizetype entrySize = track.elstWide ? 20 : 12;
    // patchTrack() dereferences its reads of these fields unchecked and relies on this test. The
    // product is taken in 64 bits so that a large entry count cannot wrap.
    if (!readBig(movie, track.tkhdDuration, track.tkhdWide ? 8 : 4)
        || qint64(track.entryCount) * entrySize > movie.size() - track.entries)
        return std::nullopt;
    return track;
}

// A duration field shortened by `shift`; it must stay above zero.
qint64 shortened(quint64 duration, qint64 shift, Failure tooShort)
{
    if (duration > quint64(std::numeric_limits<qint64>::max()))
        throw Failure::outOfRange;
    if (qint64(duration) <= shift)
        throw tooShort;
    qint64 result = 0;
    // Only a negative shift, which lengthens the duration, can overflow here.
    if (__builtin_sub_overflow(qint64(duration), shift, &result))
        throw Failure::outOfRange;
    return result;
}

} // namespace

// Walks neighbouring atoms and groups their payload ranges by type in buffer order, so first() is
// the earliest of its type. `header` skips leading bytes that hold no children; it is 0 when the
// range is already a payload.
VideoLatencyShift::Children VideoLatencyShift::children(const QByteArray& buffer, Range range, qsizetype header)
{
    Children found;
    const qsizetype end = std::min(range.end, buffer.size());
    qsizetype offset = range.begin + header;
    while (offset >= 0 && end - offset >= 8) {
        const quint32 size = *be32(buffer, offset);
        // The size includes the atom's own 8 bytes, so a smaller one could stall the loop. The
        // walk ends there and keeps what it has found.
        if (size < 8 || qint64(size) > end - offset)
            break;
        const QString type = QString::fromUtf8(buffer.constData() + offset + 4, 4);
        found[type].append(Range { offset + 8, offset + qsizetype(size) });
        offset += size;
    }
    return found;
}

namespace {

// Starts the first track with `handler` later into its media and shortens it to match; `shifts`
// gives the media and movie shifts from the media and movie time scales.
qint64 patchTrack(QByteArray& movie, const QByteArray& handler,
    const std::function<std::pair<qint64, qint64>(quint32 mediaScale, quint32 movieScale)>& shifts)
{
    using VLS = VideoLatencyShift;
    // A movie atom with the 16-byte header keeps its children after the extended size.
    const qsizetype header = be32(movie, 0) == 1u && movie.size() >= 16 ? 16 : 8;
    const VLS::Children top = VLS::children(movie, { 0, movie.size() }, header);
    const auto mvhd = top.value(QStringLiteral("mvhd"));
    if (mvhd.isEmpty())
        throw Failure::noMovieHeader;
    const auto mvhdVersion = byteAt(movie, mvhd.first().begin);
    const auto movieScale
        = mvhdVersion ? be32(movie, mvhd.first().begin + (*mvhdVersion == 1 ? 20 : 12)) : std::nullopt;
    if (!movieScale)
        throw Failure::noMovieHeader;

    for (const Range& trak : top.value(QStringLiteral("trak"))) {
        const auto track = firstTrack(movie, trak, handler);
        if (!track)
            continue;
        const auto [mediaShift, movieShift] = shifts(track->mediaScale, *movieScale);
        if (track->entryCount == 0)
            throw Failure::noVideoEditList;

        std::vector<Write> writes;
        const qsizetype entrySize = track->elstWide ? 20 : 12;
        const int timeWidth = track->elstWide ? 8 : 4;
        qsizetype lastChanged = -1;
        for (quint32 i = 0; i < track->entryCount; ++i) {
            const qsizetype entry = track->entries + qsizetype(i) * entrySize;
            // The media time follows a segment duration of the same width, so `timeWidth` is both
            // its offset in the entry and its length.
            const quint64 rawTime = *readBig(movie, entry + timeWidth, timeWidth);
            // Narrow times are signed: FFFFFFFF has to become -1, not 4294967295.
            const qint64 time = track->elstWide ? qint64(rawTime) : qint64(qint32(quint32(rawTime)));
            // A negative media time marks an empty edit, which has no media position to move.
            if (time < 0)
                continue;
            qint64 shifted = 0;
            if (__builtin_add_overflow(time, mediaShift, &shifted))
                throw Failure::outOfRange;
            if (!track->elstWide
                && (shifted > std::numeric_limits<qint32>::max() || shifted < std::numeric_limits<qint32>::min()))
                throw Failure::outOfRange;
            writes.push_back({ entry + timeWidth, shifted, track->elstWide });
            lastChanged = entry;
        }
        if (lastChanged < 0)
            throw Failure::noVideoEditList;
        // Only the last entry that shows media gives up time at its end. With scales of 30000
        // (media) and 600 (movie), a latency of 0.12 s moves a media time of 0 to 3600 and
        // shortens a last segment of 6000 to 5928.
        const quint64 segment = *readBig(movie, lastChanged, timeWidth);
        writes.push_back({ lastChanged, shortened(segment, movieShift, Failure::tooShort), track->elstWide });
        const quint64 duration = *readBig(movie, track->tkhdDuration, track->tkhdWide ? 8 : 4);
        writes.push_back(
            { track->tkhdDuration, shortened(duration, movieShift, Failure::outOfRange), track->tkhdWide });

        // Everything is checked: only now does the buffer change.
        for (const Write& write : writes)
            put(movie, write.offset, write.value, write.wide);
        return mediaShift;
    }
    throw Failure::noVideoEditList;
}

// Finds the movie atom of the file at `path`, lets `patch` change it and writes it back in place.
qint64 rewriteMovie(const QString& path, const std::function<qint64(QByteArray&)>& patch)
{
    QFile file(path);
    const auto fail = [&file] { throw Error { QStringLiteral("File"), int(file.error()), file.errorString() }; };
    // ExistingOnly keeps a wrong path from creating an empty file.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        fail();
    const quint64 length = quint64(file.size());

    quint64 offset = 0;
    std::optional<quint64> movieOffset;
    quint64 movieSize = 0;
    while (length - offset >= 8) {
        if (!file.seek(qint64(offset)))
            fail();
        // Sixteen bytes cover size, type and a possible extended size; near the end of the file 8
        // are enough for a plain header.
        const QByteArray head = file.read(16);
        if (head.size() < 8)
            fail();
        const quint64 remaining = length - offset;
        quint64 size = *be32(head, 0);
        // Size 0 means that the atom reaches to the end of the file, size 1 that the real size
        // follows the type in eight bytes.
        if (size == 0) {
            size = remaining;
        } else if (size == 1) {
            const auto wide = be64(head, 8);
            if (!wide)
                break;
            size = *wide;
            if (size == 0) {
                if (remaining < 16)
                    break;
                size = remaining;
            } else if (size < 16) {
                break;
            }
        } else if (size < 8) {
            break;
        }
        if (head.mid(4, 4) == QByteArrayLiteral("moov")) {
            movieOffset = offset;
            movieSize = size;
            break;
        }
        if (size > std::numeric_limits<quint64>::max() - offset)
            break;
        offset += size;
    }
    if (!movieOffset)
        throw Failure::noMovieHeader;

    if (!file.seek(qint64(*movieOffset)))
        fail();
    QByteArray movie = file.read(qint64(std::min(movieSize, length - *movieOffset)));
    if (file.error() != QFileDevice::NoError)
        fail();
    // A throw from `patch` leaves here before the first write, so a refused movie keeps its file
    // unchanged.
    const qint64 shift = patch(movie);
    if (!file.seek(qint64(*movieOffset)) || file.write(movie) != movie.size())
        fail();
    return shift;
}

} // namespace

// Returns the shift in the track's media ticks; when it throws, the buffer is as it was.
qint64 VideoLatencyShift::patch(QByteArray& movie, double latency)
{
    return patchTrack(movie, QByteArrayLiteral("vide"), [latency](quint32 mediaScale, quint32 movieScale) {
        return std::pair(shiftFor(latency, mediaScale), shiftFor(latency, movieScale));
    });
}

qint64 VideoLatencyShift::apply(const QString& path, double latency)
{
    return rewriteMovie(path, [latency](QByteArray& movie) { return patch(movie, latency); });
}

qint64 VideoLatencyShift::skipSoundPriming(const QString& path, int samples)
{
    return rewriteMovie(path, [samples](QByteArray& movie) {
        // At 48000 Hz, 2112 samples move the media time by 2112 ticks and, with a movie scale of
        // 600, shorten the durations by 26 (26.4 rounded). A media scale of 0 gives a movie shift
        // of 0 instead of a division by zero.
        return patchTrack(movie, QByteArrayLiteral("soun"), [samples](quint32 mediaScale, quint32 movieScale) {
            // The sound's media time scale is its sample rate.
            return std::pair(qint64(samples), shiftFor(mediaScale ? double(samples) / mediaScale : 0, movieScale));
        });
    });
}

} // namespace mirovane
