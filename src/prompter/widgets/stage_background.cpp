/*
 * Paints the stage's backdrop in layers: the background colour, a picture with its darkening, the
 * recording frame and the pause chip. The setters store what they are given, and paintEvent()
 * works everything out again from that state, the model's settings and the recorders. The
 * recorders' signals run into refreshRecording(), which decides whether the pulse runs. The two
 * animations draw nothing themselves; their ticks only ask for a repaint.
 */
#include "prompter/widgets/stage_background.h"

#include "app/app_model.h"
#include "capture/audio_only_recorder.h"
#include "capture/camera_controller.h"
#include "prompter/font_points.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace mirovane {

namespace {

const QColor kOrange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
const QColor kRed = QColor::fromRgbF(1.0f, 0.23f, 0.19f);
constexpr int kPulseHalf = 550; // milliseconds

} // namespace

StageBackground::StageBackground(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&model_, &AppModel::libraryChanged, this, qOverload<>(&QWidget::update));

    darkening_.setDuration(250);
    darkening_.setEasingCurve(QEasingCurve::InOutQuad);
    darkening_.setStartValue(0.0);
    darkening_.setEndValue(0.0);
    connect(&darkening_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));

    // The active recording pulses between 0.15 and 1, easing each way over 0.55 s. One loop is
    // the rise and the fall: an animation turned round at each loop would restart its loop
    // from the far end and jump.
    pulse_.setDuration(2 * kPulseHalf);
    pulse_.setStartValue(0.0);
    // The value is a place in the loop, not an opacity: 0 to 1 is the rise, 1 to 2 the fall.
    // recordingFrameOpacity() folds and eases it.
    pulse_.setEndValue(2.0);
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void StageBackground::setCamera(CameraController* camera)
{
    // Cuts every connection from the old camera, which would otherwise go on driving the pulse;
    // setting the same camera twice does not double them either. Null is allowed and leaves the
    // stage without a camera.
    if (camera_)
        disconnect(camera_, nullptr, this, nullptr);
    camera_ = camera;
    if (camera_) {
        for (auto signal : { &CameraController::enabledChanged, &CameraController::recordingChanged,
                 &CameraController::recordingPausedChanged })
            connect(camera_, signal, this, &StageBackground::refreshRecording);
    }
    refreshRecording();
}

void StageBackground::setAudioRecorder(AudioOnlyRecorder* recorder)
{
    if (audio_)
        disconnect(audio_, nullptr, this, nullptr);
    audio_ = recorder;
    if (audio_) {
        for (auto signal : { &AudioOnlyRecorder::recordingChanged, &AudioOnlyRecorder::pausedChanged })
            connect(audio_, signal, this, &StageBackground::refreshRecording);
    }
    refreshRecording();
}

void StageBackground::setCameraFrame(const QImage& frame)
{
    // Kept even when it is not shown, so the newest picture is at hand once the stage image goes
    // away.
    cameraFrame_ = frame;
    // A picture nobody sees costs no repaint.
    if (stageImage_.isNull() && camera_ && camera_->enabled())
        update();
}

void StageBackground::setDim(bool dim)
{
    if (dim_ == dim)
        return;
    dim_ = dim;
    const double from = darkeningOpacity();
    darkening_.stop();
    darkening_.setStartValue(from);
    darkening_.setEndValue(dim ? 1.0 : 0.0);
    darkening_.start();
}

// A null image hands the stage back to the camera.
void StageBackground::setStageImage(const QImage& image)
{
    stageImage_ = image;
    update();
}

// Goes through refreshRecording() so that a running pulse stops, or a waiting one starts, at once.
void StageBackground::setReduceMotion(bool reduce)
{
    reduceMotion_ = reduce;
    refreshRecording();
}

bool StageBackground::recordingFrameShown() const
{
    return (camera_ && camera_->recording()) || (audio_ && audio_->recording());
}

// One paused recorder is enough, even if the other still runs. The pause flag counts only during a
// recording, so the chip never appears without the frame.
bool StageBackground::paused() const
{
    return (camera_ && camera_->recording() && camera_->recordingPaused())
        || (audio_ && audio_->recording() && audio_->paused());
}

double StageBackground::recordingFrameOpacity() const
{
    if (paused() || reduceMotion_)
        return 0.9;
    if (pulse_.state() != QAbstractAnimation::Running)
        return 0.15;
    // At 275 ms the swing is 0.5, eased 0.5, and the opacity 0.15 + 0.85 * 0.5 = 0.575; at 550 ms
    // it is 1. At 825 ms the swing of 1.5 folds back to 0.5 and gives 0.575 again.
    const double swing = pulse_.currentValue().toDouble();
    const double rise = swing <= 1.0 ? swing : 2.0 - swing;
    return 0.15 + 0.85 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(std::clamp(rise, 0.0, 1.0));
}

// The share of the darkness setting laid over the picture: 0 without dimming, 1 with it, and
// in between while it fades.
double StageBackground::darkeningOpacity() const
{
    if (darkening_.state() == QAbstractAnimation::Running)
        return darkening_.currentValue().toDouble();
    return dim_ ? 1.0 : 0.0;
}

void StageBackground::refreshRecording()
{
    const bool pulsing = recordingFrameShown() && !paused() && !reduceMotion_;
    // A pulse already running is left alone, since a restart at each signal would make the frame
    // jump.
    if (pulsing && pulse_.state() != QAbstractAnimation::Running) {
        pulse_.start();
    } else if (!pulsing) {
        pulse_.stop();
    }
    update();
}

void StageBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const PrompterSettings& settings = model_.settings();
    const ReadingLayout& layout = settings.layout;
    const QColor background = QColor::fromRgbF(float(std::clamp(layout.backgroundRed, 0.0, 1.0)),
        float(std::clamp(layout.backgroundGreen, 0.0, 1.0)), float(std::clamp(layout.backgroundBlue, 0.0, 1.0)));
    const QRectF bounds(rect());
    // The stage image goes before the camera. A camera that is on but has sent no frame yields a
    // pointer to a null image, so the fill below asks for both cases.
    const QImage* picture = !stageImage_.isNull() ? &stageImage_
        : (camera_ && camera_->enabled())         ? &cameraFrame_
                                                  : nullptr;
    // A picture fills the whole stage: an opaque one leaves nothing of the colour beneath.
    if (!picture || picture->isNull() || picture->hasAlphaChannel())
        painter.fillRect(bounds, background);
    if (picture) {
        QColor darkening = background;
        // The veil has the background's colour, so the picture fades towards it and not towards
        // black. A darkness of 0.6 at half opacity gives an alpha of 0.3.
        darkening.setAlphaF(float(std::clamp(settings.darkness, 0.0, 1.0) * darkeningOpacity()));
        picture_.paint(painter, *picture, bounds, settings.mirrorCamera, settings.flipCamera, darkening);
    }

    if (recordingFrameShown()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        QColor frame = paused() ? kOrange : kRed;
        frame.setAlphaF(float(recordingFrameOpacity()));
        QPen pen(frame, 5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The 5 px pen is centred on its path; the inset of 2.5 puts its outer edge on the
        // widget's edge, where half of it would otherwise be cut off.
        painter.drawRect(bounds.adjusted(2.5, 2.5, -2.5, -2.5));
    }

    if (paused()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QFont font;
        setFontPoints(font, 15);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        const QString text = tr("AUFNAHME PAUSIERT");
        // Measured only after weight and letter spacing are set, as both widen the text and the
        // chip is sized from it.
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(text) + 32, metrics.height() + 16);
        const QRectF chip(bounds.center().x() - size.width() / 2, 56, size.width(), size.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(kOrange);
        painter.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(chip, Qt::AlignCenter, text);
    }
}

} // namespace mirovane
