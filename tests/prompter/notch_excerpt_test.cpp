/*
 * Checks which words an excerpt shows for a reading position and a word count, including the hint
 * that replaces a text without words.
 */
#include "prompter/notch_excerpt.h"

#include <gtest/gtest.h>

using mirovane::NotchExcerpt;

TEST(NotchExcerpt, CasesOfPositionCountAndText)
{
    const QString text = QStringLiteral("Eins zwei drei vier fünf sechs");
    struct Case {
        QString text;
        qsizetype character;
        int wordCount;
        QString expected;
    };
    // In text, "zwei" takes places 5 to 8, so 7 lies inside it and 9 is the blank after it. Counts
    // below 1 still give one word, and a place past the end gives the last word. Each line break
    // becomes one blank, so two in a row leave two.
    const Case cases[] = {
        { QString(), 0, 5, QStringLiteral("Öffne ein Skript in Mirovane.") },
        { QStringLiteral(" … – !? "), 3, 5, QStringLiteral("Öffne ein Skript in Mirovane.") },
        { text, 0, 3, QStringLiteral("Eins zwei drei") },
        // Inside a word: the excerpt starts at that word.
        { text, 7, 2, QStringLiteral("zwei drei") },
        // On the blank after a word: still that word.
        { text, 9, 1, QStringLiteral("zwei") },
        { text, 0, 0, QStringLiteral("Eins") },
        { text, 0, -4, QStringLiteral("Eins") },
        { text, 25, 10, QStringLiteral("sechs") },
        { text, 1000, 3, QStringLiteral("sechs") },
        { QStringLiteral("   Hallo Welt"), 0, 5, QStringLiteral("Hallo Welt") },
        { QStringLiteral("Erste Zeile\nzweite Zeile\n\ndritte"), 6, 4, QStringLiteral("Zeile zweite Zeile  dritte") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotchExcerpt::text(c.text, c.character, c.wordCount), c.expected)
            << c.text.toStdString() << " @" << c.character;
}
