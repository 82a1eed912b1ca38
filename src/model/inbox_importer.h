#pragma once

#include "model/chapter_document.h"
#include "model/library.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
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
// last, and moves each file into "Inbox/Importiert" under a time-stamped name. A file leaves the
// inbox only once the library holding it is on disk, so a crash or a failed save never loses
// it; taking it again later finds its script by title. Started once and then watches the folder
// until the application ends. Main thread.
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
        // Puts a whole library back (the state before a pass whose save failed).
        std::function<void(const Library& library)> setLibrary;
        // False while saving is locked: then nothing is taken from the inbox.
        std::function<bool()> writable;
        // Writes the library at once; true once it is on disk.
        std::function<bool()> save;
        // The one-line status shown to the user.
        std::function<void(const QString& message)> setStorageMessage;
    };

    // The application's one importer, owned by the application object.
    static InboxImporter& shared();
    // The README that the inbox keeps for its users.
    static QString readmeText();

    // Larger script files stay in the inbox: far below what the library file may hold, and far
    // above any script read aloud (some 600 000 words). Showing a script costs about half a second
    // per MiB on the main thread, so the limit also bounds that wait.
    static constexpr qint64 maximumFileSize = qint64(4) * 1024 * 1024;

    // `quiet`: how long a file's size and modification time must have stood still before it is
    // taken, so that a file still being written is not imported half-way. A file written within
    // the last minute and not moved since may belong to a writer that pauses (a program saving in
    // parts, a copy over a slow link): it must stand still for `recentQuiet`. A file renamed in
    // after it was written needs only `quiet`, and one last written over a minute ago none.
    explicit InboxImporter(QObject* parent = nullptr,
        std::chrono::milliseconds debounce = std::chrono::milliseconds(600),
        std::chrono::milliseconds quiet = std::chrono::milliseconds(600),
        std::chrono::milliseconds recentQuiet = std::chrono::milliseconds(3000));

    // The time that stamps imported files; the local wall clock unless a test sets another.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The monotonic clock that times how long a file stood still; tests put their own here.
    void setElapsedClock(std::function<qint64()> elapsedMilliseconds) { m_elapsed = std::move(elapsedMilliseconds); }

    // Creates the inbox with "Importiert" and the README beside `libraryFile`, begins watching
    // and imports at once. Does nothing once watching; when the folder cannot be watched
    // nothing happens and a later call tries again.
    void start(const QString& libraryFile, Target target);
    bool isWatching() const { return m_watching; }
    QString folder() const { return m_folder; }

    // Imports once the folder has been quiet for the debounce interval.
    void scheduleImport();
    bool isImportScheduled() const { return m_pending.isActive() || m_recheck.isActive(); }
    // Imports every candidate now.
    void importPending();

    // The name under "Importiert": the stamp, a blank and the file's name, its middle cut so that
    // the whole fits the file-name limit of 255 bytes.
    static QString stampedName(const QString& stamp, const QString& fileName);

private:
    // What a file looked like when it was last seen: size, modification time and when (monotonic).
    struct Observation {
        qint64 size = 0;
        QDateTime modified;
        qint64 seenAt = 0;
    };
    // A file read and split, ready to become a script.
    struct Ready {
        QFileInfo entry;
        // As listed, before the file was read.
        qint64 size = 0;
        QDateTime modified;
        ScriptImport::Result split;
    };
    bool settled(const QFileInfo& entry);
    // Applies the files and saves at once; on a failed save puts the library back.
    bool take(const QList<Ready>& files);
    bool targetAvailable() const;

    QString m_folder;
    Target m_target;
    QFileSystemWatcher m_watcher;
    QTimer m_pending;
    // Looks again while a candidate is still changing.
    QTimer m_recheck;
    std::chrono::milliseconds m_quiet;
    std::chrono::milliseconds m_recentQuiet;
    QElapsedTimer m_clock;
    std::function<qint64()> m_elapsed = [this] { return m_clock.elapsed(); };
    QHash<QString, Observation> m_changing;
    // Files taken but not moved away: skipped until they change, or they would be applied again.
    // Kept in a file beside the library, so that a restart does not apply them again either.
    QHash<QString, Observation> m_stuck;
    QString m_stuckRecord;
    void loadStuck();
    bool moveToImported(const QString& source, const QString& fileName) const;
    // False when the record could not be written whole.
    bool storeStuck() const;
    bool m_watching = false;
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTime(); };
};

} // namespace mirovane
