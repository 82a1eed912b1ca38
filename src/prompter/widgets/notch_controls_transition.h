#pragma once

#include <QGraphicsEffect>

namespace mirovane {

// How the transport row comes and goes: at `hidden` 1 it is transparent, blurred by 5 points,
// scaled to 0.94 about its top centre and raised by 5 points; at 0 it is drawn as it is. With
// reduced motion it only fades. Values between (and the overshoot of a spring) interpolate.
class NotchControlsTransition final : public QGraphicsEffect {
    Q_OBJECT

public:
    static constexpr double blurRadius = 5;
    static constexpr double hiddenScale = 0.94;
    static constexpr double hiddenOffset = -5;

    explicit NotchControlsTransition(QObject* parent = nullptr);

    double hidden() const { return hidden_; }
    void setHidden(double hidden);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);

    double opacity() const;
    double blur() const;
    double scale() const;
    double offset() const;

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double hidden_ = 0;
    bool reduceMotion_ = false;
};

} // namespace mirovane
