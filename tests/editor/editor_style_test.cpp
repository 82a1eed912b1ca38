/*
 * Pins the numbers and rules by which prompter settings become Qt formats, for the paragraphs on
 * screen and for the copy that is stored. EditorStyle takes a PrompterSettings and hands back
 * block formats, insets or a rescaled copy of styled text, all without a view. ScriptStyler sorts
 * lines into roles and rewrites a whole QTextDocument in place, which the tests read back as
 * AttributedText by character position. Order matters there: insert the text, restyle it, then
 * take the copy.
 */
#include "editor/editor_style.h"
#include "editor/script_styler.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace mirovane;

TEST(EditorStyle, RolesOfLines)
{
    // Built from default settings so that the style found for a direction can be compared with
    // that of a fresh PrompterSettings below.
    const ScriptStyler styler { PrompterSettings() };
    struct Case {
        const char* line;
        bool direction;
        bool heading;
    };
    // Leading blanks and tabs before ">" are skipped, and the mark counts when a space or the end
    // of the line follows it. So ">" and "##" on their own have a role, while ">x" and "##x" are
    // plain text. In "> ## x" the first mark decides: a direction, not a heading.
    const Case cases[] = {
        { "  > x", true, false },
        { ">", true, false },
        { "\t> Kurz zur Kamera schauen", true, false },
        { "> ## x", true, false },
        { ">x", false, false },
        { "#", false, false },
        { "###", false, false },
        { "##x", false, false },
        { "##", false, true },
        { "## Hauptteil", false, true },
        { "Text", false, false },
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const auto role = styler.roleOf(line);
        // Plain text has to give an empty optional rather than some default style, so presence is
        // checked for every case.
        EXPECT_EQ(role.has_value(), c.direction || c.heading) << c.line;
        if (c.direction) {
            EXPECT_EQ(*role, PrompterSettings().noteStyle) << c.line;
        }
        EXPECT_EQ(styler.isHeading(line), c.heading) << c.line;
    }
}

TEST(EditorStyle, NegativeSpacingFixesTheLineHeightNeverBelowHalfTheSize)
{
    PrompterSettings settings;
    settings.lineSpacing = -10;
    settings.fontSize = 48;
    // Negative spacing is taken off the line height passed in: 50 - 10 = 40, which is above the
    // floor of 48 / 2 = 24.
    QTextBlockFormat format = EditorStyle::paragraph(settings, 50);
    EXPECT_EQ(format.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(format.lineHeight(), 40);

    settings.lineSpacing = -50;
    settings.fontSize = 60;
    // 70 - 50 = 20 would fall below the floor, so 60 / 2 = 30 applies. The floor comes from the
    // font size; half of the 70 would give 35.
    format = EditorStyle::paragraph(settings, 70);
    EXPECT_DOUBLE_EQ(format.lineHeight(), 30);

    // The fixed 30 was worked out for body text and would be too low for larger heading text, so
    // the heading must drop it.
    const QTextBlockFormat heading = EditorStyle::headingParagraph(format);
    EXPECT_NE(heading.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(heading.topMargin(), 6);
    EXPECT_DOUBLE_EQ(heading.bottomMargin(), 8);

    // Positive spacing is extra distance between lines, whatever line height is passed in, and
    // headings keep it.
    settings.lineSpacing = 14;
    format = EditorStyle::paragraph(settings, 70);
    EXPECT_EQ(format.lineHeightType(), QTextBlockFormat::LineDistanceHeight);
    EXPECT_DOUBLE_EQ(format.lineHeight(), 14);
    EXPECT_DOUBLE_EQ(EditorStyle::headingParagraph(format).lineHeight(), 14);
}

TEST(EditorStyle, Alignment)
{
    struct Case {
        const char* name;
        bool horizontal;
        Qt::Alignment alignment;
    };
    // The stored name is matched with its case, so "Center" falls back to left. Horizontal layout
    // overrides the name altogether.
    const Case cases[] = {
        { "center", false, Qt::AlignHCenter },
        { "Center", false, Qt::AlignLeft },
        { "right", false, Qt::AlignRight },
        { "justified", false, Qt::AlignJustify },
        { "left", false, Qt::AlignLeft },
        { "center", true, Qt::AlignLeft },
    };
    for (const Case& c : cases) {
        PrompterSettings settings;
        settings.layout.alignment = QString::fromLatin1(c.name);
        settings.layout.horizontal = c.horizontal;
        EXPECT_EQ(EditorStyle::paragraph(settings, 50).alignment(), c.alignment) << c.name;
    }
}

TEST(EditorStyle, InsetReproducesTheReferenceColumn)
{
    PrompterSettings settings;
    settings.layout.marginLeft = 40;
    settings.layout.marginRight = 40;
    settings.layout.marginTop = 10;
    settings.textWidth = 0.5;
    // The column is measured on the reference width of 1000 and then centred in the 800 available:
    // (1000 - 40 - 40) * 0.5 = 460, and (800 - 460) / 2 = 170. The top inset is the margin plus 6.
    QSizeF inset = EditorStyle::textInset(settings, 800, 1000);
    EXPECT_DOUBLE_EQ(inset.width(), 170);
    EXPECT_DOUBLE_EQ(inset.height(), 16);

    // Too narrow for a column: 80 points at least; never a negative inset.
    settings.layout.marginLeft = -30;
    // A negative top margin must not eat into the fixed 6 points, so the height below is 6 and not
    // -14.
    settings.layout.marginTop = -20;
    inset = EditorStyle::textInset(settings, 100, 50);
    EXPECT_GE(inset.width(), 0);
    EXPECT_DOUBLE_EQ(inset.height(), 6);
    // A horizontal line has no centred column: the same 800 and 1000 that gave 170 now give just
    // the left margin.
    settings.layout.horizontal = true;
    settings.layout.marginLeft = 40;
    EXPECT_DOUBLE_EQ(EditorStyle::textInset(settings, 800, 1000).width(), 40);
}

TEST(EditorStyle, StoredSizesAreScaledToTheBase)
{
    PrompterSettings settings;
    settings.fontSize = 48;
    QTextDocument document;
    document.setPlainText(QStringLiteral("Text\n## Hauptteil"));
    const ScriptStyler styler(settings);
    styler.restyleAll(document);
    // Sizes are stored relative to a base of 15, a factor of 15 / 48 here. The heading's 48 * 1.2
    // = 57.6 becomes 18, so its proportion to the body survives. Position 6 is the second "#",
    // just after the line break at 4.
    const AttributedText stored = EditorStyle::storageCopy(AttributedText::fromDocument(document), 48);
    EXPECT_DOUBLE_EQ(stored.formatAt(0).fontPointSize(), 15);
    EXPECT_DOUBLE_EQ(stored.formatAt(6).fontPointSize(), 18);
}

TEST(EditorStyle, LightColoursShowInTheTextColour)
{
    struct Case {
        QColor colour;
        bool text;
    };
    // All three channels have to be high. A full red channel with the other two at 0.5 is a colour
    // the user chose and must stay visible as such.
    const Case cases[] = {
        { QColor(Qt::white), true },
        { QColor::fromRgbF(0.96f, 0.97f, 0.99f), true },
        { QColor::fromRgbF(1.0f, 0.5f, 0.5f), false },
        { QColor(Qt::black), false },
    };
    for (const Case& c : cases) {
        QTextCharFormat format;
        format.setForeground(c.colour);
        EXPECT_EQ(EditorStyle::showsAsTextColour(format), c.text) << c.colour.name().toStdString();
    }
    // A format without any foreground has no colour of its own, so it counts as text colour too.
    EXPECT_TRUE(EditorStyle::showsAsTextColour(QTextCharFormat()));
}

TEST(ScriptStyler, RunsTakeTheBaseFontKeepingBoldAndItalicAndRoleLinesTheirRoleFont)
{
    PrompterSettings settings;
    settings.fontSize = 30;
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat pasted;
    pasted.setFontFamilies({ QStringLiteral("Serif") });
    pasted.setFontPointSize(40);
    pasted.setFontWeight(QFont::Bold);
    // The inserted "\n" starts a second block, which gives the document one body line and one
    // heading line. Position 0 lies in the bold "fett" and position 6 in " normal".
    cursor.insertText(QStringLiteral("fett"), pasted);
    cursor.insertText(QStringLiteral(" normal\n## Kopf "), QTextCharFormat());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText(QStringLiteral("schräg"), italic);
    const ScriptStyler styler(settings);
    styler.restyleAll(document);
    const AttributedText text = AttributedText::fromDocument(document);
    const QFont base = styler.baseFont();
    // QFont may leave families() empty and name the font in family() alone, so the expected list
    // is built from whichever is filled.
    EXPECT_EQ(text.formatAt(0).fontFamilies(),
        QVariant(base.families().isEmpty() ? QStringList { base.family() } : base.families()));
    EXPECT_DOUBLE_EQ(text.formatAt(0).fontPointSize(), base.pointSizeF());
    EXPECT_GE(text.formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_LT(text.formatAt(6).fontWeight(), QFont::Bold);
    // The heading: its role's size and traits over the user's italic.
    const int heading = int(text.text.indexOf(QStringLiteral("schräg")));
    EXPECT_DOUBLE_EQ(text.formatAt(heading).fontPointSize(), base.pointSizeF() * 1.2);
    EXPECT_GE(text.formatAt(heading).fontWeight(), QFont::Bold);
    EXPECT_FALSE(text.formatAt(heading).fontItalic());
    EXPECT_EQ(document.findBlockByNumber(1).blockFormat().topMargin(), 6);
    // A second pass writes nothing.
    const AttributedText again = [&] {
        styler.restyleAll(document);
        return AttributedText::fromDocument(document);
    }();
    EXPECT_EQ(again, text);
}
