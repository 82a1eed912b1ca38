/*
 * Checks how two previews share one frame source: the one created last becomes the holder, and
 * from then on only its stage's size reaches the camera backend. The fake backend logs its calls
 * as strings, from which the test reads the requested sizes. Destroying the older preview must
 * leave the holder alone, and destroying the newer one must clear it.
 */
#include "app/app_model.h"
#include "capture/camera_controller.h"
#include "capture/camera_frame_source.h"
#include "capture/widgets/camera_preview.h"
#include "fakes/fake_camera_backend.h"
#include "prompter/widgets/stage_background.h"
#include "support/event_loop.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>
#include <memory>

namespace mirovane {
namespace {

TEST(CameraPreviewTest, TheNewestPreviewHoldsTheFramesAndAsksForItsSize)
{
    auto backend = std::make_shared<test::FakeCameraBackend>();
    CameraController::Services services;
    services.backend = backend;
    CameraController camera(services);
    AppModel model(test::makeTempDir());
    StageBackground first(model);
    StageBackground second(model);
    first.resize(800, 450);
    second.resize(1280, 720);
    first.show();
    second.show();

    auto older = std::make_unique<CameraPreview>(camera.frames(), first);
    EXPECT_EQ(camera.frames().holder(), older.get());
    auto newer = std::make_unique<CameraPreview>(camera.frames(), second);
    EXPECT_EQ(camera.frames().holder(), newer.get());

    // The old preview going leaves the picture with the new one.
    older.reset();
    EXPECT_EQ(camera.frames().holder(), newer.get());
    second.resize(1024, 576);
    first.resize(640, 360); // no longer its picture
    EXPECT_TRUE(test::spinUntil([&] { return backend->calls().contains(QStringLiteral("preview:1024x576")); }));
    // The whole list is compared in order, so a preview:640x360 entry from the older preview's
    // stage would fail here, as would a repeated request.
    EXPECT_EQ(backend->calls().filter(QStringLiteral("preview:")),
        (QStringList { QStringLiteral("preview:800x450"), QStringLiteral("preview:1280x720"),
            QStringLiteral("preview:1024x576") }));
    newer.reset();
    EXPECT_EQ(camera.frames().holder(), nullptr);
}

} // namespace
} // namespace mirovane
