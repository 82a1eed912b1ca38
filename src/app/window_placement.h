#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

class QWindow;

namespace mirovane {

namespace platform {
class Defaults;
}

// Remembers the main window's frame per screen and puts the window back: on the screen the
// user chose, else on the one it was last on. A screen is known by its name as Qt reports it
// (QScreen::name). Frames are stored as "{{x, y}, {width, height}}" in global coordinates.
// Main thread.
class WindowPlacement : public QObject {
    Q_OBJECT

public:
    struct Screen {
        QString name;
        QRectF visibleFrame;
    };
    using ScreenList = std::function<QList<Screen>()>;

    // What placement needs of a window; wrap() gives the one for a QWindow.
    class Window {
    public:
        virtual ~Window() = default;
        // The outer frame, title bar included.
        virtual QRectF frame() const = 0;
        virtual bool isFullScreen() const = 0;
        // Position of the window's screen in the screen list, -1 when it has none.
        virtual int screenIndex() const = 0;
        virtual void setFrame(const QRectF& frame) = 0;
        // Calls `changed` after each move or resize, for as long as `context` lives.
        virtual void observeGeometry(QObject* context, std::function<void()> changed) = 0;
    };

    // The desktop's screens in Qt's order, each with its available geometry.
    static QList<Screen> desktopScreens();
    static std::shared_ptr<Window> wrap(QWindow* window);

    // The frame text form, and its parse; text that does not parse gives an empty rectangle.
    static QString rectToString(const QRectF& rect);
    static QRectF rectFromString(const QString& text);

    explicit WindowPlacement(platform::Defaults& defaults, ScreenList screens = &WindowPlacement::desktopScreens,
        std::chrono::milliseconds restoreDelay = std::chrono::milliseconds(400), QObject* parent = nullptr);

    // Once per object: later calls, also with another window, do nothing. Every move or resize
    // is then remembered, and the window is restored after the delay.
    void attach(QWindow* window);
    void attach(std::shared_ptr<Window> window);
    bool isAttached() const { return m_attached != nullptr; }

    QStringList screenNames() const;

    void remember(QWindow* window);
    void remember(const Window& window);
    // True when the window is on the named screen afterwards.
    bool move(QWindow* window, const QString& screenName);
    bool move(Window& window, const QString& screenName);
    // Moves to the preferred screen when one is set, else to the last screen.
    void restore(QWindow* window);
    void restore(Window& window);

private:
    QString storedString(const QString& key) const;
    void storeFrame(const QString& screenName, const QRectF& frame);

    platform::Defaults& m_defaults;
    ScreenList m_screens;
    std::chrono::milliseconds m_restoreDelay;
    std::shared_ptr<Window> m_attached;
    // While move() applies a frame, so that the notifications it causes are not remembered.
    bool m_restoring = false;
};

} // namespace mirovane
