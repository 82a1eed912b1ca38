// How well the reading position follows a voice: recordings go through the program's own voice
// path (the voice controller with the on-device recognizer, the script's language model and
// vocabulary, a tolerant follower behind the jump guard), fed on a simulated audio clock. For
// every script word the time it was spoken is set against the time the follower first passed it.
//
//   bench_follow_quality                 the short set, as the test script runs it
//   bench_follow_quality --set full      every clip, the held-out and repeated-phrase ones apart
//   bench_follow_quality --set tuning    every clip but the held-out ones
//   bench_follow_quality --baseline      the voice path without the stability levers
//   bench_follow_quality --lever K=V     one lever changed (see Levers below), repeatable
//   bench_follow_quality --clip NAME     one clip, with its timeline on standard error
//   bench_follow_quality --set german    the German scripts, in German espeak-ng voices
//   bench_follow_quality --set all       the English full set and the German one
//   bench_follow_quality --backend ID    the clips through another recognizer of the menu ("apple",
//                                        the default, is the device's; "nemotron", "nemotronEn",
//                                        "parakeetV3Stream", … are the local engine's)
//   bench_follow_quality --through-engine  the device recognizer inside the local engine, as it
//                                        stands in where the platform has no model (with "apple")
//   bench_follow_quality --models DIR    where the local engine keeps its models (default
//                                        $MIROVANE_MODELS, else ~/.cache/mirovane-models)
//
// The material is made on the fly: Debian's librivox passage (word times from a forced
// alignment), scripts spoken by espeak-ng in several voices and speeds (word times from its word
// events), and sox variants of both: noise at 20 and 10 dB SNR, telephone band, reverb.
//
// A recognizer that cannot start (no model for the language, a model the hub does not serve)
// measures nothing: each clip names the reason, and the run ends with exit status 3.

#include "engines/local_speech_engine.h"
#include "platform/audio/audio_capture.h"
#include "platform/permissions/linux_media_permissions.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "platform/recognizer/sphinx_model.h"
#include "platform/speech_toolkit/linux_speech_toolkit.h"
#include "platform/speech_toolkit/model_store.h"
#include "speech/follow_guard.h"
#include "speech/script_vocabulary.h"
#include "speech/speech_follower.h"
#include "speech/voice_controller.h"
#include "support/speech_material.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMetaObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <espeak-ng/speak_lib.h>
#include <optional>
#include <sphinxbase/err.h>
#include <thread>
#include <variant>
#include <vector>

using namespace mirovane;

namespace {

constexpr int sampleRate = 16000;
// Scripts of our own. Common short pairs ("of the", "to the", "in the") recur on purpose: a
// misheard pair is what sends a follower far ahead.
const QMap<QString, QString> scripts {
    { QStringLiteral("studio"),
        QStringLiteral("Welcome back to the studio. Tonight we look at the history of the small town at the edge of "
                       "the river. For a long time the town lived from the mill and the bridge. Then the railway came "
                       "to the valley, and the people of the town had to choose between the old road and the new "
                       "line. Most of them went to the station in the morning and came back in the evening with "
                       "stories of the city.") },
    { QStringLiteral("garden"),
        QStringLiteral("Every spring the garden wakes up in the same order. First the snowdrops push through the cold "
                       "ground, then the crocus opens in the sun. By the middle of April the tulips stand in long "
                       "rows along the wall. The gardener walks between them in the early morning and counts the "
                       "flowers that came through the winter. She writes the number in a little book that she keeps "
                       "in the pocket of her coat.") },
    { QStringLiteral("weather"),
        QStringLiteral("Here is the weather for the coming week. A band of rain moves in from the west on Monday and "
                       "stays over the hills until the evening. On Tuesday the wind turns to the north and the air "
                       "gets colder. The middle of the week brings clear skies and frost in the valleys at night. "
                       "Towards the weekend a warm front reaches the coast, and the rain comes back in the afternoon "
                       "of Saturday.") },
    { QStringLiteral("product"),
        QStringLiteral("Thank you all for coming to the launch of our new camera. It is smaller than the last model "
                       "and it weighs less than a cup of coffee. The battery lasts for a whole day of filming, and "
                       "the sensor sees more in the dark than any camera we have made before. You can hold it in one "
                       "hand while you walk, and the picture stays calm and sharp.") },
    { QStringLiteral("science"),
        QStringLiteral("The ocean covers most of the surface of our planet, yet we know less about its floor than "
                       "about the face of the moon. Deep below the waves the water is dark and very cold. Strange "
                       "animals live there that make their own light. Scientists send small robots down to the "
                       "bottom to take pictures and to bring back samples of the mud.") },
    { QStringLiteral("kitchen"),
        QStringLiteral("Today we bake a simple loaf of bread. Put the flour in a large bowl and make a hole in the "
                       "middle. Pour the warm water into the hole, add the yeast and a little salt, and stir with a "
                       "wooden spoon until the dough comes together. Then turn it out onto the table and knead it for "
                       "ten minutes. Leave it in a warm place for an hour, and it will rise to twice its size.") },
    { QStringLiteral("travel"),
        QStringLiteral("The train leaves the city just after dawn. At first the view is grey, with factories and long "
                       "walls beside the track. Then the houses thin out and the fields begin, green and gold under "
                       "a wide sky. In the afternoon the line climbs into the mountains. The air in the carriage "
                       "grows cool, and the passengers lean to the windows to watch the snow on the peaks.") },
    // Repeated phrases: sentences that open alike, a refrain, a closing sentence equal to the
    // opening. A run of script words is then found in more than one place, and only the nearest
    // one is where the speaker reads.
    { QStringLiteral("ideas"),
        QStringLiteral("These are the ideas that carry our work. The first big idea is to keep the plan simple and "
                       "write it down. The second big idea is to keep the team small and let them talk. The third "
                       "big idea is to keep the tests fast so that people run them. The fourth big idea is to keep "
                       "the release close to the work that is done. These are the ideas that carry our work.") },
    { QStringLiteral("harbour"),
        QStringLiteral("Down by the harbour the boats come home. Row the boat and sing the song, the night is long "
                       "and the sea is wide. The fishermen pull their nets onto the stones and count the silver "
                       "fish. Row the boat and sing the song, the night is long and the sea is wide. Their children "
                       "run along the wall and wave to the lights on the water. Row the boat and sing the song, the "
                       "night is long and the sea is wide. Down by the harbour the boats come home.") },
    { QStringLiteral("meeting"),
        QStringLiteral("Welcome to the meeting of the garden club. Now we come to the first point on the list, the "
                       "new fence along the road. Now we come to the second point on the list, the water for the "
                       "beds near the gate. Now we come to the third point on the list, the party at the end of the "
                       "summer. Now we come to the last point on the list, who will open the shed on Sunday. "
                       "Welcome to the meeting of the garden club.") },
    // German scripts, a few paragraphs each, as a presenter would read them. Numbers are written
    // out, so that the words the voice says are the words on the page.
    { QStringLiteral("nachrichten"),
        QStringLiteral("Guten Abend und herzlich willkommen zu unserer Sendung. Heute sprechen wir über die kleine "
                       "Stadt am Rand des großen Waldes. Lange Zeit lebten die Menschen dort von der Mühle und vom "
                       "Holz. Dann kam die Eisenbahn in das Tal, und vieles wurde anders.\n\n"
                       "Viele junge Leute fuhren jeden Morgen mit dem Zug in die Stadt und kamen erst am Abend "
                       "zurück. Die alten Geschäfte am Markt schlossen eines nach dem anderen. Doch seit einigen "
                       "Jahren kehren Familien zurück, weil die Mieten niedrig sind und die Luft gut ist.\n\n"
                       "Wir haben mit dem Bürgermeister gesprochen und mit einer Bäckerin, die ihren Laden gerade "
                       "wieder geöffnet hat.") },
    { QStringLiteral("rezept"),
        QStringLiteral("Heute backen wir zusammen einen einfachen Apfelkuchen. Zuerst schälen wir vier Äpfel und "
                       "schneiden sie in dünne Scheiben. Dann geben wir Mehl, Zucker und eine Prise Salz in eine "
                       "große Schüssel.\n\n"
                       "Die weiche Butter und zwei Eier kommen dazu, und wir rühren alles mit einem Holzlöffel, bis "
                       "ein glatter Teig entsteht. Den Teig drücken wir in die Form und legen die Äpfel in Kreisen "
                       "darauf.\n\n"
                       "Zum Schluss streuen wir etwas Zimt über die Äpfel. Der Kuchen bleibt knapp eine Stunde im "
                       "heißen Ofen, bis er goldbraun ist. Am besten schmeckt er noch warm, mit einem Löffel "
                       "Sahne.") },
    { QStringLiteral("wetterbericht"),
        QStringLiteral("Und nun das Wetter für die kommende Woche. Am Montag zieht von Westen ein breites Regenband "
                       "heran und bleibt bis zum Abend über den Hügeln. In der Nacht wird es im Bergland glatt.\n\n"
                       "Am Dienstag dreht der Wind auf Nord, und die Luft wird deutlich kälter. Zur Mitte der Woche "
                       "setzt sich ein Hoch durch, mit klarem Himmel am Tag und Frost in den Tälern bei Nacht.\n\n"
                       "Gegen Ende der Woche erreicht eine warme Front die Küste. Am Samstag regnet es im Norden "
                       "wieder, während der Süden noch lange Sonne hat. Am Sonntag wird es überall milder.") },
    { QStringLiteral("fahrrad"),
        QStringLiteral("Vielen Dank, dass Sie heute zu unserer Vorstellung gekommen sind. Wir zeigen Ihnen unser "
                       "neues Fahrrad für die Stadt. Es ist leichter als jedes Rad, das wir bisher gebaut haben, und "
                       "passt zusammengeklappt in jeden Kofferraum.\n\n"
                       "Der Akku reicht für eine ganze Woche auf dem Weg zur Arbeit, und er ist in zwei Stunden "
                       "wieder voll. Die Bremsen greifen auch bei Regen sicher, und das Licht schaltet sich in der "
                       "Dämmerung von selbst ein.\n\n"
                       "Probieren Sie es nachher gern im Hof aus. Unsere Mitarbeiter beantworten Ihnen dort alle "
                       "Fragen.") },
    // Openings that repeat, as in the English meeting, and a closing sentence that opens the same.
    { QStringLiteral("versammlung"),
        QStringLiteral("Willkommen zur Versammlung unseres Gartenvereins. Jetzt kommen wir zum ersten Punkt der "
                       "Tagesordnung, dem neuen Zaun an der Straße. Jetzt kommen wir zum zweiten Punkt der "
                       "Tagesordnung, dem Wasser für die Beete am Tor.\n\n"
                       "Jetzt kommen wir zum dritten Punkt der Tagesordnung, dem Fest am Ende des Sommers. Jetzt "
                       "kommen wir zum letzten Punkt der Tagesordnung, wer am Sonntag den Schuppen aufschließt.\n\n"
                       "Vielen Dank für Ihre Geduld. Willkommen zur nächsten Versammlung unseres Gartenvereins im "
                       "Herbst.") },
};

struct Voice {
    QString name;
    int wordsPerMinute;
};

// A clip of the benchmark: a script spoken in some way, then perhaps made harder.
struct ClipSpec {
    QString name;
    QString script; // key of `scripts`, or "librivox"
    Voice voice;
    QString variant; // clean, noise20, noise10, phone, reverb
    // Reported apart: the tuning set, the clips kept aside, the repeated phrases, and the same
    // for German.
    enum class Group { tuning, heldOut, repeated, german, germanRepeated } group = Group::tuning;
    QString locale = QStringLiteral("en-US");
};

QString groupTitle(ClipSpec::Group group)
{
    using Group = ClipSpec::Group;
    switch (group) {
    case Group::tuning:
        return QStringLiteral("tuning set");
    case Group::heldOut:
        return QStringLiteral("held out");
    case Group::repeated:
        return QStringLiteral("repeated phrases");
    case Group::german:
        return QStringLiteral("German");
    case Group::germanRepeated:
        return QStringLiteral("German, repeated phrases");
    }
    return {};
}

QList<ClipSpec> clipSpecs(const QString& set)
{
    const QStringList variants { QStringLiteral("clean"), QStringLiteral("noise20"), QStringLiteral("noise10"),
        QStringLiteral("phone"), QStringLiteral("reverb") };
    using Group = ClipSpec::Group;
    struct Reading {
        QString script;
        Voice voice;
        Group group;
    };
    const QList<Reading> readings {
        { QStringLiteral("librivox"), {}, Group::tuning },
        { QStringLiteral("studio"), { QStringLiteral("en-us"), 160 }, Group::tuning },
        { QStringLiteral("garden"), { QStringLiteral("en"), 175 }, Group::tuning },
        { QStringLiteral("weather"), { QStringLiteral("en-us+f3"), 145 }, Group::tuning },
        { QStringLiteral("product"), { QStringLiteral("en-gb-x-rp"), 190 }, Group::tuning },
        { QStringLiteral("science"), { QStringLiteral("en-029"), 155 }, Group::tuning },
        // Kept aside: scripts and voices no lever was tuned on.
        { QStringLiteral("kitchen"), { QStringLiteral("en-us+m3"), 170 }, Group::heldOut },
        { QStringLiteral("travel"), { QStringLiteral("en-gb-scotland"), 150 }, Group::heldOut },
        { QStringLiteral("ideas"), { QStringLiteral("en-us+f2"), 165 }, Group::repeated },
        { QStringLiteral("harbour"), { QStringLiteral("en-gb-x-gbclan"), 155 }, Group::repeated },
        { QStringLiteral("meeting"), { QStringLiteral("en-us-nyc"), 180 }, Group::repeated },
        // espeak-ng's German voices do not keep to their rate setting; these settings give 144 to
        // 176 words a minute as spoken, pauses included.
        { QStringLiteral("nachrichten"), { QStringLiteral("de"), 160 }, Group::german },
        { QStringLiteral("rezept"), { QStringLiteral("de+f2"), 150 }, Group::german },
        { QStringLiteral("wetterbericht"), { QStringLiteral("de+m3"), 155 }, Group::german },
        { QStringLiteral("fahrrad"), { QStringLiteral("de+f4"), 165 }, Group::german },
        { QStringLiteral("versammlung"), { QStringLiteral("de+m2"), 160 }, Group::germanRepeated },
    };
    QList<ClipSpec> specs;
    for (const Reading& r : readings) {
        for (const QString& variant : variants) {
            ClipSpec spec;
            spec.script = r.script;
            spec.voice = r.voice;
            spec.variant = variant;
            spec.group = r.group;
            if (r.group == Group::german || r.group == Group::germanRepeated)
                spec.locale = QStringLiteral("de-DE");
            spec.name = r.script + QLatin1Char('/')
                + (r.voice.name.isEmpty() ? QStringLiteral("human") : r.voice.name.split(QLatin1Char('+')).join('-'))
                + QLatin1Char('/') + variant;
            specs.append(spec);
        }
    }
    const auto german = [](const ClipSpec& spec) { return spec.locale != QLatin1String("en-US"); };
    if (set == QLatin1String("all"))
        return specs;
    if (set == QLatin1String("german")) {
        specs.removeIf([&](const ClipSpec& spec) { return !german(spec); });
        return specs;
    }
    specs.removeIf(german);
    if (set == QLatin1String("full"))
        return specs;
    if (set == QLatin1String("tuning")) {
        specs.removeIf([](const ClipSpec& spec) { return spec.group == ClipSpec::Group::heldOut; });
        return specs;
    }
    // The short set: one human, one synthetic, one noisy and one repeated-phrase clip, under a
    // minute together.
    QList<ClipSpec> shortSet;
    for (const ClipSpec& spec : specs) {
        if ((spec.script == QLatin1String("librivox") && spec.variant == QLatin1String("clean"))
            || (spec.script == QLatin1String("studio") && spec.variant == QLatin1String("clean"))
            || (spec.script == QLatin1String("garden") && spec.variant == QLatin1String("noise10"))
            || (spec.script == QLatin1String("ideas") && spec.variant == QLatin1String("clean")))
            shortSet.append(spec);
    }
    return shortSet;
}

// Audio with the time each script word (as the follower counts them) begins.
struct Clip {
    QString text;
    std::vector<float> samples;
    std::vector<double> wordStarts;
};

// Material ---------------------------------------------------------------------------------------

std::vector<qint16> readRaw(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    std::vector<qint16> samples(size_t(data.size() / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * qsizetype(i));
    return samples;
}

bool writeRaw(const QString& path, const std::vector<qint16>& samples)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2))
        == qint64(samples.size() * 2);
}

bool runSox(const QStringList& arguments)
{
    // Repeatable: sox otherwise seeds the dither of its 16-bit output from the clock, and the
    // same clip would differ from run to run.
    QProcess sox;
    sox.start(QStringLiteral("sox"), QStringList { QStringLiteral("-R") } + arguments);
    return sox.waitForFinished(120000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0;
}

QStringList rawFormat(int rate)
{
    return { QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"), QString::number(rate),
        QStringLiteral("-e"), QStringLiteral("signed-integer"), QStringLiteral("-b"), QStringLiteral("16"),
        QStringLiteral("-c"), QStringLiteral("1") };
}

std::optional<Clip> librivoxClip(QString* error)
{
    const auto passage = bench::librivoxPassage(error);
    if (!passage)
        return std::nullopt;
    Clip clip;
    std::vector<qint16> all;
    QStringList sentences;
    const size_t pause = size_t(0.3 * sampleRate);
    for (const bench::PassageSentence& part : *passage) {
        const std::vector<double> starts = bench::alignedStarts(part.samples, part.words);
        if (starts.size() != size_t(part.words.size())) {
            *error = QStringLiteral("the forced alignment did not find every word");
            return std::nullopt;
        }
        const double offset = double(all.size()) / sampleRate;
        for (const double start : starts)
            clip.wordStarts.push_back(offset + start);
        all.insert(all.end(), part.samples.begin(), part.samples.end());
        all.insert(all.end(), pause, 0);
        sentences.append(part.sentence + QLatin1Char('.'));
    }
    clip.text = sentences.join(QLatin1Char(' '));
    if (SpeechFollower::tokenize(clip.text).size() != qsizetype(clip.wordStarts.size())) {
        *error = QStringLiteral("the passage's words and the follower's differ");
        return std::nullopt;
    }
    clip.samples.reserve(all.size());
    for (const qint16 s : all)
        clip.samples.push_back(float(s) / 32768.0f);
    return clip;
}

struct Synthesis {
    std::vector<qint16> samples;
    std::vector<std::pair<int, double>> words; // character position, milliseconds
};

int collectSynthesis(short* wav, int count, espeak_EVENT* events)
{
    auto* out = static_cast<Synthesis*>(events->user_data);
    if (wav && count > 0)
        out->samples.insert(out->samples.end(), wav, wav + count);
    for (espeak_EVENT* e = events; e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        // espeak-ng also reports empty words at some clause pauses ("Mehl, Zucker"), placed
        // behind the words before them; taken as words they gave the word before the pause the
        // time of the pause's end.
        if (e->type == espeakEVENT_WORD && e->length > 0)
            out->words.push_back({ e->text_position - 1, double(e->audio_position) });
    }
    return 0;
}

std::optional<Clip> synthesizedClip(const QString& text, const Voice& voice, const QString& folder, QString* error)
{
    static const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
        *error = QStringLiteral("espeak-ng cannot start");
        return std::nullopt;
    }
    espeak_SetSynthCallback(collectSynthesis);
    if (espeak_SetVoiceByName(voice.name.toUtf8().constData()) != EE_OK) {
        *error = QStringLiteral("espeak-ng has no voice ") + voice.name;
        return std::nullopt;
    }
    espeak_SetParameter(espeakRATE, voice.wordsPerMinute, 0);
    Synthesis synthesis;
    const QByteArray utf8 = text.toUtf8();
    espeak_Synth(utf8.constData(), size_t(utf8.size() + 1), 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &synthesis);
    espeak_Synchronize();

    const QString in = folder + QStringLiteral("/voice.raw");
    const QString out = folder + QStringLiteral("/voice16.raw");
    if (!writeRaw(in, synthesis.samples)
        || !runSox(rawFormat(rate) + QStringList { in } + rawFormat(sampleRate) + QStringList { out })) {
        *error = QStringLiteral("sox cannot resample");
        return std::nullopt;
    }
    Clip clip;
    clip.text = text;
    for (const qint16 s : readRaw(out))
        clip.samples.push_back(float(s) / 32768.0f);
    // Each follower word takes the time of the espeak word it lies in.
    const QList<SpeechFollower::Word> words = SpeechFollower::tokenize(text);
    size_t event = 0;
    for (const SpeechFollower::Word& word : words) {
        while (event + 1 < synthesis.words.size() && synthesis.words[event + 1].first <= word.range.location)
            ++event;
        if (synthesis.words.empty()) {
            *error = QStringLiteral("espeak-ng reported no words");
            return std::nullopt;
        }
        clip.wordStarts.push_back(synthesis.words[event].second / 1000.0);
    }
    return clip;
}

double speechPower(const std::vector<float>& samples)
{
    // Over 20 ms frames that carry speech, so that pauses do not lower the level noise is set against.
    double sum = 0;
    size_t counted = 0;
    constexpr size_t frame = 320;
    for (size_t at = 0; at + frame <= samples.size(); at += frame) {
        double power = 0;
        for (size_t i = at; i < at + frame; ++i)
            power += double(samples[i]) * double(samples[i]);
        power /= frame;
        if (power > 1e-5) {
            sum += power;
            ++counted;
        }
    }
    return counted ? sum / double(counted) : 0;
}

bool makeVariant(Clip& clip, const QString& variant, const QString& folder, QString* error)
{
    // The reader pauses a moment before the first word and after the last.
    clip.samples.insert(clip.samples.begin(), size_t(0.5 * sampleRate), 0.0f);
    clip.samples.insert(clip.samples.end(), size_t(1.5 * sampleRate), 0.0f);
    for (double& start : clip.wordStarts)
        start += 0.5;
    if (variant == QLatin1String("clean"))
        return true;
    const QString in = folder + QStringLiteral("/clean.raw");
    const QString out = folder + QStringLiteral("/variant.raw");
    std::vector<qint16> pcm;
    for (const float s : clip.samples)
        pcm.push_back(qint16(std::clamp(s * 32768.0f, -32768.0f, 32767.0f)));
    if (!writeRaw(in, pcm)) {
        *error = QStringLiteral("cannot write a temporary file");
        return false;
    }
    QStringList effect;
    if (variant.startsWith(QLatin1String("noise"))) {
        // Pink noise from sox (repeatable), mixed here at the exact ratio to the speech's level.
        const double seconds = double(clip.samples.size()) / sampleRate;
        if (!runSox(QStringList { QStringLiteral("-n") } + rawFormat(sampleRate)
                + QStringList {
                    out, QStringLiteral("synth"), QString::number(seconds, 'f', 3), QStringLiteral("pinknoise") })) {
            *error = QStringLiteral("sox cannot make noise");
            return false;
        }
        std::vector<float> noise;
        for (const qint16 s : readRaw(out))
            noise.push_back(float(s) / 32768.0f);
        double noisePower = 0;
        for (const float n : noise)
            noisePower += double(n) * double(n);
        noisePower /= std::max<size_t>(1, noise.size());
        const double snr = variant.mid(5).toDouble();
        const double gain = std::sqrt(speechPower(clip.samples) / std::pow(10.0, snr / 10.0) / noisePower);
        for (size_t i = 0; i < clip.samples.size() && i < noise.size(); ++i)
            clip.samples[i] = std::clamp(clip.samples[i] + float(gain) * noise[i], -1.0f, 1.0f);
        return true;
    }
    if (variant == QLatin1String("phone"))
        effect = { QStringLiteral("sinc"), QStringLiteral("300-3400") };
    else if (variant == QLatin1String("reverb"))
        effect = { QStringLiteral("gain"), QStringLiteral("-3"), QStringLiteral("reverb"), QStringLiteral("60") };
    if (!runSox(rawFormat(sampleRate) + QStringList { in } + rawFormat(sampleRate) + QStringList { out } + effect)) {
        *error = QStringLiteral("sox cannot make the variant ") + variant;
        return false;
    }
    const std::vector<qint16> changed = readRaw(out);
    clip.samples.assign(clip.samples.size(), 0.0f);
    for (size_t i = 0; i < changed.size() && i < clip.samples.size(); ++i)
        clip.samples[i] = float(changed[i]) / 32768.0f;
    return true;
}

std::optional<Clip> makeClip(const ClipSpec& spec, QString* error)
{
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/mirovane-follow-XXXXXX"));
    if (!folder.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return std::nullopt;
    }
    std::optional<Clip> clip = spec.script == QLatin1String("librivox")
        ? librivoxClip(error)
        : synthesizedClip(scripts.value(spec.script), spec.voice, folder.path(), error);
    if (!clip || !makeVariant(*clip, spec.variant, folder.path(), error))
        return std::nullopt;
    return clip;
}

// The voice path ---------------------------------------------------------------------------------

// The levers, each switchable from the command line to measure it alone.
struct Levers {
    bool stable = false;
    FollowGuard::Rules guard;
    platform::PocketSphinxRecognizer::Options recognizer = platform::PocketSphinxRecognizer::defaultOptions();

    static Levers baseline()
    {
        Levers levers;
        levers.stable = false;
        levers.guard.maxStep = 0;
        levers.recognizer.limits.languageWeight = 0;
        levers.recognizer.limits.postSpeechFrames = 0;
        levers.recognizer.limits.dither = false;
        levers.recognizer.limits.meanWarmupFrames = 0;
        levers.recognizer.upcomingEmphasis = 0;
        return levers;
    }

    bool set(const QString& key, const QString& value)
    {
        bool ok = true;
        if (key == QLatin1String("stable"))
            stable = value.toInt(&ok) != 0;
        else if (key == QLatin1String("guard"))
            guard.maxStep = value.toInt(&ok);
        else if (key == QLatin1String("take"))
            guard.takeRun = value.toInt(&ok);
        else if (key == QLatin1String("rate"))
            guard.wordsPerSecond = value.toDouble(&ok);
        else if (key == QLatin1String("back"))
            guard.holdBack = value.toInt(&ok) != 0;
        else if (key == QLatin1String("plausible"))
            guard.plausibleRun = value.toInt(&ok);
        else if (key == QLatin1String("near"))
            guard.nearCopies = value.toInt(&ok) != 0;
        else if (key == QLatin1String("lw"))
            recognizer.limits.languageWeight = value.toDouble(&ok);
        else if (key == QLatin1String("postspeech"))
            recognizer.limits.postSpeechFrames = value.toInt(&ok);
        else if (key == QLatin1String("discount"))
            recognizer.limits.discount = value.toDouble(&ok);
        else if (key == QLatin1String("bg"))
            recognizer.backgroundWeight = value.toDouble(&ok);
        else if (key == QLatin1String("maxutt"))
            recognizer.limits.maxUtteranceSeconds = value.toDouble(&ok);
        else if (key == QLatin1String("dither"))
            recognizer.limits.dither = value.toInt(&ok) != 0;
        else if (key == QLatin1String("emphasis"))
            recognizer.upcomingEmphasis = value.toInt(&ok);
        else if (key == QLatin1String("upcoming"))
            recognizer.upcomingWords = value.toInt(&ok);
        else if (key == QLatin1String("meanwarmup"))
            recognizer.limits.meanWarmupFrames = value.toInt(&ok);
        else if (key == QLatin1String("step"))
            recognizer.limits.hypothesisStepSamples = value.toInt(&ok);
        else
            return false;
        return ok;
    }
};

// A lever measured and not kept (the jump guard does its work with less lag): partial
// hypotheses pass only with the words at their start that the previous one agrees on.
class StableHypothesisRecognizer final : public platform::PlatformRecognizer {
public:
    explicit StableHypothesisRecognizer(std::shared_ptr<platform::PlatformRecognizer> inner)
        : m_inner(std::move(inner))
    {
    }

    bool supportsOnDevice(const QString& locale) override { return m_inner->supportsOnDevice(locale); }
    void setScriptContext(const QString& readingText) override { m_inner->setScriptContext(readingText); }

    Started start(const QString& locale, const QStringList& contextualStrings, Handler handler) override
    {
        struct Memory {
            QStringList previous;
            QString passed;
        };
        auto memory = std::make_shared<Memory>();
        return m_inner->start(locale, contextualStrings,
            [memory, handler = std::move(handler)](
                std::optional<platform::RecognitionResult> result, std::optional<QString> error) {
                if (!result || result->final) {
                    handler(std::move(result), std::move(error));
                    return;
                }
                const QStringList now = result->text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                qsizetype agreed = 0;
                while (agreed < memory->previous.size() && agreed < now.size()
                    && memory->previous.at(agreed) == now.at(agreed))
                    ++agreed;
                memory->previous = now;
                const QString settled = now.mid(0, agreed).join(QLatin1Char(' '));
                if (settled.isEmpty() || settled == memory->passed)
                    return;
                memory->passed = settled;
                handler(platform::RecognitionResult { settled, false }, std::move(error));
            });
    }

private:
    std::shared_ptr<platform::PlatformRecognizer> m_inner;
};

// The microphone, fed by the benchmark on the audio queue.
class BenchCapture final : public platform::AudioCapture {
public:
    QList<platform::AudioInputDevice> inputDevices() const override { return { device() }; }
    std::optional<platform::AudioInputDevice> defaultInputDevice() const override { return device(); }
    StartResult start(const QString&, SampleHandler onSamples) override
    {
        handler = std::move(onSamples);
        return StartResult::started;
    }
    void stop() override { handler = nullptr; }
    bool isRunning() const override { return bool(handler); }
    QString runningDeviceId() const override { return handler ? device().id : QString(); }

    SampleHandler handler; // audio queue

private:
    static platform::AudioInputDevice device()
    {
        return { QStringLiteral("bench"), QStringLiteral("Benchmark"), { { 16000, 16000 } }, { 16 } };
    }
};

struct Outcome {
    int words = 0;
    int reached = 0;
    int early = 0; // passed more than 1 s before spoken
    int backJumps = 0; // of more than 2 words
    std::vector<double> lags; // of words reached in time
    // Seconds from the first spoken word to the first move of the cursor, one per clip that moved.
    std::vector<double> firstMoves;
    double cpu = 0; // share of real time
    double rssMb = 0;
    double seconds = 0;
    double loadSeconds = 0; // from switching following on until the recognizer listens, the longest
};

// Which recognizer the clips go through: "apple" is the device recognizer as the app has it
// (PocketSphinx where the locale has a model, else the local engine standing in); any other
// identifier is a backend of the local engine, as the recognizer menu offers them.
struct Backend {
    QString id = QStringLiteral("apple");
    QString modelsRoot; // where the local engine finds and fetches its models
    // The device recognizer as the local engine runs it where the platform has no model for
    // the language: the engine's path, measurable without a neural model.
    bool throughEngine = false;
};

// Why a clip was not measured; kind says whether the recognizer could not start at all.
struct ClipFailure {
    QString message;
    bool unavailable = false;
};

std::variant<Outcome, ClipFailure> runClip(
    const Clip& clip, const QString& locale, const Backend& backend, const Levers& levers, bool trace)
{
    auto sphinx = std::make_shared<platform::PocketSphinxRecognizer>(levers.recognizer);
    std::shared_ptr<platform::PlatformRecognizer> recognizer = sphinx;
    if (levers.stable)
        recognizer = std::make_shared<StableHypothesisRecognizer>(sphinx);
    // The device recognizer decodes on the benchmark's clock; every other engine decodes on its own
    // worker thread and hears the clip at the pace it is spoken.
    const bool platformPath = !backend.throughEngine
        && (backend.id == QLatin1String("apple") || backend.id == QLatin1String("appleClassic"))
        && sphinx->supportsOnDevice(locale);
    auto capture = std::make_shared<BenchCapture>();
    std::atomic<double> clock { 0.0 };
    VoiceController::Services services;
    services.capture = capture;
    // Without a platform recognizer "Gerät · automatisch" goes to the local engine.
    if (!backend.throughEngine)
        services.recognizer = recognizer;
    services.permissions = std::make_shared<platform::LinuxMediaPermissions>();
    services.uptime = [&clock] { return clock.load(); };
    // The toolkit is made when an engine is first asked for, so the device recognizer's figures
    // stay its own.
    services.makeEngine = [root = backend.modelsRoot](AlternativeSpeechEngine::ResultCallback result,
                              AlternativeSpeechEngine::FailureCallback failure) {
        LocalSpeechEngine::Dependencies engines;
        engines.toolkit = std::make_shared<platform::LinuxSpeechToolkit>(platform::LinuxSpeechToolkit::defaultFolder(),
            platform::SphinxModel::defaultRoots(), platform::ModelStore(root));
        return std::shared_ptr<AlternativeSpeechEngine>(
            LocalSpeechEngine::make(std::move(engines), std::move(result), std::move(failure)));
    };
    VoiceController voice(services);
    QObject audioContext;
    audioContext.moveToThread(voice.audioQueue());
    const auto onAudio = [&](const std::function<void()>& work) {
        QMetaObject::invokeMethod(&audioContext, work, Qt::BlockingQueuedConnection);
    };

    // The model's part: a tolerant follower behind the guard, fed every transcript.
    SpeechFollower follower(clip.text, {}, true);
    FollowGuard guard(levers.guard);
    double reportTime = 0;
    std::vector<double> passed(size_t(follower.words().size()), -1.0);
    Outcome outcome;
    outcome.words = int(follower.words().size());
    if (trace) {
        for (qsizetype i = 0; i < follower.words().size(); ++i)
            std::fprintf(stderr, "word %3lld %7.2f %s\n", qlonglong(i), clip.wordStarts[size_t(i)],
                qPrintable(follower.words().at(i).value));
    }
    std::optional<double> firstMove;
    voice.setOnTranscript([&](const QString& text) {
        const qsizetype before = follower.cursor();
        // The guard's clock is the audio's, as the reading time is in the program; decisions then
        // do not depend on how busy the machine is.
        guard.follow(follower, text, clock.load());
        const qsizetype after = follower.cursor();
        if (trace)
            std::fprintf(stderr, "%7.2f  %3lld -> %3lld %s %s\n", reportTime, qlonglong(before), qlonglong(after),
                guard.held() ? qPrintable(QStringLiteral("(held %1)").arg(*guard.held())) : "", qPrintable(text));
        if (after != before && !firstMove)
            firstMove = reportTime;
        if (after < before - 2)
            ++outcome.backJumps;
        if (after != before && after < follower.words().size())
            sphinx->setUpcomingText(clip.text.mid(follower.words().at(after).range.location));
        for (qsizetype i = before; i < after; ++i) {
            if (passed[size_t(i)] < 0)
                passed[size_t(i)] = reportTime;
        }
    });
    std::optional<QString> failure;
    voice.setOnFailure([&failure](const QString& message) {
        if (!failure)
            failure = message;
    });
    voice.setVocabulary(ScriptVocabulary::terms(clip.text, {}, 0, 300));
    voice.setScriptContext(clip.text);
    sphinx->setUpcomingText(clip.text);
    voice.configure({}, 0.7, locale, backend.id, false, 0);
    voice.setTracking(true);
    QElapsedTimer waited;
    waited.start();
    // A model fetched on its first load may take a while; its progress is the voice status.
    const qint64 patience = platformPath ? 30000 : 3600000;
    QString status;
    while (!voice.tracking() && !failure && waited.elapsed() < patience) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!platformPath && voice.status() != status) {
            status = voice.status();
            std::fprintf(stderr, "%s\n", qPrintable(status));
        }
    }
    outcome.loadSeconds = double(waited.elapsed()) / 1000.0;
    if (failure || !voice.tracking()) {
        voice.stop();
        return ClipFailure { failure.value_or(QStringLiteral("Die Erkennung startete nicht innerhalb von %1 s.")
                                                  .arg(patience / 1000)),
            true };
    }
    // The first task builds the script's decoder, before a microphone would deliver anything.
    if (platformPath)
        sphinx->waitUntilIdle();

    constexpr size_t block = 320;
    double busyUntil = 0;
    const double cpuBefore = bench::processSeconds();
    const auto spoken = std::chrono::steady_clock::now();
    for (size_t at = 0; at < clip.samples.size() && !failure; at += block) {
        const size_t n = std::min(block, clip.samples.size() - at);
        const double arrival = double(at + n) / sampleRate;
        if (!platformPath) {
            std::this_thread::sleep_until(spoken + std::chrono::duration<double>(arrival));
            clock = arrival;
            onAudio([&] {
                if (capture->handler)
                    capture->handler(clip.samples.data() + at, qsizetype(n));
            });
            // What the engine reports is passed on the moment the main thread sees it.
            reportTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - spoken).count();
            QCoreApplication::processEvents();
            continue;
        }
        clock = arrival;
        const auto wallStart = std::chrono::steady_clock::now();
        onAudio([&] {
            if (capture->handler)
                capture->handler(clip.samples.data() + at, qsizetype(n));
        });
        sphinx->waitUntilIdle();
        onAudio([] {});
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        // Results of this block are stamped with the end of its decoding.
        busyUntil = std::max(arrival, busyUntil) + took;
        reportTime = busyUntil;
        QCoreApplication::processEvents();
    }
    if (failure) {
        voice.stop();
        return ClipFailure { *failure, false };
    }
    outcome.seconds = double(clip.samples.size()) / sampleRate;
    outcome.cpu = (bench::processSeconds() - cpuBefore) / outcome.seconds;
    outcome.rssMb = bench::residentPeakMegabytes();
    if (firstMove && !clip.wordStarts.empty())
        outcome.firstMoves.push_back(*firstMove - clip.wordStarts.front());
    for (size_t i = 0; i < passed.size(); ++i) {
        if (passed[i] < 0)
            continue;
        ++outcome.reached;
        const double lag = passed[i] - clip.wordStarts[i];
        if (lag < -1.0)
            ++outcome.early;
        else
            outcome.lags.push_back(lag);
    }
    voice.stop();
    return outcome;
}

// The table --------------------------------------------------------------------------------------

QJsonObject toJson(const Outcome& o)
{
    QJsonArray lags;
    for (const double lag : o.lags)
        lags.append(lag);
    QJsonArray firsts;
    for (const double first : o.firstMoves)
        firsts.append(first);
    return { { "words", o.words }, { "reached", o.reached }, { "early", o.early }, { "back", o.backJumps },
        { "lags", lags }, { "first", firsts }, { "cpu", o.cpu }, { "rss", o.rssMb }, { "seconds", o.seconds },
        { "load", o.loadSeconds } };
}

Outcome fromJson(const QJsonObject& json)
{
    Outcome o;
    o.words = json.value("words").toInt();
    o.reached = json.value("reached").toInt();
    o.early = json.value("early").toInt();
    o.backJumps = json.value("back").toInt();
    for (const QJsonValue& lag : json.value("lags").toArray())
        o.lags.push_back(lag.toDouble());
    for (const QJsonValue& first : json.value("first").toArray())
        o.firstMoves.push_back(first.toDouble());
    o.cpu = json.value("cpu").toDouble();
    o.rssMb = json.value("rss").toDouble();
    o.seconds = json.value("seconds").toDouble();
    o.loadSeconds = json.value("load").toDouble();
    return o;
}

void add(Outcome& total, const Outcome& o)
{
    total.cpu = (total.cpu * total.seconds + o.cpu * o.seconds) / std::max(1e-9, total.seconds + o.seconds);
    total.words += o.words;
    total.reached += o.reached;
    total.early += o.early;
    total.backJumps += o.backJumps;
    total.lags.insert(total.lags.end(), o.lags.begin(), o.lags.end());
    total.firstMoves.insert(total.firstMoves.end(), o.firstMoves.begin(), o.firstMoves.end());
    total.rssMb = std::max(total.rssMb, o.rssMb);
    total.seconds += o.seconds;
    total.loadSeconds = std::max(total.loadSeconds, o.loadSeconds);
}

void printRow(const QString& name, const Outcome& o)
{
    const double words = std::max(1, o.words);
    // A clip whose cursor never moved has no first-word latency; a dash says so, not a zero.
    const QString first = o.firstMoves.empty() ? QStringLiteral("-")
                                               : QString::number(bench::percentile(o.firstMoves, 0.5), 'f', 2);
    std::printf("%-34s %5d %6.1f%% %5d %5.1f%% %5d %7.2f %7.2f %6.3f %6.0f %6s %5.1f\n", qPrintable(name), o.words,
        100.0 * o.reached / words, o.early, 100.0 * o.early / words, o.backJumps, bench::percentile(o.lags, 0.5),
        bench::percentile(o.lags, 0.9), o.cpu, o.rssMb, qPrintable(first), o.loadSeconds);
}

void printHeader(const QString& title)
{
    std::printf("\n%s\n%-34s %5s %7s %5s %6s %5s %7s %7s %6s %6s %6s %5s\n", qPrintable(title), "clip", "words",
        "reached", "ahead", "ahead", "back", "lag p50", "lag p90", "cpu", "MB", "first", "load");
}

// A clip's child process: its outcome as one line of JSON; exit 3 when the recognizer did not
// start, with the reason as {"unavailable": …}, exit 2 for any other failure.
int runChild(const QString& name, const Backend& backend, const Levers& levers, bool trace)
{
    for (const ClipSpec& spec : clipSpecs(QStringLiteral("all"))) {
        if (spec.name != name)
            continue;
        QString error;
        const std::optional<Clip> clip = makeClip(spec, &error);
        if (!clip) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(error));
            return 2;
        }
        const auto ran = runClip(*clip, spec.locale, backend, levers, trace);
        if (const auto* failed = std::get_if<ClipFailure>(&ran)) {
            const QJsonObject reason { { failed->unavailable ? "unavailable" : "failed", failed->message } };
            std::printf("%s\n", QJsonDocument(reason).toJson(QJsonDocument::Compact).constData());
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(failed->message));
            return failed->unavailable ? 3 : 2;
        }
        const QJsonObject json = toJson(std::get<Outcome>(ran));
        std::printf("%s\n", QJsonDocument(json).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    std::fprintf(stderr, "no clip %s\n", qPrintable(name));
    return 2;
}

QString defaultModelsRoot()
{
    // Shared by every run on the machine, so a model is fetched once and not into each run's folder.
    const QByteArray chosen = qgetenv("MIROVANE_MODELS");
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    return QDir::homePath() + QStringLiteral("/.cache/mirovane-models");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The recognizer keeps nothing in the user's folders, but a benchmark never risks it.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/mirovane-bench-XXXXXX"));
    for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        qputenv(name, home.path().toLocal8Bit());
    err_set_logfp(nullptr);

    QStringList arguments = app.arguments().mid(1);
    QString set = QStringLiteral("short");
    QString clipName;
    int jobs = 4;
    bool trace = false;
    QStringList leverArguments;
    Levers levers;
    Backend backend;
    backend.modelsRoot = defaultModelsRoot();
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        const QString next = i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (a == QLatin1String("--set")) {
            set = next;
            ++i;
        } else if (a == QLatin1String("--clip")) {
            clipName = next;
            trace = true;
            ++i;
        } else if (a == QLatin1String("--child")) {
            clipName = next;
            ++i;
        } else if (a == QLatin1String("--jobs")) {
            // Shared machines: four decoders at most.
            jobs = std::clamp(next.toInt(), 1, 4);
            ++i;
        } else if (a == QLatin1String("--backend")) {
            if (next.isEmpty()) {
                std::fprintf(stderr, "--backend needs an identifier\n");
                return 2;
            }
            backend.id = next;
            ++i;
        } else if (a == QLatin1String("--through-engine")) {
            backend.throughEngine = true;
        } else if (a == QLatin1String("--models")) {
            backend.modelsRoot = next;
            ++i;
        } else if (a == QLatin1String("--baseline")) {
            levers = Levers::baseline();
            leverArguments.append(a);
        } else if (a == QLatin1String("--lever")) {
            const qsizetype eq = next.indexOf(QLatin1Char('='));
            if (eq < 0 || !levers.set(next.left(eq), next.mid(eq + 1))) {
                std::fprintf(stderr, "unknown lever %s\n", qPrintable(next));
                return 2;
            }
            leverArguments << a << next;
            ++i;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    if (!clipName.isEmpty())
        return runChild(clipName, backend, levers, trace);

    // Every clip runs in a process of its own: decoders share nothing, and the memory figure is
    // the clip's own.
    const QList<ClipSpec> specs = clipSpecs(set);
    if (specs.isEmpty()) {
        std::fprintf(stderr, "no set %s\n", qPrintable(set));
        return 2;
    }
    QList<std::optional<Outcome>> outcomes(specs.size());
    QStringList reasons(specs.size());
    // Once the recognizer cannot start for a locale, no clip of it is measured; the reason
    // stands for each of them.
    QMap<QString, QString> unavailable;
    QList<QProcess*> running;
    qsizetype next = 0;
    QElapsedTimer wall;
    wall.start();
    while (next < specs.size() || !running.isEmpty()) {
        while (next < specs.size() && running.size() < jobs) {
            if (unavailable.contains(specs.at(next).locale)) {
                reasons[next] = unavailable.value(specs.at(next).locale);
                ++next;
                continue;
            }
            auto* process = new QProcess;
            process->setProperty("index", next);
            process->start(QCoreApplication::applicationFilePath(),
                QStringList { QStringLiteral("--child"), specs.at(next).name, QStringLiteral("--backend"), backend.id,
                    QStringLiteral("--models"), backend.modelsRoot }
                    + (backend.throughEngine ? QStringList { QStringLiteral("--through-engine") } : QStringList {})
                    + leverArguments);
            running.append(process);
            ++next;
        }
        if (running.isEmpty())
            continue;
        running.first()->waitForFinished(-1);
        for (qsizetype i = 0; i < running.size();) {
            QProcess* process = running.at(i);
            if (process->state() != QProcess::NotRunning) {
                ++i;
                continue;
            }
            const qsizetype index = process->property("index").toLongLong();
            const QByteArray out = process->readAllStandardOutput().trimmed();
            const QJsonDocument json = QJsonDocument::fromJson(out.split('\n').last());
            if (process->exitCode() == 0 && json.isObject()) {
                outcomes[index] = fromJson(json.object());
            } else if (process->exitCode() == 3 && json.object().contains(QLatin1String("unavailable"))) {
                reasons[index] = QStringLiteral("Modell nicht verfügbar: ")
                    + json.object().value(QLatin1String("unavailable")).toString();
                unavailable.insert(specs.at(index).locale, reasons[index]);
            } else {
                const QString failed = json.object().value(QLatin1String("failed")).toString();
                reasons[index] = failed.isEmpty() ? QString::fromLocal8Bit(process->readAllStandardError()).trimmed()
                                                  : failed;
                if (reasons[index].isEmpty())
                    reasons[index] = QStringLiteral("exit %1").arg(process->exitCode());
            }
            delete process;
            running.removeAt(i);
        }
    }

    std::printf("follow quality (%s set, backend %s%s%s)%s\n", qPrintable(set), qPrintable(backend.id),
        backend.throughEngine ? " through the local engine" : "",
        leverArguments.isEmpty() ? "" : ",", qPrintable(leverArguments.join(QLatin1Char(' '))));
    std::printf("ahead: words passed more than 1 s before spoken; back: back-jumps of more than 2 words;\n"
                "lag: seconds from a word's start to its passing, words reached in time; cpu: share of real "
                "time;\nMB: peak resident memory; first: seconds from the first spoken word to the first move "
                "of the cursor\n(median over clips); load: seconds until the recognizer listened\n");
    bool failed = false;
    using Group = ClipSpec::Group;
    for (const Group group :
        { Group::tuning, Group::heldOut, Group::repeated, Group::german, Group::germanRepeated }) {
        QMap<QString, Outcome> groups;
        Outcome all;
        const bool any = std::any_of(
            specs.cbegin(), specs.cend(), [group](const ClipSpec& spec) { return spec.group == group; });
        if (!any)
            continue;
        printHeader(groupTitle(group));
        bool measured = false;
        for (qsizetype i = 0; i < specs.size(); ++i) {
            if (specs.at(i).group != group)
                continue;
            if (!outcomes.at(i)) {
                // Never a row of zeros for a clip that was not measured.
                std::printf("%-34s %s\n", qPrintable(specs.at(i).name),
                    qPrintable(reasons.at(i).isEmpty() ? QStringLiteral("nicht gemessen") : reasons.at(i)));
                failed = true;
                continue;
            }
            measured = true;
            printRow(specs.at(i).name, *outcomes.at(i));
            const QString variant = specs.at(i).variant;
            add(groups[variant.startsWith(QLatin1String("noise")) ? QStringLiteral("noisy") : variant],
                *outcomes.at(i));
            add(all, *outcomes.at(i));
        }
        if (!measured)
            continue;
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            printRow(QStringLiteral("= ") + it.key(), it.value());
        printRow(QStringLiteral("= all"), all);
    }
    std::printf("\n%lld clips in %.1f s\n", qlonglong(specs.size()), double(wall.elapsed()) / 1000.0);
    if (!unavailable.isEmpty()) {
        for (auto it = unavailable.cbegin(); it != unavailable.cend(); ++it)
            std::fprintf(stderr, "%s: %s\n", qPrintable(it.key()), qPrintable(it.value()));
        return 3;
    }
    return failed ? 1 : 0;
}
