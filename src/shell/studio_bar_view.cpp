/*
 * Builds the studio controls as a horizontal bar or a vertical rail and keeps them in step with
 * the model, the camera, the audio recorder, the voice controller and the stored recording mode.
 * The constructor builds the widgets, connects the sources and then runs the refresh functions
 * once; later the sources' signals run them again, and they read the state afresh. Clicks go the
 * other way, into the model, defaults or controllers, whose signals bring the result back. Widgets
 * that just one form has stay null in the other, so shared code tests them first. Popovers are
 * built when opened and discarded when closed.
 */
#include "shell/studio_bar_view.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"
#include "app/notification_center.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "platform/defaults/defaults.h"
#include "platform/workspace/file_manager.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_icon_button.h"
#include "shell/glass/glass_panel.h"
#include "shell/glass/glass_segmented.h"
#include "shell/glass/large_level_meter.h"
#include "shell/glass/level_bars.h"
#include "shell/plain_symbol_button.h"
#include "shell/tour_anchors.h"
#include "speech/voice_controller.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace mirovane {

namespace {

// Reading, writing and observing share this key, so a change of mode from elsewhere also reaches
// the bar.
const QString kRecordingMode = QStringLiteral("recordingMode");

// A long status as rich text, so that its tooltip wraps instead of running off the screen edge.
QString wrappedTip(const QString& text)
{
    if (text.size() <= 100)
        return text;
    // Escaping keeps a "<" in the status from being read as markup, and pre-wrap keeps its line
    // breaks.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QColor red()
{
    return QColor(0xff, 0x3b, 0x30);
}

QColor orange()
{
    return QColor(0xff, 0x95, 0x00);
}

// The digits of the bundled sans fonts are all one width, so a running time does not jitter.
QFont systemFont(double points, QFont::Weight weight)
{
    QFont font;
    // The size is applied in pixels, rounded to a whole number, so it does not follow the screen's
    // point size.
    font.setPixelSize(int(std::lround(points)));
    font.setWeight(weight);
    return font;
}

int index(StudioBarView::Popover which)
{
    // The number indexes m_shown, m_popovers and the titles in presentPopover(), so the order of
    // the enumerators and of these arrays has to agree.
    return int(which);
}

// A small turning arc over the record button while its file is being finished.
class BusySpinner final : public QWidget {
public:
    explicit BusySpinner(QWidget* parent)
        : QWidget(parent)
    {
        // The spinner lies on top of the record button, so mouse events have to pass through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(18, 18);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // 30 degrees every 50 ms make a full turn in 12 steps, or 600 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }

protected:
    // The timer runs just while the spinner is shown, so a hidden one causes no wakeups.
    void showEvent(QShowEvent*) override { m_timer.start(); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and anticlockwise; the negative start makes the
        // 270 degree arc turn clockwise.
        painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

// Lays `widgets` in a row inside `host`, centred vertically.
QHBoxLayout* row(QWidget* host, int spacing, const QMargins& margins = {})
{
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

// One choice of a picker menu: checkable within its group, marked when it is the stored one.
QAction* addChoice(QMenu* menu, QActionGroup* group, const QString& title, const QString& tag, const QString& selected,
    bool enabled, QObject* context, std::function<void(const QString&)> choose)
{
    QAction* action = menu->addAction(title);
    action->setCheckable(true);
    // Checking the stored choice does not call `choose`: setChecked() emits no triggered signal,
    // which comes from the user's choice.
    action->setChecked(tag == selected);
    action->setEnabled(enabled);
    action->setData(tag);
    group->addAction(action);
    // `tag` is captured by value because the action outlives this call, and `context` ends the
    // connection when the receiver goes.
    QObject::connect(action, &QAction::triggered, context, [choose = std::move(choose), tag] { choose(tag); });
    return action;
}

} // namespace

StudioBarView::StudioBarView(AppModel& model, CameraController* camera, VoiceController* voice,
    AudioOnlyRecorder* audio, platform::Defaults& defaults, bool vertical,
    std::vector<SpeechBackendCatalog::Entry> backends, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_camera(camera)
    , m_voice(voice)
    , m_audio(audio)
    , m_defaults(defaults)
    , m_vertical(vertical)
    , m_backends(std::move(backends))
    , m_showFile(&platform::showInFileManager)
{
    setObjectName(vertical ? QStringLiteral("studioRail") : QStringLiteral("studioBar"));
    // The busy states are noted before the signals are connected. A bar rebuilt during a recording
    // thus does not take the next busy signal for a new start, which would write the mode and
    // close the recording popover.
    m_lastCameraBusy = m_camera && m_camera->recordingBusy();
    m_lastAudioBusy = m_audio && m_audio->busy();
    if (m_vertical)
        buildRail();
    else
        buildBar();
    // The widgets must exist by now: the refresh functions use the play, record, pause and folder
    // buttons without a null test, as both forms build them.
    connectSources();
    refreshDevices();
    refreshMeter();
    refreshTransport();
    refreshSpeech();
    refreshRecording();
}

StudioBarView::~StudioBarView()
{
    // The observer's callback captures this view, so it has to be removed before the view is gone.
    if (m_modeObserver)
        m_defaults.unobserve(m_modeObserver);
    // Popovers still open are deleted here, before QWidget's destructor takes down the child
    // widgets they are anchored to.
    for (auto& popover : m_popovers)
        delete popover.data();
}

QString StudioBarView::recordingMode() const
{
    // Without a stored string the mode is "video".
    return m_defaults.value(kRecordingMode).toString().value_or(QStringLiteral("video"));
}

void StudioBarView::setRecordingMode(const QString& mode)
{
    // An unchanged mode is not written again, so the busy handlers can set it freely at each
    // start.
    if (m_defaults.value(kRecordingMode).toString() == mode)
        return;
    m_defaults.set(kRecordingMode, mode);
}

bool StudioBarView::popoverShown(Popover which) const
{
    return m_shown[index(which)];
}

void StudioBarView::setPopoverShown(Popover which, bool shown)
{
    if (m_vertical && which == Popover::speech)
        shown = false; // the rail has nothing that presents it
    // The flag is changed before anything is shown or hidden. If hiding makes the popover report
    // `closed`, that handler calls back here, finds the flag already false and returns.
    bool& flag = m_shown[index(which)];
    if (flag == shown)
        return;
    flag = shown;
    if (shown) {
        presentPopover(which);
    } else if (StudioPopover* popover = m_popovers[index(which)]) {
        // A closed popover is discarded, so the next opening builds its panel afresh.
        m_popovers[index(which)] = nullptr;
        // The slot was cleared above, so a new popover can be made before this one is deleted.
        // deleteLater() is needed because this may run inside the popover's own `closed` signal.
        popover->hide();
        popover->deleteLater();
    }
    Q_EMIT popoverShownChanged(which, shown);
}

RecordingClusterState StudioBarView::recordingState() const
{
    // Worked out afresh at each call, so a click handler decides on the recorders' present state
    // and not on what was last painted.
    return RecordingClusterState::from(
        RecordingClusterState::read(m_camera, m_audio, recordingMode(), m_stoppingVideo));
}

QString StudioBarView::cameraName() const
{
    if (m_camera) {
        for (const CameraDevice& device : m_camera->devices())
            if (device.id == m_camera->selectedID())
                return device.name;
    }
    return tr("Keine Kamera");
}

QString StudioBarView::microphoneName() const
{
    const QString& id = m_model.settings().microphoneID;
    // An empty id means the default microphone. An id that is set but not among the devices, or
    // cannot be looked up without a voice controller, is reported as not available and stays
    // stored.
    if (id.isEmpty())
        return tr("Standardmikrofon");
    if (m_voice) {
        for (const auto& device : m_voice->devices())
            if (device.id == id)
                return device.name;
    }
    return tr("Nicht verfügbar");
}

QString StudioBarView::meterValue(double decibels, bool monitoring)
{
    if (!monitoring)
        return tr("Aus");
    // Fractions are cut towards zero, so -12.9 becomes "-12 dBFS". Infinity or NaN, which a silent
    // input can give, becomes -60, and the clamp keeps the conversion to an integer in range.
    double whole = std::isfinite(decibels) ? std::trunc(std::clamp(decibels, -1000.0, 1000.0)) : -60.0;
    if (whole == 0)
        whole = 0; // no "-0"
    return QStringLiteral("%1 dBFS").arg(qint64(whole));
}

void StudioBarView::toggleMicrophone()
{
    if (!m_voice)
        return;
    // Off means neither monitoring nor preparing, so a second click during preparation switches
    // off again. With speech tracking set, the model starts listening; otherwise the monitor is
    // requested, unless that has already been done.
    if (!m_voice->monitoring() && !m_voice->preparing()) {
        if (m_model.settings().speechTracking) {
            m_model.configureSpeechListening();
        } else if (!m_voice->wantedMonitor()) {
            m_voice->setWantedMonitor(true);
            m_voice->activate();
        }
        return;
    }
    // Switching off also stops playback and clears speech tracking in the settings, as following
    // the voice needs the microphone.
    m_model.setPlaying(false);
    m_model.updateSettings([](PrompterSettings& settings) { settings.speechTracking = false; });
    // The wishes are cleared before stop(), so that no request for the microphone remains when it
    // goes down.
    if (m_voice->wantedMonitor()) {
        m_voice->setWantedMonitor(false);
        m_voice->setWantedTracking(false);
        m_voice->stop();
    }
}

void StudioBarView::performRecordingAction()
{
    const RecordingClusterState state = recordingState();
    // While the file is being finished a click must neither start a new recording nor stop twice.
    if (state.saving)
        return;
    if (state.video) {
        if (!m_camera)
            return;
        // Recording is tested before busy, because a running recording may be busy as well and
        // would then be cancelled instead of stopped.
        if (m_camera->recording()) {
            // Set before the call, so that signals sent during stopRecording() already show the
            // saving state. The flag falls when the camera's busy state ends.
            m_stoppingVideo = true;
            m_camera->stopRecording();
        } else if (m_camera->recordingBusy()) {
            m_camera->cancelRecordingPreparation();
        } else {
            m_camera->record(m_model.settings().microphoneID, false);
        }
    } else if (m_audio) {
        // One call covers both cases: stop() is used for a recorder that is still preparing and
        // for one that is recording.
        if (m_audio->busy()) {
            m_audio->stop();
        } else {
            // The audio recorder takes its format from the camera controller; without one it gets
            // 48000 and one channel.
            const int rate = m_camera ? m_camera->audioSampleRate() : 48000;
            const int channels = m_camera ? m_camera->audioChannels() : 1;
            m_audio->start(m_model.settings().microphoneID, rate, channels);
        }
    }
    // m_stoppingVideo has no signal of its own, so the controls are refreshed here.
    refreshRecording();
}

void StudioBarView::fillCameraMenu(QMenu* menu)
{
    // The menu is filled again at each opening, so it shows the present devices, selection and
    // lock; clearing first keeps entries from doubling.
    menu->clear();
    menu->addSection(tr("Kamera"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // While the camera is busy its entries can be read but not chosen; refreshing and the options
    // stay available.
    const bool locked = m_camera && m_camera->recordingBusy();
    const QString selected = m_camera ? m_camera->selectedID() : QString();
    const auto addEntry = [&](const QString& title, const QString& tag) {
        addChoice(menu, group, title, tag, selected, !locked, this, [this](const QString& id) {
            if (m_camera)
                m_camera->select(id);
        });
    };
    // Without devices one entry with an empty id stands in, and it is checked when no camera is
    // selected.
    if (!m_camera || m_camera->devices().isEmpty())
        addEntry(tr("Keine Kamera"), QString());
    if (m_camera) {
        for (const CameraDevice& device : m_camera->devices())
            addEntry(device.name, device.id);
    }
    menu->addSeparator();
    menu->addAction(tr("Kameras aktualisieren"), this, [this] {
        if (m_camera)
            m_camera->refresh();
    });
    menu->addAction(tr("Kamera-Optionen …"), this, [this] { setPopoverShown(Popover::camera, true); });
}

void StudioBarView::fillMicrophoneMenu(QMenu* menu)
{
    menu->clear();
    menu->addSection(tr("Mikrofon"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    // Both recorders are started with the microphone id from the settings, so either one being
    // busy locks the choice.
    const bool locked = (m_camera && m_camera->recordingBusy()) || (m_audio && m_audio->busy());
    const QString selected = m_model.settings().microphoneID;
    const auto addEntry = [&](const QString& title, const QString& tag) {
        addChoice(menu, group, title, tag, selected, !locked, this, [this](const QString& id) {
            // `id` is held by reference here, so the change has to be applied before
            // updateSettings() returns.
            m_model.updateSettings([&id](PrompterSettings& settings) { settings.microphoneID = id; });
        });
    };
    addEntry(tr("Standardmikrofon"), QString());
    bool known = selected.isEmpty();
    const auto devices = m_voice ? m_voice->devices() : QList<platform::AudioInputDevice>();
    for (const auto& device : devices)
        known = known || device.id == selected;
    // A stored microphone that is unplugged gets an entry of its own, so the group still has a
    // checked choice. With "a" stored and devices "b" and "c", the menu lists the default, the
    // unavailable "a", then "b" and "c".
    if (!known)
        addEntry(tr("Nicht verfügbar"), selected);
    for (const auto& device : devices)
        addEntry(device.name, device.id);
    menu->addSeparator();
    menu->addAction(tr("Mikrofone aktualisieren"), this, [this] {
        if (m_voice)
            m_voice->refresh();
    });
    menu->addAction(tr("Mikrofon-Optionen …"), this, [this] { setPopoverShown(Popover::microphone, true); });
}

void StudioBarView::fillSpeechMenu(QMenu* menu)
{
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const QString selected = m_model.settings().speechBackend;
    using SpeechBackendCatalog::Kind;
    // Section headers are shown as they are; "Gerät" names this machine's own recognizer.
    const std::pair<Kind, QString> sections[] = {
        { Kind::apple, QStringLiteral("Gerät") },
        { Kind::streaming, QStringLiteral("Streaming · lokal") },
        { Kind::window, QStringLiteral("Sliding Window · lokal") },
        { Kind::batch, QStringLiteral("Block · lokal, experimentell") },
    };
    // The sections fix the order of the kinds, while entries within one keep the order of
    // m_backends. A header appears even when no entry has its kind, and a backend of a kind not
    // listed above would not be shown.
    for (const auto& [kind, header] : sections) {
        menu->addSection(header);
        for (const SpeechBackendCatalog::Entry& entry : m_backends) {
            if (entry.kind != kind)
                continue;
            addChoice(menu, group, entry.title, entry.id, selected, true, this, [this](const QString& id) {
                // Only this menu brings the backend's own latency tier along; the speech panel
                // keeps the tier the user set.
                if (id == m_model.settings().speechBackend)
                    return;
                const int tier = tierFor(id);
                // Backend and tier are written in one update, so no listener sees the new backend
                // with the old tier.
                m_model.updateSettings([&id, tier](PrompterSettings& settings) {
                    settings.speechBackend = id;
                    settings.speechChunkMs = tier;
                });
            });
        }
    }
    menu->addSeparator();
    menu->addAction(tr("Sprachverfolgung-Optionen …"), this, [this] { setPopoverShown(Popover::speech, true); });
}

void StudioBarView::registerTourAnchors(TourAnchors& anchors) const
{
    // The rail registers no anchors: the chips and the transport row exist just in the bar form.
    if (m_vertical)
        return;
    anchors.registerAnchor(QStringLiteral("camera"), m_cameraChip);
    anchors.registerAnchor(QStringLiteral("microphone"), m_microphoneChip);
    anchors.registerAnchor(QStringLiteral("transport"), m_transportRow);
    anchors.registerAnchor(QStringLiteral("speech"), m_speechChip);
    anchors.registerAnchor(QStringLiteral("recording"), m_recordingChip);
}

QWidget* StudioBarView::control(const QString& name) const
{
    // Lets callers find a control by name. The result is null for an unknown name and also for a
    // control that the current form does not have.
    const std::pair<const char*, QWidget*> controls[] = {
        { "cameraChip", m_cameraChip },
        { "microphoneChip", m_microphoneChip },
        { "speechChip", m_speechChip },
        { "recording", m_recordingChip },
        { "transport", m_transportRow },
        { "cameraSwitch", m_cameraSwitch },
        { "cameraName", m_cameraLabel },
        { "microphoneSwitch", m_microphoneSwitch },
        { "microphoneName", m_microphoneLabel },
        { "meter", m_meter },
        { "bars", m_bars },
        { "cameraButton", m_cameraButton },
        { "microphoneButton", m_microphoneButton },
        { "cameraMenu", m_cameraMenu },
        { "microphoneMenu", m_microphoneMenu },
        { "speechSwitch", m_speechSwitch },
        { "speechMenu", m_speechMenu },
        { "speechButton", m_speechButton },
        { "back", m_back },
        { "play", m_play },
        { "stop", m_stop },
        { "forward", m_forward },
        { "mode", m_modePicker },
        { "modeToggle", m_modeToggle },
        { "record", m_record },
        { "spinner", m_spinner },
        { "pause", m_pause },
        { "status", m_statusBlock },
        { "statusLine", m_statusLine },
        { "statusDetail", m_statusDetail },
        { "time", m_timeRow },
        { "timeText", m_timeText },
        { "folder", m_folder },
        { "options", m_options },
    };
    for (const auto& [key, widget] : controls)
        if (name == QLatin1String(key))
            return widget;
    return nullptr;
}

// Bar form: devices, flexible space, transport with the speech chip, flexible space, recording.
void StudioBarView::buildBar()
{
    setFixedHeight(52);
    auto* layout = row(this, 12);
    auto* devices = new QWidget(this);
    auto* devicesRow = row(devices, 10);
    devicesRow->addWidget(makeCameraChip());
    devicesRow->addWidget(makeMicrophoneChip());
    layout->addWidget(devices);
    // This spacer and its twin below share the spare width equally, so the transport stands midway
    // between the two outer groups, which is the middle of the bar only when those are equally
    // wide.
    layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* transport = new QWidget(this);
    auto* transportRow = row(transport, 12);
    transportRow->addWidget(makeTransport());
    transportRow->addWidget(makeSpeechChip());
    layout->addWidget(transport);
    layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(makeRecordingCluster());
}

QWidget* StudioBarView::makeCameraChip()
{
    m_cameraChip = new GlassChip(false, false, this);
    m_cameraChip->setFixedHeight(40);
    auto* layout = row(m_cameraChip, 8, QMargins(10, 0, 10, 0));
    m_cameraSwitch = new PlainSymbolButton(QStringLiteral("video.slash"), 15, m_cameraChip);
    m_cameraSwitch->setFixedSize(22, 22);
    // The click just asks the camera; symbol and label change when enabledChanged comes back
    // through refreshDevices(). The same holds for the rail's button.
    connect(m_cameraSwitch, &QAbstractButton::clicked, this, [this] {
        if (m_camera)
            m_camera->setEnabled(!m_camera->enabled());
    });
    m_cameraLabel = new FixedText(systemFont(12, QFont::Medium), Qt::white, m_cameraChip);
    m_cameraLabel->setWidths(36, 120, 18);
    m_cameraMenu = makeMenuButton(tr("Kamera wählen"), 10, &StudioBarView::fillCameraMenu);
    layout->addWidget(m_cameraSwitch);
    layout->addWidget(m_cameraLabel);
    layout->addWidget(m_cameraMenu);
    return m_cameraChip;
}

QWidget* StudioBarView::makeMicrophoneChip()
{
    m_microphoneChip = new GlassChip(false, false, this);
    m_microphoneChip->setFixedHeight(40);
    auto* layout = row(m_microphoneChip, 8, QMargins(10, 0, 10, 0));
    m_microphoneSwitch = new PlainSymbolButton(QStringLiteral("mic.slash.fill"), 15, m_microphoneChip);
    m_microphoneSwitch->setFixedSize(22, 22);
    connect(m_microphoneSwitch, &QAbstractButton::clicked, this, &StudioBarView::toggleMicrophone);
    m_microphoneLabel = new FixedText(systemFont(12, QFont::Medium), Qt::white, m_microphoneChip);
    m_microphoneLabel->setWidths(36, 110, 18);
    m_meter = new LargeLevelMeter(true, m_microphoneChip);
    // The meter takes between 64 and 150 pixels of width, so it gives way in a narrow window; its
    // height stays at 10.
    m_meter->setMinimumSize(64, 10);
    m_meter->setMaximumSize(150, 10);
    m_meter->setAccessibleName(tr("Mikrofonpegel"));
    m_microphoneMenu = makeMenuButton(tr("Mikrofon wählen"), 10, &StudioBarView::fillMicrophoneMenu);
    layout->addWidget(m_microphoneSwitch);
    layout->addWidget(m_microphoneLabel);
    layout->addWidget(m_meter);
    layout->addWidget(m_microphoneMenu);
    return m_microphoneChip;
}

QWidget* StudioBarView::makeSpeechChip()
{
    m_speechChip = new GlassChip(false, true, this);
    auto* layout = row(m_speechChip, 0, QMargins(0, 0, 10, 0));
    m_speechSwitch = new PlainSymbolButton(QStringLiteral("waveform.slash"), 13, m_speechChip);
    m_speechSwitch->setTitle(tr("Sprachverfolgung"), systemFont(12, QFont::Medium));
    m_speechSwitch->setPadding(12, 6);
    m_speechSwitch->setFixedHeight(32);
    connect(m_speechSwitch, &QAbstractButton::clicked, this, [this] { m_model.perform(ControlAction::toggleSpeech); });
    m_speechMenu = makeMenuButton(tr("Sprachverfolgung-Optionen …"), 10, &StudioBarView::fillSpeechMenu);
    layout->addWidget(m_speechSwitch);
    layout->addWidget(m_speechMenu);
    // The width is taken from the layout's size hint, so this must come after both buttons are
    // added; a later change of their size would not widen the chip.
    m_speechChip->setFixedSize(layout->sizeHint().width(), 32);
    return m_speechChip;
}

QWidget* StudioBarView::makeTransport()
{
    m_transportRow = new QWidget(this);
    auto* layout = row(m_transportRow, 8);
    makeTransportButtons(m_transportRow);
    // Creation and arrangement are apart because the rail uses the same four buttons in another
    // order: play, stop, back, forward.
    for (GlassIconButton* button : { m_back.data(), m_play.data(), m_stop.data(), m_forward.data() })
        layout->addWidget(button);
    return m_transportRow;
}

QWidget* StudioBarView::makeRecordingCluster()
{
    m_recordingChip = new GlassChip(false, false, this);
    m_recordingChip->setFixedHeight(44);
    auto* layout = row(m_recordingChip, 10, QMargins(12, 0, 8, 0));
    // The tags are the very strings kept in the defaults and compared in
    // RecordingClusterState::from(), where "audio" is the one that rules video out, so they must
    // not be translated or renamed on one side alone.
    m_modePicker = new GlassSegmented(
        {
            { QStringLiteral("video"), tr("Video + Ton"), QStringLiteral("video.fill") },
            { QStringLiteral("audio"), tr("Nur Ton"), QStringLiteral("waveform") },
        },
        false, 30, m_recordingChip);
    m_modePicker->setAccessibleName(tr("Aufnahmemodus"));
    m_modePicker->setToolTip(tr("Video + Ton speichert Kamera und Mikrofon als MOV. Nur Ton speichert das Mikrofon "
                                "als WAV oder MP3."));
    // The choice goes into the defaults, and the observer on that key then refreshes the controls.
    connect(m_modePicker, &GlassSegmented::activated, this,
        [this](const QVariant& tag) { setRecordingMode(tag.toString()); });
    // Creates the record, pause, folder and options buttons, so it has to run before they are
    // added to the layout at the end.
    makeRecordingButtons(m_recordingChip);

    m_statusBlock = new QWidget(m_recordingChip);
    // 118 wide when the bar has room; a narrow window takes some of it.
    m_statusBlock->setMinimumSize(90, 34);
    m_statusBlock->setMaximumSize(118, 34);
    auto* column = new QVBoxLayout(m_statusBlock);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* firstLine = new QWidget(m_statusBlock);
    auto* firstRow = row(firstLine, 5);
    m_statusDot = new Dot(6, red(), firstLine);
    m_statusLine = new FixedText(systemFont(12, QFont::DemiBold), Qt::white, firstLine);
    m_statusLine->setWidths(76, 104, 16);
    firstRow->addWidget(m_statusDot);
    firstRow->addWidget(m_statusLine);
    firstRow->addStretch(1);
    m_statusDetail = new FixedText(systemFont(10, QFont::Normal), MirovaneTheme::muted(), m_statusBlock);
    m_statusDetail->setWidths(90, 118, 14);
    // Stretch above and below keeps the text centred, also when the detail line is hidden and the
    // status line stands alone.
    column->addStretch(1);
    column->addWidget(firstLine);
    column->addWidget(m_statusDetail);
    column->addStretch(1);

    layout->addWidget(m_modePicker);
    layout->addWidget(m_record);
    layout->addWidget(m_pause);
    layout->addWidget(m_statusBlock);
    layout->addWidget(m_folder);
    layout->addWidget(m_options);
    return m_recordingChip;
}

// The four transport buttons; the line steps ask the prompter directly, past any override.
void StudioBarView::makeTransportButtons(QWidget* parent)
{
    m_back = new GlassIconButton(QStringLiteral("chevron.up"), tr("Eine Zeile zurück"), 36, parent);
    m_play = new GlassIconButton(QStringLiteral("play.fill"), tr("Start"), 46, parent);
    m_stop = new GlassIconButton(QStringLiteral("stop.fill"), tr("Stoppen"), 36, parent);
    m_forward = new GlassIconButton(QStringLiteral("chevron.down"), tr("Eine Zeile vor"), 36, parent);
    for (GlassIconButton* button : { m_back.data(), m_play.data(), m_stop.data(), m_forward.data() })
        button->setTint(MirovaneTheme::blue());
    connect(m_back, &QAbstractButton::clicked, this, [this] { m_model.requestLineStep(-1); });
    connect(m_forward, &QAbstractButton::clicked, this, [this] { m_model.requestLineStep(1); });
    connect(m_play, &QAbstractButton::clicked, this, [this] { m_model.perform(ControlAction::togglePlayback); });
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model.perform(ControlAction::stop); });
}

// Record (with its spinner), pause, folder and options, alike in both forms.
void StudioBarView::makeRecordingButtons(QWidget* parent)
{
    m_record = new GlassIconButton(QStringLiteral("record.circle"), tr("Aufnahme starten"), 44, parent);
    m_record->setTint(red());
    connect(m_record, &QAbstractButton::clicked, this, &StudioBarView::performRecordingAction);
    m_spinner = new BusySpinner(m_record);
    // Centres the 18 pixel spinner in the 44 pixel button: (44 - 18) / 2 = 13 from the left and
    // the top. A change of either size has to be made here too.
    m_spinner->move((44 - 18) / 2, (44 - 18) / 2);
    m_spinner->hide();
    m_pause = new GlassIconButton(QStringLiteral("pause.fill"), tr("Aufnahme pausieren"), 32, parent);
    m_pause->setTint(MirovaneTheme::blue());
    connect(m_pause, &QAbstractButton::clicked, this, [this] {
        // The recorder is chosen from the same state that labels the button, so the click reaches
        // the recorder whose time and status are shown.
        if (recordingState().video) {
            if (m_camera)
                m_camera->pauseRecording();
        } else if (m_audio) {
            m_audio->togglePause();
        }
    });
    m_folder = new PlainSymbolButton(QStringLiteral("folder"), 15, parent);
    m_folder->setFixedSize(24, 24);
    m_folder->setLabel(tr("Aufnahme im Dateimanager zeigen"));
    connect(m_folder, &QAbstractButton::clicked, this, [this] {
        // The path is read at the click, so the button opens the latest recording of the recorder
        // now in charge.
        const QString file = recordingState().recordedFile;
        if (file.isEmpty() || !m_showFile)
            return;
        // The file manager answers later; the bar may be gone by then.
        m_showFile(file, [bar = QPointer<StudioBarView>(this), file] {
            if (bar)
                bar->m_model.setError(
                    tr("Kein Dateimanager gefunden. Die Aufnahme liegt hier: %1").arg(QDir::toNativeSeparators(file)));
        });
    });
    m_options = new PlainSymbolButton(QStringLiteral("slider.horizontal.3"), 15, parent);
    m_options->setFixedSize(24, 24);
    m_options->setLabel(tr("Aufnahme-Optionen"));
    // The same button opens and closes the popover, going by the flag in m_shown.
    connect(m_options, &QAbstractButton::clicked, this,
        [this] { setPopoverShown(Popover::recording, !popoverShown(Popover::recording)); });
}

// Rail form: devices at the top, transport in the middle, recording at the bottom.
void StudioBarView::buildRail()
{
    setFixedWidth(60);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new GlassPanel(20, this);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);
    column->setAlignment(Qt::AlignHCenter);
    const QColor blue = MirovaneTheme::blue();
    const auto add = [column](QWidget* widget) { column->addWidget(widget, 0, Qt::AlignHCenter); };

    m_cameraButton = new GlassIconButton(QStringLiteral("video.slash"), tr("Kamera einschalten"), 34, panel);
    m_cameraButton->setTint(blue);
    connect(m_cameraButton, &QAbstractButton::clicked, this, [this] {
        if (m_camera)
            m_camera->setEnabled(!m_camera->enabled());
    });
    add(m_cameraButton);
    m_cameraMenu = makeMenuButton(tr("Kamera wählen"), 9, &StudioBarView::fillCameraMenu);
    // makeMenuButton() makes the button a child of the view, 20 by 20; in the rail it moves into
    // the glass panel and becomes flatter.
    m_cameraMenu->setParent(panel);
    m_cameraMenu->setFixedSize(20, 14);
    add(m_cameraMenu);
    m_microphoneButton
        = new GlassIconButton(QStringLiteral("mic.slash.fill"), tr("Mikrofonpegel einschalten"), 34, panel);
    m_microphoneButton->setTint(blue);
    connect(m_microphoneButton, &QAbstractButton::clicked, this, &StudioBarView::toggleMicrophone);
    add(m_microphoneButton);
    m_bars = new LevelBars(panel);
    m_bars->setAccessibleName(tr("Mikrofonpegel"));
    add(m_bars);
    m_microphoneMenu = makeMenuButton(tr("Mikrofon wählen"), 9, &StudioBarView::fillMicrophoneMenu);
    m_microphoneMenu->setParent(panel);
    m_microphoneMenu->setFixedSize(20, 14);
    add(m_microphoneMenu);
    // The two stretches hold the transport between the devices and the recording controls, and the
    // 6 pixels after each remain as a gap when there is no spare height.
    column->addStretch(1);
    column->addSpacing(6);

    makeTransportButtons(panel);
    for (GlassIconButton* button : { m_play.data(), m_stop.data(), m_back.data(), m_forward.data() })
        add(button);
    m_speechButton
        = new GlassIconButton(QStringLiteral("waveform.slash"), tr("Sprachverfolgung einschalten"), 34, panel);
    m_speechButton->setTint(blue);
    connect(m_speechButton, &QAbstractButton::clicked, this, [this] { m_model.perform(ControlAction::toggleSpeech); });
    add(m_speechButton);
    column->addStretch(1);
    column->addSpacing(6);

    // The label is empty at first; refreshRecording(), run at the end of the constructor, sets it
    // along with the symbol.
    m_modeToggle = new GlassIconButton(QStringLiteral("video.fill"), QString(), 30, panel);
    m_modeToggle->setTint(blue);
    connect(m_modeToggle, &QAbstractButton::clicked, this, [this] {
        // The state is asked again at the click, since the mode must not change while a recorder
        // is busy.
        const RecordingClusterState state = recordingState();
        if (state.busy)
            return;
        setRecordingMode(state.video ? QStringLiteral("audio") : QStringLiteral("video"));
    });
    add(m_modeToggle);
    makeRecordingButtons(panel);
    add(m_record);
    add(m_pause);
    m_timeRow = new QWidget(panel);
    // 52 is the 5 given to the dot, a spacing of 3 and 44 for the text. With the size fixed, the
    // ticking time does not shift the rail's layout.
    m_timeRow->setFixedSize(52, 14);
    auto* timeLayout = row(m_timeRow, 3);
    m_timeDot = new Dot(5, red(), m_timeRow);
    m_timeText = new FixedText(systemFont(10, QFont::DemiBold), Qt::white, m_timeRow);
    m_timeText->setFixedSize(44, 14);
    m_timeText->setElided(false);
    timeLayout->addWidget(m_timeDot);
    timeLayout->addWidget(m_timeText);
    add(m_timeRow);
    add(m_folder);
    add(m_options);
}

PlainSymbolButton* StudioBarView::makeMenuButton(
    const QString& label, double points, void (StudioBarView::*fill)(QMenu*))
{
    auto* button = new PlainSymbolButton(QStringLiteral("chevron.up.chevron.down"), points, this);
    button->setLabel(label);
    button->setFixedSize(20, 20);
    auto* menu = new QMenu(button);
    // Filling on aboutToShow covers an opening by any route. After a click the menu is filled
    // twice, which leaves one set of entries because the fill functions clear it first.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] { (this->*fill)(menu); });
    connect(button, &QAbstractButton::clicked, this, [this, button, menu, fill] {
        (this->*fill)(menu);
        // The menu has just been filled, so its size hint fits the entries that will be shown.
        const QSize size = menu->sizeHint();
        QPoint at = button->mapToGlobal(QPoint(0, 0));
        // In the rail the menu opens 4 pixels to the right, centred on the button's top edge. In
        // the bar it opens upwards: 200 pixels high above a button at y = 900, it starts at 696
        // and ends 4 pixels short of the button.
        if (m_vertical)
            at += QPoint(button->width() + 4, -size.height() / 2);
        else
            at -= QPoint(0, size.height() + 4);
        menu->popup(at);
    });
    return button;
}

void StudioBarView::connectSources()
{
    connect(&m_model, &AppModel::playingChanged, this, &StudioBarView::refreshTransport);
    connect(&m_model, &AppModel::countdownRemainingChanged, this, &StudioBarView::refreshTransport);
    connect(&m_model, &AppModel::libraryChanged, this, &StudioBarView::watchSettings);
    // The token is kept for the destructor, which needs it to end the observation.
    m_modeObserver = m_defaults.observe(kRecordingMode, [this] { refreshRecording(); });
    connect(&NotificationCenter::shared(), &NotificationCenter::posted, this,
        [this](const QString& name, const QVariant& object) {
            if (name != NotificationCenter::openPopover())
                return;
            const QString which = NotificationCenter::objectText(object);
            // A request opens one of these two popovers and closes the other; a text that names
            // neither closes both. The camera and speech popovers are left as they are.
            setPopoverShown(Popover::microphone, which == QLatin1String("microphone"));
            setPopoverShown(Popover::recording, which == QLatin1String("recording"));
        });

    if (m_camera) {
        CameraController* camera = m_camera;
        // The loops share one handler among signals of the same type. enabledChanged appears here
        // and in the recording loop below, because it changes both the device controls and the
        // choice between video and audio.
        for (auto signal : { &CameraController::devicesChanged, &CameraController::enabledChanged })
            connect(camera, signal, this, &StudioBarView::refreshDevices);
        connect(camera, &CameraController::selectedIDChanged, this, [this] {
            refreshDevices();
            if (!m_camera)
                return;
            // A selection that started the camera itself leaves this flag set. It is used up here
            // once, so the camera is not enabled a second time for the same selection.
            if (m_camera->startedBySelection()) {
                m_camera->setStartedBySelection(false);
                return;
            }
            // An enabled camera is enabled again, so that the request reaches the newly selected
            // device.
            if (m_camera->enabled())
                m_camera->setEnabled(true);
        });
        connect(camera, &CameraController::recordingBusyChanged, this, [this] {
            const bool busy = m_camera && m_camera->recordingBusy();
            // The handler acts on real changes alone; a signal that repeats the same busy state
            // must not write the mode or close the popover again.
            if (busy == m_lastCameraBusy)
                return;
            m_lastCameraBusy = busy;
            if (busy) {
                // A recording started elsewhere also sets the stored mode, so the bar stays on
                // video after it ends and the camera is no longer busy.
                setRecordingMode(QStringLiteral("video"));
                setPopoverShown(Popover::recording, false);
            } else {
                // Ends the saving state that performRecordingAction() began, whether the recording
                // was saved or failed.
                m_stoppingVideo = false;
            }
            refreshDevices();
            refreshRecording();
        });
        for (auto signal : { &CameraController::readyChanged, &CameraController::recordingChanged,
                 &CameraController::recordingPausedChanged, &CameraController::recordingMessageChanged,
                 &CameraController::recordedURLChanged, &CameraController::enabledChanged })
            connect(camera, signal, this, &StudioBarView::refreshRecording);
        // The seconds take the short path: they change texts and dots, without the visibility and
        // symbol work of refreshRecording().
        connect(camera, &CameraController::recordingSecondsChanged, this, &StudioBarView::refreshRecordingTime);
    }
    if (m_audio) {
        AudioOnlyRecorder* audio = m_audio;
        connect(audio, &AudioOnlyRecorder::busyChanged, this, [this] {
            const bool busy = m_audio && m_audio->busy();
            if (busy == m_lastAudioBusy)
                return;
            m_lastAudioBusy = busy;
            if (busy) {
                // The counterpart of the camera's handler. It needs no flag for stopping, because
                // the audio recorder reports finishing() itself.
                setRecordingMode(QStringLiteral("audio"));
                setPopoverShown(Popover::recording, false);
            }
            refreshRecording();
        });
        for (auto signal : { &AudioOnlyRecorder::recordingChanged, &AudioOnlyRecorder::pausedChanged,
                 &AudioOnlyRecorder::finishingChanged, &AudioOnlyRecorder::messageChanged,
                 &AudioOnlyRecorder::recordedURLChanged })
            connect(audio, signal, this, &StudioBarView::refreshRecording);
        connect(audio, &AudioOnlyRecorder::secondsChanged, this, &StudioBarView::refreshRecordingTime);
    }
    if (m_voice) {
        VoiceController* voice = m_voice;
        // Level changes update the meter alone; the loop below handles the rarer changes of state,
        // which also alter names, labels and tips.
        for (auto signal : { &VoiceController::peakDecibelsChanged, &VoiceController::peakHoldDecibelsChanged,
                 &VoiceController::clippingChanged, &VoiceController::decibelsChanged })
            connect(voice, signal, this, &StudioBarView::refreshMeter);
        for (auto signal : { &VoiceController::monitoringChanged, &VoiceController::preparingChanged,
                 &VoiceController::devicesChanged, &VoiceController::statusChanged })
            connect(voice, signal, this, [this] {
                refreshDevices();
                refreshMeter();
                refreshSpeech();
            });
    }
}

void StudioBarView::watchSettings()
{
    // The settings come with the library, and they hold the microphone id and the speech tracking
    // switch, hence these two refreshes.
    refreshDevices();
    refreshSpeech();
}

int StudioBarView::tierFor(const QString& id) const
{
    for (const SpeechBackendCatalog::Entry& entry : m_backends) {
        if (entry.id != id)
            continue;
        const auto& tiers = entry.tiers;
        // 1120 is preferred, then 320, then the first tier listed. Tiers {80, 320, 640} give 320
        // and {160, 560} give 160; a backend without tiers and an unknown id both give 0.
        if (std::find(tiers.begin(), tiers.end(), 1120) != tiers.end())
            return 1120;
        if (std::find(tiers.begin(), tiers.end(), 320) != tiers.end())
            return 320;
        return tiers.empty() ? 0 : tiers.front();
    }
    return 0;
}

void StudioBarView::refreshDevices()
{
    const bool cameraOn = m_camera && m_camera->enabled();
    const bool cameraBusy = m_camera && m_camera->recordingBusy();
    const bool monitoring = m_voice && m_voice->monitoring();
    const QString status = wrappedTip(m_voice ? m_voice->status() : QString());
    const QString cameraSymbol = cameraOn ? QStringLiteral("video.fill") : QStringLiteral("video.slash");
    const QString cameraLabel = cameraOn ? tr("Kamera ausschalten") : tr("Kamera einschalten");
    const QString micSymbol = monitoring ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash.fill");
    const QString micLabel = monitoring ? tr("Mikrofon ausschalten") : tr("Mikrofonpegel einschalten");
    // One test stands for the device widgets of the whole bar form, as they are built together;
    // m_cameraButton does the same for the rail below.
    if (m_cameraChip) {
        m_cameraChip->setActive(cameraOn);
        m_cameraSwitch->setSymbol(cameraSymbol);
        m_cameraSwitch->setLabel(cameraLabel);
        // The camera cannot be switched off while it is busy with a recording.
        m_cameraSwitch->setEnabled(!cameraBusy);
        m_cameraLabel->setText(cameraName());
        m_microphoneChip->setActive(monitoring);
        // The tip is written just when it differs, since this function also runs on signals that
        // leave the status as it was.
        if (m_microphoneChip->toolTip() != status)
            m_microphoneChip->setToolTip(status);
        m_microphoneSwitch->setSymbol(micSymbol);
        m_microphoneSwitch->setLabel(micLabel);
        m_microphoneLabel->setText(microphoneName());
    }
    if (m_cameraButton) {
        m_cameraButton->setSymbol(cameraSymbol);
        m_cameraButton->setLabel(cameraLabel);
        m_cameraButton->setRing(cameraOn ? MirovaneTheme::blue() : QColor());
        m_cameraButton->setEnabled(!cameraBusy);
        m_microphoneButton->setSymbol(micSymbol);
        m_microphoneButton->setLabel(micLabel);
        m_microphoneButton->setRing(monitoring ? MirovaneTheme::blue() : QColor());
        if (m_microphoneButton->toolTip() != status)
            m_microphoneButton->setToolTip(status);
    }
}

void StudioBarView::refreshMeter()
{
    // Without a voice controller the meter keeps the look it was built with.
    if (!m_voice)
        return;
    const bool active = m_voice->monitoring();
    const QString value = meterValue(m_voice->decibels(), active);
    if (m_meter) {
        m_meter->setLevels(m_voice->peakDecibels(), m_voice->peakHoldDecibels(), m_voice->clipping(), active);
        // The spoken value is cut to whole decibels, so many level signals leave it the same and
        // no accessibility change is announced.
        if (m_meter->accessibleDescription() != value)
            m_meter->setAccessibleDescription(value);
    }
    if (m_bars) {
        m_bars->setLevels(m_voice->peakDecibels(), m_voice->peakHoldDecibels(), m_voice->clipping(), active);
        if (m_bars->accessibleDescription() != value)
            m_bars->setAccessibleDescription(value);
    }
}

void StudioBarView::refreshTransport()
{
    // A countdown before playback counts as playing, so the button already offers to pause while
    // the text stands still.
    const bool pausing = m_model.playing() || m_model.countdownRemaining() > 0;
    m_play->setSymbol(pausing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    m_play->setLabel(pausing ? tr("Pause") : tr("Start"));
    m_play->setProminent(pausing);
    m_play->setRing(pausing ? QColor() : red());
}

void StudioBarView::refreshSpeech()
{
    const bool on = m_model.settings().speechTracking;
    const QString symbol = on ? QStringLiteral("waveform") : QStringLiteral("waveform.slash");
    if (m_speechChip) {
        m_speechChip->setActive(on);
        m_speechSwitch->setSymbol(symbol);
        // Following that could not start is off; the tip keeps the reason until the next try.
        const QString status = m_voice ? m_voice->status() : QString();
        const QString failure = m_voice ? m_voice->failure() : QString();
        // While on, the tip adds the voice status; while off, it adds the last failure if there is
        // one, or else just offers to switch on.
        const QString tip = wrappedTip(on ? tr("Sprachverfolgung ausschalten · ") + status
                : failure.isEmpty()       ? tr("Sprachverfolgung einschalten")
                                          : tr("Sprachverfolgung einschalten · ") + failure);
        if (m_speechSwitch->toolTip() != tip)
            m_speechSwitch->setToolTip(tip);
        m_speechSwitch->setAccessibleName(tr("Sprachverfolgung"));
        m_speechSwitch->setCheckable(true);
        // A checkable button flips itself when clicked, so the value from the settings is written
        // over it at each refresh.
        m_speechSwitch->setChecked(on);
    }
    if (m_speechButton) {
        m_speechButton->setSymbol(symbol);
        m_speechButton->setLabel(on ? tr("Sprachverfolgung ausschalten") : tr("Sprachverfolgung einschalten"));
        m_speechButton->setRing(on ? MirovaneTheme::blue() : QColor());
    }
}

void StudioBarView::refreshRecording()
{
    const RecordingClusterState state = recordingState();
    if (m_modePicker) {
        // The picker shows the stored choice, while the rail's toggle below shows state.video, the
        // choice after the camera's state is counted in. With "video" stored and the camera off,
        // the picker stays on video and the toggle shows audio.
        m_modePicker->setSelection(recordingMode());
        m_modePicker->setEnabled(!state.busy);
    }
    if (m_modeToggle) {
        m_modeToggle->setSymbol(state.video ? QStringLiteral("video.fill") : QStringLiteral("waveform"));
        m_modeToggle->setLabel(
            state.video ? tr("Aufnahmemodus: Video + Ton (umschalten)") : tr("Aufnahmemodus: Nur Ton (umschalten)"));
        m_modeToggle->setEnabled(!state.busy);
    }
    m_record->setSymbol(state.recordSymbol());
    m_record->setLabel(state.recordLabel());
    m_record->setProminent(state.recordProminent());
    // The ring marks the time between the start and the first recorded moment: busy, but not yet
    // running.
    m_record->setRing(state.recordRinged() ? red() : QColor());
    m_record->setIconTint(state.recordIconTinted() ? red() : QColor());
    m_record->setEnabled(!state.startDisabled);
    // The spinner shows exactly while saving, when startDisabled also keeps the button under it
    // from being pressed.
    m_spinner->setVisible(state.saving);
    m_pause->setVisible(state.pauseShown());
    m_pause->setSymbol(state.pauseSymbol());
    m_pause->setLabel(state.pauseLabel());
    m_folder->setVisible(state.folderShown());
    if (m_timeRow)
        m_timeRow->setVisible(state.busy);
    if (m_statusBlock) {
        // The dot and the detail line belong to a recorder at work; when idle, the status line
        // alone carries the text.
        m_statusDot->setVisible(state.busy);
        m_statusDetail->setVisible(state.busy);
        if (m_statusBlock->toolTip() != state.message)
            m_statusBlock->setToolTip(state.message);
    }
    // Comes last so that the texts and dot colours follow from the same change as the symbols
    // above.
    refreshRecordingTime();
}

// Runs at every seconds tick: only texts and dots change, so nothing asks for a layout.
void StudioBarView::refreshRecordingTime()
{
    const RecordingClusterState state = recordingState();
    const QColor dot = state.paused ? orange() : red();
    const QString time = AppModel::timeLabel(state.seconds);
    if (m_statusBlock) {
        m_statusDot->setColour(dot);
        // While busy the first line shows the time and the detail line the state, for example
        // "Video läuft". When idle the state moves up to the first line and the detail line is
        // hidden.
        m_statusLine->setText(state.busy ? time : state.stateText());
        m_statusDetail->setText(state.stateText());
    }
    if (m_timeRow) {
        m_timeDot->setColour(dot);
        m_timeText->setText(time);
        // The state seldom changes between ticks, so the comparison spares a new tooltip each
        // time.
        if (m_timeRow->toolTip() != state.stateText())
            m_timeRow->setToolTip(state.stateText());
    }
}

QWidget* StudioBarView::popoverAnchor(Popover which) const
{
    switch (which) {
    case Popover::camera:
        return m_vertical ? static_cast<QWidget*>(m_cameraButton) : m_cameraChip;
    case Popover::microphone:
        return m_vertical ? static_cast<QWidget*>(m_microphoneButton) : m_microphoneChip;
    case Popover::recording:
        return m_options;
    case Popover::speech:
        // Null in the rail, which has no speech chip; setPopoverShown() turns that request down
        // before it gets here.
        return m_speechChip;
    }
    return nullptr;
}

StudioPopover::Edge StudioBarView::popoverEdge() const
{
    // Popovers open beside the rail and above the bar.
    return m_vertical ? StudioPopover::Edge::trailing : StudioPopover::Edge::top;
}

void StudioBarView::presentPopover(Popover which)
{
    StudioPopover* popover = m_popovers[index(which)];
    if (!popover) {
        // The factory is optional and may return nothing; a plain label with the popover's title
        // then takes the panel's place.
        QWidget* content = m_panelFactory ? m_panelFactory(which, nullptr) : nullptr;
        if (!content) {
            static const char* const titles[]
                = { "Kamera-Optionen", "Mikrofon-Optionen", "Aufnahme-Optionen", "Sprachverfolgung-Optionen" };
            auto* placeholder = new QLabel(tr(titles[index(which)]));
            placeholder->setStyleSheet(QStringLiteral("color: white; font-weight: 600;"));
            placeholder->setMinimumSize(280, 60);
            placeholder->setAlignment(Qt::AlignCenter);
            content = placeholder;
        }
        popover = new StudioPopover(content, this);
        popover->setObjectName(QStringLiteral("studioPopover"));
        m_popovers[index(which)] = popover;
        // A popover the user dismisses reports back here, which lowers its flag, discards it and
        // tells listeners. Without this the flag would stay set and the next request to open it
        // would be ignored.
        connect(popover, &StudioPopover::closed, this, [this, which] { setPopoverShown(which, false); });
    }
    QWidget* anchor = popoverAnchor(which);
    if (!anchor || !anchor->isVisible()) {
        // Without a visible anchor (a hidden window) the flag stays set; nothing shows.
        return;
    }
    popover->present(anchor, popoverEdge());
}

} // namespace mirovane
