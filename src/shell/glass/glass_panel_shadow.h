#pragma once

#include <QImage>
#include <QWidget>

namespace mirovane {

// The shadow of a GlassPanel: black at 0.22, blurred with a radius of 18 and moved 8 points down,
// lying only outside the panel's shape. It is blurred once per corner radius and pixel ratio and
// kept as a nine-slice image whose edges stretch along any panel; panels too small for the slices
// get one blurred image of their own size. Takes no input.
class GlassPanelShadow : public QWidget {
public:
    explicit GlassPanelShadow(QWidget* parent);

    void setRadius(double radius);
    double radius() const { return m_radius; }

    // Paints the shadow for a shape of `shapeSize` whose top left lies at `shapeTopLeft`.
    void paintShadow(QPainter& painter, const QPointF& shapeTopLeft, const QSizeF& shapeSize, double devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Slices {
        QImage image;
        double radius = -1;
        double ratio = 0;
        QSizeF shapeSize; // empty for the nine-slice; the own size otherwise
    };
    static QImage render(const QSizeF& shapeSize, double radius, double devicePixelRatio);

    double m_radius = 20;
    Slices m_slices;
};

} // namespace mirovane
