/*
 * Tests two pure functions with tables: choose() picks a camera mode for a quality setting, and
 * previewSize() works out how large preview pictures should be for a stage. Neither needs a
 * camera.
 */
#include "platform/camera/camera_mode.h"

#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

TEST(CameraModeTest, QualityPicksTheSizeRawFirst)
{
    // The third number is the frame rate, and true at the end marks JPEG. The largest mode runs at
    // 2 frames only, so "high" has to pass it over for 1920 × 1080. No mode is 2160 high, and
    // choose() then gives nothing rather than the nearest one.
    const QList<CameraMode> webcam {
        { 640, 480, 30, 1, false },
        { 1280, 720, 10, 1, false },
        { 1280, 720, 30, 1, true },
        { 1920, 1080, 5, 1, false },
        { 1920, 1080, 30, 1, true },
        { 2592, 1944, 2, 1, false },
    };
    const struct {
        const char* quality;
        std::optional<CameraMode> expected;
    } cases[] = {
        { "high", CameraMode { 1920, 1080, 30, 1, true } }, // largest at 25 fps or more
        { "anything", CameraMode { 1920, 1080, 30, 1, true } },
        { "720", CameraMode { 1280, 720, 30, 1, true } }, // smooth JPEG beats slow raw
        { "1080", CameraMode { 1920, 1080, 30, 1, true } },
        { "2160", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CameraMode::choose(webcam, QLatin1String(c.quality)), c.expected) << c.quality;

    // At equal size and rate raw wins, although JPEG is listed first.
    const QList<CameraMode> both { { 1280, 720, 30, 1, true }, { 1280, 720, 30, 1, false } };
    EXPECT_EQ(CameraMode::choose(both, QStringLiteral("720")), (CameraMode { 1280, 720, 30, 1, false }));
    // No mode reaches 25 frames, so the largest is taken, not the faster one.
    const QList<CameraMode> slow { { 640, 480, 15, 1, false }, { 1600, 1200, 10, 1, false } };
    EXPECT_EQ(CameraMode::choose(slow, QStringLiteral("high")), (CameraMode { 1600, 1200, 10, 1, false }));
    EXPECT_EQ(CameraMode::choose({}, QStringLiteral("high")), std::nullopt);
}

TEST(CameraModeTest, PreviewPicturesJustCoverTheStageAtEvenSizes)
{
    // The larger of the two side ratios sets the scale, then each side is rounded up to an even
    // number. For a stage of 1366 × 700 the width decides: 1366 × 1080 / 1920 is 768.4, which
    // becomes 770. An empty camera or stage gives 2 × 2, so a size is never zero.
    const struct {
        QSize camera;
        QSize stage;
        QSize expected;
    } cases[] = {
        { { 1920, 1080 }, { 1280, 720 }, { 1280, 720 } }, // same shape: exact
        { { 1920, 1080 }, { 1279, 719 }, { 1280, 720 } }, // odd stage: one pixel over, never under
        { { 1920, 1080 }, { 1366, 700 }, { 1366, 770 } }, // wider stage: the height overflows
        { { 1920, 1080 }, { 1000, 1000 }, { 1778, 1000 } }, // square stage: the width overflows
        { { 1920, 1080 }, { 1001, 563 }, { 1002, 564 } }, // 1001 × 563.06: both rounded up
        { { 1280, 720 }, { 1920, 1080 }, { 1280, 720 } }, // never larger than the camera
        { { 1920, 1080 }, {}, { 2, 2 } }, // no stage yet
        { {}, { 1280, 720 }, { 2, 2 } },
    };
    for (const auto& c : cases) {
        const QSize size = CameraMode::previewSize(c.camera, c.stage);
        EXPECT_EQ(size, c.expected) << c.camera.width() << "x" << c.camera.height() << " on " << c.stage.width() << "x"
                                    << c.stage.height();
        EXPECT_EQ(size.width() % 2, 0);
        EXPECT_EQ(size.height() % 2, 0);
    }
}

} // namespace
} // namespace mirovane::platform
