#pragma once

#include "app/app_model.h"
#include "fakes/fake_platform_window.h"
#include "prompter/notch_control.h"

#include <QList>
#include <memory>

namespace mirovane::test {

// A notch controller that stores the switch like the real one and offers a panel on demand.
class FakeNotchControl final : public NotchControl {
public:
    QList<bool> switches;
    std::unique_ptr<FakePlatformWindow> panelWindow; // none until a test creates it

    void setEnabled(bool enabled, AppModel& model) override
    {
        switches.append(enabled);
        model.updateSettings([&](PrompterSettings& settings) { settings.notchEnabled = enabled; });
        model.scheduleSave();
    }
    platform::PlatformWindow* panel() override { return panelWindow.get(); }
};

} // namespace mirovane::test
