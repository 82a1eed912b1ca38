#pragma once

#include <QString>
#include <QtGlobal>

namespace mirovane {

// A range of UTF-16 code units in a QString, the unit every offset of the reading text uses.
struct TextRange {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool contains(qsizetype offset) const { return offset >= location && offset < end(); }
    bool intersects(const TextRange& other) const { return location < other.end() && other.location < end(); }
    bool operator==(const TextRange&) const = default;

    QString toString() const;
};

} // namespace mirovane
