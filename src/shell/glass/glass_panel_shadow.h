#pragma once

#include "shell/glass/kept_face.h"
#include "shell/glass/kept_images.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QPaintEngine;

namespace mirovane {

class GlassPanel;

// The shadow of a GlassPanel: black at 0.22, blurred with a radius of 18 and moved 8 points down,
// lying only outside the panel's shape. It is blurred once per corner radius and pixel ratio and
// kept as a nine-slice image, from which the shadow of each panel size is put together once;
// panels too small for the slices get a blur of their own size. Both are kept for the process,
// shared by all shadows. Painting copies only the parts outside the shape. Takes no input.
// While its panel lets it, it draws the panel's glass too, from one image of shadow and glass:
// the bands beside a tall panel are many short rows, which cost per row when blended on their
// own, and the panel then draws nothing in that pass. Only in a pass that painted the parent
// first, so that the panel is sure to follow: drawn alone, the shadow is only the shadow.
class GlassPanelShadow : public QWidget {
public:
    explicit GlassPanelShadow(QWidget* parent);

    void setRadius(double radius);
    double radius() const { return m_radius; }

    void setPanel(GlassPanel* panel);
    // Whether the last paint with `engine` drew the panel's glass; asking forgets it.
    bool takeGlassPainted(const QPaintEngine* engine);

    // Paints the shadow for a shape of `shapeSize` whose top left lies at `shapeTopLeft`.
    void paintShadow(QPainter& painter, const QPointF& shapeTopLeft, const QSizeF& shapeSize, double devicePixelRatio);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();
    static QImage render(const QSizeF& shapeSize, double radius, double devicePixelRatio);
    static QImage fromSlices(const QImage& slices, const QSizeF& shapeSize, double radius, double ratio);
    const QImage& shadowFor(const QSizeF& shapeSize, double ratio);

    double m_radius = 20;
    KeptImages::Held m_full; // the shadow of the current size
    QPointer<GlassPanel> m_panel;
    KeptFace m_withGlass; // shadow and glass in one
    const QPaintEngine* m_glassPaintedBy = nullptr;
    QPointer<QWidget> m_watchedParent;
    bool m_parentPainted = false;
};

} // namespace mirovane
