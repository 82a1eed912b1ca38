#pragma once

#include "model/text_range.h"
#include "speech/speech_follower.h"

#include <QList>
#include <optional>

namespace mirovane {

// Turns a spoken position into the scroll offset that brings the spoken line to the reading position.
namespace SpeechScrollPlan {

// One laid-out line: its characters and its position along the reading direction (top edge).
struct Line {
    TextRange range;
    double y = 0.0;
    bool operator==(const Line&) const = default;
};

// lines and words in text order; only spoken.location is used; leadWords runs the text ahead of
// the voice; scrollStart is the share of a line's words spoken before the line starts to move.
std::optional<double> target(const QList<Line>& lines, const QList<SpeechFollower::Word>& words, TextRange spoken,
    int leadWords, double scrollStart);

} // namespace SpeechScrollPlan

} // namespace mirovane
