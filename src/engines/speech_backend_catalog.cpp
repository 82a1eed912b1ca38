/*
 * Builds the list of selectable speech backends once and answers lookups on it. The shared vector
 * behind entries() is what the lookups by id and by kind, the default tier and the storable ids
 * are derived from, so a row added to build() reaches them without further edits. Kinds are turned
 * into text and back separately, with allKinds() as the set that is searched. Unknown ids and
 * names come back as null, zero or an empty optional, not as an error.
 */
#include "engines/speech_backend_catalog.h"

#include <QCoreApplication>
#include <algorithm>

namespace mirovane::SpeechBackendCatalog {

namespace {

// Looks the text up at the moment of the call. Since build() runs once, a translator has to be
// installed before the catalogue is first used; a later change of language leaves these texts as
// they are. The German text is also the lookup key, so rewording it detaches it from existing
// translations.
QString localized(const char* text)
{
    return QCoreApplication::translate("Mirovane", text);
}

std::vector<Entry> build()
{
    // Ids are what settings store, so renaming one orphans the settings saved under it; titles and
    // notes play no part in lookups. An empty tier list means there is no chunk size to choose,
    // and defaultTier() then gives 0.
    return {
        { QStringLiteral("apple"), localized("Gerät · automatisch"), QStringLiteral("de/en"), Kind::apple, {},
            localized("PocketSphinx auf diesem Gerät, vom Skript gelenkt, für Englisch; andere Sprachen über "
                      "Nemotron mehrsprachig, wenn es schon geladen ist. Nichts zu laden.") },
        { QStringLiteral("appleClassic"), QStringLiteral("Gerät · klassisch"), QStringLiteral("de/en"), Kind::apple, {},
            localized("PocketSphinx auf dem Gerät, für Englisch.") },
        { QStringLiteral("nemotron"), localized("Nemotron mehrsprachig 0.6B"), QStringLiteral("de/en"), Kind::streaming,
            { 560, 1120, 2240 },
            localized("Echtes Streaming. Höhere Stufe = genauer, aber später. Paket-Messung FLEURS Deutsch: "
                      "10,6 % (560) · 10,0 % (1120) · 10,0 % (2240). Einmalig etwa 650 MB von Hugging Face "
                      "(NVIDIA Open Model License); in dieser Ausgabe noch ohne hinterlegte Prüfsummen, "
                      "daher noch nicht ladbar.") },
        { QStringLiteral("nemotronEn"), QStringLiteral("Nemotron Englisch 0.6B"), QStringLiteral("en"), Kind::streaming,
            { 560, 1120, 2240 },
            QStringLiteral("Nur Englisch. Echtes Streaming. Einmalig etwa 650 MB von Hugging Face (NVIDIA Open "
                           "Model License); Stufe 2240 ist nicht veröffentlicht und lädt 1120. In dieser Ausgabe "
                           "noch ohne hinterlegte Prüfsummen, daher noch nicht ladbar.") },
        { QStringLiteral("parakeetEou"), QStringLiteral("Parakeet EOU 120M"), QStringLiteral("en"), Kind::streaming,
            { 160, 320, 1280 },
            localized("Nur Englisch. Sehr klein, sehr schnell, mit Satzende-Erkennung. Unter Linux nicht "
                      "verfügbar: keine Fassung für sherpa-onnx.") },
        { QStringLiteral("parakeetUnified"), QStringLiteral("Parakeet Unified 0.6B"), QStringLiteral("en"),
            Kind::streaming, {},
            localized("Nur Englisch. Streaming mit Satzzeichen und Großschreibung. Unter Linux nicht verfügbar: "
                      "keine Fassung für sherpa-onnx.") },
        { QStringLiteral("parakeetV3Stream"), QStringLiteral("Parakeet TDT v3"), QStringLiteral("de/en + 23"),
            Kind::window, {},
            localized("Genauestes mehrsprachiges Modell (FLEURS Deutsch 5,0 % laut NVIDIA), als "
                      "Fenster-Streaming über sherpa-onnx. Einmalig etwa 640 MB von Hugging Face (CC-BY-4.0). In "
                      "dieser Ausgabe noch ohne hinterlegte Prüfsummen, daher noch nicht ladbar.") },
        { QStringLiteral("parakeetV2Stream"), QStringLiteral("Parakeet TDT v2"), QStringLiteral("en"), Kind::window, {},
            localized("Nur Englisch, höchste Trefferquote im Englischen. Einmalig etwa 640 MB von Hugging Face "
                      "(CC-BY-4.0). In dieser Ausgabe noch ohne hinterlegte Prüfsummen, daher noch nicht ladbar.") },
        { QStringLiteral("parakeetCtc110Stream"), QStringLiteral("Parakeet TDT-CTC 110M"), QStringLiteral("en"),
            Kind::window, {},
            QStringLiteral("Nur Englisch. Sehr klein (110M), 3,0 % WER LibriSpeech laut Paket. Unter "
                           "Linux in dieser Ausgabe noch nicht verfügbar.") },
        { QStringLiteral("parakeet"), localized("Parakeet TDT v3 · Blockmodus"), QStringLiteral("de/en + 23"),
            Kind::batch, {},
            QStringLiteral("Bisheriger Pfad: dekodiert alle 0,5 s die letzten 8 s neu. Dasselbe Modell wie "
                           "„Parakeet TDT v3“; in dieser Ausgabe noch ohne hinterlegte Prüfsummen, daher noch nicht "
                           "ladbar.") },
        { QStringLiteral("cohere"), localized("Cohere Transcribe 03-2026 · nicht echtzeitfähig"),
            QStringLiteral("de/en + 12"), Kind::batch, {},
            localized("Beta, 2,1 GB Download. Gemessen 12.09.: eine Dekodierung dauert über 4 s, die Erkennung "
                      "kommt live nicht nach. Nur zum Ausprobieren. Unter Linux nicht verfügbar.") },
    };
}

} // namespace

const std::vector<Entry>& entries()
{
    // Built by the first caller, while concurrent first callers wait for it. The vector is not
    // modified afterwards, which keeps the pointers returned by entry() valid.
    static const std::vector<Entry> all = build();
    return all;
}

const Entry* entry(const QString& id)
{
    const auto& all = entries();
    // The comparison is case-sensitive: "apple" is found, "Apple" is not.
    const auto it = std::find_if(all.begin(), all.end(), [&](const Entry& e) { return e.id == id; });
    return it == all.end() ? nullptr : &*it;
}

// Returns copies in catalogue order, so the caller may change them without touching the shared
// list. Kind::batch, for example, gives parakeet followed by cohere.
std::vector<Entry> entries(Kind kind)
{
    std::vector<Entry> found;
    for (const Entry& e : entries()) {
        if (e.kind == kind)
            found.push_back(e);
    }
    return found;
}

// Prefers 1120, then 320, then the first tier listed. The tiers 560, 1120, 2240 of nemotron give
// 1120; parakeetEou has 160, 320, 1280 and therefore gives 320; parakeetUnified has no tiers and
// gives 0.
int defaultTier(const QString& id)
{
    const Entry* e = entry(id);
    // Also taken for "deepgram", which may be stored but has no entry here.
    if (!e)
        return 0;
    const auto has = [&](int tier) { return std::find(e->tiers.begin(), e->tiers.end(), tier) != e->tiers.end(); };
    if (has(1120))
        return 1120;
    if (has(320))
        return 320;
    return e->tiers.empty() ? 0 : e->tiers.front();
}

const std::vector<Kind>& allKinds()
{
    // kindFromRawValue() searches just this list, so a new kind missing here could be written as
    // text but not read back.
    static const std::vector<Kind> kinds { Kind::apple, Kind::streaming, Kind::window, Kind::batch };
    return kinds;
}

QString rawValue(Kind kind)
{
    switch (kind) {
    case Kind::apple:
        return QStringLiteral("apple");
    case Kind::streaming:
        return QStringLiteral("streaming");
    case Kind::window:
        return QStringLiteral("window");
    case Kind::batch:
        return QStringLiteral("batch");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return {};
}

// Inverts rawValue() by trying it on each listed kind, so the names are spelled in one place and
// the two directions cannot drift apart. The match is exact.
std::optional<Kind> kindFromRawValue(const QString& raw)
{
    for (Kind kind : allKinds()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QStringList storableIds()
{
    QStringList ids;
    for (const Entry& e : entries())
        ids.append(e.id);
    // Added by hand because it has no entry: an id from this list can still make entry() return
    // null.
    ids.append(QStringLiteral("deepgram"));
    return ids;
}

} // namespace mirovane::SpeechBackendCatalog
