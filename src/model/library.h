#pragma once

#include "model/prompter_settings.h"
#include "model/script.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace mirovane {

// The persisted document: every script and every prompter setting.
struct Library {
    int version = 1;
    QList<Script> scripts;
    std::optional<QUuid> selectedID;
    PrompterSettings settings;

    bool operator==(const Library&) const = default;

    QJsonObject toJson() const;
    static Library fromJson(const QJsonObject& object); // throws Error (missing member, wrong type, …)
};

} // namespace mirovane
