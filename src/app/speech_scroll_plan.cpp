/*
 * Maps the spoken character position to a word, moves on by the lead, finds the line on which that
 * word starts and blends between that line's y and the next one's. Nothing is kept between calls,
 * so the result depends on the arguments alone. A lookup that finds no word or line ends in
 * nullopt.
 */
#include "app/speech_scroll_plan.h"

#include <algorithm>
#include <cmath>

namespace mirovane::SpeechScrollPlan {

namespace {
// The line keeps at least a tenth of its words for its movement.
constexpr double kLatestScrollStart = 0.9;
} // namespace

std::optional<double> target(const QList<Line>& lines, const QList<SpeechFollower::Word>& words, TextRange spoken,
    int leadWords, double scrollStart)
{
    if (lines.isEmpty() || words.isEmpty())
        return std::nullopt;

    const auto spokenWord = std::find_if(words.cbegin(), words.cend(),
        [&](const SpeechFollower::Word& word) { return word.range.contains(spoken.location); });
    if (spokenWord == words.cend())
        return std::nullopt;

    const qsizetype last = words.size() - 1;
    // Stops at the ends of the text: index 8 of ten words with a lead of 5 gives 9, not 13.
    const qsizetype lead = std::clamp<qsizetype>(spokenWord - words.cbegin() + qsizetype(leadWords), 0, last);
    const qsizetype anchor = words.at(lead).range.location;

    const auto line = std::find_if(
        lines.cbegin(), lines.cend(), [&](const Line& candidate) { return candidate.range.contains(anchor); });
    if (line == lines.cend())
        return std::nullopt;

    qsizetype wordsOnLine = 0;
    std::optional<qsizetype> position;
    for (qsizetype i = 0; i <= last; ++i) {
        if (!line->range.contains(words.at(i).range.location))
            continue;
        if (i == lead)
            position = wordsOnLine;
        ++wordsOnLine;
    }
    if (!position)
        return line->y;

    const double start = std::isnan(scrollStart) ? 0.0 : std::clamp(scrollStart, 0.0, kLatestScrollStart);
    const double spokenShare = double(*position + 1) / double(wordsOnLine);
    // With scrollStart 0.5 and the fourth of five words spoken, (0.8 - 0.5) / 0.5 = 0.6; lines at
    // y 100 and 140 then give 124. The cap of 0.9 on start keeps the divisor above zero.
    const double fraction = std::clamp((spokenShare - start) / (1.0 - start), 0.0, 1.0);
    const auto next = line + 1;
    // The last line has no successor and stays at its own y.
    const double nextY = next != lines.cend() ? next->y : line->y;
    return line->y + fraction * (nextY - line->y);
}

} // namespace mirovane::SpeechScrollPlan
