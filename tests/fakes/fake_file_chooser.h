#pragma once

#include "platform/file_chooser/file_chooser.h"

#include <functional>
#include <optional>
#include <utility>

namespace mirovane::test {

// Answers the panels with prepared choices and remembers what was asked.
class FakeFileChooser final : public platform::FileChooser {
public:
    QStringList filesToOpen; // empty answers like a cancelled panel
    QString saveAddress; // empty answers like a cancelled panel
    // Runs while the save panel is open, as the events of a real panel's own loop do.
    std::function<void()> whileSavePanelOpen;
    int savePanels = 0;

    QList<FileType> lastOpenTypes;
    std::optional<FileType> lastSaveType;
    QString lastSuggestedName;

    QStringList chooseFilesToOpen(const QList<FileType>& allowed) override
    {
        lastOpenTypes = allowed;
        return filesToOpen;
    }

    QString chooseSaveFile(FileType type, const QString& suggestedName) override
    {
        lastSaveType = type;
        lastSuggestedName = suggestedName;
        ++savePanels;
        if (whileSavePanelOpen)
            std::exchange(whileSavePanelOpen, {})();
        return saveAddress;
    }
};

} // namespace mirovane::test
