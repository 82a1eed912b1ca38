/*
 * Checks where a window is put and what is stored about it, on a made-up desktop of two screens
 * and, in the last test, with a real QWindow. The fixture gives the placement a callback that
 * reads its own screen list, so a test can change a screen after construction. Most tests seed
 * entries in the fake defaults, call restore, move, remember or attach, and compare the window's
 * frame with the stored text. Calls to setFrame are counted, which tells an untouched window from
 * one that was set to the same frame again.
 */
#include "app/window_placement.h"
#include "fakes/fake_defaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;
using platform::DefaultsValue;

namespace {

// Returns the condition's own final result, not whether time ran out, so a condition that comes
// true in the last round still counts.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2000ms)
{
    QDeadlineTimer deadline(limit);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// A window on a made-up desktop. Like a real window system it reports a move before the window
// is known to be on its new screen.
class FakeWindow final : public WindowPlacement::Window {
public:
    // Keeps a reference to the list, so the list has to outlive the window, and a screen changed
    // later is seen by the next setFrame.
    FakeWindow(const QList<WindowPlacement::Screen>& screens, int screen, QRectF frame)
        : m_screens(screens)
        , m_screen(screen)
        , m_frame(frame)
    {
    }

    QRectF frame() const override { return m_frame; }
    bool isFullScreen() const override { return fullScreen; }
    int screenIndex() const override { return m_screen; }
    void setFrame(const QRectF& frame) override
    {
        ++framesSet;
        m_frame = frame;
        // The callback sees the new frame together with the old screen index. Storing at this
        // moment would file the frame under the screen the window is leaving.
        if (m_changed)
            m_changed();
        // Stays -1 when the centre lies in no visible frame, for example in the 25-point bar at
        // the top.
        m_screen = -1;
        for (int i = 0; i < m_screens.size(); ++i) {
            if (m_screens[i].visibleFrame.contains(frame.center()))
                m_screen = i;
        }
    }
    // Holds one observer; a second call replaces the first.
    void observeGeometry(QObject*, std::function<void()> changed) override { m_changed = std::move(changed); }

    // A move by the user.
    void drag(const QRectF& frame, int screen)
    {
        // Frame and screen both change before the callback, unlike in setFrame. framesSet is left
        // alone, so it counts just the moves made through setFrame.
        m_frame = frame;
        m_screen = screen;
        if (m_changed)
            m_changed();
    }
    void putOnScreen(int screen) { m_screen = screen; }

    bool fullScreen = false;
    int framesSet = 0;

private:
    const QList<WindowPlacement::Screen>& m_screens;
    int m_screen;
    QRectF m_frame;
    std::function<void()> m_changed;
};

class WindowPlacementTest : public ::testing::Test {
protected:
    // Two screens side by side; the visible frames leave out a top bar.
    QList<WindowPlacement::Screen> screens {
        { QStringLiteral("eDP-1"), QRectF(0, 25, 1920, 1055) },
        { QStringLiteral("HDMI-1"), QRectF(1920, 25, 2560, 1415) },
    };
    test::FakeDefaults defaults;
    // Declared after the screens and defaults it works on, so it is built after them and destroyed
    // before them.
    WindowPlacement placement { defaults, [this] { return screens; }, 1ms };

    QString stored(const QString& key) const { return defaults.value(key).toString().value_or(QString()); }
    // Empty or damaged text parses to a null rectangle, so a frame that was not stored shows up as
    // a failed comparison.
    QRectF storedFrame(const QString& screen) const
    {
        return WindowPlacement::rectFromString(stored(QStringLiteral("mainWindowFrame:") + screen));
    }
};

} // namespace

// With no entry to go by, restore leaves the window's own frame alone and does not record it
// either.
TEST_F(WindowPlacementTest, FirstLaunchMovesNothingAndStoresNothing)
{
    FakeWindow window(screens, 0, QRectF(100, 100, 1536, 960));
    placement.restore(window);
    EXPECT_EQ(window.framesSet, 0);
    EXPECT_EQ(defaults.writes, 0);
}

TEST_F(WindowPlacementTest, RemembersFramePerScreenButNotInFullScreenOrWithoutScreen)
{
    FakeWindow window(screens, 1, QRectF(2000, 100, 1200, 800));
    placement.remember(window);
    EXPECT_EQ(storedFrame(QStringLiteral("HDMI-1")), QRectF(2000, 100, 1200, 800));
    EXPECT_EQ(stored(QStringLiteral("mainWindowLastScreen")), QStringLiteral("HDMI-1"));

    window.fullScreen = true;
    window.drag(QRectF(1920, 0, 2560, 1440), 1);
    placement.remember(window);
    // Full screen is switched off again so that the missing screen, index -1, is the one reason
    // left to skip the next frame.
    window.fullScreen = false;
    window.drag(QRectF(5000, 0, 800, 600), -1);
    placement.remember(window);
    EXPECT_EQ(storedFrame(QStringLiteral("HDMI-1")), QRectF(2000, 100, 1200, 800));
}

// A stored frame must be wider and higher than 200 and have more than 0.6 of its area visible.
// Otherwise the window fills the visible frame of the target screen.
TEST_F(WindowPlacementTest, StoredFrameIsUsedOnlyWhenLargeAndMostlyVisible)
{
    struct Case {
        const char* what;
        DefaultsValue stored;
        QRectF expected;
    };
    const QRectF visible = screens[1].visibleFrame;
    const auto text = [](const QRectF& rect) { return DefaultsValue(WindowPlacement::rectToString(rect)); };
    // The visible frame spans x from 1920 to 4480. A 1000-wide frame at 3880 shows 600 of its
    // width, a share of exactly 0.6, and is refused; at 3879 it shows 601 and is used.
    const Case cases[] = {
        { "usable", text(QRectF(2100, 100, 1400, 900)), QRectF(2100, 100, 1400, 900) },
        { "too low", text(QRectF(2100, 100, 1000, 150)), visible },
        { "exactly 200 wide", text(QRectF(2100, 100, 200, 900)), visible },
        { "exactly 200 high", text(QRectF(2100, 100, 900, 200)), visible },
        { "201 square", text(QRectF(2100, 100, 201, 201)), QRectF(2100, 100, 201, 201) },
        { "overlap exactly 0.6", text(QRectF(4480 - 600, 100, 1000, 900)), visible },
        { "overlap just above 0.6", text(QRectF(4480 - 601, 100, 1000, 900)), QRectF(3879, 100, 1000, 900) },
        { "off the screen", text(QRectF(-3000, 100, 1000, 900)), visible },
        { "unparsable", DefaultsValue(QStringLiteral("{{2100, 100}, {1400}}")), visible },
        { "wrong type", DefaultsValue(true), visible },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both entries are written again for each case, because the restore at the end of the
        // previous one stored its own result.
        defaults.set(QStringLiteral("mainWindowFrame:HDMI-1"), c.stored);
        defaults.set(QStringLiteral("mainWindowLastScreen"), QStringLiteral("HDMI-1"));
        FakeWindow window(screens, 0, QRectF(100, 100, 1536, 960));
        placement.restore(window);
        EXPECT_EQ(window.frame(), c.expected);
        EXPECT_EQ(window.screenIndex(), 1);
        // The applied frame and screen are remembered.
        EXPECT_EQ(storedFrame(QStringLiteral("HDMI-1")), c.expected);
    }
}

// A preferred screen that is not connected does not fall back to the last screen: HDMI-1 is
// available here, yet the window stays where it is.
TEST_F(WindowPlacementTest, PreferredScreenWinsAndADisconnectedOneKeepsTheWindow)
{
    defaults.set(QStringLiteral("mainWindowLastScreen"), QStringLiteral("HDMI-1"));
    defaults.set(QStringLiteral("mainWindowPreferredScreen"), QStringLiteral("DP-3"));
    FakeWindow window(screens, 0, QRectF(100, 100, 1536, 960));
    placement.restore(window);
    EXPECT_EQ(window.framesSet, 0);
    EXPECT_FALSE(placement.move(window, QStringLiteral("DP-3")));
    EXPECT_FALSE(placement.move(window, QString()));

    // Now the two entries name different connected screens. The preferred one decides, and the
    // last screen is updated to match.
    defaults.set(QStringLiteral("mainWindowPreferredScreen"), QStringLiteral("HDMI-1"));
    defaults.set(QStringLiteral("mainWindowLastScreen"), QStringLiteral("eDP-1"));
    placement.restore(window);
    EXPECT_EQ(window.screenIndex(), 1);
    EXPECT_EQ(stored(QStringLiteral("mainWindowLastScreen")), QStringLiteral("HDMI-1"));
}

TEST_F(WindowPlacementTest, WindowAlreadyOnTheScreenStaysUntouched)
{
    defaults.set(QStringLiteral("mainWindowLastScreen"), QStringLiteral("eDP-1"));
    // The frame hangs 200 points off the left edge. Asking for the screen the window is already on
    // reports success without correcting that.
    FakeWindow window(screens, 0, QRectF(-200, 100, 1536, 960));
    // Read after the seeding, so a difference later can come from move alone.
    const int writes = defaults.writes;
    EXPECT_TRUE(placement.move(window, QStringLiteral("eDP-1")));
    EXPECT_EQ(window.framesSet, 0);
    EXPECT_EQ(defaults.writes, writes);
}

TEST_F(WindowPlacementTest, FullScreenWindowIsNotMoved)
{
    FakeWindow window(screens, 0, QRectF(0, 0, 1920, 1080));
    window.fullScreen = true;
    EXPECT_FALSE(placement.move(window, QStringLiteral("HDMI-1")));
    EXPECT_EQ(window.framesSet, 0);
}

TEST_F(WindowPlacementTest, SameNamedScreensShareOneFrameAndTheFirstIsUsed)
{
    // Both the window and the placement read this list, so the new name reaches them without
    // rebuilding either.
    screens[1].name = screens[0].name;
    FakeWindow window(screens, 1, QRectF(2000, 100, 1200, 800));
    placement.remember(window);
    EXPECT_EQ(storedFrame(QStringLiteral("eDP-1")), QRectF(2000, 100, 1200, 800));
    EXPECT_EQ(placement.screenNames(), (QStringList { "eDP-1", "eDP-1" }));

    // The name matches the window's present screen too, but the first match, index 0, is the
    // target. The frame stored under that name starts at x 2000, outside the first screen's 0 to
    // 1920, so the visible frame is used instead.
    EXPECT_TRUE(placement.move(window, QStringLiteral("eDP-1")));
    EXPECT_EQ(window.screenIndex(), 0);
    EXPECT_EQ(window.frame(), screens[0].visibleFrame);
}

TEST_F(WindowPlacementTest, AttachRemembersMovesRestoresLaterAndHappensOnce)
{
    defaults.set(QStringLiteral("mainWindowLastScreen"), QStringLiteral("HDMI-1"));
    defaults.set(QStringLiteral("mainWindowFrame:HDMI-1"), WindowPlacement::rectToString(QRectF(2100, 100, 1400, 900)));
    // This entry would be overwritten if the placement recorded the notification that setFrame
    // sends before the screen index changes.
    defaults.set(QStringLiteral("mainWindowFrame:eDP-1"), WindowPlacement::rectToString(QRectF(10, 30, 800, 600)));
    auto window = std::make_shared<FakeWindow>(screens, 0, QRectF(100, 100, 1536, 960));
    placement.attach(window);
    EXPECT_TRUE(placement.isAttached());
    // The restore waits for the event loop; attach itself has not touched the frame.
    EXPECT_EQ(window->framesSet, 0);

    ASSERT_TRUE(processEventsUntil([&] { return window->framesSet == 1; }));
    EXPECT_EQ(window->frame(), QRectF(2100, 100, 1400, 900));
    // The move's own notification came while the window still looked like being on eDP-1.
    EXPECT_EQ(storedFrame(QStringLiteral("eDP-1")), QRectF(10, 30, 800, 600));

    // A drag is stored within the callback, so no events need to run before the check.
    window->drag(QRectF(2200, 200, 1300, 800), 1);
    EXPECT_EQ(storedFrame(QStringLiteral("HDMI-1")), QRectF(2200, 200, 1300, 800));

    // The second attach is ignored: this window is neither observed, so its drag stores nothing,
    // nor restored once events run.
    auto other = std::make_shared<FakeWindow>(screens, 0, QRectF(0, 25, 500, 500));
    placement.attach(other);
    other->drag(QRectF(50, 50, 600, 600), 0);
    EXPECT_EQ(storedFrame(QStringLiteral("eDP-1")), QRectF(10, 30, 800, 600));
    QCoreApplication::processEvents();
    EXPECT_EQ(other->framesSet, 0);
}

TEST(WindowPlacementText, FrameTextRoundTripsAndRejectsDamage)
{
    const QRectF frame(-1920.5, 25, 1536, 960);
    // Whole numbers are written without a decimal point, while the fraction in -1920.5 is kept.
    EXPECT_EQ(WindowPlacement::rectToString(frame), QStringLiteral("{{-1920.5, 25}, {1536, 960}}"));
    EXPECT_EQ(WindowPlacement::rectFromString(WindowPlacement::rectToString(frame)), frame);
    // Blanks around the parts and exponents are accepted: 3e2 reads as 300.
    EXPECT_EQ(WindowPlacement::rectFromString(QStringLiteral(" { {1,2} ,{3e2, 4.5} } ")), QRectF(1, 2, 300, 4.5));
    // Besides broken brackets and trailing text, numbers that are not finite are refused: 1e999
    // overflows a double, and nan is no position.
    for (const char* bad : { "", "{{1, 2}, {3, 4}", "{{1, 2}, {3, x}}", "1 2 3 4", "{{1, 2, 3, 4}}",
             "{{1, 2}, {3, 4}} tail", "{{1, 2}, {1e999, 4}}", "{{nan, 2}, {3, 4}}" }) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(WindowPlacement::rectFromString(QString::fromLatin1(bad)).isNull());
    }
}

TEST(WindowPlacementQt, RealWindowIsRememberedAndRestoredOnItsScreen)
{
    // The offscreen platform leaves its screen unnamed, and an empty name means no screen.
    const QString screenName = QStringLiteral("Bildschirm");
    const auto named = [&] {
        auto screens = WindowPlacement::desktopScreens();
        screens[0].name = screenName;
        return screens;
    };
    test::FakeDefaults defaults;
    WindowPlacement placement(defaults, named, 1ms);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The callback renames screen 0, while the expected frame is computed from the primary screen,
    // so the two must be the same screen.
    ASSERT_EQ(QGuiApplication::screens().indexOf(QGuiApplication::primaryScreen()), 0);

    const QRectF wanted(available.x() + 10, available.y() + 20, 300, 250);
    defaults.set(QStringLiteral("mainWindowPreferredScreen"), screenName);
    defaults.set(QStringLiteral("mainWindowFrame:") + screenName, WindowPlacement::rectToString(wanted));

    QWindow window;
    // Starts beyond the lower right corner of the available area, so reaching the wanted frame has
    // to be the placement's doing.
    window.setGeometry(available.right() + 500, available.bottom() + 500, 200, 200);
    window.show();
    placement.attach(&window);
    ASSERT_TRUE(processEventsUntil([&] { return QRectF(window.frameGeometry()) == wanted; }));

    // Shifts the present geometry instead of setting an absolute one, so any window border stays
    // out of the sum and the stored frame moves by exactly 7.
    window.setGeometry(window.geometry().translated(7, 0));
    ASSERT_TRUE(processEventsUntil([&] {
        return WindowPlacement::rectFromString(
                   defaults.value(QStringLiteral("mainWindowFrame:") + screenName).toString().value_or(QString()))
            == wanted.translated(7, 0);
    }));
}
