/*
 * Fills the menu bar with commands that act on the model, the interface state or the application's
 * hooks, and keeps their captions and ticks current. A click changes the model or state; their
 * change signals then run one refresh closure that reads everything anew, so changes made
 * elsewhere show up in the same way. The closures hold the model and state by reference, so both
 * must outlive the bar.
 */
#include "app/widgets/app_menus.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "prompter/notch_control.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace mirovane {

namespace {

// Lookups use the context "AppMenus", so translations have to be filed under that name.
QString tr(const char* text)
{
    return QCoreApplication::translate("AppMenus", text);
}

// F11 first, so that the menu shows it, then whatever else the desktop binds to full screen.
QList<QKeySequence> fullScreenShortcuts()
{
    QList<QKeySequence> keys { QKeySequence(Qt::Key_F11) };
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::FullScreen)) {
        // A desktop that itself binds F11 to full screen would otherwise list the key twice.
        if (!keys.contains(key))
            keys.append(key);
    }
    return keys;
}

// The keys the stage reacts to are the model's bindings, not menu shortcuts (a text field must
// still get its space and arrows): the menu only names them, after a tab, where Qt draws
// shortcuts. Home and End carry their German key caps.
QString withKey(const QString& title, const PrompterSettings& settings, ControlAction action)
{
    // The plain title is returned when key bindings are switched off or the action has none, so
    // the menu never names a key that would not work.
    const auto binding = settings.bindings.constFind(rawValue(action));
    if (!settings.keybindingsEnabled || binding == settings.bindings.constEnd())
        return title;
    QString key = binding->displayLabel();
    // Tied to the key code and not just to the label, so another key or input kind whose label
    // happens to contain "Home" keeps it.
    if (binding->kind == InputBinding::Kind::keyboard && binding->code == 115)
        key.replace(QStringLiteral("Home"), tr("Pos1"));
    else if (binding->kind == InputBinding::Kind::keyboard && binding->code == 119)
        key.replace(QStringLiteral("End"), tr("Ende"));
    // "Stoppen" with the label "F5" becomes "Stoppen", a tab, "F5"; an empty label leaves no
    // trailing tab.
    return key.isEmpty() ? title : title + u'\t' + key;
}

// The standard text commands act on whichever text field has the focus; the field's own
// shortcut handling takes the keys first, the menu item serves the mouse.
void addTextCommand(QMenu* menu, const QString& title, QKeySequence::StandardKey key, const char* slot, QObject* owner)
{
    // Captures the slot name as a bare pointer, so callers must pass a string that outlives the
    // action, such as a literal.
    QAction* action = menu->addAction(title, owner, [slot] {
        // Looked up at the click, not when the menu is built, so one item serves whichever field
        // has the focus then.
        QWidget* focus = QApplication::focusWidget();
        // The meta-object lists slots by signature, hence "undo" is looked up as "undo()". A
        // focused widget without such a slot, a button for instance, is left alone.
        if (focus && focus->metaObject()->indexOfSlot(QByteArray(slot).append("()").constData()) >= 0)
            QMetaObject::invokeMethod(focus, slot);
    });
    action->setShortcuts(key);
}

// A hook the application did not give does nothing.
std::function<void()> safe(std::function<void()> hook)
{
    // The wrapper is needed because calling an empty std::function throws std::bad_function_call.
    return [hook = std::move(hook)] {
        if (hook)
            hook();
    };
}

} // namespace

// Call once per bar: a further call would append the menus and connect the signals again.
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
    addTextCommand(edit, tr("Rückgängig"), QKeySequence::Undo, "undo", &bar);
    addTextCommand(edit, tr("Wiederholen"), QKeySequence::Redo, "redo", &bar);
    edit->addSeparator();
    addTextCommand(edit, tr("Ausschneiden"), QKeySequence::Cut, "cut", &bar);
    addTextCommand(edit, tr("Kopieren"), QKeySequence::Copy, "copy", &bar);
    addTextCommand(edit, tr("Einfügen"), QKeySequence::Paste, "paste", &bar);
    addTextCommand(edit, tr("Alles auswählen"), QKeySequence::SelectAll, "selectAll", &bar);
    edit->addSeparator();
    edit->addAction(tr("Einstellungen …"), QKeySequence(QStringLiteral("Ctrl+,")), &bar, safe(hooks.openSettings));

    QMenu* prompter = bar.addMenu(tr("Teleprompter"));
    // Created without text, as are the next four: their captions depend on the playing state or
    // the key bindings, and refresh fills them in below.
    QAction* start = prompter->addAction(QString(), &bar, [&model] { model.perform(ControlAction::togglePlayback); });
    QAction* stop = prompter->addAction(QString(), &bar, [&model] { model.perform(ControlAction::stop); });
    QAction* previous = prompter->addAction(QString(), &bar, [&model] { model.navigateChapter(-1); });
    QAction* next = prompter->addAction(QString(), &bar, [&model] { model.navigateChapter(1); });
    QAction* home = prompter->addAction(QString(), &bar, [&model] { model.reset(); });
    prompter->addSeparator();
    QAction* speech = prompter->addAction(tr("Sprachverfolgung"));
    speech->setCheckable(true);
    // Connected to triggered, not toggled: setChecked() in refresh emits toggled as well, which
    // would send the model a command for a change it had just reported.
    QObject::connect(speech, &QAction::triggered, &bar, [&model] { model.perform(ControlAction::toggleSpeech); });
    QAction* notch = prompter->addAction(tr("Notch-Leiste"));
    notch->setCheckable(true);
    // Qt has already flipped the tick when this runs, so the new state is passed on as it is. The
    // notch control may be absent.
    QObject::connect(notch, &QAction::triggered, &bar, [&model](bool on) {
        if (model.notch())
            model.notch()->setEnabled(on, model);
    });
    prompter->addSeparator();
    // Reads the state at the click, so the command also flips correctly after editing was started
    // or ended elsewhere.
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
    // Without a fullScreen hook the entry stays unticked. setChecked() does not emit triggered, so
    // this cannot start another toggle.
    const auto showFullScreen = [fullscreen, fullScreen] { fullscreen->setChecked(fullScreen && fullScreen()); };
    QObject::connect(fullscreen, &QAction::triggered, &bar, [toggle = safe(hooks.toggleFullscreen), showFullScreen] {
        // Order matters: the click has already flipped the tick, and reading the window after the
        // toggle puts it right if nothing changed.
        toggle();
        showFullScreen();
    });
    // The window can also enter or leave full screen by other means than this menu, so the tick is
    // read again whenever the menu opens.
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

    // The action pointers are copied because this closure lives on in the connections after
    // build() has returned; capturing those locals by reference would leave it dangling.
    const auto refresh = [=, &model, &state] {
        const PrompterSettings& settings = model.settings();
        // The caption names what a click will do, not the present state: "Pause" while playing.
        start->setText(withKey(model.playing() ? tr("Pause") : tr("Start"), settings, ControlAction::togglePlayback));
        stop->setText(withKey(tr("Stoppen"), settings, ControlAction::stop));
        previous->setText(withKey(tr("Vorheriges Kapitel"), settings, ControlAction::previousChapter));
        next->setText(withKey(tr("Nächstes Kapitel"), settings, ControlAction::nextChapter));
        home->setText(withKey(tr("Zum Anfang"), settings, ControlAction::reset));
        speech->setChecked(model.settings().speechTracking);
        notch->setChecked(model.settings().notchEnabled);
        editing->setText(state.editing() ? tr("Bearbeiten beenden") : tr("Skript bearbeiten"));
        // The same rule as the edit button: nothing to edit without a selected script.
        editing->setEnabled(model.selectedIndex().has_value());
        ring->setText(state.ringLight() ? tr("Ringlicht ausschalten") : tr("Ringlicht einschalten"));
        running->setText(state.prompterVisible() ? tr("Lauftext ausblenden") : tr("Lauftext einblenden"));
        showFullScreen();
    };
    // Gives the empty entries their first captions, as no signal has fired yet.
    refresh();
    // With the bar as context object the connections end when it is destroyed, so refresh does not
    // run on deleted actions.
    QObject::connect(&model, &AppModel::playingChanged, &bar, refresh);
    QObject::connect(&model, &AppModel::libraryChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::editingChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::ringLightChanged, &bar, refresh);
    QObject::connect(&state, &GlassUIState::prompterVisibleChanged, &bar, refresh);
}

} // namespace mirovane
