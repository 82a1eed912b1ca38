#pragma once

#include "model/library.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>

namespace mirovane {

// Turns Markdown and plain-text files dropped into the folder "Inbox" beside the library file
// into scripts (a new one, or a new version of the script with the same title), selects the
// last, and moves each file into "Inbox/Importiert" under a time-stamped name. Started once and
// then watches the folder until the application ends. Main thread.
class InboxImporter : public QObject {
    Q_OBJECT

public:
    // What the import needs of the application model; every change goes through these.
    struct Target {
        // The model that the callbacks reach; once it is gone an import does nothing.
        QPointer<QObject> owner;
        std::function<Library()> library;
        // Appends a script, selects it and saves.
        std::function<void(const QString& title, const QString& text)> add;
        // Selects the script with this id and saves.
        std::function<void(const QUuid& id)> select;
        // Replaces the selected script's text, drops its rich text and saves.
        std::function<void(const QString& text)> updateText;
        // The one-line status shown to the user.
        std::function<void(const QString& message)> setStorageMessage;
    };

    // The application's one importer, owned by the application object.
    static InboxImporter& shared();
    // The README that the inbox keeps for its users.
    static QString readmeText();

    explicit InboxImporter(
        QObject* parent = nullptr, std::chrono::milliseconds debounce = std::chrono::milliseconds(600));

    // The time that stamps imported files; the local wall clock unless a test sets another.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    // Creates the inbox with "Importiert" and the README beside `libraryFile`, begins watching
    // and imports at once. Does nothing once watching; when the folder cannot be watched
    // nothing happens and a later call tries again.
    void start(const QString& libraryFile, Target target);
    bool isWatching() const { return m_watching; }
    QString folder() const { return m_folder; }

    // Imports once the folder has been quiet for the debounce interval.
    void scheduleImport();
    bool isImportScheduled() const { return m_pending.isActive(); }
    // Imports every candidate now.
    void importPending();

private:
    bool importFile(const QString& path, const QString& fileName, const QString& baseName, QString& title);
    bool targetAvailable() const;

    QString m_folder;
    Target m_target;
    QFileSystemWatcher m_watcher;
    QTimer m_pending;
    bool m_watching = false;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};

} // namespace mirovane
