#pragma once

#include <QImage>
#include <QWidget>

namespace mirovane {

// The shadow of a GlassPanel: black at 0.22, blurred with a radius of 18 and moved 8 points down,
// lying only outside the panel's shape. It is blurred once per corner radius and pixel ratio and
// kept as a nine-slice image, from which the shadow of each panel size is put together once;
// panels too small for the slices get a blur of their own size. Both are kept for the process,
// shared by all shadows. Painting copies only the parts outside the shape. Takes no input.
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
    struct Kept {
        QImage image;
        double radius = -1;
        double ratio = 0;
        QSizeF shapeSize;
    };
    static QImage render(const QSizeF& shapeSize, double radius, double devicePixelRatio);
    static QImage fromSlices(const QImage& slices, const QSizeF& shapeSize, double radius, double ratio);
    const QImage& shadowFor(const QSizeF& shapeSize, double ratio);

    double m_radius = 20;
    Kept m_full; // the shadow of the current size
};

} // namespace mirovane
