#pragma once

#include "model/wheel_mode.h"
#include "settings/settings_form.h"
#include "settings/settings_owners.h"


class QCheckBox;
class QRadioButton;
class QSlider;

namespace mirovane {

// The "Mausrad" tab: what the wheel does over the reading card, how wheel scrolling feels, and
// whether the side buttons change chapters. Every control writes the settings record; showing a
// value never writes it back, so a stored value outside a slider's range stays until the
// slider is moved. Main thread.
class WheelTab : public SettingsForm {
    Q_OBJECT
public:
    // The sliders run in this many steps over their range.
    static constexpr int kSliderSteps = 1000;
    static int sliderPosition(double value, double minimum, double maximum);
    static double sliderValue(int position, double minimum, double maximum);

    static constexpr double kSmoothingMinimum = 0.05;
    static constexpr double kSmoothingMaximum = 0.8;
    static constexpr double kSensitivityMinimum = 0.2;
    static constexpr double kSensitivityMaximum = 3.0;

    explicit WheelTab(const SettingsOwners& owners, QWidget* parent = nullptr);

private:
    void showSettings();

    SettingsOwners m_owners;
    QList<QRadioButton*> m_modes;
    QCheckBox* m_smoothScrolling;
    QWidget* m_smoothingRow;
    QSlider* m_smoothing;
    QSlider* m_sensitivity;
    QCheckBox* m_invert;
    QCheckBox* m_chapterButtons;
    QCheckBox* m_reverseChapterButtons;
};

} // namespace mirovane
