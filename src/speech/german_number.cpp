/*
 * Reads a German number word by cutting it at its multipliers: belowMillion() cuts at "tausend",
 * belowThousand() cuts each side at "hundert", and belowHundred() reads what is left from tables
 * built once on first use. normalizing() handles numbers spoken as several words by joining
 * neighbours and giving the joined word to the same reader.
 */
#include "speech/german_number.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace mirovane {

namespace {

// Keyed by views of string literals, so that looking up a slice of a word allocates nothing.
struct Tables {
    QHash<QStringView, int> units;
    // Leaves out "null", "eins" and "eine", because only the forms that stand before "und" belong
    // here: "einundzwanzig" is read, "einsundzwanzig" is not.
    QHash<QStringView, int> compoundUnits;
    QHash<QStringView, int> teens;
    QHash<QStringView, int> tens;
    // The words that may be one piece of a number spoken in several words. A compound such as
    // "zweihundert" is not among them and is read on its own.
    QSet<QStringView> parts;
};

const Tables& tables()
{
    static const Tables built = [] {
        Tables t;
        // The keys are spelled as folded words arrive, "funf" for "fünf"; "ß" survives folding, so
        // thirty is listed in both spellings.
        t.units = { { u"null", 0 }, { u"ein", 1 }, { u"eins", 1 }, { u"eine", 1 }, { u"zwei", 2 }, { u"drei", 3 },
            { u"vier", 4 }, { u"funf", 5 }, { u"sechs", 6 }, { u"sieben", 7 }, { u"acht", 8 }, { u"neun", 9 } };
        t.compoundUnits = { { u"ein", 1 }, { u"zwei", 2 }, { u"drei", 3 }, { u"vier", 4 }, { u"funf", 5 },
            { u"sechs", 6 }, { u"sieben", 7 }, { u"acht", 8 }, { u"neun", 9 } };
        t.teens = { { u"zehn", 10 }, { u"elf", 11 }, { u"zwolf", 12 }, { u"dreizehn", 13 }, { u"vierzehn", 14 },
            { u"funfzehn", 15 }, { u"sechzehn", 16 }, { u"siebzehn", 17 }, { u"achtzehn", 18 }, { u"neunzehn", 19 } };
        t.tens = { { u"zwanzig", 20 }, { u"dreißig", 30 }, { u"dreissig", 30 }, { u"vierzig", 40 }, { u"funfzig", 50 },
            { u"sechzig", 60 }, { u"siebzig", 70 }, { u"achtzig", 80 }, { u"neunzig", 90 } };
        for (const auto* table : { &t.units, &t.teens, &t.tens }) {
            for (auto it = table->cbegin(); it != table->cend(); ++it)
                t.parts.insert(it.key());
        }
        t.parts.insert(u"hundert");
        t.parts.insert(u"tausend");
        t.parts.insert(u"und");
        return t;
    }();
    return built;
}

std::optional<int> lookUp(const QHash<QStringView, int>& table, QStringView word)
{
    const auto it = table.constFind(word);
    if (it == table.cend())
        return std::nullopt;
    return it.value();
}

// Splits a word at the first occurrence of a multiplier word ("hundert", "tausend") and combines
// head × factor + tail, where an empty head counts one and an empty tail zero.
template <typename Below>
std::optional<int> withMultiplier(QStringView word, QStringView infix, int factor, Below below)
{
    const qsizetype at = word.indexOf(infix);
    if (at < 0)
        return below(word);
    const QStringView head = word.first(at);
    const QStringView tail = word.sliced(at + infix.size());
    int multiplier = 1;
    if (!head.isEmpty()) {
        // Refuses a zero in front of a multiplier, so "nullhundert" is no number. A head of two
        // digits is fine, which reads years: "neunzehnhundertvierundachtzig" is 19 × 100 + 84 =
        // 1984.
        const std::optional<int> value = below(head);
        if (!value || *value < 1)
            return std::nullopt;
        multiplier = *value;
    }
    if (tail.isEmpty())
        return multiplier * factor;
    const std::optional<int> rest = below(tail);
    if (!rest)
        return std::nullopt;
    return multiplier * factor + *rest;
}

} // namespace

std::optional<int> GermanNumber::belowHundred(QStringView word)
{
    const Tables& t = tables();
    for (const auto* table : { &t.units, &t.teens, &t.tens }) {
        if (const std::optional<int> value = lookUp(*table, word))
            return value;
    }
    // The unit comes before the ten: "dreiundzwanzig" gives 3 from "drei" and 20 from what follows
    // the three letters of "und". "hundert" contains "und" too, but it has been cut out before a
    // valid word gets here.
    const qsizetype at = word.indexOf(u"und");
    if (at < 0)
        return std::nullopt;
    const std::optional<int> unit = lookUp(t.compoundUnits, word.first(at));
    const std::optional<int> ten = lookUp(t.tens, word.sliced(at + 3));
    if (!unit || !ten)
        return std::nullopt;
    return *unit + *ten;
}

std::optional<int> GermanNumber::belowThousand(QStringView word)
{
    return withMultiplier(word, u"hundert", 100, &GermanNumber::belowHundred);
}

std::optional<int> GermanNumber::belowMillion(QStringView word)
{
    // Most words of a script hold a letter that no number word has; they need no table lookups.
    constexpr auto bit = [](char16_t letter) { return quint32(1) << (letter - u'a'); };
    // One bit for each letter that occurs in the tables and multipliers; j, k, m, p, q, x and y
    // are missing. A new number word with one of those letters needs its bit here, or it is
    // rejected before the lookup.
    constexpr quint32 numberLetters = bit(u'a') | bit(u'b') | bit(u'c') | bit(u'd') | bit(u'e') | bit(u'f') | bit(u'g')
        | bit(u'h') | bit(u'i') | bit(u'l') | bit(u'n') | bit(u'o') | bit(u'r') | bit(u's') | bit(u't') | bit(u'u')
        | bit(u'v') | bit(u'w') | bit(u'z');
    const bool possible = std::all_of(word.begin(), word.end(), [&](QChar c) {
        const char16_t unit = c.unicode();
        return unit == u'ß' || (unit >= u'a' && unit <= u'z' && (numberLetters & bit(unit)) != 0);
    });
    if (!possible)
        return std::nullopt;
    return withMultiplier(word, u"tausend", 1000, &GermanNumber::belowThousand);
}

QStringList GermanNumber::normalizing(const QStringList& words)
{
    const QSet<QStringView>& parts = tables().parts;
    const QStringView und = u"und";
    QStringList result;
    result.reserve(words.size());
    qsizetype i = 0;
    while (i < words.size()) {
        // Limits the work at each position to runs of six words, so at most five joins are tried.
        const qsizetype n = std::min<qsizetype>(6, words.size() - i);
        // Runs stop at the first word that cannot belong to a number.
        qsizetype partRun = 0;
        while (partRun < n && parts.contains(QStringView(words[i + partRun])))
            ++partRun;
        bool accepted = false;
        // Longest run first, so that "vier", "und", "zwanzig" become 24 together instead of 4
        // followed by two more words.
        for (qsizetype k = partRun; k >= 2 && !accepted; --k) {
            // "und" joins only inside a number. At either end it is an ordinary word, and the run
            // is passed over without being joined.
            if (QStringView(words[i]) == und || QStringView(words[i + k - 1]) == und)
                continue;
            QString joined;
            for (qsizetype j = i; j < i + k; ++j)
                joined += words[j];
            if (const std::optional<int> value = belowMillion(joined)) {
                result.append(QString::number(*value));
                i += k;
                accepted = true;
            }
        }
        if (accepted)
            continue;
        // Single words are converted as well, so the article "eine" becomes "1". The tolerant
        // follower does the same to each script word, which keeps both sides equal.
        if (const std::optional<int> value = belowMillion(words[i]))
            result.append(QString::number(*value));
        else
            result.append(words[i]);
        ++i;
    }
    return result;
}

} // namespace mirovane
