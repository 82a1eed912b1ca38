/*
 * Shows Qt file dialogs over the active window and returns the chosen paths, or an empty result
 * after a cancel. Both methods take their name filters from filterFor, and saving adds the
 * matching suffix from suffixFor, so a new file type needs an entry in both. Opening also cuts the
 * filter strings apart again and so depends on their form.
 */
#include "platform/file_chooser/dialog_file_chooser.h"

#include <QApplication>
#include <QFileDialog>

namespace mirovane::platform {

namespace {

QString filterFor(FileChooser::FileType type)
{
    switch (type) {
    case FileChooser::FileType::plainText:
        return QStringLiteral("Text (*.txt *.text *.md *.markdown)");
    case FileChooser::FileType::richText:
        return QStringLiteral("RTF (*.rtf)");
    case FileChooser::FileType::wavAudio:
        return QStringLiteral("WAV (*.wav)");
    case FileChooser::FileType::mp3Audio:
        return QStringLiteral("MP3 (*.mp3)");
    case FileChooser::FileType::movie:
        return QStringLiteral("QuickTime-Film (*.mov)");
    }
    return {};
}

QString suffixFor(FileChooser::FileType type)
{
    switch (type) {
    case FileChooser::FileType::plainText:
        return QStringLiteral("txt");
    case FileChooser::FileType::richText:
        return QStringLiteral("rtf");
    case FileChooser::FileType::wavAudio:
        return QStringLiteral("wav");
    case FileChooser::FileType::mp3Audio:
        return QStringLiteral("mp3");
    case FileChooser::FileType::movie:
        return QStringLiteral("mov");
    }
    return {};
}

} // namespace

QStringList DialogFileChooser::chooseFilesToOpen(const QList<FileType>& allowed)
{
    QStringList patterns;
    QStringList filters;
    for (const FileType type : allowed) {
        const QString filter = filterFor(type);
        filters.append(filter);
        // Cuts out what stands between the brackets: "RTF (*.rtf)" gives "*.rtf". A filter must
        // therefore end with its closing bracket and have no earlier opening one in its label.
        const qsizetype open = filter.indexOf(QLatin1Char('('));
        patterns.append(filter.mid(open + 1, filter.size() - open - 2));
    }
    // The combined entry goes first because the dialog starts with the first filter.
    if (allowed.size() > 1)
        filters.prepend(QStringLiteral("Text und RTF (%1)").arg(patterns.join(QLatin1Char(' '))));
    return QFileDialog::getOpenFileNames(
        QApplication::activeWindow(), QString(), QString(), filters.join(QStringLiteral(";;")));
}

QString DialogFileChooser::chooseSaveFile(FileType type, const QString& suggestedName)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(filterFor(type));
    // Added only when the typed name has no suffix: "notes" becomes "notes.txt" for plain text,
    // while "notes.md" stays.
    dialog.setDefaultSuffix(suffixFor(type));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace mirovane::platform
