#pragma once

#include "model/ring_light_spec.h"
#include "prompter/prompter_controller.h"
#include "prompter/rich_text_runs.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace mirovane {

class AppModel;
class VoiceActivity;

namespace platform {
class WidgetWindow;
}

// The stage's running text: draws the laid-out script with its highlights, reading marker and
// ring light, runs the 120 Hz frame clock while it is shown, and takes the marker drag, clicks,
// the wheel and Escape. All logic lives in its PrompterController; this widget brings it events,
// time and a surface. Main thread.
class PrompterCanvas final : public QWidget {
    Q_OBJECT

public:
    explicit PrompterCanvas(AppModel& model, QWidget* parent = nullptr, RichTextRenderer richRenderer = {});
    ~PrompterCanvas() override;

    // The stage's ring-light geometry (absent while it is off) and whether the text is hidden.
    void setAppearance(const std::optional<RingLightSpec>& ringLight, bool textHidden);
    void setVoiceActivity(const VoiceActivity* voice) { controller_.setVoiceActivity(voice); }

    PrompterController& controller() { return controller_; }
    bool frameClockRunning() const { return clock_.isActive(); }

    // Draws what the canvas shows into an image of the canvas's size, for tests and screenshots.
    QImage renderFrame(double devicePixelRatio = 1.0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleSynchronize();
    void startClock();
    void frame();
    double now() const;

    PrompterController controller_;
    QTimer clock_;
    QElapsedTimer monotonic_;
    double clockStart_ = 0;
    bool synchronizePending_ = false;
    std::shared_ptr<platform::WidgetWindow> window_;
    QImage layer_; // the ring light needs a transparent surface of its own
};

} // namespace mirovane
