/*
 * Turns application-wide Qt events into control actions or newly stored bindings. eventFilter has
 * pressFor translate an event into a Press, and decide then either hands it to capture, while a
 * recording runs, or looks it up in the tap and hold maps. A shortcut override runs through decide
 * first as a trial without side effects, and the real key press follows with act set. A press with
 * a hold binding is parked in the model's PressResolver, where either holdStep, on the timer, or
 * the matching release picks it up.
 */
#include "app/widgets/input_monitor.h"

#include "app/app_model.h"
#include "platform/input/key_codes.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWindow>

namespace mirovane {

namespace {

// German texts go through the translation lookup with the German text as the key.
QString localized(const char* text)
{
    // A text without a translation comes back unchanged, so the German key is also the fallback
    // shown to the user.
    return QCoreApplication::translate("Mirovane", text);
}

// Names of keys whose characters say nothing, by stored key code.
QString keyName(int code)
{
    switch (code) {
    case 49:
        return localized("Leertaste");
    case 36:
        return QStringLiteral("↩");
    case 48:
        return QStringLiteral("Tab");
    case 51:
        return QStringLiteral("⌫");
    case 115:
        return QStringLiteral("Home");
    case 119:
        return QStringLiteral("End");
    case 123:
        return QStringLiteral("←");
    case 124:
        return QStringLiteral("→");
    case 125:
        return QStringLiteral("↓");
    case 126:
        return QStringLiteral("↑");
    default:
        return {};
    }
}

// The signs come in a fixed order whatever order the keys were pressed in: control and shift give
// "⌃⇧", and with the key S the label reads "⌃⇧S".
QString modifierSigns(std::uint64_t modifiers)
{
    QString signs;
    if (modifiers & InputBinding::control)
        signs += QStringLiteral("⌃");
    if (modifiers & InputBinding::option)
        signs += QStringLiteral("⌥");
    if (modifiers & InputBinding::shift)
        signs += QStringLiteral("⇧");
    if (modifiers & InputBinding::command)
        signs += QStringLiteral("⌘");
    return signs;
}

// Shortcuts the application keeps for itself: quit, close, settings, the clipboard, undo,
// select all, new, open and save.
bool isReservedCharacter(const QString& characters)
{
    static const QStringList reserved { QStringLiteral("q"), QStringLiteral("w"), QStringLiteral(","),
        QStringLiteral("c"), QStringLiteral("v"), QStringLiteral("x"), QStringLiteral("z"), QStringLiteral("a"),
        QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("s") };
    return reserved.contains(characters.toLower());
}

// Modifiers must be equal, not merely included: a binding for ⌘K does not answer to ⇧⌘K. The label
// is not compared, and an action without an entry in the map matches nothing.
bool matches(const BindingMap& map, ControlAction action, const PressResolver::Key& key)
{
    auto it = map.constFind(rawValue(action));
    return it != map.constEnd() && it->kind == key.kind && it->code == key.code && it->modifiers == key.modifiers;
}

// If two actions in one map hold the same key, the one earlier in kAllControlActions wins. capture
// refuses such duplicates within a map.
std::optional<ControlAction> boundAction(const BindingMap& map, const PressResolver::Key& key)
{
    for (ControlAction action : kAllControlActions) {
        if (matches(map, action, key))
            return action;
    }
    return std::nullopt;
}

// Decides where typing must win over bindings. Read-only text and plain text edits do not count,
// so bindings keep working while one has the focus, but a line edit or spin box counts in either
// state.
bool isTextEntry(const QWidget* widget)
{
    if (!widget)
        return false;
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return !edit->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return false;
}

// Shortcut overrides can arrive at a widget, whereas key and mouse presses are taken at the
// QWindow. Both are mapped to the same top-level widget here, so that later window comparisons
// work for either. A QWindow that belongs to no top-level widget gives null.
QWidget* widgetForWindow(QObject* receiver)
{
    if (!receiver)
        return nullptr;
    if (receiver->isWidgetType())
        return static_cast<QWidget*>(receiver)->window();
    if (!receiver->isWindowType())
        return nullptr;
    const auto* window = static_cast<QWindow*>(receiver);
    const QWidgetList topLevels = QApplication::topLevelWidgets();
    for (QWidget* widget : topLevels) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

} // namespace

InputMonitor::InputMonitor(AppModel& model, QObject* parent, std::chrono::milliseconds holdDelay)
    : QObject(parent)
    , model_(&model)
{
    holdTimer_.setSingleShot(true);
    // Qt's default coarse timers may be off by 5 percent, which is 25 ms at the default delay of
    // 500 ms.
    holdTimer_.setTimerType(Qt::PreciseTimer);
    holdTimer_.setInterval(holdDelay);
    connect(&holdTimer_, &QTimer::timeout, this, &InputMonitor::holdStep);
}

// The application object may already be gone when the monitor is destroyed, so it is checked
// before the filter is removed.
InputMonitor::~InputMonitor()
{
    if (installed_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

// Needs an existing application object. Further calls do nothing.
void InputMonitor::install()
{
    if (installed_)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    installed_ = true;
}

void InputMonitor::beginRecording(ControlAction action, bool hold)
{
    if (!model_)
        return;
    // Remembered so that capture can tell a press in this window from one elsewhere, which ends
    // the recording.
    recordingWindow_ = QApplication::activeWindow();
    model_->setRecordingAction(action);
    model_->setRecordingHold(hold);
    model_->setBindingMessage(hold
            ? localized("Taste, Tastenkombination oder zusätzliche Maustaste drücken, die beim Halten „")
                + title(action) + localized("“ auslöst. Escape bricht ab.")
            : localized("Taste, Tastenkombination oder zusätzliche Maustaste drücken. Escape bricht ab."));
}

std::optional<InputMonitor::Press> InputMonitor::pressFor(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    Press press;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        // Key events reach the window first and its widgets after; only the first counts.
        if (type != QEvent::ShortcutOverride && !receiver->isWindowType())
            return std::nullopt;
        const auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<int> code = KeyCodes::virtualKeyCode(key->key(), key->modifiers());
        if (!code)
            return std::nullopt;
        press.key = { InputBinding::Kind::keyboard, *code, KeyCodes::modifierFlags(key->modifiers()) };
        press.release = type == QEvent::KeyRelease;
        press.autoRepeat = key->isAutoRepeat();
        // Qt key values below 0x110000 are Unicode code points, while special keys such as Escape
        // start at 0x01000000. The key value is preferred to the event's text because Ctrl turns
        // the text into a control character: Ctrl+C still yields "C" here.
        const int qtKey = key->key();
        if (qtKey > 0 && qtKey < 0x110000 && QChar::isPrint(char32_t(qtKey)))
            press.characters = QString::fromUcs4(reinterpret_cast<const char32_t*>(&qtKey), 1);
        else if (!key->text().isEmpty() && key->text().front().isPrint())
            press.characters = key->text();
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
        || type == QEvent::MouseButtonRelease) {
        if (!receiver->isWindowType())
            return std::nullopt;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<int> number = KeyCodes::mouseButtonNumber(mouse->button());
        if (!number)
            return std::nullopt;
        press.key = { InputBinding::Kind::mouse, *number, KeyCodes::modifierFlags(mouse->modifiers()) };
        press.release = type == QEvent::MouseButtonRelease;
    } else {
        return std::nullopt;
    }
    press.window = widgetForWindow(receiver);
    return press;
}

bool InputMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (!model_)
        return false;
    const std::optional<Press> press = pressFor(watched, event);
    if (!press)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // A key the monitor is going to take must not trigger a menu shortcut first: claiming
        // the override keeps the shortcut back and lets the key press through to the monitor.
        if (decide(*press, false)) {
            event->accept();
            return true;
        }
        return false;
    }
    // X11 repeats a held key as release and press pairs marked as repeats: the key is still down.
    if (press->release && press->autoRepeat)
        return false;
    return handle(*press);
}

// decide and the methods it calls use the model unchecked, so each way into them must test it
// first, as eventFilter does too.
bool InputMonitor::handle(const Press& press)
{
    return model_ && decide(press, true);
}

bool InputMonitor::mainWindowGuardsPass(const Press& press) const
{
    QWidget* main = mainWindow_;
    if (press.window != main || QApplication::activeWindow() != main)
        return false;
    if (QApplication::activeModalWidget())
        return false;
    // The focus widget is asked because presses are taken at window level, before Qt has passed
    // them to a widget.
    return !(main && isTextEntry(main->focusWidget()));
}

// Returns whether the press is consumed. With act false it must change neither the model, the
// resolver nor the timer, yet give the same answer as with act true: a differing answer would hold
// back a menu shortcut for a key nobody takes, or let both run.
bool InputMonitor::decide(const Press& press, bool act)
{
    // Recording comes before the main window checks, since the window being recorded in need not
    // be the main window.
    if (model_->recordingAction())
        return capture(press, act);
    if (!mainWindowGuardsPass(press))
        return false;
    const PrompterSettings& settings = model_->settings();
    if (!settings.keybindingsEnabled)
        return false;

    PressResolver& resolver = model_->pressResolver();
    const PressResolver::Key& key = press.key;
    if (press.release) {
        // Modifiers are left out of this comparison: when ⌘K is held and ⌘ is let go first, the
        // release of K arrives without ⌘ and must still end the hold.
        if (!resolver.pending || resolver.pending->key.kind != key.kind || resolver.pending->key.code != key.code)
            return false;
        if (act) {
            holdTimer_.stop();
            if (const std::optional<ControlAction> action = resolver.up(key))
                model_->perform(*action);
        }
        return true;
    }

    const std::optional<ControlAction> tap = boundAction(settings.bindings, key);
    const std::optional<ControlAction> hold = boundAction(settings.holdBindings, key);
    if (press.autoRepeat && key.kind == InputBinding::Kind::keyboard) {
        if (act) {
            if (const std::optional<ControlAction> again = resolver.repeatAction(key, tap, settings.holdRepeats))
                model_->perform(*again);
        }
        // Repeats of a bound key are consumed even if they run nothing; otherwise the focused
        // widget would receive them.
        return tap || hold;
    }
    // A new press drops the one still waiting. Its timer may keep running, but holdStep then finds
    // nothing pending and does nothing.
    if (act)
        resolver.pending.reset();
    // With a hold binding nothing runs on the press itself, because a tap cannot yet be told from
    // a hold. Without one, the tap action below runs at once.
    if (hold) {
        if (act) {
            resolver.pending = PressResolver::Pending { key, tap, hold, false };
            holdTimer_.start();
        }
        return true;
    }
    if (tap) {
        if (act)
            model_->perform(*tap);
        return true;
    }
    if (key.kind == InputBinding::Kind::keyboard || !settings.mouseChapterButtons)
        return false;
    // Reached only by mouse buttons without a binding, so a binding for code 3 or 4 takes
    // precedence. Code 3 gives -1, or +1 when the direction is reversed; other codes pass on.
    int delta = 0;
    if (key.code == 3)
        delta = -1;
    else if (key.code == 4)
        delta = 1;
    else
        return false;
    if (settings.reverseChapterButtons)
        delta = -delta;
    if (act)
        model_->navigateChapter(delta);
    return true;
}

// The recording action stays set, so the next press is tried again.
void InputMonitor::refuse(const QString& message)
{
    model_->setBindingMessage(message);
    Q_EMIT refused(message);
}

bool InputMonitor::capture(const Press& press, bool act)
{
    if (press.release)
        return false;
    const ControlAction action = *model_->recordingAction();
    if (press.window != recordingWindow_.data()) {
        if (act) {
            model_->setRecordingAction(std::nullopt);
            model_->setBindingMessage(localized("Aufnahme abgebrochen."));
        }
        // The press that ends the recording is not consumed and still reaches the window it was
        // meant for.
        return false;
    }
    const PressResolver::Key& key = press.key;
    const bool keyboard = key.kind == InputBinding::Kind::keyboard;
    if (keyboard) {
        if (key.code == KeyCodes::escape) {
            if (act) {
                model_->setRecordingAction(std::nullopt);
                model_->setBindingMessage(localized("Aufnahme abgebrochen."));
            }
            return true;
        }
        // Swallowed, so that a key held down is judged once and a refusal is not repeated with
        // every key repeat.
        if (press.autoRepeat)
            return true;
        if ((key.modifiers & InputBinding::command) && isReservedCharacter(press.characters)) {
            if (act)
                refuse(localized("Dieses Standardkürzel bleibt reserviert. Bitte eine andere Kombination wählen."));
            return true;
        }
    }

    const bool hold = model_->recordingHold();
    // Only the map being recorded is searched: one key may serve one action as a tap and another
    // as a hold. The action's own entry is skipped, so recording its present key again is
    // accepted.
    const BindingMap& map = hold ? model_->settings().holdBindings : model_->settings().bindings;
    for (ControlAction other : kAllControlActions) {
        if (other == action || !matches(map, other, key))
            continue;
        if (act)
            refuse(localized("Bereits für „") + title(other) + localized("“ (")
                + (hold ? localized("Halten") : localized("Tippen"))
                + localized(") belegt. Bitte eine andere Taste wählen."));
        return true;
    }
    // The trial ends here with the key claimed, as all that is left is storing it.
    if (!act)
        return true;

    // The name falls back in steps: the fixed sign, then the typed characters in capitals, then
    // the bare number, such as "Taste 200" for a code 200 without characters.
    QString name;
    if (keyboard) {
        name = keyName(key.code);
        if (name.isEmpty())
            name = press.characters.toUpper();
        if (name.isEmpty())
            name = localized("Taste %1").arg(key.code);
    } else {
        // Stored button codes count from zero, so code 3 is shown as "Maustaste 4".
        name = localized("Maustaste %1").arg(key.code + 1);
    }
    const QString label = modifierSigns(key.modifiers) + name;
    const InputBinding binding { key.kind, key.code, key.modifiers, label };
    model_->updateSettings([&](PrompterSettings& settings) {
        (hold ? settings.holdBindings : settings.bindings)[rawValue(action)] = binding;
    });
    model_->setRecordingAction(std::nullopt);
    model_->setBindingMessage(title(action) + QStringLiteral(": ") + label
        + (hold ? localized(" beim Halten") : QString()) + localized(" gespeichert."));
    return true;
}

void InputMonitor::holdStep()
{
    if (!model_)
        return;
    PressResolver& resolver = model_->pressResolver();
    if (!resolver.pending || resolver.pending->fired)
        return;
    // Set before the action runs, so that whatever perform sets off already finds this hold marked
    // as done.
    resolver.pending->fired = true;
    if (const std::optional<ControlAction> hold = resolver.pending->hold)
        model_->perform(*hold);
}

} // namespace mirovane
