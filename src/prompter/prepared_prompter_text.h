#pragma once

#include "app/speech_scroll_plan.h"
#include "model/chapter_document.h"
#include "model/prompter_settings.h"
#include "model/script_role_style.h"
#include "model/text_range.h"
#include "prompter/prompter_text_layout.h"
#include "prompter/rich_text_runs.h"
#include "prompter/styled_text.h"
#include "speech/speech_follower.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

namespace mirovane {

// The selected script laid out for the prompter with everything the canvas measures against:
// the text's length along the reading direction, every non-blank line, every chapter start and
// the script's words. prepare() rebuilds only when an input that shapes the layout has changed,
// so calling it every frame is cheap.
class PreparedPrompterText {
public:
    struct LinePosition {
        TextRange range;
        QRectF rect; // x and width of the line's used area, y and height of its fragment
        bool operator==(const LinePosition&) const = default;
    };
    struct ChapterPosition {
        qsizetype start = 0;
        double position = 0; // along the reading direction
        bool operator==(const ChapterPosition&) const = default;
    };

    // The ticker's one endless line.
    static constexpr double horizontalWidth = 10'000'000.0;

    // Without a renderer the rich text is read with the RTF codec and rendered by RichScript.
    explicit PreparedPrompterText(RichTextRenderer richRenderer = {});

    // Lays the document out for a viewport of the given width when the document (text, chapters,
    // headings), the rich text, a setting that shapes the layout or the width has changed; true
    // when it rebuilt.
    bool prepare(const PrompterSettings& settings, const ChapterDocument& document,
        const std::optional<QByteArray>& richText, double viewportWidth);

    // The font of the prompter text: the face `fontFace`, else the regular face of
    // `fontFamily`, else the system font in semibold, each at `fontSize`.
    static QFont baseFont(const PrompterSettings& settings);

    // The height a plain layout gives one line in `font`.
    static double defaultLineHeight(const QFont& font);

    // The width the text is laid out at for a viewport width.
    static double layoutWidth(const PrompterSettings& settings, double viewportWidth);

    const QList<SpeechFollower::Word>& followWords() const { return followWords_; }
    const QList<LinePosition>& linePositions() const { return linePositions_; }
    // The same lines as speech following measures them, made once per layout rather than at
    // every spoken word.
    const QList<SpeechScrollPlan::Line>& scrollPlanLines() const { return scrollPlanLines_; }
    const PrompterTextLayout* textLayout() const { return textLayout_.get(); }
    const QList<ChapterPosition>& chapterPositions() const { return chapterPositions_; }
    const QString& attributed() const { return attributed_.string; }
    qsizetype length() const { return attributed_.string.size(); }
    double textHeight() const { return textHeight_; }
    double cachedWidth() const { return cachedWidth_; }
    int builds() const { return builds_; }

    // The font, colour and paragraph style of the built text, for tests and the notch.
    const StyledText& attributedText() const { return attributed_; }

private:
    // The settings that shape the layout; the others (speed, highlight, countdown, …) do not
    // lay the text out again.
    struct LayoutSettings {
        bool horizontal = false;
        QString alignment;
        double textWidth = 0;
        double fontSize = 0;
        QString fontFamily;
        QString fontFace;
        double lineSpacing = 0;
        double textRed = 0;
        double textGreen = 0;
        double textBlue = 0;
        double textOpacity = 0;
        ScriptRoleStyle headingStyle;
        bool showChapterHeadings = true;

        explicit LayoutSettings(const PrompterSettings& settings);
        bool operator==(const LayoutSettings&) const = default;
    };

    void build(
        const PrompterSettings& settings, const ChapterDocument& document, const std::optional<QByteArray>& richText);
    void applyRichText(const QByteArray& rtf, const QFont& baseFont, const PrompterSettings& settings);

    RichTextRenderer richRenderer_;

    QList<SpeechFollower::Word> followWords_;
    QList<LinePosition> linePositions_;
    QList<SpeechScrollPlan::Line> scrollPlanLines_;
    std::shared_ptr<const PrompterTextLayout> textLayout_;
    QList<ChapterPosition> chapterPositions_;
    std::optional<QByteArray> cachedRich_;
    ChapterDocument cachedDocument_;
    std::optional<LayoutSettings> cachedSettings_;
    double cachedWidth_ = 0;
    StyledText attributed_;
    double textHeight_ = 0;
    int builds_ = 0;
};

} // namespace mirovane
