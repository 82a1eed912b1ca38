#pragma once

#include <QImage>
#include <QWidget>

namespace mirovane {

// The continuous microphone meter: a gradient bar from −48 to 0 dBFS with 16 ticks, a peak-hold
// marker and a clip lamp; in full form a dBFS scale below it. Compact (the microphone chip): the
// bar 10 high, a 6-point lamp, no scale. Passive: it shows what setLevels() gives and keeps no
// timers. The gradient, ticks, lamp and scale labels are drawn once per size; a change that alters
// no pixel paints nothing, any other repaints only this widget, with no layout pass.
class LargeLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit LargeLevelMeter(bool compact = false, QWidget* parent = nullptr);

    void setLevels(double peak, double hold, bool clipping, bool active);

    bool isCompact() const { return m_compact; }
    void setCompact(bool compact);

    // Geometry in points for a meter of `width`.
    struct Geometry {
        double barHeight;
        double trailingInset;
        double lampSize;
        double lampShift;
        double barWidth; // W
        QRectF bar;
        QRectF lamp;
        double height; // the whole meter
    };
    static Geometry geometry(double width, bool compact);

    // What is drawn, in device pixels of the bar.
    struct Look {
        int fillPixels = 0;
        int markerPixel = -1; // −1: no marker
        bool lamp = false;
        bool operator==(const Look&) const = default;
    };
    static Look lookFor(double peak, double hold, bool clipping, bool active, double barWidth, double ratio);
    Look look() const { return m_look; }

    // "‹n› dBFS" or "Aus".
    QString accessibleValue() const;

    // The scale's labels and where their centres lie along a bar of `barWidth`.
    static QList<int> scaleValues();
    static QString scaleLabel(int value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void prepare();

    bool m_compact;
    double m_peak = -90;
    double m_hold = -90;
    bool m_clipping = false;
    bool m_active = false;
    Look m_look;
    // Made on resize: everything that never moves (dim bar with ticks, dim lamp, scale), the
    // bar fully lit with its ticks, and the red lamp.
    QImage m_background;
    QImage m_lit;
    QImage m_lamp;
    QSize m_preparedSize;
    double m_preparedRatio = 0;
};

} // namespace mirovane
