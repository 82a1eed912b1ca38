#include "model/chapter_document.h"
#include "model/error.h"
#include "model/rich_script.h"
#include "model/rtf_reader.h"
#include "model/rtf_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Runs must be sorted, disjoint, non-empty and inside the text, or the layout reads out of range.
void checkRuns(const mirovane::AttributedText& text)
{
    qsizetype end = 0;
    for (const auto& run : text.runs) {
        if (run.length <= 0 || run.start < end || run.start + run.length > text.size())
            std::abort();
        end = run.start + run.length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const mirovane::AttributedText text = mirovane::RtfReader::read(bytes);
        checkRuns(text);
        // Whatever was read must survive our own writer unchanged.
        const mirovane::AttributedText again = mirovane::RtfReader::read(mirovane::RtfWriter::write(text));
        if (again.text != text.text)
            std::abort();
        const mirovane::AttributedText rendered = mirovane::RichScript::rendered(text);
        checkRuns(rendered);
        if (rendered.text != mirovane::ChapterDocument(text.text).text)
            std::abort();
    } catch (const mirovane::Error&) {
    }
    return 0;
}
