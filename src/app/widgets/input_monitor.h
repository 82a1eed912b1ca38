#pragma once

#include "app/control_action.h"
#include "model/input_binding.h"
#include "app/press_resolver.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

namespace mirovane {

class AppModel;

// The application's one key and extra-mouse-button monitor. It sees every key press and
// release and every extra mouse button of the application before its windows do, runs bound
// actions through AppModel::perform (telling a tap from a hold, repeating some while held), and
// while the key settings capture a binding it records the next key or button instead. It acts
// on the main window only while that window is active, shows no modal dialog, has no text field
// focused and key bindings are switched on. Main thread.
class InputMonitor final : public QObject {
    Q_OBJECT

public:
    // One press or release in the stored terms of bindings.
    struct Press {
        PressResolver::Key key;
        bool release = false;
        bool autoRepeat = false;
        QString characters; // what the key types with shift but no other modifier
        QWidget* window = nullptr; // the top-level window the event is for
    };

    explicit InputMonitor(AppModel& model, QObject* parent = nullptr,
        std::chrono::milliseconds holdDelay = std::chrono::milliseconds(500));
    ~InputMonitor() override;

    // Watches every event of the application from now on.
    void install();

    // The main window, whose events the bindings act on.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }

    // Starts capturing a binding for `action`: for the hold map when `hold`, else the tap map.
    // Capture takes the next key or extra mouse button pressed in the window active now.
    void beginRecording(ControlAction action, bool hold);

    // Handles one press or release; true when it is consumed.
    bool handle(const Press& press);

    // The press for a Qt key or mouse event sent to a window; none for events the monitor does
    // not look at (modifier keys alone, the left and right mouse buttons, other events).
    static std::optional<Press> pressFor(QObject* receiver, QEvent* event);

Q_SIGNALS:
    // A capture turned an input down (a reserved shortcut, a key already taken) and goes on;
    // `message` is the reason, also set as the model's binding message.
    void refused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool decide(const Press& press, bool act);
    bool capture(const Press& press, bool act);
    void refuse(const QString& message);
    bool mainWindowGuardsPass(const Press& press) const;
    void holdStep();

    // Held weakly: once the model is gone every event passes on untouched.
    QPointer<AppModel> model_;
    QPointer<QWidget> mainWindow_;
    QPointer<QWidget> recordingWindow_;
    QTimer holdTimer_;
    bool installed_ = false;
};

} // namespace mirovane
