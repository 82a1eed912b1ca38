#include "fakes/fake_defaults.h"
#include "fakes/fake_remote_source.h"
#include "settings/remote_section.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using Device = RemoteSource::Device;

class RemoteSectionTest : public ::testing::Test {
protected:
    template <typename T> T* part(const char* name) { return section.findChild<T*>(QString::fromLatin1(name)); }
    bool connectEnabled() { return part<QPushButton>("remoteConnect")->isEnabled(); }

    test::FakeDefaults defaults;
    test::FakeRemoteSource remote;
    RemoteSection section { &remote, &defaults };
};

TEST_F(RemoteSectionTest, ConnectNowIsDisabledOnlyWithNothingWatched)
{
    struct Case {
        QList<Device> devices;
        QSet<QString> watched;
        bool enabled;
    };
    const Case cases[] = {
        { {}, {}, false },
        // Remotes watched earlier but no longer paired: the button still works.
        { {}, { QStringLiteral("presenter") }, true },
        { { { QStringLiteral("aa:bb"), QStringLiteral("Presenter"), true } }, {}, false },
        { { { QStringLiteral("aa:bb"), QStringLiteral("Presenter"), false } }, { QStringLiteral("presenter") }, true },
    };
    section.show();
    for (const Case& c : cases) {
        remote.answer(c.devices);
        remote.setWatchedNames(c.watched);
        EXPECT_EQ(connectEnabled(), c.enabled) << c.devices.size() << " devices, " << c.watched.size() << " watched";
        EXPECT_EQ(part<QLabel>("remoteEmpty")->isVisible(), c.devices.isEmpty());
        EXPECT_EQ(section.deviceSwitches().size(), c.devices.size());
    }
    part<QPushButton>("remoteConnect")->click();
    EXPECT_EQ(remote.attempts, QList<bool> { true });
}

TEST_F(RemoteSectionTest, DevicesWhoseNamesDifferInCaseSwitchTogether)
{
    remote.answer({ { QStringLiteral("aa:01"), QStringLiteral("Clicker"), true },
        { QStringLiteral("aa:02"), QStringLiteral("CLICKER"), false },
        { QStringLiteral("aa:03"), QStringLiteral("Other"), false } });
    const QList<QCheckBox*> switches = section.deviceSwitches();
    ASSERT_EQ(switches.size(), 3);
    EXPECT_EQ(switches[1]->objectName(), QStringLiteral("aa:02"));

    switches[1]->click();
    EXPECT_EQ(remote.watched(), QSet<QString> { QStringLiteral("clicker") });
    EXPECT_TRUE(switches[0]->isChecked());
    EXPECT_TRUE(switches[1]->isChecked());
    EXPECT_FALSE(switches[2]->isChecked());

    switches[0]->click();
    EXPECT_TRUE(remote.watched().isEmpty());
    EXPECT_FALSE(switches[1]->isChecked());
}

TEST_F(RemoteSectionTest, EveryShowingAsksForTheListWhichArrivesLater)
{
    EXPECT_EQ(remote.refreshes, 0);
    section.show();
    EXPECT_EQ(remote.refreshes, 1);
    EXPECT_TRUE(section.deviceSwitches().isEmpty()) << "the list is not waited for";
    remote.answer({ { QStringLiteral("aa:01"), QStringLiteral("Clicker"), true } });
    EXPECT_EQ(section.deviceSwitches().size(), 1);
    section.hide();
    section.show();
    EXPECT_EQ(remote.refreshes, 2);
    part<QPushButton>("remoteRefresh")->click();
    EXPECT_EQ(remote.refreshes, 3);
}

TEST_F(RemoteSectionTest, SwitchAndStatusFollowTheReconnector)
{
    section.show();
    QCheckBox* enabled = part<QCheckBox>("remoteEnabled");
    enabled->click();
    EXPECT_TRUE(remote.enabled());
    remote.setEnabled(false);
    EXPECT_FALSE(enabled->isChecked());

    QLabel* status = part<QLabel>("remoteStatus");
    EXPECT_FALSE(status->isVisible());
    remote.setStatus(QStringLiteral("Clicker verbunden."));
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Clicker verbunden."));
}

TEST(RemoteSectionWithoutReconnector, ShowsTheEmptyListDisabled)
{
    RemoteSection section(nullptr);
    section.show();
    EXPECT_FALSE(section.findChild<QCheckBox*>(QStringLiteral("remoteEnabled"))->isEnabled());
    EXPECT_FALSE(section.findChild<QPushButton*>(QStringLiteral("remoteConnect"))->isEnabled());
    EXPECT_TRUE(section.findChild<QLabel*>(QStringLiteral("remoteEmpty"))->isVisible());
}

} // namespace
} // namespace mirovane
