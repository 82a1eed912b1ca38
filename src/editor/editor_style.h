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
// A heading keeps its natural line height and gets 6 points above and 8 below.
QTextBlockFormat headingParagraph(const QTextBlockFormat& paragraph);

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

// The prompter's text colour at full opacity.
QColor textColour(const PrompterSettings& settings);

// Whether a stored foreground shows in the prompter's text colour: none at all, or one so light
// it stands for the default label colour.
bool showsAsTextColour(const QTextCharFormat& format);

} // namespace EditorStyle

} // namespace mirovane
