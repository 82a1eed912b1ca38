#pragma once

#include "platform/file_chooser/file_chooser.h"

namespace mirovane::platform {

// Modal file dialogs over the active window.
class DialogFileChooser final : public FileChooser {
public:
    QStringList chooseFilesToOpen(const QList<FileType>& allowed) override;
    QString chooseSaveFile(FileType type, const QString& suggestedName) override;
};

} // namespace mirovane::platform
