#include "app/widgets/app_menus.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "prompter/notch_control.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace mirovane {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AppMenus", text);
}

// F11 first, so that the menu shows it, then whatever else the desktop binds to full screen.
QList<QKeySequence> fullScreenShortcuts()
{
    QList<QKeySequence> keys { QKeySequence(Qt::Key_F11) };
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

// A hook the application did not give does nothing.
std::function<void()> safe(std::function<void()> hook)
{
    return [hook = std::move(hook)] {
        if (hook)
            hook();
    };
}

} // namespace

void AppMenus::build(QMenuBar& bar, AppModel& model, GlassUIState& state, Hooks hooks)
{
    QMenu* file = bar.addMenu(tr("Datei"));
    file->addAction(tr("Neuer Text"), QKeySequence(QStringLiteral("Ctrl+N")), &bar, [&model, &state] {
        model.add(QStringLiteral("Neuer Text"), QString());
        state.setEditing(true);
    });
    file->addAction(
        tr("Text importieren …"), QKeySequence(QStringLiteral("Ctrl+O")), &bar, [&model] { model.importText(); });
    file->addAction(tr("Text exportieren …"), QKeySequence(QStringLiteral("Shift+Ctrl+E")), &bar,
        [&model] { model.exportText(false); });
    file->addAction(tr("Speichern"), QKeySequence(QStringLiteral("Ctrl+S")), &bar, [&model] { model.save(); });
    file->addSeparator();
    file->addAction(tr("Beenden"), QKeySequence(QStringLiteral("Ctrl+Q")), &bar, safe(hooks.quit));

    QMenu* edit = bar.addMenu(tr("Bearbeiten"));
    edit->addAction(tr("Einstellungen …"), QKeySequence(QStringLiteral("Ctrl+,")), &bar, safe(hooks.openSettings));

    QMenu* prompter = bar.addMenu(tr("Teleprompter"));
    QAction* start = prompter->addAction(QString(), &bar, [&model] { model.perform(ControlAction::togglePlayback); });
    prompter->addAction(tr("Stoppen"), &bar, [&model] { model.perform(ControlAction::stop); });
    prompter->addAction(tr("Vorheriges Kapitel"), &bar, [&model] { model.navigateChapter(-1); });
    prompter->addAction(tr("Nächstes Kapitel"), &bar, [&model] { model.navigateChapter(1); });
    prompter->addAction(tr("Zum Anfang"), &bar, [&model] { model.reset(); });
    prompter->addSeparator();
    QAction* speech = prompter->addAction(tr("Sprachverfolgung"));
    speech->setCheckable(true);
    QObject::connect(speech, &QAction::triggered, &bar, [&model] { model.perform(ControlAction::toggleSpeech); });
    QAction* notch = prompter->addAction(tr("Notch-Leiste"));
    notch->setCheckable(true);
    QObject::connect(notch, &QAction::triggered, &bar, [&model](bool on) {
        if (model.notch())
            model.notch()->setEnabled(on, model);
    });
    prompter->addSeparator();
    QAction* editing = prompter->addAction(
        QString(), QKeySequence(QStringLiteral("Ctrl+E")), &bar, [&state] { state.setEditing(!state.editing()); });
    QAction* ring = prompter->addAction(QString(), QKeySequence(QStringLiteral("Shift+Ctrl+R")), &bar,
        [&state] { state.setRingLight(!state.ringLight()); });
    QAction* running = prompter->addAction(QString(), QKeySequence(QStringLiteral("Shift+Ctrl+T")), &bar,
        [&state] { state.setPrompterVisible(!state.prompterVisible()); });
    prompter->addAction(tr("Skripte ein-/ausblenden"), QKeySequence(QStringLiteral("Shift+Ctrl+L")), &bar,
        [&model] { model.updateSettings([](PrompterSettings& s) { s.leftPanelVisible = !s.leftPanelVisible; }); });
    prompter->addAction(tr("Inspector ein-/ausblenden"), QKeySequence(QStringLiteral("Alt+Ctrl+I")), &bar,
        [&model] { model.updateSettings([](PrompterSettings& s) { s.rightPanelVisible = !s.rightPanelVisible; }); });
    QAction* fullscreen = prompter->addAction(tr("Vollbild"));
    fullscreen->setCheckable(true);
    fullscreen->setShortcuts(fullScreenShortcuts());
    // The window's state decides the check mark, not the click: the window may refuse.
    const auto fullScreen = hooks.fullScreen;
    const auto showFullScreen = [fullscreen, fullScreen] { fullscreen->setChecked(fullScreen && fullScreen()); };
    QObject::connect(fullscreen, &QAction::triggered, &bar, [toggle = safe(hooks.toggleFullscreen), showFullScreen] {
        toggle();
        showFullScreen();
    });
    QObject::connect(prompter, &QMenu::aboutToShow, &bar, showFullScreen);

    QMenu* help = bar.addMenu(tr("Hilfe"));
    help->addAction(tr("Erste Schritte …"), &bar, safe(hooks.openOnboarding));
    help->addAction(tr("Geführte Tour starten"), &bar, safe(hooks.startTour));
    help->addSeparator();
    help->addAction(tr("Mirovane-Handbuch"), &bar, safe(hooks.openManual));
    help->addSeparator();
    QAction* updates = help->addAction(tr("Nach Updates suchen …"));
    updates->setEnabled(false); // Linux has no self-update; the distribution updates the program
    help->addAction(tr("Über Mirovane"), &bar, safe(hooks.about));

    const auto refresh = [=, &model, &state] {
        start->setText(model.playing() ? tr("Pause") : tr("Start"));
        speech->setChecked(model.settings().speechTracking);
        notch->setChecked(model.settings().notchEnabled);
        editing->setText(state.editing() ? tr("Bearbeiten beenden") : tr("Skript bearbeiten"));
        ring->setText(state.ringLight() ? tr("Ringlicht ausschalten") : tr("Ringlicht einschalten"));
        running->setText(state.prompterVisible() ? tr("Lauftext ausblenden") : tr("Lauftext einblenden"));
        showFullScreen();
    };
    refresh();
    QObject::connect(&model, &AppModel::playingChanged, &bar, refresh);
    QObject::connect(&model, &AppModel::libraryChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::editingChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::ringLightChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::prompterVisibleChanged, &bar, refresh);
}

} // namespace mirovane
