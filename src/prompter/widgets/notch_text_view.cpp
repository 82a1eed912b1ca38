/*
 * Paints the notch bar and turns hover, the options popover and the settings into requests to
 * expand or collapse it. A hover change waits as a ticket on the controller's scheduler, then goes
 * to NotchController::setExpanded(); the controller's expandedChanged signal comes back here and
 * starts expansion_. While that runs, openness() supplies the silhouette's height and the
 * transport row's fade from one number. Model signals refresh the buttons, the settings copy and
 * the accessibility label. At most one hover ticket is pending at a time, and each new plan
 * cancels the one before.
 */
#include "prompter/widgets/notch_text_view.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"
#include "platform/screen/screen_layer.h"
#include "prompter/notch_controller.h"
#include "prompter/notch_excerpt.h"
#include "prompter/notch_silhouette.h"
#include "prompter/spring_curve.h"
#include "prompter/widgets/notch_button.h"
#include "prompter/widgets/notch_controls_transition.h"
#include "prompter/widgets/notch_speech_canvas.h"
#include "settings/notch_options_view.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace mirovane {

namespace {

// The animation's duration is the spring's response, not the time it takes to come to rest, hence
// the separate kSpringLength.
constexpr double kSpringResponse = NotchController::springAnimation.duration;
constexpr double kSpringDamping = NotchController::springAnimation.dampingFraction;
// The spring has come to rest (within a thousandth) by then; the shrink waits as long.
constexpr double kSpringLength = NotchController::shrinkDelay;

// A damped spring from 0 to 1 with the response and damping fraction of the bar's animation,
// over progress 0…1 of kSpringLength seconds.
qreal springCurve(qreal progress)
{
    // The spring is only close to 1 at the end of its time, so the last step is set to exactly 1.
    if (progress >= 1)
        return 1;
    // Progress is turned back into seconds: 0.5 asks for the spring's value after half of
    // kSpringLength.
    return springValue(progress * kSpringLength, kSpringResponse, kSpringDamping);
}

QColor white(double opacity)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(opacity));
    return colour;
}

// The options popover: a pop-up window that reports when it closes.
class OptionsPopover final : public QFrame {
public:
    OptionsPopover(AppModel& model, QWidget* parent, std::function<void()> closed)
        : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
        , closed_(std::move(closed))
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // A click outside only closes the popover; on the options button it must not reopen it.
        setAttribute(Qt::WA_NoMouseReplay);
        setFixedSize(NotchTextView::popoverSize);
        setAccessibleName(QCoreApplication::translate("NotchTextView", "Notch-Einstellungen"));

        QPalette dark = palette();
        dark.setColor(QPalette::Window, QColor(30, 30, 32));
        dark.setColor(QPalette::Base, QColor(44, 44, 46));
        dark.setColor(QPalette::Button, QColor(58, 58, 60));
        for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            dark.setColor(role, Qt::white);
        dark.setColor(QPalette::Highlight, MirovaneTheme::blue());
        setPalette(dark);
        setAutoFillBackground(true);

        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        // The content takes the viewport's width, so with the horizontal bar off the options
        // scroll only up and down.
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* content = new QWidget(scroll);
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(20, 20, 20, 20);
        stack->setSpacing(16);
        auto* headline = new QLabel(QCoreApplication::translate("NotchTextView", "Notch-Einstellungen"), content);
        QFont font = headline->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 1.1);
        headline->setFont(font);
        stack->addWidget(headline);
        stack->addWidget(new NotchOptionsView(model, content));
        stack->addStretch();
        scroll->setWidget(content);
        outer->addWidget(scroll);
    }

    ~OptionsPopover() override
    {
        // Reports a destruction that no hide came before; after a hide the callback is already
        // empty.
        if (closed_)
            closed_();
    }

    void dismissQuietly() { closed_ = nullptr; }

protected:
    void hideEvent(QHideEvent* event) override
    {
        QFrame::hideEvent(event);
        // The callback is taken out before it runs, so hiding and the later destruction together
        // report only once. Reporting on hide matters because WA_DeleteOnClose deletes the popover
        // later, from the event loop.
        if (auto closed = std::exchange(closed_, nullptr))
            closed();
    }

private:
    // Empty once it has been reported or after dismissQuietly().
    std::function<void()> closed_;
};

} // namespace

// Model and controller are held by reference and must outlive the view; the destructor may still
// use the controller's scheduler. The row and its transition are built before the signals that
// touch them are connected.
NotchTextView::NotchTextView(AppModel& model, NotchController& controller, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , controller_(controller)
    , notch_(model.settings().notch)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);

    restart_ = new NotchButton(QStringLiteral("arrow.counterclockwise"), 12, QSize(24, 24), this);
    restart_->setColour(white(0.65));
    restart_->setTexts(tr("Text neu starten"), tr("Text an den Anfang zurücksetzen"));
    connect(restart_, &QAbstractButton::clicked, this, [this] {
        // The playing state is read before the reset and put back last, so a restart neither
        // starts nor stops playback.
        const bool playing = model_.playing();
        model_.reset();
        model_.setCurrentReadingCharacter(0);
        model_.setPlaying(playing);
    });

    options_ = new NotchButton(QStringLiteral("gearshape.fill"), 12, QSize(24, 24), this);
    options_->setColour(white(0.65));
    options_->setTexts(tr("Notch-Einstellungen"), tr("Notch-Einstellungen"));
    connect(options_, &QAbstractButton::clicked, this, [this] { setShowOptions(!showOptions_); });

    canvas_ = new NotchSpeechCanvas(model_, this);

    transport_ = new QWidget(this);
    auto* row = new QHBoxLayout(transport_);
    row->setContentsMargins(int(textPadding), 0, int(textPadding), 0);
    row->setSpacing(int(transportSpacing));
    pin_ = new NotchButton(QStringLiteral("pin"), 14, QSize(28, 34), transport_);
    pin_->setTexts(tr("Notch dauerhaft geöffnet halten"), tr("Dauerhaft geöffnet halten"));
    connect(pin_, &QAbstractButton::clicked, this, [this] {
        // Only the setting is flipped here. The pin's look and the expansion follow in
        // settingsChanged() when libraryChanged arrives.
        model_.updateSettings([](PrompterSettings& s) { s.notch.alwaysExpanded = !s.notch.alwaysExpanded; });
        model_.scheduleSave();
    });
    back_ = control(
        QStringLiteral("backward.end.fill"), tr("Vorheriges Kapitel"), [this] { model_.navigateChapter(-1); });
    play_ = new NotchButton(QStringLiteral("play.fill"), 17, QSize(42, 42), transport_);
    play_->setCircle(MirovaneTheme::blue());
    connect(play_, &QAbstractButton::clicked, this, [this] {
        const AppModel::ActionOverrides& overrides = model_.actionOverrides();
        // A registered override replaces the model's own toggle; an entry that holds no function
        // counts as none.
        if (auto found = overrides.find(ControlAction::togglePlayback); found != overrides.end() && found->second)
            found->second();
        else
            model_.togglePlayback();
    });
    forward_
        = control(QStringLiteral("forward.end.fill"), tr("Nächstes Kapitel"), [this] { model_.navigateChapter(1); });
    close_
        = control(QStringLiteral("xmark"), tr("Notch ausschalten"), [this] { controller_.setEnabled(false, model_); });
    row->addWidget(pin_);
    // Equal stretches on both sides, between outer buttons of the same size, keep the play button
    // in the middle of the row.
    row->addStretch();
    row->addWidget(back_);
    row->addWidget(play_);
    row->addWidget(forward_);
    row->addStretch();
    row->addWidget(close_);
    transition_ = new NotchControlsTransition(transport_);
    transport_->setGraphicsEffect(transition_);

    expansion_.setStartValue(0.0);
    expansion_.setEndValue(1.0);
    // The transition takes the hidden share, the complement of openness: 0.25 open is 0.75 hidden.
    // A collapsing row stays visible until openness reaches 0.
    connect(&expansion_, &QVariantAnimation::valueChanged, this, [this] {
        transition_->setHidden(1.0 - openness());
        transport_->setVisible(controller_.expanded() || openness() > 0);
        update();
    });
    // Runs only when the animation reaches its end, not when expandedChanged() stops it for a new
    // run. It settles the row on the controller's state and takes it off screen after a collapse.
    connect(&expansion_, &QVariantAnimation::finished, this, [this] {
        transport_->setVisible(controller_.expanded());
        transition_->setHidden(controller_.expanded() ? 0.0 : 1.0);
        update();
    });
    transport_->setVisible(controller_.expanded());
    transition_->setHidden(controller_.expanded() ? 0.0 : 1.0);

    connect(&controller_, &NotchController::expandedChanged, this, &NotchTextView::expandedChanged);
    connect(&model_, &AppModel::libraryChanged, this, &NotchTextView::settingsChanged);
    connect(&model_, &AppModel::playingChanged, this, &NotchTextView::updateTransport);
    // The text and word count, the reading position and the spoken range all shape the excerpt, so
    // each of their signals refreshes it.
    for (auto signal :
        { &AppModel::libraryChanged, &AppModel::currentReadingCharacterChanged, &AppModel::speechRangeChanged })
        connect(&model_, signal, this, &NotchTextView::updateExcerpt);
    if (platform::ScreenLayer* screens = controller_.screenLayer())
        screens->watchChanges(this, [this] { controller_.refreshGeometry(); });

    // No signal has fired yet, so the first state is fetched by hand.
    updateTransport();
    updateExcerpt();
    layOut();
}

NotchTextView::~NotchTextView()
{
    // The ticket is cancelled first and the popover closed without its report; a report would
    // reach setShowOptions() and plan a new hover ticket during destruction.
    cancelHoverTask();
    closePopoverQuietly();
}

void NotchTextView::closePopoverQuietly()
{
    // The cast holds because openPopover() is the only place that sets popover_, and to an
    // OptionsPopover. The QPointer turns null once the popover is deleted.
    if (auto* popover = static_cast<OptionsPopover*>(popover_.data())) {
        // Must come before close(), which hides the popover and would set off its report.
        popover->dismissQuietly();
        popover->close();
    }
}

NotchButton* NotchTextView::control(const QString& symbol, const QString& title, std::function<void()> action)
{
    // transport_ must exist by now, as it is the button's parent. The caller still has to add the
    // button to the row.
    auto* button = new NotchButton(symbol, 14, QSize(28, 34), transport_);
    button->setColour(white(0.8));
    button->setTexts(title, title);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    return button;
}

double NotchTextView::openness() const
{
    // At rest the controller's state alone decides, 0 or 1; values in between come only from a
    // running animation.
    if (expansion_.state() != QAbstractAnimation::Running)
        return controller_.expanded() ? 1.0 : 0.0;
    return expansion_.currentValue().toDouble();
}

double NotchTextView::silhouetteHeight() const
{
    const double collapsed = controller_.height(false);
    // Linear between the two heights: with 100 collapsed and 142 expanded, an openness of 0.5
    // gives 121.
    return collapsed + (controller_.height(true) - collapsed) * openness();
}

void NotchTextView::expandedChanged()
{
    const bool expanded = controller_.expanded();
    const NotchController::Animation animation = controller_.animation();
    QEasingCurve curve;
    double seconds = animation.duration;
    if (animation.curve == NotchController::Animation::Curve::spring) {
        // springCurve() spreads its progress over kSpringLength, so the animation must last
        // exactly that long or the spring would run at the wrong speed.
        curve.setCustomType(springCurve);
        seconds = kSpringLength;
    } else {
        curve = QEasingCurve(QEasingCurve::BezierSpline);
        // An ease-out: it sets off at full speed and slows into the end. The single segment has to
        // finish at (1, 1).
        curve.addCubicBezierSegment(QPointF(0.0, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    }
    // Handed on at each change, because setReduceMotion() only stores the flag.
    transition_->setReduceMotion(reduceMotion_);
    // Open and close run along the same curve from the state shown now.
    const double from = openness();
    expansion_.stop();
    expansion_.setEasingCurve(curve);
    expansion_.setDuration(int(std::lround(seconds * 1000)));
    expansion_.setStartValue(from);
    expansion_.setEndValue(expanded ? 1.0 : 0.0);
    // Shown for both directions before the first frame; the finished handler hides it again after
    // a collapse.
    transport_->setVisible(true);
    expansion_.start();
    updateTransport();
    update();
}

void NotchTextView::layOut()
{
    const double w = width();
    // The collapsed height places everything, so the children stay put while the silhouette grows
    // down over the transport row.
    const double collapsed = controller_.height(false);
    // Placed from the right edge: at a width of 300 the 24 wide options button starts at 256 and
    // the restart button at 224.
    options_->move(int(std::lround(w - headerPadding - options_->width())), 0);
    restart_->move(options_->x() - 8 - restart_->width(), 0);
    const double textTop = headerHeight + textVerticalPadding;
    // A collapsed height of 100 leaves 60 for the text: 24 go to the header and 8 each to the
    // space above and below. Heights under 40 give an empty canvas, not a negative one.
    const double textHeight = std::max(0.0, collapsed - headerHeight - 2 * textVerticalPadding);
    canvas_->setGeometry(QRectF(textPadding, textTop, std::max(0.0, w - 2 * textPadding), textHeight).toRect());
    transport_->setGeometry(QRectF(0, collapsed, w, transportRowHeight).toRect());
}

void NotchTextView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NotchTextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline follows the animated height, while the border's brightness below switches at
    // once with the controller's state.
    const QPainterPath outline = NotchSilhouette::path(QRectF(0, 0, width(), silhouetteHeight()));
    painter.fillPath(outline, Qt::black);
    QPen pen(white(controller_.expanded() ? 0.13 : 0.06), 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.strokePath(outline, pen);
}

void NotchTextView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void NotchTextView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

void NotchTextView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A pending ticket would otherwise expand or collapse the bar while it is hidden.
    cancelHoverTask();
}

void NotchTextView::setHovering(bool hovering)
{
    hovering_ = hovering;
    scheduleExpansion(hovering_);
}

void NotchTextView::setShowOptions(bool show)
{
    // Also ends the round trip when the popover reports its own closing.
    if (showOptions_ == show)
        return;
    // Set before the popover opens or closes, since scheduleExpansion() reads it.
    showOptions_ = show;
    options_->setColour(showOptions_ ? MirovaneTheme::blue() : white(0.65));
    if (showOptions_)
        openPopover();
    else
        closePopoverQuietly();
    // Open options hold the bar open whatever is passed. Once they close, the pointer decides: if
    // it has left, the bar collapses after 0.3 seconds.
    scheduleExpansion(showOptions_ ? true : hovering_);
}

void NotchTextView::openPopover()
{
    auto* popover = new OptionsPopover(model_, this, [guard = QPointer<NotchTextView>(this)] {
        if (!guard)
            return;
        // Cleared first, so setShowOptions(false) finds no popover to close while this one is
        // already closing.
        guard->popover_ = nullptr;
        guard->setShowOptions(false);
    });
    popover_ = popover;
    // Below the options button, centred on it, inside the screen.
    const QPoint anchor = options_->mapToGlobal(QPoint(options_->width() / 2, options_->height()));
    // An anchor at x = 1000 puts the 390 wide popover's left edge at 805, with its top 6 below the
    // button.
    QRect frame(QPoint(anchor.x() - popoverSize.width() / 2, anchor.y() + 6), popoverSize);
    if (const QScreen* screen = options_->screen()) {
        const QRect area = screen->availableGeometry();
        // std::clamp needs its upper bound to be no less than the lower. On a screen narrower than
        // the popover, std::max makes both the left edge, so the popover starts there.
        frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
        frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
    }
    popover->move(frame.topLeft());
    popover->show();
}

void NotchTextView::cancelHoverTask()
{
    // Zero stands for no pending ticket.
    if (hoverTask_ != 0)
        controller_.scheduler().cancel(hoverTask_);
    hoverTask_ = 0;
}

void NotchTextView::scheduleExpansion(bool hovering)
{
    // Dropping the older plan means a pointer that crosses the bar faster than the hover delay
    // never expands it.
    cancelHoverTask();
    // While pinned or showing options the bar expands at once, and leaving it plans no collapse.
    if (showOptions_ || model_.settings().notch.alwaysExpanded) {
        controller_.setExpanded(true, reduceMotion_);
        return;
    }
    const double delay = hovering ? model_.settings().notch.hoverDelay : collapseDelay;
    hoverTask_ = controller_.scheduler().schedule(delay, [guard = QPointer<NotchTextView>(this), hovering] {
        if (!guard)
            return;
        // The ticket is spent, so it is forgotten before setExpanded() can lead back here and
        // cancel it.
        guard->hoverTask_ = 0;
        guard->controller_.setExpanded(hovering, guard->reduceMotion_);
    });
}

void NotchTextView::settingsChanged()
{
    const NotchSettings current = model_.settings().notch;
    // libraryChanged can arrive with the notch options untouched; a running hover delay must not
    // start over then.
    if (current == notch_)
        return;
    const NotchSettings previous = std::exchange(notch_, current);
    controller_.refreshGeometry();
    layOut();
    updateTransport();
    // Only these two settings affect the plan. Unpinning with the pointer elsewhere, for example,
    // collapses the bar after collapseDelay.
    if (previous.alwaysExpanded != current.alwaysExpanded || previous.hoverDelay != current.hoverDelay)
        scheduleExpansion(hovering_);
}

void NotchTextView::updateTransport()
{
    const bool pinned = model_.settings().notch.alwaysExpanded;
    pin_->setSymbol(pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setColour(pinned ? MirovaneTheme::blue() : white(0.5));
    const bool playing = model_.playing();
    play_->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    play_->setAccessibleName(playing ? tr("Pause") : tr("Start"));
    update();
}

QString NotchTextView::excerpt() const
{
    const std::optional<TextRange> spoken = model_.speechRange();
    // The start of the spoken range wins over the reading position while there is one.
    const qsizetype character = spoken ? spoken->location : model_.currentReadingCharacter();
    // Uses the text and words cached by the last updateExcerpt(), but the current word count.
    return NotchExcerpt::text(excerptText_, excerptWords_, character, model_.settings().notch.wordCount);
}

void NotchTextView::updateExcerpt()
{
    const QString& text = model_.document().text;
    // Splitting into words is repeated only for a new text, not for each reading step. The flag
    // makes the first call do it even for an empty text, which equals the initial excerptText_.
    if (!excerptTokenized_ || text != excerptText_) {
        excerptText_ = text;
        excerptWords_ = SpeechFollower::tokenize(text);
        excerptTokenized_ = true;
    }
    canvas_->setAccessibleName(QStringLiteral("Kommender Sprechtext: ") + excerpt());
}

} // namespace mirovane
