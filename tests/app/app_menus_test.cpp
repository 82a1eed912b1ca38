#include "app/glass_ui_state.h"
#include "app/widgets/app_menus.h"
#include "fakes/fake_defaults.h"
#include "model/rtf_reader.h"
#include "support/chooser_model_fixture.h"
#include "support/qt_print.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

class AppMenusTest : public test::ChooserModelFixture {
protected:
    AppMenusTest()
        : ui(defaults)
    {
        AppMenus::Hooks hooks;
        hooks.about = [this] { calls << QStringLiteral("about"); };
        hooks.openSettings = [this] { calls << QStringLiteral("settings"); };
        hooks.quit = [this] { calls << QStringLiteral("quit"); };
        hooks.toggleFullscreen = [this] {
            calls << QStringLiteral("fullscreen");
            fullScreen = !fullScreen;
        };
        hooks.fullScreen = [this] { return fullScreen; };
        hooks.openOnboarding = [this] { calls << QStringLiteral("onboarding"); };
        hooks.startTour = [this] { calls << QStringLiteral("tour"); };
        hooks.openManual = [this] { calls << QStringLiteral("manual"); };
        AppMenus::build(bar, model, ui, std::move(hooks));
    }

    QMenu* menu(const QString& title) const
    {
        for (QAction* action : bar.actions()) {
            if (action->text() == title)
                return action->menu();
        }
        return nullptr;
    }

    QAction* item(const QString& menuTitle, const QString& text) const
    {
        if (QMenu* found = menu(menuTitle)) {
            for (QAction* action : found->actions()) {
                if (action->text() == text)
                    return action;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString() << " in " << menuTitle.toStdString();
        return nullptr;
    }

    // Each item as its text, a tab and its shortcuts; a separator as "—".
    QStringList rows(const QString& menuTitle) const
    {
        QStringList result;
        QMenu* found = menu(menuTitle);
        if (!found)
            return result;
        for (QAction* action : found->actions()) {
            if (action->isSeparator()) {
                result << QStringLiteral("—");
                continue;
            }
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts())
                keys << key.toString(QKeySequence::PortableText);
            result << (keys.isEmpty() ? action->text() : action->text() + u'\t' + keys.join(u' '));
        }
        return result;
    }

    test::FakeDefaults defaults;
    GlassUIState ui;
    QMenuBar bar;
    QStringList calls;
    bool fullScreen = false;
};

TEST_F(AppMenusTest, MenusFollowLinuxHabitsWithTheirShortcuts)
{
    QStringList titles;
    for (QAction* action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList { "Datei", "Bearbeiten", "Teleprompter", "Hilfe" }));

    EXPECT_EQ(rows(QStringLiteral("Datei")),
        (QStringList { "Neuer Text\tCtrl+N", "Text importieren …\tCtrl+O", "Text exportieren …\tCtrl+Shift+E",
            "Speichern\tCtrl+S", "—", "Beenden\tCtrl+Q" }));
    EXPECT_EQ(rows(QStringLiteral("Bearbeiten")), (QStringList { "Einstellungen …\tCtrl+," }));

    QStringList prompter = rows(QStringLiteral("Teleprompter"));
    ASSERT_FALSE(prompter.isEmpty());
    // F11 comes first; the desktop may bind more keys to full screen after it.
    ASSERT_TRUE(prompter.last().startsWith(QStringLiteral("Vollbild\tF11"))) << prompter.last().toStdString();
    prompter.last() = QStringLiteral("Vollbild\tF11");
    EXPECT_EQ(prompter,
        (QStringList { "Start", "Stoppen", "Vorheriges Kapitel", "Nächstes Kapitel", "Zum Anfang", "—",
            "Sprachverfolgung", "Notch-Leiste", "—", "Skript bearbeiten\tCtrl+E", "Ringlicht einschalten\tCtrl+Shift+R",
            "Lauftext ausblenden\tCtrl+Shift+T", "Skripte ein-/ausblenden\tCtrl+Shift+L",
            "Inspector ein-/ausblenden\tCtrl+Alt+I", "Vollbild\tF11" }));

    EXPECT_EQ(rows(QStringLiteral("Hilfe")),
        (QStringList { "Erste Schritte …", "Geführte Tour starten", "—", "Mirovane-Handbuch", "—",
            "Nach Updates suchen …", "Über Mirovane" }));
    EXPECT_FALSE(item(QStringLiteral("Hilfe"), QStringLiteral("Nach Updates suchen …"))->isEnabled());
}

TEST_F(AppMenusTest, ItemsReachTheirHooks)
{
    const struct {
        const char* menu;
        const char* item;
        const char* call;
    } cases[] = {
        { "Datei", "Beenden", "quit" },
        { "Bearbeiten", "Einstellungen …", "settings" },
        { "Hilfe", "Über Mirovane", "about" },
        { "Hilfe", "Mirovane-Handbuch", "manual" },
        { "Hilfe", "Erste Schritte …", "onboarding" },
        { "Hilfe", "Geführte Tour starten", "tour" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        calls.clear();
        QAction* action = item(QString::fromUtf8(c.menu), QString::fromUtf8(c.item));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(calls, QStringList { QString::fromUtf8(c.call) });
    }
}

TEST_F(AppMenusTest, FullScreenShowsTheWindowsState)
{
    QAction* action = item(QStringLiteral("Teleprompter"), QStringLiteral("Vollbild"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_EQ(calls, QStringList { "fullscreen" });
    EXPECT_TRUE(action->isChecked());

    // Left full screen some other way: the menu shows it when it opens.
    fullScreen = false;
    Q_EMIT menu(QStringLiteral("Teleprompter"))->aboutToShow();
    EXPECT_FALSE(action->isChecked());
}

TEST_F(AppMenusTest, ImportFromTheMenuMakesAChosenRtfARichScript)
{
    const QString rtf = QStringLiteral(MIROVANE_TEST_DATA "/rtf/word.rtf");
    const QString text = writeFile(QStringLiteral("Notizen.txt"), "Erste Zeile\nZweite Zeile\n");
    chooser->filesToOpen = { text, rtf };
    const qsizetype before = model.library().scripts.size();

    item(QStringLiteral("Datei"), QStringLiteral("Text importieren …"))->trigger();

    const QList<Script>& scripts = model.library().scripts;
    ASSERT_EQ(scripts.size(), before + 2);
    EXPECT_EQ(scripts[before].title, QStringLiteral("Notizen"));
    EXPECT_FALSE(scripts[before].richTextData.has_value());
    const Script& rich = scripts.last();
    EXPECT_EQ(rich.title, QStringLiteral("word"));
    ASSERT_TRUE(rich.richTextData.has_value());
    EXPECT_EQ(rich.text, RtfReader::read(readFile(rtf)).text);
    // The styles come along: the word set in bold in the file is bold in the script.
    const AttributedText stored = RtfReader::read(rich.richTextData.value_or(QByteArray()));
    const qsizetype bold = stored.text.indexOf(QStringLiteral("fett"));
    ASSERT_GE(bold, 0);
    EXPECT_GT(stored.formatAt(bold).fontWeight(), QFont::Medium);
    EXPECT_LE(stored.formatAt(0).fontWeight(), QFont::Medium);
    EXPECT_EQ(model.library().selectedID, rich.id);
    EXPECT_FALSE(model.error().has_value());
}

TEST_F(AppMenusTest, ExportFromTheMenuWritesTheSelectedScriptAsText)
{
    model.add(QStringLiteral("Q1/Q2"), QStringLiteral("Zahlen für das Quartal\n## Ausblick\n"));
    chooser->saveAddress = folder + QStringLiteral("/export.txt");

    item(QStringLiteral("Datei"), QStringLiteral("Text exportieren …"))->trigger();

    EXPECT_EQ(chooser->lastSuggestedName, QStringLiteral("Q1-Q2.txt"));
    EXPECT_EQ(QString::fromUtf8(readFile(chooser->saveAddress)), model.text());
}

} // namespace
} // namespace mirovane
