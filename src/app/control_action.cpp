/*
 * Gives each transport and toggle command a raw name, a German display title and a rule for held
 * keys. The raw name comes from one switch, and the reverse lookup runs that same switch over the
 * table of commands instead of keeping a second map, so the two directions cannot drift apart. A
 * command can therefore be found by name only if it stands in the table. No mutable state is
 * involved, so the functions can be called in any order.
 */
#include "app/control_action.h"

namespace mirovane {

// The enum's commands in declaration order. The size comes from kControlActionCount: one entry too
// many fails to compile, but a missing one is silently filled with value 0, which is
// togglePlayback. A new command needs the enumerator, the raised count and an entry here.
const std::array<ControlAction, kControlActionCount> kAllControlActions {
    ControlAction::togglePlayback,
    ControlAction::stop,
    ControlAction::previousChapter,
    ControlAction::nextChapter,
    ControlAction::faster,
    ControlAction::slower,
    ControlAction::reset,
    ControlAction::skipBack,
    ControlAction::skipForward,
    ControlAction::toggleNotch,
    ControlAction::toggleLibrary,
    ControlAction::toggleDisplay,
    ControlAction::toggleFullscreen,
    ControlAction::toggleSpeech,
    ControlAction::toggleRecording,
    ControlAction::toggleRecordingPause,
    ControlAction::togglePrompter,
    ControlAction::lineBack,
    ControlAction::lineForward,
    ControlAction::toggleRingLight,
};

// The strings must stay distinct, because the reverse lookup returns the first match. Changing one
// means that text written with the old name no longer resolves.
QString rawValue(ControlAction action)
{
    // Without a default label, a compiler that warns about unhandled enumerators can point to a
    // command that was forgotten here.
    switch (action) {
    case ControlAction::togglePlayback:
        return QStringLiteral("togglePlayback");
    case ControlAction::stop:
        return QStringLiteral("stop");
    case ControlAction::previousChapter:
        return QStringLiteral("previousChapter");
    case ControlAction::nextChapter:
        return QStringLiteral("nextChapter");
    case ControlAction::faster:
        return QStringLiteral("faster");
    case ControlAction::slower:
        return QStringLiteral("slower");
    case ControlAction::reset:
        return QStringLiteral("reset");
    case ControlAction::skipBack:
        return QStringLiteral("skipBack");
    case ControlAction::skipForward:
        return QStringLiteral("skipForward");
    case ControlAction::toggleNotch:
        return QStringLiteral("toggleNotch");
    case ControlAction::toggleLibrary:
        return QStringLiteral("toggleLibrary");
    case ControlAction::toggleDisplay:
        return QStringLiteral("toggleDisplay");
    case ControlAction::toggleFullscreen:
        return QStringLiteral("toggleFullscreen");
    case ControlAction::toggleSpeech:
        return QStringLiteral("toggleSpeech");
    case ControlAction::toggleRecording:
        return QStringLiteral("toggleRecording");
    case ControlAction::toggleRecordingPause:
        return QStringLiteral("toggleRecordingPause");
    case ControlAction::togglePrompter:
        return QStringLiteral("togglePrompter");
    case ControlAction::lineBack:
        return QStringLiteral("lineBack");
    case ControlAction::lineForward:
        return QStringLiteral("lineForward");
    case ControlAction::toggleRingLight:
        return QStringLiteral("toggleRingLight");
    }
    // Reached only by a value outside the enumerators, such as 20 cast to the type; the result is
    // then a null string.
    return {};
}

// Linear search over the table. "skipBack" matches at the eighth entry, while "SkipBack" is
// compared with all twenty and yields nullopt.
std::optional<ControlAction> controlActionFromRaw(const QString& raw)
{
    for (ControlAction action : kAllControlActions) {
        // QString treats null and empty as equal, so a table entry without a case in rawValue()
        // would match empty input. As long as each entry has a name, empty input finds nothing.
        if (rawValue(action) == raw)
            return action;
    }
    return std::nullopt;
}

// Text for display only; nothing here maps a title back to its command, so wording can change
// without affecting the lookup.
QString title(ControlAction action)
{
    switch (action) {
    case ControlAction::togglePlayback:
        return QStringLiteral("Start / Pause");
    case ControlAction::stop:
        return QStringLiteral("Stoppen");
    case ControlAction::previousChapter:
        return QStringLiteral("Vorheriges Kapitel");
    case ControlAction::nextChapter:
        return QStringLiteral("Nächstes Kapitel");
    case ControlAction::faster:
        return QStringLiteral("Schneller");
    case ControlAction::slower:
        return QStringLiteral("Langsamer");
    case ControlAction::reset:
        return QStringLiteral("Zum Textanfang");
    // The 15 is fixed text in this title and the next, so both must be edited by hand if the skip
    // distance changes.
    case ControlAction::skipBack:
        return QStringLiteral("15 Sekunden zurück");
    case ControlAction::skipForward:
        return QStringLiteral("15 Sekunden vor");
    case ControlAction::toggleNotch:
        return QStringLiteral("Notch-Leiste");
    case ControlAction::toggleLibrary:
        return QStringLiteral("Bibliothek ein/aus");
    case ControlAction::toggleDisplay:
        return QStringLiteral("Anzeige ein/aus");
    case ControlAction::toggleFullscreen:
        return QStringLiteral("Vollbild");
    case ControlAction::toggleSpeech:
        return QStringLiteral("Sprachverfolgung ein/aus");
    case ControlAction::toggleRecording:
        return QStringLiteral("Videoaufnahme starten/stoppen");
    case ControlAction::toggleRecordingPause:
        return QStringLiteral("Aufnahme pausieren / fortsetzen");
    case ControlAction::togglePrompter:
        return QStringLiteral("Lauftext ein/aus");
    case ControlAction::lineBack:
        return QStringLiteral("Eine Zeile zurück");
    case ControlAction::lineForward:
        return QStringLiteral("Eine Zeile vor");
    case ControlAction::toggleRingLight:
        return QStringLiteral("Ringlicht ein/aus");
    }
    return {};
}

// True for the commands that move by a step, where repeating adds up. A repeated toggle would flip
// back and forth as long as the key is down.
bool repeatsWhileHeld(ControlAction action)
{
    switch (action) {
    case ControlAction::faster:
    case ControlAction::slower:
    case ControlAction::skipBack:
    case ControlAction::skipForward:
    case ControlAction::lineBack:
    case ControlAction::lineForward:
        return true;
    // A new command lands here and does not repeat until it is listed above; the default label
    // also keeps the compiler from pointing it out.
    default:
        return false;
    }
}

} // namespace mirovane
