#include "platform/icons/symbol_icon.h"
#include "settings/settings_window.h"
#include "settings_fixture.h"
#include "shell/glass/help_hint.h"

#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace mirovane {
namespace {

class SettingsWindowTest : public test::SettingsFixture {
protected:
    SettingsWindow window { owners() };
};

TEST_F(SettingsWindowTest, FourTabsInOrderWithTheirTitlesSymbolsAndIds)
{
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(window.size(), QSize(660, 680));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const QStringList titles { QStringLiteral("Tasten"), QStringLiteral("Mausrad"), QStringLiteral("Allgemein"),
        QStringLiteral("Informationen") };
    QTabWidget* tabs = window.tabs();
    ASSERT_EQ(tabs->count(), 4);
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
        for (HelpHint* hint : hints)
            EXPECT_FALSE(hint->isHidden());
    }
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

TEST_F(SettingsWindowTest, ReopeningShowsTheSameWindowWithoutRebuilding)
{
    window.show();
    QWidget* keys = window.findChild<QWidget*>(QStringLiteral("tasten"));
    window.close();
    window.show();
    EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("tasten")), keys);
    EXPECT_EQ(window.currentTab(), QStringLiteral("tasten"));
}

} // namespace
} // namespace mirovane
