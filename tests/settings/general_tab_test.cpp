/*
 * Tests the general settings tab: start screen, screen sharing, introduction, updates, library
 * data, studio edge and help hints. The fixture's owners() hands the tab its collaborators, and
 * the tests read what those recorded or stored. Most tests set the stored values first and then
 * call build(), because the tab reads its starting state when it is made. Others change the model
 * or the defaults afterwards, to see that an open tab follows.
 */
#include "app/notification_center.h"
#include "fakes/fake_platform_window.h"
#include "onboarding/onboarding.h"
#include "platform/window/widget_window.h"
#include "settings/general_tab.h"
#include "settings_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

namespace mirovane {
namespace {

// Finds the tab's controls by object name, so renaming one in the tab breaks these tests at run
// time and not when compiling.
class GeneralTabTest : public test::SettingsFixture {
protected:
    template <typename T> T* part(const QString& name) { return child<T>(tab.get(), name); }
    // Calling this again replaces the tab, and pointers from part() into the old one dangle. The
    // new tab is finished before the old one is destroyed, so for a moment both exist.
    void build() { tab = std::make_unique<GeneralTab>(owners()); }
    QComboBox* picker() { return part<QComboBox>(QStringLiteral("preferredScreen")); }

    std::unique_ptr<GeneralTab> tab;
};

TEST_F(GeneralTabTest, PickerListsTheLastScreenFirstAndSelectsTheStoredOne)
{
    struct Case {
        std::optional<QString> stored;
        int row;
    };
    // Row 0 stands for the last used screen and is chosen both for a missing key and for an empty
    // string. The connected screens follow, so Rechts-Monitor is row 2.
    const Case cases[] = {
        { std::nullopt, 0 },
        { QString(), 0 },
        { QStringLiteral("Rechts-Monitor"), 2 },
        // Not connected: no row is shown as chosen.
        { QStringLiteral("Beamer"), -1 },
    };
    for (const Case& c : cases) {
        // The defaults outlive each round, so a case without a value has to remove the key to be
        // independent of the order.
        if (c.stored)
            defaults.set(GeneralTab::preferredScreenKey, *c.stored);
        else
            defaults.remove(GeneralTab::preferredScreenKey);
        build();
        ASSERT_EQ(picker()->count(), 3);
        EXPECT_EQ(picker()->itemText(0), QStringLiteral("Zuletzt verwendetem Bildschirm"));
        EXPECT_EQ(picker()->itemText(1), QStringLiteral("Links-Monitor"));
        EXPECT_EQ(picker()->currentIndex(), c.row) << c.stored.value_or("(none)").toStdString();
    }
    // The last case left "Beamer" stored. Had the tab corrected the unknown screen to a row it
    // has, this would read differently.
    EXPECT_EQ(defaults.value(GeneralTab::preferredScreenKey).toString(), QStringLiteral("Beamer"))
        << "showing writes nothing";
}

TEST_F(GeneralTabTest, ChoosingAScreenStoresItThenRestoresTheMainWindow)
{
    build();
    // activated is what a combo box emits for a choice by the user; setting the index in code does
    // not emit it. Row 1 gives the screen's name, row 0 an empty string.
    Q_EMIT picker()->activated(1);
    Q_EMIT picker()->activated(0);
    EXPECT_EQ(restoredWith, QStringList({ QStringLiteral("Links-Monitor"), QString() }));
    EXPECT_EQ(defaults.value(GeneralTab::preferredScreenKey).toString(), QString());
}

TEST_F(GeneralTabTest, DefaultRestoreWithoutAMainWindowOnlyStores)
{
    SettingsOwners o = owners();
    // Without this callback the tab falls back to its own way of restoring the window. The model
    // has no main window here, so storing the name is all that can be seen.
    o.restoreMainWindow = nullptr;
    GeneralTab plain(o);
    plain.chooseScreen(QStringLiteral("Rechts-Monitor"));
    EXPECT_EQ(defaults.value(GeneralTab::preferredScreenKey).toString(), QStringLiteral("Rechts-Monitor"));
}

TEST_F(GeneralTabTest, DefaultRestoreMovesTheMainWindowThatHoldsTheModelsWidget)
{
    QWidget main;
    // The model gets a window made from this child, not from the top-level widget. The restore
    // therefore has to find the window around it before it can move anything.
    auto* stage = new QWidget(&main);
    main.setGeometry(100, 100, 600, 400);
    main.show();
    const auto known = std::make_shared<platform::WidgetWindow>(stage);
    model.setMainWindow(known);
    SettingsOwners o = owners();
    o.restoreMainWindow = nullptr;
    GeneralTab plain(o);
    plain.chooseScreen(QStringLiteral("Rechts-Monitor"));
    ASSERT_NE(main.windowHandle(), nullptr);
    // The window started at x = 100, so a left edge of 1440 or more means it was moved to the
    // right-hand screen.
    EXPECT_GE(main.windowHandle()->geometry().left(), 1440);
}

TEST_F(GeneralTabTest, ScreenSharingSwitchStoresSavesThenApplies)
{
    model.setScreenSharingPrivacyEnabled(true);
    struct Seen {
        bool stored;
        QString storage;
    };
    QList<Seen> seen;
    // Calls told from inside setSharingType, so the test sees the state at the very moment the new
    // type is applied. Reading the model afterwards could not show the order of the steps.
    class RecordingWindow final : public platform::PlatformWindow {
    public:
        std::function<void()> told;
        platform::SharingType type = platform::SharingType::none;
        platform::SharingType sharingType() const override { return type; }
        void setSharingType(platform::SharingType value) override
        {
            type = value;
            told();
        }
        void toggleFullScreen() override { }
    };
    auto window = std::make_shared<RecordingWindow>();
    // Takes a snapshot of the stored setting and the storage message. If applying came before
    // storing, the snapshot would still hold the old value.
    window->told = [&] { seen.append({ model.settings().hideFromScreenSharing, model.storageMessage() }); };
    model.setMainWindow(window);
    build();
    QCheckBox* toggle = part<QCheckBox>(QStringLiteral("hideFromScreenSharing"));
    ASSERT_TRUE(toggle->isChecked());

    // The desktop cannot honour it: the switch shows the stored choice greyed out, the reason
    // as visible text beside it, and a click changes nothing.
    EXPECT_FALSE(toggle->isEnabled());
    QLabel* caveat = part<QLabel>(QStringLiteral("hideFromScreenSharingCaveat"));
    // The tab is never shown in this test, so isVisible() would be false in any case; isHidden()
    // tells whether the label itself was hidden.
    EXPECT_FALSE(caveat->isHidden());
    EXPECT_EQ(caveat->text(),
        QStringLiteral("Mirovane merkt sich die Wahl; unter Linux kann der Desktop die Fenster beim Teilen nicht "
                       "ausblenden."));
    // click() does nothing on a disabled button, so neither the window nor the setting may change.
    toggle->click();
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(model.settings().hideFromScreenSharing);

    // Calls the tab's setter directly, since the disabled switch cannot get there. One call gives
    // one snapshot, already with the new value and the save under way; false maps to readOnly and
    // true to none.
    tab->setHideFromScreenSharing(false);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].stored);
    EXPECT_EQ(seen[0].storage, QStringLiteral("Änderungen werden gespeichert …"));
    EXPECT_EQ(window->type, platform::SharingType::readOnly);
    EXPECT_FALSE(toggle->isChecked());
    tab->setHideFromScreenSharing(true);
    EXPECT_EQ(window->type, platform::SharingType::none);
}

TEST_F(GeneralTabTest, IntroductionButtonsPostTheirNotificationsAlsoWithTheIntroductionOff)
{
    defaults.set(Onboarding::enabledKey(), false);
    build();
    EXPECT_FALSE(part<QCheckBox>(Onboarding::enabledKey())->isChecked());
    QStringList posted;
    // The notification centre is shared and outlives the test, while the lambda refers to local
    // variables. The connection must therefore be cut before they go out of scope.
    const auto connection = QObject::connect(
        &NotificationCenter::shared(), &NotificationCenter::posted, [&](const QString& name, const QVariant& object) {
            posted.append(name);
            EXPECT_FALSE(object.isValid());
        });
    part<QPushButton>(QStringLiteral("showOnboarding"))->click();
    part<QPushButton>(QStringLiteral("startTour"))->click();
    QObject::disconnect(connection);
    EXPECT_EQ(posted,
        QStringList({ QStringLiteral("design.hollend.mirovane.openOnboarding"),
            QStringLiteral("design.hollend.mirovane.startTour") }));

    // The switch was off, so one click turns the introduction on and stores true.
    part<QCheckBox>(Onboarding::enabledKey())->click();
    EXPECT_EQ(defaults.value(Onboarding::enabledKey()).toBool(), true);
}

TEST_F(GeneralTabTest, UpdateControlsFollowWhetherTheUpdaterCanCheck)
{
    for (const bool canCheck : { false, true }) {
        // Set before build(), so the controls take their enabled state from it as the tab is made.
        updater.canCheck = canCheck;
        build();
        QCheckBox* automatic = part<QCheckBox>(QStringLiteral("automaticUpdateChecks"));
        QPushButton* check = part<QPushButton>(QStringLiteral("checkForUpdates"));
        EXPECT_EQ(automatic->isEnabled(), canCheck);
        EXPECT_EQ(check->isEnabled(), canCheck);
        EXPECT_TRUE(automatic->isChecked()) << "absent reads as on";
        check->click();
        // The counter runs on through both rounds: the click on the disabled button leaves it at
        // 0, the second one brings it to 1.
        EXPECT_EQ(updater.checks, canCheck ? 1 : 0);
    }
    // Looks the switch up again because the loop's pointers are out of scope. The tab is the one
    // from the last round, where the switch is enabled and a click counts.
    part<QCheckBox>(QStringLiteral("automaticUpdateChecks"))->click();
    EXPECT_EQ(defaults.value(QStringLiteral("automaticUpdateChecks")).toBool(), false);
}

TEST_F(GeneralTabTest, DataSectionCountsScriptsLiveAndRevealsTheLibraryFile)
{
    build();
    QLabel* count = part<QLabel>(QStringLiteral("scriptCount"));
    EXPECT_EQ(count->text(), QStringLiteral("1")) << "the welcome script";
    model.add(QStringLiteral("Zweiter"), QStringLiteral("Text"));
    // The label is the one fetched before the script was added, so it must update in place.
    EXPECT_EQ(count->text(), QStringLiteral("2"));
    EXPECT_EQ(part<QLabel>(QStringLiteral("storageMessage"))->text(), model.storageMessage());

    part<QPushButton>(QStringLiteral("revealLibrary"))->click();
    // One click asks the file manager for exactly one file, the model's own library file.
    EXPECT_EQ(shownFiles, QStringList { model.file().path });
    EXPECT_TRUE(part<QLabel>(QStringLiteral("revealFailure"))->isHidden());
}

TEST_F(GeneralTabTest, WithoutAFileManagerTheTabSaysWhereTheLibraryIs)
{
    // Makes the fixture's file manager report failure. The message appears after the click and not
    // when the tab is built.
    fileManagerFound = false;
    build();
    QLabel* failure = part<QLabel>(QStringLiteral("revealFailure"));
    EXPECT_TRUE(failure->isHidden());
    part<QPushButton>(QStringLiteral("revealLibrary"))->click();
    EXPECT_FALSE(failure->isHidden());
    EXPECT_EQ(
        failure->text(), QStringLiteral("Kein Dateimanager gefunden. Die Bibliothek liegt hier: ") + model.file().path);

    // Found on the next try: the old failure goes away.
    fileManagerFound = true;
    part<QPushButton>(QStringLiteral("revealLibrary"))->click();
    EXPECT_TRUE(failure->isHidden());
}

TEST_F(GeneralTabTest, TheCopiedLibraryIsMentionedOnlyWhenStartUpCopiedOne)
{
    const struct {
        std::optional<bool> copied;
        const char* text;
    } cases[] = {
        { std::nullopt, "Mirovane nutzt eine eigene Bibliothek." },
        { false, "Mirovane nutzt eine eigene Bibliothek." },
        { true, "Mirovane nutzt eine eigene Bibliothek. Beim ersten Start wurde eine bestehende Vantriel-Bibliothek "
                "kopiert." },
    };
    // A missing key and a stored false give the same text; the added sentence needs a stored true.
    for (const auto& c : cases) {
        if (c.copied)
            defaults.set(GeneralTab::legacyCopiedKey, *c.copied);
        else
            defaults.remove(GeneralTab::legacyCopiedKey);
        build();
        EXPECT_EQ(part<QLabel>(QStringLiteral("libraryOrigin"))->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(GeneralTabTest, EdgeAndHelpSwitchWriteTheirOwners)
{
    build();
    EXPECT_TRUE(part<QRadioButton>(QStringLiteral("studioEdge.bottom"))->isChecked());
    part<QRadioButton>(QStringLiteral("studioEdge.left"))->click();
    EXPECT_EQ(ui.studioEdge(), StudioEdge::left);
    // Changed at the owner this time: the radio buttons have to follow as well as write.
    ui.setStudioEdge(StudioEdge::top);
    EXPECT_TRUE(part<QRadioButton>(QStringLiteral("studioEdge.top"))->isChecked());

    QCheckBox* hints = part<QCheckBox>(QStringLiteral("showHelpHints"));
    EXPECT_TRUE(hints->isChecked());
    hints->click();
    EXPECT_EQ(defaults.value(QStringLiteral("showHelpHints")).toBool(), false);
    // A write to the defaults from outside reaches the open switch, which was off after the click.
    defaults.set(QStringLiteral("showHelpHints"), true);
    EXPECT_TRUE(hints->isChecked());
}

} // namespace
} // namespace mirovane
