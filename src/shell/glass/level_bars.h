#pragma once

#include <QImage>
#include <QWidget>

namespace mirovane {

// The tiny microphone meter of the vertical studio rail: 16 segments of 3 dB from −48 dBFS and a
// clip lamp. Passive: it shows what setLevels() gives (the voice controller's peak, held peak,
// clipping and monitoring) and keeps no timers. A change that alters no pixel paints nothing; any
// other repaints only this widget, with no layout pass.
class LevelBars : public QWidget {
    Q_OBJECT
public:
    explicit LevelBars(QWidget* parent = nullptr);

    void setLevels(double peak, double hold, bool clipping, bool active);

    double peak() const { return m_peak; }
    double hold() const { return m_hold; }
    bool clipping() const { return m_clipping; }
    bool active() const { return m_active; }

    // What is drawn, derived from the levels.
    struct Look {
        int lit = -1;
        int held = -1; // a segment shown at 0.85 above the lit ones, or −1
        bool lamp = false;
        bool operator==(const Look&) const = default;
    };
    static Look lookFor(double peak, double hold, bool clipping, bool active);
    Look look() const { return m_look; }

    // "‹n› dBFS" or "Aus".
    QString accessibleValue() const;

    // The row's geometry in points: segment n's rectangle and the lamp's, from the row's top left.
    static QRectF segmentRect(int index);
    static QRectF lampRect();
    static constexpr double rowWidth = 54;
    static constexpr double rowHeight = 12;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void prepare();
    QPointF rowOrigin() const;

    double m_peak = -90;
    double m_hold = -90;
    bool m_clipping = false;
    bool m_active = false;
    Look m_look;
    // Made when the size or pixel ratio changes: the row dim, lit, held, and the red lamp.
    QImage m_dim;
    QImage m_lit;
    QImage m_held;
    QImage m_lamp;
    QSize m_preparedSize;
    double m_preparedRatio = 0;
};

} // namespace mirovane
