/*
 * Carries out the screenshot command of the control server in two stages. The request is checked
 * at once and a capture is scheduled on the server's clock; when it fires, a visible window is
 * chosen, turned into a pixmap, encoded as PNG in memory and written to disk. Bad arguments throw
 * to the caller, whereas everything that goes wrong after scheduling can only be told through
 * m_lastScreenshot, which holds either the written path or a German error text.
 */
#include "app/app_model.h"
#include "platform/defaults/defaults.h"
#include "remote/command_value.h"
#include "remote/fresh_file.h"
#include "remote/widgets/control_server.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonObject>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirovane {

namespace {

// Both delays are in seconds; they become milliseconds only when the capture is scheduled.
constexpr double kDefaultDelay = 0.8;
constexpr double kPrivacyDelay = 0.3;

// The prefix separates failures from successes in m_lastScreenshot: a success is stored as a bare
// absolute path, which cannot begin this way.
QString failure(const QString& description)
{
    return QStringLiteral("Fehler: ") + description;
}

QString errnoText(int error, const QString& path)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Der Ordner von „%1“ existiert nicht.").arg(path);
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Keine Berechtigung, „%1“ zu schreiben.").arg(path);
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Kein Speicherplatz mehr für „%1“.").arg(path);
    default:
        return QStringLiteral("„%1“ konnte nicht geschrieben werden (%2).")
            .arg(path, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Writes through a fresh file beside the target and renames it over: nothing is written through
// a link, a FIFO never blocks, and no half file remains. Empty on success, else the description.
QString writeFile(const QString& path, const QByteArray& bytes)
{
    // A relative path would depend on the working directory of the application, which the client
    // does not know.
    if (!QDir::isAbsolutePath(path))
        return QStringLiteral("Der Pfad „%1“ ist nicht absolut.").arg(path);
    const QByteArray target = QFile::encodeName(path);
    struct stat status { };
    // lstat looks at the link itself, where stat would follow it and report the file behind. A
    // failing lstat, as for a target that does not exist yet, is no error here; a missing folder
    // shows up when the fresh file is opened.
    if (::lstat(target.constData(), &status) == 0) {
        if (S_ISLNK(status.st_mode))
            return QStringLiteral("„%1“ ist ein symbolischer Link.").arg(path);
        if (!S_ISREG(status.st_mode))
            return QStringLiteral("„%1“ ist keine gewöhnliche Datei.").arg(path);
    }
    FreshFile file(path, 0644);
    if (!file.isOpen())
        return errnoText(errno, path);
    // commit runs only after a complete write, and errno is read before another call can replace
    // it.
    if (!file.write(bytes) || !file.commit())
        return errnoText(errno, path);
    return {};
}

QString entry(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QString title = window->windowTitle().isEmpty() ? QStringLiteral("(ohne Titel)") : window->windowTitle();
    return QStringLiteral("%1 %2×%3").arg(title).arg(frame.width()).arg(frame.height());
}

} // namespace

void ControlServer::screenshot(const std::optional<QJsonValue>& value)
{
    // A bare value is shorthand for the path: "/tmp/a.png" is treated like {"path": "/tmp/a.png"}.
    // A bare number or null also lands under path and is refused by the string test below.
    QJsonObject object;
    if (value && value->isObject())
        object = value->toObject();
    else if (value)
        object.insert(QStringLiteral("path"), *value);
    const QJsonValue path = object.value(QStringLiteral("path"));
    if (!path.isString() || path.toString().isEmpty())
        throw CommandError { QStringLiteral("invalid_value"),
            QStringLiteral("screenshot braucht path (oder ein Objekt mit path, window, delay).") };
    const QJsonValue window = object.value(QStringLiteral("window"));
    const QString name = window.isString() ? window.toString() : QStringLiteral("main");
    const QJsonValue delayValue = object.value(QStringLiteral("delay"));
    // Delay never refuses the command: a missing or non-numeric one becomes 0.8 s, a negative one
    // 0, and 5000 is cut to 3600.
    double delay = delayValue.isDouble() ? delayValue.toDouble() : kDefaultDelay;
    if (!std::isfinite(delay) || delay < 0)
        delay = 0;
    delay = std::min(delay, 3600.0);
    // Cleared only once the arguments have passed, so a refused command leaves the previous
    // outcome readable.
    m_lastScreenshot.clear();
    // The own window is rendered, whatever its sharing type; the short wait stays, so that the
    // timing matches a capture that would lift it.
    if (m_objects.model && m_objects.model->prompterSharingType() == platform::SharingType::none)
        delay = std::max(delay, kPrivacyDelay);
    const QString target = path.toString();
    // The window is looked up when the time is over, not now, so one opened during the wait can
    // still be captured. With the sharing type none, a delay of 0.1 gives 300 ms.
    m_options.clock->after(
        qint64(std::llround(delay * 1000)), this, [this, name, target] { captureWindow(name, target); });
}

void ControlServer::captureWindow(const QString& name, const QString& path)
{
    QList<QWidget*> visible;
    for (QWidget* window : topLevelWindows()) {
        if (window->isVisible())
            visible.append(window);
    }
    QWidget* main = mainWindow();
    // The first match wins, and the list keeps the order in which the windows were made, so the
    // older of two matching windows is taken.
    const auto titled = [&visible](const std::function<bool(const QWidget*)>& test) -> QWidget* {
        for (QWidget* window : visible) {
            if (test(window))
                return window;
        }
        return nullptr;
    };
    QWidget* chosen = nullptr;
    if (name == QLatin1String("main")) {
        chosen = main && main->isVisible()
            ? main
            : titled([](const QWidget* w) { return w->windowTitle() == QLatin1String("Mirovane"); });
    } else if (name == QLatin1String("settings")) {
        chosen = titled(&ControlServer::isSettingsWindow);
        if (!chosen) {
            // No title matched: take the first framed window besides the main one that is no tool
            // window and is more than 200 pixels high.
            chosen = titled([main](const QWidget* w) {
                return w != main && !w->windowFlags().testFlag(Qt::FramelessWindowHint) && w->windowType() != Qt::Tool
                    && w->frameGeometry().height() > 200;
            });
        }
    } else {
        chosen = titled([&name](const QWidget* w) { return w->windowTitle().contains(name, Qt::CaseInsensitive); });
    }
    if (!chosen) {
        QStringList entries;
        for (const QWidget* window : std::as_const(visible))
            entries.append(entry(window));
        m_lastScreenshot = QStringLiteral("Fehler: kein Fenster „") + name + QStringLiteral("“. Sichtbar: ")
            + entries.join(QStringLiteral(" | "));
        return;
    }

    const bool withFrame = m_objects.defaults
        && m_objects.defaults->value(QStringLiteral("screenshotWithFrame")).toBool().value_or(false);
    QPixmap image;
    if (withFrame) {
        // The frame is drawn by the desktop: only its screen holds it.
        QScreen* screen = chosen->screen();
        // Frame coordinates span the whole desktop, grabWindow counts from the screen's corner: x
        // 2000 on a screen starting at 1920 becomes 80. On platforms other than xcb the image
        // stays null and is reported as a failed capture below.
        const QRect frame = chosen->frameGeometry();
        if (screen && QGuiApplication::platformName() == QLatin1String("xcb"))
            image = screen->grabWindow(0, frame.x() - screen->geometry().x(), frame.y() - screen->geometry().y(),
                frame.width(), frame.height());
    } else {
        image = chosen->grab();
    }
    if (image.isNull()) {
        m_lastScreenshot
            = QStringLiteral("Fehler: Aufnahme von „") + chosen->windowTitle() + QStringLiteral("“ fehlgeschlagen.");
        return;
    }
    // Encoding in memory first means that a failure here leaves an existing target file untouched.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image.toImage()) || png.isEmpty()) {
        m_lastScreenshot = QStringLiteral("Fehler: PNG-Kodierung fehlgeschlagen.");
        return;
    }
    const QString error = writeFile(path, png);
    m_lastScreenshot = error.isEmpty() ? path : failure(error);
}

} // namespace mirovane
