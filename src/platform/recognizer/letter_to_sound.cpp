/*
 * Guesses the phones of an English word by walking its letters from left to right. phones() first
 * reduces the word to plain lower-case letters, then tries the spelling table at each position and
 * falls back to single letters where no rule fits. Every round uses up at least one letter, so the
 * walk ends. The phones are collected in a list and joined with single spaces, so silent letters
 * leave no gap.
 */
#include "platform/recognizer/letter_to_sound.h"

#include <QList>
#include <array>

namespace mirovane::platform::LetterToSound {

namespace {

// One spelling and its phones; empty phones make the letters silent. The flags narrow where a rule
// may match. beforeConsonantOnly also admits the end of the word, which is why the end-only "or"
// has to stand before the other "or".
struct Rule {
    const char* letters;
    const char* phones;
    bool atStartOnly = false;
    bool beforeConsonantOnly = false; // an r that starts the next syllable is no r-coloured vowel
    bool atEndOnly = false;
};

// Longest spellings first, so that the first match at a position is the right one.
constexpr std::array rules {
    Rule { "ough", "AO" },
    Rule { "augh", "AO" },
    Rule { "tion", "SH AH N" },
    Rule { "sion", "ZH AH N" },
    Rule { "tch", "CH" },
    Rule { "sch", "S K" },
    Rule { "igh", "AY" },
    Rule { "kn", "N", true },
    Rule { "wr", "R", true },
    Rule { "th", "TH" },
    Rule { "sh", "SH" },
    Rule { "ch", "CH" },
    Rule { "ph", "F" },
    Rule { "wh", "W" },
    Rule { "ck", "K" },
    Rule { "ng", "NG" },
    Rule { "qu", "K W" },
    Rule { "gh", "" },
    Rule { "ee", "IY" },
    Rule { "ea", "IY" },
    Rule { "oo", "UW" },
    Rule { "ou", "AW" },
    Rule { "ow", "OW" },
    Rule { "oi", "OY" },
    Rule { "oy", "OY" },
    Rule { "ai", "EY" },
    Rule { "ay", "EY" },
    Rule { "au", "AO" },
    Rule { "aw", "AO" },
    Rule { "ie", "IY" },
    Rule { "ei", "EY" },
    Rule { "ey", "IY" },
    Rule { "ue", "UW" },
    Rule { "oe", "OW" },
    Rule { "ar", "AA R", false, true },
    Rule { "er", "ER", false, true },
    Rule { "ir", "ER", false, true },
    Rule { "ur", "ER", false, true },
    Rule { "or", "ER", false, false, true },
    Rule { "or", "AO R", false, true },
};

// y counts as a vowel here, so an r in front of it is taken to start the next syllable.
bool isVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

const char* shortVowel(char c)
{
    switch (c) {
    case 'a':
        return "AE";
    case 'e':
        return "EH";
    case 'i':
        return "IH";
    case 'o':
        return "AA";
    case 'u':
        return "AH";
    default:
        return "IH";
    }
}

const char* longVowel(char c)
{
    switch (c) {
    case 'a':
        return "EY";
    case 'e':
        return "IY";
    case 'i':
        return "AY";
    case 'o':
        return "OW";
    case 'u':
        return "UW";
    default:
        return "AY";
    }
}

// next is the following letter, or '\0' at the end of the word. It matters only for c, which is
// soft before e, i and y: "city" gives S IH T IY, while a c at the end gives K.
const char* consonant(char c, char next)
{
    switch (c) {
    case 'b':
        return "B";
    case 'c':
        return next == 'e' || next == 'i' || next == 'y' ? "S" : "K";
    case 'd':
        return "D";
    case 'f':
        return "F";
    case 'g':
        return "G";
    case 'h':
        return "HH";
    case 'j':
        return "JH";
    case 'k':
        return "K";
    case 'l':
        return "L";
    case 'm':
        return "M";
    case 'n':
        return "N";
    case 'p':
        return "P";
    case 'q':
        return "K";
    case 'r':
        return "R";
    case 's':
        return "S";
    case 't':
        return "T";
    case 'v':
        return "V";
    case 'w':
        return "W";
    case 'x':
        return "K S";
    case 'z':
        return "Z";
    default:
        return "";
    }
}

// Lower-case ASCII letters of the word, accents taken off.
QByteArray plainLetters(const QString& word)
{
    QByteArray letters;
    // The decomposition splits é into e and a combining accent. The accent has no Latin-1 form and
    // fails the range check, as do digits, hyphens and apostrophes: "Café" becomes "cafe".
    for (const QChar c : word.normalized(QString::NormalizationForm_KD)) {
        const char a = c.toLower().toLatin1();
        if (a >= 'a' && a <= 'z')
            letters.append(a);
    }
    return letters;
}

} // namespace

QByteArray phones(const QString& word)
{
    const QByteArray w = plainLetters(word);
    const int n = int(w.size());
    QList<QByteArray> out;
    const auto push = [&](const char* p) {
        if (*p)
            out.append(QByteArray(p));
    };
    int i = 0;
    while (i < n) {
        bool matched = false;
        for (const Rule& rule : rules) {
            const int len = int(qstrlen(rule.letters));
            if ((rule.atStartOnly && i != 0) || i + len > n || qstrncmp(w.constData() + i, rule.letters, len) != 0)
                continue;
            if (rule.atEndOnly && i + len != n)
                continue;
            // "around" fails here because a vowel follows the "ar", so single letters give AE R AW
            // N D. In "car" nothing follows, the rule holds and the word gives K AA R.
            if (rule.beforeConsonantOnly && i + len < n && (isVowel(w.at(i + len)) || w.at(i + len) == 'r'))
                continue;
            // The letters are used up even when push() drops an empty phone string: in "eight" the
            // "gh" adds nothing and the result is EY T.
            push(rule.phones);
            i += len;
            matched = true;
            break;
        }
        if (matched)
            continue;
        const char c = w.at(i);
        const char next = i + 1 < n ? w.at(i + 1) : '\0';
        // A word of one or two letters keeps its e, so "me" gives M EH.
        if (c == 'e' && i == n - 1 && n > 2 && !out.isEmpty()) {
            ++i; // a final e is silent
            continue;
        }
        // "yes" starts with Y, "city" ends with IY, and a y inside a word becomes IH.
        if (c == 'y') {
            push(i == 0 ? "Y" : (i == n - 1 ? "IY" : "IH"));
        } else if (isVowel(c)) {
            // A vowel before one consonant and a final e is long: "name", "time", "home".
            const bool magicE = i + 2 == n - 1 && w.at(n - 1) == 'e' && !isVowel(next);
            // In "name" n is 4 and the a stands at 1, so 1 + 2 equals 3, the place of the final e:
            // the a becomes EY, the e falls silent and the word gives N EY M.
            push(magicE ? longVowel(c) : shortVowel(c));
        } else if (c == next) {
            // Skips the first of the pair and lets the next round sound the second, which then
            // sees the letter after the pair: "ladder" gives L AE D ER.
            ++i; // a doubled consonant sounds once
            continue;
        } else {
            push(consonant(c, next));
        }
        ++i;
    }
    return out.join(' ');
}

} // namespace mirovane::platform::LetterToSound
