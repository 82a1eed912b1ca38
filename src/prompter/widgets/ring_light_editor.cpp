/*
 * Turns mouse drags on the ring into new fractions in the UI state. No copy of the ring is kept:
 * painting, hit tests and drags read spec() anew, and a changed fraction comes back through the
 * state's signals to refresh(), which moves the handle, cuts the mask and repaints. A drag lives
 * in drag_, pressPoint_ and dragOrigin_ between press and release.
 */
#include "prompter/widgets/ring_light_editor.h"

#include "app/glass_ui_state.h"
#include "app/mirovane_theme.h"
#include "prompter/ring_light_shape.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRegion>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

constexpr double kHandleSize = 22;
// In pixels from the press point; a shorter way leaves the ring where it is.
constexpr double kMoveThreshold = 2;
constexpr double kResizeThreshold = 1;

// Mask, painting, tooltip and press test all take the handle's place from here, so what is seen
// and what can be grabbed stay together.
QRectF handleRect(const RingLightSpec& spec, QSizeF size)
{
    const QPointF center = RingLightEditor::handleCenter(spec, size);
    return QRectF(center.x() - kHandleSize / 2, center.y() - kHandleSize / 2, kHandleSize, kHandleSize);
}

} // namespace

RingLightEditor::RingLightEditor(GlassUIState& ui, QWidget* parent)
    : QWidget(parent)
    , ui_(ui)
{
    setAccessibleName(tr("Ringlicht verschieben"));
    handle_ = new QWidget(this);
    handle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    handle_->setAccessibleName(tr("Ringlicht-Größe"));
    for (auto signal :
        { &GlassUIState::ringLightChanged, &GlassUIState::ringLightRoundChanged, &GlassUIState::ringLightSizeChanged,
            &GlassUIState::ringLightWidthChanged, &GlassUIState::ringLightBrightnessChanged,
            &GlassUIState::ringLightXChanged, &GlassUIState::ringLightYChanged })
        connect(&ui_, signal, this, &RingLightEditor::refresh);
    refresh();
}

// On a stage 1000 wide a drag of 200 from 0.5 gives 0.7, and one of 1200 stops at 1.5. The floor
// of 1 keeps a stage without extent from dividing by zero.
QPointF RingLightEditor::movedCenter(QPointF origin, QPointF translation, QSizeF size)
{
    return { std::clamp(origin.x() + translation.x() / std::max(size.width(), 1.0), -0.5, 1.5),
        std::clamp(origin.y() + translation.y() / std::max(size.height(), 1.0), -0.5, 1.5) };
}

// The handle sits on the inner edge, so spec.width is added to reach the outer one. Round, on 1000
// x 600 with centre 0.5, width 30 and pointer 770: 2 * (270 + 30) = 600, and 600 / 600 = 1.0; not
// round, the stage's width divides and gives 0.6.
double RingLightEditor::resizedSize(const RingLightSpec& spec, double centerX, double pointerX, QSizeF size)
{
    const double center = size.width() * centerX;
    const double extent = spec.round ? std::min(size.width(), size.height()) : size.width();
    const double diameter = 2 * (std::abs(pointerX - center) + spec.width);
    const double fraction = extent >= 1 ? diameter / extent : diameter;
    return std::clamp(fraction, 0.2, 3.0);
}

QPointF RingLightEditor::handleCenter(const RingLightSpec& spec, QSizeF size)
{
    const RingLightSpec::Frames frames = spec.frames(QRectF(QPointF(0, 0), size));
    return { frames.inner.right(), frames.inner.center().y() };
}

std::optional<RingLightSpec> RingLightEditor::spec() const
{
    return ui_.ringLightSpec();
}

void RingLightEditor::refresh()
{
    // Only the band, its outline and the handle take the mouse; the rest of the stage, the
    // ring's hole included, belongs to the canvas below.
    const std::optional<RingLightSpec> current = spec();
    if (!current) {
        handle_->hide();
        setMask(QRegion());
        update();
        return;
    }
    handle_->setGeometry(handleRect(*current, size()).toAlignedRect());
    handle_->show();
    const QRectF bounds(QPointF(0, 0), QSizeF(size()));
    QPainterPathStroker stroker;
    // Wider than the 1.5 px dashes painted on the outline: the mask clips painting too, so a
    // narrower strip would cut them.
    stroker.setWidth(3);
    const QPainterPath outline = stroker.createStroke(RingLightShape { *current, true }.path(bounds));
    // Odd-even filling is what keeps the hole out once the contours are joined into one polygon.
    QRegion region(RingLightShape { *current }.path(bounds).toFillPolygon().toPolygon(), Qt::OddEvenFill);
    region = region.united(QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill));
    region = region.united(QRegion(handleRect(*current, size()).toAlignedRect(), QRegion::Ellipse));
    // Qt takes an empty region as no mask at all, which would let the editor catch the mouse
    // everywhere; one pixel stands in for it.
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
    update();
}

bool RingLightEditor::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<RingLightSpec> current = spec();
        if (current && handleRect(*current, size()).contains(help->pos()))
            QToolTip::showText(help->globalPos(), tr("Ziehen: Ring größer oder kleiner"), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void RingLightEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void RingLightEditor::paintEvent(QPaintEvent*)
{
    const std::optional<RingLightSpec> current = spec();
    if (!current)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen dashed(MirovaneTheme::blue(), 1.5, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts dashes in pen widths, so dividing by 1.5 gives 6 px dashes and 5 px gaps.
    dashed.setDashPattern({ 6 / 1.5, 5 / 1.5 });
    dashed.setMiterLimit(10);
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(RingLightShape { *current, true }.path(QRectF(rect())));

    const QRectF handle = handleRect(*current, size());
    painter.setPen(Qt::NoPen);
    painter.setBrush(MirovaneTheme::blue());
    painter.drawEllipse(handle);
    // The sideways double arrow of the handle.
    const QPointF c = handle.center();
    painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(c + QPointF(-5, 0), c + QPointF(5, 0));
    painter.drawPolyline(QPolygonF { c + QPointF(-2.5, -3), c + QPointF(-5.5, 0), c + QPointF(-2.5, 3) });
    painter.drawPolyline(QPolygonF { c + QPointF(2.5, -3), c + QPointF(5.5, 0), c + QPointF(2.5, 3) });
}

void RingLightEditor::mousePressEvent(QMouseEvent* event)
{
    const std::optional<RingLightSpec> current = spec();
    if (!current || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressPoint_ = event->position();
    dragOrigin_.reset();
    const QRectF handle = handleRect(*current, size());
    const QPointF center = handle.center();
    // The handle wins where it overlaps the band. A press outside its circle only announces a
    // move, which starts beyond kMoveThreshold.
    drag_ = std::hypot(pressPoint_.x() - center.x(), pressPoint_.y() - center.y()) <= kHandleSize / 2
        ? Drag::resizing
        : Drag::pendingMove;
    event->accept();
}

void RingLightEditor::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<RingLightSpec> current = spec();
    if (!current || drag_ == Drag::none)
        return;
    const QPointF point = event->position();
    const QPointF translation = point - pressPoint_;
    if (drag_ == Drag::resizing) {
        if (std::hypot(translation.x(), translation.y()) < kResizeThreshold)
            return;
        // The size follows from the pointer's distance to the centre, not from the way since the
        // press, so steps cannot add up errors.
        ui_.setRingLightSize(resizedSize(*current, ui_.ringLightX(), point.x(), size()));
        return;
    }
    if (drag_ == Drag::pendingMove) {
        if (std::hypot(translation.x(), translation.y()) < kMoveThreshold)
            return;
        drag_ = Drag::moving;
    }
    // The ring follows the whole way from where the move began, not the single steps.
    if (!dragOrigin_)
        dragOrigin_ = QPointF(ui_.ringLightX(), ui_.ringLightY());
    // The translation counts from the press, so it needs the centre from before the move. With
    // drags of 100 and then 200 on a width of 1000, 0.5 becomes 0.6 and 0.7; adding to the current
    // centre would give 0.8.
    const QPointF moved = movedCenter(*dragOrigin_, translation, size());
    ui_.setRingLightX(moved.x());
    ui_.setRingLightY(moved.y());
}

void RingLightEditor::mouseReleaseEvent(QMouseEvent*)
{
    drag_ = Drag::none;
    dragOrigin_.reset();
}

} // namespace mirovane
