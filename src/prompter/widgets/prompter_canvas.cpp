#include "prompter/widgets/prompter_canvas.h"

#include "app/app_model.h"
#include "platform/input/key_codes.h"
#include "platform/window/widget_window.h"
#include "prompter/prompter_painter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace mirovane {

namespace {

constexpr double kFrameRate = 120.0;

} // namespace

PrompterCanvas::PrompterCanvas(AppModel& model, QWidget* parent, RichTextRenderer richRenderer)
    : QWidget(parent)
    , controller_(model, std::move(richRenderer))
{
    setFocusPolicy(Qt::ClickFocus);
    controller_.setBounds(QRectF(rect()));
    controller_.setRedrawHandler([this] { update(); });

    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &PrompterCanvas::frame);
    monotonic_.start();

    // Every published change that can carry a request or change what is shown brings the
    // canvas in step; a burst of changes is handled once.
    for (auto signal :
        { &AppModel::libraryChanged, &AppModel::playingChanged, &AppModel::speechRangeChanged, &AppModel::seekIDChanged,
            &AppModel::lineStepIDChanged, &AppModel::resetIDChanged, &AppModel::navigationIDChanged })
        connect(&model, signal, this, &PrompterCanvas::scheduleSynchronize);
    scheduleSynchronize();
}

PrompterCanvas::~PrompterCanvas() = default;

void PrompterCanvas::setAppearance(const std::optional<RingLightSpec>& ringLight, bool textHidden)
{
    controller_.setAppearance(ringLight, textHidden);
    scheduleSynchronize();
}

void PrompterCanvas::scheduleSynchronize()
{
    if (synchronizePending_)
        return;
    synchronizePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            synchronizePending_ = false;
            controller_.synchronize();
        },
        Qt::QueuedConnection);
}

double PrompterCanvas::now() const
{
    return double(monotonic_.nsecsElapsed()) / 1e9;
}

void PrompterCanvas::startClock()
{
    clockStart_ = now();
    controller_.restartClock(clockStart_);
    clock_.start(int(std::ceil(1000.0 / kFrameRate)));
}

void PrompterCanvas::frame()
{
    const double time = now();
    controller_.tick(time);
    // Re-armed to the next whole 1/120 s since the clock started: a timer interval is whole
    // milliseconds, and 8 ms would run the prompter at 125 Hz.
    const double frames = std::floor((time - clockStart_) * kFrameRate) + 1;
    const double deadline = clockStart_ + frames / kFrameRate;
    clock_.start(std::max(0, int(std::ceil((deadline - now()) * 1000.0))));
}

void PrompterCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    AppModel& model = controller_.model();
    // A window that hands the model its own wrapper keeps it; a bare canvas brings one.
    if (!model.mainWindow()) {
        window_ = std::make_shared<platform::WidgetWindow>(this);
        model.setMainWindow(window_);
    }
    model.applyScreenSharingPrivacy();
    startClock();
}

void PrompterCanvas::hideEvent(QHideEvent* event)
{
    clock_.stop();
    QWidget::hideEvent(event);
}

void PrompterCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    controller_.setBounds(QRectF(rect()));
    update();
}

QImage PrompterCanvas::renderFrame(double devicePixelRatio)
{
    QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PrompterPainter::paint(painter, controller_.frame());
    return image;
}

void PrompterCanvas::paintEvent(QPaintEvent*)
{
    const PrompterFrame frame = controller_.frame();
    if (!frame.ringLight) {
        layer_ = QImage();
        QPainter painter(this);
        PrompterPainter::paint(painter, frame);
        return;
    }
    // The ring darkens what the canvas drew under it and must not touch the stage behind the
    // canvas, so the frame is drawn on a transparent layer first.
    const double ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (layer_.size() != pixels || layer_.devicePixelRatio() != ratio) {
        layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer_.setDevicePixelRatio(ratio);
    }
    layer_.fill(Qt::transparent);
    {
        QPainter painter(&layer_);
        PrompterPainter::paint(painter, frame);
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), layer_);
}

void PrompterCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    controller_.mouseDown(event->position());
    event->accept();
}

void PrompterCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons().testFlag(Qt::LeftButton))
        controller_.mouseDragged(event->position());
    event->accept();
}

void PrompterCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        controller_.mouseUp();
    event->accept();
}

void PrompterCanvas::wheelEvent(QWheelEvent* event)
{
    PrompterController::Wheel wheel;
    wheel.option = event->modifiers().testFlag(Qt::AltModifier);
    // Qt turns the wheel sideways while Alt is held.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    if (!pixels.isNull()) {
        wheel.precise = true;
        wheel.dy = pixels.y() != 0 || !wheel.option ? pixels.y() : pixels.x();
    } else {
        wheel.dy = (angle.y() != 0 || !wheel.option ? angle.y() : angle.x()) / 120.0;
    }
    wheel.momentum = event->phase() == Qt::ScrollMomentum;
    wheel.timestamp = double(event->timestamp()) / 1000.0;
    controller_.wheel(wheel);
    event->accept();
}

void PrompterCanvas::keyPressEvent(QKeyEvent* event)
{
    if (KeyCodes::virtualKeyCode(event->key(), event->modifiers()) != KeyCodes::escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Escape leaves full screen and is never passed on.
    if (window()->isFullScreen()) {
        if (window_)
            window_->toggleFullScreen();
        else
            window()->showNormal();
    }
    event->accept();
}

} // namespace mirovane
