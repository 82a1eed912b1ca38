/*
 * Writes the complete prompter settings to JSON and reads them back. Reading fills a
 * default-constructed record member by member: plain values go through JsonReader, while nested
 * settings and binding maps go to their own readers along with their path, so that an error names
 * the full position. Most members tolerate absence, but a value of the wrong type or an unknown
 * mode string makes the read fail. The order of the reads matters for the highlight members, where
 * one serves as the fallback of the other.
 */
#include "model/prompter_settings.h"

#include "engines/speech_backend_catalog.h"
#include "model/json_reader.h"

#include <algorithm>
#include <limits>

namespace mirovane {

namespace {

// Each key of the map becomes a member name of the object, and bindingsFromJson turns it back into
// a key. An empty map gives an empty object, which keeps it distinct from a missing member when it
// is read.
QJsonObject bindingsToJson(const BindingMap& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    return object;
}

// Builds a new map from the stored object alone, without merging in default bindings. The keys are
// taken over as they are, with no check against a list of known ones.
BindingMap bindingsFromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader members(object, path);
    BindingMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        // toObject() would turn a value of another type into an empty object, so the type is
        // checked first and reported under the entry's own key.
        if (!it.value().isObject())
            members.failType(it.key());
        // pathOf extends the path by the entry's key, so an error inside a binding can be traced
        // to that entry.
        map.insert(it.key(), InputBinding::fromJson(it.value().toObject(), members.pathOf(it.key())));
    }
    return map;
}

} // namespace

const QStringList& PrompterSettings::knownSpeechBackends()
{
    // The list is built on the first call and shared from then on, which makes it valid to return
    // a reference. Later calls do not ask the catalog again.
    static const QStringList backends = SpeechBackendCatalog::storableIds();
    return backends;
}

// Every member is written even when it equals its default, so a later change of a default does not
// alter a stored record. Modes are stored as their raw strings, which wheelModeFromRaw and
// highlightModeFromRaw must be able to read back.
QJsonObject PrompterSettings::toJson() const
{
    return QJsonObject {
        { QStringLiteral("notch"), notch.toJson() },
        { QStringLiteral("notchEnabled"), notchEnabled },
        { QStringLiteral("compactTransport"), compactTransport },
        { QStringLiteral("layout"), layout.toJson() },
        { QStringLiteral("speed"), speed },
        { QStringLiteral("fontSize"), fontSize },
        { QStringLiteral("fontFamily"), fontFamily },
        { QStringLiteral("fontFace"), fontFace },
        { QStringLiteral("noteStyle"), noteStyle.toJson() },
        { QStringLiteral("headingStyle"), headingStyle.toJson() },
        { QStringLiteral("textRed"), textRed },
        { QStringLiteral("textGreen"), textGreen },
        { QStringLiteral("textBlue"), textBlue },
        { QStringLiteral("textOpacity"), textOpacity },
        { QStringLiteral("lineSpacing"), lineSpacing },
        { QStringLiteral("textWidth"), textWidth },
        { QStringLiteral("mirrorText"), mirrorText },
        { QStringLiteral("flipText"), flipText },
        { QStringLiteral("mirrorCamera"), mirrorCamera },
        { QStringLiteral("flipCamera"), flipCamera },
        { QStringLiteral("darkness"), darkness },
        { QStringLiteral("wheelSensitivity"), wheelSensitivity },
        { QStringLiteral("invertWheel"), invertWheel },
        { QStringLiteral("wheelMode"), rawValue(wheelMode) },
        { QStringLiteral("smoothScrolling"), smoothScrolling },
        { QStringLiteral("smoothing"), smoothing },
        { QStringLiteral("floatingLayout"), floatingLayout },
        { QStringLiteral("voiceCommands"), voiceCommands.toJson() },
        { QStringLiteral("speechTracking"), speechTracking },
        { QStringLiteral("microphoneID"), microphoneID },
        { QStringLiteral("speechBackend"), speechBackend },
        { QStringLiteral("speechChunkMs"), speechChunkMs },
        { QStringLiteral("speechCloudEnabled"), speechCloudEnabled },
        { QStringLiteral("speechLocale"), speechLocale },
        { QStringLiteral("speechSensitivity"), speechSensitivity },
        { QStringLiteral("highlightLine"), highlightLine },
        { QStringLiteral("highlightMode"), rawValue(highlightMode) },
        { QStringLiteral("highlightRed"), highlightRed },
        { QStringLiteral("highlightGreen"), highlightGreen },
        { QStringLiteral("highlightBlue"), highlightBlue },
        { QStringLiteral("highlightOpacity"), highlightOpacity },
        { QStringLiteral("speechLeadWords"), speechLeadWords },
        { QStringLiteral("speechScrollStart"), speechScrollStart },
        { QStringLiteral("speechScrollSmoothing"), speechScrollSmoothing },
        { QStringLiteral("readingPosition"), readingPosition },
        { QStringLiteral("showChapterHeadings"), showChapterHeadings },
        { QStringLiteral("countdownSeconds"), countdownSeconds },
        { QStringLiteral("keybindingsEnabled"), keybindingsEnabled },
        { QStringLiteral("leftPanelVisible"), leftPanelVisible },
        { QStringLiteral("rightPanelVisible"), rightPanelVisible },
        { QStringLiteral("bindings"), bindingsToJson(bindings) },
        { QStringLiteral("holdBindings"), bindingsToJson(holdBindings) },
        { QStringLiteral("holdRepeats"), holdRepeats },
        { QStringLiteral("mouseChapterButtons"), mouseChapterButtons },
        { QStringLiteral("reverseChapterButtons"), reverseChapterButtons },
        { QStringLiteral("hideFromScreenSharing"), hideFromScreenSharing },
        { QStringLiteral("voicePacedScrolling"), voicePacedScrolling },
    };
}

// An empty path means that the object is the root, so errors name its members without a prefix.
PrompterSettings PrompterSettings::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

// The members are read into a local record that is returned at the end, so a failure partway
// through hands the caller no half-filled settings.
PrompterSettings PrompterSettings::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    PrompterSettings s;

    if (const auto v = in.optionalObject(QStringLiteral("notch")))
        s.notch = NotchSettings::fromJson(*v, in.pathOf(QStringLiteral("notch")));
    in.readInto(QStringLiteral("notchEnabled"), s.notchEnabled);
    in.readInto(QStringLiteral("compactTransport"), s.compactTransport);
    // The layout may be missing as a whole, but once present it must be complete: ReadingLayout
    // requires each of its members, so one missing margin fails the entire read.
    if (const auto v = in.optionalObject(QStringLiteral("layout")))
        s.layout = ReadingLayout::fromJson(*v, in.pathOf(QStringLiteral("layout")));
    // Out-of-range numbers are pulled to the nearest bound instead of being rejected: a stored
    // speed of 400 reads as 300.
    in.readClamped(QStringLiteral("speed"), s.speed, 0, 300);
    in.readClamped(QStringLiteral("fontSize"), s.fontSize, 20, 120);
    in.readInto(QStringLiteral("fontFamily"), s.fontFamily);
    in.readInto(QStringLiteral("fontFace"), s.fontFace);
    if (const auto v = in.optionalObject(QStringLiteral("noteStyle")))
        s.noteStyle = ScriptRoleStyle::fromJson(*v, in.pathOf(QStringLiteral("noteStyle")));
    if (const auto v = in.optionalObject(QStringLiteral("headingStyle")))
        s.headingStyle = ScriptRoleStyle::fromJson(*v, in.pathOf(QStringLiteral("headingStyle")));
    in.readClamped(QStringLiteral("textRed"), s.textRed, 0, 1);
    in.readClamped(QStringLiteral("textGreen"), s.textGreen, 0, 1);
    in.readClamped(QStringLiteral("textBlue"), s.textBlue, 0, 1);
    in.readClamped(QStringLiteral("textOpacity"), s.textOpacity, 0, 1);
    // Negative spacing is allowed, so code that uses this value must cope with lines set closer
    // than normal.
    in.readClamped(QStringLiteral("lineSpacing"), s.lineSpacing, -50, 50);
    // The lower bound keeps the width above zero: a stored 0 reads as 0.1.
    in.readClamped(QStringLiteral("textWidth"), s.textWidth, 0.1, 1);
    in.readInto(QStringLiteral("mirrorText"), s.mirrorText);
    in.readInto(QStringLiteral("flipText"), s.flipText);
    in.readInto(QStringLiteral("mirrorCamera"), s.mirrorCamera);
    in.readInto(QStringLiteral("flipCamera"), s.flipCamera);
    in.readClamped(QStringLiteral("darkness"), s.darkness, 0, 1);
    in.readClamped(QStringLiteral("wheelSensitivity"), s.wheelSensitivity, 0.2, 3);
    in.readInto(QStringLiteral("invertWheel"), s.invertWheel);
    // A missing mode keeps the default, while a string that names no mode is an error. The
    // dereference below depends on failValue not returning, because mode is empty in that case.
    if (const auto v = in.optionalString(QStringLiteral("wheelMode"))) {
        const auto mode = wheelModeFromRaw(*v);
        if (!mode)
            in.failValue(QStringLiteral("wheelMode"));
        s.wheelMode = *mode;
    }
    in.readInto(QStringLiteral("smoothScrolling"), s.smoothScrolling);
    in.readClamped(QStringLiteral("smoothing"), s.smoothing, 0.05, 0.8);
    // A stored record from before this flag existed reads false, unlike a new record.
    s.floatingLayout = in.optionalBool(QStringLiteral("floatingLayout")).value_or(false);
    if (const auto v = in.optionalObject(QStringLiteral("voiceCommands")))
        s.voiceCommands = VoiceCommandSettings::fromJson(*v, in.pathOf(QStringLiteral("voiceCommands")));
    in.readInto(QStringLiteral("speechTracking"), s.speechTracking);
    in.readInto(QStringLiteral("microphoneID"), s.microphoneID);
    // An unknown backend is replaced rather than rejected, unlike an unknown wheel or highlight
    // mode, so a record naming a backend that is not in the list still loads. The comparison is
    // case-sensitive.
    if (const auto v = in.optionalString(QStringLiteral("speechBackend")))
        s.speechBackend = knownSpeechBackends().contains(*v) ? *v : QStringLiteral("apple");
    // Everything below 1 collapses to 0, and the upper limit is applied in 64 bits before the
    // cast, so the value cannot wrap: -5 gives 0, 250 stays 250 and 3000000000 gives 2147483647.
    if (const auto v = in.optionalInteger(QStringLiteral("speechChunkMs")))
        s.speechChunkMs = *v < 1 ? 0 : static_cast<int>(std::min<qint64>(*v, std::numeric_limits<int>::max()));
    in.readInto(QStringLiteral("speechCloudEnabled"), s.speechCloudEnabled);
    in.readInto(QStringLiteral("speechLocale"), s.speechLocale);
    in.readClamped(QStringLiteral("speechSensitivity"), s.speechSensitivity, 0, 1);
    // Must be read before highlightMode, whose fallback below looks at this flag.
    in.readInto(QStringLiteral("highlightLine"), s.highlightLine);
    if (const auto v = in.optionalString(QStringLiteral("highlightMode"))) {
        const auto mode = highlightModeFromRaw(*v);
        if (!mode)
            in.failValue(QStringLiteral("highlightMode"));
        s.highlightMode = *mode;
    } else {
        // Without a stored mode the flag decides: false gives off, while true, or a flag that is
        // missing too, gives both. When a mode is stored it wins, and highlightLine is left as
        // read even if the two disagree.
        s.highlightMode = s.highlightLine ? HighlightMode::both : HighlightMode::off;
    }
    in.readClamped(QStringLiteral("highlightRed"), s.highlightRed, 0, 1);
    in.readClamped(QStringLiteral("highlightGreen"), s.highlightGreen, 0, 1);
    in.readClamped(QStringLiteral("highlightBlue"), s.highlightBlue, 0, 1);
    in.readClamped(QStringLiteral("highlightOpacity"), s.highlightOpacity, 0, 1);
    // Zero and negative values are valid here: -12 reads as -8.
    in.readClamped(QStringLiteral("speechLeadWords"), s.speechLeadWords, -8, 8);
    in.readClamped(QStringLiteral("speechScrollStart"), s.speechScrollStart, 0, 0.9);
    in.readClamped(QStringLiteral("speechScrollSmoothing"), s.speechScrollSmoothing, 0.15, 3);
    // Both bounds lie inside 0 to 1, so a stored 0 reads as 0.2 and a stored 1 as 0.7.
    in.readClamped(QStringLiteral("readingPosition"), s.readingPosition, 0.2, 0.7);
    in.readInto(QStringLiteral("showChapterHeadings"), s.showChapterHeadings);
    in.readClamped(QStringLiteral("countdownSeconds"), s.countdownSeconds, 0, 10);
    in.readInto(QStringLiteral("keybindingsEnabled"), s.keybindingsEnabled);
    in.readInto(QStringLiteral("leftPanelVisible"), s.leftPanelVisible);
    in.readInto(QStringLiteral("rightPanelVisible"), s.rightPanelVisible);
    // An empty map is a choice of its own: only a missing member brings the default bindings.
    if (const auto v = in.optionalObject(QStringLiteral("bindings")))
        s.bindings = bindingsFromJson(*v, in.pathOf(QStringLiteral("bindings")));
    // The default is an empty map, so here a missing member and an empty object give the same
    // result, unlike for bindings.
    if (const auto v = in.optionalObject(QStringLiteral("holdBindings")))
        s.holdBindings = bindingsFromJson(*v, in.pathOf(QStringLiteral("holdBindings")));
    in.readInto(QStringLiteral("holdRepeats"), s.holdRepeats);
    in.readInto(QStringLiteral("mouseChapterButtons"), s.mouseChapterButtons);
    in.readInto(QStringLiteral("reverseChapterButtons"), s.reverseChapterButtons);
    in.readInto(QStringLiteral("hideFromScreenSharing"), s.hideFromScreenSharing);
    in.readInto(QStringLiteral("voicePacedScrolling"), s.voicePacedScrolling);
    return s;
}

} // namespace mirovane
