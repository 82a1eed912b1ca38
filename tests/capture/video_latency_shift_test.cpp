/*
 * Checks that a movie's video is moved earlier by a latency, by rewriting numbers in its edit list
 * and track header without changing the file's size. Small builders assemble movie atoms byte by
 * byte, the code under test patches them in memory or in a file, and seen() reads the results
 * back. One group of tests covers the arithmetic and the choice of track, another the refusals,
 * which must leave the bytes as they were. The rest cover the walk over atoms, the matching shift
 * for a sound track, and the file version with its top-level size forms.
 */
#include "capture/video_latency_shift.h"
#include "model/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace mirovane {
namespace {

using Failure = VideoLatencyShift::Failure;

// Writes the lowest `width` bytes, highest first, as QuickTime atoms store numbers. Anything above
// them is dropped, so -1 cast to quint64 becomes FF FF FF FF at width 4 and still reads as -1 when
// taken as signed.
QByteArray be(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes.append(char(quint8(value >> (8 * i))));
    return bytes;
}

// The size counts the 8 header bytes too, so a payload of "abcd" gives 12. The type must have four
// characters, as exactly four are read from the pointer.
QByteArray atom(const char* type, const QByteArray& payload)
{
    return be(quint64(payload.size() + 8), 4) + QByteArray(type, 4) + payload;
}

// A full-box payload of `size` zero bytes with the version byte set and fields written in.
QByteArray fields(int version, int size, std::initializer_list<std::pair<int, QByteArray>> values)
{
    QByteArray payload(size, '\0');
    payload[0] = char(version);
    // Offsets count from the version byte, not from the atom's start. Replacing equally many bytes
    // keeps the payload at its given size as long as the field lies inside it.
    for (const auto& [offset, bytes] : values)
        payload.replace(offset, bytes.size(), bytes);
    return payload;
}

// The two numbers use different clocks: duration is in ticks of the movie's time scale, mediaTime
// in ticks of the track's own. A mediaTime of -1 marks an empty edit, which shows nothing for its
// duration.
struct Edit {
    qint64 duration;
    qint64 mediaTime;
};

// The default is a video track whose picture starts after an empty edit of 50 ticks. Its duration
// of 6050 is the sum of both edits, in movie ticks; tests that change the edits set it themselves
// where the sum matters.
struct Track {
    QByteArray handler = "vide";
    int version = 0; // of tkhd, mdhd and elst
    quint32 mediaScale = 600;
    quint64 duration = 6050;
    std::vector<Edit> edits { { 50, -1 }, { 6000, 0 } };
    bool withEdits = true;
};

QByteArray trak(const Track& track)
{
    // Version 1 atoms use 8 bytes for times and durations instead of 4, which also moves the
    // fields behind them. That is why each offset below comes in two forms.
    const bool v1 = track.version == 1;
    const int width = v1 ? 8 : 4;
    const QByteArray tkhd
        = atom("tkhd", fields(track.version, v1 ? 92 : 80, { { v1 ? 28 : 20, be(track.duration, width) } }));
    // Version and flags, then the number of entries. An empty list still yields a valid atom with
    // a count of 0.
    QByteArray entries = be(0, 4) + be(track.edits.size(), 4);
    // The last 4 bytes are the playback rate as 16.16 fixed point, so 0x10000 is normal speed. An
    // entry takes 12 bytes in version 0 and 20 in version 1.
    for (const Edit& edit : track.edits)
        entries += be(quint64(edit.duration), width) + be(quint64(edit.mediaTime), width) + be(0x10000, 4);
    entries[0] = char(track.version);
    const QByteArray edts = track.withEdits ? atom("edts", atom("elst", entries)) : QByteArray();
    const QByteArray mdhd
        = atom("mdhd", fields(track.version, v1 ? 36 : 24, { { v1 ? 20 : 12, be(track.mediaScale, 4) } }));
    const QByteArray hdlr = atom("hdlr", fields(0, 24, { { 8, track.handler } }));
    return atom("trak", tkhd + edts + atom("mdia", mdhd + hdlr));
}

// The header's version is separate from that of the tracks. The movie scale set here is the unit
// of all edit and track durations in them.
QByteArray moov(quint32 movieScale, const std::vector<Track>& tracks, int mvhdVersion = 0)
{
    QByteArray body = atom("mvhd",
        fields(mvhdVersion, mvhdVersion == 1 ? 112 : 100, { { mvhdVersion == 1 ? 20 : 12, be(movieScale, 4) } }));
    for (const Track& track : tracks)
        body += trak(track);
    return atom("moov", body);
}

// Reads the edit list and track duration of the n-th track back out of a movie atom.
struct Seen {
    std::vector<Edit> edits;
    quint64 duration;
};

// Works only for a track that has an edit list, since first() is called on its edts and elst
// entries; n counts all tracks, including sound.
Seen seen(const QByteArray& movie, int n)
{
    // The range covers the whole moov atom, so the walk starts 8 bytes in, behind its header. The
    // ranges it returns are payloads without headers, so the nested walks start at 0.
    const auto top = VideoLatencyShift::children(movie, { 0, movie.size() }, 8);
    const auto trakRange = top.value("trak").at(n);
    const auto kids = VideoLatencyShift::children(movie, trakRange, 0);
    const auto tkhd = kids.value("tkhd").first();
    const bool tkhdWide = movie[tkhd.begin] == 1;
    const auto read = [&](qsizetype offset, int width) {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(movie[offset + i]);
        return value;
    };
    Seen result { {}, read(tkhd.begin + (tkhdWide ? 28 : 20), tkhdWide ? 8 : 4) };
    const auto elst = VideoLatencyShift::children(movie, kids.value("edts").first(), 0).value("elst").first();
    const bool wide = movie[elst.begin] == 1;
    const int width = wide ? 8 : 4;
    const quint64 count = read(elst.begin + 4, 4);
    for (quint64 i = 0; i < count; ++i) {
        // Entries begin after 4 bytes of version and flags and 4 bytes of count.
        const qsizetype entry = elst.begin + 8 + qsizetype(i) * (wide ? 20 : 12);
        const quint64 time = read(entry + width, width);
        // A 4-byte media time has to be sign-extended, or the -1 of an empty edit would come back
        // as 4294967295.
        result.edits.push_back({ qint64(read(entry, width)), wide ? qint64(time) : qint64(qint32(quint32(time))) });
    }
    return result;
}

// Takes the movie by value, so the caller's bytes survive for other cases. Returns nullopt if the
// patch went through.
std::optional<Failure> failureOf(QByteArray movie, double latency)
{
    const QByteArray before = movie;
    try {
        VideoLatencyShift::patch(movie, latency);
    } catch (Failure failure) {
        EXPECT_EQ(movie, before) << "a failed patch changed the bytes";
        return failure;
    }
    return std::nullopt;
}

TEST(VideoLatencyShiftTest, ShiftsTheExampleMovie)
{
    QByteArray movie = moov(600, { Track() });
    const qsizetype size = movie.size();
    // 0.1 s is 60 ticks in both scales. The media edit starts 60 ticks later in the recording and
    // loses 60 at its end, the track shrinks from 6050 to 5990, and the leading empty edit stays.
    EXPECT_EQ(VideoLatencyShift::patch(movie, 0.1), 60);
    EXPECT_EQ(movie.size(), size);
    const Seen after = seen(movie, 0);
    ASSERT_EQ(after.edits.size(), 2u);
    EXPECT_EQ(after.edits[0].duration, 50);
    EXPECT_EQ(after.edits[0].mediaTime, -1);
    EXPECT_EQ(after.edits[1].duration, 5940);
    EXPECT_EQ(after.edits[1].mediaTime, 60);
    EXPECT_EQ(after.duration, 5990u);
}

TEST(VideoLatencyShiftTest, ShiftsAreRoundedHalfAwayFromZeroPerTimeScale)
{
    // The shift is rounded separately in each scale. In the first case 0.125 s is 7.5 media ticks,
    // rounded to 8, but exactly 125 movie ticks, so the duration becomes 5925.
    const struct {
        double latency;
        quint32 mediaScale;
        quint32 movieScale;
        qint64 mediaShift;
        quint64 duration; // of the track afterwards, from 6050
    } cases[] = {
        { 0.125, 60, 1000, 8, 5925 }, { 0.1, 90000, 600, 9000, 5990 }, { 0.001, 600, 600, 1, 6049 }, // 0.6 ticks
        { 0.0005, 1000, 1000, 1, 6049 }, // exactly half a tick
    };
    for (const auto& c : cases) {
        Track track;
        track.mediaScale = c.mediaScale;
        QByteArray movie = moov(c.movieScale, { track });
        EXPECT_EQ(VideoLatencyShift::patch(movie, c.latency), c.mediaShift) << c.latency;
        EXPECT_EQ(seen(movie, 0).duration, c.duration) << c.latency;
    }
}

TEST(VideoLatencyShiftTest, ShiftsEveryMediaEditAndShortensTheLastOne)
{
    Track track;
    // Different scales show which one is used where: 0.1 s is 12 media ticks but 10 movie ticks.
    // Both start times move by 12, while only the last edit and the track lose 10.
    track.mediaScale = 120;
    track.edits = { { 100, 0 }, { 50, 300 } };
    track.duration = 150;
    QByteArray movie = moov(100, { track });
    EXPECT_EQ(VideoLatencyShift::patch(movie, 0.1), 12);
    const Seen after = seen(movie, 0);
    EXPECT_EQ(after.edits[0].duration, 100);
    EXPECT_EQ(after.edits[0].mediaTime, 12);
    EXPECT_EQ(after.edits[1].duration, 40);
    EXPECT_EQ(after.edits[1].mediaTime, 312);
    EXPECT_EQ(after.duration, 140u);
}

TEST(VideoLatencyShiftTest, ReadsAndWritesVersionOneAtoms)
{
    Track track;
    track.version = 1;
    track.mediaScale = 600;
    // These durations do not fit in 32 bits, so a patch that handled only the low half would show
    // up.
    track.duration = 6000000000ull;
    track.edits = { { 5000000000ll, 4000000000ll } };
    QByteArray movie = moov(600, { track }, 1);
    EXPECT_EQ(VideoLatencyShift::patch(movie, 0.1), 60);
    const Seen after = seen(movie, 0);
    EXPECT_EQ(after.edits[0].duration, 4999999940ll);
    EXPECT_EQ(after.edits[0].mediaTime, 4000000060ll);
    EXPECT_EQ(after.duration, 5999999940ull);
}

TEST(VideoLatencyShiftTest, TakesTheFirstFullVideoTrackOnly)
{
    Track sound;
    sound.handler = "soun";
    Track bare;
    bare.withEdits = false;
    // Index 0 is passed over for its handler and index 1 for its missing edit list. Index 2 is
    // patched, and the equal track behind it must stay as it is.
    QByteArray movie = moov(600, { sound, bare, Track(), Track() });
    VideoLatencyShift::patch(movie, 0.1);
    EXPECT_EQ(seen(movie, 0).edits[1].mediaTime, 0);
    EXPECT_EQ(seen(movie, 2).edits[1].mediaTime, 60);
    EXPECT_EQ(seen(movie, 3).edits[1].mediaTime, 0);
    EXPECT_EQ(seen(movie, 3).duration, 6050u);
}

TEST(VideoLatencyShiftTest, FailuresLeaveTheBytesAlone)
{
    Track emptyOnly;
    emptyOnly.edits = { { 50, -1 } };
    Track noEdits;
    noEdits.edits = {};
    Track sound;
    sound.handler = "soun";
    Track bare;
    bare.withEdits = false;
    // At a scale of 600 the shift is 60 ticks, so this edit would end up with length 0.
    Track exact;
    exact.edits = { { 60, 0 } };
    // The edit could spare 60 ticks, but the track duration would drop to 0, so this reaches the
    // track check and not the edit check.
    Track shortTrack;
    shortTrack.edits = { { 100, 0 } };
    shortTrack.duration = 60;
    Track wideTime;
    // Adding 60 gives 2147483676, just above the largest signed 32-bit number, 2147483647.
    wideTime.edits = { { 6000, 0x7fffffe0 } };
    Track hugeV1;
    hugeV1.version = 1;
    // Only 15 below the largest signed 64-bit number, so adding 60 would overflow.
    hugeV1.edits = { { 6000, 0x7ffffffffffffff0ll } };

    // The two cut lengths follow from the layout: mvhd lies at bytes 8 to 116 and the track begins
    // at 116, with its tkhd from 124 to 212. Cutting at 170 leaves the movie header whole but the
    // track incomplete; cutting at 20 breaks the movie header.
    const struct {
        const char* name;
        QByteArray movie;
        Failure failure;
    } cases[] = {
        { "no mvhd", atom("moov", trak(Track())), Failure::noMovieHeader },
        { "no trak", moov(600, {}), Failure::noVideoEditList },
        { "sound only", moov(600, { sound }), Failure::noVideoEditList },
        { "video without edts", moov(600, { bare }), Failure::noVideoEditList },
        { "only an empty edit", moov(600, { emptyOnly }), Failure::noVideoEditList },
        { "no entries", moov(600, { noEdits }), Failure::noVideoEditList },
        { "last edit as long as the shift", moov(600, { exact }), Failure::tooShort },
        { "track not longer than the shift", moov(600, { shortTrack }), Failure::outOfRange },
        { "version 0 media time past 32 bits", moov(600, { wideTime }), Failure::outOfRange },
        { "version 1 media time overflows", moov(600, { hugeV1 }), Failure::outOfRange },
        { "truncated inside the track", moov(600, { Track() }).left(170), Failure::noVideoEditList },
        { "truncated inside mvhd", moov(600, { Track() }).left(20), Failure::noMovieHeader },
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf(c.movie, 0.1), c.failure) << c.name;

    // The counterpart of the exact case: one tick more than the shift is enough, and 1 remains.
    Track longer;
    longer.edits = { { 61, 0 } };
    QByteArray movie = moov(600, { longer });
    VideoLatencyShift::patch(movie, 0.1);
    EXPECT_EQ(seen(movie, 0).edits[0].duration, 1);
}

TEST(VideoLatencyShiftTest, ChildWalkStopsAtABadSize)
{
    // The second atom claims 4 bytes, less than its own header. The walk must end there, keeping
    // what it found before and not reaching the moov behind it.
    const QByteArray buffer = atom("free", "abcd") + be(4, 4) + "skip" + atom("moov", {});
    auto kids = VideoLatencyShift::children(buffer, { 0, buffer.size() }, 0);
    EXPECT_EQ(kids.value("free"), (QList<VideoLatencyShift::Range> { { 8, 12 } }));
    EXPECT_FALSE(kids.contains("moov"));

    // The size says 12 but only 10 bytes exist, so the atom is not reported at all.
    const QByteArray past = atom("free", "abcd").left(10);
    EXPECT_TRUE(VideoLatencyShift::children(past, { 0, past.size() }, 0).isEmpty());
}

TEST(VideoLatencyShiftSoundTest, SoundStartsAfterTheEncoderPriming)
{
    Track sound;
    sound.handler = "soun";
    sound.mediaScale = 48000;
    sound.edits = { { 6000, 0 } };
    sound.duration = 6000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.mov"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(moov(600, { Track(), sound }));
    file.close();
    // The amount is given in the sound track's own ticks, 48000 per second, and comes back
    // unchanged as the media shift.
    EXPECT_EQ(VideoLatencyShift::skipSoundPriming(path, 1024), 1024);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_EQ(seen(after, 0).edits[1].mediaTime, 0); // the picture is not touched
    EXPECT_EQ(seen(after, 1).edits[0].mediaTime, 1024);
    EXPECT_EQ(seen(after, 1).edits[0].duration, 6000 - 13); // 1024 / 48000 s at 600 ticks, rounded
    EXPECT_EQ(seen(after, 1).duration, 6000u - 13);
}

// Runs apply() on real files; the atoms ftyp and mdat stand in front of the movie atom so that it
// has to be searched for.
class VideoLatencyShiftFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("take.mov"));
        // Truncation matters because the tests reuse one file name, and a longer earlier file
        // would leave its tail. The file closes on return, so the bytes are written out before
        // apply() opens it.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    std::optional<Failure> failureOn(const QByteArray& bytes)
    {
        const QString path = write(bytes);
        try {
            VideoLatencyShift::apply(path, 0.1);
        } catch (Failure failure) {
            // A refused file must be unchanged on disk as well.
            EXPECT_EQ(read(path), bytes);
            return failure;
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    const QByteArray ftyp = atom("ftyp", "qt  \0\0\0\0qt  ");
    const QByteArray mdat = atom("mdat", QByteArray(1000, 'x'));
};

TEST_F(VideoLatencyShiftFileTest, PatchesOnlyTheMovieAtomInPlace)
{
    const QByteArray before = ftyp + mdat + moov(600, { Track() });
    const QString path = write(before);
    EXPECT_EQ(VideoLatencyShift::apply(path, 0.1), 60);
    const QByteArray after = read(path);
    ASSERT_EQ(after.size(), before.size());
    const qsizetype moovAt = ftyp.size() + mdat.size();
    EXPECT_EQ(after.left(moovAt), before.left(moovAt));
    // The patch in memory serves as the reference: the file version has to give the same movie
    // atom, with every byte before it untouched.
    QByteArray expected = before.mid(moovAt);
    VideoLatencyShift::patch(expected, 0.1);
    EXPECT_EQ(after.mid(moovAt), expected);
}

TEST_F(VideoLatencyShiftFileTest, WalksSizesZeroAndOneAtTheTopLevel)
{
    QByteArray atEnd = moov(600, { Track() });
    // A size of 0 means that the atom runs to the end of the file, so the last atom can still be
    // found and patched.
    atEnd.replace(0, 4, be(0, 4));
    EXPECT_EQ(failureOn(ftyp + atEnd), std::nullopt);

    // A size of 1 means that the real size follows the type as 8 bytes. It counts the 16-byte
    // header, hence 516 for 500 bytes of data.
    const QByteArray extended = be(1, 4) + "mdat" + be(16 + 500, 8) + QByteArray(500, 'y');
    EXPECT_EQ(failureOn(ftyp + extended + moov(600, { Track() })), std::nullopt);

    // Here the 8-byte size is 0, so the walk does not get to the movie atom behind the data.
    const QByteArray toTheEnd = be(1, 4) + "mdat" + be(0, 8) + QByteArray(500, 'y');
    EXPECT_EQ(failureOn(ftyp + toTheEnd + moov(600, { Track() })), Failure::noMovieHeader);

    // A movie atom with its own 16-byte header is walked after it.
    const QByteArray plain = moov(600, { Track() });
    // The header grows from 8 to 16 bytes, so the size rises by 8 and the old header is cut off
    // the payload. Starting the inner walk at 8 would read the long size as a child atom.
    const QByteArray wideMoov = be(1, 4) + "moov" + be(quint64(plain.size()) + 8, 8) + plain.mid(8);
    const QString path = write(ftyp + wideMoov);
    EXPECT_EQ(VideoLatencyShift::apply(path, 0.1), 60);

    // Three ways to find no movie atom: a size smaller than a header, a file without one, and an
    // 8-byte size of which only 4 bytes are there.
    EXPECT_EQ(failureOn(ftyp + be(4, 4) + "junk" + moov(600, { Track() })), Failure::noMovieHeader);
    EXPECT_EQ(failureOn(ftyp + mdat), Failure::noMovieHeader);
    EXPECT_EQ(failureOn(ftyp + be(1, 4) + "mdat" + be(3, 4)), Failure::noMovieHeader);
}

TEST_F(VideoLatencyShiftFileTest, TruncatedMovieAtomIsReadAsFarAsItGoes)
{
    // The cut at 120 falls inside the track's header, which starts at 116, so the movie header is
    // readable but there is no track.
    EXPECT_EQ(failureOn(ftyp + moov(600, { Track() }).left(120)), Failure::noVideoEditList);
}

TEST_F(VideoLatencyShiftFileTest, MissingFileIsAFileError)
{
    try {
        VideoLatencyShift::apply(dir.filePath(QStringLiteral("gone.mov")), 0.1);
        FAIL() << "no error";
    } catch (Failure) {
        FAIL() << "a format failure";
    } catch (const Error& error) {
        EXPECT_EQ(error.domain, QStringLiteral("File"));
    }
}

} // namespace
} // namespace mirovane
