#pragma once

#include "model/attributed_text.h"

#include <QByteArray>

class QTextDocument;

namespace mirovane {

// Writes plain, standard RTF (Windows-1252 with \u escapes, a font and a colour table) that
// RtfReader, word processors and Cocoa's text system read back with the same text and the same
// font family and size, bold, italic, underline, strikethrough, foreground and background colour.
// Characters without a font family are written in the first table font, "Helvetica"; colours
// lose their alpha, and sizes are kept to half points.
namespace RtfWriter {

QByteArray write(const AttributedText& text);
QByteArray write(const QTextDocument& document);

} // namespace RtfWriter

} // namespace mirovane
