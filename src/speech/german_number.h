#pragma once

#include <QStringList>
#include <QStringView>
#include <optional>

namespace mirovane {

// Reads German number words so that a number written in the script as digits meets the same
// number spoken as words, and the other way round. Input words are already folded by the
// speech follower's tokenizer (lower case, no diacritics, "ß" kept).
class GermanNumber {
public:
    GermanNumber() = delete;

    // Replaces runs of number words by their decimal digits; every other word stays as it is.
    static QStringList normalizing(const QStringList& words);

    // The value of one folded word below one million ("zweitausendsechsundzwanzig" is 2026),
    // or nothing when the word is no number word.
    static std::optional<int> belowMillion(QStringView word);

private:
    static std::optional<int> belowHundred(QStringView word);
    static std::optional<int> belowThousand(QStringView word);
};

} // namespace mirovane
