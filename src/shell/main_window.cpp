#include "shell/main_window.h"

#include "app/app_model.h"
#include "app/glass_lifecycle.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "editor/editor_view.h"
#include "engines/speech_backend_catalog.h"
#include "model/inbox_importer.h"
#include "platform/defaults/defaults.h"
#include "prompter/notch_control.h"
#include "prompter/voice_activity.h"
#include "prompter/widgets/prompter_canvas.h"
#include "prompter/widgets/ring_light_editor.h"
#include "prompter/widgets/stage_background.h"
#include "prompter/widgets/stage_view.h"
#include "speech/voice_controller.h"

#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <tuple>

namespace mirovane {

namespace {

// The prompter's view of the microphone, for voice-paced scrolling.
class ControllerVoiceActivity final : public VoiceActivity {
public:
    explicit ControllerVoiceActivity(const VoiceController* voice)
        : m_voice(voice)
    {
    }
    bool monitoring() const override { return m_voice && m_voice->monitoring(); }
    bool speaking() const override { return m_voice && m_voice->speaking(); }

private:
    QPointer<const VoiceController> m_voice;
};

const QString kOnboardingEnabled = QStringLiteral("onboardingEnabled");
const QString kOnboardingShown = QStringLiteral("onboardingShownV1");
} // namespace

MainWindow::MainWindow(
    AppModel& model, GlassUIState& ui, platform::Defaults& defaults, WindowPlacement& placement, QWidget* parent)
    : QMainWindow(parent)
    , m_model(model)
    , m_ui(ui)
    , m_defaults(defaults)
    , m_placement(placement)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Mirovane"));
    setMinimumSize(1180, 740);
    resize(1536, 960);
    auto* host = new QWidget(this);
    auto* layers = new QStackedLayout(host);
    layers->setStackingMode(QStackedLayout::StackAll);
    m_background = new StageBackground(m_model, host);
    m_stage = new StageView(m_model, m_ui, host);
    layers->addWidget(m_stage);
    layers->addWidget(m_background);
    m_stage->raise();
    setCentralWidget(host);
    m_stage->setTextVisible(m_ui.prompterVisible());
    connect(&m_ui, &GlassUIState::prompterVisibleChanged, this,
        [this] { m_stage->setTextVisible(m_ui.prompterVisible()); });
    m_background->setStageImage(m_ui.stageImage());
    connect(&m_ui, &GlassUIState::stageImageChanged, this, [this] { m_background->setStageImage(m_ui.stageImage()); });
    if (const auto* voice = dynamic_cast<const VoiceController*>(m_model.voice())) {
        m_voiceActivity = std::make_unique<ControllerVoiceActivity>(voice);
        m_stage->canvas().setVoiceActivity(m_voiceActivity.get());
    }

    connect(&m_model, &AppModel::errorChanged, this, &MainWindow::showError);

    // While editing, the editing pane takes the stage's place; it exists only while editing.
    auto showEditing = [this, host, layers] {
        if (m_ui.editing() && !m_editor) {
            m_editor = new EditorView(m_model, m_ui, host);
            layers->addWidget(m_editor);
            m_editor->raise();
        } else if (!m_ui.editing() && m_editor) {
            delete m_editor.data();
        }
        m_stage->setVisible(!m_ui.editing());
    };
    connect(&m_ui, &GlassUIState::editingChanged, this, showEditing);
    showEditing();
}

MainWindow::~MainWindow() = default;

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        firstAppearance();
    }
}

void MainWindow::firstAppearance()
{
    // The cloud speech service is never on at start, whatever was stored.
    if (!SpeechBackendCatalog::entry(m_model.settings().speechBackend) || m_model.settings().speechCloudEnabled) {
        m_model.updateSettings([](PrompterSettings& s) {
            if (!SpeechBackendCatalog::entry(s.speechBackend))
                s.speechBackend = QStringLiteral("apple");
            s.speechCloudEnabled = false;
        });
    }
    if (auto* voice = dynamic_cast<VoiceController*>(m_model.voice()))
        voice->refresh();
    m_model.configureVoice();
    m_model.configureSpeechListening();
    watchSpeechSettings();
    if (m_model.notch())
        m_model.notch()->setEnabled(m_model.settings().notchEnabled, m_model);
    registerActionOverrides();
    startInbox();
    QTimer::singleShot(0, this, &MainWindow::setUpWindow);
    // Set while the model was made, before this window listened: a library that failed to load.
    // Opened once the window is up and raised, so that the alert lies above it.
    if (m_model.error())
        QTimer::singleShot(0, this, &MainWindow::showError);

    const bool onboardingEnabled = m_defaults.value(kOnboardingEnabled).toBool().value_or(true);
    const bool onboardingShown = m_defaults.value(kOnboardingShown).toBool().value_or(false);
    if (onboardingEnabled && !onboardingShown) {
        QPointer<MainWindow> self(this);
        QTimer::singleShot(800, this, [self] {
            if (self)
                Q_EMIT self->openOnboardingRequested();
        });
    }
}

void MainWindow::registerActionOverrides()
{
    QPointer<MainWindow> self(this);
    AppModel::ActionOverrides overrides;
    overrides[ControlAction::togglePrompter] = [self] {
        if (self)
            self->m_ui.setPrompterVisible(!self->m_ui.prompterVisible());
    };
    overrides[ControlAction::toggleRingLight] = [self] {
        if (self)
            self->m_ui.setRingLight(!self->m_ui.ringLight());
    };
    overrides[ControlAction::toggleSpeech] = [self] {
        if (!self)
            return;
        self->m_model.setPlaying(false);
        self->m_model.updateSettings([](PrompterSettings& s) { s.speechTracking = !s.speechTracking; });
    };
    m_model.setActionOverrides(std::move(overrides));
}

void MainWindow::watchSpeechSettings()
{
    // The voice follows its settings; listening follows tracking and the start word.
    const auto voiceKey = [](const PrompterSettings& s) {
        return std::make_tuple(s.microphoneID, s.speechSensitivity, s.speechLocale, s.speechBackend, s.speechChunkMs,
            s.speechCloudEnabled);
    };
    const auto listenKey
        = [](const PrompterSettings& s) { return std::make_tuple(s.speechTracking, s.voiceCommands.startWord); };
    auto lastVoice = std::make_shared<decltype(voiceKey(m_model.settings()))>(voiceKey(m_model.settings()));
    auto lastListen = std::make_shared<decltype(listenKey(m_model.settings()))>(listenKey(m_model.settings()));
    connect(&m_model, &AppModel::libraryChanged, this, [this, voiceKey, listenKey, lastVoice, lastListen] {
        const auto voice = voiceKey(m_model.settings());
        if (voice != *lastVoice) {
            *lastVoice = voice;
            m_model.configureVoice();
        }
        const auto listen = listenKey(m_model.settings());
        if (listen != *lastListen) {
            *lastListen = listen;
            m_model.configureSpeechListening();
        }
    });
}

void MainWindow::startInbox()
{
    InboxImporter::shared().start(m_model.file().path, m_model.inboxTarget());
}

void MainWindow::setUpWindow()
{
    if (QWindow* handle = windowHandle())
        m_placement.attach(handle);
}

void MainWindow::showError()
{
    const auto error = m_model.error();
    if (!error)
        return;
    auto* box = new QMessageBox(QMessageBox::Information, tr("Hinweis"), *error, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MainWindow> self(this);
    connect(box, &QMessageBox::finished, this, [self] {
        if (self)
            self->m_model.setError(std::nullopt);
    });
    box->open();
}

void MainWindow::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_model.save();
    if (m_model.voice())
        m_model.voice()->stop();
}

} // namespace mirovane
