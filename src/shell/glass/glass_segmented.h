#pragma once

#include "shell/glass/glass_segmented_layout.h"
#include "shell/glass/kept_face.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

namespace mirovane {

// A capsule segmented control. Each segment stands for a tag; the segments whose tag equals the
// selection are shown selected (none, one, or several with equal tags). A click selects the
// segment's tag at once and emits activated(), also when it was already selected, so a caller
// bound to a model field writes on every click. Drawn alike under every look. Tab reaches it;
// with the focus, Return, Enter and Space step to the next segment (round), the arrow keys to a
// neighbour.
class GlassSegmented : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QVariant selection READ selection WRITE setSelection NOTIFY selectionChanged)
public:
    struct Item {
        QVariant tag;
        QString title;
        QString symbol; // empty: none
    };

    explicit GlassSegmented(
        const QList<Item>& items = {}, bool iconOnly = false, double height = 28, QWidget* parent = nullptr);

    const QList<Item>& items() const { return m_items; }
    void setItems(const QList<Item>& items);
    bool iconOnly() const { return m_iconOnly; }
    void setIconOnly(bool iconOnly);
    double controlHeight() const { return m_height; }
    void setControlHeight(double height);

    QVariant selection() const { return m_selection; }
    // Shows another value as selected; emits selectionChanged() only when it differs.
    void setSelection(const QVariant& selection);

    bool isSelected(int index) const;
    // Segment rectangles in widget coordinates, in item order.
    QList<QRectF> segmentRects() const;
    // The segment under `pos`, or −1.
    int segmentAt(const QPointF& pos) const;
    // Selects the segment's tag and emits activated(), as a click does.
    void activate(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // After every click on a segment, with its tag.
    void activated(const QVariant& tag);
    void selectionChanged(const QVariant& selection);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont labelFont() const;
    QList<GlassSegmentedLayout::Segment> measured() const;
    void relayout();
    void paintFace(QPainter& painter) const;
    // The segment a key step of `step` reaches from the selection, or −1 at an end.
    int stepFrom(int step, bool wrap) const;

    QList<Item> m_items;
    bool m_iconOnly;
    double m_height;
    QVariant m_selection;
    int m_pressed = -1;
    KeptFace m_face;
};

} // namespace mirovane
