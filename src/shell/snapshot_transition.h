#pragma once

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class QVariantAnimation;

namespace mirovane {

// How a layer looks at one moment of a transition: scaled around its centre, faded, moved.
struct TransitionLook {
    double scale = 1;
    double opacity = 1;
    QPointF offset;

    bool operator==(const TransitionLook&) const = default;
};

namespace transition {
// The house approximation of a critically damped spring: OutCubic on t in [0, 1].
double eased(double t);
// `from` at t = 0, `to` at t = 1, eased in between.
TransitionLook lookAt(const TransitionLook& from, const TransitionLook& to, double t);

// A layer that grows from 0.98 of its size around its centre while it fades in, and the reverse.
inline constexpr double enterScale = 0.98;
TransitionLook hiddenScaled();
// A layer that comes in from (or goes out to) `away` while fading.
TransitionLook hiddenMoved(QPointF away);
TransitionLook shown();
} // namespace transition

// Plays a transition between layers that stand still meanwhile: it paints pictures taken once
// (QWidget::grab) instead of the widgets, so a frame costs one picture per layer and the real
// widgets are neither laid out nor painted while it runs. The incoming widget is held back
// meanwhile (holdBack); the overlay takes no input and deletes itself when it ends.
class SnapshotTransition : public QWidget {
    Q_OBJECT

public:
    SnapshotTransition(QWidget* parent, int durationMs);
    // A picture of the widget as it looks now, like QWidget::grab.
    static QImage picture(QWidget* widget);
    ~SnapshotTransition() override;

    // `frame` in the parent's coordinates, where the widget stood or will stand.
    void addLayer(QImage picture, const QRect& frame, const TransitionLook& from, const TransitionLook& to);
    // The picture of `source` is taken with the first frame after `start`: a layer that starts
    // unseen need not hold up the switch that made it.
    void addLayer(QWidget* source, const QRect& frame, const TransitionLook& from, const TransitionLook& to);
    // Hides `incoming`, and so keeps it out of reach of input, until the pictures have played;
    // it is laid out first, while still shown, as a hidden widget's layout waits.
    void holdBack(QWidget* incoming);
    void start();
    // Takes the pictures still to take now; the first frame does it otherwise.
    void takePictures();
    // Jumps to the end: `finished` is emitted now, and the overlay goes.
    void finish();

    // Linear time in [0, 1]; the easing is applied when painting.
    void setProgress(double t);
    double progress() const { return m_progress; }
    TransitionLook layerLook(int index) const;
    int durationMs() const { return m_duration; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layer {
        QImage picture;
        QPointer<QWidget> source;
        QRect frame;
        TransitionLook from;
        TransitionLook to;
        QImage scaled; // the picture at this frame's scale, in its top left
    };
    QRect paintedRect(const Layer& layer, const TransitionLook& look) const;

    std::vector<Layer> m_layers;
    QVariantAnimation* m_clock = nullptr;
    int m_duration;
    double m_progress = 0;
    bool m_done = false;
};

} // namespace mirovane
