#pragma once

namespace mirovane {

// Where a card of the onboarding deck lies for a top card: scaled about its centre, moved up,
// faded. Cards passed and cards more than two behind are not drawn (opacity 0) but keep the
// transform they fade out or in with, so that an animation can blend two layers.
struct DeckLayer {
    double scale = 1;
    double rise = 0; // points upwards
    double opacity = 1;
    bool drawn = true;
    bool live = false; // takes clicks and Return

    // At `position` with the top card `index`.
    static DeckLayer at(int position, int index);
    // Between two layers, `t` 0…1 (a spring may overshoot 1 a little).
    static DeckLayer blend(const DeckLayer& from, const DeckLayer& to, double t);
};

} // namespace mirovane
