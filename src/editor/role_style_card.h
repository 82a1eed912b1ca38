#pragma once

#include "model/prompter_settings.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QSlider;

namespace mirovane {

class AppModel;
class ColourWell;

// One role's style (stage directions or headings) with a live sample line. Every control writes
// straight into the library's settings; everything shown is read back from them.
class RoleStyleCard : public QWidget {
    Q_OBJECT
public:
    using Field = ScriptRoleStyle PrompterSettings::*;

    RoleStyleCard(
        AppModel& model, const QString& title, const QString& example, Field field, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    ScriptRoleStyle style() const;
    // Puts back the role's defaults in one write: the stage-direction ones for "Regiehinweise".
    void reset();
    // round(value × 100) followed by " %".
    static QString percent(double value);
    // The sample's font size: 15 × scale, unclamped.
    static double sampleSize(double scale);

    QLabel* sizeValue() const { return m_sizeValue; }
    QLabel* backgroundValue() const { return m_backgroundValue; }
    ColourWell* colourWell() const { return m_colour; }
    QSlider* scaleSlider() const { return m_scale; }
    QSlider* backgroundSlider() const { return m_background; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void write(const std::function<void(ScriptRoleStyle&)>& change);
    void refresh();

    AppModel& m_model;
    QString m_title;
    Field m_field;
    QWidget* m_sample = nullptr;
    ColourWell* m_colour = nullptr;
    QLabel* m_sizeValue = nullptr;
    QSlider* m_scale = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QLabel* m_backgroundValue = nullptr;
    QSlider* m_background = nullptr;
};

// The content of the "Textarten gestalten" popover: both role cards and a note.
class ScriptStyleControls : public QWidget {
    Q_OBJECT
public:
    explicit ScriptStyleControls(AppModel& model, QWidget* parent = nullptr);
    RoleStyleCard* noteCard() const { return m_note; }
    RoleStyleCard* headingCard() const { return m_heading; }

private:
    RoleStyleCard* m_note = nullptr;
    RoleStyleCard* m_heading = nullptr;
};

} // namespace mirovane
