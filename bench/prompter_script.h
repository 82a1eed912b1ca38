#pragma once

#include <QString>
#include <QStringList>

namespace mirovane::bench {

// A script of about `words` words: paragraphs of sixty words with a blank line between them
// and a chapter heading every twenty paragraphs, in German words of every length.
inline QString promptScript(int words)
{
    static const QStringList vocabulary { QStringLiteral("Willkommen"), QStringLiteral("bei"), QStringLiteral("deinem"),
        QStringLiteral("Teleprompter"), QStringLiteral("schreibe"), QStringLiteral("eigenen"), QStringLiteral("Text"),
        QStringLiteral("über"), QStringLiteral("die"), QStringLiteral("Vorschau"), QStringLiteral("lassen"),
        QStringLiteral("sich"), QStringLiteral("unabhängig"), QStringLiteral("spiegeln,"), QStringLiteral("und"),
        QStringLiteral("größere"), QStringLiteral("Kamerabild."), QStringLiteral("automatisch"),
        QStringLiteral("lokal"), QStringLiteral("gespeichert") };
    QString text;
    text.reserve(words * 8);
    int paragraph = 0;
    for (int n = 0; n < words; ++n) {
        if (n % 60 == 0) {
            if (n > 0)
                text += QStringLiteral("\n\n");
            if (paragraph % 20 == 0)
                text += QStringLiteral("## Kapitel %1\n").arg(paragraph / 20 + 1);
            ++paragraph;
        } else {
            text += u' ';
        }
        text += vocabulary[(n * 7 + paragraph) % vocabulary.size()];
    }
    return text;
}

} // namespace mirovane::bench
