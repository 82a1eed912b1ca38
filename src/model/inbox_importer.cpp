#include "model/inbox_importer.h"

#include "model/chapter_document.h"
#include "model/whole_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace mirovane {

namespace {

const QString kImportedFolder = QStringLiteral("Importiert");
const QString kReadmeName = QStringLiteral("README.md");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");
// The longest file name, in bytes, that Linux file systems take.
constexpr qsizetype kMaximumNameBytes = 255;

// One line each, exactly as the users read them.
const char* const kReadmeLines[] = {
    "# Mirovane · Ablagefach (Inbox)",
    "",
    "Lege hier eine `.md`- oder `.txt`-Datei ab (UTF-8). Mirovane übernimmt sie sofort als",
    "neues Skript, wählt es aus und verschiebt die Datei nach `Importiert/`. Gibt es schon ein Skript",
    "mit demselben Titel, wird dessen Text ersetzt (neue Fassung). Läuft die App nicht, passiert das",
    "beim nächsten Start. `library.json` nebenan nie direkt bearbeiten, die laufende",
    "App überschreibt sie.",
    "",
    "## Aufbau einer Datei",
    "",
    "```",
    "# Titel des Skripts            ← optional, erste Zeile; sonst zählt der Dateiname",
    "                                (leere Zeile)",
    "## Einstieg                     ← Kapitelüberschrift: wird groß angezeigt, NICHT vorgelesen,",
    "                                  NICHT von der Sprachverfolgung erwartet; Kapitel sind per",
    "                                  Taste/Fernbedienung anspringbar",
    "Erster Absatz des Lauftexts.    ← normaler Text: wird angezeigt und vorgelesen",
    "",
    "Zweiter Absatz.                 ← leere Zeile = Absatz, bleibt als Abstand sichtbar",
    "",
    "> Kamera wechseln, lächeln      ← Regiehinweis: nur im Editor sichtbar, nicht im Lauftext,",
    "                                  nicht vorgelesen, nicht in der Sprachverfolgung",
    "## Hauptteil",
    "…",
    "```",
    "",
    "## Regeln für gute Lauftexte",
    "",
    "- Ein Gedanke pro Absatz, kurze Sätze; der Text läuft in großer Schrift, lange Zeilen brechen um.",
    // One line, split only for the source's width.
    ("- Zahlen so schreiben, wie sie gesprochen werden („zweitausendsechsundzwanzig“ oder „2026“, beides erkennt die "
     "Verfolgung)."),
    "- Keine Markdown-Auszeichnung außer `#`, `##`, `>`: `**fett**`, Listen oder Links landen wörtlich im Text.",
    "- Umlaute und ß als echte Zeichen, keine Ersatzschreibweisen.",
    "- Text vor der ersten `##`-Überschrift wird zum Kapitel „Anfang“.",
};

bool isCandidate(const QFileInfo& entry)
{
    // Only regular files: a folder or a link named "x.md" is no script.
    if (!entry.isFile() || entry.isSymLink() || entry.isHidden())
        return false;
    const QString suffix = entry.suffix().toLower();
    if (suffix != QLatin1String("md") && suffix != QLatin1String("markdown") && suffix != QLatin1String("txt"))
        return false;
    return entry.fileName().toLower() != QLatin1String("readme.md");
}

// Strict: a file in another encoding is left alone rather than imported with broken letters.
std::optional<QString> readUtf8(const QString& path, bool& tooLarge)
{
    const WholeFile::Read read = WholeFile::read(path, InboxImporter::maximumFileSize);
    if (!read.bytes) {
        tooLarge = read.failure.kind == WholeFile::Failure::tooLarge;
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(*read.bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString quoted(const QString& fileName)
{
    return QStringLiteral("„%1“").arg(fileName);
}

// Titles match when they are the same characters, whichever way their accents are composed.
bool sameTitle(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

InboxImporter& InboxImporter::shared()
{
    static QPointer<InboxImporter> instance;
    if (!instance)
        instance = new InboxImporter(QCoreApplication::instance());
    return *instance;
}

QString InboxImporter::readmeText()
{
    QStringList lines;
    for (const char* line : kReadmeLines)
        lines.append(QString::fromUtf8(line));
    return lines.join(QLatin1Char('\n'));
}

QString InboxImporter::stampedName(const QString& stamp, const QString& fileName)
{
    const QString prefix = stamp + QLatin1Char(' ');
    if ((prefix + fileName).toUtf8().size() <= kMaximumNameBytes)
        return prefix + fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    const QString base = fileName.left(fileName.size() - extension.size());
    const QString cut = QStringLiteral("…");
    const qsizetype budget = kMaximumNameBytes - (prefix + cut + extension).toUtf8().size();

    // Whole characters only: the cut never splits a letter from its accent or a surrogate pair.
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, base);
    for (qsizetype at = 0; at >= 0; at = finder.toNextBoundary())
        bounds.append(at);
    const auto bytes = [&](qsizetype from, qsizetype to) { return base.mid(from, to - from).toUtf8().size(); };
    qsizetype head = 0;
    for (const qsizetype at : bounds) {
        if (bytes(0, at) > budget / 2)
            break;
        head = at;
    }
    const qsizetype left = budget - bytes(0, head);
    qsizetype tail = base.size();
    for (auto at = bounds.crbegin(); at != bounds.crend(); ++at) {
        if (*at < head || bytes(*at, base.size()) > left)
            break;
        tail = *at;
    }
    return prefix + base.left(head) + cut + base.mid(tail) + extension;
}

InboxImporter::InboxImporter(QObject* parent, std::chrono::milliseconds debounce, std::chrono::milliseconds quiet,
    std::chrono::milliseconds recentQuiet)
    : QObject(parent)
    , m_quiet(quiet)
    , m_recentQuiet(std::max(quiet, recentQuiet))
{
    m_clock.start();
    m_pending.setSingleShot(true);
    // Not early: a file renamed in is then always older than the quiet interval at the pass.
    m_pending.setTimerType(Qt::PreciseTimer);
    m_pending.setInterval(debounce);
    connect(&m_pending, &QTimer::timeout, this, &InboxImporter::importPending);
    m_recheck.setSingleShot(true);
    m_recheck.setTimerType(Qt::PreciseTimer);
    m_recheck.setInterval(std::max(quiet, std::chrono::milliseconds(50)));
    connect(&m_recheck, &QTimer::timeout, this, &InboxImporter::importPending);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &InboxImporter::scheduleImport);
}
bool InboxImporter::moveToImported(const QString& source, const QString& fileName) const
{
    const QDir imported(QDir(m_folder).filePath(kImportedFolder));
    imported.mkpath(QStringLiteral("."));
    const QString destination = imported.filePath(stampedName(m_now().toString(kStampFormat), fileName));
    QFile::remove(destination);
    return QFile::rename(source, destination);
}

void InboxImporter::loadStuck()
{
    const WholeFile::Read record = WholeFile::read(m_stuckRecord, 1024 * 1024);
    if (!record.bytes)
        return;
    const QJsonObject entries = QJsonDocument::fromJson(*record.bytes).object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        const QJsonValue size = entry.value(QLatin1String("size"));
        const QJsonValue modified = entry.value(QLatin1String("modified"));
        if (!size.isDouble() || !modified.isDouble())
            continue;
        m_stuck.insert(it.key(),
            { qint64(size.toDouble()), QDateTime::fromMSecsSinceEpoch(qint64(modified.toDouble())), 0 });
    }
}

bool InboxImporter::storeStuck() const
{
    if (m_stuckRecord.isEmpty())
        return true;
    if (m_stuck.isEmpty())
        return QFile::remove(m_stuckRecord) || !QFileInfo::exists(m_stuckRecord);
    QJsonObject entries;
    for (auto it = m_stuck.constBegin(); it != m_stuck.constEnd(); ++it) {
        entries.insert(it.key(),
            QJsonObject { { QStringLiteral("size"), double(it->size) },
                { QStringLiteral("modified"), double(it->modified.toMSecsSinceEpoch()) } });
    }
    return !WholeFile::replace(m_stuckRecord, QJsonDocument(entries).toJson(QJsonDocument::Compact));
}

void InboxImporter::start(const QString& libraryFile, Target target)
{
    if (m_watching)
        return;
    m_target = std::move(target);
    m_folder = QFileInfo(libraryFile).absoluteDir().filePath(QStringLiteral("Inbox"));
    m_stuckRecord = QFileInfo(libraryFile).absoluteDir().filePath(QStringLiteral("inbox-kept.json"));
    loadStuck();

    QDir().mkpath(QDir(m_folder).filePath(kImportedFolder));

    const QByteArray readme = readmeText().toUtf8();
    const QString readmePath = QDir(m_folder).filePath(kReadmeName);
    const WholeFile::Read current = WholeFile::read(readmePath, readme.size());
    if (!current.bytes || *current.bytes != readme) {
        // Only a courtesy: on a full disk the old README stays, and the inbox works without one.
        WholeFile::replace(readmePath, readme);
    }

    // A file in the folder's place could be watched, but never listed.
    if (!QFileInfo(m_folder).isDir() || !m_watcher.addPath(m_folder))
        return;
    m_watching = true;
    importPending();
}

void InboxImporter::scheduleImport()
{
    m_pending.start();
}

bool InboxImporter::targetAvailable() const
{
    return m_target.owner && m_target.library && m_target.add && m_target.select && m_target.updateText
        && m_target.setLibrary && m_target.writable && m_target.save && m_target.setStorageMessage;
}

bool InboxImporter::settled(const QFileInfo& entry)
{
    if (m_quiet.count() <= 0)
        return true;
    const QString path = entry.absoluteFilePath();
    const qint64 size = entry.size();
    const QDateTime modified = entry.lastModified();
    const QDateTime now = QDateTime::currentDateTime();
    // The allowance covers the millisecond rounding of the times.
    constexpr qint64 allowance = 5;
    constexpr qint64 recentWindow = 60 * 1000;
    const qint64 age = modified.isValid() ? modified.msecsTo(now) : recentWindow;
    // A write sets both times; a rename (or a move across folders) after the last write only the
    // status time: such a file was finished before it came in.
    const QDateTime statusChanged = entry.metadataChangeTime();
    const bool movedAfterWriting = modified.isValid() && statusChanged.isValid()
        && modified.msecsTo(statusChanged) >= allowance;
    if (age >= recentWindow || (movedAfterWriting && age >= m_quiet.count() - allowance)) {
        m_changing.remove(path);
        return true;
    }
    // Written recently (or dated in the future): taken once it has not changed for a while.
    const qint64 needed = movedAfterWriting ? m_quiet.count() : m_recentQuiet.count();
    const auto seen = m_changing.constFind(path);
    if (seen != m_changing.constEnd() && seen->size == size && seen->modified == modified) {
        if (m_elapsed() - seen->seenAt >= needed) {
            m_changing.remove(path);
            return true;
        }
        return false;
    }
    m_changing.insert(path, { size, modified, m_elapsed() });
    return false;
}

bool InboxImporter::take(const QList<Ready>& files)
{
    if (files.isEmpty())
        return true;
    const Library before = m_target.library();
    for (const Ready& file : files) {
        // A callback may have ended the model.
        if (!targetAvailable())
            return false;
        const Library library = m_target.library();
        const auto existing = std::find_if(library.scripts.begin(), library.scripts.end(),
            [&](const Script& script) { return sameTitle(script.title, file.split.title); });
        if (existing != library.scripts.end()) {
            m_target.select(existing->id);
            m_target.updateText(file.split.text);
        } else {
            m_target.add(file.split.title, file.split.text);
        }
    }
    if (!targetAvailable())
        return false;
    if (m_target.save())
        return true;
    // Nothing of these files is kept, so memory matches the disk and they wait in the inbox. The
    // restored library is written now rather than later, so that no later save's status hides
    // which files wait.
    m_target.setLibrary(before);
    if (targetAvailable())
        m_target.save();
    return false;
}

void InboxImporter::importPending()
{
    m_pending.stop();
    m_recheck.stop();
    if (!targetAvailable() || m_folder.isEmpty())
        return;
    // While saving is locked nothing could be kept: every file waits in the inbox.
    if (!m_target.writable())
        return;
    const QDir inbox(m_folder);
    if (!inbox.exists())
        return;

    struct Candidate {
        QFileInfo entry;
        QDateTime modified;
    };
    QList<Candidate> candidates;
    const QFileInfoList entries = inbox.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (isCandidate(entry))
            candidates.append({ entry, entry.lastModified() });
    }
    // Oldest first; a file without a readable date counts as older than every dated one.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (!a.modified.isValid() || !b.modified.isValid())
            return !a.modified.isValid() && b.modified.isValid();
        return a.modified < b.modified;
    });

    QSet<QString> present;
    for (const Candidate& candidate : candidates)
        present.insert(candidate.entry.absoluteFilePath());
    const qsizetype stuckBefore = m_stuck.size();
    for (auto* seen : { &m_changing, &m_stuck }) {
        for (auto it = seen->begin(); it != seen->end();)
            it = present.contains(it.key()) ? std::next(it) : seen->erase(it);
    }
    bool stuckChanged = m_stuck.size() != stuckBefore;

    QList<Ready> ready;
    QStringList problems;
    bool waiting = false;
    for (const Candidate& candidate : candidates) {
        const QFileInfo& entry = candidate.entry;
        const QString path = entry.absoluteFilePath();
        const auto stuck = m_stuck.constFind(path);
        if (stuck != m_stuck.constEnd()) {
            if (stuck->size == entry.size() && stuck->modified == entry.lastModified()) {
                // Its script is in the library already: only the move is tried again.
                if (moveToImported(path, entry.fileName())) {
                    m_stuck.remove(path);
                    stuckChanged = true;
                }
                continue;
            }
            m_stuck.erase(stuck);
            stuckChanged = true;
        }
        if (!settled(entry)) {
            waiting = true;
            continue;
        }
        const qint64 size = entry.size();
        bool tooLarge = size > maximumFileSize;
        const std::optional<QString> source = tooLarge ? std::nullopt : readUtf8(path, tooLarge);
        if (tooLarge) {
            problems.append(tr("%1 ist größer als %2 MB und bleibt im Ablagefach")
                                .arg(quoted(entry.fileName()))
                                .arg(maximumFileSize / (1024 * 1024)));
            continue;
        }
        if (source)
            ready.append({ entry, size, candidate.modified, ScriptImport::split(*source, entry.completeBaseName()) });
    }
    if (waiting)
        m_recheck.start();

    // All in one save; when that fails, one file at a time, so that a file the library cannot
    // hold does not keep the others out.
    QList<Ready> taken;
    QStringList refused;
    if (!take(ready)) {
        if (ready.size() == 1 || !targetAvailable())
            refused.append(quoted(ready.first().entry.fileName()));
        else {
            for (const Ready& file : ready) {
                if (!targetAvailable())
                    return;
                if (take({ file }))
                    taken.append(file);
                else
                    refused.append(quoted(file.entry.fileName()));
            }
        }
    } else {
        taken = ready;
    }
    if (!targetAvailable())
        return;
    if (!refused.isEmpty()) {
        problems.prepend((refused.size() == 1 ? tr("Speichern fehlgeschlagen: %1 bleibt im Ablagefach")
                                              : tr("Speichern fehlgeschlagen: %1 bleiben im Ablagefach"))
                             .arg(refused.join(QStringLiteral(", "))));
    }

    QStringList titles;
    if (!taken.isEmpty()) {
        for (const Ready& file : taken) {
            const QString source = file.entry.absoluteFilePath();
            titles.append(file.split.title);
            // Written to again since it was listed: it stays, and its newest text is taken later.
            const QFileInfo now(source);
            if (now.exists() && (now.size() != file.size || now.lastModified() != file.modified)) {
                m_recheck.start();
                continue;
            }
            // A file that went away meanwhile has nothing left to apply again.
            if (!moveToImported(source, file.entry.fileName()) && QFileInfo::exists(source)) {
                // Its script is kept; taking the file again would undo later edits of it.
                m_stuck.insert(source, { file.size, file.modified, m_elapsed() });
                stuckChanged = true;
                problems.append(tr("%1 ließ sich nicht nach „Importiert“ verschieben und wird erst nach einer "
                                   "Änderung wieder übernommen")
                                    .arg(quoted(file.entry.fileName())));
            }
        }
    }
    if (stuckChanged && !storeStuck()) {
        problems.append(tr("Die Liste der übernommenen, aber nicht verschobenen Dateien ließ sich nicht sichern"));
    }
    if (!targetAvailable())
        return;
    QStringList parts;
    if (!titles.isEmpty())
        parts.append(tr("Aus dem Ablagefach übernommen: ") + titles.join(QStringLiteral(", ")));
    parts.append(problems);
    if (!parts.isEmpty())
        m_target.setStorageMessage(parts.join(QStringLiteral(" · ")));
}

} // namespace mirovane
