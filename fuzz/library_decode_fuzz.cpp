#include "model/error.h"
#include "model/json_equal.h"
#include "model/json_parser.h"
#include "model/json_writer.h"
#include "model/library_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace mirovane;

namespace {

[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace

// Arbitrary bytes either fail with an Error or give a library whose written form reads back
// equal and is written again byte for byte the same. Any JSON the reader takes is also written
// and read back equal, so the writer is exercised beyond the library's own shapes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    try {
        const QJsonValue value = JsonParser::parse(bytes);
        const QByteArray written = JsonWriter::write(value);
        if (!sameJson(JsonParser::parse(written), value))
            broken("JSON written and read back differs");
    } catch (const Error&) {
    }

    Library library;
    try {
        library = LibraryFile::decode(bytes);
    } catch (const Error&) {
        return 0;
    }
    try {
        const QByteArray encoded = LibraryFile::encode(library);
        const Library again = LibraryFile::decode(encoded);
        if (!(again == library))
            broken("library encoded and decoded differs");
        if (LibraryFile::encode(again) != encoded)
            broken("second encoding gives other bytes");
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        broken("a decoded library failed to encode or decode again");
    }
    return 0;
}
