/*
 * Chooses which of a camera's offered modes to run and how large its preview pictures should be.
 * Both functions work on their arguments alone: choose() first settles on a size and then ranks
 * the modes of that size, while previewSize() scales the camera's picture to the stage.
 */
#include "platform/camera/camera_mode.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace mirovane::platform {

namespace {

// The small slack keeps a rate that rounds to just under 25 among the smooth ones; 24000/1001,
// about 23.98, stays out.
constexpr double kSmoothFps = 25.0 - 1e-6;

// Better modes compare greater: smooth first, then raw, then the rate.
auto rank(const CameraMode& mode)
{
    // Tuples compare from the left: JPEG at 30 fps beats raw at 5 fps, but raw at 25 beats JPEG at
    // 60.
    return std::make_tuple(mode.fps() >= kSmoothFps, !mode.jpeg, mode.fps());
}

} // namespace

std::optional<CameraMode> CameraMode::choose(const QList<CameraMode>& offered, const QString& quality)
{
    int width = 0;
    int height = 0;
    if (quality == QStringLiteral("720")) {
        width = 1280;
        height = 720;
    } else if (quality == QStringLiteral("1080")) {
        width = 1920;
        height = 1080;
    } else if (quality == QStringLiteral("2160")) {
        width = 3840;
        height = 2160;
    } else {
        // The largest size among the smooth modes; without any, the largest of all.
        const bool anySmooth
            = std::any_of(offered.begin(), offered.end(), [](const CameraMode& m) { return m.fps() >= kSmoothFps; });
        qint64 best = -1;
        for (const CameraMode& mode : offered) {
            if (anySmooth && mode.fps() < kSmoothFps)
                continue;
            const qint64 area = qint64(mode.width) * mode.height;
            if (area > best) {
                best = area;
                width = mode.width;
                height = mode.height;
            }
        }
    }
    std::optional<CameraMode> chosen;
    for (const CameraMode& mode : offered) {
        if (mode.width != width || mode.height != height)
            continue;
        // Among equals the first one offered stays. An empty list leaves nothing chosen.
        if (!chosen || rank(mode) > rank(*chosen))
            chosen = mode;
    }
    return chosen;
}

QSize CameraMode::previewSize(QSize camera, QSize stage)
{
    if (camera.isEmpty())
        return { 2, 2 };
    // No stage yet: the smallest pictures, which nobody sees.
    const double scale = std::clamp(
        std::max(double(stage.width()) / camera.width(), double(stage.height()) / camera.height()), 0.0, 1.0);
    // A 1920x1080 camera on a 1000x500 stage scales by 0.5208: the width becomes 1000, the height
    // 562.5 and so 564. The 1e-9 keeps rounding noise from turning an exact 1000 into 1002.
    const auto even
        = [scale](int side) { return std::clamp(int(std::ceil(side * scale / 2 - 1e-9)) * 2, 2, std::max(2, side)); };
    return { even(camera.width()), even(camera.height()) };
}

} // namespace mirovane::platform
