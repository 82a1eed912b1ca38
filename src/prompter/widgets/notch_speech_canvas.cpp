#include "prompter/widgets/notch_speech_canvas.h"

#include "app/app_model.h"
#include "platform/image/image_ops.h"
#include "prompter/font_points.h"
#include "prompter/notch_excerpt.h"
#include "prompter/prompter_painter.h"
#include "prompter/prompter_text_layout.h"

#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace mirovane {

namespace {

constexpr double kTickerWidth = 10'000'000.0;
constexpr double kLineHeightFactor = 1.35;
constexpr double kLineSpacing = 3.0;
// Half a line height: the anchor puts the middle of the line, not its top, in the middle.
constexpr double kHalfLine = kLineHeightFactor / 2;

double uptime()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

NotchSpeechCanvas::NotchSpeechCanvas(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    // The first synchronization counts as a reset: the bar opens at the start of the text.
    , requests_(model, ModelRequests::Start::allPending)
    , clock_(uptime)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::WheelFocus);
    lastTick_ = now();

    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        tick();
        scheduleNextTick();
    });

    // Several changes of one model operation arrive one after the other; they are read together.
    syncTimer_.setSingleShot(true);
    syncTimer_.setInterval(0);
    connect(&syncTimer_, &QTimer::timeout, this, &NotchSpeechCanvas::synchronize);
    for (auto signal : { &AppModel::libraryChanged, &AppModel::playingChanged,
             &AppModel::currentReadingCharacterChanged, &AppModel::speechRangeChanged, &AppModel::seekIDChanged,
             &AppModel::resetIDChanged, &AppModel::navigationIDChanged })
        connect(&model_, signal, this, &NotchSpeechCanvas::requestSynchronize);
}

NotchSpeechCanvas::~NotchSpeechCanvas() = default;

void NotchSpeechCanvas::setClock(Clock clock)
{
    clock_ = clock ? std::move(clock) : Clock(uptime);
    lastTick_ = now();
}

double NotchSpeechCanvas::now() const
{
    return clock_();
}

void NotchSpeechCanvas::requestSynchronize()
{
    syncTimer_.start();
}

double NotchSpeechCanvas::clampTarget(double target) const
{
    return std::min(std::max(target, 0.0), std::max(maximum_, 0.0));
}

void NotchSpeechCanvas::synchronize()
{
    syncTimer_.stop();
    const double viewWidth = width();
    if (viewWidth <= 0)
        return;

    const PrompterSettings& settings = model_.settings();
    const NotchSettings& notch = settings.notch;
    // The text as laid out, worked out again only when the model's text or the direction changed;
    // an unchanged text compares at no cost, as it shares its data with the copy kept here.
    const QString& source = model_.document().text;
    QString text = cachedText_;
    if (source != cachedSource_ || notch.horizontal != horizontal_) {
        cachedSource_ = source;
        text = source;
        if (notch.horizontal) {
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        }
    }

    // Layout, only when one of its inputs changed.
    bool rebuilt = false;
    if (!textLayout_ || text != cachedText_ || viewWidth != cachedWidth_ || notch.fontSize != cachedSize_
        || notch.horizontal != horizontal_) {
        horizontal_ = notch.horizontal;
        cachedText_ = text;
        cachedWidth_ = viewWidth;
        cachedSize_ = notch.fontSize;

        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        font.setWeight(QFont::Medium);
        setFontPoints(font, cachedSize_);
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(Qt::white);
        StyledText attributed;
        attributed.string = text;
        attributed.formats.append({ 0, int(text.size()), format });
        attributed.paragraph.alignment
            = horizontal_ ? ParagraphStyle::Alignment::left : ParagraphStyle::Alignment::center;
        attributed.paragraph.lineSpacing = kLineSpacing;
        attributed.paragraph.minimumLineHeight = cachedSize_ * kLineHeightFactor;
        attributed.paragraph.maximumLineHeight = cachedSize_ * kLineHeightFactor;
        textLayout_
            = std::make_unique<PrompterTextLayout>(std::move(attributed), horizontal_ ? kTickerWidth : viewWidth);

        words_ = SpeechFollower::tokenize(text);
        lines_.clear();
        for (const PrompterTextLayout::Line& line : textLayout_->lines())
            lines_.append({ line.range, line.rect.y() });
        const QRectF used = textLayout_->usedRect();
        maximum_ = horizontal_ ? used.width() : used.height();
        rebuilt = true;
    }

    // Requests: a reset outranks a chapter jump, and a seek counts only without either.
    const bool reset = requests_.takeReset();
    const bool navigation = requests_.takeNavigation();
    const bool seek = requests_.takeSeek() && !reset && !navigation;
    const bool jump = reset || navigation || seek;

    const std::optional<TextRange> spoken = model_.speechRange();
    qsizetype character = settings.speechTracking && spoken ? spoken->location : model_.currentReadingCharacter();
    if (reset)
        character = 0;
    else if (navigation)
        character = model_.requestedChapterStart();

    // The window of coming words.
    qsizetype first = 0;
    if (words_.isEmpty()) {
        visibleEnd_ = 0;
    } else {
        first = NotchExcerpt::firstWord(words_, character);
        const qsizetype last = std::min(first + std::max(notch.wordCount, 1) - 1, words_.size() - 1);
        visibleEnd_ = words_[last].range.end();
    }

    auto wordMiddle = [&] { return textLayout_ ? textLayout_->bounds(words_[first].range).center().x() : 0.0; };
    // The bar is as high as its lines. With an odd count the reading line sits in the middle
    // row; with an even count a centred line would leave half lines above and below, so it
    // takes the upper of the two middle rows and every row shows a whole line.
    const int rows = horizontal_ ? 1 : std::max(notch.lineCount, 1);
    const double rowShift = rows % 2 == 0 ? (cachedSize_ * kLineHeightFactor + kLineSpacing) / 2 : 0.0;
    const double lineMiddle = cachedSize_ * kHalfLine + rowShift;
    double anchor = 0;
    if (horizontal_ && !words_.isEmpty()) {
        anchor = wordMiddle();
    } else if (!horizontal_) {
        double y = 0;
        for (const SpeechScrollPlan::Line& line : lines_) {
            if (line.range.location > character)
                break;
            y = line.y;
        }
        anchor = y + lineMiddle;
    }

    if (rebuilt || jump) {
        engine_.velocity = 0;
        engine_.running = false;
        engine_.seekTarget.reset();
        manualUntil_ = 0;
        browsing_ = false;
        engine_.offset = anchor;
    }

    if (manualUntil_ <= 0) {
        if (!model_.playing() || words_.isEmpty()) {
            // Stopped, the text follows no further; a glide already under way still comes to
            // rest on its line instead of stopping between two.
            if (words_.isEmpty())
                engine_.seekTarget.reset();
        } else {
            double target = anchor;
            if (horizontal_) {
                target = wordMiddle();
            } else if (settings.speechTracking && spoken) {
                const std::optional<double> planned = SpeechScrollPlan::target(
                    lines_, words_, *spoken, settings.speechLeadWords, settings.speechScrollStart);
                if (planned)
                    target = *planned + lineMiddle;
            }
            followTarget_ = target;
            const double threshold = 0.1 * (horizontal_ ? viewWidth : height());
            const double current = engine_.seekTarget.value_or(engine_.offset);
            // Small moves of the reading position do not restart the glide.
            if (std::abs(target - current) > threshold || browsing_) {
                engine_.running = false;
                engine_.velocity = 0;
                engine_.seekTarget = clampTarget(target);
            }
        }
    }
    update();
    updateTicking();
}

void NotchSpeechCanvas::tick()
{
    const double current = now();
    const double elapsed = current - lastTick_;
    lastTick_ = current;
    if (!isVisible())
        return;
    if (manualUntil_ > 0 && manualUntil_ <= current && model_.playing()) {
        manualUntil_ = 0;
        synchronize();
    }
    if (!engine_.seekTarget)
        return;
    const double smoothing = manualUntil_ > 0 ? browseSmoothing : model_.settings().speechScrollSmoothing;
    engine_.step(elapsed, 0, maximum_, smoothing);
    if (manualUntil_ <= 0 && std::abs(engine_.offset - followTarget_) <= 2)
        browsing_ = false;
    update();
}

void NotchSpeechCanvas::scrollManually(double delta)
{
    if (delta == 0)
        return;
    manualUntil_ = now() + browseHold;
    browsing_ = true;
    const double base = engine_.seekTarget.value_or(engine_.offset);
    engine_.running = false;
    engine_.velocity = 0;
    engine_.seekTarget = clampTarget(base + delta);
    update();
    updateTicking();
}

bool NotchSpeechCanvas::clockNeeded() const
{
    // Ticks without a glide and without a browse to end would do nothing, so the clock sleeps.
    const bool waiting = manualUntil_ > 0 && (manualUntil_ > now() || model_.playing());
    return isVisible() && (engine_.seekTarget.has_value() || waiting);
}

void NotchSpeechCanvas::updateTicking()
{
    const bool needed = clockNeeded();
    if (needed && !timer_.isActive()) {
        lastTick_ = now();
        clockStart_ = lastTick_;
        ticksSinceStart_ = 0;
        timer_.start(int(std::lround(frameInterval * 1000)));
    } else if (!needed && timer_.isActive()) {
        timer_.stop();
    }
}

void NotchSpeechCanvas::scheduleNextTick()
{
    if (!clockNeeded())
        return;
    // Whole-millisecond intervals drift; aiming at k/120 s after the start keeps 120 Hz.
    ++ticksSinceStart_;
    const double current = now();
    double deadline = clockStart_ + double(ticksSinceStart_) * frameInterval;
    if (deadline < current - frameInterval) {
        clockStart_ = current;
        ticksSinceStart_ = 1;
        deadline = current + frameInterval;
    }
    timer_.start(std::max(0, int(std::ceil((deadline - current) * 1000.0))));
}

void NotchSpeechCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    synchronize();
}

void NotchSpeechCanvas::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    synchronize();
}

void NotchSpeechCanvas::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

void NotchSpeechCanvas::wheelEvent(QWheelEvent* event)
{
    const bool precise = !event->pixelDelta().isNull();
    const QPointF delta = precise ? QPointF(event->pixelDelta()) : QPointF(event->angleDelta()) / 120.0;
    const double along = horizontal_ && std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    scrollManually(-along * (precise ? 1.0 : 12.0));
    event->accept();
}

double NotchSpeechCanvas::fadeWidth(double viewWidth)
{
    return std::min(viewWidth * 0.18, 48.0);
}

double NotchSpeechCanvas::bitmapScale() const
{
    const QWidget* top = window();
    return top && top->windowHandle() ? devicePixelRatioF() : 2.0;
}

QImage NotchSpeechCanvas::renderFrame(double scale)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0 || scale <= 0)
        return {};
    const QSize pixels(int(std::ceil(w * scale)), int(std::ceil(h * scale)));
    if (bitmap_.size() != pixels || bitmap_.format() != QImage::Format_ARGB32_Premultiplied)
        bitmap_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap_.isNull())
        return {};
    bitmap_.setDevicePixelRatio(1);
    bitmap_.fill(Qt::transparent);
    {
        QPainter painter(&bitmap_);
        if (!painter.isActive())
            return {};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        drawText(painter);
    }
    platform::ImageOps::fadeEdges(bitmap_, fadeWidth(w) * scale, 3.0 * scale);
    return bitmap_;
}

void NotchSpeechCanvas::paintEvent(QPaintEvent*)
{
    // The target rectangle alone maps the bitmap's device pixels onto the view; giving the
    // bitmap a pixel ratio as well would copy it every frame.
    const QImage frame = renderFrame(bitmapScale());
    if (frame.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRectF(rect()), frame);
}

void NotchSpeechCanvas::drawText(QPainter& painter) const
{
    if (!textLayout_)
        return;
    const double w = width();
    const double h = height();
    const double o = engine_.offset;
    const QRectF bounds(0, 0, w, h);
    const QPointF origin = horizontal_ ? QPointF(w / 2 - o, 0) : QPointF(0, h / 2 - o);
    const qsizetype length = textLayout_->length();
    const qsizetype end = browsing_ ? length : std::min(visibleEnd_, length);

    painter.save();
    painter.setClipRect(bounds);

    // The highlight lies under the text and is not cut to the word window.
    const PrompterSettings& settings = model_.settings();
    const std::optional<TextRange> spoken = model_.speechRange();
    if (settings.highlightMode != HighlightMode::off && spoken && length > 0) {
        const qsizetype from = std::clamp<qsizetype>(spoken->location, 0, length);
        const qsizetype to = std::clamp<qsizetype>(spoken->end(), from, length);
        if (to > from) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(PrompterPainter::highlightColor(settings));
            const int firstLine = textLayout_->lineIndexForCharacter(from);
            const int lastLine = textLayout_->lineIndexForCharacter(to - 1);
            const QList<PrompterTextLayout::Line>& lines = textLayout_->lines();
            for (int index = std::max(firstLine, 0); index <= lastLine && index < lines.size(); ++index) {
                const TextRange line = lines[index].range;
                const qsizetype a = std::max(from, line.location);
                const qsizetype b = std::min(to, line.end());
                if (b <= a)
                    continue;
                const QRectF rect = textLayout_->bounds({ a, b - a });
                if (rect.isEmpty())
                    continue;
                painter.drawRoundedRect(rect.translated(origin).adjusted(-3, -1, 3, 1), 5, 5);
            }
        }
    }

    // The text stops after the word window: whole lines above the line of its last character,
    // and that line up to the character's right edge.
    if (end < length) {
        QRegion allowed;
        if (end > 0) {
            const int lastLine = textLayout_->lineIndexForCharacter(end - 1);
            if (lastLine >= 0) {
                const PrompterTextLayout::Line& line = textLayout_->lines()[lastLine];
                const QRectF lineRect = line.rect.translated(origin);
                if (lastLine > 0 && lineRect.top() > 0)
                    allowed += QRectF(0, 0, w, lineRect.top()).toAlignedRect();
                const QRectF head = textLayout_->bounds({ line.range.location, end - line.range.location });
                const double right = head.isEmpty() ? lineRect.left() : head.right() + origin.x();
                const QRectF visibleHead = QRectF(0, lineRect.top(), right, lineRect.height()).intersected(bounds);
                if (!visibleHead.isEmpty())
                    allowed += visibleHead.toAlignedRect();
            }
        }
        if (allowed.isEmpty()) {
            painter.restore();
            return;
        }
        painter.setClipRegion(allowed, Qt::IntersectClip);
    }
    textLayout_->draw(painter, origin, bounds);
    painter.restore();
}

} // namespace mirovane
