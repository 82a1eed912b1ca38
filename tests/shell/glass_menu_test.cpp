/*
 * Drives the tray-style menu without a user: actions are looked up by name and triggered, and
 * their text, check mark and enabled state are compared with the model, the glass state and the
 * fake recorders. State flows both ways, from a triggered action into the model or a recorder, and
 * from a changed model back into the menu's actions. The three application commands are replaced
 * by callbacks that only note that they were called.
 */
#include "app/glass_ui_state.h"
#include "shell/glass_menu.h"
#include "shell/studio_bar_fixture.h"
#include "support/event_loop.h"

#include <QAction>

namespace mirovane::test {
namespace {

class GlassMenuTest : public StudioBarFixture {
protected:
    GlassMenuTest()
        : ui(defaults)
    {
        GlassMenu::Commands commands;
        // Each command appends its own word, so the list shows both which command ran and in what
        // order.
        commands.openMainWindow = [this] { calls.append("open"); };
        commands.openSettings = [this] { calls.append("settings"); };
        commands.quit = [this] { calls.append("quit"); };
        menu = std::make_unique<GlassMenu>(model, &camera, &audio, ui, std::move(commands));
    }

    // Hidden actions are left out and a separator becomes a dash, so one list comparison covers
    // order, grouping and visibility.
    QStringList titles() const
    {
        QStringList out;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            out.append(action->isSeparator() ? QStringLiteral("—") : action->text());
        }
        return out;
    }

    // menu is declared last and so destroyed first, while ui and the calls list that its commands
    // write to still exist.
    GlassUIState ui;
    QStringList calls;
    std::unique_ptr<GlassMenu> menu;
};

TEST_F(GlassMenuTest, ItemsInOrder)
{
    model.select(std::nullopt);
    EXPECT_EQ(titles(),
        QStringList({ "Kein Text", "Mirovane öffnen", "—", "Start", "Stoppen", "Kapitel", "Zum Anfang",
            "Sprachverfolgung", "Notch-Leiste", "Lauftext anzeigen", "Ringlicht", "—", "Nur Ton aufnehmen …",
            "Einstellungen …", "Mirovane beenden" }));
    for (const char* name : { "open", "settings", "quit" })
        menu->item(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(calls, QStringList({ "open", "settings", "quit" }));
}

TEST_F(GlassMenuTest, TitlesAndChecksFollowTheModel)
{
    model.add(QStringLiteral("Rede"), QStringLiteral("## Anfang\nHallo\n## Schluss\nTschüss"));
    EXPECT_EQ(menu->item("script")->text(), "Rede");
    model.setPlaying(true);
    EXPECT_EQ(menu->item("play")->text(), "Pause");
    model.setPlaying(false);
    EXPECT_EQ(menu->item("play")->text(), "Start");

    menu->item("speech")->trigger();
    EXPECT_TRUE(model.settings().speechTracking);
    EXPECT_TRUE(menu->item("speech")->isChecked());
    ui.setRingLight(true);
    EXPECT_TRUE(menu->item("ringLight")->isChecked());
    menu->item("prompter")->trigger();
    EXPECT_FALSE(ui.prompterVisible());

    QMenu* chapters = menu->item("chapters")->menu();
    // Emitted by hand in place of opening the submenu; by then it must hold one action for each of
    // the two headings.
    Q_EMIT chapters->aboutToShow();
    ASSERT_EQ(chapters->actions().size(), 2);
    EXPECT_EQ(chapters->actions().at(1)->text(), "Schluss");
    chapters->actions().at(1)->trigger();
    EXPECT_EQ(model.requestedChapterStart(), model.document().chapters.at(1).start);
}

TEST_F(GlassMenuTest, RecorderItems)
{
    // The same two pointers are used to the end, so the menu has to update its actions in place
    // and not replace them.
    QAction* video = menu->item("video");
    QAction* sound = menu->item("sound");
    EXPECT_FALSE(video->isVisible()); // camera off, nothing busy
    camera.updateEnabled(true);
    EXPECT_TRUE(video->isVisible());
    EXPECT_FALSE(video->isEnabled()); // not ready
    camera.updateReady(true);
    EXPECT_TRUE(video->isEnabled());
    // While preparing, the item keeps its old title but cannot be triggered; it comes back as a
    // stop item once recording begins.
    camera.beginPreparing();
    EXPECT_FALSE(video->isEnabled());
    EXPECT_EQ(video->text(), "Video aufnehmen …");
    camera.beginRecording();
    EXPECT_TRUE(video->isEnabled());
    EXPECT_EQ(video->text(), "Aufnahme stoppen");
    video->trigger();
    EXPECT_EQ(camera.stops, 1);

    // Unlike the bar, the menu starts sound while a video runs.
    sound->trigger();
    EXPECT_EQ(audio.starts, 1);
    EXPECT_FALSE(sound->isEnabled()); // preparing
    audio.beginRecording();
    EXPECT_TRUE(sound->isEnabled());
    EXPECT_EQ(sound->text(), "Tonaufnahme stoppen");
    sound->trigger();
    EXPECT_EQ(audio.stops, 1);
}

} // namespace
} // namespace mirovane::test

namespace mirovane::test {
namespace {

// Shown on screen, the menu lists its fourteen items; a picture of it is kept when asked for.
TEST_F(GlassMenuTest, PopsUpWithItsFourteenItems)
{
    // With the camera on, the video item joins the thirteen entries that ItemsInOrder lists
    // besides its two separators.
    camera.updateEnabled(true);
    menu->popup(QPoint(40, 40));
    // popup() returns at once, so events are processed until the menu is up.
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    int items = 0;
    for (QAction* action : menu->actions())
        items += action->isVisible() && !action->isSeparator();
    EXPECT_EQ(items, 14);
    const QString folder = qEnvironmentVariable("MIROVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        menu->grab().save(folder + QStringLiteral("/glass_menu.png"));
    menu->hide();
}

} // namespace
} // namespace mirovane::test
