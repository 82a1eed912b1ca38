/*
 * Checks how German number words turn into digits, at two levels. One table feeds lists of spoken
 * words to normalizing, which joins runs into one number and passes other words through; the
 * second feeds belowMillion a single word and expects its value or nothing. Rows are named only by
 * index, so the input is printed on failure to tell which row it was.
 */
#include "speech/german_number.h"

#include <gtest/gtest.h>

#include <string>

using mirovane::GermanNumber;

namespace {

QStringList words(const char* text)
{
    // Skipping empty parts turns an empty text into an empty list; otherwise it would hold one
    // empty word.
    return QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts);
}

struct NormalizingCase {
    const char* spoken;
    const char* expected;
};

class GermanNumberNormalizing : public testing::TestWithParam<NormalizingCase> { };

TEST_P(GermanNumberNormalizing, JoinsRunsOfNumberWords)
{
    EXPECT_EQ(GermanNumber::normalizing(words(GetParam().spoken)), words(GetParam().expected)) << GetParam().spoken;
}

// In "ein tausend zwei hundert drei und vierzig" the first six words end in "und" and form no
// number, so the run shrinks to five, 1203, and "und" and 40 follow on their own. Umlauts must be
// folded beforehand: "funfzig" is read, "fünfzig" is not.
INSTANTIATE_TEST_SUITE_P(Runs, GermanNumberNormalizing,
    testing::Values(NormalizingCase { "", "" }, NormalizingCase { "zwei tausend sechs und zwanzig", "2026" },
        NormalizingCase { "zweitausendsechsundzwanzig", "2026" }, NormalizingCase { "ein und zwanzig", "21" },
        // A unit after "und" and a ten before it make no compound.
        NormalizingCase { "zwanzig und eins", "20 und 1" }, NormalizingCase { "ein paar", "1 paar" },
        NormalizingCase { "eine", "1" }, NormalizingCase { "eins", "1" }, NormalizingCase { "null", "0" },
        NormalizingCase { "hundert", "100" }, NormalizingCase { "tausend", "1000" },
        NormalizingCase { "hunderttausend", "100000" }, NormalizingCase { "einhundertzwei", "102" },
        NormalizingCase { "nullhundert nulltausend", "nullhundert nulltausend" },
        NormalizingCase { "einsundzwanzig", "einsundzwanzig" }, NormalizingCase { "und", "und" },
        NormalizingCase { "und zwanzig", "und 20" }, NormalizingCase { "zwanzig und", "20 und" },
        NormalizingCase { "2026 wir kommen", "2026 wir kommen" }, NormalizingCase { "dreißig dreissig", "30 30" },
        NormalizingCase { "funfzig", "50" }, NormalizingCase { "fünfzig", "fünfzig" },
        // The longest run wins; a run stops at a word that belongs to no number.
        NormalizingCase { "zwei hundert drei", "203" }, NormalizingCase { "drei mal vier", "3 mal 4" },
        // At most six words form one number: the seventh starts a new one.
        NormalizingCase { "neun hundert neun und neunzig tausend neun", "999000 9" },
        NormalizingCase { "ein tausend zwei hundert drei und vierzig", "1203 und 40" },
        NormalizingCase { "zwei hundert hundert", "200 100" }, NormalizingCase { "neunundneunzighundert", "9900" }),
    [](const auto& info) { return std::to_string(info.index); });

struct ValueCase {
    const char* word;
    // std::nullopt means the word is no number at all, which differs from a number worth 0.
    std::optional<int> value;
};

class GermanNumberValue : public testing::TestWithParam<ValueCase> { };

TEST_P(GermanNumberValue, ReadsOneFoldedWord)
{
    EXPECT_EQ(GermanNumber::belowMillion(QString::fromUtf8(GetParam().word)), GetParam().value) << GetParam().word;
}

// Values can pass a million: "neunundneunzighundertneunundneunzig" is 99 * 100 + 99 = 9999 and may
// stand on both sides of "tausend", giving 9999000 + 9999 = 10008999. Zero thousands are refused,
// yet "tausendnull" is 1000.
INSTANTIATE_TEST_SUITE_P(Words, GermanNumberValue,
    testing::Values(ValueCase { "zwolf", 12 }, ValueCase { "dreiundzwanzig", 23 }, ValueCase { "zweihundert", 200 },
        ValueCase { "tausendeins", 1001 }, ValueCase { "tausendnull", 1000 },
        ValueCase { "neunhundertneunundneunzigtausendneunhundertneunundneunzig", 999999 },
        ValueCase {
            "neunundneunzighundertneunundneunzigtausendneunundneunzighundertneunundneunzig", 9999 * 1000 + 9999 },
        ValueCase { "einetausend", 1000 }, ValueCase { "nulltausend", std::nullopt },
        ValueCase { "hundertzwanzigund", std::nullopt }, ValueCase { "tausendhunderthundert", std::nullopt },
        ValueCase { "einundzwanzighundert", 2100 }, ValueCase { "einsundzwanzig", std::nullopt },
        ValueCase { "einundzehn", std::nullopt }, ValueCase { "undzwanzig", std::nullopt },
        ValueCase { "zwölf", std::nullopt }, ValueCase { "", std::nullopt }, ValueCase { "hallo", std::nullopt },
        ValueCase { "12", std::nullopt }),
    [](const auto& info) { return std::to_string(info.index); });

} // namespace
