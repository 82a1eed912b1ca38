/*
 * Carries out the commands a control client sends, by name, on the model, the UI state and the
 * camera. execute() compares the name with one branch after another; a branch applies its change
 * and returns, and a name without a branch reaches the final throw. A refusal is a thrown
 * CommandError, which commandBatch() turns into a 400 reply. setUI() takes one object with many
 * optional keys and handles them in the order of the code, not of the client's object, so keys
 * handled before a refused one stay applied. The window work comes at its end.
 */
#include "app/app_model.h"
#include "app/control_action.h"
#include "app/glass_ui_state.h"
#include "app/notification_center.h"
#include "app/window_placement.h"
#include "capture/camera_controller.h"
#include "model/hex_digit.h"
#include "model/highlight_mode.h"
#include "onboarding/onboarding.h"
#include "platform/defaults/defaults.h"
#include "prompter/notch_control.h"
#include "remote/command_value.h"
#include "remote/remote_reconnector.h"
#include "remote/tour_control.h"
#include "remote/widgets/control_server.h"
#include "speech/speech_follower.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeySequence>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirovane {

namespace {

// Compared with the size that fstat() reports, before a byte of the image is decoded.
constexpr qint64 kMaximumImageBytes = 64ll * 1024 * 1024;
constexpr int kImageAllocationLimitMB = 256;
// Stands in as the limit when no screen reports a usable area, so that a requested size still has
// an upper bound.
constexpr int kMaximumWindowSide = 16384;

// A window larger than every screen only costs memory (its backing store grows with it) and time.
QSize largestAvailableScreen()
{
    QSize largest;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->availableGeometry().size();
        // The areas are multiplied as 64-bit numbers, so large sizes cannot overflow an int. Of
        // two screens with the same area the first one listed stays.
        if (qint64(size.width()) * size.height() > qint64(largest.width()) * largest.height() || largest.isEmpty())
            largest = size;
    }
    return largest.isEmpty() ? QSize(kMaximumWindowSide, kMaximumWindowSide) : largest;
}

// Builds the error but does not throw it; the callers write "throw invalid(...)", which keeps the
// exit visible at the place of the check.
CommandError invalid(const QString& message)
{
    return { QStringLiteral("invalid_value"), message };
}

// A missing key and a value of another type both give nullopt, so callers treat "on": 1 or "on":
// "true" as if the key were absent instead of refusing it. number() and string() below follow the
// same rule.
std::optional<bool> boolean(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? std::optional<bool>(value.toBool()) : std::nullopt;
}

std::optional<double> number(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

std::optional<QString> string(const QJsonObject& object, const QString& key)
{
    // An empty string still counts as a value; setUI() relies on that to clear the stage image.
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString joined(const QStringList& parts)
{
    return parts.join(QStringLiteral(", "));
}

// "#" removed at both ends, then exactly six hex digits.
std::optional<int> rgb(QString text)
{
    while (text.startsWith(u'#'))
        text.remove(0, 1);
    while (text.endsWith(u'#'))
        text.chop(1);
    // The short form with three digits, such as "#abc", is refused here.
    if (text.size() != 6)
        return std::nullopt;
    int value = 0;
    for (const QChar c : std::as_const(text)) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return std::nullopt;
        // "#102030" has the digits 1, 0, 2, 0, 3, 0, and value runs through 1, 16, 258, 4128,
        // 66051 and 1056816, which is 0x102030. Six digits reach at most 0xFFFFFF, so an int is
        // wide enough.
        value = value * 16 + digit;
    }
    return value;
}

// A regular file of bounded size, decoded with a bounded allocation; a FIFO or device is never
// opened for a blocking read.
QImage readStageImage(const QString& path)
{
    // Without O_NONBLOCK, opening a FIFO that has no writer would block inside open() itself,
    // before the type of the file can be checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status { };
    // The descriptor is examined, not the path, so the file that passes these checks is the one
    // that gets read, even if the path is replaced in between.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaximumImageBytes) {
        ::close(fd);
        return {};
    }
    QFile file;
    // Once this open succeeds, the QFile owns the descriptor and closes it when it goes out of
    // scope. Until then every return has to close it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // The limit belongs to the whole process, not to one reader, so the previous value is put back
    // after the read. An early return added in between would leave other image loading with this
    // limit. As an example, 16384 by 8192 pixels at four bytes each need 512 MB and are refused.
    const int previous = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(kImageAllocationLimitMB);
    QImageReader reader(&file);
    const QImage image = reader.read();
    QImageReader::setAllocationLimit(previous);
    // The image is null when decoding failed, the same result as for a file that could not be
    // opened, so the caller needs just one test.
    return image;
}

} // namespace

// The value is nullopt when the command has no "value" member. Returning normally means the
// command was accepted; every refusal in this function leaves by exception.
void ControlServer::execute(const QString& name, const std::optional<QJsonValue>& value)
{
    const QPointer<AppModel> model = m_objects.model;
    const QPointer<GlassUIState> ui = m_objects.ui;
    const QPointer<CameraController> camera = m_objects.camera;
    // All three objects are required before the name is looked at, even for a command that uses
    // one of them. setUI() dereferences the same pointers without a test and depends on this one.
    if (!model || !ui || !camera)
        throw CommandError { QStringLiteral("not_ready"), QStringLiteral("App noch nicht bereit.") };

    // The two lambdas read the value when a branch calls them, so commands that take no number or
    // flag do not touch it. Inside this function they hide the helpers of the same name, which is
    // why the ring light code below writes mirovane::number.
    const auto number = [&] { return CommandValue::number(name, value); };
    const auto flag = [&] { return CommandValue::flag(name, value); };
    const auto setting = [&](double PrompterSettings::*field, double lower, double upper, bool relative) {
        // The number is taken before updateSettings() begins, so an exception from reading it
        // cannot interrupt a settings change.
        const double given = number();
        model->updateSettings([&](PrompterSettings& s) {
            // The bounds apply to the sum, not to the step: a speed of 290 adjusted by 20 gives
            // 310 and is held to 300.
            s.*field = CommandValue::clamp(relative ? s.*field + given : given, lower, upper);
        });
    };

    if (name == QLatin1String("perform")) {
        // A missing value, a value that is not a string and an unknown name all end as nullopt and
        // get the same answer, which lists the permitted names.
        const auto action = value && value->isString() ? controlActionFromRaw(value->toString()) : std::nullopt;
        if (!action) {
            QStringList names;
            for (const ControlAction each : kAllControlActions)
                names.append(rawValue(each));
            throw CommandError { QStringLiteral("unknown_action"),
                QStringLiteral("Unbekannte Aktion. Erlaubt: ") + joined(names) };
        }
        model->perform(*action);
        return;
    }
    if (name == QLatin1String("selectScript")) {
        // Malformed text becomes a null id. The isNull() test in the loop keeps such text from
        // selecting a script whose own id is null.
        const QUuid id = value && value->isString() ? QUuid::fromString(value->toString()) : QUuid();
        for (const Script& script : model->library().scripts) {
            if (!id.isNull() && script.id == id) {
                // The loop is left right after the call and id is a local copy, so nothing here
                // reads the script list again after select() has run.
                model->select(id);
                return;
            }
        }
        throw CommandError { QStringLiteral("unknown_script"), QStringLiteral("Skript-ID unbekannt.") };
    }
    // The set and adjust forms of a setting share one field and one range. The lambda returns
    // void, so "return setting(...)" also ends the command.
    if (name == QLatin1String("setSpeed"))
        return setting(&PrompterSettings::speed, 0, 300, false);
    if (name == QLatin1String("adjustSpeed"))
        return setting(&PrompterSettings::speed, 0, 300, true);
    if (name == QLatin1String("setFontSize"))
        return setting(&PrompterSettings::fontSize, 20, 120, false);
    if (name == QLatin1String("adjustFontSize"))
        return setting(&PrompterSettings::fontSize, 20, 120, true);
    if (name == QLatin1String("setTextWidth"))
        return setting(&PrompterSettings::textWidth, 0.1, 1, false);
    if (name == QLatin1String("adjustTextWidth"))
        return setting(&PrompterSettings::textWidth, 0.1, 1, true);
    if (name == QLatin1String("setChapter")) {
        // The fraction is cut before the range check: 2.9 means chapter 2, and -0.5 becomes zero
        // and means chapter 0.
        const double given = std::trunc(number());
        const qsizetype count = model->document().chapters.size();
        // This has to precede the conversion to int, which is undefined for NaN and for values an
        // int cannot hold. Without chapters count is 0 and every index is refused.
        if (!std::isfinite(given) || given < 0 || given >= double(count))
            throw invalid(QStringLiteral("Kapitelindex außerhalb."));
        model->jumpToChapter(int(given));
        return;
    }
    if (name == QLatin1String("seek")) {
        model->seek(CommandValue::clamp(number(), 0, 1));
        return;
    }
    if (name == QLatin1String("setPrompterVisible")) {
        ui->setPrompterVisible(flag());
        return;
    }
    if (name == QLatin1String("setHeadingsVisible")) {
        const bool on = flag();
        model->updateSettings([on](PrompterSettings& s) { s.showChapterHeadings = on; });
        return;
    }
    if (name == QLatin1String("setSpeechTracking")) {
        // The model is changed through a toggle, so the wanted state is compared first. Sending
        // the same value twice therefore does not switch tracking back.
        if (model->settings().speechTracking != flag())
            model->perform(ControlAction::toggleSpeech);
        return;
    }
    if (name == QLatin1String("setRingLight")) {
        if (!value || !value->isObject())
            throw invalid(QStringLiteral("setRingLight braucht ein Objekt."));
        // Each member is optional and applied on its own; one that is absent or has the wrong type
        // leaves its property as it is. Numbers out of range are clamped, not refused.
        const QJsonObject object = value->toObject();
        if (const auto on = boolean(object, QStringLiteral("on")))
            ui->setRingLight(*on);
        if (const auto size = mirovane::number(object, QStringLiteral("size")))
            ui->setRingLightSize(CommandValue::clamp(*size, 0.2, 3));
        if (const auto width = mirovane::number(object, QStringLiteral("width")))
            ui->setRingLightWidth(CommandValue::clamp(*width, 10, 300));
        if (const auto brightness = mirovane::number(object, QStringLiteral("brightness")))
            ui->setRingLightBrightness(CommandValue::clamp(*brightness, 0.2, 1));
        if (const auto round = boolean(object, QStringLiteral("round")))
            ui->setRingLightRound(*round);
        if (const auto locked = boolean(object, QStringLiteral("locked")))
            ui->setRingLightLocked(*locked);
        return;
    }
    if (name == QLatin1String("adjustRingLightSize")) {
        ui->setRingLightSize(CommandValue::clamp(ui->ringLightSize() + number(), 0.2, 3));
        return;
    }
    if (name == QLatin1String("setUI")) {
        if (!value || !value->isObject())
            throw invalid(QStringLiteral("setUI braucht ein Objekt."));
        setUI(value->toObject());
        return;
    }
    if (name == QLatin1String("screenshot")) {
        screenshot(value);
        return;
    }
    if (name == QLatin1String("setRecordingMode")) {
        // A missing or non-string value becomes an empty text, which the next check refuses like
        // any other unknown mode.
        const QString mode = value && value->isString() ? value->toString() : QString();
        if (mode != QLatin1String("video") && mode != QLatin1String("audio"))
            throw invalid(QStringLiteral("setRecordingMode: video oder audio."));
        // A bad mode is reported first, so "busy" tells the client that the value was good and can
        // be sent again after the recording.
        if (camera->recordingBusy())
            throw CommandError { QStringLiteral("busy"), QStringLiteral("Während der Aufnahme nicht umschaltbar.") };
        if (m_objects.defaults)
            m_objects.defaults->set(QStringLiteral("recordingMode"), mode);
        return;
    }
    throw CommandError { QStringLiteral("unknown_command"), QStringLiteral("Unbekanntes Kommando ") + name + u'.' };
}

void ControlServer::setUI(const QJsonObject& o)
{
    // The references rest on the check at the start of execute(); a caller that comes another way
    // has to make the same check first.
    AppModel& model = *m_objects.model;
    GlassUIState& ui = *m_objects.ui;
    CameraController& camera = *m_objects.camera;
    // Copies a boolean member into the settings field named by the member pointer. It serves the
    // panel switches here and the mirror and flip switches further down.
    const auto librarySwitch = [&](const QString& key, bool PrompterSettings::*field) {
        if (const auto on = boolean(o, key))
            model.updateSettings([&](PrompterSettings& s) { s.*field = *on; });
    };

    librarySwitch(QStringLiteral("scripts"), &PrompterSettings::leftPanelVisible);
    librarySwitch(QStringLiteral("inspector"), &PrompterSettings::rightPanelVisible);
    if (const auto tab = string(o, QStringLiteral("inspectorTab"))) {
        const auto parsed = inspectorTabFromRaw(*tab);
        // A string that names no tab is refused, while a value that is no string was already
        // ignored by string().
        if (!parsed)
            throw invalid(QStringLiteral("inspectorTab: Text, Sprache oder Notch."));
        ui.setInspectorTab(*parsed);
    }
    // The studio edge is checked before editing changes: a refused edge leaves editing as it was.
    if (const auto edge = string(o, QStringLiteral("studioEdge"))) {
        const auto parsed = studioEdgeFromRaw(*edge);
        if (!parsed)
            throw invalid(QStringLiteral("studioEdge: bottom, top, left oder right."));
        ui.setStudioEdge(*parsed);
    }
    if (const auto editing = boolean(o, QStringLiteral("editing")))
        ui.setEditing(*editing);
    if (const auto part = string(o, QStringLiteral("cameraDevice"))) {
        camera.refresh();
        const CameraDevice* chosen = nullptr;
        QStringList names;
        for (const CameraDevice& device : camera.devices()) {
            names.append(device.name);
            // The first device whose name contains the text wins, whatever the case. The loop
            // still runs on, because the error message lists every name. An empty text is
            // contained in any name and so picks the first device.
            if (!chosen && device.name.contains(*part, Qt::CaseInsensitive))
                chosen = &device;
        }
        if (!chosen)
            throw CommandError { QStringLiteral("unknown_camera"),
                QStringLiteral("Keine Kamera „") + *part + QStringLiteral("“. Vorhanden: ")
                    + names.join(QStringLiteral(" | ")) };
        // The camera is left alone if it is already selected and on; one that is selected but off
        // is selected again.
        if (chosen->id != camera.selectedID() || !camera.enabled())
            camera.select(chosen->id);
    }
    // Handled after the device, so a request with "cameraDevice" and "camera": false ends with the
    // camera off.
    if (const auto on = boolean(o, QStringLiteral("camera"))) {
        if (*on != camera.enabled())
            camera.setEnabled(*on);
    }
    if (const auto on = boolean(o, QStringLiteral("notch"))) {
        if (model.notch())
            model.notch()->setEnabled(*on, model);
    }
    if (const auto tab = string(o, QStringLiteral("settingsTab")))
        ui.setSettingsTab(*tab);
    if (const auto darkness = mirovane::number(o, QStringLiteral("darkness"))) {
        const double value = CommandValue::clamp(*darkness, 0, 1);
        model.updateSettings([value](PrompterSettings& s) { s.darkness = value; });
    }
    // Just true has an effect; false does not close anything. The card is posted afterwards, so
    // one request can open the onboarding and choose a card.
    if (boolean(o, QStringLiteral("onboarding")).value_or(false))
        Onboarding::postOpen();
    if (const auto card = CommandValue::integer(o.value(QStringLiteral("onboardingCard"))))
        Onboarding::postCard(*card);
    if (const auto step = CommandValue::integer(o.value(QStringLiteral("tourStep")))) {
        if (TourControl* tour = m_objects.tour) {
            // A negative step stops the tour, and one past the end shows the last step: with 5
            // steps, 9 becomes index 4. The minimum is taken in 64 bits before the conversion to
            // int, so a huge number cannot wrap.
            if (*step < 0)
                tour->stop();
            else
                tour->showStep(int(std::min<qint64>(*step, tour->stepCount() - 1)));
        }
    }
    if (const auto colour = string(o, QStringLiteral("background"))) {
        const auto parsed = rgb(*colour);
        if (!parsed)
            throw invalid(QStringLiteral("background: #rrggbb"));
        // The 24-bit colour is split into bytes and scaled to 0 to 1: "#102030" gives 16/255,
        // 32/255 and 48/255, about 0.063, 0.125 and 0.188.
        model.updateSettings([&](PrompterSettings& s) {
            s.layout.backgroundRed = double((*parsed >> 16) & 0xFF) / 255.0;
            s.layout.backgroundGreen = double((*parsed >> 8) & 0xFF) / 255.0;
            s.layout.backgroundBlue = double(*parsed & 0xFF) / 255.0;
        });
    }
    librarySwitch(QStringLiteral("mirrorText"), &PrompterSettings::mirrorText);
    librarySwitch(QStringLiteral("flipText"), &PrompterSettings::flipText);
    librarySwitch(QStringLiteral("mirrorCamera"), &PrompterSettings::mirrorCamera);
    librarySwitch(QStringLiteral("flipCamera"), &PrompterSettings::flipCamera);
    if (const auto mode = string(o, QStringLiteral("highlightMode"))) {
        const auto parsed = highlightModeFromRaw(*mode);
        if (!parsed) {
            QStringList names;
            for (const HighlightMode each : kAllHighlightModes)
                names.append(rawValue(each));
            throw invalid(QStringLiteral("highlightMode: ") + joined(names));
        }
        model.updateSettings([&](PrompterSettings& s) { s.highlightMode = *parsed; });
    }
    if (const auto path = string(o, QStringLiteral("stageImage"))) {
        if (path->isEmpty()) {
            ui.setStageImage(QImage());
        } else {
            const QImage image = readStageImage(*path);
            // The image is replaced after a successful decode, so an unreadable path leaves the
            // previous one in place. An empty path is the way to remove it.
            if (image.isNull())
                throw invalid(QStringLiteral("stageImage: Bild nicht lesbar: ") + *path);
            ui.setStageImage(image);
        }
    }
    if (const auto words = CommandValue::integer(o.value(QStringLiteral("speechDemoWords")))) {
        if (!model.settings().speechTracking)
            throw CommandError { QStringLiteral("invalid_state"),
                QStringLiteral("speechDemoWords braucht eingeschaltete Sprachverfolgung.") };
        const QList<SpeechFollower::Word>& list = model.readingWords();
        // The client counts words from 1, so word 3 is list[2] below. The check is made on the
        // 64-bit number before it is used as an index, and an empty list refuses every number.
        if (*words < 1 || *words > list.size())
            throw invalid(QStringLiteral("speechDemoWords: 1 bis %1.").arg(list.size()));
        model.setSpeechRange(list[qsizetype(*words - 1)].range);
        // The pace is changed as a copy and handed back through setPace(), so the model receives
        // the finished value.
        SpeakingPace pace = model.pace();
        pace.note(qsizetype(*words), model.elapsed());
        model.setPace(pace);
    }
    if (o.value(QStringLiteral("remote")).isObject()) {
        const QJsonObject remote = o.value(QStringLiteral("remote")).toObject();
        if (RemoteReconnector* reconnector = RemoteReconnector::shared()) {
            const QJsonValue watch = remote.value(QStringLiteral("watch"));
            if (watch.isArray()) {
                QSet<QString> names;
                bool strings = true;
                for (const QJsonValue& element : watch.toArray()) {
                    strings = strings && element.isString();
                    names.insert(element.toString().toLower());
                }
                // One element that is not a string discards the whole array and leaves the watched
                // names as they were. An empty array passes and clears them. The names are
                // lower-cased above because the reconnector compares them in that form.
                if (strings)
                    reconnector->setWatched(names);
            }
            if (const auto enabled = boolean(remote, QStringLiteral("enabled")))
                reconnector->setEnabled(*enabled);
            // Comes after "watch" and "enabled", so a pass asked for in the same request already
            // works with the new names.
            if (boolean(remote, QStringLiteral("connectNow")).value_or(false))
                reconnector->attemptNow(true);
        }
    }
    if (const auto screen = string(o, QStringLiteral("windowScreen"))) {
        // writeWindow() reports this stored name back as "preferredScreen". If the window has no
        // native handle yet, storing it is all that happens.
        if (m_objects.defaults)
            m_objects.defaults->set(QStringLiteral("mainWindowPreferredScreen"), *screen);
        QWidget* window = mainWindow();
        if (window && window->windowHandle() && m_objects.placement)
            m_objects.placement->restore(window->windowHandle());
    }
    if (const auto popover = string(o, QStringLiteral("popover")))
        NotificationCenter::shared().post(NotificationCenter::openPopover(), *popover);
    if (const auto show = boolean(o, QStringLiteral("settings")))
        showSettings(*show);
    // Stays last, so that a size given together with "windowScreen" is applied after the placement
    // was restored.
    resizeMainWindow(o);
}

void ControlServer::showSettings(bool show)
{
    if (!show) {
        for (QWidget* window : topLevelWindows()) {
            if (window->isVisible() && isSettingsWindow(window)) {
                // Closes the first visible match and returns at once, so the list of windows is
                // not walked further after close() may have changed it.
                window->close();
                return;
            }
        }
        return;
    }
    // The settings are opened through the action that carries their shortcut. A platform may bind
    // no key to Preferences, so Ctrl+, is added by hand.
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Preferences);
    keys.append(QKeySequence(QStringLiteral("Ctrl+,")));
    QAction* item = nullptr;
    for (QWidget* window : topLevelWindows()) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty() && keys.contains(action->shortcut())) {
                item = action;
                break;
            }
        }
        if (item)
            break;
    }
    if (item)
        item->trigger();
    // The windows are listed again because the action may just have created the one to raise. This
    // also runs when no action was found, so a settings window that is already open still comes to
    // the front.
    for (QWidget* window : topLevelWindows()) {
        if (window->isVisible() && isSettingsWindow(window)) {
            window->raise();
            window->activateWindow();
            return;
        }
    }
}

void ControlServer::resizeMainWindow(const QJsonObject& o)
{
    const auto side = [&o](const QString& key) -> std::optional<double> {
        const auto value = mirovane::number(o, key);
        return value && std::isfinite(*value) ? value : std::nullopt;
    };
    const auto width = side(QStringLiteral("windowWidth"));
    const auto height = side(QStringLiteral("windowHeight"));
    QWidget* window = mainWindow();
    // Both sides are needed; a width or a height alone changes nothing.
    if (!width || !height || !window)
        return;
    QScreen* screen = nullptr;
    // A missing "screen" gives nullopt, which does not equal the text, so the window stays on its
    // present screen. Any other text has the same effect.
    if (string(o, QStringLiteral("screen")) == QStringLiteral("primary") && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    else
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the window's own frame, taken before the resize, is the reference, so
    // the window stays centred where it was.
    const QRect reference = screen ? screen->availableGeometry() : window->frameGeometry();

    // The frame is what the client asks for; the window's own area is that less the decoration.
    const QSize decoration = window->frameGeometry().size() - window->geometry().size();
    const QSize minimum = window->minimumSize() + decoration;
    const QSize largest = largestAvailableScreen();
    // The upper bound is applied first and the minimum last, so the minimum wins if it exceeds the
    // largest screen. With a largest width of 1920 and a minimum of 400, a request of 5000 gives
    // 1920 and one of 100 gives 400. Bounding the double first keeps the conversion to int in
    // range.
    const int w = int(std::max(std::min(*width, double(largest.width())), double(minimum.width())));
    const int h = int(std::max(std::min(*height, double(largest.height())), double(minimum.height())));
    window->resize(w - decoration.width(), h - decoration.height());
    // move() positions the frame, so the frame sizes w and h are used, not those passed to
    // resize(). On a 1920 pixel wide screen starting at 0 the centre is 959, and a frame of 1200
    // starts at 359.
    window->move(reference.center().x() - w / 2, reference.center().y() - h / 2);
    window->raise();
    window->activateWindow();
}

} // namespace mirovane
