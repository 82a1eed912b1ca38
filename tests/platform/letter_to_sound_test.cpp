/*
 * Checks that phones() guesses a pronunciation from spelling alone, as phone names separated by
 * spaces.
 */
#include "platform/recognizer/letter_to_sound.h"

#include <gtest/gtest.h>

using mirovane::platform::LetterToSound::phones;

TEST(LetterToSound, GuessesCommonEnglishSpellings)
{
    // Covers letter groups that make one sound (sh), letters that are not spoken (the k and gh in
    // knight) and a letter outside ASCII.
    const struct {
        const char* word;
        const char* phones;
    } cases[] = {
        { "mirovane", "M IH R AA V EY N" },
        { "shop", "SH AA P" },
        { "knight", "N AY T" },
        { "nation", "N AE SH AH N" },
        { "city", "S IH T IY" },
        { "hollend", "HH AA L EH N D" },
        { "queen", "K W IY N" },
        { "yes", "Y EH S" },
        { "zoë", "Z OW" },
        { "mirror", "M IH R ER" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(phones(QString::fromUtf8(c.word)), QByteArray(c.phones)) << c.word;
    // Digits have no spelling rule, so the result is empty.
    EXPECT_TRUE(phones(QStringLiteral("42")).isEmpty());
}
