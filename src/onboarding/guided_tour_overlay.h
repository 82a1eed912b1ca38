#pragma once

#include "onboarding/frame_clock.h"

#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

namespace mirovane {

class GuidedTour;
class TourAnchors;

// The running tour over the main window's content: a dark scrim with a rounded hole around the
// current step's element, a blue outline around the hole, and the explanation card. The hole is
// no part of the scrim's hit area, so the element under it stays usable; a click on the dark area
// moves on. The overlay lives in `slot` (a child of the window spanning its content), whose
// mouse transparency it switches off only while the tour runs.
class GuidedTourOverlay : public QWidget {
    Q_OBJECT

public:
    GuidedTourOverlay(GuidedTour& tour, TourAnchors& anchors, QWidget* slot);

    // The hole as it is drawn now (grown by 7 points around the anchor); none without one.
    std::optional<QRectF> spotlight() const { return m_shown; }
    QWidget* card() const { return m_card; }
    QWidget* outline() const { return m_outline; }
    QPushButton* forwardButton() const { return m_forward; }
    QPushButton* backButton() const { return m_back; }
    QString counterText() const;

    // Paints one frame of the scrim with its hole and the card's shadow (benchmarks drive this).
    void paintScrim(QPainter& painter);
    // Follows the tour's step; moves the hole and the card over 0.22 s when it was showing.
    void sync(bool animated);
    // Places hole and card `seconds` into the current move (the frame clock drives this).
    void showFrame(double seconds);
    // What the last frame marked for repainting: where the hole and the card were and are.
    const QRegion& lastDirty() const { return m_dirty; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Keys;

    std::optional<QRectF> target() const;
    void place();

    GuidedTour& m_tour;
    TourAnchors& m_anchors;
    QPointer<QWidget> m_slot;
    QWidget* m_outline = nullptr;
    QWidget* m_card = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_forward = nullptr;
    Keys* m_keys = nullptr;
    FrameClock m_clock;
    std::optional<QRectF> m_from;
    std::optional<QRectF> m_shown;
    QPointF m_cardFrom;
    QPointF m_cardCentre;
    QRegion m_painted;
    QRegion m_dirty;
};

} // namespace mirovane
