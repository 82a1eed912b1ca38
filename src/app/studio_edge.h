/*
 * Describes the edges at which the bar can sit and converts each to a fixed name, back from that
 * name, and to a translated title. The fixed name is the one that can be read back; the title is
 * for display.
 */
#pragma once

#include <QCoreApplication>
#include <QString>
#include <array>
#include <optional>

namespace mirovane {

// The window edge that carries the studio bar; the raw value is the case name.
enum class StudioEdge { bottom, top, left, right };

// An edge missing from this list would still have a name, but studioEdgeFromRaw() would not find
// it.
inline constexpr std::array<StudioEdge, 4> kAllStudioEdges { StudioEdge::bottom, StudioEdge::top, StudioEdge::left,
    StudioEdge::right };

inline QString rawValue(StudioEdge edge)
{
    switch (edge) {
    case StudioEdge::bottom:
        return QStringLiteral("bottom");
    case StudioEdge::top:
        return QStringLiteral("top");
    case StudioEdge::left:
        return QStringLiteral("left");
    case StudioEdge::right:
        return QStringLiteral("right");
    }
    return {};
}

// Exact names only.
inline std::optional<StudioEdge> studioEdgeFromRaw(const QString& raw)
{
    // Compares against rawValue() itself, so both directions share one spelling; an unknown name
    // gives nullopt rather than a default edge.
    for (const StudioEdge edge : kAllStudioEdges) {
        if (rawValue(edge) == raw)
            return edge;
    }
    return std::nullopt;
}

// Follows the installed translation, so studioEdgeFromRaw() cannot read it back: "Unten" gives
// nullopt.
inline QString title(StudioEdge edge)
{
    switch (edge) {
    case StudioEdge::bottom:
        return QCoreApplication::translate("StudioEdge", "Unten");
    case StudioEdge::top:
        return QCoreApplication::translate("StudioEdge", "Oben");
    case StudioEdge::left:
        return QCoreApplication::translate("StudioEdge", "Links");
    case StudioEdge::right:
        return QCoreApplication::translate("StudioEdge", "Rechts");
    }
    return {};
}

inline bool isVertical(StudioEdge edge)
{
    return edge == StudioEdge::left || edge == StudioEdge::right;
}

} // namespace mirovane
