#pragma once

#include "app/control_action.h"
#include "app/press_resolver.h"
#include "app/scroll_engine.h"
#include "app/speaking_pace.h"
#include "model/attributed_text.h"
#include "model/chapter_document.h"
#include "model/inbox_importer.h"
#include "model/library.h"
#include "model/library_file.h"
#include "model/text_range.h"
#include "platform/window/platform_window.h"
#include "speech/follow_guard.h"
#include "speech/speech_follower.h"
#include "speech/voice_command_matcher.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace mirovane {

class CameraControl;
class NotchControl;
class VoiceControl;

namespace platform {
class FileChooser;
}

// The one application model: the library with its debounced save, the transport, the reading
// position, the requests to the prompter view and the glue between speech and the script.
// Main thread only.
class AppModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(mirovane::Library library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(QString storageMessage READ storageMessage WRITE setStorageMessage NOTIFY storageMessageChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(int countdownRemaining READ countdownRemaining NOTIFY countdownRemainingChanged)
    Q_PROPERTY(double elapsed READ elapsed WRITE setElapsed NOTIFY elapsedChanged)
    Q_PROPERTY(qsizetype currentReadingCharacter READ currentReadingCharacter WRITE setCurrentReadingCharacter NOTIFY
            currentReadingCharacterChanged)
    Q_PROPERTY(
        std::optional<mirovane::TextRange> speechRange READ speechRange WRITE setSpeechRange NOTIFY speechRangeChanged)
    Q_PROPERTY(QUuid seekID READ seekID NOTIFY seekIDChanged)
    Q_PROPERTY(QUuid lineStepID READ lineStepID NOTIFY lineStepIDChanged)
    Q_PROPERTY(QUuid resetID READ resetID NOTIFY resetIDChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(
        int currentChapterIndex READ currentChapterIndex WRITE setCurrentChapterIndex NOTIFY currentChapterIndexChanged)
    Q_PROPERTY(QUuid navigationID READ navigationID NOTIFY navigationIDChanged)
    Q_PROPERTY(std::optional<mirovane::ControlAction> recordingAction READ recordingAction WRITE setRecordingAction
            NOTIFY recordingActionChanged)
    Q_PROPERTY(bool recordingHold READ recordingHold WRITE setRecordingHold NOTIFY recordingHoldChanged)
    Q_PROPERTY(QString bindingMessage READ bindingMessage WRITE setBindingMessage NOTIFY bindingMessageChanged)
    Q_PROPERTY(mirovane::SpeakingPace pace READ pace WRITE setPace NOTIFY paceChanged)

public:
    struct Timing {
        std::chrono::milliseconds saveDelay { 300 };
        std::chrono::milliseconds countdownStep { 1000 };
        // The longest a change waits for its save while further changes keep coming.
        std::chrono::milliseconds longestSaveWait { 2000 };
        // Monotonic; tests put a clock of their own here.
        std::function<std::chrono::milliseconds()> clock = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
        };
    };

    // storageFolder holds library.json; it is loaded at once and never touched when it cannot be read.
    explicit AppModel(const QString& storageFolder, QObject* parent = nullptr);
    AppModel(const QString& storageFolder, Timing timing, QObject* parent = nullptr);
    ~AppModel() override;

    static Library defaultLibrary();

    // Published state.
    const Library& library() const { return m_library; }
    void setLibrary(const Library& library);
    // Edits the library in place; a change is published and saved like any other write.
    void updateLibrary(const std::function<void(Library&)>& change);
    void updateSettings(const std::function<void(PrompterSettings&)>& change);
    const PrompterSettings& settings() const { return m_library.settings; }

    QString storageMessage() const { return m_storageMessage; }
    void setStorageMessage(const QString& message);
    std::optional<QString> error() const { return m_error; }
    void setError(const std::optional<QString>& error);

    bool playing() const { return m_playing; }
    void setPlaying(bool playing); // false also ends a running countdown
    int countdownRemaining() const { return m_countdownRemaining; }
    double elapsed() const { return m_elapsed; }
    void setElapsed(double elapsed);
    qsizetype currentReadingCharacter() const { return m_currentReadingCharacter; }
    void setCurrentReadingCharacter(qsizetype character);
    std::optional<TextRange> speechRange() const { return m_speechRange; }
    void setSpeechRange(const std::optional<TextRange>& range);
    qsizetype speechReadStart() const { return m_speechReadStart; }
    void setSpeechReadStart(qsizetype character) { m_speechReadStart = character; }
    double progress() const { return m_progress; }
    void setProgress(double progress);
    int currentChapterIndex() const { return m_currentChapterIndex; }
    void setCurrentChapterIndex(int index);

    // Requests to the prompter view: it acts once per new identifier.
    QUuid resetID() const { return m_resetID; }
    QUuid seekID() const { return m_seekID; }
    std::optional<double> requestedProgress() const { return m_requestedProgress; }
    QUuid lineStepID() const { return m_lineStepID; }
    int requestedLines() const { return m_requestedLines; }
    QUuid navigationID() const { return m_navigationID; }
    qsizetype requestedChapterStart() const { return m_requestedChapterStart; }

    // Binding capture state, shown by the key settings.
    std::optional<ControlAction> recordingAction() const { return m_recordingAction; }
    void setRecordingAction(std::optional<ControlAction> action);
    bool recordingHold() const { return m_recordingHold; }
    void setRecordingHold(bool hold);
    QString bindingMessage() const { return m_bindingMessage; }
    void setBindingMessage(const QString& message);
    PressResolver& pressResolver() { return m_pressResolver; }

    ScrollEngine& scrollEngine() { return m_scrollEngine; }
    SpeechFollower& follower() { return m_follower; }
    const SpeechFollower& follower() const { return m_follower; }
    const SpeakingPace& pace() const { return m_pace; }
    void setPace(const SpeakingPace& pace);

    // Speech glue. Configuring applies the speech settings to the model and the voice controller;
    // the main window calls it when it is first shown and whenever following or the start word
    // changes.
    void configureSpeechListening();
    // Every transcript of the voice controller, partial or final: a spoken command, or words that
    // move the spoken range while following is armed and playing.
    void receiveSpeech(const QString& transcript);
    // Speech following goes on from a UTF-16 offset of the reading text after the text was moved
    // by hand (seek, line step, wheel, click-to-follow).
    void alignSpeech(qsizetype character);
    bool speechArmed() const { return m_speechArmed; }
    // Following was switched on but could not run, and has not been switched on since.
    bool followingRefused() const { return m_followingRefused; }
    // The reading text the current follower was built from.
    const QString& followerText() const { return m_followerText; }
    const VoiceCommandMatcher& commandMatcher() const { return m_commandMatcher; }

    // Switches set once at start-up.
    bool tolerantSpeechFollowing() const { return m_tolerantSpeechFollowing; }
    void setTolerantSpeechFollowing(bool on) { m_tolerantSpeechFollowing = on; }
    bool scriptVocabularyEnabled() const { return m_scriptVocabularyEnabled; }
    void setScriptVocabularyEnabled(bool on) { m_scriptVocabularyEnabled = on; }
    bool screenSharingPrivacyEnabled() const { return m_screenSharingPrivacyEnabled; }
    void setScreenSharingPrivacyEnabled(bool on) { m_screenSharingPrivacyEnabled = on; }

    // Storage.
    const LibraryFile& file() const { return m_file; }
    bool writable() const { return m_writable; }
    void scheduleSave();
    // Writes at once; true when the library is on disk, false when saving is locked or failed.
    bool save();
    // The operations through which the inbox changes this model.
    InboxImporter::Target inboxTarget();

    // Screen-sharing privacy of the prompter windows.
    void applyScreenSharingPrivacy();
    platform::SharingType prompterSharingType() const;

    // Neighbours. The voice controller and the notch controller belong to the model; the windows
    // and the camera belong to their owners and are only looked at while they exist.
    VoiceControl* voice() const { return m_voice.get(); }
    void setVoice(std::unique_ptr<VoiceControl> voice);
    // Hands the speech settings to the voice controller, the cloud opt-in included.
    void configureVoice();
    NotchControl* notch() const { return m_notch.get(); }
    void setNotch(std::unique_ptr<NotchControl> notch);
    std::shared_ptr<CameraControl> camera() const { return m_camera.lock(); }
    void setCamera(std::weak_ptr<CameraControl> camera);
    std::shared_ptr<platform::PlatformWindow> mainWindow() const { return m_mainWindow.lock(); }
    void setMainWindow(std::weak_ptr<platform::PlatformWindow> window);
    QObject* scriptEditor() const { return m_scriptEditor; }
    void setScriptEditor(QObject* editor) { m_scriptEditor = editor; }
    void setFileChooser(std::unique_ptr<platform::FileChooser> chooser);

    // The selected script.
    std::optional<qsizetype> selectedIndex() const;
    QString text() const;
    QString title() const;
    std::optional<QByteArray> richTextData() const;
    const ChapterDocument& document() const;
    QString chapterTitle() const;

    // Script operations.
    void select(const std::optional<QUuid>& id);
    void add(const QString& title, const QString& text);
    void deleteSelected();
    void updateText(const QString& text);
    // Keeps the plain text and the RTF copy in step; the chapter index stays where it was.
    void updateRichText(const AttributedText& rich);
    void addChapter(const QString& title);
    void importText();
    // Larger RTF files are refused. Reading one, and showing its script in the editor and on the
    // stage, takes 0.3 s (the editor's own form) to 0.6 s (a format change at every word) per MiB
    // on the main thread.
    static constexpr qint64 maximumRichTextFileSize = qint64(2) * 1024 * 1024;
    void exportText(bool rich);

    // Transport.
    void togglePlayback();
    void reset();
    void seek(double fraction);
    void skip(double seconds);
    void jumpToChapter(int index);
    void navigateChapter(int delta);
    // Asks the prompter to move by whole lines, past any registered override.
    void requestLineStep(int delta);
    double remainingEstimate() const;
    // The words of the selected script's reading text, headings left out.
    const QList<SpeechFollower::Word>& readingWords() const;
    // Words per second for estimates: the measured pace, else the nominal 2.2.
    static double readingRate(const SpeakingPace& pace);
    static QString durationLabel(double seconds);
    static QString timeLabel(double seconds);

    // Every action ends here; a registered override replaces the built-in effect.
    void perform(ControlAction action);
    using ActionOverrides = std::map<ControlAction, std::function<void()>>;
    const ActionOverrides& actionOverrides() const { return m_actionOverrides; }
    void setActionOverrides(ActionOverrides overrides) { m_actionOverrides = std::move(overrides); }

Q_SIGNALS:
    void libraryChanged();
    void storageMessageChanged();
    void errorChanged();
    void playingChanged();
    void countdownRemainingChanged();
    void elapsedChanged();
    void currentReadingCharacterChanged();
    void speechRangeChanged();
    void seekIDChanged();
    void lineStepIDChanged();
    void resetIDChanged();
    void progressChanged();
    void currentChapterIndexChanged();
    void navigationIDChanged();
    void recordingActionChanged();
    void recordingHoldChanged();
    void bindingMessageChanged();
    void paceChanged();

private:
    // Writes the field and signals, only when the value differs.
    template <typename T> void publish(T& field, const T& value, void (AppModel::*changed)());
    void load();
    // Saving stops for the rest of the run; `lead` tells the user why, the path and reason follow.
    void lockStorage(const QString& reason, const QString& lead);
    void setCountdownRemaining(int seconds);
    void countdownStep();
    void restartSpeechAt(qsizetype character);
    // Tells the voice controller what following waits for while the text cannot move.
    void handOverFollowWait();
    void dropPaceAnchor();
    void rebuildFollower();
    void handOverVocabulary();
    // The place the presenter reads from, for a recognizer that expects the words after it most.
    void handOverUpcoming(qsizetype character);
    QString scriptContext(std::optional<qsizetype> from = std::nullopt, qsizetype limit = -1) const;
    qsizetype wordCountWithHeadings() const;
    void requestSeek(double fraction);
    void importFile(const QString& path);
    void exportTo(const QString& path, bool rich);

    Library m_library = defaultLibrary();
    QString m_storageMessage;
    std::optional<QString> m_error;
    bool m_playing = false;
    int m_countdownRemaining = 0;
    double m_elapsed = 0.0;
    qsizetype m_currentReadingCharacter = 0;
    std::optional<TextRange> m_speechRange;
    qsizetype m_speechReadStart = 0;
    QUuid m_seekID = QUuid::createUuid();
    std::optional<double> m_requestedProgress;
    int m_requestedLines = 0;
    QUuid m_lineStepID = QUuid::createUuid();
    std::unique_ptr<VoiceControl> m_voice;
    SpeechFollower m_follower;
    // Holds far forward jumps of the follower until the next transcript confirms them.
    FollowGuard m_followGuard;
    bool m_tolerantSpeechFollowing = false;
    bool m_scriptVocabularyEnabled = false;
    VoiceCommandMatcher m_commandMatcher;
    bool m_speechArmed = false;
    bool m_followingRefused = false;
    QString m_followerText;
    QTimer m_countdown;
    QUuid m_resetID = QUuid::createUuid();
    double m_progress = 0.0;
    SpeakingPace m_pace;
    std::unique_ptr<NotchControl> m_notch;
    int m_currentChapterIndex = 0;
    QUuid m_navigationID = QUuid::createUuid();
    std::optional<ControlAction> m_recordingAction;
    bool m_recordingHold = false;
    QString m_bindingMessage;
    PressResolver m_pressResolver;
    ActionOverrides m_actionOverrides;
    qsizetype m_requestedChapterStart = 0;
    ScrollEngine m_scrollEngine;
    std::weak_ptr<platform::PlatformWindow> m_mainWindow;
    bool m_screenSharingPrivacyEnabled = false;
    std::weak_ptr<CameraControl> m_camera;
    QPointer<QObject> m_scriptEditor;
    bool m_writable = true;
    Timing m_timing;
    QTimer m_pendingSave;
    std::chrono::milliseconds m_unsavedSince { 0 };
    LibraryFile m_file;
    mutable std::optional<QString> m_cachedDocumentSource;
    mutable ChapterDocument m_cachedDocument;
    // Word lists of the cached document, made when first asked for.
    mutable std::optional<QList<SpeechFollower::Word>> m_cachedReadingWords;
    mutable std::optional<qsizetype> m_cachedWordCount;
    std::unique_ptr<platform::FileChooser> m_fileChooser;
};

} // namespace mirovane
