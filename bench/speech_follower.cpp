#include "speech/follow_guard.h"
#include "speech/speech_follower.h"

#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

using mirovane::FollowGuard;
using mirovane::SpeechFollower;

namespace {

// German running text: common words, umlauts, compounds, number words and digits, in sentences.
QString germanScript(int wordCount)
{
    static const QStringList vocabulary
        = QString::fromUtf8("der die das und ist nicht ein eine wir ihr sie heute morgen gestern über unter für mit "
                            "Rückblick Größe Übung Straße Fahrradweg Bundesländer Kamera Aufnahme Zuschauer Sendung "
                            "Wetterbericht Nachrichten Bürgermeister Öffentlichkeit Verantwortung Entscheidung Zukunft "
                            "Gemeinde Haushalt Millionen Prozent Wirtschaft Unternehmen Mitarbeiter Erfahrung Beispiel "
                            "zweihundert dreiundzwanzig tausend 2026 42 fünf zwölf Jahr Monat Woche Stunde Minute "
                            "beginnen erklären zeigen sprechen lesen hören sehen bleiben gehen kommen machen sagen "
                            "schnell langsam wichtig richtig falsch groß klein neu alt gut schön schwierig einfach "
                            "Schule Lehrer Kinder Eltern Familie Freunde Stadt Land Welt Europa Deutschland Berlin "
                            "McKay iPad ARD Energiewende Klimaschutz Digitalisierung Gesundheit Krankenhaus Pflege "
                            "Bahnhof Flughafen Verkehr Autobahn Baustelle Umleitung Polizei Feuerwehr Rettungsdienst "
                            "weil dass wenn aber oder denn doch noch schon immer wieder vielleicht natürlich wirklich")
              .split(u' ', Qt::SkipEmptyParts);
    std::mt19937 random(2026);
    std::uniform_int_distribution<qsizetype> pick(0, vocabulary.size() - 1);
    std::uniform_int_distribution<int> sentence(5, 15);
    QString text;
    int untilStop = sentence(random);
    for (int i = 0; i < wordCount; ++i) {
        text += vocabulary[pick(random)];
        if (--untilStop == 0) {
            text += QStringLiteral(".\n");
            untilStop = sentence(random);
        } else {
            text += (random() % 9 == 0) ? QStringLiteral(", ") : QStringLiteral(" ");
        }
    }
    return text;
}

enum class Hearing { clean, altered, noise };

// Twelve-word transcripts read one after the other from the first thousand words, which scripts
// of every length share, so that they are followed over the same words with the same memory.
// `altered` changes the last word's ending (a similar word in tolerant following, none in
// strict following); `noise` replaces the last two words by words the script does not have,
// which sends every search through all its steps.
QStringList transcripts(const QList<SpeechFollower::Word>& words, const QString& script, Hearing hearing)
{
    const qsizetype end = std::min<qsizetype>(words.size(), 1000);
    QStringList result;
    for (qsizetype start = 0; start + 12 <= end; start += 12) {
        QStringList spoken;
        for (qsizetype i = start; i < start + 12; ++i)
            spoken.append(script.mid(words[i].range.location, words[i].range.length));
        if (hearing == Hearing::altered) {
            spoken[11] += u'e';
        } else if (hearing == Hearing::noise) {
            spoken[10] = QStringLiteral("Hausboot");
            spoken[11] = QStringLiteral("Quittung");
        }
        result.append(spoken.join(u' '));
    }
    return result;
}

void followTwelveWords(benchmark::State& state)
{
    const QString script = germanScript(int(state.range(0)));
    SpeechFollower follower(script, {}, state.range(1) != 0);
    const QStringList heard = transcripts(follower.words(), script, Hearing(state.range(2)));
    qsizetype next = heard.size();
    for (auto _ : state) {
        if (next == heard.size()) {
            next = 0;
            follower.seek(0);
        }
        benchmark::DoNotOptimize(follower.follow(heard[next++]));
    }
}
BENCHMARK(followTwelveWords)
    ->ArgNames({ "words", "tolerant", "hearing" })
    ->ArgsProduct({ { 1000, 100000 }, { 0, 1 }, { 0, 1, 2 } })
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The guard's dearest case: a long refrain that the recognizer sends again without its last word
// and with another first one, so that the follower proposes the next copy, a far jump, on every
// transcript, and the guard looks for the run's pieces all the way there.
void guardRevisedRefrain(benchmark::State& state)
{
    const QString refrain = QStringLiteral(
        "row the boat and sing the song the night is long and the sea is wide and we are home");
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("verse %1 brings other words of its own. ").arg(i) + refrain + u'.');
    const QString script = lines.join(u' ');
    SpeechFollower follower(script, {}, true);
    const QStringList refrainWords = refrain.split(u' ');
    const qsizetype perLine = refrainWords.size() + 7;
    follower.seek(follower.words().at(20 * perLine).range.location);
    FollowGuard guard;
    guard.follow(follower, refrain, 1.0);
    const QString shortened = refrainWords.mid(1, refrainWords.size() - 2).join(u' ');
    const QStringList heard { QStringLiteral("so ") + shortened, QStringLiteral("go ") + shortened };
    const qsizetype cursor = follower.cursor();
    qsizetype next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(guard.follow(follower, heard[next], 1.4));
        next = 1 - next;
    }
    if (follower.cursor() != cursor)
        state.SkipWithError("the guard let the follower go to another copy");
}
BENCHMARK(guardRevisedRefrain)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void construct(benchmark::State& state)
{
    const QString script = germanScript(int(state.range(0)));
    for (auto _ : state) {
        SpeechFollower follower(script, {}, state.range(1) != 0);
        benchmark::DoNotOptimize(follower.words().size());
    }
}
BENCHMARK(construct)
    ->ArgNames({ "words", "tolerant" })
    ->ArgsProduct({ { 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace
