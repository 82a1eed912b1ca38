#include "app/speaking_pace.h"

#include <algorithm>

namespace mirovane {

namespace {

constexpr qsizetype kWindowWords = 30;
constexpr double kWindowSeconds = 10.0;
// 48 to 270 words per minute: anything outside is a mismatch, not a presenter.
constexpr double kSlowest = 0.8;
constexpr double kFastest = 4.5;

} // namespace

void SpeakingPace::note(qsizetype words, double seconds)
{
    if (!anchored) {
        anchorWords = words;
        anchorSeconds = seconds;
        anchored = true;
        return;
    }
    const qsizetype spoken = words - anchorWords;
    if (spoken < kWindowWords)
        return;
    const double span = seconds - anchorSeconds;
    // Written so that a span that is not a number measures nothing either.
    if (!(span >= kWindowSeconds))
        return;
    const double rate = std::clamp(double(spoken) / span, kSlowest, kFastest);
    measured = measured ? (*measured + rate) / 2.0 : rate;
    anchorWords = words;
    anchorSeconds = seconds;
}

} // namespace mirovane
