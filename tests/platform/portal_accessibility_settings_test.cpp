/*
 * Checks how desktop settings become the two switches for reduced motion and reduced transparency.
 * The bus tests fill the fake portal's table, then call settle, which builds the settings on a
 * second connection and runs the event loop until the first answers are in; after that, changes
 * travel as SettingChanged signals. The fallback tests hand over an unconnected bus and let a GTK
 * settings.ini decide instead.
 */
#include "platform/accessibility/portal_accessibility_settings.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

// A bus of our own, so that nothing reaches the desktop's real one.
class PrivateSessionBus {
public:
    PrivateSessionBus()
    {
        // With --nofork the daemon stays our own child process, so kill reaches it;
        // --print-address writes the address to the output read below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        // Leaves the address empty, which the first check in SetUp turns into a failure.
        if (!m_daemon.waitForStarted(5000))
            return;
        // Reads until a line holds an address and gives up once nothing arrives for five seconds.
        while (m_address.isEmpty() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus()
    {
        // Qt keeps connections by name for the whole process. Left in place, the next test would
        // get this one back, tied to a daemon that is gone.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    QString address() const { return m_address; }
    QDBusConnection connect(const QString& name) const { return QDBusConnection::connectToBus(m_address, name); }

private:
    QProcess m_daemon;
    QString m_address;
};

// The Settings portal, answering from a table; missing keys fail as the real one does.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QMap<QString, QVariant> values; // "namespace key" → value
    // Makes Read put the value into a variant within the variant.
    bool wrapTwice = false;

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const QString name = group + QLatin1Char(' ') + key;
        if (!values.contains(name)) {
            // This sends the reply itself and keeps Qt from sending another, so the empty value
            // returned next goes nowhere.
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("not found"));
            return {};
        }
        if (wrapTwice)
            return QDBusVariant(QVariant::fromValue(QDBusVariant(values.value(name))));
        return QDBusVariant(values.value(name));
    }

Q_SIGNALS:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);
};

class PortalAccessibility : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a bus.
        ASSERT_FALSE(bus.address().isEmpty());
        portalBus = bus.connect(QStringLiteral("portal"));
        ASSERT_TRUE(portalBus.isConnected());
        // Exports the Read slot and the signal. The object comes before the service name, so
        // whoever sees the name also finds the object.
        ASSERT_TRUE(portalBus.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllContents));
        ASSERT_TRUE(portalBus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    std::unique_ptr<PortalAccessibilitySettings> settle()
    {
        auto settings = std::make_unique<PortalAccessibilitySettings>(bus.connect(QStringLiteral("client")));
        // The fake answers on this same thread, so the answers can only arrive while the event
        // loop runs.
        EXPECT_TRUE(test::spinUntil([&] { return settings->settled(); }));
        return settings;
    }

    // Declared first and so destroyed last: the daemon outlives the portal and its connection.
    PrivateSessionBus bus;
    // An unconnected placeholder until SetUp assigns the real connection.
    QDBusConnection portalBus { QString() };
    FakePortal portal;
};

TEST_F(PortalAccessibility, AnimationsSwitchedOffInGnomeReduceMotion)
{
    portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"), false);
    const auto settings = settle();
    EXPECT_TRUE(settings->reduceMotion());
    // The keys for contrast are missing from the table, and their error replies count as no wish
    // for less transparency.
    EXPECT_FALSE(settings->reduceTransparency());
}

TEST_F(PortalAccessibility, KdeAnimationFactorZeroReducesMotionAndOlderDoubleWrappedAnswersCount)
{
    portal.wrapTwice = true;
    portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"), true);
    // Contradicts the GNOME key above, which leaves animations on: one desktop asking for less
    // motion is enough.
    portal.values.insert(QStringLiteral("org.kde.kdeglobals.KDE AnimationDurationFactor"), 0.0);
    EXPECT_TRUE(settle()->reduceMotion());
}

TEST_F(PortalAccessibility, MoreContrastOrHighContrastReduceTransparency)
{
    portal.values.insert(QStringLiteral("org.freedesktop.appearance contrast"), 1u);
    EXPECT_TRUE(settle()->reduceTransparency());
    // Emptied so that the next key has to work alone. Editing the table sends no signal, hence a
    // new settle for each case.
    portal.values.clear();
    portal.values.insert(QStringLiteral("org.gnome.desktop.a11y.interface high-contrast"), true);
    EXPECT_TRUE(settle()->reduceTransparency());
    portal.values.clear();
    portal.values.insert(QStringLiteral("org.freedesktop.appearance contrast"), 0u);
    EXPECT_FALSE(settle()->reduceTransparency());
}

TEST_F(PortalAccessibility, FollowsSettingChanged)
{
    portal.values.insert(QStringLiteral("org.gnome.desktop.interface enable-animations"), true);
    const auto settings = settle();
    EXPECT_FALSE(settings->reduceMotion());
    // Counting starts after settling, so the first answers are not taken for changes.
    int changes = 0;
    QObject::connect(settings.get(), &AccessibilitySettings::changed, [&] { ++changes; });
    Q_EMIT portal.SettingChanged(
        QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QDBusVariant(false));
    // The signal goes through the daemon and back, so it is not there yet when the emit returns.
    ASSERT_TRUE(test::spinUntil([&] { return changes == 1; }));
    EXPECT_TRUE(settings->reduceMotion());
    // Other keys and unchanged values tell nobody.
    Q_EMIT portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("clock-format"),
        QDBusVariant(QStringLiteral("24h")));
    Q_EMIT portal.SettingChanged(
        QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"), QDBusVariant(false));
    Q_EMIT portal.SettingChanged(
        QStringLiteral("org.freedesktop.appearance"), QStringLiteral("contrast"), QDBusVariant(1u));
    // This emission, unlike the two before it, is a real change. Signals from one connection
    // arrive in order, so both earlier ones have been handled by the time it counts.
    ASSERT_TRUE(test::spinUntil([&] { return changes == 2; }));
    EXPECT_TRUE(settings->reduceTransparency());
    // Gives a surplus notification time to arrive before the count is checked for good.
    test::spin(50);
    EXPECT_EQ(changes, 2);
}

TEST(PortalAccessibilityFallback, WithoutABusSettingsIniDecidesMotionAndTransparencyIsOff)
{
    // The test writes and deletes settings.ini here, so XDG_CONFIG_HOME has to point to a folder
    // meant for tests.
    const QString folder = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("gtk-3.0"));
    const QString ini = folder + QStringLiteral("/settings.ini");
    QDir().mkpath(folder);
    // The first block expects no file at all, so a leftover must go.
    QFile::remove(ini);
    const QDBusConnection none(QStringLiteral("no bus"));
    {
        PortalAccessibilitySettings settings(none);
        // With no bus there is nothing to wait for: the object is settled as soon as it is built.
        EXPECT_TRUE(settings.settled());
        EXPECT_FALSE(settings.reduceMotion());
        EXPECT_FALSE(settings.reduceTransparency());
    }
    {
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The blanks around the equals sign are part of the test. The block's end closes the file
        // before the next settings object reads it.
        file.write("[Settings]\ngtk-theme-name=Adwaita\ngtk-enable-animations = false\n");
    }
    EXPECT_EQ(PortalAccessibilitySettings::gtkSettingsPath(), ini);
    PortalAccessibilitySettings settings(none);
    EXPECT_TRUE(settings.reduceMotion());
    EXPECT_FALSE(settings.reduceTransparency());
    // Left behind, the file would switch animations off for later tests that read the same folder.
    QFile::remove(ini);
}

TEST(PortalAccessibilityFallback, SettingsIniOutsideItsSectionOrSwitchedOnKeepsAnimations)
{
    const QString file = test::makeTempDir() + QStringLiteral("/settings.ini");
    // Replaces the whole file each time, and the file closes on return, so the check that follows
    // sees just this text.
    auto write = [&](const char* text) {
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text);
    };
    write("[Other]\ngtk-enable-animations=false\n");
    // The key counts in the Settings section alone.
    EXPECT_TRUE(PortalAccessibilitySettings::gtkAnimationsEnabled(file));
    write("[Settings]\ngtk-enable-animations=true\n");
    EXPECT_TRUE(PortalAccessibilitySettings::gtkAnimationsEnabled(file));
    write("[Settings]\ngtk-enable-animations=0\n");
    EXPECT_FALSE(PortalAccessibilitySettings::gtkAnimationsEnabled(file));
    // A missing file leaves animations on.
    EXPECT_TRUE(PortalAccessibilitySettings::gtkAnimationsEnabled(file + QStringLiteral(".missing")));
}

} // namespace
} // namespace mirovane::platform

#include "portal_accessibility_settings_test.moc"
