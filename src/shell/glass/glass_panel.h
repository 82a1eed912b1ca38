#pragma once

#include "shell/glass/kept_images.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace mirovane {

class GlassPanelShadow;

// The rounded-rectangle glass background of a panel: a container whose children are drawn over
// the glass. The widget's rectangle is the glass shape, so layouts place shapes; the shadow lies
// outside it, drawn by a companion widget just below the panel in the same parent, which follows
// the panel's geometry, visibility and stacking. The kit adds no inner margin.
class GlassPanel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double radius READ radius WRITE setRadius)
    Q_PROPERTY(QColor tint READ tint WRITE setTint)
public:
    explicit GlassPanel(double radius = 20, QWidget* parent = nullptr);
    ~GlassPanel() override;

    double radius() const { return m_radius; }
    void setRadius(double radius);

    // Laid over the glass at the colour's own opacity; an invalid colour means none.
    QColor tint() const { return m_tint; }
    void setTint(const QColor& tint);

    // The widget that draws the shadow; none while the panel has no parent.
    QWidget* shadow() const;

    // The kept glass for the shadow to draw with itself, or null while the panel draws its own
    // (disabled, so at an opacity, or at a fractional pixel ratio, where the two would not meet
    // on whole pixels).
    const QImage* glassForShadow();

    // Draws the panel's glass into `shape` (fill, tint, border); what paintEvent draws.
    static void paintGlass(
        QPainter& painter, const QRectF& shape, double radius, const QColor& tint, bool reduceTransparency);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void followParent();
    void placeShadow();
    const QImage& keptGlass();

    double m_radius;
    QColor m_tint;
    QPointer<GlassPanelShadow> m_shadow;
    KeptImages::Held m_glass;
};

} // namespace mirovane
