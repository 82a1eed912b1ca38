/*
 * Sends the "screenshot" command to the control server and checks which widget ends up in the PNG,
 * what error text comes back and when the picture is taken. The command only schedules the work: a
 * test has to advance the fixture's clock before the file and lastScreenshot() are there. The
 * windows are real top-level widgets whose sizes differ, so the size of the saved image tells
 * which one was picked.
 */
#include "remote/control_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <sys/stat.h>

using namespace mirovane;
using namespace mirovane::test;

namespace {

class WindowCaptureTest : public ControlServerTest {
public:
    void SetUp() override
    {
        ControlServerTest::SetUp();
        handOver();
        folder = makeTempDir();
    }
    void TearDown() override
    {
        // Destroys the widgets before the base class tears down. Left to the member's destructor,
        // they would live until after TearDown has returned.
        windows.clear();
        ControlServerTest::TearDown();
    }

    // The vector keeps ownership, so the returned pointer is valid until TearDown. Further calls
    // do not disturb it, because a growing vector moves the unique_ptrs and not the widgets.
    // Without a parent each widget is a top-level window.
    QWidget* window(const QString& title, QSize size, Qt::WindowFlags flags = {})
    {
        auto widget = std::make_unique<QWidget>(nullptr, flags);
        widget->setWindowTitle(title);
        widget->resize(size);
        widget->show();
        windows.push_back(std::move(widget));
        return windows.back().get();
    }

    // Schedules and runs one capture.
    QString capture(const QString& name, const QString& path, double delay = 0)
    {
        server->execute(QStringLiteral("screenshot"),
            QJsonObject { { QStringLiteral("path"), path }, { QStringLiteral("window"), name },
                { QStringLiteral("delay"), delay } });
        // Still empty right after the command, also on a second capture in the same test, so a new
        // request clears the result of the one before.
        EXPECT_EQ(server->lastScreenshot(), QString());
        // Adds 300 ms to the delay in milliseconds: 0 s becomes 300, 1.5 s would become 1800. The
        // result is then the path on success or a text starting with "Fehler: ".
        clock->advance(qint64(delay * 1000) + 300);
        return server->lastScreenshot();
    }

    QString folder;
    std::vector<std::unique_ptr<QWidget>> windows;
};

} // namespace

TEST_F(WindowCaptureTest, MainFallsBackToTheWindowTitledMirovane)
{
    window(QStringLiteral("Mirovane"), QSize(320, 200));
    const QString path = folder + QStringLiteral("/main.png");
    EXPECT_EQ(capture(QStringLiteral("main"), path), path);
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(320, 200));
    // Hidden files are listed too, so a temporary file left beside the picture would fail here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("main.png") });
}

TEST_F(WindowCaptureTest, NoWindowListsTheVisibleOnes)
{
    // The expected sizes come from the frame geometry, as the error text reports them, and not
    // from the sizes asked for.
    const QRect untitled = window(QString(), QSize(300, 150))->frameGeometry();
    const QRect notes = window(QStringLiteral("Notizen"), QSize(250, 220))->frameGeometry();
    const QString outcome = capture(QStringLiteral("main"), folder + QStringLiteral("/x.png"));
    EXPECT_EQ(outcome,
        QStringLiteral("Fehler: kein Fenster „main“. Sichtbar: (ohne Titel) %1×%2 | Notizen %3×%4")
            .arg(untitled.width())
            .arg(untitled.height())
            .arg(notes.width())
            .arg(notes.height()));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/x.png")));
}

TEST_F(WindowCaptureTest, SettingsAndNamedWindows)
{
    // Neither the tool window nor the one 150 high may stand in for the settings window. Both are
    // 400 wide, so a picture 410 wide can only be the third.
    window(QStringLiteral("Tool"), QSize(400, 400), Qt::Tool);
    window(QStringLiteral("Klein"), QSize(400, 150));
    QWidget* other = window(QStringLiteral("Großes Fenster"), QSize(410, 300));
    const QString path = folder + QStringLiteral("/s.png");
    EXPECT_EQ(capture(QStringLiteral("settings"), path), path);
    EXPECT_EQ(QImage(path).width(), 410);
    other->hide();
    EXPECT_TRUE(
        capture(QStringLiteral("settings"), path).startsWith(QStringLiteral("Fehler: kein Fenster „settings“.")));
    window(QStringLiteral("Mirovane – Einstellungen"), QSize(420, 300));
    // Writes over the picture from the first capture; the new width of 420 proves the file was
    // replaced.
    EXPECT_EQ(capture(QStringLiteral("settings"), path), path);
    EXPECT_EQ(QImage(path).width(), 420);
    // The name is lower case and the title is not, so matching by title ignores case.
    EXPECT_EQ(capture(QStringLiteral("klein"), path), path);
    EXPECT_EQ(QImage(path).height(), 150);
}

TEST_F(WindowCaptureTest, UnsafeTargetsAreRefused)
{
    window(QStringLiteral("Mirovane"), QSize(200, 120));
    const QString elsewhere = folder + QStringLiteral("/elsewhere");
    {
        // The inner scope closes the file, so its content is on disk before the captures run.
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    const QString link = folder + QStringLiteral("/link.png");
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString fifo = folder + QStringLiteral("/fifo.png");
    // Opening a FIFO for writing normally blocks until a reader comes, so a server that just
    // opened the target would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& target :
        { QStringLiteral("relative.png"), link, fifo, folder, folder + QStringLiteral("/missing/x.png") }) {
        EXPECT_TRUE(capture(QStringLiteral("main"), target).startsWith(QStringLiteral("Fehler: ")))
            << target.toStdString();
    }
    // Writing through the link would have replaced this content.
    QFile kept(elsewhere);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
    EXPECT_FALSE(QFile::exists(QStringLiteral("relative.png")));
}

TEST_F(WindowCaptureTest, OverlappingScreenshotsBothCapture)
{
    model->setScreenSharingPrivacyEnabled(true);
    ASSERT_EQ(model->prompterSharingType(), platform::SharingType::none);
    window(QStringLiteral("Mirovane"), QSize(200, 120));
    const QString first = folder + QStringLiteral("/1.png");
    const QString second = folder + QStringLiteral("/2.png");
    // Due at 300 ms. The second request comes at 100 ms and is due at 400, so the steps 100, 199,
    // 1 and 100 stop at 299, 300 and 400.
    server->execute(QStringLiteral("screenshot"),
        QJsonObject { { QStringLiteral("path"), first }, { QStringLiteral("delay"), 0 } });
    clock->advance(100);
    server->execute(QStringLiteral("screenshot"),
        QJsonObject { { QStringLiteral("path"), second }, { QStringLiteral("delay"), 0 } });
    // Hidden from sharing: at least 0.3 s, also with delay 0.
    clock->advance(199);
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(state().value(QStringLiteral("ui")).toObject().value(QStringLiteral("screenshot")).toString(), QString());
    clock->advance(1);
    EXPECT_TRUE(QFile::exists(first));
    clock->advance(100);
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(server->lastScreenshot(), second);
}

TEST_F(WindowCaptureTest, AStringValueIsThePath)
{
    window(QStringLiteral("Mirovane"), QSize(200, 120));
    const QString path = folder + QStringLiteral("/plain.png");
    server->execute(QStringLiteral("screenshot"), QJsonValue(path));
    // A bare string carries no delay, and the picture then comes after 800 ms: nothing at 799, the
    // path one millisecond later.
    clock->advance(799);
    EXPECT_EQ(server->lastScreenshot(), QString());
    clock->advance(1);
    EXPECT_EQ(server->lastScreenshot(), path);
}
