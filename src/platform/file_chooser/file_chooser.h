#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace mirovane::platform {

// The open and save panels, so that tests can answer them.
class FileChooser {
public:
    enum class FileType {
        plainText,
        richText,
        wavAudio,
        mp3Audio,
        movie, // QuickTime
    };

    virtual ~FileChooser() = default;

    // The chosen files in the panel's order; empty when the panel was cancelled.
    virtual QStringList chooseFilesToOpen(const QList<FileType>& allowed) = 0;
    // The chosen address; empty when the panel was cancelled.
    virtual QString chooseSaveFile(FileType type, const QString& suggestedName) = 0;
};

} // namespace mirovane::platform
