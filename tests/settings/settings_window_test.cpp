/*
 * Checks the settings window as a whole: its four tabs, the link between the selected tab and the
 * UI state, the switch for the help hints, the keyboard order and reopening. The window is built
 * on the owners of SettingsFixture, so a test writes to ui or defaults and looks at the widgets,
 * or uses the widgets and looks at ui. Each page carries its tab id as object name, and the tests
 * find pages by it. The keyboard test needs the window shown and active, because focus is followed
 * with real key events.
 */
#include "platform/icons/symbol_icon.h"
#include "settings/settings_window.h"
#include "settings_fixture.h"
#include "shell/glass/help_hint.h"
#include "shell/tab_chain.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>

namespace mirovane {
namespace {

class SettingsWindowTest : public test::SettingsFixture {
protected:
    // The base class is complete before this member is built and is destroyed after it, so the
    // pointers and callbacks from owners() stay valid for as long as the window lives.
    SettingsWindow window { owners() };
};

TEST_F(SettingsWindowTest, FourTabsInOrderWithTheirTitlesSymbolsAndIds)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(window.size(), QSize(660, 680));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const QStringList titles { QStringLiteral("Tasten"), QStringLiteral("Mausrad"), QStringLiteral("Allgemein"),
        QStringLiteral("Informationen") };
    QTabWidget* tabs = window.tabs();
    ASSERT_EQ(tabs->count(), 4);
    // Titles, symbols and tabIds are matched by position, so a new or moved tab has to change in
    // all three lists and in the count above.
    const char* const symbols[] = { "keyboard", "computermouse", "slider.horizontal.3", "info.circle" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(platform::hasSymbol(QString::fromLatin1(symbols[i]))) << symbols[i];
        EXPECT_EQ(tabs->tabText(i), titles[i]);
        EXPECT_EQ(tabs->widget(i)->objectName(), SettingsWindow::tabIds[i]);
        EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    }
    EXPECT_EQ(SettingsWindow::tabIds,
        QStringList({ QStringLiteral("tasten"), QStringLiteral("mausrad"), QStringLiteral("allgemein"),
            QStringLiteral("informationen") }));
}

TEST_F(SettingsWindowTest, SelectionFollowsTheUiStateBothWays)
{
    EXPECT_EQ(window.currentTab(), QStringLiteral("tasten")) << "every launch starts on the keys";
    window.show();
    struct Step {
        QString written;
        QString shown;
    };
    // The steps build on each other: "kamera" and the empty name are expected to leave "mausrad"
    // only because the step before selected it.
    const Step steps[] = {
        { QStringLiteral("informationen"), QStringLiteral("informationen") },
        { QStringLiteral("mausrad"), QStringLiteral("mausrad") },
        // A name of no tab leaves the visible one.
        { QStringLiteral("kamera"), QStringLiteral("mausrad") },
        { QString(), QStringLiteral("mausrad") },
        { QStringLiteral("tasten"), QStringLiteral("tasten") },
    };
    for (const Step& step : steps) {
        ui.setSettingsTab(step.written);
        EXPECT_EQ(window.currentTab(), step.shown) << step.written.toStdString();
        EXPECT_EQ(window.tabs()->tabBar()->currentIndex(), SettingsWindow::tabIds.indexOf(step.shown));
    }
    // The other direction: selecting the third page by hand writes its id into the UI state.
    window.tabs()->setCurrentIndex(2);
    EXPECT_EQ(ui.settingsTab(), QStringLiteral("allgemein"));
}

TEST_F(SettingsWindowTest, OneSwitchHidesEveryHelpHintAtOnce)
{
    window.show();
    for (const QString& id : SettingsWindow::tabIds) {
        const QList<HelpHint*> hints = window.findChild<QWidget*>(id)->findChildren<HelpHint*>();
        if (id != QStringLiteral("informationen")) {
            EXPECT_FALSE(hints.isEmpty()) << id.toStdString();
        }
        // isHidden() is asked instead of isVisible(), since hints on the pages behind the current
        // one are not visible even when they are switched on.
        for (HelpHint* hint : hints)
            EXPECT_FALSE(hint->isHidden());
    }
    // The window is already open, so the hints must react to the change of the stored value
    // itself.
    defaults.set(HelpHint::key, false);
    for (HelpHint* hint : window.findChildren<HelpHint*>()) {
        EXPECT_TRUE(hint->isHidden()) << hint->text().toStdString();
        // The keys tab's scope section holds nothing but its hint: its header stands alone.
        if (hint->text().startsWith(QStringLiteral("Die Kürzel gelten"))) {
            EXPECT_TRUE(hint->parentWidget()->isHidden());
        }
    }
    defaults.set(HelpHint::key, true);
    for (HelpHint* hint : window.findChildren<HelpHint*>())
        EXPECT_FALSE(hint->isHidden());
}

TEST_F(SettingsWindowTest, TabWalksEveryTabAsOnScreenAndRingsWhatItReaches)
{
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Where a control stands on its page: scrolling moves the page, not the order on it.
    const auto place = [&](QWidget* w) {
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget())
                return std::pair { static_cast<QWidget*>(area), QRectF(w->mapTo(area->widget(), QPoint()), w->size()) };
        }
        return std::pair { static_cast<QWidget*>(&window), QRectF(w->mapTo(&window, QPoint()), w->size()) };
    };
    for (int tab = 0; tab < SettingsWindow::tabIds.size(); ++tab) {
        const std::string id = SettingsWindow::tabIds[tab].toStdString();
        window.tabs()->setCurrentIndex(tab);
        window.tabs()->tabBar()->setFocus(Qt::OtherFocusReason);
        QList<QWidget*> reached;
        // The limit ends the walk if Tab never returns to the tab bar. In that case 80 widgets
        // have been collected and the size check below fails.
        for (int step = 0; step < 80; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << id;
            if (focus == window.tabs()->tabBar())
                break;
            reached << focus;
            const auto* ring = window.findChild<FocusRing*>();
            ASSERT_NE(ring, nullptr) << id;
            EXPECT_TRUE(ring->isVisible()) << id << " " << focus->metaObject()->className();
            EXPECT_EQ(ring->target(), focus) << id;
            // The ring has to enclose the whole control, so the control's rectangle is first
            // translated into the window's coordinates.
            EXPECT_TRUE(ring->geometry().contains(QRect(focus->mapTo(&window, QPoint()), focus->size())))
                << id << " " << focus->metaObject()->className();
        }
        // Without a licence file the information tab holds nothing to press.
        if (reached.isEmpty() && id == "informationen")
            continue;
        ASSERT_FALSE(reached.isEmpty()) << id;
        EXPECT_LT(reached.size(), 80) << id << ": Tab comes round to the tab bar";
        for (qsizetype i = 1; i < reached.size(); ++i) {
            const auto [frameA, a] = place(reached[i - 1]);
            const auto [frameB, b] = place(reached[i]);
            // Positions in different frames have no common origin, so such a pair is not compared.
            if (frameA != frameB)
                continue;
            // Centres less than 12 pixels apart in height count as one row. At heights 100 and 106
            // the next control must stand further right; at 100 and 130 it must stand lower.
            const bool sameRow = std::abs(a.center().y() - b.center().y()) < 12;
            EXPECT_TRUE(sameRow ? b.center().x() > a.center().x() : b.center().y() > a.center().y())
                << id << ": " << reached[i - 1]->metaObject()->className() << " before "
                << reached[i]->metaObject()->className();
        }
        // Shift+Tab goes back the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        // The walk ended on the tab bar, so one step back must land on the last control reached.
        // last() needs a list that is not empty, which the checks above ensure.
        EXPECT_EQ(QApplication::focusWidget(), reached.last()) << id;
    }
}

TEST_F(SettingsWindowTest, ReopeningShowsTheSameWindowWithoutRebuilding)
{
    window.show();
    QWidget* keys = window.findChild<QWidget*>(QStringLiteral("tasten"));
    window.close();
    window.show();
    // Comparing the addresses shows that closing merely hides the window and that the page is
    // still the same object.
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("tasten")), keys);
    EXPECT_EQ(window.currentTab(), QStringLiteral("tasten"));
}

} // namespace
} // namespace mirovane
