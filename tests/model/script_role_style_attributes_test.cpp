/*
 * Checks the character format that ScriptRoleStyle::attributes builds from a base font and an
 * opacity. Out-of-range style values are limited while the format is built, and the stored style
 * keeps them as they were. The tests cover size, colour, opacity, bold and italic, and then which
 * properties the format may hold at all.
 */
#include "model/script_role_style.h"

#include <QBrush>
#include <QColor>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using mirovane::ScriptRoleStyle;

namespace {

QFont baseFont(bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // The expected sizes in the scale test rest on this 40: a scale of 1.2 gives 48.
    font.setPointSizeF(40);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

ScriptRoleStyle withScale(double scale)
{
    ScriptRoleStyle style = ScriptRoleStyle::headingDefault();
    style.scale = scale;
    return style;
}

TEST(ScriptRoleStyleAttributes, ScaleIsLimitedToItsRange)
{
    // Scales are held between 0.4 and 2.0, so 5 gives 80 points and -3 gives 16. NaN has to end at
    // the lower limit too, although it compares false with both limits.
    const std::pair<double, double> cases[] = { { 1.0, 40 }, { 1.2, 48 }, { 5, 80 }, { 2.0, 80 }, { 0, 16 }, { -3, 16 },
        { 0.4, 16 }, { std::numeric_limits<double>::quiet_NaN(), 16 } };
    for (const auto& [scale, size] : cases)
        EXPECT_DOUBLE_EQ(withScale(scale).attributes(baseFont(), 1).fontPointSize(), size) << scale;
}

TEST(ScriptRoleStyleAttributes, ColourIsClampedAndCarriesTheOpacity)
{
    ScriptRoleStyle style;
    style.red = 1.5;
    style.green = -0.2;
    style.blue = 0.5;
    style.backgroundOpacity = 0.12;
    // Kept to show that attributes does not write the limited values back: red must still be 1.5
    // afterwards.
    const ScriptRoleStyle stored = style;
    const QTextCharFormat format = style.attributes(baseFont(), 0.5);
    const QColor foreground = format.foreground().color();
    EXPECT_FLOAT_EQ(foreground.redF(), 1);
    EXPECT_FLOAT_EQ(foreground.greenF(), 0);
    // QColor stores its channels as 16-bit integers, so 0.5 does not come back exactly and needs a
    // tolerance.
    EXPECT_NEAR(foreground.blueF(), 0.5, 1e-3);
    EXPECT_NEAR(foreground.alphaF(), 0.5, 1e-3);
    const QColor background = format.background().color();
    EXPECT_EQ(background.rgb(), foreground.rgb());
    // The two opacities multiply: 0.12 of the style times the 0.5 passed in.
    EXPECT_NEAR(background.alphaF(), 0.06, 1e-3);
    EXPECT_EQ(style, stored);
}

TEST(ScriptRoleStyleAttributes, BackgroundOpacityIsClamped)
{
    ScriptRoleStyle style;
    style.backgroundOpacity = 3;
    // The style's 3 is limited to 1 before the multiplication, which leaves the 0.8 passed in.
    EXPECT_NEAR(style.attributes(baseFont(), 0.8).background().color().alphaF(), 0.8, 1e-3);
    style.backgroundOpacity = -1;
    EXPECT_EQ(style.attributes(baseFont(), 0.8).background().color().alpha(), 0);
}

TEST(ScriptRoleStyleAttributes, TraitsAreSetAndRemoved)
{
    struct Case {
        bool baseBold, baseItalic, bold, italic;
    };
    // The style decides both traits whatever the base font has, so a bold base must lose its
    // weight when the style is not bold.
    const Case cases[] = { { false, false, true, true }, { true, true, false, false }, { true, false, true, false },
        { false, true, false, true } };
    for (const Case& c : cases) {
        ScriptRoleStyle style;
        style.bold = c.bold;
        style.italic = c.italic;
        const QFont font = style.attributes(baseFont(c.baseBold, c.baseItalic), 1).font();
        EXPECT_EQ(font.bold(), c.bold) << c.baseBold << c.baseItalic;
        EXPECT_EQ(font.italic(), c.italic) << c.baseBold << c.baseItalic;
        EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    }
}

TEST(ScriptRoleStyleAttributes, HoldsOnlyFontAndColours)
{
    QFont base = baseFont();
    // The underline is there to be dropped: the format may take over family, size, weight and
    // slant, but no decoration.
    base.setUnderline(true);
    const QTextCharFormat format = ScriptRoleStyle::noteDefault().attributes(base, 1);
    EXPECT_TRUE(format.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(format.hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_TRUE(format.hasProperty(QTextFormat::FontWeight));
    EXPECT_TRUE(format.hasProperty(QTextFormat::FontItalic));
    EXPECT_TRUE(format.hasProperty(QTextFormat::FontFamilies));
    for (const int property : format.properties().keys()) {
        const bool fontProperty
            = property >= QTextFormat::FirstFontProperty && property <= QTextFormat::LastFontProperty;
        EXPECT_TRUE(
            fontProperty || property == QTextFormat::ForegroundBrush || property == QTextFormat::BackgroundBrush)
            << std::hex << property;
    }
    EXPECT_FALSE(format.hasProperty(QTextFormat::TextUnderlineStyle));
    // FontUnderline lies within the font property range, so the loop above would let it pass.
    EXPECT_FALSE(format.hasProperty(QTextFormat::FontUnderline));
}

TEST(ScriptRoleStyleAttributes, PixelSizedBaseFontScales)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels reports a point size of -1, so the scale has to be applied to the
    // pixel size: 50 times 2.
    base.setPixelSize(50);
    const QFont font = withScale(2).attributes(base, 1).font();
    EXPECT_EQ(font.pixelSize(), 100);
}

} // namespace
