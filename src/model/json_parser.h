#pragma once

#include <QByteArray>
#include <QJsonValue>

namespace mirovane {

// A strict JSON reader for the library file (RFC 8259): valid UTF-8 only, no control characters
// inside strings, no trailing garbage, numbers that fit a double. Nesting depth and the number of
// values are limited, so that hostile input fails with an Error (domain "Mirovane.Library", code
// notJson) instead of exhausting the stack or memory. A leading UTF-8 byte-order mark is skipped.
// Duplicate members keep the last value.
class JsonParser {
public:
    static constexpr int maximumDepth = 512;
    static constexpr qsizetype maximumValues = 2'000'000;

    static QJsonValue parse(const QByteArray& bytes);
};

} // namespace mirovane
