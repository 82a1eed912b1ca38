#include "model/prompter_settings.h"

#include "model/json_reader.h"

#include <algorithm>
#include <limits>

namespace mirovane {

namespace {

QJsonObject bindingsToJson(const BindingMap& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    return object;
}

BindingMap bindingsFromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader members(object, path);
    BindingMap map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isObject())
            members.failType(it.key());
        map.insert(it.key(), InputBinding::fromJson(it.value().toObject(), members.pathOf(it.key())));
    }
    return map;
}

// Reads an optional number member into `field`, limited to [low, high].
void readClamped(const JsonReader& in, const QString& key, double& field, double low, double high)
{
    if (const auto v = in.optionalDouble(key))
        field = std::clamp(*v, low, high);
}

void readClamped(const JsonReader& in, const QString& key, int& field, qint64 low, qint64 high)
{
    if (const auto v = in.optionalInteger(key))
        field = static_cast<int>(std::clamp(*v, low, high));
}

void readBool(const JsonReader& in, const QString& key, bool& field)
{
    if (const auto v = in.optionalBool(key))
        field = *v;
}

void readString(const JsonReader& in, const QString& key, QString& field)
{
    if (auto v = in.optionalString(key))
        field = std::move(*v);
}

} // namespace

const QStringList& PrompterSettings::knownSpeechBackends()
{
    static const QStringList backends {
        QStringLiteral("apple"),
        QStringLiteral("appleClassic"),
        QStringLiteral("nemotron"),
        QStringLiteral("nemotronEn"),
        QStringLiteral("parakeetEou"),
        QStringLiteral("parakeetUnified"),
        QStringLiteral("parakeetV3Stream"),
        QStringLiteral("parakeetV2Stream"),
        QStringLiteral("parakeetCtc110Stream"),
        QStringLiteral("parakeet"),
        QStringLiteral("cohere"),
        QStringLiteral("deepgram"),
    };
    return backends;
}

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

PrompterSettings PrompterSettings::fromJson(const QJsonObject& object)
{
    return fromJson(object, QString());
}

PrompterSettings PrompterSettings::fromJson(const QJsonObject& object, const QString& path)
{
    const JsonReader in(object, path);
    PrompterSettings s;

    if (const auto v = in.optionalObject(QStringLiteral("notch")))
        s.notch = NotchSettings::fromJson(*v, in.pathOf(QStringLiteral("notch")));
    readBool(in, QStringLiteral("notchEnabled"), s.notchEnabled);
    readBool(in, QStringLiteral("compactTransport"), s.compactTransport);
    if (const auto v = in.optionalObject(QStringLiteral("layout")))
        s.layout = ReadingLayout::fromJson(*v, in.pathOf(QStringLiteral("layout")));
    readClamped(in, QStringLiteral("speed"), s.speed, 0, 300);
    readClamped(in, QStringLiteral("fontSize"), s.fontSize, 20, 120);
    readString(in, QStringLiteral("fontFamily"), s.fontFamily);
    readString(in, QStringLiteral("fontFace"), s.fontFace);
    if (const auto v = in.optionalObject(QStringLiteral("noteStyle")))
        s.noteStyle = ScriptRoleStyle::fromJson(*v, in.pathOf(QStringLiteral("noteStyle")));
    if (const auto v = in.optionalObject(QStringLiteral("headingStyle")))
        s.headingStyle = ScriptRoleStyle::fromJson(*v, in.pathOf(QStringLiteral("headingStyle")));
    readClamped(in, QStringLiteral("textRed"), s.textRed, 0, 1);
    readClamped(in, QStringLiteral("textGreen"), s.textGreen, 0, 1);
    readClamped(in, QStringLiteral("textBlue"), s.textBlue, 0, 1);
    readClamped(in, QStringLiteral("textOpacity"), s.textOpacity, 0, 1);
    readClamped(in, QStringLiteral("lineSpacing"), s.lineSpacing, -50, 50);
    readClamped(in, QStringLiteral("textWidth"), s.textWidth, 0.1, 1);
    readBool(in, QStringLiteral("mirrorText"), s.mirrorText);
    readBool(in, QStringLiteral("flipText"), s.flipText);
    readBool(in, QStringLiteral("mirrorCamera"), s.mirrorCamera);
    readBool(in, QStringLiteral("flipCamera"), s.flipCamera);
    readClamped(in, QStringLiteral("darkness"), s.darkness, 0, 1);
    readClamped(in, QStringLiteral("wheelSensitivity"), s.wheelSensitivity, 0.2, 3);
    readBool(in, QStringLiteral("invertWheel"), s.invertWheel);
    if (const auto v = in.optionalString(QStringLiteral("wheelMode"))) {
        const auto mode = wheelModeFromRaw(*v);
        if (!mode)
            in.failValue(QStringLiteral("wheelMode"));
        s.wheelMode = *mode;
    }
    readBool(in, QStringLiteral("smoothScrolling"), s.smoothScrolling);
    readClamped(in, QStringLiteral("smoothing"), s.smoothing, 0.05, 0.8);
    // A stored record from before this flag existed reads false, unlike a new record.
    s.floatingLayout = in.optionalBool(QStringLiteral("floatingLayout")).value_or(false);
    if (const auto v = in.optionalObject(QStringLiteral("voiceCommands")))
        s.voiceCommands = VoiceCommandSettings::fromJson(*v, in.pathOf(QStringLiteral("voiceCommands")));
    readBool(in, QStringLiteral("speechTracking"), s.speechTracking);
    readString(in, QStringLiteral("microphoneID"), s.microphoneID);
    if (const auto v = in.optionalString(QStringLiteral("speechBackend")))
        s.speechBackend = knownSpeechBackends().contains(*v) ? *v : QStringLiteral("apple");
    if (const auto v = in.optionalInteger(QStringLiteral("speechChunkMs")))
        s.speechChunkMs = *v < 1 ? 0 : static_cast<int>(std::min<qint64>(*v, std::numeric_limits<int>::max()));
    readBool(in, QStringLiteral("speechCloudEnabled"), s.speechCloudEnabled);
    readString(in, QStringLiteral("speechLocale"), s.speechLocale);
    readClamped(in, QStringLiteral("speechSensitivity"), s.speechSensitivity, 0, 1);
    readBool(in, QStringLiteral("highlightLine"), s.highlightLine);
    if (const auto v = in.optionalString(QStringLiteral("highlightMode"))) {
        const auto mode = highlightModeFromRaw(*v);
        if (!mode)
            in.failValue(QStringLiteral("highlightMode"));
        s.highlightMode = *mode;
    } else {
        s.highlightMode = s.highlightLine ? HighlightMode::both : HighlightMode::off;
    }
    readClamped(in, QStringLiteral("highlightRed"), s.highlightRed, 0, 1);
    readClamped(in, QStringLiteral("highlightGreen"), s.highlightGreen, 0, 1);
    readClamped(in, QStringLiteral("highlightBlue"), s.highlightBlue, 0, 1);
    readClamped(in, QStringLiteral("highlightOpacity"), s.highlightOpacity, 0, 1);
    readClamped(in, QStringLiteral("speechLeadWords"), s.speechLeadWords, -8, 8);
    readClamped(in, QStringLiteral("speechScrollStart"), s.speechScrollStart, 0, 0.9);
    readClamped(in, QStringLiteral("speechScrollSmoothing"), s.speechScrollSmoothing, 0.15, 3);
    readClamped(in, QStringLiteral("readingPosition"), s.readingPosition, 0.2, 0.7);
    readBool(in, QStringLiteral("showChapterHeadings"), s.showChapterHeadings);
    readClamped(in, QStringLiteral("countdownSeconds"), s.countdownSeconds, 0, 10);
    readBool(in, QStringLiteral("keybindingsEnabled"), s.keybindingsEnabled);
    readBool(in, QStringLiteral("leftPanelVisible"), s.leftPanelVisible);
    readBool(in, QStringLiteral("rightPanelVisible"), s.rightPanelVisible);
    // An empty map is a choice of its own: only a missing member brings the default bindings.
    if (const auto v = in.optionalObject(QStringLiteral("bindings")))
        s.bindings = bindingsFromJson(*v, in.pathOf(QStringLiteral("bindings")));
    if (const auto v = in.optionalObject(QStringLiteral("holdBindings")))
        s.holdBindings = bindingsFromJson(*v, in.pathOf(QStringLiteral("holdBindings")));
    readBool(in, QStringLiteral("holdRepeats"), s.holdRepeats);
    readBool(in, QStringLiteral("mouseChapterButtons"), s.mouseChapterButtons);
    readBool(in, QStringLiteral("reverseChapterButtons"), s.reverseChapterButtons);
    readBool(in, QStringLiteral("hideFromScreenSharing"), s.hideFromScreenSharing);
    readBool(in, QStringLiteral("voicePacedScrolling"), s.voicePacedScrolling);
    return s;
}

} // namespace mirovane
