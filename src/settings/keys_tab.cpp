/*
 * Builds a grid with a tap and a hold cell per control action and keeps it in step with the model.
 * A click on a capture button only asks the input monitor to begin recording; the model's
 * recording signals then repaint the cells and clear old refusals. Clearing a cell and restoring
 * the defaults write the binding maps through updateSettings(), schedule a save and end a running
 * capture. Changed settings come back through libraryChanged. The model must exist for the tab's
 * whole life, while the input monitor and the defaults store are tested before they are used here.
 */
#include "settings/keys_tab.h"

#include "app/app_model.h"
#include "model/input_binding.h"
#include "app/widgets/input_monitor.h"
#include "platform/defaults/defaults.h"
#include "platform/icons/symbol_icon.h"
#include "settings/remote_section.h"
#include "shell/glass/help_hint.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirovane {

namespace {

constexpr int kCellWidth = 150;
constexpr int kCaptureMinimumWidth = 108;

// These words become the ends of the buttons' object names and are therefore not translated.
// Changing them breaks any lookup of a button by name.
QString columnName(bool hold)
{
    return hold ? QStringLiteral("hold") : QStringLiteral("tap");
}

// Returns a reference into the given settings, so the result must not outlive them. Both maps use
// the action's raw value as their key.
const BindingMap& bindingsOf(const PrompterSettings& settings, bool hold)
{
    return hold ? settings.holdBindings : settings.bindings;
}

} // namespace

// Works out what one cell shows from its arguments alone, without touching a widget. While the tap
// cell of an action is being recorded, that cell reads "Eingabe …" and the hold cell of the same
// action still shows its own binding, or "–" without one.
KeysTab::Cell KeysTab::cell(const PrompterSettings& settings, std::optional<ControlAction> recordingAction,
    bool recordingHold, ControlAction action, bool hold)
{
    const BindingMap& map = bindingsOf(settings, hold);
    const auto entry = map.constFind(rawValue(action));
    Cell cell;
    // An empty optional equals no action, so recordingHold has no effect while nothing is being
    // recorded.
    if (recordingAction == action && recordingHold == hold)
        cell.title = tr("Eingabe …");
    else
        cell.title = entry != map.constEnd() ? entry->displayLabel() : QStringLiteral("–");
    cell.tooltip = (hold ? tr("Halten: ") : tr("Tippen: ")) + title(action);
    // Taken from the map and not from the title, so a bound cell can still be cleared while it
    // waits for a new input.
    cell.clearable = entry != map.constEnd();
    return cell;
}

QString KeysTab::defaultMessage()
{
    return tr("Feld anklicken und die gewünschte Taste, Tastenkombination oder zusätzliche Maustaste drücken. Eine "
              "Taste darf tippend die eine und haltend eine andere Aktion auslösen.");
}

// The rows have to be complete before showSettings() runs at the end, because showCells()
// dereferences both buttons of every cell. The lambdas hold the model by reference, so it has to
// outlive the tab.
KeysTab::KeysTab(const SettingsOwners& owners, QWidget* parent)
    : SettingsForm(parent)
    , m_owners(owners)
{
    AppModel& model = *m_owners.model;

    QVBoxLayout* keys = addSection(tr("Tasten und Maustasten"));
    m_keybindings = new QCheckBox(tr("Tastenkürzel im Teleprompter-Fenster"));
    m_keybindings->setObjectName(QStringLiteral("keybindingsEnabled"));
    connect(m_keybindings, &QCheckBox::toggled, this,
        [&model](bool on) { model.updateSettings([on](PrompterSettings& s) { s.keybindingsEnabled = on; }); });
    keys->addWidget(m_keybindings);
    m_holdRepeats = new QCheckBox(tr("Gehaltene Taste wiederholt Tempo, Zeilen und 15-Sekunden-Sprünge"));
    m_holdRepeats->setObjectName(QStringLiteral("holdRepeats"));
    connect(m_holdRepeats, &QCheckBox::toggled, this,
        [&model](bool on) { model.updateSettings([on](PrompterSettings& s) { s.holdRepeats = on; }); });
    keys->addWidget(m_holdRepeats);

    auto* header = new QHBoxLayout;
    header->addWidget(caption(tr("Aktion")));
    header->addStretch(1);
    for (const QString& column : { tr("Tippen"), tr("Halten") }) {
        QLabel* label = caption(column);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(kCellWidth);
        header->addWidget(label);
    }
    keys->addLayout(header);

    for (const ControlAction action : kAllControlActions) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(new QLabel(title(action)), 0, Qt::AlignVCenter);
        row->addStretch(1);
        row->addWidget(makeCell(action, false), 0, Qt::AlignVCenter);
        row->addWidget(makeCell(action, true), 0, Qt::AlignVCenter);
        keys->addLayout(row);
        // The message line sits below twenty rows, often out of view: a refusal is shown right
        // under the cell that still waits for an input.
        QLabel* refusal = caption(QString());
        refusal->setObjectName(QStringLiteral("refusal.") + rawValue(action));
        refusal->setAlignment(Qt::AlignRight);
        refusal->hide();
        // The action's numeric value is the index here and in m_cells. The values must therefore
        // run from 0 to kControlActionCount − 1; a gap or a larger value would reach past the end
        // of the array, which operator[] does not check.
        m_refusals[std::size_t(action)] = refusal;
        keys->addWidget(refusal);
    }

    m_message = caption(QString());
    m_message->setObjectName(QStringLiteral("bindingMessage"));
    keys->addWidget(m_message);
    auto* restore = new QPushButton(tr("Standardbelegung wiederherstellen"));
    restore->setObjectName(QStringLiteral("restoreDefaults"));
    connect(restore, &QPushButton::clicked, this, &KeysTab::restoreDefaults);
    keys->addWidget(restore, 0, Qt::AlignLeft);

    QVBoxLayout* remote = addSection(tr("Fernbedienung (Bluetooth)"));
    m_remote = new RemoteSection(m_owners.remote, m_owners.defaults, &ControlServer::shared());
    remote->addWidget(m_remote);

    QVBoxLayout* scope = addSection(tr("Geltungsbereich"));
    auto* scopeHint = new HelpHint(
        tr("Die Kürzel gelten im aktiven Teleprompter-Fenster, auch ohne Klick in die Lesekarte. "
           "Tippen löst beim Drücken aus; hat dieselbe Taste eine Halte-Belegung, löst Tippen erst beim "
           "Loslassen aus und Halten nach einer halben Sekunde. Beim Schreiben in Textfeldern bleiben die "
           "Tasten normale Texteingaben. Escape bleibt für Vollbild und Abbrechen reserviert."),
        m_owners.defaults);
    scope->addWidget(scopeHint, 0, Qt::AlignLeft);
    // The section's only row is the hint: without hints the header stands alone.
    m_scopeGroup = scope->parentWidget();
    // The returned number is kept for the destructor, which needs it to remove the observer again.
    if (m_owners.defaults)
        m_hintObserver = m_owners.defaults->observe(HelpHint::key, [this] { showScopeGroup(); });
    showScopeGroup();
    finish();

    showSettings();
    showMessage();
    connect(&model, &AppModel::libraryChanged, this, &KeysTab::showSettings);
    connect(&model, &AppModel::recordingActionChanged, this, &KeysTab::showCells);
    connect(&model, &AppModel::recordingActionChanged, this, [this] { showRefusal({}); });
    // Going from the tap to the hold cell of the same action leaves the action as it is and
    // changes only the hold flag. Without this connection the refusal of the earlier attempt could
    // stay under the row.
    connect(&model, &AppModel::recordingHoldChanged, this, [this] { showRefusal({}); });
    if (m_owners.input)
        connect(m_owners.input, &InputMonitor::refused, this, &KeysTab::showRefusal);
    connect(&model, &AppModel::recordingHoldChanged, this, &KeysTab::showCells);
    connect(&model, &AppModel::bindingMessageChanged, this, &KeysTab::showMessage);
}

// The observer's callback captures this, so it has to be removed before the tab is gone; otherwise
// a later change of the hint setting would call into a destroyed object.
KeysTab::~KeysTab()
{
    if (m_owners.defaults)
        m_owners.defaults->unobserve(m_hintObserver);
}

// Runs once during construction and again whenever the observer reports a change. It needs
// m_scopeGroup, which is why that pointer is set before the first call.
void KeysTab::showScopeGroup()
{
    m_scopeGroup->setVisible(HelpHint::enabled(m_owners.defaults));
}

// Creates the two buttons of a cell and, as a side effect, records them in m_cells. The frame has
// no parent yet; it gets one when the caller's row layout becomes part of the section. The capture
// button stays without text until showCells() fills it.
QWidget* KeysTab::makeCell(ControlAction action, bool hold)
{
    auto* frame = new QWidget;
    frame->setFixedWidth(kCellWidth);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addStretch(1);

    const QString suffix = rawValue(action) + QLatin1Char('.') + columnName(hold);
    auto* capture = new QPushButton(frame);
    capture->setObjectName(QStringLiteral("capture.") + suffix);
    capture->setMinimumWidth(kCaptureMinimumWidth);
    connect(capture, &QPushButton::clicked, this, [this, action, hold] {
        if (m_owners.input)
            m_owners.input->beginRecording(action, hold);
    });
    layout->addWidget(capture, 0, Qt::AlignVCenter);

    auto* clear = new QToolButton(frame);
    clear->setObjectName(QStringLiteral("clear.") + suffix);
    // A white symbol greys poorly by itself: the disabled form is drawn faint on purpose.
    QIcon symbol;
    const double ratio = devicePixelRatioF();
    symbol.addPixmap(platform::symbolIcon(QStringLiteral("xmark.circle"), 14, QColor(255, 255, 255, 220), ratio));
    symbol.addPixmap(
        platform::symbolIcon(QStringLiteral("xmark.circle"), 14, QColor(255, 255, 255, 60), ratio), QIcon::Disabled);
    clear->setIcon(symbol);
    clear->setIconSize(QSize(14, 14));
    clear->setAutoRaise(true);
    clear->setToolTip(tr("Belegung entfernen"));
    clear->setAccessibleName(tr("Belegung entfernen"));
    connect(clear, &QToolButton::clicked, this, [this, action, hold] { this->clear(action, hold); });
    layout->addWidget(clear, 0, Qt::AlignVCenter);

    // Tap is index 0 and hold is index 1. captureButton(), clearButton() and showCells() count the
    // same way and have to change together with this line.
    m_cells[std::size_t(action)][hold ? 1 : 0] = { capture, clear };
    return frame;
}

QPushButton* KeysTab::captureButton(ControlAction action, bool hold) const
{
    return m_cells[std::size_t(action)][hold ? 1 : 0].capture;
}

QAbstractButton* KeysTab::clearButton(ControlAction action, bool hold) const
{
    return m_cells[std::size_t(action)][hold ? 1 : 0].clear;
}

void KeysTab::showSettings()
{
    const PrompterSettings& settings = m_owners.model->settings();
    // setChecked() emits toggled when the state changes, and the handlers would send the value
    // just read back through updateSettings(). The blockers stop that until the end of the method.
    const QSignalBlocker keybindings(m_keybindings);
    const QSignalBlocker holdRepeats(m_holdRepeats);
    m_keybindings->setChecked(settings.keybindingsEnabled);
    m_holdRepeats->setChecked(settings.holdRepeats);
    showCells();
}

void KeysTab::showCells()
{
    const AppModel& model = *m_owners.model;
    const PrompterSettings& settings = model.settings();
    for (const ControlAction action : kAllControlActions) {
        for (const bool hold : { false, true }) {
            const Cell shown = cell(settings, model.recordingAction(), model.recordingHold(), action, hold);
            const CellButtons& buttons = m_cells[std::size_t(action)][hold ? 1 : 0];
            // Texts are written only when they differ, so a change to one cell does not disturb
            // the other buttons.
            if (buttons.capture->text() != shown.title)
                buttons.capture->setText(shown.title);
            if (buttons.capture->toolTip() != shown.tooltip)
                buttons.capture->setToolTip(shown.tooltip);
            buttons.clear->setEnabled(shown.clearable);
        }
    }
}

// Puts the message under the row being captured and empties and hides the labels of the other
// rows. An empty message, as the recording signals pass it, therefore clears every row, and so
// does a message that arrives while no capture runs. Tap and hold share one label per action.
void KeysTab::showRefusal(const QString& message)
{
    const std::optional<ControlAction> capturing = m_owners.model->recordingAction();
    for (const ControlAction action : kAllControlActions) {
        QLabel* label = m_refusals[std::size_t(action)];
        const bool shown = capturing == action && !message.isEmpty();
        label->setText(shown ? message : QString());
        label->setVisible(shown);
    }
}

// An empty message from the model brings back the general instructions, so the line is never
// blank.
void KeysTab::showMessage()
{
    const QString message = m_owners.model->bindingMessage();
    m_message->setText(message.isEmpty() ? defaultMessage() : message);
}

// Removes only the chosen kind of binding: clearing tap leaves the hold binding of the same action
// alone. An action without a binding is no error, since removing a missing key does nothing. Any
// running capture ends, even one for another cell.
void KeysTab::clear(ControlAction action, bool hold)
{
    AppModel& model = *m_owners.model;
    // The lambda refers to the parameters by reference and is valid only until this method
    // returns.
    model.updateSettings([&](PrompterSettings& s) { (hold ? s.holdBindings : s.bindings).remove(rawValue(action)); });
    model.scheduleSave();
    model.setRecordingAction(std::nullopt);
}

// Replaces the tap bindings with the defaults and empties the hold bindings, so hold bindings the
// user has set are lost as well.
void KeysTab::restoreDefaults()
{
    AppModel& model = *m_owners.model;
    model.updateSettings([](PrompterSettings& s) { s.bindings = InputBinding::defaults(); });
    model.scheduleSave();
    model.updateSettings([](PrompterSettings& s) { s.holdBindings.clear(); });
    model.scheduleSave();
    model.setRecordingAction(std::nullopt);
    // Set last, so that no earlier step of this method can replace the confirmation.
    model.setBindingMessage(tr("Standardbelegung wiederhergestellt."));
}

// Qt can also deliver a hide event when the window is minimised, which then ends a capture too.
void KeysTab::hideEvent(QHideEvent* event)
{
    // No capture outlives the tab: another tab or a closed window ends it.
    m_owners.model->setRecordingAction(std::nullopt);
    SettingsForm::hideEvent(event);
}

} // namespace mirovane
