/*
 * Checks what the main window does with a library file that cannot be read: it tells the user,
 * blocks saving and leaves the file's bytes alone through to termination. Each test makes its own
 * temporary folder and builds a whole Shell over it, so that loading happens in the model's
 * constructor and the alert follows once the window is shown. A second test shows that a folder
 * without trouble brings no alert.
 */
#include "app/app_model.h"
#include "app/glass_ui_state.h"
#include "app/window_placement.h"
#include "fakes/fake_defaults.h"
#include "model/inbox_importer.h"
#include "model/library_file.h"
#include "shell/main_window.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace mirovane;
using namespace std::chrono_literals;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion leaves only this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QMessageBox* visibleAlert(const QWidget& window)
{
    for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

// The order of the members matters: the window refers to all the others, so it is built last and
// destroyed first.
struct Shell {
    explicit Shell(const QString& folder)
        : model(folder, AppModel::Timing { 50ms, 20ms })
        , ui(defaults)
        , placement(defaults)
        , window(model, ui, defaults, placement)
    {
    }
    test::FakeDefaults defaults;
    AppModel model;
    GlassUIState ui;
    WindowPlacement placement;
    MainWindow window;
};

} // namespace

TEST(MainWindowStorage, ALibraryThatFailedToLoadIsShownAtOnceAndStaysUntouched)
{
    const QString folder = test::makeTempDir();
    const QString path = folder + QStringLiteral("/library.json");
    Library library;
    library.scripts.append({ QUuid::createUuid(), QStringLiteral("Rede"), QStringLiteral("Guten Abend"), {} });
    const QByteArray whole = LibraryFile::encode(library);
    // Half of the encoded library is left, so decoding has to fail on a file that does exist.
    writeBytes(path, whole.left(whole.size() / 2));
    const QByteArray before = readBytes(path);

    Shell shell(folder);
    // The load has failed by now, but the alert waits for the window.
    EXPECT_EQ(visibleAlert(shell.window), nullptr);
    shell.window.show();
    ASSERT_TRUE(test::spinUntil([&] { return visibleAlert(shell.window) != nullptr; }, 2000));
    QMessageBox* alert = visibleAlert(shell.window);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Hinweis"));
    EXPECT_TRUE(alert->text().contains(path)) << alert->text().toStdString();
    EXPECT_EQ(shell.model.storageMessage(), QStringLiteral("Speichern gesperrt: Bibliothek prüfen"));

    // A script dropped meanwhile waits in the inbox: nothing could keep it.
    const QString dropped = folder + QStringLiteral("/Inbox/rede.md");
    writeBytes(dropped, "# Neu\n\nText");
    // Called directly, so that the import has been tried by the next line.
    InboxImporter::shared().importPending();
    EXPECT_TRUE(QFileInfo::exists(dropped));
    EXPECT_EQ(shell.model.storageMessage(), QStringLiteral("Speichern gesperrt: Bibliothek prüfen"));

    ASSERT_EQ(alert->buttons().size(), 1);
    alert->buttons().first()->click();
    EXPECT_TRUE(test::spinUntil([&] { return !shell.model.error().has_value(); }, 2000));

    // Termination would otherwise save, and saving here would replace the damaged file with an
    // empty library.
    shell.window.applicationWillTerminate();
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(QFileInfo::exists(dropped));
}

TEST(MainWindowStorage, AReadableLibraryShowsNoAlert)
{
    const QString folder = test::makeTempDir();
    Shell shell(folder);
    shell.window.show();
    // The absence of an alert cannot be waited for, so a fixed time has to pass.
    test::spin(100);
    EXPECT_EQ(visibleAlert(shell.window), nullptr);
    EXPECT_FALSE(shell.model.error().has_value());
}
