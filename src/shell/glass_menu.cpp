/*
 * Builds the tray menu once and keeps its items in step with the model, the UI state and the two
 * recorders. A click calls into one of these objects; their change signals then run the refresh
 * methods, which write titles, checks and enabled states back to the items. The items hold no
 * state of their own that counts: what they show is read again from the objects each time. The
 * camera and the recorder may be null or go away, so each use tests them first.
 */
#include "shell/glass_menu.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "prompter/notch_control.h"

#include <QCoreApplication>

namespace mirovane {

QString chaptersMenuTitle()
{
    // The text behind the key "chapters.menu".
    return QCoreApplication::translate("GlassMenu", "Kapitel");
}

GlassMenu::GlassMenu(AppModel& model, CameraController* camera, AudioOnlyRecorder* audio, GlassUIState& ui,
    Commands commands, QWidget* parent)
    : QMenu(parent)
    , m_model(model)
    , m_camera(camera)
    , m_audio(audio)
    , m_ui(ui)
    , m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("glassMenu"));
    m_script = addAction(QString());
    // Only a heading: it shows the script's title and cannot be chosen.
    m_script->setEnabled(false);
    m_open = addAction(tr("Mirovane öffnen"), this, [this] {
        // An empty command leaves the item in the menu without effect; the settings and quit items
        // do the same.
        if (m_commands.openMainWindow)
            m_commands.openMainWindow();
    });
    addSeparator();
    m_play = addAction(tr("Start"), this, [this] { m_model.perform(ControlAction::togglePlayback); });
    m_stop = addAction(tr("Stoppen"), this, [this] { m_model.perform(ControlAction::stop); });
    m_chapters = new QMenu(chaptersMenuTitle(), this);
    m_chaptersItem = addMenu(m_chapters);
    connect(m_chapters, &QMenu::aboutToShow, this, &GlassMenu::fillChapters);
    m_toStart = addAction(tr("Zum Anfang"), this, [this] { m_model.reset(); });
    m_speech = addAction(tr("Sprachverfolgung"));
    m_speech->setCheckable(true);
    // The checkable items listen to triggered, which Qt sends for a user's choice but not for
    // setChecked(). With toggled, refreshSwitches() would run the commands again each time it
    // corrects a check.
    connect(m_speech, &QAction::triggered, this, [this] {
        m_model.perform(ControlAction::toggleSpeech);
        // Qt has flipped the check before this runs. Reading it back from the settings puts it
        // right when the command left the setting unchanged.
        refreshSwitches();
    });
    m_notch = addAction(tr("Notch-Leiste"));
    m_notch->setCheckable(true);
    connect(m_notch, &QAction::triggered, this, [this](bool on) {
        // Without a notch controller nothing is switched, and the refresh below takes the check
        // back to the stored setting.
        if (m_model.notch())
            m_model.notch()->setEnabled(on, m_model);
        refreshSwitches();
    });
    m_prompter = addAction(tr("Lauftext anzeigen"));
    m_prompter->setCheckable(true);
    connect(m_prompter, &QAction::triggered, this, [this](bool on) { m_ui.setPrompterVisible(on); });
    m_ringLight = addAction(tr("Ringlicht"));
    m_ringLight->setCheckable(true);
    connect(m_ringLight, &QAction::triggered, this, [this](bool on) { m_ui.setRingLight(on); });
    addSeparator();
    m_video = addAction(tr("Video aufnehmen …"), this, [this] {
        if (!m_camera)
            return;
        // Start or stop is decided by the recorder's state at the click, not by the item's title.
        if (m_camera->recording())
            m_camera->stopRecording();
        else
            m_camera->record(m_model.settings().microphoneID, false);
    });
    m_sound = addAction(tr("Nur Ton aufnehmen …"), this, [this] {
        if (!m_audio)
            return;
        if (m_audio->recording()) {
            m_audio->stop();
        } else {
            // The sound recorder uses the camera's audio format, and 48000 Hz with one channel
            // when there is no camera.
            const int rate = m_camera ? m_camera->audioSampleRate() : 48000;
            const int channels = m_camera ? m_camera->audioChannels() : 1;
            m_audio->start(m_model.settings().microphoneID, rate, channels);
        }
    });
    m_settings = addAction(tr("Einstellungen …"), this, [this] {
        if (m_commands.openSettings)
            m_commands.openSettings();
    });
    m_quit = addAction(tr("Mirovane beenden"), this, [this] {
        if (m_commands.quit)
            m_commands.quit();
    });

    connect(&m_model, &AppModel::libraryChanged, this, [this] {
        refreshScript();
        refreshSwitches();
    });
    connect(&m_model, &AppModel::playingChanged, this, &GlassMenu::refreshTransport);
    connect(&m_ui, &GlassUIState::prompterVisibleChanged, this, &GlassMenu::refreshSwitches);
    connect(&m_ui, &GlassUIState::ringLightChanged, this, &GlassMenu::refreshSwitches);
    if (m_camera) {
        // The signals share one signature, so their member pointers fit in one list and each leads
        // to the same full refresh.
        for (auto signal : { &CameraController::enabledChanged, &CameraController::readyChanged,
                 &CameraController::recordingChanged, &CameraController::recordingBusyChanged })
            connect(m_camera, signal, this, &GlassMenu::refreshRecorders);
    }
    if (m_audio) {
        for (auto signal : { &AudioOnlyRecorder::busyChanged, &AudioOnlyRecorder::recordingChanged })
            connect(m_audio, signal, this, &GlassMenu::refreshRecorders);
    }
    // Signals report only later changes, so the first state has to be read here.
    refreshScript();
    refreshTransport();
    refreshSwitches();
    refreshRecorders();
}

// The names are fixed keys, independent of the translated titles; an unknown name gives null.
QAction* GlassMenu::item(const QString& name) const
{
    const std::pair<const char*, QAction*> items[] = {
        { "script", m_script },
        { "open", m_open },
        { "play", m_play },
        { "stop", m_stop },
        { "chapters", m_chaptersItem },
        { "start", m_toStart },
        { "speech", m_speech },
        { "notch", m_notch },
        { "prompter", m_prompter },
        { "ringLight", m_ringLight },
        { "video", m_video },
        { "sound", m_sound },
        { "settings", m_settings },
        { "quit", m_quit },
    };
    for (const auto& [key, action] : items)
        if (name == QLatin1String(key))
            return action;
    return nullptr;
}

// Runs at every library change, each keystroke in the editor: only compares and sets texts.
void GlassMenu::refreshScript()
{
    const QString title = m_model.selectedIndex() ? m_model.title() : tr("Kein Text");
    if (m_script->text() != title)
        m_script->setText(title);
}

void GlassMenu::refreshTransport()
{
    const QString title = m_model.playing() ? tr("Pause") : tr("Start");
    if (m_play->text() != title)
        m_play->setText(title);
}

void GlassMenu::refreshSwitches()
{
    // Touches only checks that differ, so a library change for another reason leaves the items
    // alone.
    const auto check = [](QAction* action, bool on) {
        if (action->isChecked() != on)
            action->setChecked(on);
    };
    check(m_speech, m_model.settings().speechTracking);
    check(m_notch, m_model.settings().notchEnabled);
    check(m_prompter, m_ui.prompterVisible());
    check(m_ringLight, m_ui.ringLight());
}

void GlassMenu::refreshRecorders()
{
    // A camera that is null or already destroyed counts as false throughout, which hides the video
    // item.
    const bool enabled = m_camera && m_camera->enabled();
    const bool busy = m_camera && m_camera->recordingBusy();
    const bool recording = m_camera && m_camera->recording();
    const bool ready = m_camera && m_camera->ready();
    // Also visible while busy, so that a recording under way can still be stopped after the camera
    // was switched off.
    m_video->setVisible(enabled || busy);
    m_video->setText(recording ? tr("Aufnahme stoppen") : tr("Video aufnehmen …"));
    // Busy without recording is the phase before or after the recording itself: the item is
    // disabled then. While recording, busy does not block it, because the click means stop.
    m_video->setEnabled(ready && (!busy || recording));
    const bool soundRecording = m_audio && m_audio->recording();
    const bool soundBusy = m_audio && m_audio->busy();
    m_sound->setText(soundRecording ? tr("Tonaufnahme stoppen") : tr("Nur Ton aufnehmen …"));
    // The same rule without a ready state: idle can start, recording can stop, and busy in between
    // can do neither.
    m_sound->setEnabled(m_audio && (!soundBusy || soundRecording));
}

void GlassMenu::fillChapters()
{
    // Filled anew at each opening, so that edits to the script need no tracking; clear() deletes
    // the actions of the last opening, which belong to this submenu.
    m_chapters->clear();
    const auto& chapters = m_model.document().chapters;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        QAction* action = m_chapters->addAction(chapters[i].title);
        action->setData(qlonglong(chapters[i].start));
        // Captures the index and not the chapter, whose storage may have changed by the time of
        // the click.
        connect(action, &QAction::triggered, this, [this, i] { m_model.jumpToChapter(int(i)); });
    }
}

} // namespace mirovane
