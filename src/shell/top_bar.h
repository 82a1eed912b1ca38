#pragma once

#include <QPointer>
#include <QWidget>

namespace mirovane {

class AppModel;
class FixedText;
class GlassIconButton;
class GlassUIState;

// The row of window-level switches along the top of the main window: scripts, title, prompter
// text, editing, inspector, full screen and settings. A press on its empty area moves the window.
class TopBar : public QWidget {
    Q_OBJECT

public:
    TopBar(AppModel& model, GlassUIState& ui, QWidget* parent = nullptr);

    // "scripts", "text", "edit", "inspector", "fullscreen", "settings"
    GlassIconButton* button(const QString& name) const;
    QString subtitle() const;

Q_SIGNALS:
    void fullScreenRequested();
    void settingsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();

    AppModel& m_model;
    GlassUIState& m_ui;
    QPointer<GlassIconButton> m_scripts;
    QPointer<GlassIconButton> m_text;
    QPointer<GlassIconButton> m_edit;
    QPointer<GlassIconButton> m_inspector;
    QPointer<GlassIconButton> m_fullScreen;
    QPointer<GlassIconButton> m_settings;
    QPointer<FixedText> m_title;
};

} // namespace mirovane
