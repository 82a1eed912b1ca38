#pragma once

#include "model/text_range.h"

#include <QString>

namespace mirovane {

// Aligns recognized transcripts with the script's words.
struct SpeechFollower {
    struct Word {
        QString value;  // folded for comparison (case and diacritics, German locale)
        TextRange range;
        bool operator==(const Word&) const = default;
    };
};

}  // namespace mirovane
