#pragma once

#include "model/attributed_text.h"

#include <QByteArrayView>

namespace mirovane {

// Reads RTF as word processors, WordPad and Cocoa's text system write it into the plain text
// and the character formats of an AttributedText: font family and size, bold, italic, underline,
// strikethrough, foreground and background colour. Paragraph and section breaks become "\n",
// \line becomes U+2028 and \tab a tab; destinations and control words it does not know are
// skipped. Every font size is set (12 points where the RTF names none, as RTF defines).
namespace RtfReader {

// Error domain of the reader; code 1: the bytes are not RTF at all.
inline constexpr auto errorDomain = "RTF";

// Throws Error when the bytes do not begin as RTF. Damaged RTF (unbalanced groups, a cut-off
// end, nonsense parameters) gives the text that could be recovered, never an error.
AttributedText read(QByteArrayView rtf);

} // namespace RtfReader

} // namespace mirovane
