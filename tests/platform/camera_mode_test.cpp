#include "platform/camera/camera_mode.h"

#include <gtest/gtest.h>

namespace mirovane::platform {
namespace {

TEST(CameraModeTest, QualityPicksTheSizeRawFirst)
{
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

    const QList<CameraMode> both { { 1280, 720, 30, 1, true }, { 1280, 720, 30, 1, false } };
    EXPECT_EQ(CameraMode::choose(both, QStringLiteral("720")), (CameraMode { 1280, 720, 30, 1, false }));
    const QList<CameraMode> slow { { 640, 480, 15, 1, false }, { 1600, 1200, 10, 1, false } };
    EXPECT_EQ(CameraMode::choose(slow, QStringLiteral("high")), (CameraMode { 1600, 1200, 10, 1, false }));
    EXPECT_EQ(CameraMode::choose({}, QStringLiteral("high")), std::nullopt);
}

} // namespace
} // namespace mirovane::platform
