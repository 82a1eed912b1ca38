#pragma once

#include "platform/file_chooser/file_chooser.h"

#include <optional>

namespace mirovane::test {

// Answers the panels with prepared choices and remembers what was asked.
class FakeFileChooser final : public platform::FileChooser {
public:
    QStringList filesToOpen; // empty answers like a cancelled panel
    QString saveAddress; // empty answers like a cancelled panel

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
        return saveAddress;
    }
};

} // namespace mirovane::test
