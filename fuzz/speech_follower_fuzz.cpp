// Drives the speech follower with random scripts, exclusions, transcripts and seeks, and checks
// what must hold whatever it hears.
//
// Input: a flags byte (bit 0 tolerant, bit 1 raw UTF-16 text instead of UTF-8), then an excluded
// range as two little-endian int16 (location, length), then segments separated by the byte 0xFE:
// the script first, then per segment either a seek (0xFD and a little-endian int16 offset) or a
// transcript to follow.

#include "speech/german_number.h"
#include "speech/speech_follower.h"
#include "speech/voice_command_matcher.h"
#include "speech/word_similarity.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

using namespace mirovane;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// In UTF-16 mode an odd last byte is dropped, so 5 bytes give 2 units, and unpaired surrogates can
// occur. The loop fills every unit, which is why the string may start uninitialized.
QString decode(const uint8_t* data, size_t size, bool utf16)
{
    if (!utf16)
        return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    return text;
}

// The cast through uint16_t keeps the sign bit: the bytes FF FF give -1, so locations, lengths and
// seek offsets can be negative.
int16_t readInt16(const uint8_t* data)
{
    return int16_t(uint16_t(data[0] | (data[1] << 8)));
}

void checkWords(const QList<SpeechFollower::Word>& words, const QString& text, TextRange excluded)
{
    qsizetype previousEnd = 0;
    for (const SpeechFollower::Word& word : words) {
        require(word.range.length > 0);
        // Words may touch but not overlap, and they come in text order.
        require(word.range.location >= previousEnd);
        require(word.range.end() <= text.size());
        require(!word.value.isEmpty());
        // An excluded range with a length of zero or less excludes nothing.
        require(excluded.length <= 0 || !word.range.intersects(excluded));
        previousEnd = word.range.end();
    }
}

void checkWordRules(const QList<SpeechFollower::Word>& spoken)
{
    // Only short words, so that the quadratic distance stays cheap.
    for (qsizetype i = 0; i + 1 < spoken.size() && i < 4; ++i) {
        const QString& a = spoken[i].value;
        const QString& b = spoken[i + 1].value;
        if (a.size() > 64 || b.size() > 64)
            continue;
        const int distance = WordSimilarity::editDistance(a, b);
        // The distance must not depend on the order of the words, must not exceed the longer
        // word's character count, and is zero for equal words only.
        require(distance == WordSimilarity::editDistance(b, a));
        require(distance <= std::max(WordSimilarity::characterCount(a), WordSimilarity::characterCount(b)));
        require((distance == 0) == (a == b));
        require(WordSimilarity::similar(a, a));
        require(WordSimilarity::similar(a, b) == WordSimilarity::similar(b, a));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const bool tolerant = data[0] & 1;
    const bool utf16 = data[0] & 2;
    const TextRange excluded { readInt16(data + 1), readInt16(data + 3) };
    data += 5;
    size -= 5;

    QList<std::pair<const uint8_t*, size_t>> segments;
    size_t start = 0;
    // The loop runs one step past the last byte to close the final segment. The list therefore has
    // at least one entry, the script, even when no bytes are left; two separators in a row give an
    // empty segment.
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0xFE) {
            segments.append({ data + start, i - start });
            start = i + 1;
        }
    }

    const QString script = decode(segments[0].first, segments[0].second, utf16);
    SpeechFollower follower(script, { excluded }, tolerant);
    const QList<SpeechFollower::Word>& words = follower.words();
    checkWords(words, script, excluded);
    require(words.size() == SpeechFollower::tokenize(script, { excluded }).size());
    require(follower.cursor() == 0);

    VoiceCommandMatcher matcher;
    for (qsizetype s = 1; s < segments.size(); ++s) {
        const auto [bytes, length] = segments[s];
        // A seek needs its marker and two offset bytes; a shorter segment is followed as a
        // transcript. The split at 0xFE came first, so no offset contains that byte.
        if (length >= 3 && bytes[0] == 0xFD) {
            const qsizetype offset = readInt16(bytes + 1);
            follower.seek(offset);
            // The expected cursor is worked out independently: the first word that ends after the
            // offset. An offset inside a word gives that word, a negative one gives 0, and one
            // past the last word gives words.size().
            qsizetype expected = 0;
            while (expected < words.size() && words[expected].range.end() <= offset)
                ++expected;
            require(follower.cursor() == expected);
            require(follower.previousTranscript().isEmpty() && follower.previousSpoken().isEmpty());
            continue;
        }
        const QString transcript = decode(bytes, length, utf16);
        const qsizetype before = follower.cursor();
        const std::optional<TextRange> range = follower.follow(transcript);
        const qsizetype after = follower.cursor();
        require(after >= 0 && after <= words.size());
        if (!range) {
            // Speech that matches nothing must leave the cursor where it was.
            require(after == before);
        } else {
            require(after > 0);
            // The cursor points at the next word to be spoken, so the range reported is that of
            // the word before it.
            require(*range == words[after - 1].range);
            require(range->location >= 0 && range->end() <= script.size());
            // Forward at most past the search window; backwards only by restart detection.
            require(after <= before + 64);
            // A match that does not move forward is allowed in tolerant mode only, and then 2 to
            // 37 words back: from cursor 50 it may land on 13 to 48.
            require(after > before || (tolerant && after <= before - 2 && after >= before - 37));
        }
        require(follower.previousSpoken().join(u' ') == follower.previousTranscript());

        const QList<SpeechFollower::Word> spoken = SpeechFollower::tokenize(transcript);
        checkWords(spoken, transcript, {});
        checkWordRules(spoken);
        QStringList values;
        for (const SpeechFollower::Word& word : spoken)
            values.append(word.value);
        // Normalizing number words may join several into one but must never add any.
        require(GermanNumber::normalizing(values).size() <= values.size());
        if (!values.isEmpty()) {
            // A new matcher accepts a phrase that was just spoken, then refuses the same
            // transcript again, so one utterance triggers a command once.
            VoiceCommandMatcher fresh;
            require(fresh.matches(transcript, transcript));
            require(!fresh.matches(transcript, transcript));
        }
        // This matcher lives across all segments, so it is also run with state left by earlier
        // transcripts; its answer is not checked.
        matcher.matches(transcript, script);
    }
    return 0;
}
