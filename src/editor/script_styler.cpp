/*
 * Works out the font and paragraph format each line of a script should have and writes the
 * differences into a QTextDocument. A pass runs from restyle over the blocks of a range to
 * restyleBlock, which settles the paragraph format first and then merges fonts into the runs, so
 * colours and underlines already there stay. The highlighter borrows a styler for roles and text
 * colour and must not outlive it while still pointing at it; its colours are laid over the text
 * and never enter the stored formats.
 */
#include "editor/script_styler.h"

#include "editor/editor_style.h"
#include "model/chapter_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVarLengthArray>
#include <tuple>

namespace mirovane {

namespace {

// Compares exactly the five properties that runFont sets; one added there has to be added here, or
// a difference in it is never written. A property a run lacks reads as an invalid QVariant, so a
// run without a weight differs from one with an explicit weight of 400 and is written once.
bool fontPropertiesEqual(const QTextCharFormat& a, const QTextCharFormat& b)
{
    static constexpr int keys[] = { QTextFormat::FontFamilies, QTextFormat::FontStyleName, QTextFormat::FontPointSize,
        QTextFormat::FontWeight, QTextFormat::FontItalic };
    for (int key : keys) {
        if (a.property(key) != b.property(key))
            return false;
    }
    return true;
}

} // namespace

// The members depend on each other in this order: the paragraph needs the line height of
// m_baseFont, and the heading paragraph is made from m_paragraph.
ScriptStyler::ScriptStyler(const PrompterSettings& settings, double scale)
    : m_settings(settings)
    , m_scale(scale)
    , m_baseFont(EditorStyle::baseFont(EditorStyle::displaySettings(settings, scale)))
    , m_paragraph(EditorStyle::paragraph(
          EditorStyle::displaySettings(settings, scale), EditorStyle::lineHeight(m_baseFont)))
    , m_headingParagraph(EditorStyle::headingParagraph(m_paragraph, scale))
{
}

std::optional<ScriptRoleStyle> ScriptStyler::roleOf(const QString& line) const
{
    switch (ScriptLine::classify(line)) {
    case ScriptLine::Kind::stageDirection:
        return m_settings.noteStyle;
    case ScriptLine::Kind::heading:
        return m_settings.headingStyle;
    case ScriptLine::Kind::ordinary:
        break;
    }
    return std::nullopt;
}

bool ScriptStyler::isHeading(const QString& line) const
{
    return ScriptLine::classify(line) == ScriptLine::Kind::heading;
}

QTextCharFormat ScriptStyler::runFont(const QTextCharFormat& current, const std::optional<ScriptRoleStyle>& role) const
{
    QFont font;
    if (role) {
        font = role->attributes(m_baseFont, 1).font();
        // Qt counts a semibold base as bold already; the role's bold is the bold face.
        if (role->bold && font.weight() < QFont::Bold) {
            font.setStyleName(QString());
            font.setWeight(QFont::Bold);
        }
    } else {
        font = m_baseFont;
        // Bold begins at 700: a run at 600 gets the base weight back, and one at 800 comes down to
        // 700.
        const bool bold = current.fontWeight() >= QFont::Bold;
        const bool italic = current.fontItalic();
        if (bold || italic) {
            // A face's style name would outrank the weight and slant when Qt matches the font.
            font.setStyleName(QString());
            if (bold)
                font.setWeight(QFont::Bold);
            font.setItalic(italic);
        }
    }
    // Starts empty and receives font properties only, so a merge of the result leaves a run's
    // colour, underline and highlight alone.
    QTextCharFormat format;
    format.setFontFamilies(font.families().isEmpty() ? QStringList { font.family() } : font.families());
    format.setFontStyleName(font.styleName());
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    return format;
}

// Passes no role even on a heading line: typed text starts in the base font and gets the role font
// when restyleBlock visits the line.
QTextCharFormat ScriptStyler::typingFormat(const QTextCharFormat& current) const
{
    QTextCharFormat format = current;
    format.merge(runFont(current, std::nullopt));
    return format;
}

void ScriptStyler::restyleBlock(QTextCursor& cursor, const QTextBlock& block) const
{
    // An empty paragraph has no runs and no role; a script of blank lines has millions of them.
    if (block.length() <= 1) {
        if (block.blockFormat() != m_paragraph) {
            cursor.setPosition(block.position());
            cursor.setBlockFormat(m_paragraph);
        }
        return;
    }
    const QString text = block.text();
    const std::optional<ScriptRoleStyle> role = roleOf(text);
    // A stage direction changes only its font; the heading spaces are for headings alone.
    const QTextBlockFormat& wanted = role && isHeading(text) ? m_headingParagraph : m_paragraph;
    if (block.blockFormat() != wanted) {
        cursor.setPosition(block.position());
        cursor.setBlockFormat(wanted);
    }
    // Writing splits and merges fragments, so the runs to change are gathered first.
    struct Change {
        int start;
        int end;
        QTextCharFormat font;
    };
    QVarLengthArray<Change, 8> changes;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat current = fragment.charFormat();
        QTextCharFormat font = runFont(current, role);
        if (!fontPropertiesEqual(current, font))
            changes.append({ fragment.position(), fragment.position() + fragment.length(), std::move(font) });
    }
    // Merging a format moves no characters, so the gathered positions hold for the whole loop.
    for (const Change& change : changes) {
        cursor.setPosition(change.start);
        cursor.setPosition(change.end, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(change.font);
    }
}

// The character count includes the closing separator: "abc" counts 4 and its last position is 3.
// Since `to` is clamped to that, restyleAll can pass the count itself.
int ScriptStyler::restyle(QTextDocument& document, int from, int to) const
{
    QTextBlock block = document.findBlock(std::max(from, 0));
    const QTextBlock last = document.findBlock(std::clamp(to, 0, std::max(document.characterCount() - 1, 0)));
    if (!block.isValid())
        return 0;
    // Block numbers cost a tree walk each; the pass neither adds nor removes paragraphs, so the
    // count of blocks to visit is known before it starts.
    const int count = last.isValid() ? std::max(last.blockNumber() - block.blockNumber() + 1, 1) : -1;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // The count is at least 1, so a `to` before `from` still visits the first block. With no valid
    // last block it is −1, which `visited` never equals, and the loop runs to the end of the
    // document.
    int visited = 0;
    for (; block.isValid(); block = block.next()) {
        restyleBlock(cursor, block);
        ++visited;
        if (block == last || visited == count)
            break;
    }
    cursor.endEditBlock();
    return visited;
}

int ScriptStyler::restyleAll(QTextDocument& document) const
{
    return restyle(document, 0, document.characterCount());
}

// A field not compared here counts as no difference, so a setting that begins to affect fonts,
// paragraphs or colours belongs in this list.
bool ScriptStyler::sameLook(const PrompterSettings& a, const PrompterSettings& b)
{
    return a.fontSize == b.fontSize && a.fontFamily == b.fontFamily && a.fontFace == b.fontFace
        && a.lineSpacing == b.lineSpacing && a.layout.horizontal == b.layout.horizontal
        && a.layout.alignment == b.layout.alignment && a.textRed == b.textRed && a.textGreen == b.textGreen
        && a.textBlue == b.textBlue && a.noteStyle == b.noteStyle && a.headingStyle == b.headingStyle;
}

bool ScriptStyler::sameColours(const PrompterSettings& a, const PrompterSettings& b)
{
    auto colours = [](const ScriptRoleStyle& style) {
        return std::tuple(style.red, style.green, style.blue, style.backgroundOpacity);
    };
    return a.textRed == b.textRed && a.textGreen == b.textGreen && a.textBlue == b.textBlue
        && colours(a.noteStyle) == colours(b.noteStyle) && colours(a.headingStyle) == colours(b.headingStyle);
}

ScriptHighlighter::ScriptHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

void ScriptHighlighter::highlightBlock(const QString& text)
{
    // An empty line has nothing to colour.
    if (!m_styler || text.isEmpty())
        return;
    if (const std::optional<ScriptRoleStyle> role = m_styler->roleOf(text)) {
        const QTextCharFormat attributes = role->attributes(m_styler->baseFont(), 1);
        // Only the two colours are taken over; the role's font is already stored in the document
        // by restyleBlock.
        QTextCharFormat colours;
        colours.setForeground(attributes.foreground());
        colours.setBackground(attributes.background());
        setFormat(0, int(text.size()), colours);
        return;
    }
    QTextCharFormat colour;
    colour.setForeground(EditorStyle::textColour(m_styler->settings()));
    const QTextBlock block = currentBlock();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Fragment positions count from the start of the document, setFormat from the start of the
        // block: a fragment at 125 in a block at 120 is coloured from 5.
        if (fragment.isValid() && EditorStyle::showsAsTextColour(fragment.charFormat()))
            setFormat(fragment.position() - block.position(), fragment.length(), colour);
    }
}

} // namespace mirovane
