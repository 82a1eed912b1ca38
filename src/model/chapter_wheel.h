#pragma once

namespace mirovane {

// The prompter canvas's accumulator for chapter jumps by mouse wheel.
struct ChapterWheel {
    double accumulated = 0;
    double lastEvent = 0;
    double lastJump = 0;
};

} // namespace mirovane
