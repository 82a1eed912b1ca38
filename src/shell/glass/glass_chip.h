#pragma once

#include "shell/glass/kept_face.h"

#include <QWidget>

namespace mirovane {

// The capsule glass background of a chip or chip-like button: a container whose children are
// drawn over it; the accent colour while active. `interactive` belongs to the system glass
// reacting to the pointer, which this look does not have; it is kept for callers. The kit adds
// no inner margin.
class GlassChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(bool interactive READ isInteractive WRITE setInteractive)
public:
    explicit GlassChip(QWidget* parent = nullptr);
    GlassChip(bool active, bool interactive, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }

    // The chip's fill: blue at 0.85 when active, else the material or the solid theme colour.
    static QColor fill(bool active, bool reduceTransparency);
    // Draws the chip's capsule into `shape`; what paintEvent draws.
    static void paintGlass(QPainter& painter, const QRectF& shape, bool active, bool reduceTransparency);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
    bool m_interactive = false;
    KeptFace m_face;
};

} // namespace mirovane
