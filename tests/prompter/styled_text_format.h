#pragma once

#include "prompter/styled_text.h"

#include <QTextCharFormat>
#include <QTextLayout>

namespace mirovane::test {

// The merged format of the character at `position`, in list order as the layout merges them.
inline QTextCharFormat formatAt(const StyledText& text, qsizetype position)
{
    QTextCharFormat merged;
    for (const QTextLayout::FormatRange& range : text.formats) {
        if (range.start <= position && position < range.start + range.length)
            merged.merge(range.format);
    }
    return merged;
}

} // namespace mirovane::test
