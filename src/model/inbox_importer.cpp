#include "model/inbox_importer.h"

#include "model/chapter_document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace mirovane {

namespace {

const QString kImportedFolder = QStringLiteral("Importiert");
const QString kReadmeName = QStringLiteral("README.md");
const QString kStampFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");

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
std::optional<QString> readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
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

InboxImporter::InboxImporter(QObject* parent, std::chrono::milliseconds debounce)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(debounce);
    connect(&m_pending, &QTimer::timeout, this, &InboxImporter::importPending);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &InboxImporter::scheduleImport);
}

void InboxImporter::start(const QString& libraryFile, Target target)
{
    if (m_watching)
        return;
    m_target = std::move(target);
    m_folder = QFileInfo(libraryFile).absoluteDir().filePath(QStringLiteral("Inbox"));

    QDir().mkpath(QDir(m_folder).filePath(kImportedFolder));

    const QByteArray readme = readmeText().toUtf8();
    const QString readmePath = QDir(m_folder).filePath(kReadmeName);
    QFile current(readmePath);
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != readme) {
        current.close();
        QSaveFile file(readmePath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(readme);
            file.commit();
        }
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
        && m_target.setStorageMessage;
}

void InboxImporter::importPending()
{
    m_pending.stop();
    if (!targetAvailable() || m_folder.isEmpty())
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

    QStringList imported;
    for (const Candidate& candidate : candidates) {
        // A callback may have ended the model.
        if (!targetAvailable())
            break;
        QString title;
        if (importFile(candidate.entry.absoluteFilePath(), candidate.entry.fileName(),
                candidate.entry.completeBaseName(), title))
            imported.append(title);
    }
    if (!imported.isEmpty() && targetAvailable())
        m_target.setStorageMessage(tr("Aus dem Ablagefach übernommen: ") + imported.join(QStringLiteral(", ")));
}

bool InboxImporter::importFile(const QString& path, const QString& fileName, const QString& baseName, QString& title)
{
    const std::optional<QString> source = readUtf8(path);
    if (!source)
        return false;
    const ScriptImport::Result split = ScriptImport::split(*source, baseName);

    const Library library = m_target.library();
    const auto existing = std::find_if(library.scripts.begin(), library.scripts.end(),
        [&](const Script& script) { return sameTitle(script.title, split.title); });
    if (existing != library.scripts.end()) {
        m_target.select(existing->id);
        m_target.updateText(split.text);
    } else {
        m_target.add(split.title, split.text);
    }

    // The script is taken; a file that cannot be moved stays and is applied again next time.
    const QDir imported(QDir(m_folder).filePath(kImportedFolder));
    imported.mkpath(QStringLiteral("."));
    const QString destination = imported.filePath(m_now().toString(kStampFormat) + QLatin1Char(' ') + fileName);
    QFile::remove(destination);
    QFile::rename(path, destination);

    title = split.title;
    return true;
}

} // namespace mirovane
