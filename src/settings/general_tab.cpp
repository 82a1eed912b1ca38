/*
 * Builds the general settings page and ties each control to the object that owns its value: the UI
 * state, the stored defaults, the updater or the app model. User input goes straight to that
 * owner. The way back runs through four show functions, called once after the page is built and
 * again on model and UI signals or when an observed default changes. They block a control's
 * signals where setting it would otherwise write the value back. The observers capture the tab, so
 * the destructor has to remove them.
 */
#include "settings/general_tab.h"

#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "onboarding/onboarding.h"
#include "platform/defaults/defaults.h"
#include "platform/updater/updater.h"
#include "platform/window/widget_window.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/wheel_passing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace mirovane {

const QString GeneralTab::preferredScreenKey = QStringLiteral("mainWindowPreferredScreen");
const QString GeneralTab::legacyCopiedKey = QStringLiteral("legacyLibraryCopied");

namespace {

// Just creates and names the box. The caller connects it, and showDefaults() gives it its state
// later.
QCheckBox* defaultsSwitch(const QString& title, const QString& objectName)
{
    auto* toggle = new QCheckBox(title);
    toggle->setObjectName(objectName);
    return toggle;
}

} // namespace

// The order matters: the controls are created first, then filled by the show functions, and only
// then are the outside signals and observers connected, so no refresh can reach a control that
// does not exist yet.
GeneralTab::GeneralTab(const SettingsOwners& owners, QWidget* parent)
    : SettingsForm(parent)
    , m_owners(owners)
{
    // The handlers below capture these objects by reference, and the destructor still uses the
    // defaults, so the owners have to outlive the tab.
    AppModel& model = *m_owners.model;
    GlassUIState& ui = *m_owners.ui;
    platform::Defaults& defaults = *m_owners.defaults;
    // A function supplied by the caller is kept. The fallback goes into the tab's own copy of the
    // owners, so chooseScreen() can call it without a test.
    if (!m_owners.restoreMainWindow) {
        m_owners.restoreMainWindow = [&model, placement = m_owners.placement] {
            // The model may know the main window by one of its inner widgets (the stage).
            const auto window = std::dynamic_pointer_cast<platform::WidgetWindow>(model.mainWindow());
            QWidget* top = window && window->widget() ? window->widget()->window() : nullptr;
            // A widget has no window handle before its native window exists; the fallback then
            // does nothing.
            if (top && top->windowHandle())
                placement->restore(top->windowHandle());
        };
    }

    QVBoxLayout* studio = addSection(tr("Studio-Leiste"));
    // The handler writes to the UI state alone; the radio buttons are brought in line by
    // showEdge() when studioEdgeChanged arrives.
    m_edges = addChoices<StudioEdge>(studio, tr("Position"), kAllStudioEdges, QStringLiteral("studioEdge."),
        [&ui](StudioEdge edge) { ui.setStudioEdge(edge); });
    studio->addWidget(new HelpHint(tr("Geräte, Transport und Aufnahme als Leiste unten oder oben, oder als Spalte "
                                      "links oder rechts. Die Bühne nutzt den restlichen Platz."),
                          &defaults),
        0, Qt::AlignLeft);

    QVBoxLayout* help = addSection(tr("Hilfen"));
    m_helpHints = defaultsSwitch(tr("Info-Symbole und Hover-Hilfen anzeigen"), QStringLiteral("showHelpHints"));
    connect(m_helpHints, &QCheckBox::toggled, this, [&defaults](bool on) { defaults.set(HelpHint::key, on); });
    help->addWidget(m_helpHints);

    QVBoxLayout* window = addSection(tr("Fenster"));
    m_screen = new QComboBox;
    passWheelUnlessFocused(m_screen);
    m_screen->setObjectName(QStringLiteral("preferredScreen"));
    m_screen->setMinimumWidth(240);
    // Reacts to a user's pick, not to the rows being filled. The row's data is the screen name, or
    // an empty string for the first row, whose label is a translated text that must not be stored.
    connect(m_screen, &QComboBox::activated, this,
        [this](int index) { chooseScreen(m_screen->itemData(index).toString()); });
    window->addWidget(labeledRow(tr("Mirovane öffnen auf"), m_screen));
    window->addWidget(new HelpHint(tr("Mirovane merkt sich je Bildschirm Position und Größe. Ist der gewählte "
                                      "Bildschirm nicht angeschlossen, öffnet sich das Fenster wie gewohnt."),
                          &defaults),
        0, Qt::AlignLeft);
    m_hideFromSharing = new QCheckBox(tr("Bei Bildschirmfreigabe ausblenden"));
    m_hideFromSharing->setObjectName(QStringLiteral("hideFromScreenSharing"));
    connect(m_hideFromSharing, &QCheckBox::toggled, this, &GeneralTab::setHideFromScreenSharing);
    // No Linux desktop honours the request: a switch a presenter would trust for privacy must
    // not look as if it worked, so it stays greyed out with the reason in plain sight.
    m_hideFromSharing->setEnabled(false);
    window->addWidget(m_hideFromSharing);
    QLabel* sharingCaveat = caption(tr("Mirovane merkt sich die Wahl; unter Linux kann der Desktop die Fenster beim "
                                       "Teilen nicht ausblenden."));
    sharingCaveat->setObjectName(QStringLiteral("hideFromScreenSharingCaveat"));
    window->addWidget(sharingCaveat);

    QVBoxLayout* intro = addSection(tr("Einführung"));
    m_onboarding = defaultsSwitch(tr("Einführung beim ersten Start zeigen"), Onboarding::enabledKey());
    connect(
        m_onboarding, &QCheckBox::toggled, this, [&defaults](bool on) { defaults.set(Onboarding::enabledKey(), on); });
    intro->addWidget(m_onboarding);
    auto* introButtons = new QHBoxLayout;
    auto* showIntro = new QPushButton(tr("Einführung jetzt zeigen"));
    showIntro->setObjectName(QStringLiteral("showOnboarding"));
    connect(showIntro, &QPushButton::clicked, this, [] { Onboarding::postOpen(); });
    introButtons->addWidget(showIntro);
    auto* tour = new QPushButton(tr("Geführte Tour starten"));
    tour->setObjectName(QStringLiteral("startTour"));
    // The receiver brings the main window, and with it the application, to the front.
    connect(tour, &QPushButton::clicked, this, [] { Onboarding::postStartTour(); });
    introButtons->addWidget(tour);
    introButtons->addStretch(1);
    intro->addLayout(introButtons);

    QVBoxLayout* updates = addSection(tr("Updates"));
    // Read once while the page is built, so both update controls keep this state for the life of
    // the tab. Without an updater both are disabled.
    const bool canCheck = m_owners.updater && m_owners.updater->canCheckForUpdates();
    m_autoUpdates = defaultsSwitch(tr("Automatisch nach Updates suchen"), QStringLiteral("automaticUpdateChecks"));
    m_autoUpdates->setEnabled(canCheck);
    connect(m_autoUpdates, &QCheckBox::toggled, this, [this](bool on) {
        if (m_owners.updater)
            m_owners.defaults->set(m_owners.updater->automaticChecksKey(), on);
    });
    updates->addWidget(m_autoUpdates);
    m_checkUpdates = new QPushButton(tr("Jetzt nach Updates suchen"));
    m_checkUpdates->setObjectName(QStringLiteral("checkForUpdates"));
    m_checkUpdates->setEnabled(canCheck);
    connect(m_checkUpdates, &QPushButton::clicked, this, [this] {
        if (m_owners.updater)
            m_owners.updater->checkForUpdates();
    });
    updates->addWidget(m_checkUpdates, 0, Qt::AlignLeft);

    QVBoxLayout* data = addSection(tr("Deine Daten"));
    m_scriptCount = new QLabel;
    m_scriptCount->setObjectName(QStringLiteral("scriptCount"));
    data->addWidget(labeledRow(tr("Gespeicherte Texte"), m_scriptCount));
    m_storage = new QLabel;
    m_storage->setObjectName(QStringLiteral("storageMessage"));
    data->addWidget(m_storage);
    auto* reveal = new QPushButton(tr("Speicherort im Dateimanager zeigen"));
    reveal->setObjectName(QStringLiteral("revealLibrary"));
    m_revealFailure = caption({});
    m_revealFailure->setObjectName(QStringLiteral("revealFailure"));
    m_revealFailure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_revealFailure->hide();
    connect(reveal, &QPushButton::clicked, this, [this] {
        // Clears the message of an earlier attempt, so a visible failure belongs to the latest
        // click that reported one.
        m_revealFailure->hide();
        if (!m_owners.showFile)
            return;
        // The path is copied into the callback, so a late message names the path that was asked
        // for even if the model's file has changed since.
        const QString path = m_owners.model->file().path;
        // The file manager answers later; the tab may be gone by then.
        m_owners.showFile(path, [tab = QPointer<GeneralTab>(this), path] {
            if (!tab)
                return;
            tab->m_revealFailure->setText(
                tr("Kein Dateimanager gefunden. Die Bibliothek liegt hier: %1").arg(QDir::toNativeSeparators(path)));
            tab->m_revealFailure->show();
        });
    });
    data->addWidget(reveal, 0, Qt::AlignLeft);
    data->addWidget(m_revealFailure);
    // A missing entry, or one that is not a bool, counts as not copied. The text is chosen once
    // and does not follow later changes of the key.
    const bool copied = defaults.value(legacyCopiedKey).toBool().value_or(false);
    auto* origin = caption(copied ? tr("Mirovane nutzt eine eigene Bibliothek. Beim ersten Start wurde eine bestehende "
                                       "Vantriel-Bibliothek kopiert.")
                                  : tr("Mirovane nutzt eine eigene Bibliothek."));
    origin->setObjectName(QStringLiteral("libraryOrigin"));
    data->addWidget(origin);
    finish();

    // These calls set the starting state; the connections below take over from there.
    showEdge();
    showScreens();
    showLibrary();
    showDefaults();
    connect(&ui, &GlassUIState::studioEdgeChanged, this, &GeneralTab::showEdge);
    connect(&model, &AppModel::libraryChanged, this, &GeneralTab::showLibrary);
    connect(&model, &AppModel::storageMessageChanged, this, &GeneralTab::showLibrary);
    // The loop runs over m_observers and uses the same index here, so this list and the member
    // array must keep the same length, now three. Any of these keys changing refreshes all the
    // switches and the screen picker.
    const QString watchedKeys[] = { HelpHint::key, Onboarding::enabledKey(), preferredScreenKey };
    for (std::size_t i = 0; i < m_observers.size(); ++i)
        m_observers[i] = defaults.observe(watchedKeys[i], [this] { showDefaults(); });
}

// Each observer's callback captures this tab. One left registered would call showDefaults() on a
// destroyed object at the next change of its key.
GeneralTab::~GeneralTab()
{
    for (const int observer : m_observers)
        m_owners.defaults->unobserve(observer);
}

// With two screens connected this gives three entries. showScreens() relies on entry i belonging
// to picker row i.
QStringList GeneralTab::screenChoices() const
{
    return QStringList { QString() } + m_owners.placement->screenNames();
}

// The name is stored before the window is moved, so that whatever restoreMainWindow runs can
// already read the new choice. An empty name stands for the last used screen.
void GeneralTab::chooseScreen(const QString& name)
{
    m_owners.defaults->set(preferredScreenKey, name);
    m_owners.restoreMainWindow();
}

// applyScreenSharingPrivacy() is given no value, so the settings have to hold the new choice
// before it is called.
void GeneralTab::setHideFromScreenSharing(bool hide)
{
    AppModel& model = *m_owners.model;
    model.updateSettings([hide](PrompterSettings& s) { s.hideFromScreenSharing = hide; });
    model.scheduleSave();
    model.applyScreenSharingPrivacy();
}

void GeneralTab::showEvent(QShowEvent* event)
{
    SettingsForm::showEvent(event);
    // Screens come and go while the window is closed.
    showScreens();
}

void GeneralTab::showEdge()
{
    showChoice(m_edges, kAllStudioEdges, m_owners.ui->studioEdge());
}

// Compares the row data with the current choices and rebuilds the rows only if the count, a name
// or the order differs. For example, three rows against two choices fail on the count, and the
// loop does not run. The blocker keeps the rebuilding and the new index from being reported as
// changes.
void GeneralTab::showScreens()
{
    const QSignalBlocker blocker(m_screen);
    const QStringList choices = screenChoices();
    bool same = m_screen->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = m_screen->itemData(i).toString() == choices[i];
    if (!same) {
        m_screen->clear();
        for (const QString& name : choices)
            m_screen->addItem(name.isEmpty() ? tr("Zuletzt verwendetem Bildschirm") : name, name);
    }
    // With nothing stored the name is empty and matches row 0. An unknown name gives -1, which
    // setCurrentIndex() takes as no selection, while the stored name stays as it is and matches
    // again once that screen is back.
    const QString stored = m_owners.defaults->value(preferredScreenKey).toString().value_or(QString());
    // A stored screen that is not connected matches no row, and none is shown as chosen.
    m_screen->setCurrentIndex(int(choices.indexOf(stored)));
}

// Runs for library changes and for storage messages alike, so it must not alter the library
// itself.
void GeneralTab::showLibrary()
{
    const AppModel& model = *m_owners.model;
    {
        // Without the blocker, a changed value would run setHideFromScreenSharing(), which updates
        // the settings and schedules a save merely because the value was shown.
        const QSignalBlocker blocker(m_hideFromSharing);
        m_hideFromSharing->setChecked(model.settings().hideFromScreenSharing);
    }
    m_scriptCount->setText(QString::number(model.library().scripts.size()));
    m_storage->setText(model.storageMessage());
}

// Also runs as the observers' callback. If setChecked() were not blocked, the toggled() handlers
// would write to the defaults from inside it, and a fallback shown for a missing entry would be
// stored as if the user had chosen it.
void GeneralTab::showDefaults()
{
    const platform::Defaults& defaults = *m_owners.defaults;
    const auto show = [](QCheckBox* toggle, bool on) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(on);
    };
    show(m_helpHints, HelpHint::enabled(&defaults));
    show(m_onboarding, Onboarding::isEnabled(defaults));
    // The updater is tested first because its key cannot be read without one. With no updater, or
    // with no bool stored, the switch shows as on; in the first case it is also disabled.
    show(m_autoUpdates,
        !m_owners.updater || defaults.value(m_owners.updater->automaticChecksKey()).toBool().value_or(true));
    showScreens();
}

} // namespace mirovane
