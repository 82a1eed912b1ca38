/*
 * Computes how a deck card is scaled, raised and faded from its distance to the top card, and
 * mixes two such layers for an animation.
 */
#include "onboarding/deck_geometry.h"

#include <algorithm>

namespace mirovane {

DeckLayer DeckLayer::at(int position, int index)
{
    // Widened before subtracting, so that extreme positions cannot overflow an int.
    const long long depth = (long long)position - index;
    DeckLayer layer;
    if (depth < 0 || depth > 2) {
        // Passed cards leave from the front; far cards join from just behind the last drawn one.
        const double d = depth < 0 ? 0 : 3;
        layer.scale = 1 - 0.05 * d;
        layer.rise = 16 * d;
        layer.opacity = 0;
        layer.drawn = false;
        return layer;
    }
    layer.scale = 1 - 0.05 * double(depth);
    layer.rise = 16 * double(depth);
    // The top card is opaque, the next has 0.33 and the one after it 0.21.
    layer.opacity = depth == 0 ? 1 : 0.45 - 0.12 * double(depth);
    layer.live = depth == 0;
    return layer;
}

DeckLayer DeckLayer::blend(const DeckLayer& from, const DeckLayer& to, double t)
{
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    DeckLayer layer;
    layer.scale = mix(from.scale, to.scale);
    layer.rise = mix(from.rise, to.rise);
    // Scale and rise may follow a spring past its end, but opacity has to stay within 0 and 1.
    layer.opacity = std::clamp(mix(from.opacity, to.opacity), 0.0, 1.0);
    layer.drawn = layer.opacity > 0;
    // A blended layer is not live even at t = 1; only at() makes a live one.
    layer.live = false;
    return layer;
}

} // namespace mirovane
