/*
 * Looks at the gallery of glass pieces from inside and from outside. The first test builds the
 * widget in this process and counts its pieces; the others start the real program with --gallery
 * and a file name, then judge it by its exit code, the picture and the folders it leaves behind.
 */
#include "glass_test_support.h"
#include "shell/glass/glass_chip.h"
#include "shell/glass/glass_gallery.h"
#include "shell/glass/glass_segmented.h"
#include "shell/glass/help_hint.h"
#include "shell/glass/large_level_meter.h"
#include "support/test_environment.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace mirovane {
namespace {

TEST(GlassGallery, ShowsEveryPieceInBothColumns)
{
    initGlassResources();
    std::unique_ptr<QWidget> gallery(GlassGallery::create());
    // The unique_ptr owns the gallery; if closing deleted it too, it would be freed twice.
    gallery->setAttribute(Qt::WA_DeleteOnClose, false);
    const QList<GlassChip*> chips = gallery->findChildren<GlassChip*>();
    EXPECT_EQ(chips.size(), 8); // four states, two columns
    const QList<HelpHint*> hints = gallery->findChildren<HelpHint*>();
    ASSERT_EQ(hints.size(), 4);
    int hidden = 0;
    // isHidden() reports only an explicit hide, so it works although the gallery is not shown
    // here; isVisible() would be false for all four.
    for (const HelpHint* hint : hints)
        hidden += hint->isHidden() ? 1 : 0;
    EXPECT_EQ(hidden, 2); // one hint with hints off per column
    EXPECT_EQ(gallery->findChildren<LargeLevelMeter*>().size(), 2 * (7 + 3));
    EXPECT_EQ(gallery->findChildren<GlassSegmented*>().size(), 2 * 5);
}

TEST(GlassGallery, WritesItsPictureAndEndsWithoutOpeningTheLibrary)
{
    const QString root = test::makeTempDir(QStringLiteral("gallery"));
    const QString file = root + QStringLiteral("/gallery.png");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // HOME and the XDG folders point into the fresh temporary folder, so any library the program
    // opened would appear there and not among the user's own files.
    environment.insert(QStringLiteral("HOME"), root);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MIROVANE_BINARY), { QStringLiteral("--gallery"), file });
    // Also false when the program could not be started, which ends the test before its exit code
    // is read.
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QImage picture(file);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 800);
    EXPECT_GT(picture.height(), 800);
    // Neither folder may exist: drawing the picture must not create data or settings.
    EXPECT_FALSE(QDir(root + QStringLiteral("/data/Mirovane")).exists());
    EXPECT_FALSE(QDir(root + QStringLiteral("/config/Mirovane")).exists());
}

TEST(GlassGallery, ReportsAPictureItCannotWrite)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    // The folders above x.png do not exist, so saving fails and the program has to say so with
    // exit code 1.
    process.start(QStringLiteral(MIROVANE_BINARY),
        { QStringLiteral("--gallery"), test::makeTempDir() + QStringLiteral("/missing/folder/x.png") });
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
}

} // namespace
} // namespace mirovane
