#pragma once

#include "app/scroll_engine.h"
#include "app/speech_scroll_plan.h"
#include "prompter/model_requests.h"
#include "speech/speech_follower.h"

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace mirovane {

class AppModel;
class PrompterTextLayout;

// The live text of the notch bar. It lays the reading text out at the notch's font size, keeps
// a scroll engine of its own and glides so that the word being read sits in the middle of the
// bar, showing only the next few words; the wheel browses the whole text for a moment. Each
// frame is drawn into a bitmap in device pixels whose edges are blurred and faded out.
// Main thread only.
class NotchSpeechCanvas final : public QWidget {
    Q_OBJECT

public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double frameInterval = 1.0 / 120.0;
    static constexpr double browseHold = 1.5;
    static constexpr double browseSmoothing = 0.12;

    explicit NotchSpeechCanvas(AppModel& model, QWidget* parent = nullptr);
    ~NotchSpeechCanvas() override;

    void setClock(Clock clock);

    // Re-reads the model and the settings, rebuilds the layout when its inputs changed, acts on
    // the model's requests and sets the scroll target.
    void synchronize();
    // One frame of the clock.
    void tick();
    // Hand browsing by `delta` points along the reading direction.
    void scrollManually(double delta);

    // The frame as drawn into the view: the text window at `scale` device pixels per point with
    // its edges blurred and faded; a null image for an empty view.
    QImage renderFrame(double scale);
    // Device pixels per point of the bitmap: the window's, or 2 before there is a window.
    double bitmapScale() const;
    // The width in points over which the text fades out at each side.
    static double fadeWidth(double viewWidth);

    // State, for the view around it and for tests.
    const ScrollEngine& engine() const { return engine_; }
    const PrompterTextLayout* textLayout() const { return textLayout_.get(); }
    const QList<SpeechFollower::Word>& words() const { return words_; }
    double maximum() const { return maximum_; }
    qsizetype visibleEnd() const { return visibleEnd_; }
    bool browsing() const { return browsing_; }
    double manualUntil() const { return manualUntil_; }
    bool horizontal() const { return horizontal_; }
    // The frame clock is armed (only while there is something to glide or a browse to end).
    bool ticking() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void drawText(QPainter& painter) const;
    void requestSynchronize();
    bool clockNeeded() const;
    void updateTicking();
    void scheduleNextTick();
    double now() const;
    double clampTarget(double target) const;

    AppModel& model_;
    ModelRequests requests_;
    std::unique_ptr<PrompterTextLayout> textLayout_;
    QList<SpeechFollower::Word> words_;
    QList<SpeechScrollPlan::Line> lines_;
    QString cachedSource_;
    QString cachedText_;
    double cachedWidth_ = 0;
    double cachedSize_ = 0;
    bool horizontal_ = false;
    ScrollEngine engine_;
    QTimer timer_;
    double lastTick_ = 0;
    double maximum_ = 0;
    qsizetype visibleEnd_ = 0;
    double manualUntil_ = 0;
    bool browsing_ = false;
    double followTarget_ = 0;

    Clock clock_;
    double clockStart_ = 0;
    long long ticksSinceStart_ = 0;
    QTimer syncTimer_;
    QImage bitmap_;
};

} // namespace mirovane
