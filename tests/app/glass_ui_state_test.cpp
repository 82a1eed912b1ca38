/*
 * Checks the interface state object: which fields it keeps in the defaults store, what it makes of
 * unusable stored values and when it emits signals. FakeDefaults stands in for the store, and a
 * restart is played by building a second GlassUIState on the same one. The later tests cover the
 * raw names and titles of the two enums and the theme colours.
 */
#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "fakes/fake_defaults.h"

#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>

using namespace mirovane;
using platform::DefaultsValue;

namespace {

// Counts the emissions of one signal.
struct SignalCount {
    template <typename Signal> SignalCount(GlassUIState* sender, Signal signal)
    {
        // The connection has no context object and captures this, so the counter must stay where
        // it was created, and the sender must not emit once the counter is gone.
        QObject::connect(sender, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

} // namespace

TEST(GlassUIState, FirstLaunchDefaults)
{
    test::FakeDefaults defaults;
    const GlassUIState ui(defaults);
    EXPECT_FALSE(ui.ringLight());
    EXPECT_TRUE(ui.ringLightRound());
    EXPECT_EQ(ui.ringLightSize(), 0.92);
    EXPECT_EQ(ui.ringLightWidth(), 120.0);
    EXPECT_EQ(ui.ringLightBrightness(), 1.0);
    EXPECT_EQ(ui.ringLightX(), 0.5);
    EXPECT_EQ(ui.ringLightY(), 0.5);
    EXPECT_FALSE(ui.ringLightLocked());
    EXPECT_EQ(ui.studioEdge(), StudioEdge::bottom);
    EXPECT_TRUE(ui.prompterVisible());
    EXPECT_FALSE(ui.editing());
    EXPECT_EQ(ui.inspectorTab(), InspectorTab::text);
    EXPECT_EQ(ui.settingsTab(), QStringLiteral("tasten"));
    EXPECT_TRUE(ui.stageImage().isNull());
    EXPECT_FALSE(ui.ringLightSpec().has_value());
    // Reading a missing value must not write its default back; the store stays empty until a field
    // is assigned.
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(GlassUIState, PersistedFieldsSurviveARestartWithTheirTypes)
{
    test::FakeDefaults defaults;
    {
        // The first object ends with this scope, so the values checked below come from the store
        // and not from its memory.
        GlassUIState ui(defaults);
        ui.setRingLight(true);
        ui.setRingLightRound(false);
        ui.setRingLightSize(1.4);
        ui.setRingLightWidth(60);
        ui.setRingLightBrightness(0.3);
        // Positions outside 0 to 1 are stored and read back as they are.
        ui.setRingLightX(-0.2);
        ui.setRingLightY(1.1);
        ui.setRingLightLocked(true);
        ui.setStudioEdge(StudioEdge::left);
        ui.setPrompterVisible(false);
    }
    // The kind matters as well as the value: a bool stays a bool, a width becomes a double and the
    // edge is saved by its raw name.
    EXPECT_EQ(defaults.value(QStringLiteral("ringLightRound")), DefaultsValue(false));
    EXPECT_EQ(defaults.value(QStringLiteral("ringLightWidth")), DefaultsValue(60.0));
    EXPECT_EQ(defaults.value(QStringLiteral("studioEdge")), DefaultsValue(QStringLiteral("left")));
    EXPECT_EQ(defaults.value(QStringLiteral("prompterVisible")), DefaultsValue(false));

    const GlassUIState ui(defaults);
    EXPECT_TRUE(ui.ringLight());
    EXPECT_FALSE(ui.ringLightRound());
    EXPECT_EQ(ui.ringLightSize(), 1.4);
    EXPECT_EQ(ui.ringLightWidth(), 60.0);
    EXPECT_EQ(ui.ringLightBrightness(), 0.3);
    EXPECT_EQ(ui.ringLightX(), -0.2);
    EXPECT_EQ(ui.ringLightY(), 1.1);
    EXPECT_TRUE(ui.ringLightLocked());
    EXPECT_EQ(ui.studioEdge(), StudioEdge::left);
    EXPECT_FALSE(ui.prompterVisible());
}

TEST(GlassUIState, TransientFieldsAreNeverStored)
{
    test::FakeDefaults defaults;
    GlassUIState ui(defaults);
    ui.setEditing(true);
    ui.setInspectorTab(InspectorTab::notch);
    ui.setSettingsTab(QStringLiteral("mausrad"));
    ui.setStageImage(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
    EXPECT_EQ(defaults.writes, 0);
    // A second object on the same store starts with editing off, although the first one still has
    // it on.
    EXPECT_FALSE(GlassUIState(defaults).editing());
}

TEST(GlassUIState, StoredValuesOfTheWrongKindReadAsDefaults)
{
    struct Case {
        const char* key;
        DefaultsValue stored;
    };
    // Nothing is converted on reading. Text does not pass as a bool or number, 0 and 1 do not pass
    // as bools, true does not pass as a width, NaN and infinity are refused, and edge names must
    // match in case. Where a conversion could go unnoticed, the value is picked to differ from the
    // default: prompterVisible defaults to true, so a converted 0.0 would show up as false.
    const Case cases[] = {
        { "ringLight", DefaultsValue(QStringLiteral("true")) },
        { "ringLight", DefaultsValue(1) },
        { "ringLightRound", DefaultsValue(QStringLiteral("false")) },
        { "ringLightRound", DefaultsValue(0) },
        { "ringLightSize", DefaultsValue(QStringLiteral("0.5")) },
        { "ringLightSize", DefaultsValue(std::nan("")) },
        { "ringLightWidth", DefaultsValue(true) },
        { "ringLightBrightness", DefaultsValue(QByteArray("\x01")) },
        { "ringLightX", DefaultsValue(QStringList { QStringLiteral("0.1") }) },
        { "ringLightY", DefaultsValue(HUGE_VAL) },
        { "ringLightLocked", DefaultsValue(QStringLiteral("YES")) },
        { "studioEdge", DefaultsValue(QStringLiteral("Left")) },
        { "studioEdge", DefaultsValue(QStringLiteral("sideways")) },
        { "studioEdge", DefaultsValue(2) },
        { "prompterVisible", DefaultsValue(0.0) },
    };
    // An object on an empty store supplies the expected defaults, so they are not repeated here.
    test::FakeDefaults empty;
    const GlassUIState reference(empty);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        test::FakeDefaults defaults;
        defaults.set(QString::fromLatin1(c.key), c.stored);
        const GlassUIState ui(defaults);
        // The other persisted fields are compared too, so one bad entry must not disturb its
        // neighbours. A newly persisted field belongs in this list.
        for (const char* property :
            { "ringLight", "ringLightRound", "ringLightSize", "ringLightWidth", "ringLightBrightness", "ringLightX",
                "ringLightY", "ringLightLocked", "studioEdge", "prompterVisible" }) {
            EXPECT_EQ(ui.property(property), reference.property(property)) << property;
        }
        // The bad value stays until the field is assigned.
        EXPECT_EQ(defaults.value(QString::fromLatin1(c.key)).type(), c.stored.type());
    }
}

TEST(GlassUIState, IntegerNumbersAreNumbers)
{
    test::FakeDefaults defaults;
    // Whole numbers are accepted for double fields, so 80 reads as 80.0, unlike the bool in the
    // table above.
    defaults.set(QStringLiteral("ringLightWidth"), 80);
    defaults.set(QStringLiteral("ringLightSize"), 2);
    const GlassUIState ui(defaults);
    EXPECT_EQ(ui.ringLightWidth(), 80.0);
    EXPECT_EQ(ui.ringLightSize(), 2.0);
}

TEST(GlassUIState, AssigningTheCurrentValueReplacesABadStoredOne)
{
    test::FakeDefaults defaults;
    // The text "no" is not a bool, so the field reads as its default, true. Assigning true then
    // changes nothing in memory and emits no signal, but it must still overwrite the bad entry. A
    // setter that returned early on an equal value would leave "no" in the store.
    defaults.set(QStringLiteral("prompterVisible"), QStringLiteral("no"));
    defaults.set(QStringLiteral("studioEdge"), QStringLiteral("middle"));
    GlassUIState ui(defaults);
    SignalCount visible(&ui, &GlassUIState::prompterVisibleChanged);
    ui.setPrompterVisible(true);
    ui.setStudioEdge(StudioEdge::bottom);
    EXPECT_EQ(defaults.value(QStringLiteral("prompterVisible")), DefaultsValue(true));
    EXPECT_EQ(defaults.value(QStringLiteral("studioEdge")), DefaultsValue(QStringLiteral("bottom")));
    EXPECT_EQ(visible.count(), 0);
}

TEST(GlassUIState, RingLightSpecFollowsTheSwitchAndKeepsGeometryUnclamped)
{
    test::FakeDefaults defaults;
    GlassUIState ui(defaults);
    // The count covers changes made while the light is off: size, position and shape give three,
    // and switching it on gives the fourth.
    SignalCount spec(&ui, &GlassUIState::ringLightSpecChanged);
    ui.setRingLightSize(5);
    ui.setRingLightX(2);
    ui.setRingLightRound(false);
    EXPECT_FALSE(ui.ringLightSpec().has_value());

    ui.setRingLight(true);
    // Size 5, x 2 and the square shape come from the setters above; width 120, brightness 1 and y
    // 0.5 are defaults. Large values are passed on without clamping.
    const RingLightSpec expected { 5, 120, false, 1, 2, 0.5 };
    EXPECT_EQ(ui.ringLightSpec(), expected);
    EXPECT_EQ(spec.count(), 4);

    // Neither call adds to the count: x already is 2, and the lock is not part of the spec.
    ui.setRingLightX(2);
    ui.setRingLightLocked(true);
    EXPECT_EQ(spec.count(), 4);
}

TEST(GlassUIState, SignalsOnlyOnChange)
{
    test::FakeDefaults defaults;
    GlassUIState ui(defaults);
    SignalCount editing(&ui, &GlassUIState::editingChanged);
    SignalCount edge(&ui, &GlassUIState::studioEdgeChanged);
    SignalCount size(&ui, &GlassUIState::ringLightSizeChanged);
    ui.setEditing(true);
    ui.setEditing(true);
    // Bottom is the default edge, so this call emits nothing and the one signal comes from the
    // change to top.
    ui.setStudioEdge(StudioEdge::bottom);
    ui.setStudioEdge(StudioEdge::top);
    // NaN is not equal to itself, so a plain comparison would see a change on both calls. The size
    // must signal just once.
    ui.setRingLightSize(std::nan(""));
    ui.setRingLightSize(std::nan(""));
    EXPECT_EQ(editing.count(), 1);
    EXPECT_EQ(edge.count(), 1);
    EXPECT_EQ(size.count(), 1);
}

TEST(InspectorTab, RawValuesAreTheLabels)
{
    // The raw values are the labels shown to the user, so the enumerator's own spelling, "text",
    // finds nothing.
    EXPECT_FALSE(inspectorTabFromRaw(QStringLiteral("text")).has_value());
    EXPECT_EQ(inspectorTabFromRaw(QStringLiteral("Text")), InspectorTab::text);
    EXPECT_EQ(inspectorTabFromRaw(QStringLiteral("Sprache")), InspectorTab::speech);
    EXPECT_EQ(inspectorTabFromRaw(QStringLiteral("Notch")), InspectorTab::notch);
    QStringList labels;
    for (const InspectorTab tab : kAllInspectorTabs)
        labels.append(rawValue(tab));
    EXPECT_EQ(labels, (QStringList { QStringLiteral("Text"), QStringLiteral("Sprache"), QStringLiteral("Notch") }));
}

TEST(StudioEdge, NamesTitlesAndOrientation)
{
    QStringList names;
    QStringList titles;
    // Names and titles are collected in list order, so moving an edge fails the test just as
    // renaming one does.
    for (const StudioEdge edge : kAllStudioEdges) {
        names.append(rawValue(edge));
        titles.append(title(edge));
        EXPECT_EQ(studioEdgeFromRaw(rawValue(edge)), edge);
    }
    EXPECT_EQ(names, (QStringList { "bottom", "top", "left", "right" }));
    EXPECT_EQ(titles, (QStringList { "Unten", "Oben", "Links", "Rechts" }));
    EXPECT_TRUE(isVertical(StudioEdge::left));
    EXPECT_TRUE(isVertical(StudioEdge::right));
    EXPECT_FALSE(isVertical(StudioEdge::top));
    EXPECT_FALSE(studioEdgeFromRaw(QStringLiteral("Bottom")).has_value());
}

TEST(MirovaneTheme, OpaqueSrgbColours)
{
    // QColor stores its components as 16-bit integers, so a value such as 0.46 comes back slightly
    // rounded and needs the tolerance. An alpha of 1 is stored exactly and can be compared for
    // equality.
    const auto near = [](const QColor& colour, float r, float g, float b) {
        EXPECT_NEAR(colour.redF(), r, 1e-3);
        EXPECT_NEAR(colour.greenF(), g, 1e-3);
        EXPECT_NEAR(colour.blueF(), b, 1e-3);
        EXPECT_EQ(colour.alphaF(), 1.0f);
    };
    near(MirovaneTheme::blue(), 0.02f, 0.46f, 1.0f);
    near(MirovaneTheme::muted(), 0.66f, 0.72f, 0.79f);
    near(MirovaneTheme::fallbackSolid(), 0.055f, 0.077f, 0.095f);
}
