/*
 * Runs MirovaneGlassApp as a user session would and checks what shows from outside: files on disk,
 * icon pixels, top-level windows, menu entries, tray signals and the event loop's exit code. Each
 * window test loads the resources, builds its own app, opens the main window and finds widgets by
 * object name through topLevel(). The notification center, the https handler and the tray
 * availability hook are shared beyond a single app object. A test that replaces the handler or the
 * hook therefore puts it back before it ends.
 */
#include "app/app_model.h"
#include "app/notification_center.h"
#include "app/widgets/mirovane_glass_app.h"
#include "onboarding/onboarding.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

using mirovane::MirovaneGlassApp;

// The bundled icons live in the widgets library's resources.
static void loadResources()
{
    // Q_INIT_RESOURCE must expand outside any namespace, so this helper stands above the anonymous
    // one.
    Q_INIT_RESOURCE(ui);
}

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    // QFile does not create parent directories, so without this step the open below would fail in
    // a fresh temporary directory.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A fatal assertion returns from the enclosing function and needs it to return void. It leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path)
{
    QFile file(path);
    // A missing file and an empty file both give an empty array, which lets the expected column
    // use empty for "no file".
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(BootstrapLibrary, CopiesTheLegacyFileOnlyWhenMirovaneHasNone)
{
    struct Case {
        const char* name;
        bool current;
        bool legacy;
        QByteArray expected; // content of the current file afterwards; empty: no file
    };
    const Case cases[] = {
        { "only legacy: copied", false, true, "legacy" },
        { "both: current kept even though legacy is newer", true, true, "current" },
        { "neither: nothing made", false, false, {} },
        { "only current: untouched", true, false, "current" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = mirovane::test::makeTempDir();
        const QString storage = root + QStringLiteral("/Mirovane");
        const QString legacy = root + QStringLiteral("/Vantriel");
        if (c.current)
            write(storage + QStringLiteral("/library.json"), "current");
        // Written second, so the legacy file is at least as recent as the current one; the row
        // with both shows that age does not decide.
        if (c.legacy)
            write(legacy + QStringLiteral("/library.json"), "legacy");

        const bool copied = MirovaneGlassApp::bootstrapLibrary(storage, legacy);

        // Only the first row expects "legacy", so this one column also gives the expected return
        // value: true there, false in the other three rows.
        EXPECT_EQ(copied, c.expected == "legacy") << "told only when a copy was made";
        EXPECT_EQ(read(storage + QStringLiteral("/library.json")), c.expected);
        // With neither file present, even the storage directory must not appear. With only a
        // legacy file, bootstrapLibrary() has to create that directory itself.
        EXPECT_EQ(QFileInfo::exists(storage), c.current || c.legacy);
        if (c.legacy) {
            // The legacy file must survive with its content: it is copied, not moved.
            EXPECT_EQ(read(legacy + QStringLiteral("/library.json")), "legacy");
        }
    }
}

TEST(TrayIcon, StandsOutOnLightAndDarkPanels)
{
    loadResources();
    const QIcon icon = MirovaneGlassApp::trayIcon();
    ASSERT_FALSE(icon.isNull());
    for (const QColor panel :
        { QColor(Qt::white), QColor(0xf0, 0xf0, 0xf0), QColor(0x30, 0x30, 0x30), QColor(Qt::black) }) {
        SCOPED_TRACE(panel.name().toStdString());
        QImage image(22, 22, QImage::Format_ARGB32);
        image.fill(panel);
        {
            // The inner scope ends the painter before the pixels are read back.
            QPainter painter(&image);
            icon.paint(&painter, image.rect());
        }
        // The share of the icon's area that differs clearly from the panel.
        int covered = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                const double difference = std::abs(pixel.lightnessF() - panel.lightnessF());
                // Lightness runs from 0 to 1. On the 0x30 panel (48 / 255, about 0.19) a pixel
                // counts only above about 0.44; on the 0xf0 panel (about 0.94) only below about
                // 0.69.
                if (difference > 0.25)
                    ++covered;
            }
        }
        // 22 * 22 / 3 is 161 in integer arithmetic, so at least 162 of the 484 pixels must stand
        // out on every panel.
        EXPECT_GT(covered, 22 * 22 / 3);
    }
}

namespace {

// Hidden windows are searched too, so a result says that the window exists, not that it is
// visible. Gives null when no name matches.
QWidget* topLevel(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

} // namespace

TEST(MirovaneGlassAppWindows, TheWelcomeCardOpensOverTheMiddleOfTheMainWindow)
{
    loadResources();
    MirovaneGlassApp app;
    app.openMainWindow();
    // The cast gives null both for a missing window and for one that is no QMainWindow, so the
    // assertion below covers both.
    auto* main = qobject_cast<QMainWindow*>(topLevel(QStringLiteral("main")));
    ASSERT_NE(main, nullptr);
    // Moved before the card opens, so the card has to be placed from the window's current
    // position.
    main->move(40, 30);

    QStringList menus;
    for (QAction* menu : main->menuBar()->actions())
        menus << menu->text();
    // Comparing whole lists also fixes the order and fails on an extra menu.
    EXPECT_EQ(menus, (QStringList { "Datei", "Bearbeiten", "Teleprompter", "Hilfe" }));

    app.openOnboarding();
    QWidget* card = topLevel(QStringLiteral("onboarding"));
    ASSERT_NE(card, nullptr);
    // A widget has no window handle until its native window is created, so this is checked before
    // the handle is used.
    ASSERT_NE(card->windowHandle(), nullptr);
    EXPECT_EQ(card->windowHandle()->transientParent(), main->windowHandle());
    const QPoint offset = card->frameGeometry().center() - main->frameGeometry().center();
    // The Manhattan length is |x| + |y|: an offset of (1, 1) passes and (2, 1) fails. The small
    // allowance leaves room for rounding when a centre falls between pixels.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST(MirovaneGlassAppWindows, TheIntroductionAnswersItsNotification)
{
    loadResources();
    MirovaneGlassApp app;
    // Rules out a card left by an earlier test, which would let the checks below pass without the
    // notification.
    EXPECT_EQ(topLevel(QStringLiteral("onboarding")), nullptr);
    // The main window's hooks answer the notification.
    app.openMainWindow();
    mirovane::NotificationCenter::shared().post(mirovane::Onboarding::openNotification());
    // Looked up without running the event loop, so the card must be opened during post() itself.
    QWidget* card = topLevel(QStringLiteral("onboarding"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
}

namespace {

// Takes web addresses in place of the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls its handler by method name, so this has to be a slot known to the
    // meta-object system; the moc include at the end of the file supplies that data.
    void open(const QUrl& url) { urls.append(url); }
};

QAction* menuItem(QMainWindow* main, const QString& menuTitle, const QString& text)
{
    for (QAction* menu : main->menuBar()->actions()) {
        // Entries without a submenu are skipped here, before the inner loop dereferences menu().
        if (menu->text() != menuTitle || !menu->menu())
            continue;
        for (QAction* item : menu->menu()->actions()) {
            if (item->text() == text)
                return item;
        }
    }
    return nullptr;
}


// Pretends the desktop has a tray host, or has none, for one test.
class TrayHost {
public:
    // The hook is saved in the initialiser list, before the body overwrites it. The replacement
    // captures the flag by value because the parameter is gone once the constructor returns.
    explicit TrayHost(bool available)
        : m_saved(MirovaneGlassApp::trayAvailability())
    {
        MirovaneGlassApp::trayAvailability() = [available] { return available; };
    }
    ~TrayHost() { MirovaneGlassApp::trayAvailability() = m_saved; }

private:
    std::function<bool()> m_saved;
};

} // namespace

TEST(MirovaneGlassAppWindows, TheHandbookSaysWhereItIsWhenNoBrowserTakesIt)
{
    loadResources();
    MirovaneGlassApp app;
    app.openMainWindow();
    auto* main = qobject_cast<QMainWindow*>(topLevel(QStringLiteral("main")));
    ASSERT_NE(main, nullptr);
    QAction* handbook = menuItem(main, QStringLiteral("Hilfe"), QStringLiteral("Mirovane-Handbuch"));
    ASSERT_NE(handbook, nullptr);

    UrlCatcher browser;
    // The handler refers to the local catcher, so it is unset below before the catcher goes out of
    // scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    handbook->trigger();
    EXPECT_EQ(browser.urls, QList<QUrl> { QUrl(QStringLiteral("https://mirovane.app/handbuch/")) });
    EXPECT_FALSE(app.model().error().has_value());

    // A handler that cannot take the address stands for a desktop without any opener.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "missing");
    // UrlCatcher has no slot called "missing", so the call by name finds nothing and the address
    // is not delivered.
    handbook->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(app.model().error().value_or(QString()),
        QStringLiteral("Kein Programm für Webadressen gefunden. Das Handbuch steht unter "
                       "https://mirovane.app/handbuch/"));
}


TEST(MirovaneGlassAppWindows, WithoutATrayHostClosingTheMainWindowQuitsAndSaves)
{
    loadResources();
    // Declared before the app, so the hook is in place when the app is built and is restored only
    // after the app is destroyed.
    const TrayHost none(false);
    MirovaneGlassApp app;
    app.openMainWindow();
    auto* main = topLevel(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(app.tray(), nullptr);
    // Another window stays open, as the settings window may: the main window is not the last
    // window that closes.
    QWidget other;
    other.show();
    bool terminated = false;
    QObject::connect(&app, &MirovaneGlassApp::willTerminate, [&] { terminated = true; });
    const QString library
        = mirovane::test::isolatedRoot() + QStringLiteral("/home/.local/share/Mirovane/library.json");
    // Removed first, so that finding the file afterwards proves it was written on the way out.
    QFile::remove(library);
    // Queued so that the window closes inside exec(), where a request to quit can end the loop.
    QTimer::singleShot(0, main, [main] { main->close(); });
    // If closing does not quit, the loop ends after five seconds with 99 and the comparison with 0
    // fails instead of the test hanging.
    QTimer::singleShot(5000, [] { QApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(QFileInfo::exists(library)) << library.toStdString();
}

TEST(MirovaneGlassAppWindows, WithATrayHostTheClosedWindowStaysReachableByALeftClick)
{
    loadResources();
    const TrayHost shown(true);
    MirovaneGlassApp app;
    app.openMainWindow();
    auto* main = topLevel(QStringLiteral("main"));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(app.tray(), nullptr);
    bool terminated = false;
    QObject::connect(&app, &MirovaneGlassApp::willTerminate, [&] { terminated = true; });
    main->close();
    // Gives queued work, such as a delayed quit, time to run before its absence is checked.
    mirovane::test::spin(100);
    EXPECT_FALSE(terminated);
    EXPECT_FALSE(main->isVisible());
    // The right click's menu leaves the window where it is; the left click brings it back.
    Q_EMIT app.tray()->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(main->isVisible());
    // Emitting the signal stands in for a real click, which would need a desktop panel.
    Q_EMIT app.tray()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(main->isVisible());
}

#include "mirovane_glass_app_test.moc"
