/*
 * Runs the remote section on a real RemoteReconnector whose Bluetooth devices and stored defaults
 * are fakes. A listing goes from the section through the reconnector to the fake, and its answer
 * comes back the same way to fill the list of switches; clicks on those switches change the set of
 * watched names in the reconnector. The fake counts listings and can hold an answer back, so the
 * tests can look at the time between question and answer. The last tests cover a section without a
 * reconnector and the line that tells why the local control server is not running.
 */
#include "fakes/fake_bluetooth_devices.h"
#include "fakes/fake_defaults.h"
#include "settings/remote_section.h"
#include "support/event_loop.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace mirovane {
namespace {

using platform::BluetoothDevice;

class RemoteSectionTest : public ::testing::Test {
protected:
    // findChild() returns null for an unknown name and most callers use the result directly, so a
    // renamed object shows up as a crash in the test.
    template <typename T> T* part(const char* name) { return section.findChild<T*>(QString::fromLatin1(name)); }
    bool connectEnabled() { return part<QPushButton>("remoteConnect")->isEnabled(); }
    // Changing the fake's list alone tells nobody; the refresh makes the reconnector read it.
    // Unless listings are held, the answer is there when this returns.
    void pair(const QList<BluetoothDevice>& devices)
    {
        bluetooth->paired = devices;
        remote.refreshDevices();
    }

    // The order matters: the reconnector uses the defaults and the devices, and the section uses
    // the reconnector. Members are destroyed in reverse, so the section goes first.
    test::FakeDefaults defaults;
    std::shared_ptr<test::FakeBluetoothDevices> bluetooth = std::make_shared<test::FakeBluetoothDevices>();
    RemoteReconnector remote { defaults, bluetooth };
    RemoteSection section { &remote, &defaults };
};

TEST_F(RemoteSectionTest, ConnectNowIsDisabledOnlyWithNothingWatched)
{
    struct Case {
        QList<BluetoothDevice> devices;
        QSet<QString> watched;
        bool enabled;
    };
    // The button depends on the watched names alone. One paired device with nothing watched leaves
    // it off, while one watched name with no device at all turns it on.
    const Case cases[] = {
        { {}, {}, false },
        // Remotes watched earlier but no longer paired: the button still works.
        { {}, { QStringLiteral("presenter") }, true },
        { { { QStringLiteral("AA:BB"), QStringLiteral("Presenter"), true } }, {}, false },
        { { { QStringLiteral("AA:BB"), QStringLiteral("Presenter"), false } }, { QStringLiteral("presenter") }, true },
    };
    // isVisible() is false for children of a hidden widget, so the section has to be shown before
    // the empty label can be checked.
    section.show();
    for (const Case& c : cases) {
        pair(c.devices);
        remote.setWatched(c.watched);
        EXPECT_EQ(connectEnabled(), c.enabled) << c.devices.size() << " devices, " << c.watched.size() << " watched";
        EXPECT_EQ(part<QLabel>("remoteEmpty")->isVisible(), c.devices.isEmpty());
        EXPECT_EQ(section.deviceSwitches().size(), c.devices.size());
    }
    // The last case is still in force: "Presenter" is paired, not connected and watched as
    // "presenter". Names are matched without regard to case, and the address "AA:BB" is passed on
    // in lower case.
    part<QPushButton>("remoteConnect")->click();
    EXPECT_EQ(bluetooth->connects, QStringList { QStringLiteral("aa:bb") });
}

TEST_F(RemoteSectionTest, DevicesWhoseNamesDifferInCaseSwitchTogether)
{
    pair({ { QStringLiteral("AA:01"), QStringLiteral("Clicker"), true },
        { QStringLiteral("AA:02"), QStringLiteral("CLICKER"), false },
        { QStringLiteral("AA:03"), QStringLiteral("Other"), false } });
    // These pointers are used again after each click, so a change of the watched set has to update
    // the existing switches and not rebuild them.
    const QList<QCheckBox*> switches = section.deviceSwitches();
    ASSERT_EQ(switches.size(), 3);
    EXPECT_EQ(switches[1]->objectName(), QStringLiteral("aa:02"));

    // What is stored is the lower-case name, not the address. "Clicker" and "CLICKER" both become
    // "clicker", so one click turns both switches on, and a click on the other one turns both off.
    switches[1]->click();
    EXPECT_EQ(remote.watched(), QSet<QString> { QStringLiteral("clicker") });
    EXPECT_TRUE(switches[0]->isChecked());
    EXPECT_TRUE(switches[1]->isChecked());
    EXPECT_FALSE(switches[2]->isChecked());

    switches[0]->click();
    EXPECT_TRUE(remote.watched().isEmpty());
    EXPECT_FALSE(switches[1]->isChecked());
}

TEST_F(RemoteSectionTest, EveryShowingAsksForTheListAfterItHasPainted)
{
    bluetooth->paired = { { QStringLiteral("AA:01"), QStringLiteral("Clicker"), true } };
    section.show();
    // The listing is left to the event loop, so the count is still 0 here and reaches 1 when
    // spinUntil() lets events run. The refresh button below asks at once, without a turn of the
    // loop.
    EXPECT_EQ(bluetooth->listings, 0) << "the showing does not wait for the bus";
    ASSERT_TRUE(test::spinUntil([&] { return bluetooth->listings == 1; }));
    EXPECT_EQ(section.deviceSwitches().size(), 1);
    section.hide();
    section.show();
    ASSERT_TRUE(test::spinUntil([&] { return bluetooth->listings == 2; }));
    part<QPushButton>("remoteRefresh")->click();
    EXPECT_EQ(bluetooth->listings, 3);
}

TEST_F(RemoteSectionTest, TheListFillsInWhenASlowAnswerComes)
{
    // A held listing is counted when it is asked for, but its result waits for answerListing().
    // Until then the section keeps showing the empty label.
    bluetooth->holdListings = true;
    bluetooth->paired = { { QStringLiteral("AA:01"), QStringLiteral("Clicker"), true } };
    section.show();
    ASSERT_TRUE(test::spinUntil([&] { return bluetooth->listings == 1; }));
    part<QPushButton>("remoteRefresh")->click();
    EXPECT_EQ(bluetooth->listings, 2) << "refreshing returns before the answer";
    EXPECT_TRUE(part<QLabel>("remoteEmpty")->isVisible());
    EXPECT_TRUE(section.deviceSwitches().isEmpty());
    bluetooth->answerListing();
    EXPECT_EQ(section.deviceSwitches().size(), 1);
    EXPECT_FALSE(part<QLabel>("remoteEmpty")->isVisible());
}

TEST(RemoteSectionGone, ALateAnswerAfterTheSectionIsGoneIsSafe)
{
    test::FakeDefaults defaults;
    auto bluetooth = std::make_shared<test::FakeBluetoothDevices>();
    bluetooth->holdListings = true;
    RemoteReconnector remote(defaults, bluetooth);
    {
        // The inner scope destroys the section while its listing is still unanswered. The
        // reconnector lives on and must take the answer without reaching for the section.
        RemoteSection section(&remote, &defaults);
        section.show();
        ASSERT_TRUE(test::spinUntil([&] { return bluetooth->listings == 1; }));
    }
    // The device is paired after the question was asked and still turns up, so the fake reads its
    // list when it answers.
    bluetooth->paired = { { QStringLiteral("AA:01"), QStringLiteral("Clicker"), false } };
    bluetooth->answerListing();
    EXPECT_EQ(remote.devices().size(), 1);
}

TEST_F(RemoteSectionTest, SwitchAndStatusFollowTheReconnector)
{
    section.show();
    QCheckBox* enabled = part<QCheckBox>("remoteEnabled");
    enabled->click();
    EXPECT_TRUE(remote.enabled());
    EXPECT_EQ(defaults.value(QStringLiteral("remoteReconnectEnabled")).toBool(), true);
    remote.setEnabled(false);
    EXPECT_FALSE(enabled->isChecked());

    QLabel* status = part<QLabel>("remoteStatus");
    EXPECT_FALSE(status->isVisible());
    // The device is already connected, so there is nothing to connect and the click yields just
    // the message. Before that the status line takes no room.
    pair({ { QStringLiteral("AA:01"), QStringLiteral("Clicker"), true } });
    remote.setWatched(QSet<QString> { QStringLiteral("clicker") });
    part<QPushButton>("remoteConnect")->click();
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Alle beobachteten Geräte sind verbunden oder nicht gekoppelt."));
}

TEST(RemoteSectionWithoutReconnector, ShowsTheEmptyListDisabled)
{
    RemoteSection section(nullptr);
    section.show();
    EXPECT_FALSE(section.findChild<QCheckBox*>(QStringLiteral("remoteEnabled"))->isEnabled());
    EXPECT_FALSE(section.findChild<QPushButton*>(QStringLiteral("remoteConnect"))->isEnabled());
    EXPECT_TRUE(section.findChild<QLabel*>(QStringLiteral("remoteEmpty"))->isVisible());
}

// Retries run when the test says so, at once.
class ImpatientClock final : public ControlClock {
public:
    qint64 nowMs() const override { return 0; }
    // Delay and context object are ignored, so a callback runs even if that object has been
    // deleted. Whatever the callbacks use must live until runAll() is done.
    void after(qint64, QObject*, std::function<void()> callback) override { m_due.push_back(std::move(callback)); }
    void runAll()
    {
        while (!m_due.empty()) {
            // The callback is taken out of the list before it runs, because it may call after()
            // and make the vector move its elements. Callbacks added this way run in the same
            // loop, which ends when none schedules another.
            auto next = std::move(m_due.front());
            m_due.erase(m_due.begin());
            next();
        }
    }

private:
    std::vector<std::function<void()>> m_due;
};

TEST(RemoteSectionControlServer, TellsInGermanWhyTheServerDoesNotServe)
{
    // Port 0 lets the system pick a free port. The holder keeps listening on it for the whole
    // test, so each attempt of the server to open the same port fails.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    auto clock = std::make_shared<ImpatientClock>();
    ControlServer::Options options;
    options.port = holder.serverPort();
    options.clock = clock;
    ControlServer server(options);
    RemoteSection section(nullptr, nullptr, &server);
    section.show();
    QLabel* problem = section.findChild<QLabel*>(QStringLiteral("controlServerProblem"));
    ASSERT_NE(problem, nullptr);
    EXPECT_FALSE(problem->isVisible());
    server.listen(0);
    EXPECT_FALSE(problem->isVisible()); // still trying
    // The first failed attempt only puts a retry on the clock and shows nothing. Running the clock
    // dry uses up the retries, and then the problem is reported.
    clock->runAll();
    EXPECT_TRUE(problem->isVisible());
    EXPECT_EQ(problem->text(),
        QStringLiteral("Die lokale Steuerschnittstelle ist aus: Port %1 ist von einem anderen Programm belegt. "
                       "Programme und Skripte erreichen Mirovane erst nach einem Neustart, wenn der Port wieder "
                       "frei ist.")
            .arg(holder.serverPort()));
}

TEST(RemoteSectionControlServer, EveryFailureHasItsLine)
{
    // An empty text means there is nothing to report. The line for a port taken by another program
    // is checked in the test above.
    EXPECT_TRUE(RemoteSection::controlServerProblem(ControlServer::Failure::none, 43219).isEmpty());
    EXPECT_EQ(RemoteSection::controlServerProblem(ControlServer::Failure::portUnavailable, 43219),
        QStringLiteral("Die lokale Steuerschnittstelle ist aus: Port 43219 ließ sich nicht öffnen. Programme und "
                       "Skripte erreichen Mirovane erst nach einem Neustart."));
    EXPECT_EQ(RemoteSection::controlServerProblem(ControlServer::Failure::noToken, 43219),
        QStringLiteral("Die lokale Steuerschnittstelle ist aus: Das System lieferte keinen sicheren "
                       "Zugangsschlüssel."));
}

} // namespace
} // namespace mirovane
