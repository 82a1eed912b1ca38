#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace mirovane {

// A popup that hangs from a control of the studio bar with an arrow pointing at it. A click
// outside or Escape closes it; closed() then lets the owner clear its flag.
class StudioPopover : public QWidget {
    Q_OBJECT

public:
    // The anchor's edge the arrow sits on: top puts the popover above the anchor, trailing to
    // its right.
    enum class Edge { top, bottom, leading, trailing };

    struct Placement {
        QRect frame; // in screen coordinates, arrow included
        Edge edge = Edge::top; // the edge actually used, after a flip
        int arrowAt = 0; // the arrow's centre along the frame's side that faces the anchor
    };
    static constexpr int arrowDepth = 10;
    static constexpr int margin = 14;

    // Where a popover of `content` size goes next to `anchor`: on the wanted edge, or on the
    // opposite one when the screen has no room there, kept inside the screen along the edge.
    static Placement place(const QRect& anchor, const QSize& content, Edge wanted, const QRect& screen);

    explicit StudioPopover(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    void present(QWidget* anchor, Edge edge);
    Edge shownEdge() const { return m_placement.edge; }

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect bodyRect() const;

    QPointer<QWidget> m_content;
    Placement m_placement;
};

} // namespace mirovane
