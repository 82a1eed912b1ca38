#pragma once

#include "model/attributed_text.h"

namespace mirovane {

// A script's rich text in reading form, by the same line rules as ChapterDocument: stage
// directions leave no line, a chapter heading keeps only its title (with the title's own
// formats), every other line stays as it is with its formats. The line feeds between rendered
// lines carry no formats. The plain text of the result equals ChapterDocument(rich.text).text.
namespace RichScript {

AttributedText rendered(const AttributedText& rich);

} // namespace RichScript

} // namespace mirovane
