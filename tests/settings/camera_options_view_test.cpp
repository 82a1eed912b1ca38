/*
 * Tests the camera options panel against a fake camera that records its calls and a model that
 * holds the mirror and flip settings. Changes are made from both sides: through the panel's
 * controls, and directly on the camera or the library, with the panel expected to follow. Opening
 * the panel must not alter a stored value.
 */
#include "settings/camera_options_view.h"
#include "settings/panel_fixture.h"
#include "shell/glass/help_hint.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>

namespace mirovane::test {
namespace {

class CameraPanel : public PanelFixture { };

TEST_F(CameraPanel, AQualityChangeRestartsARunningCameraOnce)
{
    struct Case {
        bool enabled;
        int restarts;
    };
    for (const Case c : { Case { true, 1 }, Case { false, 0 } }) {
        camera.setQuality(QStringLiteral("high"));
        camera.updateEnabled(c.enabled);
        // Drops the calls made by the set-up. The panel is built after this, so the total below
        // would also reveal a call made by its constructor.
        camera.calls.clear();
        CameraOptionsView panel(model, &camera);
        choose(panel.qualityPicker(), QStringLiteral("2160"));
        EXPECT_EQ(camera.quality(), "2160");
        EXPECT_EQ(defaults.value(QStringLiteral("recordingResolution")).toString(), "2160");
        EXPECT_EQ(camera.calls.count(QStringLiteral("enable")), c.restarts) << c.enabled;
        EXPECT_EQ(camera.calls.size(), c.restarts);
        // A change from elsewhere counts the same; the same value again is no change.
        camera.setQuality(QStringLiteral("720"));
        camera.setQuality(QStringLiteral("720"));
        EXPECT_EQ(panel.qualityPicker()->currentText(), "720p");
        // Picking 2160 and setting 720 are two changes, and the repeated 720 adds none: 2 × 1 for
        // the running camera, 2 × 0 for the one switched off.
        EXPECT_EQ(camera.calls.count(QStringLiteral("enable")), 2 * c.restarts);
    }
}

TEST_F(CameraPanel, AForeignQualityLeavesThePickerUnselected)
{
    camera.setQuality(QStringLiteral("480"));
    CameraOptionsView panel(model, &camera);
    // 480 has no row, so nothing is selected, and building the panel does not replace the value
    // with one that has.
    EXPECT_EQ(panel.qualityPicker()->currentIndex(), -1);
    EXPECT_EQ(camera.quality(), "480");
    EXPECT_EQ(panel.findChild<QScrollArea*>()->size(), QSize(380, 270));
}

TEST_F(CameraPanel, BusyLocksOnlyTheResolution)
{
    CameraOptionsView panel(model, &camera);
    camera.beginRecording();
    EXPECT_FALSE(panel.qualityPicker()->isEnabled());
    EXPECT_TRUE(panel.mirrorSwitch()->isEnabled());
    // Compares with the value read here, so the test does not depend on the default.
    const bool mirrored = model.settings().mirrorCamera;
    panel.mirrorSwitch()->click();
    EXPECT_EQ(model.settings().mirrorCamera, !mirrored);
    panel.flipSwitch()->click();
    EXPECT_TRUE(model.settings().flipCamera);
    EXPECT_EQ(model.storageMessage(), QStringLiteral("Änderungen werden gespeichert …"));
    // The end of the recording unlocks the picker in the open panel, with no rebuild.
    camera.finishFile();
    EXPECT_TRUE(panel.qualityPicker()->isEnabled());

    camera.updateMessage(QStringLiteral("Kamera läuft"));
    EXPECT_EQ(panel.messageText()->text(), "Kamera läuft");
    // The library's value shows without being written back.
    settings([](PrompterSettings& s) { s.mirrorCamera = false; });
    EXPECT_FALSE(panel.mirrorSwitch()->isChecked());
}

TEST_F(CameraPanel, WithoutHelpHintsNoSymbolShows)
{
    defaults.set(HelpHint::key, false);
    CameraOptionsView panel(model, &camera);
    // Needed for the check to mean anything: isVisible() is false for every child of a window that
    // is not shown.
    panel.show();
    for (HelpHint* hint : panel.findChildren<HelpHint*>())
        EXPECT_FALSE(hint->isVisible());
}

} // namespace
} // namespace mirovane::test
