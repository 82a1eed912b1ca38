/*
 * Holds the prompter's settings as one plain value that can be copied, compared and stored as a
 * unit. The initializers below describe a new record and also supply what fromJson uses for most
 * missing members. Ranges are applied while reading JSON, not by the struct, so code that assigns
 * a member directly has to keep within them itself.
 */
#pragma once

#include "model/input_binding.h"
#include "model/highlight_mode.h"
#include "model/notch_settings.h"
#include "model/reading_layout.h"
#include "model/script_role_style.h"
#include "model/voice_command_settings.h"
#include "model/wheel_mode.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace mirovane {

// Every prompter, speech, input and display setting; the `settings` member of the library.
// Read tolerantly (missing members keep defaults, numbers are clamped), always written whole.
struct PrompterSettings {
    NotchSettings notch;
    bool notchEnabled = false;
    bool compactTransport = false;
    ReadingLayout layout;
    double speed = 45.0;
    double fontSize = 48.0;
    // Empty selects the system font in PrompterFont::baseFont.
    QString fontFamily;
    // A PostScript name, looked up within fontFamily; an empty or unmatched name falls back to the
    // family's regular face.
    QString fontFace;
    ScriptRoleStyle noteStyle = ScriptRoleStyle::noteDefault();
    ScriptRoleStyle headingStyle = ScriptRoleStyle::headingDefault();
    // Colour components and opacity run from 0 to 1, not 0 to 255.
    double textRed = 1.0;
    double textGreen = 1.0;
    double textBlue = 1.0;
    double textOpacity = 1.0;
    double lineSpacing = 14.0;
    double textWidth = 0.8;
    bool mirrorText = false;
    bool flipText = false;
    bool mirrorCamera = true;
    bool flipCamera = false;
    double darkness = 0.6;
    double wheelSensitivity = 1.0;
    bool invertWheel = false;
    WheelMode wheelMode = WheelMode::speed;
    bool smoothScrolling = true;
    double smoothing = 0.18;
    bool floatingLayout = true;
    VoiceCommandSettings voiceCommands;
    bool speechTracking = false;
    QString microphoneID;
    QString speechBackend = QStringLiteral("apple");
    // Reading turns anything below 1 into 0.
    int speechChunkMs = 0;
    bool speechCloudEnabled = false;
    QString speechLocale = QStringLiteral("de-DE");
    double speechSensitivity = 0.5;
    // Stored next to highlightMode and consulted on reading when no mode is stored.
    bool highlightLine = true;
    HighlightMode highlightMode = HighlightMode::both;
    double highlightRed = 0.02;
    double highlightGreen = 0.4;
    double highlightBlue = 0.95;
    double highlightOpacity = 0.75;
    int speechLeadWords = 1;
    double speechScrollStart = 0.35;
    double speechScrollSmoothing = 0.8;
    double readingPosition = 0.4;
    bool showChapterHeadings = true;
    int countdownSeconds = 3;
    bool keybindingsEnabled = true;
    bool leftPanelVisible = true;
    bool rightPanelVisible = true;
    BindingMap bindings = InputBinding::defaults();
    BindingMap holdBindings;
    bool holdRepeats = false;
    bool mouseChapterButtons = true;
    bool reverseChapterButtons = false;
    bool hideFromScreenSharing = true;
    bool voicePacedScrolling = false;

    // Compares each member, nested settings and maps included, and doubles exactly, so a tiny
    // numeric difference makes two records unequal.
    bool operator==(const PrompterSettings&) const = default;

    // The twelve speech backend identifiers a stored record may name.
    static const QStringList& knownSpeechBackends();

    QJsonObject toJson() const;
    static PrompterSettings fromJson(const QJsonObject& object); // throws Error
    // The same, naming members by their path below `path` in error messages.
    static PrompterSettings fromJson(const QJsonObject& object, const QString& path);
};

} // namespace mirovane
