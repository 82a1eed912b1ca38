/*
 * Keeps the script library and the playback state and turns control actions, speech and file
 * choices into changes of them. Library changes pass through setLibrary, which signals them and
 * schedules a delayed save; other state mostly goes through publish, which signals real changes
 * only. Seeks, line steps and chapter jumps store a target, then send a fresh ID for the view to
 * act on. Recognized speech enters at receiveSpeech, which handles commands first and then moves
 * the follower, the marked range and the pace. Voice, camera, notch, window and file chooser may
 * be absent, so they are tested before use.
 */
#include "app/app_model.h"

#include "capture/camera_control.h"
#include "model/error.h"
#include "model/library_error.h"
#include "model/nan_safe_clamp.h"
#include "model/rtf_reader.h"
#include "model/rtf_writer.h"
#include "model/whole_file.h"
#include "platform/file_chooser/file_chooser.h"
#include "prompter/notch_control.h"
#include "speech/script_vocabulary.h"
#include "speech/voice_control.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

const QString kSavedMessage = QStringLiteral("Automatisch lokal gespeichert");
const QString kSavingMessage = QStringLiteral("Änderungen werden gespeichert …");
const QString kLockedMessage = QStringLiteral("Speichern gesperrt: Bibliothek prüfen");
const QString kSaveFailedMessage = QStringLiteral("Speichern fehlgeschlagen");
const QString kUnreadable = QStringLiteral("Bibliothek konnte nicht geladen werden. Die vorhandene Datei bleibt "
                                           "unangetastet. Bitte sichere sie und prüfe sie: ");
const QString kChangedElsewhere = QStringLiteral("Bibliothek wurde nicht gespeichert. Die vorhandene Datei bleibt "
                                                 "unangetastet; Speichern ist bis zum nächsten Start gesperrt. Bitte "
                                                 "prüfe sie: ");

// The nominal reading rate of the time estimates while no pace has been measured.
constexpr double kNominalWordsPerSecond = 2.2;
constexpr double kTopSpeed = 300.0;
constexpr double kSpeedStep = 5.0;
constexpr int kSkipSeconds = 15;
constexpr int kVocabularyLimit = 300;

QString quotedName(const QString& path)
{
    return QStringLiteral("„%1“").arg(QFileInfo(path).fileName());
}

// Missing rights are tested before existence, because a file in a folder that may not be searched
// also looks as if it did not exist.
QString readFailure(const QString& path, QFileDevice::FileError error)
{
    const QString name = quotedName(path);
    if (error == QFileDevice::PermissionsError)
        return QStringLiteral("Die Datei %1 konnte nicht geöffnet werden, da du nicht die nötigen Rechte hast.")
            .arg(name);
    if (!QFileInfo::exists(path))
        return QStringLiteral("Die Datei %1 konnte nicht geöffnet werden, da sie nicht existiert.").arg(name);
    return QStringLiteral("Die Datei %1 konnte nicht geöffnet werden.").arg(name);
}

QString writeFailure(const QString& path, QFileDevice::FileError error)
{
    const QString name = quotedName(path);
    if (error == QFileDevice::PermissionsError)
        return QStringLiteral("Die Datei %1 konnte nicht gesichert werden, da du nicht die nötigen Rechte hast.")
            .arg(name);
    return QStringLiteral("Die Datei %1 konnte nicht gesichert werden.").arg(name);
}

QString importFailure(const QString& path, const WholeFile::Failure& failure, qint64 limit)
{
    switch (failure.kind) {
    case WholeFile::Failure::tooLarge:
        // The limit is shown in whole megabytes, rounded down.
        return QStringLiteral("Die Datei %1 ist größer als %2 MB.").arg(quotedName(path)).arg(limit / (1024 * 1024));
    case WholeFile::Failure::notRegular:
        return QStringLiteral("Die Datei %1 konnte nicht geöffnet werden, da sie keine gewöhnliche Datei ist.")
            .arg(quotedName(path));
    case WholeFile::Failure::permission:
        return readFailure(path, QFileDevice::PermissionsError);
    default:
        // Remaining failures go through readFailure, so a file that has vanished is still reported
        // as missing.
        return readFailure(path, QFileDevice::ReadError);
    }
}

// A file name split at its last dot; a leading dot belongs to the name, so ".notizen" has no extension.
struct FileName {
    QString base;
    QString extension;
};

FileName splitFileName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "rede.v2.txt" splits into "rede.v2" and "txt". A name without a dot gives -1 here and stays
    // whole.
    if (dot <= 0)
        return { name, QString() };
    return { name.left(dot), name.mid(dot + 1) };
}

// Sets failure only when it returns false. Any problem other than missing rights is reported
// without a reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString& failure)
{
    const auto problem = WholeFile::replace(path, bytes);
    if (!problem)
        return true;
    failure = writeFailure(path,
        problem->kind == WholeFile::Failure::permission ? QFileDevice::PermissionsError : QFileDevice::WriteError);
    return false;
}

} // namespace

AppModel::AppModel(const QString& storageFolder, QObject* parent)
    : AppModel(storageFolder, Timing {}, parent)
{
}

AppModel::AppModel(const QString& storageFolder, Timing timing, QObject* parent)
    : QObject(parent)
    , m_storageMessage(kSavedMessage)
    , m_timing(std::move(timing))
{
    // The path must be set before load() at the end, which reads the file and names it in its
    // error messages.
    m_file.path = storageFolder + QStringLiteral("/library.json");

    m_pendingSave.setSingleShot(true);
    m_pendingSave.setTimerType(Qt::PreciseTimer);
    m_pendingSave.setInterval(m_timing.saveDelay);
    connect(&m_pendingSave, &QTimer::timeout, this, &AppModel::save);

    // Unlike the save timer this one repeats, until countdownStep or setPlaying(false) stops it.
    m_countdown.setTimerType(Qt::PreciseTimer);
    m_countdown.setInterval(m_timing.countdownStep);
    connect(&m_countdown, &QTimer::timeout, this, &AppModel::countdownStep);

    // Comes last, because loading may already start the save timer or lock the storage.
    load();
}

// Defined here, where the voice, notch and file chooser types are complete, as the unique_ptr
// members need to delete them.
AppModel::~AppModel() = default;

// Stores the value before signalling, so that a slot reading the property sees the new one. The
// early return for an equal value also ends loops in which a slot sets the same value again.
template <typename T> void AppModel::publish(T& field, const T& value, void (AppModel::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

Library AppModel::defaultLibrary()
{
    Script welcome;
    welcome.id = QUuid::createUuid();
    welcome.title = QStringLiteral("Willkommen");
    welcome.text = QStringLiteral("Willkommen bei deinem Teleprompter.\n\n"
                                  "Schreibe deinen eigenen Text links im Editor.\n\n"
                                  "Starte den Lauftext und passe das Tempo mit dem Mausrad über der Vorschau an.\n\n"
                                  "Text und Kamerabild lassen sich unabhängig spiegeln.\n\n"
                                  "Deine Texte werden automatisch lokal gespeichert.");
    Library library;
    library.version = 1;
    library.scripts = { welcome };
    // The selection must name a script of the list; otherwise selectedIndex finds nothing and the
    // text shows as empty.
    library.selectedID = welcome.id;
    return library;
}

void AppModel::load()
{
    Library loaded;
    try {
        loaded = m_file.load();
    } catch (const Error& error) {
        // A missing file is no failure: the model keeps the library it has and stays writable. Any
        // other error locks the storage, so that a file that could not be read is not overwritten.
        if (error.domain == LibraryError::domain() && error.code == LibraryError::notFound)
            return;
        lockStorage(error.message, kUnreadable);
        return;
    }
    if (loaded.version != 1) {
        // A file from another version of the program is not ours to rewrite.
        lockStorage(readFailure(m_file.path, QFileDevice::ReadError), kUnreadable);
        return;
    }
    // Assigned without libraryChanged, since the constructor makes this call and nobody can be
    // connected yet.
    m_library = loaded;
    scheduleSave();
}

// Ends saving for this model, as no method here sets m_writable again. Edits still change the
// library in memory, but scheduleSave and save then return early. The pending timer is stopped, so
// a save already scheduled does not run.
void AppModel::lockStorage(const QString& reason, const QString& lead)
{
    m_writable = false;
    m_pendingSave.stop();
    setStorageMessage(kLockedMessage);
    setError(lead + m_file.path + QStringLiteral(". ") + reason);
}

void AppModel::scheduleSave()
{
    if (!m_writable)
        return;
    // Each change moves the save on, but never past the longest wait after the first unsaved
    // change: a steady stream of changes is written, too.
    const std::chrono::milliseconds now = m_timing.clock();
    // The running timer is the only sign that a change is waiting, so it has to be asked before it
    // is stopped below.
    if (!m_pendingSave.isActive())
        m_unsavedSince = now;
    const auto left = m_unsavedSince + m_timing.longestSaveWait - now;
    m_pendingSave.stop();
    setStorageMessage(kSavingMessage);
    // With a delay of 500 ms and a longest wait of 3000 ms, for example, a change 2800 ms after
    // the first unsaved one is written after 200 ms. A wait already used up gives 0, which saves
    // as soon as the event loop runs.
    m_pendingSave.start(std::clamp(left, std::chrono::milliseconds(0), m_timing.saveDelay));
}

// Writes at once and returns true only when the file was written. The pending timer is stopped
// first, so the same state is not written a second time.
bool AppModel::save()
{
    m_pendingSave.stop();
    if (!m_writable)
        return false;
    try {
        m_file.save(m_library);
        setStorageMessage(kSavedMessage);
        return true;
    } catch (const Error& error) {
        // When the file on disk was changed by someone else, the storage is locked instead of
        // overwriting that change.
        if (error.domain == LibraryError::domain() && error.code == LibraryError::changed) {
            lockStorage(error.message, kChangedElsewhere);
            return false;
        }
        // Other failures leave the storage writable: the library stays in memory and the next
        // change schedules another try.
        setStorageMessage(kSaveFailedMessage);
        setError(QStringLiteral("Speichern fehlgeschlagen: ") + error.message);
        return false;
    }
}

// Gives the inbox importer access to the model through closures. They capture a plain this, so
// they may be called only while the model lives.
InboxImporter::Target AppModel::inboxTarget()
{
    InboxImporter::Target target;
    target.owner = this;
    target.library = [this] { return library(); };
    target.add = [this](const QString& title, const QString& text) { add(title, text); };
    target.select = [this](const QUuid& id) { select(id); };
    target.updateText = [this](const QString& text) { updateText(text); };
    target.setLibrary = [this](const Library& library) { setLibrary(library); };
    target.writable = [this] { return writable(); };
    target.save = [this] { return save(); };
    target.setStorageMessage = [this](const QString& message) { setStorageMessage(message); };
    return target;
}

// An equal library neither signals nor pushes the pending save back. With locked storage the
// change still takes effect and is signalled, but it is not scheduled for saving.
void AppModel::setLibrary(const Library& library)
{
    if (m_library == library)
        return;
    m_library = library;
    Q_EMIT libraryChanged();
    scheduleSave();
}

// The change works on a copy, so that setLibrary can compare old and new. Code inside the callback
// that reads m_library still sees the old state.
void AppModel::updateLibrary(const std::function<void(Library&)>& change)
{
    Library changed = m_library;
    change(changed);
    setLibrary(changed);
}

void AppModel::updateSettings(const std::function<void(PrompterSettings&)>& change)
{
    updateLibrary([&](Library& library) { change(library.settings); });
}

void AppModel::setStorageMessage(const QString& message)
{
    publish(m_storageMessage, message, &AppModel::storageMessageChanged);
}

void AppModel::setError(const std::optional<QString>& error)
{
    publish(m_error, error, &AppModel::errorChanged);
}

void AppModel::setPlaying(bool playing)
{
    // Stopping also cancels a countdown, and it does so before the comparison below, because
    // during a countdown m_playing is still false. togglePlayback relies on this.
    if (!playing) {
        m_countdown.stop();
        setCountdownRemaining(0);
    }
    if (m_playing == playing)
        return;
    m_playing = playing;
    Q_EMIT playingChanged();
    handOverFollowWait();
}

// Tells the voice control what following is waiting for. Not armed with a start word set: the wait
// names that word. Not playing, or not armed without a word: it waits for playback. Armed and
// playing: the text is empty.
void AppModel::handOverFollowWait()
{
    if (!m_voice)
        return;
    const QString startWord = m_library.settings.voiceCommands.startWord.trimmed();
    QString wait;
    if (!m_speechArmed && !startWord.isEmpty())
        wait = QStringLiteral("folgt nach dem Startwort „%1“").arg(startWord);
    else if (!m_speechArmed || !m_playing)
        wait = QStringLiteral("folgt nach Start der Wiedergabe");
    m_voice->setFollowWait(wait);
}

void AppModel::setCountdownRemaining(int seconds)
{
    publish(m_countdownRemaining, seconds, &AppModel::countdownRemainingChanged);
}

void AppModel::setElapsed(double elapsed)
{
    publish(m_elapsed, elapsed, &AppModel::elapsedChanged);
}

void AppModel::setCurrentReadingCharacter(qsizetype character)
{
    publish(m_currentReadingCharacter, character, &AppModel::currentReadingCharacterChanged);
}

void AppModel::setSpeechRange(const std::optional<TextRange>& range)
{
    publish(m_speechRange, range, &AppModel::speechRangeChanged);
}

void AppModel::setPace(const SpeakingPace& pace)
{
    publish(m_pace, pace, &AppModel::paceChanged);
}

void AppModel::setProgress(double progress)
{
    // A progress that is not a number never equals itself and is always published.
    publish(m_progress, progress, &AppModel::progressChanged);
}

void AppModel::setCurrentChapterIndex(int index)
{
    publish(m_currentChapterIndex, index, &AppModel::currentChapterIndexChanged);
}

void AppModel::setRecordingAction(std::optional<ControlAction> action)
{
    publish(m_recordingAction, action, &AppModel::recordingActionChanged);
}

void AppModel::setRecordingHold(bool hold)
{
    publish(m_recordingHold, hold, &AppModel::recordingHoldChanged);
}

void AppModel::setBindingMessage(const QString& message)
{
    publish(m_bindingMessage, message, &AppModel::bindingMessageChanged);
}

// Brings the main window and the notch panel to the same sharing type. setLibrary does not call
// this, so a changed setting reaches the windows only with the next call.
void AppModel::applyScreenSharingPrivacy()
{
    if (!m_screenSharingPrivacyEnabled)
        return;
    const platform::SharingType type = prompterSharingType();
    if (const auto window = mainWindow())
        window->setSharingType(type);
    if (m_notch) {
        if (platform::PlatformWindow* panel = m_notch->panel())
            panel->setSharingType(type);
    }
}

platform::SharingType AppModel::prompterSharingType() const
{
    // Both the feature switch and the user's setting must be on; the other three combinations stay
    // readable.
    if (m_screenSharingPrivacyEnabled && m_library.settings.hideFromScreenSharing)
        return platform::SharingType::none;
    return platform::SharingType::readOnly;
}

void AppModel::setVoice(std::unique_ptr<VoiceControl> voice)
{
    m_voice = std::move(voice);
    if (!m_voice)
        return;
    // The callbacks hold a QPointer, which becomes null when the model is destroyed, so a late
    // call from the voice control does nothing.
    QPointer<AppModel> model(this);
    m_voice->setOnTranscript([model](const QString& transcript) {
        if (model)
            model->receiveSpeech(transcript);
    });
    // A new segment is a new utterance, in which every command may be spoken again.
    m_voice->setOnSegmentEnd([model] {
        if (model)
            model->m_commandMatcher = VoiceCommandMatcher();
    });
    // A voice control set later has missed the earlier changes, so it is told the current wait
    // right away.
    handOverFollowWait();
    m_voice->setOnFailure([model](const QString& message) {
        if (!model)
            return;
        model->setPlaying(false);
        // Following that cannot run must not look switched on; the reason is told once.
        if (model->m_library.settings.speechTracking) {
            // Set before the settings change, so that slots of libraryChanged already see it.
            // configureSpeechListening clears it when following is switched on again.
            model->m_followingRefused = true;
            model->updateSettings([](PrompterSettings& s) { s.speechTracking = false; });
            model->scheduleSave();
            if (!message.isEmpty())
                model->setError(message);
        }
    });
}

// Passes on the microphone and recognition settings as they are now; setVoice does not do this
// itself.
void AppModel::configureVoice()
{
    if (!m_voice)
        return;
    const PrompterSettings& s = m_library.settings;
    m_voice->configure(
        s.microphoneID, s.speechSensitivity, s.speechLocale, s.speechBackend, s.speechCloudEnabled, s.speechChunkMs);
}

void AppModel::setNotch(std::unique_ptr<NotchControl> notch)
{
    m_notch = std::move(notch);
}

// Held weakly: the model does not keep the camera alive, which is why each use of camera() tests
// for null.
void AppModel::setCamera(std::weak_ptr<CameraControl> camera)
{
    m_camera = std::move(camera);
}

void AppModel::setMainWindow(std::weak_ptr<platform::PlatformWindow> window)
{
    m_mainWindow = std::move(window);
}

void AppModel::setFileChooser(std::unique_ptr<platform::FileChooser> chooser)
{
    m_fileChooser = std::move(chooser);
}

// Gives nothing when no script is selected and also when the selected ID is not in the list. The
// index holds only until the list of scripts changes.
std::optional<qsizetype> AppModel::selectedIndex() const
{
    if (!m_library.selectedID)
        return std::nullopt;
    const QList<Script>& scripts = m_library.scripts;
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        if (scripts.at(i).id == *m_library.selectedID)
            return i;
    }
    return std::nullopt;
}

// An empty text can mean an empty script or no selection; selectedIndex tells the two apart.
QString AppModel::text() const
{
    const auto index = selectedIndex();
    return index ? m_library.scripts.at(*index).text : QString();
}

QString AppModel::title() const
{
    const auto index = selectedIndex();
    return index ? m_library.scripts.at(*index).title : QStringLiteral("Kein Text");
}

std::optional<QByteArray> AppModel::richTextData() const
{
    const auto index = selectedIndex();
    return index ? m_library.scripts.at(*index).richTextData : std::nullopt;
}

// Parses only when the selected text differs from the cached source. The returned reference points
// into the cache, so its contents are replaced by the next call after an edit or a change of
// script; copy what must outlast that.
const ChapterDocument& AppModel::document() const
{
    const QString source = text();
    if (m_cachedDocumentSource && *m_cachedDocumentSource == source)
        return m_cachedDocument;
    m_cachedDocumentSource = source;
    m_cachedDocument = ChapterDocument(source);
    // Both word caches derive from this text and must go with it, or they would describe the
    // previous script.
    m_cachedReadingWords.reset();
    m_cachedWordCount.reset();
    return m_cachedDocument;
}

const QList<SpeechFollower::Word>& AppModel::readingWords() const
{
    // document() has to run first, because it clears the cached words when the text has changed.
    const ChapterDocument& current = document();
    if (!m_cachedReadingWords)
        m_cachedReadingWords = SpeechFollower::tokenize(current.text, current.headingRanges);
    return *m_cachedReadingWords;
}

qsizetype AppModel::wordCountWithHeadings() const
{
    // Headings are counted here, unlike in readingWords; skip measures the whole text with this.
    const ChapterDocument& current = document();
    if (!m_cachedWordCount)
        m_cachedWordCount = SpeechFollower::tokenize(current.text).size();
    return *m_cachedWordCount;
}

QString AppModel::chapterTitle() const
{
    const QList<Chapter>& chapters = document().chapters;
    if (m_currentChapterIndex < 0 || m_currentChapterIndex >= chapters.size())
        return QCoreApplication::translate("Mirovane", "Kapitel");
    return chapters.at(m_currentChapterIndex).title;
}

void AppModel::select(const std::optional<QUuid>& id)
{
    // Comes before the new selection, so that slots of libraryChanged find playback stopped and
    // the position at the start.
    reset();
    // A chapter start of the previous script means nothing in this one: following and the
    // vocabulary start at its top.
    m_requestedChapterStart = 0;
    updateLibrary([&](Library& library) { library.selectedID = id; });
    // Reads the document, so it has to follow the change of selection.
    handOverVocabulary();
}

// Appends the script and selects it. importFile relies on the selection when it adds the
// formatting afterwards.
void AppModel::add(const QString& title, const QString& text)
{
    Script script;
    script.id = QUuid::createUuid();
    script.title = title;
    script.text = text;
    updateLibrary([&](Library& library) { library.scripts.append(script); });
    select(script.id);
}

void AppModel::deleteSelected()
{
    if (!m_library.selectedID)
        return;
    // Copied, since the library changes below. Until select runs, the selected ID names a script
    // that is gone, and text() is empty for slots of the first signal.
    const QUuid id = *m_library.selectedID;
    updateLibrary(
        [&](Library& library) { library.scripts.removeIf([&](const Script& script) { return script.id == id; }); });
    if (m_library.scripts.isEmpty())
        select(std::nullopt);
    else
        select(m_library.scripts.constFirst().id);
}

void AppModel::updateText(const QString& text)
{
    const auto index = selectedIndex();
    if (!index)
        return;
    setPlaying(false);
    updateLibrary([&](Library& library) {
        Script& script = library.scripts[*index];
        // The stored formatting belongs to the old text and would no longer match, so a plain edit
        // drops it.
        script.richTextData.reset();
        script.text = text;
    });
    setCurrentChapterIndex(0);
}

// Replaces text and formatting together, so that both describe the same words. Unlike updateText
// it leaves the current chapter index alone.
void AppModel::updateRichText(const AttributedText& rich)
{
    const auto index = selectedIndex();
    if (!index)
        return;
    setPlaying(false);
    const QByteArray rtf = RtfWriter::write(rich);
    updateLibrary([&](Library& library) {
        Script& script = library.scripts[*index];
        script.text = rich.text;
        // An empty RTF result is stored as no rich text, which leaves a plain script.
        script.richTextData = rtf.isEmpty() ? std::nullopt : std::optional<QByteArray>(rtf);
    });
}

void AppModel::addChapter(const QString& title)
{
    // A heading must fit on one line: " Teil\n2 " becomes "Teil 2". A title of blanks only is
    // refused below.
    const QString name = title.trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!selectedIndex() || name.isEmpty())
        return;
    const QString current = text();
    // In a script with text, the heading gets a blank line before it; in an empty one it starts at
    // the top.
    const QString line
        = (current.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("## ") + name + QLatin1Char('\n');
    std::optional<AttributedText> rich;
    if (const std::optional<QByteArray> data = richTextData()) {
        try {
            rich = RtfReader::read(*data);
        } catch (const Error&) {
            // Rich text that no longer reads as RTF is dropped; the plain text stays authoritative.
        }
    }
    if (rich) {
        // The new line gets its own format, so it does not depend on the formatting at the end of
        // the script.
        QTextCharFormat format;
        format.setFontFamilies({ QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() });
        format.setFontPointSize(15);
        format.setForeground(QColor(Qt::white));
        rich->append(line, format);
        updateRichText(*rich);
    } else {
        updateText(current + line);
    }
    // The heading was added at the end, so its chapter is the last one. With no chapters the index
    // is -1, which jumpToChapter ignores.
    jumpToChapter(int(document().chapters.size()) - 1);
}

void AppModel::importText()
{
    if (!m_fileChooser)
        return;
    using FileType = platform::FileChooser::FileType;
    const QStringList paths = m_fileChooser->chooseFilesToOpen({ FileType::plainText, FileType::richText });
    for (const QString& path : paths)
        importFile(path);
}

void AppModel::importFile(const QString& path)
{
    const QString prefix = QStringLiteral("Import fehlgeschlagen: ");
    const FileName name = splitFileName(path);
    // As for the inbox, a script file far larger than any script read aloud is refused: the
    // library could no longer be saved once it held it. A FIFO or device is never read.
    const bool rich = name.extension.toLower() == QStringLiteral("rtf");
    // The extension is compared in lower case, so "Rede.RTF" is read as rich text. Files with any
    // other extension are read as UTF-8 text.
    const qint64 limit = rich ? maximumRichTextFileSize : InboxImporter::maximumFileSize;
    const WholeFile::Read read = WholeFile::read(path, limit);
    if (!read.bytes) {
        setError(prefix + importFailure(path, read.failure, limit));
        return;
    }
    const QByteArray* bytes = &*read.bytes;
    if (rich) {
        AttributedText rich;
        try {
            // Read before anything is added, so a file that fails leaves the library unchanged.
            rich = RtfReader::read(*bytes);
        } catch (const Error& error) {
            setError(prefix + error.message);
            return;
        }
        // add selects the new script, so updateRichText below writes into this one and not into
        // the script selected before.
        add(name.base, rich.text);
        updateRichText(rich);
        return;
    }
    // A decoder is used because it reports invalid bytes, where QString::fromUtf8 would silently
    // replace them.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString content = decoder.decode(*bytes);
    if (decoder.hasError()) {
        setError(prefix
            + QStringLiteral("Die Datei %1 konnte nicht geöffnet werden, da der Text nicht als UTF-8 kodiert ist.")
                  .arg(quotedName(path)));
        return;
    }
    add(name.base, content);
}

void AppModel::exportText(bool rich)
{
    if (!m_fileChooser)
        return;
    using FileType = platform::FileChooser::FileType;
    QString suggested = title();
    // A slash would be read as a folder: "Rede 1/2" is suggested as "Rede 1-2.txt".
    suggested.replace(QLatin1Char('/'), QLatin1Char('-'));
    suggested += rich ? QStringLiteral(".rtf") : QStringLiteral(".txt");
    const QString path = m_fileChooser->chooseSaveFile(rich ? FileType::richText : FileType::plainText, suggested);
    if (path.isEmpty())
        return;
    exportTo(path, rich);
}

void AppModel::exportTo(const QString& path, bool rich)
{
    QByteArray bytes;
    if (rich) {
        // Stored rich text goes out byte for byte. Only a script without any has its plain text
        // written as RTF.
        bytes = richTextData().value_or(QByteArray());
        if (bytes.isEmpty())
            bytes = RtfWriter::write(AttributedText(text()));
        // An empty RTF result is reported as a failure and no file is written; an empty script
        // exported as plain text does give an empty file.
        if (bytes.isEmpty()) {
            setError(QStringLiteral("Export fehlgeschlagen: ") + writeFailure(path, QFileDevice::WriteError));
            return;
        }
    } else {
        bytes = text().toUtf8();
    }
    QString failure;
    if (!writeWholeFile(path, bytes, failure))
        setError(QStringLiteral("Export fehlgeschlagen: ") + failure);
}

// One button, three cases: playing stops, a running countdown is cancelled, and otherwise playback
// starts, at once or after the countdown. A text of blanks only does not start.
void AppModel::togglePlayback()
{
    if (m_playing) {
        setPlaying(false);
        return;
    }
    if (m_countdownRemaining >= 1) {
        setPlaying(false);
        return;
    }
    if (document().text.trimmed().isEmpty())
        return;
    const int seconds = m_library.settings.countdownSeconds;
    if (seconds <= 0) {
        setPlaying(true);
        return;
    }
    setCountdownRemaining(seconds);
    m_countdown.start();
}

void AppModel::countdownStep()
{
    // From 3 the steps show 2 and 1, and the third one starts playback, so the wait lasts three
    // steps.
    const int left = m_countdownRemaining - 1;
    if (left >= 1) {
        setCountdownRemaining(left);
        return;
    }
    m_countdown.stop();
    // Cleared here, because setPlaying(true) does not touch the countdown.
    setCountdownRemaining(0);
    setPlaying(true);
}

void AppModel::reset()
{
    setPlaying(false);
    setProgress(0.0);
    // Must come before restartSpeechAt, which restarts the follow guard at the elapsed time.
    setElapsed(0.0);
    setCurrentChapterIndex(0);
    restartSpeechAt(0);
    dropPaceAnchor();
    // The engine goes back at once: while editing no canvas is there to take the request, and a
    // canvas made later does not replay it.
    m_scrollEngine = ScrollEngine();
    // A new ID signals each reset, even when progress, time and chapter were already at their
    // start.
    m_resetID = QUuid::createUuid();
    Q_EMIT resetIDChanged();
}

// Forgets the marked range and moves following to this character. The follower may still hold an
// earlier text; receiveSpeech rebuilds it when the texts differ. The pace anchor is left to the
// callers, which drop it themselves.
void AppModel::restartSpeechAt(qsizetype character)
{
    setSpeechRange(std::nullopt);
    m_speechReadStart = character;
    m_follower.seek(character);
    m_followGuard.reset(m_elapsed);
}

void AppModel::dropPaceAnchor()
{
    // Works on a copy, so that setPace can compare it with the old pace and signal the change.
    SpeakingPace pace = m_pace;
    pace.dropAnchor();
    setPace(pace);
}

// Starts listening afresh from the settings. Following on without a start word plays at once; with
// one, playback is held until the word is heard; following off stops playback.
void AppModel::configureSpeechListening()
{
    m_commandMatcher = VoiceCommandMatcher();
    const PrompterSettings& s = m_library.settings;
    // Without a start word following acts at once; with one it waits until the word is heard.
    m_speechArmed = s.voiceCommands.startWord.trimmed().isEmpty();
    if (s.speechTracking)
        m_followingRefused = false;
    setPlaying(s.speechTracking && m_speechArmed);
    // Needed although setPlaying does the same: that call returns early when m_playing stays as it
    // was, while m_speechArmed may have changed.
    handOverFollowWait();
    if (m_voice)
        m_voice->setTracking(s.speechTracking);
    dropPaceAnchor();
    handOverVocabulary();
}

// Order matters: recording commands come first, so they work before the start word has been heard.
// Then comes the start word, and only then following. A matched command returns, so its words are
// not followed as script text. With following off, nothing here reacts.
void AppModel::receiveSpeech(const QString& transcript)
{
    const PrompterSettings& s = m_library.settings;
    if (!s.speechTracking)
        return;
    const VoiceCommandSettings& commands = s.voiceCommands;
    if (commands.recordingEnabled) {
        if (m_commandMatcher.matches(commands.recordStop, transcript)) {
            // Both calls are made so that the command ends a running recording as well as one
            // still being prepared.
            if (const auto cam = camera()) {
                cam->stopRecording();
                cam->cancelRecordingPreparation();
            }
            return;
        }
        if (m_commandMatcher.matches(commands.recordStart, transcript)) {
            const auto cam = camera();
            if (cam && cam->ready())
                cam->record(s.microphoneID, true);
            else
                setError(QStringLiteral("Bitte die Kamera einschalten, bevor du die Aufnahme per Sprache startest."));
            return;
        }
    }
    if (m_commandMatcher.matches(commands.startWord, transcript)) {
        m_speechArmed = true;
        setPlaying(true);
        handOverFollowWait();
        return;
    }
    if (!m_speechArmed || !m_playing)
        return;

    // An edit does not rebuild the follower at once; the next followed transcript notices the
    // difference here.
    if (document().text != m_followerText) {
        // In tolerant mode an edit during following keeps the place of the last word followed.
        std::optional<qsizetype> kept;
        // The cursor is one past the last word followed, so at least 1 is needed. The place is
        // kept as a character position, because word indexes may shift in the new text.
        if (m_tolerantSpeechFollowing && !m_followerText.isEmpty() && m_follower.cursor() >= 1)
            kept = m_follower.words().at(m_follower.cursor() - 1).range.end();
        rebuildFollower();
        // Without a kept place, following starts at the chapter last asked for, which is 0 after a
        // script has been selected.
        m_follower.seek(kept.value_or(m_requestedChapterStart));
        m_followGuard.reset(m_elapsed);
        dropPaceAnchor();
        handOverVocabulary();
    }

    const std::optional<TextRange> spoken = m_followGuard.follow(m_follower, transcript, m_elapsed);
    // A transcript that leads nowhere keeps the marked range and the pace as they are.
    if (!spoken)
        return;
    setSpeechRange(spoken);
    handOverUpcoming(spoken->end());
    SpeakingPace pace = m_pace;
    // The pace is fed with the word index and the playback time, not with the length of the
    // transcript.
    pace.note(m_follower.cursor(), m_elapsed);
    setPace(pace);
}

void AppModel::alignSpeech(qsizetype character)
{
    m_speechReadStart = character;
    setSpeechRange(std::nullopt);
    // Rebuilt before the seek, so that the character is looked up in the current text; a rebuild
    // afterwards would put the cursor back to the start.
    if (document().text != m_followerText)
        rebuildFollower();
    m_follower.seek(character);
    m_followGuard.reset(m_elapsed);
    handOverUpcoming(character);
    dropPaceAnchor();
}

// The text and the follower are replaced together, since callers compare m_followerText to see
// whether the follower is current. The new follower starts at its first word, so callers seek
// afterwards.
void AppModel::rebuildFollower()
{
    const ChapterDocument& current = document();
    m_followerText = current.text;
    m_follower = SpeechFollower(current.text, current.headingRanges, m_tolerantSpeechFollowing);
    m_followGuard.reset(m_elapsed);
}

// Gives the recognizer the terms, the remaining text and the next stretch, all starting at the
// requested chapter. Does nothing without a voice control or with the vocabulary feature off.
void AppModel::handOverVocabulary()
{
    if (!m_scriptVocabularyEnabled || !m_voice)
        return;
    const ChapterDocument& current = document();
    m_voice->setVocabulary(
        ScriptVocabulary::terms(current.text, current.headingRanges, m_requestedChapterStart, kVocabularyLimit));
    m_voice->setScriptContext(scriptContext());
    handOverUpcoming(m_requestedChapterStart);
}

// In "Eins\nTeil\nzwei" with the heading at 5, length 4, the result is "Eins\n\nzwei". The limit
// counts characters of the document, headings included, so the result can be shorter; a negative
// limit reads to the end.
QString AppModel::scriptContext(std::optional<qsizetype> from, qsizetype limit) const
{
    // Heading titles are shown, not said: they become empty lines, as the follower skips them.
    const ChapterDocument& current = document();
    qsizetype at = std::clamp<qsizetype>(from.value_or(m_requestedChapterStart), 0, current.text.size());
    const qsizetype end = limit < 0 ? current.text.size() : std::min(current.text.size(), at + limit);
    QString context;
    for (const TextRange& heading : current.headingRanges) {
        // Headings wholly before the start are passed over; the break below relies on the ranges
        // being sorted.
        if (heading.end() <= at)
            continue;
        if (heading.location >= end)
            break;
        // When the start lies inside a heading, the cut equals the start: nothing is added and
        // reading goes on after the heading.
        const qsizetype cut = std::max(heading.location, at);
        context += QStringView(current.text).mid(at, cut - at);
        at = heading.end();
    }
    // A heading that reaches past the end leaves the position beyond it, and then nothing more is
    // added.
    if (at < end)
        context += QStringView(current.text).mid(at, end - at);
    return context;
}

void AppModel::handOverUpcoming(qsizetype character)
{
    if (!m_scriptVocabularyEnabled || !m_voice)
        return;
    // The recognizer looks a few dozen words ahead; a page of text holds them.
    constexpr qsizetype reach = 2000;
    m_voice->setUpcomingText(scriptContext(character, reach));
}

// Stores the target first and then signals a new ID, so that asking for the same place twice still
// counts as two requests. m_progress is not changed here.
void AppModel::requestSeek(double fraction)
{
    m_requestedProgress = nanSafeClamp(fraction, 0.0, 1.0);
    m_seekID = QUuid::createUuid();
    Q_EMIT seekIDChanged();
}

void AppModel::seek(double fraction)
{
    requestSeek(fraction);
}

void AppModel::skip(double seconds)
{
    const qsizetype words = wordCountWithHeadings();
    // 330 words last 150 seconds, so 15 seconds move the progress by 0.1. The minimum of one
    // second avoids a division by zero for an empty text. A result past either end is clamped by
    // requestSeek.
    const double duration = std::max(double(words) / kNominalWordsPerSecond, 1.0);
    requestSeek(m_progress + seconds / duration);
}

void AppModel::requestLineStep(int delta)
{
    m_requestedLines = delta;
    // The new ID makes two equal steps in a row two separate requests.
    m_lineStepID = QUuid::createUuid();
    Q_EMIT lineStepIDChanged();
}

void AppModel::jumpToChapter(int index)
{
    const QList<Chapter>& chapters = document().chapters;
    if (index < 0 || index >= chapters.size())
        return;
    const qsizetype start = chapters.at(index).start;
    // Remembered beyond the jump: a follower rebuilt later and the vocabulary start from this
    // chapter.
    m_requestedChapterStart = start;
    restartSpeechAt(start);
    // The follower jumps with the text; words counted across the jump were never spoken.
    dropPaceAnchor();
    // The index is set before the signal below, so that a slot handling the navigation reads the
    // new chapter.
    setCurrentChapterIndex(index);
    m_navigationID = QUuid::createUuid();
    Q_EMIT navigationIDChanged();
}

void AppModel::navigateChapter(int delta)
{
    const qsizetype count = document().chapters.size();
    // Without chapters the upper bound below would be -1, which std::clamp does not allow.
    if (count == 0)
        return;
    // Added in 64 bits so that a large delta cannot overflow. At the first chapter a step back
    // jumps to its start again.
    const qint64 wanted = qint64(m_currentChapterIndex) + delta;
    jumpToChapter(int(std::clamp<qint64>(wanted, 0, count - 1)));
}

double AppModel::remainingEstimate() const
{
    const QList<SpeechFollower::Word>& words = readingWords();
    const double total = double(words.size());
    double read = 0.0;
    if (m_library.settings.speechTracking && m_speechRange) {
        const qsizetype spokenStart = m_speechRange->location;
        const auto first = std::find_if(words.cbegin(), words.cend(),
            [&](const SpeechFollower::Word& word) { return word.range.end() > spokenStart; });
        // The spoken word counts as read: a range on the third word gives index 2 and 3 words
        // read. A range behind the last word counts as everything read.
        read = first == words.cend() ? total : double(first - words.cbegin() + 1);
    } else {
        read = std::trunc(total * m_progress);
        if (std::isnan(read))
            read = 0.0;
    }
    return std::max(total - read, 0.0) / readingRate(m_pace);
}

double AppModel::readingRate(const SpeakingPace& pace)
{
    const double rate = pace.measured.value_or(kNominalWordsPerSecond);
    // The pace can be written from outside; a rate that cannot divide falls back to the nominal one.
    if (!(rate > 0.0) || std::isinf(rate))
        return kNominalWordsPerSecond;
    return rate;
}

namespace {

// Labels are only asked for moderate values; anything else is brought into a range that formats safely.
qint64 wholeSeconds(double value)
{
    constexpr double kLimit = 1e12;
    // Tested first, since clamping does not remove a NaN and converting one to an integer is
    // undefined. Infinities are clamped to the limit.
    if (std::isnan(value))
        return 0;
    return qint64(std::clamp(value, -kLimit, kLimit));
}

} // namespace

QString AppModel::durationLabel(double seconds)
{
    const qint64 s = wholeSeconds(std::round(seconds));
    if (s <= 59)
        return QStringLiteral("%1 Sek").arg(s);
    // Rounded from the seconds themselves: 59.6 gives "1 Min", 90 gives "2 Min", and 3570 rounds
    // to 60 minutes, shown as "1 Std 0 Min".
    const qint64 m = wholeSeconds(std::round(seconds / 60.0));
    if (m <= 59)
        return QStringLiteral("%1 Min").arg(m);
    return QStringLiteral("%1 Std %2 Min").arg(m / 60).arg(m % 60);
}

QString AppModel::timeLabel(double seconds)
{
    // Truncated, not rounded, so 59.9 is still "00:59"; negative times show "00:00". Minutes do
    // not roll over into hours: 3725 gives "62:05".
    const qint64 s = std::max<qint64>(wholeSeconds(std::trunc(seconds)), 0);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}

void AppModel::perform(ControlAction action)
{
    // An override replaces the built-in action completely. An entry holding an empty function
    // counts as none.
    if (const auto found = m_actionOverrides.find(action); found != m_actionOverrides.end() && found->second) {
        found->second();
        return;
    }

    switch (action) {
    case ControlAction::togglePlayback:
        togglePlayback();
        break;
    case ControlAction::stop:
        setPlaying(false);
        break;
    case ControlAction::previousChapter:
        navigateChapter(-1);
        break;
    case ControlAction::nextChapter:
        navigateChapter(1);
        break;
    case ControlAction::faster:
        // The last step is cut short: 298 becomes 300, not 303.
        updateSettings([](PrompterSettings& s) { s.speed = std::min(s.speed + kSpeedStep, kTopSpeed); });
        break;
    case ControlAction::slower:
        updateSettings([](PrompterSettings& s) {
            const double slower = s.speed - kSpeedStep;
            // std::max would pass a NaN through, so a speed that is not a number is set to 0
            // explicitly.
            s.speed = std::isnan(slower) ? 0.0 : std::max(slower, 0.0);
        });
        break;
    case ControlAction::reset:
        reset();
        break;
    case ControlAction::skipBack:
        skip(-kSkipSeconds);
        break;
    case ControlAction::skipForward:
        skip(kSkipSeconds);
        break;
    case ControlAction::toggleNotch:
        // Only asks the notch control for the opposite state; the setting is not changed here.
        if (m_notch)
            m_notch->setEnabled(!m_library.settings.notchEnabled, *this);
        break;
    case ControlAction::toggleLibrary:
        updateSettings([](PrompterSettings& s) { s.leftPanelVisible = !s.leftPanelVisible; });
        break;
    case ControlAction::toggleDisplay:
        updateSettings([](PrompterSettings& s) { s.rightPanelVisible = !s.rightPanelVisible; });
        break;
    case ControlAction::toggleFullscreen:
        if (const auto window = mainWindow())
            window->toggleFullScreen();
        break;
    case ControlAction::toggleSpeech:
        setPlaying(false);
        // Flips the setting only; configureSpeechListening is what arms the start word and starts
        // following.
        updateSettings([](PrompterSettings& s) { s.speechTracking = !s.speechTracking; });
        break;
    case ControlAction::toggleRecording:
        if (const auto cam = camera()) {
            if (cam->recording())
                cam->stopRecording();
            else
                cam->record(m_library.settings.microphoneID, false);
        }
        break;
    case ControlAction::toggleRecordingPause:
        if (const auto cam = camera())
            cam->pauseRecording();
        break;
    case ControlAction::lineBack:
        requestLineStep(-1);
        break;
    case ControlAction::lineForward:
        requestLineStep(1);
        break;
    case ControlAction::togglePrompter:
    case ControlAction::toggleRingLight:
        // Only the main window's overrides give these two an effect.
        break;
    }
}

} // namespace mirovane
