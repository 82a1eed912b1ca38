/*
 * Turns the wheel over the sliders and the picker of the speech and microphone panels and checks
 * that no stored value changes. Both panels share one model, so a single snapshot of the settings
 * taken beforehand serves all controls. Where a panel is tall enough to scroll, the wheel has to
 * move it instead.
 */
#include "settings/microphone_options_view.h"
#include "settings/panel_fixture.h"
#include "settings/speech_options_view.h"
#include "shell/glass/setting_slider.h"
#include "support/wheel.h"

#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <functional>

namespace mirovane::test {
namespace {

class PanelWheel : public PanelFixture { };

// What the wheel could change in the speech settings.
struct Stored {
    double sensitivity;
    int lead;
    double smoothing;
    QString backend;
    // The defaulted comparison covers each field, so a value added here is checked without further
    // code.
    bool operator==(const Stored&) const = default;
};

Stored stored(const PrompterSettings& s)
{
    return { s.speechSensitivity, s.speechLeadWords, s.speechScrollSmoothing, s.speechBackend };
}

TEST_F(PanelWheel, ScrollingAPanelPastItsControlsLeavesTheirValues)
{
    settings([](PrompterSettings& s) {
        s.speechBackend = QStringLiteral("nemotron");
        s.speechSensitivity = 0.5;
    });
    SpeechOptionsView speech(model, voice);
    MicrophoneOptionsView microphone(model, voice, &camera, &audio, devices());
    // Functions instead of pointers: each control is looked up only when its turn comes, after the
    // panels are shown.
    const std::pair<const char*, std::function<QWidget*()>> controls[] = {
        { "speech Empfindlichkeit", [&] { return speech.sensitivitySlider()->slider(); } },
        { "speech Vor-/Nachlauf", [&] { return speech.leadSlider(); } },
        { "speech Glättung", [&] { return speech.smoothingSlider(); } },
        { "speech Erkennung", [&] { return speech.backendPicker(); } },
        { "microphone Sprach-Schwelle", [&] { return microphone.sensitivitySlider()->slider(); } },
    };
    speech.show();
    microphone.show();
    const Stored before = stored(model.settings());
    for (const auto& [name, control] : controls) {
        QWidget* target = control();
        QScrollBar* bar = target->window()->findChild<QScrollArea*>()->verticalScrollBar();
        // Back to the top, so that any movement comes from this control's three turns.
        bar->setValue(0);
        for (int i = 0; i < 3; ++i)
            turnWheel(target);
        EXPECT_EQ(stored(model.settings()), before) << name;
        // A panel that fits completely has a maximum of 0 and cannot scroll, so only the values
        // are checked there.
        if (bar->maximum() > 0) {
            EXPECT_GT(bar->value(), 0) << name << ": the panel scrolls instead";
        }
    }
}

} // namespace
} // namespace mirovane::test
