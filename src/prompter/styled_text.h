#pragma once

#include "model/text_range.h"

#include <QList>
#include <QString>
#include <QTextLayout>
#include <utility>

namespace mirovane {

// How the lines of one paragraph are set. A limit of 0 means no limit.
struct ParagraphStyle {
    enum class Alignment { left, center, right, justified };

    Alignment alignment = Alignment::left;
    double lineSpacing = 0.0; // added below every line
    double minimumLineHeight = 0.0;
    double maximumLineHeight = 0.0;
    double spacingBefore = 0.0;
    double spacingAfter = 0.0;

    bool operator==(const ParagraphStyle&) const = default;
};

// A string with character formats and paragraph styles, the input of PrompterTextLayout.
// Character formats are merged in list order, so a later range overrides an earlier one where
// they overlap. A paragraph takes the last paragraph style whose range holds its first
// character, else `paragraph`.
struct StyledText {
    QString string;
    QList<QTextLayout::FormatRange> formats;
    ParagraphStyle paragraph;
    QList<std::pair<TextRange, ParagraphStyle>> paragraphStyles;
};

} // namespace mirovane
