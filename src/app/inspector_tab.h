#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mirovane {

// The inspector's tabs; the raw value is also the tab's label.
enum class InspectorTab { text, speech, notch };

inline constexpr std::array<InspectorTab, 3> kAllInspectorTabs { InspectorTab::text, InspectorTab::speech,
    InspectorTab::notch };

inline QString rawValue(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::text:
        return QStringLiteral("Text");
    case InspectorTab::speech:
        return QStringLiteral("Sprache");
    case InspectorTab::notch:
        return QStringLiteral("Notch");
    }
    return {};
}

// Exact and case-sensitive: "text" is no tab.
inline std::optional<InspectorTab> inspectorTabFromRaw(const QString& raw)
{
    for (const InspectorTab tab : kAllInspectorTabs) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

} // namespace mirovane
