#include "app/widgets/mirovane_glass_app.h"

#include "app/app_model.h"
#include "app/glass_lifecycle.h"
#include "app/glass_ui_state.h"
#include "app/notification_center.h"
#include "app/widgets/app_menus.h"
#include "app/widgets/input_monitor.h"
#include "app/window_placement.h"
#include "capture/audio_only_capture_recorder.h"
#include "capture/camera_controller.h"
#include "capture/interrupted_audio_takes.h"
#include "shell/glass_menu.h"
#include "engines/asr_smoke_test.h"
#include "engines/speech_backend_catalog.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding.h"
#include "onboarding/onboarding_hooks.h"
#include "onboarding/onboarding_window.h"
#include "platform/accessibility/portal_accessibility_settings.h"
#include "platform/bluetooth/bluez_bluetooth_devices.h"
#include "platform/audio/qt_audio_capture.h"
#include "platform/audio/qt_recording_source.h"
#include "platform/camera/gst_camera_backend.h"
#include "platform/defaults/json_file_defaults.h"
#include "platform/file_chooser/dialog_file_chooser.h"
#include "platform/icons/symbol_icon.h"
#include "platform/paths/app_paths.h"
#include "platform/permissions/linux_media_permissions.h"
#include "platform/recognizer/pocketsphinx_recognizer.h"
#include "platform/screen/qt_screen_layer.h"
#include "platform/speech_toolkit/linux_speech_engines.h"
#include "platform/updater/distribution_updater.h"
#include "platform/workspace/file_manager.h"
#include "prompter/notch_controller.h"
#include "prompter/prompter_controller.h"
#include "prompter/widgets/notch_panel.h"
#include "prompter/widgets/notch_text_view.h"
#include "remote/remote_reconnector.h"
#include "settings/general_tab.h"
#include "settings/settings_window.h"
#include "shell/glass/glass_environment.h"
#include "shell/main_window.h"
#include "shell/tour_anchors.h"
#include "speech/voice_controller.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace mirovane {

namespace {
const QString kManualBaseKey = QStringLiteral("manualBaseURL");
const QString kDefaultManualBase = QStringLiteral("https://mirovane.app");
} // namespace

MirovaneGlassApp::MirovaneGlassApp(QObject* parent)
    : QObject(parent)
{
    // Every quit request passes the lifecycle, so running recordings finish their files first.
    m_lifecycle = std::make_unique<GlassLifecycle>();
    m_lifecycle->install(QCoreApplication::instance());
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MirovaneGlassApp::willTerminate);

    m_defaults = std::make_unique<platform::JsonFileDefaults>(platform::JsonFileDefaults::standardPath());
    m_placement = std::make_unique<WindowPlacement>(*m_defaults);
    // What every glass piece reads when it draws.
    GlassEnvironment::setDefaults(m_defaults.get());
    GlassEnvironment::setAccessibility(new platform::PortalAccessibilitySettings(this));

    // Linux asks nobody: one object answers for every part of the program.
    m_permissions = std::make_shared<platform::LinuxMediaPermissions>();

    CameraController::Services camera;
    camera.defaults = m_defaults.get();
    // Loading the recording plugins takes about 70 ms: the window is shown first, and they load
    // on a worker thread, so that the main thread's frames do not stall meanwhile.
    camera.backend = std::make_shared<platform::GstCameraBackend>(platform::GstCameraBackend::Plugins::loadLater);
    QTimer::singleShot(std::chrono::seconds(1), this,
        [] { QThreadPool::globalInstance()->start([] { platform::GstCameraBackend::preloadPlugins(); }); });
    camera.permissions = m_permissions;
    m_movieChooser = std::make_unique<platform::DialogFileChooser>();
    camera.chooser = m_movieChooser.get();
    camera.moviesFolder = platform::AppPaths::moviesFolder();
    camera.activate = [] {
        if (QWidget* window = QApplication::activeWindow())
            window->activateWindow();
    };
    m_camera = std::make_shared<CameraController>(std::move(camera));
    GlassLifecycle::setCamera(m_camera.get());

    PrompterController::wheelScrollsDuringSpeech = true;
    PrompterController::clickToFollow = true;

    const QString storage = platform::AppPaths::storageFolder();
    if (bootstrapLibrary(storage, platform::AppPaths::legacyFolder()))
        m_defaults->set(GeneralTab::legacyCopiedKey, true);
    m_model = std::make_unique<AppModel>(storage);
    m_model->setFileChooser(std::make_unique<platform::DialogFileChooser>());
    m_model->setCamera(m_camera);
    VoiceController::Services voice;
    voice.capture = std::make_shared<platform::QtAudioCapture>();
    voice.recognizer = std::make_shared<platform::PocketSphinxRecognizer>();
    voice.permissions = m_permissions;
    voice.makeEngine = platform::linuxSpeechEngines();
    voice.backendTitle = [](const QString& backend) {
        const SpeechBackendCatalog::Entry* entry = SpeechBackendCatalog::entry(backend);
        return entry ? entry->title : QString();
    };
    m_model->setVoice(std::make_unique<VoiceController>(std::move(voice)));
    AudioOnlyCaptureRecorder::Services audio;
    audio.source = std::make_shared<platform::QtRecordingSource>();
    audio.permissions = m_permissions;
    audio.chooser = std::make_shared<platform::DialogFileChooser>();
    audio.defaults = m_defaults.get();
    audio.files.makePrivateFolder = &platform::AppPaths::makePrivateRecordingFolder;
    m_audio = std::make_unique<AudioOnlyCaptureRecorder>(std::move(audio));
    GlassLifecycle::setAudio(m_audio.get());
    auto notch = std::make_unique<NotchController>();
    notch->setScreenLayer(std::make_shared<platform::QtScreenLayer>());
    notch->setPanelFactory([] { return std::make_unique<NotchPanel>(); });
    m_model->setNotch(std::move(notch));
    // One application-wide monitor for key and mouse bindings, from the model's creation on.
    m_input = std::make_unique<InputMonitor>(*m_model);
    m_input->install();
    m_model->setScreenSharingPrivacyEnabled(true);
    // No window exists yet; the call keeps start-up in its documented order for later windows.
    m_model->applyScreenSharingPrivacy();
    m_model->setTolerantSpeechFollowing(true);
    m_model->setScriptVocabularyEnabled(true);
    m_updater = std::make_unique<platform::DistributionUpdater>();

    // The tour is asked for by notification (settings, help menu, control server); the main
    // window's hooks start it.
    connect(&Onboarding::hub(), &Onboarding::startTourRequested, this, [this] { openMainWindow(); });

    // Once the window is up: a sound-only take that a crash cut off is offered back.
    QTimer::singleShot(0, this, [this] { offerInterruptedTakes(); });
}

void MirovaneGlassApp::offerInterruptedTakes()
{
    InterruptedAudioTakes::Services services;
    platform::DialogFileChooser chooser;
    services.chooser = &chooser;
    services.encoderPaths = AudioOnlyFileWriter::defaultEncoderPaths();
    services.ask = [this](const QString& question) {
        QMessageBox box(QMessageBox::Question, tr("Unterbrochene Tonaufnahme"), question, QMessageBox::NoButton,
            m_main.get());
        QPushButton* save = box.addButton(tr("Sichern …"), QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(tr("Verwerfen"), QMessageBox::DestructiveRole);
        box.setDefaultButton(save);
        box.exec();
        // Closed without an answer, the take waits for the next start.
        using Choice = InterruptedAudioTakes::Choice;
        return box.clickedButton() == save ? Choice::save
            : box.clickedButton() == discard ? Choice::discard
                                             : Choice::later;
    };
    services.tell = [this](const QString& message) {
        QMessageBox::warning(m_main.get(), tr("Unterbrochene Tonaufnahme"), message);
    };
    InterruptedAudioTakes::offer(
        platform::AppPaths::recordingsInProgressFolder(), services, m_audio->format(), m_audio->bitrate());
}

MirovaneGlassApp::~MirovaneGlassApp()
{
    // Windows observe the model and the UI state: they go first.
    m_onboarding.reset();
    m_settings.reset();
    m_main.reset();
    delete m_tray;
    GlassEnvironment::setDefaults(nullptr);
}

bool MirovaneGlassApp::bootstrapLibrary(const QString& storageFolder, const QString& legacyFolder)
{
    const QString target = storageFolder + QStringLiteral("/library.json");
    const QString legacy = legacyFolder + QStringLiteral("/library.json");
    if (QFileInfo::exists(target) || !QFileInfo::exists(legacy))
        return false;
    QDir().mkpath(storageFolder);
    return QFile::copy(legacy, target);
}

TourAnchors& MirovaneGlassApp::tourAnchors()
{
    if (!m_anchors)
        m_anchors = std::make_unique<TourAnchors>();
    return *m_anchors;
}

GlassUIState& MirovaneGlassApp::ui()
{
    if (!m_ui)
        m_ui = std::make_unique<GlassUIState>(*m_defaults);
    return *m_ui;
}

void MirovaneGlassApp::openMainWindow()
{
    if (!m_main) {
        m_main = std::make_unique<MainWindow>(*m_model, ui(), *m_defaults, *m_placement);
        m_input->setMainWindow(m_main.get());
        buildMenus(m_main->menuBar());
        m_main->setCaptureControllers(m_camera.get(), m_audio.get(), &tourAnchors());
        connect(m_main.get(), &MainWindow::settingsRequested, this, &MirovaneGlassApp::openSettings);
        m_main->onboardingHooks().setOpenOnboarding([this] { openOnboarding(); });
        connect(this, &MirovaneGlassApp::willTerminate, m_main.get(), &MainWindow::applicationWillTerminate);
        buildTray();
        m_main->installEventFilter(this);
    }
    // A later start hands over here too: a minimised or hidden window comes back in front.
    if (m_main->isMinimized())
        m_main->setWindowState(m_main->windowState() & ~Qt::WindowMinimized);
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

std::function<bool()>& MirovaneGlassApp::trayAvailability()
{
    static std::function<bool()> available = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    return available;
}

bool MirovaneGlassApp::eventFilter(QObject* watched, QEvent* event)
{
    // Without a tray icon a closed window could not be brought back: closing it quits, and
    // quitting saves the library.
    // The window closes as usual, so that the closing of all windows during a quit is not held up.
    if (m_main && watched == m_main.get() && event->type() == QEvent::Close && !m_tray)
        QTimer::singleShot(0, this, &MirovaneGlassApp::requestQuit);
    return QObject::eventFilter(watched, event);
}

void MirovaneGlassApp::openOnboarding()
{
    if (!m_onboarding) {
        OnboardingServices services;
        services.defaults = m_defaults.get();
        services.permissions = m_permissions;
        services.refreshCameras = [this] {
            if (m_camera)
                m_camera->refresh();
        };
        services.hasCamera = [this] {
            if (!m_camera)
                return false;
            if (m_camera->devices().isEmpty())
                m_camera->refresh();
            return !m_camera->devices().isEmpty();
        };
        services.openMainWindow = [this] { openMainWindow(); };
        services.tour = &GuidedTour::shared();
        m_onboarding = std::make_unique<OnboardingWindow>(std::move(services));
    }
    // The welcome card belongs to the main window: in its middle, above it, not under the notch
    // bar at the top of the screen.
    if (m_main) {
        m_onboarding->winId();
        if (QWindow* card = m_onboarding->windowHandle())
            card->setTransientParent(m_main->windowHandle());
        QRect frame(QPoint(), m_onboarding->frameGeometry().size());
        frame.moveCenter(m_main->frameGeometry().center());
        m_onboarding->move(frame.topLeft());
    }
    m_onboarding->present();
}

void MirovaneGlassApp::openSettings()
{
    if (!m_settings) {
        SettingsOwners owners;
        owners.model = m_model.get();
        owners.ui = &ui();
        owners.defaults = m_defaults.get();
        owners.placement = m_placement.get();
        owners.input = m_input.get();
        owners.updater = m_updater.get();
        // The shared reconnector is made on first use, here or by the control server.
        RemoteReconnector::configureShared(*m_defaults, std::make_shared<platform::BluezBluetoothDevices>());
        owners.remote = RemoteReconnector::shared();
        owners.showFile = &platform::showInFileManager;
        owners.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
        m_settings = std::make_unique<SettingsWindow>(owners);
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void MirovaneGlassApp::buildMenus(QMenuBar* bar)
{
    AppMenus::Hooks hooks;
    hooks.about = [this] {
        QMessageBox::about(m_main.get(), tr("Über Mirovane"),
            tr("Mirovane %1\nTeleprompter mit Sprachverfolgung.").arg(QCoreApplication::applicationVersion()));
    };
    hooks.openSettings = [this] { openSettings(); };
    hooks.quit = [this] { requestQuit(); };
    hooks.toggleFullscreen = [this] { toggleFullscreen(); };
    hooks.fullScreen = [this] { return m_main && m_main->isFullScreen(); };
    hooks.openOnboarding = [this] { openOnboarding(); };
    hooks.startTour = [this] {
        openMainWindow();
        Onboarding::postStartTour();
    };
    hooks.openManual = [this] { openManual(); };
    AppMenus::build(*bar, *m_model, ui(), std::move(hooks));
}

void MirovaneGlassApp::buildTray()
{
    if (m_tray || !trayAvailability()())
        return;
    GlassMenu::Commands commands;
    commands.openMainWindow = [this] { openMainWindow(); };
    commands.openSettings = [this] { openSettings(); };
    commands.quit = [this] { requestQuit(); };
    m_trayMenu = std::make_unique<GlassMenu>(*m_model, m_camera.get(), m_audio.get(), ui(), std::move(commands));

    m_tray = new QSystemTrayIcon(trayIcon());
    m_tray->setToolTip(QStringLiteral("Mirovane"));
    m_tray->setContextMenu(m_trayMenu.get());
    // The left click shows the window; the menu stays on the right click.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            openMainWindow();
    });
    m_tray->show();
    // With a tray icon the program stays reachable after its window closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

QIcon MirovaneGlassApp::trayIcon()
{
    // Filled, so that it reads on light panels as well as on dark ones.
    return platform::symbolIcon(QStringLiteral("text.bubble.fill"));
}

void MirovaneGlassApp::toggleFullscreen()
{
    if (const auto window = m_model->mainWindow())
        window->toggleFullScreen();
}

void MirovaneGlassApp::openManual()
{
    QString base = m_defaults->value(kManualBaseKey).toString().value_or(kDefaultManualBase);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl manual(base + QStringLiteral("/handbuch/"));
    if (!QDesktopServices::openUrl(manual)) {
        m_model->setError(tr("Kein Programm für Webadressen gefunden. Das Handbuch steht unter %1")
                              .arg(manual.toString()));
    }
}

void MirovaneGlassApp::requestQuit()
{
    QCoreApplication::quit();
}

} // namespace mirovane
