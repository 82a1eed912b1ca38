#pragma once

#include "model/attributed_text.h"
#include "model/prompter_settings.h"

#include <QFont>
#include <QSizeF>
#include <QTextBlockFormat>

namespace mirovane {

// The editor's styling rules, free of any view: the base font, the paragraph formats, the inset
// that reproduces the prompter's text column, and the stored form of the text.
namespace EditorStyle {

// Rich-text sizes are stored relative to this base, whatever the prompter's font size.
inline constexpr double storedBaseSize = 15.0;

QFont baseFont(const PrompterSettings& settings);

// Spacing and alignment of an ordinary paragraph. `lineHeight` is the base font's own line
// height; a negative line spacing fixes every line at lineHeight + spacing, never below half the
// font size.
QTextBlockFormat paragraph(const PrompterSettings& settings, double lineHeight);
// A heading keeps its natural line height and gets 6 points above and 8 below, times `scale`
// (the display scale below).
QTextBlockFormat headingParagraph(const QTextBlockFormat& paragraph, double scale = 1.0);

// The base font's line height as the text layout measures it.
double lineHeight(const QFont& font);

// The horizontal and vertical inset of the text inside an editor `width` wide that reproduces
// the column of a window `referenceWidth` wide (negative: none given, the editor's own width).
QSizeF textInset(const PrompterSettings& settings, double width, double referenceWidth = -1);

// A copy in which every run that names a size is scaled from the Qt size of `fontSize` (a size
// of the settings, in device-independent pixels) to the stored base
// (rounded to whole points, halves away from zero) and every run without one gets the base;
// weights become bold or regular.
AttributedText storageCopy(const AttributedText& text, double fontSize);

// Qt's document layout never finishes a document taller than its fixed-point limit (INT_MAX / 256,
// about 8.39 million pixels): past it, every line looks for a next page that never comes. The
// editor keeps its estimate of a script's height under this, with room for what the estimate
// does not see (kerning, fallback fonts, rounding).
inline constexpr double tallestDocument = 6'000'000;

// The settings the editor shows with at `scale`: font size and line spacing scaled by it.
PrompterSettings displaySettings(const PrompterSettings& settings, double scale);

// An upper estimate of the height of `text` (paragraphs split at line breaks) in the editor at
// `scale`, laid out in a column `width` wide: every paragraph wrapped at word boundaries,
// words wider than the column anywhere, each character at the wider of its regular and bold
// advance, role lines at their role's size.
double estimatedHeight(const QString& text, const PrompterSettings& settings, double width, double scale);

// The largest scale, at most 1, at which the estimated height of `text` stays under
// tallestDocument; a multiple of 1/256, never below 1/256. At 1 the editor shows the prompter's
// own size; only scripts that would stall the layout are shown smaller.
double displayScale(const QString& text, const PrompterSettings& settings, double width);

// The prompter's text colour at full opacity.
QColor textColour(const PrompterSettings& settings);

// Whether a stored foreground shows in the prompter's text colour: none at all, or one so light
// it stands for the default label colour.
bool showsAsTextColour(const QTextCharFormat& format);

} // namespace EditorStyle

} // namespace mirovane
