#pragma once

#include "model/prompter_settings.h"
#include "model/script_role_style.h"

#include <QFont>
#include <QSyntaxHighlighter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <optional>

class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace mirovane {

// The styling pass over the editor's document. Stored formats: every run gets the base font
// with only its own bold and italic, every paragraph the prompter's spacing and alignment, and
// heading and stage-direction lines the font of their role. Display colours come from the
// highlighter below and are never stored. Writes are made only where a value differs, so a
// second pass over unchanged text writes nothing.
class ScriptStyler {
public:
    ScriptStyler() = default;
    // `scale` shrinks the font, line spacing and heading spaces below the settings' own, for
    // scripts too tall to lay out at full size.
    explicit ScriptStyler(const PrompterSettings& settings, double scale = 1.0);

    const PrompterSettings& settings() const { return m_settings; }
    double scale() const { return m_scale; }
    // The font size the editor shows, the settings' own times the scale.
    double displayFontSize() const { return m_settings.fontSize * m_scale; }
    const QFont& baseFont() const { return m_baseFont; }
    const QTextBlockFormat& paragraph() const { return m_paragraph; }

    // The role style of a line, or none for an ordinary line.
    std::optional<ScriptRoleStyle> roleOf(const QString& line) const;
    bool isHeading(const QString& line) const;

    // Restyles the blocks that hold [from, to] (positions of the document); returns the number
    // of blocks visited.
    int restyle(QTextDocument& document, int from, int to) const;
    int restyleAll(QTextDocument& document) const;

    // The font a run of the block should have: the role font on a role line, else the base
    // font with the run's bold and italic.
    QTextCharFormat runFont(const QTextCharFormat& current, const std::optional<ScriptRoleStyle>& role) const;
    // The format for text typed next after `current`.
    QTextCharFormat typingFormat(const QTextCharFormat& current) const;

    // Whether two settings give the same stored styling and colours.
    static bool sameLook(const PrompterSettings& a, const PrompterSettings& b);
    // Whether two settings give the same display colours.
    static bool sameColours(const PrompterSettings& a, const PrompterSettings& b);

private:
    void restyleBlock(QTextCursor& cursor, const QTextBlock& block) const;

    PrompterSettings m_settings;
    double m_scale = 1.0;
    QFont m_baseFont;
    QTextBlockFormat m_paragraph;
    QTextBlockFormat m_headingParagraph;
};

// The display colours: uncoloured text (or text so light it stands for the label colour) in the
// prompter's text colour, role lines in their role colour on their role background.
class ScriptHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit ScriptHighlighter(QTextDocument* document);
    void setStyler(const ScriptStyler* styler) { m_styler = styler; }

protected:
    void highlightBlock(const QString& text) override;

private:
    const ScriptStyler* m_styler = nullptr;
};

} // namespace mirovane
