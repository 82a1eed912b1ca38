#pragma once

#include "settings/notch_width_draft.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace mirovane {

class AppModel;

// The notch bar's options: every field of the notch settings and the switch of the bar itself.
// The controls write straight into the model's library (which schedules the save), except the
// width, which is stored only when a drag of its slider ends. The inspector's "Notch" tab shows it.
class NotchOptionsView final : public QWidget {
    Q_OBJECT

public:
    explicit NotchOptionsView(AppModel& model, QWidget* parent = nullptr);

    double widthDraft() const { return draft_.value(); }
    bool editingWidth() const { return draft_.dragging(); }

    QCheckBox* enabledSwitch() const { return enabled_; }
    QCheckBox* alwaysExpandedSwitch() const { return alwaysExpanded_; }
    QSlider* hoverDelaySlider() const { return hoverDelay_; }
    QCheckBox* preferNotchScreenSwitch() const { return preferNotchScreen_; }
    QComboBox* directionPicker() const { return direction_; }
    QSlider* widthSlider() const { return width_; }
    QLabel* widthText() const { return widthText_; }
    QSpinBox* lineStepper() const { return lines_; }
    QSlider* fontSizeSlider() const { return fontSize_; }
    QSpinBox* wordStepper() const { return words_; }

private:
    void showSettings();
    void storeWidth();

    AppModel& model_;
    NotchWidthDraft draft_;
    bool showing_ = false;

    QCheckBox* enabled_ = nullptr;
    QCheckBox* alwaysExpanded_ = nullptr;
    QWidget* hoverRow_ = nullptr;
    QSlider* hoverDelay_ = nullptr;
    QLabel* hoverText_ = nullptr;
    QCheckBox* preferNotchScreen_ = nullptr;
    QComboBox* direction_ = nullptr;
    QSlider* width_ = nullptr;
    QLabel* widthText_ = nullptr;
    QSpinBox* lines_ = nullptr;
    QSlider* fontSize_ = nullptr;
    QSpinBox* words_ = nullptr;
};

} // namespace mirovane
