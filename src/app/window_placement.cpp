/*
 * Stores the window's frame under the name of its screen and puts it back later. attach() starts
 * both directions: geometry notifications lead through remember() to storeFrame(), and one delayed
 * timer leads through restore() to move(). Both work on the Window interface, for which QtWindow
 * adapts a real QWindow. The position from screenIndex() is used as an index into the list given
 * to the constructor, so that list must keep the order screenIndex() counts in.
 */
#include "app/window_placement.h"

#include "platform/defaults/defaults.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace mirovane {

namespace {

const QString kFramePrefix = QStringLiteral("mainWindowFrame:");
const QString kLastScreen = QStringLiteral("mainWindowLastScreen");
const QString kPreferredScreen = QStringLiteral("mainWindowPreferredScreen");

// Frames smaller than this in either direction are not worth restoring.
constexpr double kMinimumStoredExtent = 200.0;
// A stored frame is used only when more than this share of its width lies on the screen.
constexpr double kMinimumVisibleShare = 0.6;

// Refers to the QWindow without owning it. Once the window is destroyed, reads give an empty
// frame, no full screen and index -1, and setFrame() does nothing, so a delayed restore can still
// run.
class QtWindow final : public WindowPlacement::Window {
public:
    explicit QtWindow(QWindow* window)
        : m_window(window)
    {
    }

    QRectF frame() const override { return m_window ? QRectF(m_window->frameGeometry()) : QRectF(); }

    bool isFullScreen() const override { return m_window && (m_window->windowStates() & Qt::WindowFullScreen); }

    int screenIndex() const override
    {
        if (!m_window || !m_window->screen())
            return -1;
        return int(QGuiApplication::screens().indexOf(m_window->screen()));
    }

    void setFrame(const QRectF& frame) override
    {
        if (!m_window)
            return;
        // The frame passed in includes title bar and borders, but setGeometry() takes the area
        // inside them. With a 30-pixel title bar as the only margin, a 1000 by 700 frame becomes a
        // 1000 by 670 area placed 30 pixels lower.
        m_window->setGeometry(frame.toRect().marginsRemoved(m_window->frameMargins()));
    }

    void observeGeometry(QObject* context, std::function<void()> changed) override
    {
        if (!m_window)
            return;
        QObject::connect(m_window, &QWindow::xChanged, context, changed);
        QObject::connect(m_window, &QWindow::yChanged, context, changed);
        QObject::connect(m_window, &QWindow::widthChanged, context, changed);
        QObject::connect(m_window, &QWindow::heightChanged, context, changed);
    }

private:
    QPointer<QWindow> m_window;
};

} // namespace

QList<WindowPlacement::Screen> WindowPlacement::desktopScreens()
{
    QList<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({ screen->name(), QRectF(screen->availableGeometry()) });
    return screens;
}

std::shared_ptr<WindowPlacement::Window> WindowPlacement::wrap(QWindow* window)
{
    return std::make_shared<QtWindow>(window);
}

QString WindowPlacement::rectToString(const QRectF& rect)
{
    const auto number = [](double value) { return QString::number(value, 'g', 12); };
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

QRectF WindowPlacement::rectFromString(const QString& text)
{
    // NUM stands for a number pattern whose groups do not capture, so captures 1 to 4 stay x, y,
    // width and height. Negative sizes match too; move() turns them down by its minimum extent.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*\{\s*(NUM)\s*,\s*(NUM)\s*\}\s*,\s*\{\s*(NUM)\s*,\s*(NUM)\s*\}\s*\}\s*$)")
            .replace(QStringLiteral("NUM"), QStringLiteral(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    const QRectF rect(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
        match.captured(4).toDouble());
    // Numbers beyond double's range parse as infinity; such a frame is no frame.
    if (!qIsFinite(rect.x()) || !qIsFinite(rect.y()) || !qIsFinite(rect.width()) || !qIsFinite(rect.height()))
        return {};
    return rect;
}

WindowPlacement::WindowPlacement(
    platform::Defaults& defaults, ScreenList screens, std::chrono::milliseconds restoreDelay, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_screens(std::move(screens))
    , m_restoreDelay(restoreDelay)
{
}

void WindowPlacement::attach(QWindow* window)
{
    attach(wrap(window));
}

void WindowPlacement::attach(std::shared_ptr<Window> window)
{
    if (m_attached || !window)
        return;
    // The callbacks below keep a plain pointer, which stays valid because m_attached is not
    // replaced or cleared once set. Both have this object as context and so end with it.
    m_attached = std::move(window);
    Window* attached = m_attached.get();
    attached->observeGeometry(this, [this, attached] { remember(*attached); });
    QTimer::singleShot(m_restoreDelay, this, [this, attached] { restore(*attached); });
}

QStringList WindowPlacement::screenNames() const
{
    QStringList names;
    for (const Screen& screen : m_screens())
        names.append(screen.name);
    return names;
}

QString WindowPlacement::storedString(const QString& key) const
{
    return m_defaults.value(key).toString().value_or(QString());
}

void WindowPlacement::storeFrame(const QString& screenName, const QRectF& frame)
{
    m_defaults.set(kFramePrefix + screenName, rectToString(frame));
    m_defaults.set(kLastScreen, screenName);
}

void WindowPlacement::remember(QWindow* window)
{
    remember(*wrap(window));
}

void WindowPlacement::remember(const Window& window)
{
    // A full-screen frame would overwrite the normal one that a later restore needs.
    if (m_restoring || window.isFullScreen())
        return;
    const QList<Screen> screens = m_screens();
    const int index = window.screenIndex();
    // Covers -1 for a window without a screen and an index past the end of the supplied list.
    if (index < 0 || index >= screens.size())
        return;
    storeFrame(screens.at(index).name, window.frame());
}

bool WindowPlacement::move(QWindow* window, const QString& screenName)
{
    return move(*wrap(window), screenName);
}

bool WindowPlacement::move(Window& window, const QString& screenName)
{
    if (screenName.isEmpty() || window.isFullScreen())
        return false;
    const QList<Screen> screens = m_screens();
    const auto found
        = std::find_if(screens.begin(), screens.end(), [&](const Screen& screen) { return screen.name == screenName; });
    if (found == screens.end())
        return false;
    const Screen& screen = *found;
    // A window already overlapping the target screen stays where it is and nothing is stored; one
    // assigned to the screen but lying outside its visible frame is placed anew.
    if (window.screenIndex() == int(found - screens.begin()) && window.frame().intersects(screen.visibleFrame))
        return true;

    // The whole available area is used unless a stored frame passes both tests below. On a screen
    // from x 0 to 1920, a frame 1000 wide stored at x 1500 shows only 420, not more than 600, and
    // is refused; at x 1000 it shows 920 and is used. A frame without vertical overlap has an
    // empty intersection and is refused too.
    QRectF frame = screen.visibleFrame;
    const QRectF stored = rectFromString(storedString(kFramePrefix + screenName));
    if (stored.width() > kMinimumStoredExtent && stored.height() > kMinimumStoredExtent) {
        const QRectF visible = stored.intersected(screen.visibleFrame);
        if (visible.width() > kMinimumVisibleShare * stored.width())
            frame = stored;
    }

    m_restoring = true;
    window.setFrame(frame);
    m_restoring = false;
    // The applied frame rather than the window's: a real window reports its new geometry only
    // once the window system has confirmed it, and then remembers it again by itself.
    storeFrame(screenName, frame);
    return true;
}

void WindowPlacement::restore(QWindow* window)
{
    restore(*wrap(window));
}

void WindowPlacement::restore(Window& window)
{
    // A preferred screen that is not in the list does not lead on to the last one: move() returns
    // false and the window stays put. The same happens when neither name is stored.
    const QString preferred = storedString(kPreferredScreen);
    move(window, preferred.isEmpty() ? storedString(kLastScreen) : preferred);
}

} // namespace mirovane
