/*
 * Follows the option panels from the factory function over the studio bar to the host that owns
 * the bar. The factory picks the panel type by popover and passes video and busy on to the
 * recording panel. The bar asks its factory again at each opening, so a panel gets the state of
 * that moment, and the host has to equip every bar it creates, including the one made when the
 * edge changes.
 */
#include "app/glass_ui_state.h"
#include "settings/camera_options_view.h"
#include "settings/microphone_options_view.h"
#include "settings/option_panels.h"
#include "settings/panel_fixture.h"
#include "settings/recording_options_popover.h"
#include "settings/speech_options_view.h"
#include "shell/studio_bar_host.h"
#include "shell/studio_bar_view.h"
#include "shell/tour_anchors.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace mirovane::test {
namespace {

using Popover = StudioBarView::Popover;

class OptionPanels : public PanelFixture { };

TEST_F(OptionPanels, TheFactoryMakesEachPopoversPanel)
{
    // Made without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<QWidget> camera1(
        makeStudioPanel(Popover::camera, model, &camera, voice, &audio, true, false, nullptr, devices()));
    EXPECT_NE(qobject_cast<CameraOptionsView*>(camera1.get()), nullptr);
    std::unique_ptr<QWidget> microphone(
        makeStudioPanel(Popover::microphone, model, &camera, voice, &audio, true, false, nullptr, devices()));
    EXPECT_NE(qobject_cast<MicrophoneOptionsView*>(microphone.get()), nullptr);
    std::unique_ptr<QWidget> speech(
        makeStudioPanel(Popover::speech, model, &camera, voice, &audio, true, false, nullptr, devices()));
    EXPECT_NE(qobject_cast<SpeechOptionsView*>(speech.get()), nullptr);
    // Here video is false and busy is true: the panel takes the audio side, and its stack is
    // disabled while busy.
    std::unique_ptr<QWidget> recording(
        makeStudioPanel(Popover::recording, model, &camera, voice, &audio, false, true, nullptr, devices()));
    auto* popover = qobject_cast<RecordingOptionsPopover*>(recording.get());
    ASSERT_NE(popover, nullptr);
    EXPECT_FALSE(popover->video());
    EXPECT_FALSE(popover->stack()->isEnabled());
}

TEST_F(OptionPanels, TheBarBuildsARecordingPanelForEachOpening)
{
    StudioBarView bar(model, &camera, voice, &audio, defaults, false);
    QList<bool> videos;
    bar.setPanelFactory([&](Popover which, QWidget* parent) {
        // Read inside the factory and not before it, because the state may change between two
        // openings.
        const RecordingClusterState state = bar.recordingState();
        videos.append(state.video);
        return makeStudioPanel(which, model, &camera, voice, &audio, state.video, state.busy, parent, devices());
    });
    bar.setPopoverShown(Popover::recording, true);
    bar.setPopoverShown(Popover::recording, false);
    camera.updateEnabled(true);
    bar.setPopoverShown(Popover::recording, true);
    bar.setPopoverShown(Popover::recording, false);
    // The camera stays on, yet the third panel is made without video: the chosen mode outweighs
    // the camera.
    bar.setRecordingMode(QStringLiteral("audio"));
    bar.setPopoverShown(Popover::recording, true);
    EXPECT_EQ(videos, (QList<bool> { false, true, false }));
    // Runs pending deferred deletions now, while the controllers the panels refer to still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OptionPanels, TheHostGivesEachNewBarThePanels)
{
    QWidget stage;
    stage.resize(1200, 800);
    GlassUIState ui(defaults);
    StudioBarHost host(&stage, model, ui, defaults);
    // The controllers are handed over once; the bar created later has to receive them from the
    // host.
    host.setControllers(&camera, voice, &audio);
    // The bar is fetched from the host each time and not kept in a variable, since a change of
    // edge replaces it.
    host.bar()->setPopoverShown(Popover::camera, true);
    EXPECT_NE(host.bar()->findChild<CameraOptionsView*>(), nullptr);
    host.bar()->setPopoverShown(Popover::camera, false);
    host.bar()->setRecordingMode(QStringLiteral("audio"));
    host.bar()->setPopoverShown(Popover::recording, true);
    auto* recording = host.bar()->findChild<RecordingOptionsPopover*>();
    ASSERT_NE(recording, nullptr);
    EXPECT_FALSE(recording->video());

    ui.setStudioEdge(StudioEdge::left); // a rail: a new bar
    host.bar()->setPopoverShown(Popover::microphone, true);
    EXPECT_NE(host.bar()->findChild<MicrophoneOptionsView*>(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace mirovane::test
