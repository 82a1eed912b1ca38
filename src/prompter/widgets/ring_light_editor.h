#pragma once

#include "model/ring_light_spec.h"

#include <QPointF>
#include <QWidget>
#include <optional>

namespace mirovane {

class GlassUIState;

// The stage's overlay for placing the ring light: a dashed outline of the ring, its band as a
// drag surface that moves the ring, and a round handle that sizes it. Only the band and the
// handle take the mouse; clicks in the ring's hole reach the canvas below. It writes the ring's
// centre and size fractions of the UI state, nothing else. Main thread.
class RingLightEditor final : public QWidget {
    Q_OBJECT

public:
    explicit RingLightEditor(GlassUIState& ui, QWidget* parent = nullptr);

    // The centre fractions after moving the ring from `origin` by a drag of `translation` on a
    // stage of `size`, each within -0.5...1.5.
    static QPointF movedCenter(QPointF origin, QPointF translation, QSizeF size);
    // The size fraction for the handle dragged to `pointerX` on a stage of `size`, within 0.2...3.
    static double resizedSize(const RingLightSpec& spec, double centerX, double pointerX, QSizeF size);

    // The handle's centre on a stage of `size`: on the inner frame's right edge, half-way down.
    static QPointF handleCenter(const RingLightSpec& spec, QSizeF size);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { none, pendingMove, moving, resizing };

    std::optional<RingLightSpec> spec() const;
    void refresh();

    GlassUIState& ui_;
    // Names the handle for assistive tools; the editor itself takes the handle's mouse events.
    QWidget* handle_ = nullptr;
    Drag drag_ = Drag::none;
    QPointF pressPoint_;
    std::optional<QPointF> dragOrigin_;
};

} // namespace mirovane
