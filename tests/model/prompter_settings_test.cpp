/*
 * Checks how PrompterSettings is written to JSON and read back, and which stored input is
 * repaired, replaced by a default or refused. Nearly all reading tests build a small object and
 * pass it through read(), so members they leave out take their missing-key values. Out-of-range
 * numbers are clamped and null counts as missing, while a wrong type throws an Error whose message
 * holds the path of the member. Two parameterised suites carry the tables for clamping and for
 * wrong types.
 */
#include "model/error.h"
#include "model/prompter_settings.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <ostream>

using namespace mirovane;

namespace {

// The second argument is the root of the path in error messages, so the tests that expect
// "settings.speed" or "settings.holdBindings.stop.label" depend on this exact word.
PrompterSettings read(const QJsonObject& object)
{
    return PrompterSettings::fromJson(object, QStringLiteral("settings"));
}

struct Clamp {
    const char* key;
    double stored;
    double expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Clamp.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Clamp& c, std::ostream* os)
{
    *os << c.key << " " << c.stored;
}

double field(const PrompterSettings& s, const QString& key)
{
    const QJsonValue v = s.toJson().value(key);
    return v.toDouble();
}

class PrompterSettingsClamp : public ::testing::TestWithParam<Clamp> { };

} // namespace

TEST(PrompterSettings, NewRecordHasTheDefaults)
{
    const PrompterSettings s;
    EXPECT_EQ(s.speed, 45.0);
    EXPECT_TRUE(s.floatingLayout);
    EXPECT_EQ(s.highlightMode, HighlightMode::both);
    EXPECT_EQ(s.wheelMode, WheelMode::speed);
    EXPECT_EQ(s.bindings, InputBinding::defaults());
    EXPECT_TRUE(s.holdBindings.isEmpty());
    EXPECT_EQ(s.noteStyle, ScriptRoleStyle::noteDefault());
    EXPECT_EQ(s.headingStyle, ScriptRoleStyle::headingDefault());
    EXPECT_EQ(s.voiceCommands.recordStart, QStringLiteral("Mirovane Aufnahme starten"));
    EXPECT_EQ(s.voiceCommands.recordStop, QStringLiteral("Mirovane Aufnahme stoppen"));
    EXPECT_EQ(PrompterSettings::knownSpeechBackends().size(), 12);
}

TEST(PrompterSettings, WritesEveryMember)
{
    const QJsonObject object = PrompterSettings().toJson();
    // These counts change whenever toJson() gains or loses a key, so a newly stored setting has to
    // raise the matching number.
    EXPECT_EQ(object.size(), 57);
    EXPECT_EQ(object.value("notch").toObject().size(), 8);
    EXPECT_EQ(object.value("layout").toObject().size(), 9);
    EXPECT_EQ(object.value("voiceCommands").toObject().size(), 4);
    EXPECT_EQ(object.value("noteStyle").toObject().size(), 7);
}

TEST(PrompterSettings, EmptyObjectReadsDefaultsExceptFloatingLayout)
{
    PrompterSettings expected;
    // The one member whose missing-key value differs from a new record: the constructor sets true,
    // reading without the key gives false.
    expected.floatingLayout = false;
    EXPECT_EQ(read(QJsonObject()), expected);
}

TEST(PrompterSettings, NullMembersReadLikeMissingOnes)
{
    QJsonObject object;
    for (const QString& key : PrompterSettings().toJson().keys())
        object.insert(key, QJsonValue::Null);
    PrompterSettings expected;
    expected.floatingLayout = false;
    EXPECT_EQ(read(object), expected);
}

TEST(PrompterSettings, WrittenAndReadBackIsEqual)
{
    PrompterSettings s;
    // Values here must lie inside the clamping ranges, or the comparison fails: a speed of 400
    // would come back as 300.
    s.speed = 123.25;
    s.fontFamily = QStringLiteral("DejaVu Serif");
    s.highlightMode = HighlightMode::currentWord;
    s.wheelMode = WheelMode::chapters;
    s.speechChunkMs = 5000;
    s.speechLeadWords = -3;
    s.notch.lineCount = 4;
    s.layout.alignment = QStringLiteral("justified");
    s.voiceCommands.startWord = QStringLiteral("Los");
    s.holdBindings.insert(
        QStringLiteral("faster"), InputBinding { InputBinding::Kind::mouse, 4, 0, QStringLiteral("M5") });
    // A removed default must stay removed, which fails if reading merges the defaults into a
    // stored map.
    s.bindings.remove(QStringLiteral("stop"));
    s.compactTransport = true;
    EXPECT_EQ(read(s.toJson()), s);
    EXPECT_EQ(read(PrompterSettings().toJson()), PrompterSettings());
}

TEST_P(PrompterSettingsClamp, LimitsStoredNumbers)
{
    const Clamp& c = GetParam();
    const PrompterSettings s = read(QJsonObject { { QString::fromLatin1(c.key), c.stored } });
    EXPECT_DOUBLE_EQ(field(s, QString::fromLatin1(c.key)), c.expected) << c.key << " " << c.stored;
}

// Rows give key, stored value and result, such as speed 500 ending at 300. The 1e15 row exceeds a
// 32-bit int and must still end at 10, so the limit has to apply before any narrowing.
INSTANTIATE_TEST_SUITE_P(Ranges, PrompterSettingsClamp,
    ::testing::Values(Clamp { "speed", 500, 300 }, Clamp { "speed", -3, 0 }, Clamp { "speed", 80, 80 },
        Clamp { "fontSize", 12, 20 }, Clamp { "fontSize", 200, 120 }, Clamp { "lineSpacing", -80, -50 },
        Clamp { "lineSpacing", 51, 50 }, Clamp { "countdownSeconds", 25, 10 }, Clamp { "countdownSeconds", -2, 0 },
        Clamp { "countdownSeconds", 1e15, 10 }, Clamp { "speechLeadWords", 12, 8 },
        Clamp { "speechLeadWords", -12, -8 }, Clamp { "speechScrollStart", 0.95, 0.9 },
        Clamp { "readingPosition", 0.1, 0.2 }, Clamp { "readingPosition", 0.9, 0.7 }, Clamp { "smoothing", 2, 0.8 },
        Clamp { "smoothing", 0.01, 0.05 }, Clamp { "textWidth", 0, 0.1 }, Clamp { "textRed", 1.5, 1 },
        Clamp { "highlightOpacity", -1, 0 }, Clamp { "darkness", 2, 1 }, Clamp { "wheelSensitivity", 0, 0.2 },
        Clamp { "wheelSensitivity", 9, 3 }, Clamp { "speechSensitivity", 4, 1 },
        Clamp { "speechScrollSmoothing", 0.1, 0.15 }, Clamp { "speechScrollSmoothing", 5, 3 },
        Clamp { "speechChunkMs", -5, 0 }, Clamp { "speechChunkMs", 0, 0 }, Clamp { "speechChunkMs", 5000, 5000 }));

TEST(PrompterSettings, SpeechBackendOutsideTheListReadsAsApple)
{
    // An unknown name falls back to "apple" instead of throwing, and the match is case-sensitive.
    // The locale below is kept without such a check.
    EXPECT_EQ(read(QJsonObject { { "speechBackend", "parakeetV9" } }).speechBackend, QStringLiteral("apple"));
    EXPECT_EQ(read(QJsonObject { { "speechBackend", "Deepgram" } }).speechBackend, QStringLiteral("apple"));
    EXPECT_EQ(read(QJsonObject { { "speechBackend", "deepgram" } }).speechBackend, QStringLiteral("deepgram"));
    EXPECT_EQ(read(QJsonObject { { "speechLocale", "xx-YY" } }).speechLocale, QStringLiteral("xx-YY"));
}

TEST(PrompterSettings, MissingHighlightModeFollowsHighlightLine)
{
    EXPECT_EQ(read(QJsonObject { { "highlightLine", false } }).highlightMode, HighlightMode::off);
    EXPECT_EQ(read(QJsonObject { { "highlightLine", true } }).highlightMode, HighlightMode::both);
    EXPECT_EQ(read(QJsonObject()).highlightMode, HighlightMode::both);
    // An explicit mode wins over highlightLine; the flag decides just when highlightMode is
    // absent.
    EXPECT_EQ(read(QJsonObject { { "highlightLine", false }, { "highlightMode", "currentLine" } }).highlightMode,
        HighlightMode::currentLine);
}

TEST(PrompterSettings, EmptyBindingsStayEmpty)
{
    // An empty object means no bindings at all, whereas null counts as missing and brings the
    // defaults back.
    EXPECT_TRUE(read(QJsonObject { { "bindings", QJsonObject() } }).bindings.isEmpty());
    EXPECT_EQ(read(QJsonObject { { "bindings", QJsonValue::Null } }).bindings, InputBinding::defaults());
}

TEST(PrompterSettings, KeepsBindingsUnderUnknownActionNames)
{
    const QJsonObject binding = InputBinding { InputBinding::Kind::keyboard, 3, 0, QStringLiteral("F") }.toJson();
    const PrompterSettings s = read(QJsonObject { { "bindings", QJsonObject { { "futureAction", binding } } } });
    // A size of 1 shows both that the unknown action is kept and that no defaults are added beside
    // it.
    ASSERT_EQ(s.bindings.size(), 1);
    EXPECT_EQ(s.bindings.value(QStringLiteral("futureAction")).label, QStringLiteral("F"));
}

TEST(PrompterSettings, NotchIsReadTolerantly)
{
    EXPECT_EQ(read(QJsonObject { { "notch", QJsonObject() } }).notch, NotchSettings());
    EXPECT_EQ(read(QJsonObject { { "notch", QJsonValue::Null } }).notch, NotchSettings());
    // Absent notch members take defaults, unlike the strict records in the next test. lineCount is
    // held to 1 to 6 and hoverDelay to 0 to 1, while a width of 5000 passes unchanged.
    const NotchSettings low
        = read(QJsonObject { { "notch", QJsonObject { { "lineCount", 0 }, { "hoverDelay", -1 } } } }).notch;
    EXPECT_EQ(low.lineCount, 1);
    EXPECT_EQ(low.hoverDelay, 0);
    const NotchSettings high
        = read(QJsonObject { { "notch", QJsonObject { { "lineCount", 9 }, { "hoverDelay", 2 }, { "width", 5000 } } } })
              .notch;
    EXPECT_EQ(high.lineCount, 6);
    EXPECT_EQ(high.hoverDelay, 1);
    EXPECT_EQ(high.width, 5000);
}

TEST(PrompterSettings, NestedStrictRecordsNeedEveryMember)
{
    // Starts from a complete record so that a single removed key causes the throw. The alignment
    // text itself isn't checked against a list, hence "diagonal" survives.
    QJsonObject layout = ReadingLayout().toJson();
    layout.insert("alignment", "diagonal");
    EXPECT_EQ(read(QJsonObject { { "layout", layout } }).layout.alignment, QStringLiteral("diagonal"));
    layout.remove("alignment");
    EXPECT_THROW(read(QJsonObject { { "layout", layout } }), Error);

    QJsonObject voice = VoiceCommandSettings().toJson();
    voice.insert("startWord", "");
    EXPECT_EQ(read(QJsonObject { { "voiceCommands", voice } }).voiceCommands.startWord, QString());
    voice.remove("recordStop");
    EXPECT_THROW(read(QJsonObject { { "voiceCommands", voice } }), Error);

    QJsonObject style = ScriptRoleStyle::noteDefault().toJson();
    // Unknown keys are ignored even in a strict record, and a scale of 5 is taken as it is.
    style.insert("future", 1);
    style.insert("scale", 5);
    EXPECT_EQ(read(QJsonObject { { "noteStyle", style } }).noteStyle.scale, 5);
    style.remove("italic");
    EXPECT_THROW(read(QJsonObject { { "noteStyle", style } }), Error);
    EXPECT_THROW(read(QJsonObject { { "headingStyle", style } }), Error);
}

namespace {

struct WrongType {
    const char* key;
    QJsonValue value;
};

void PrintTo(const WrongType& c, std::ostream* os)
{
    *os << c.key;
}

class PrompterSettingsWrongType : public ::testing::TestWithParam<WrongType> { };

} // namespace

TEST_P(PrompterSettingsWrongType, FailsTheRead)
{
    // A try block instead of EXPECT_THROW, because the message is checked too. FAIL() returns from
    // the test rather than throwing, so the handler below doesn't catch it.
    try {
        read(QJsonObject { { QString::fromLatin1(GetParam().key), GetParam().value } });
        FAIL() << "read " << GetParam().key;
    } catch (const Error& error) {
        EXPECT_TRUE(error.message.contains(QStringLiteral("settings.") + QString::fromLatin1(GetParam().key)))
            << error.message.toStdString();
    }
}

// Nothing is converted: "45" is no number, 1 is no bool, 2.5 isn't rounded to an int and 1e30
// isn't clamped. An unknown mode name such as "spin" throws, where an unknown speechBackend string
// would fall back.
INSTANTIATE_TEST_SUITE_P(Members, PrompterSettingsWrongType,
    ::testing::Values(WrongType { "speed", "45" }, WrongType { "speed", true }, WrongType { "notchEnabled", 1 },
        WrongType { "countdownSeconds", 2.5 }, WrongType { "speechLeadWords", 0.5 },
        WrongType { "speechChunkMs", 1e30 }, WrongType { "fontFamily", 3 }, WrongType { "wheelMode", "spin" },
        WrongType { "wheelMode", 1 }, WrongType { "highlightMode", "Both" }, WrongType { "speechBackend", 7 },
        WrongType { "notch", QJsonArray() }, WrongType { "layout", "left" }, WrongType { "bindings", QJsonArray() },
        WrongType { "holdBindings", 1 }, WrongType { "voiceCommands", false }));

TEST(PrompterSettings, WholeNumbersAreAcceptedForDoubles)
{
    EXPECT_EQ(read(QJsonObject { { "speed", 80 } }).speed, 80.0);
    // JSON has a single number type, so 4.0 is a valid int; just a fractional part, as in 2.5
    // above, is refused.
    EXPECT_EQ(read(QJsonObject { { "countdownSeconds", 4.0 } }).countdownSeconds, 4);
}

TEST(PrompterSettings, BindingMapErrorsNameTheBinding)
{
    // Complete except for the label, so the expected path runs through the map name and the action
    // key down to that member.
    const QJsonObject bad { { "kind", "keyboard" }, { "code", 1 }, { "modifiers", 0 } };
    try {
        read(QJsonObject { { "holdBindings", QJsonObject { { "stop", bad } } } });
        FAIL();
    } catch (const Error& error) {
        EXPECT_TRUE(error.message.contains(QStringLiteral("settings.holdBindings.stop.label")))
            << error.message.toStdString();
    }
}

TEST(HighlightAndWheelMode, RawValuesAndTitles)
{
    for (HighlightMode mode : kAllHighlightModes)
        EXPECT_EQ(highlightModeFromRaw(rawValue(mode)), mode);
    for (WheelMode mode : kAllWheelModes)
        EXPECT_EQ(wheelModeFromRaw(rawValue(mode)), mode);
    // The loops above would still pass if a raw string were renamed on both sides; this literal
    // pins the stored spelling.
    EXPECT_EQ(rawValue(HighlightMode::readProgress), QStringLiteral("readProgress"));
    EXPECT_EQ(title(HighlightMode::both), QStringLiteral("Zeile + Lesefortschritt"));
    EXPECT_EQ(title(WheelMode::speed), QStringLiteral("Geschwindigkeit ändern"));
    // Raw values are case-sensitive, and an unmatched one gives an empty result here instead of
    // throwing.
    EXPECT_FALSE(wheelModeFromRaw(QStringLiteral("Speed")));
}
