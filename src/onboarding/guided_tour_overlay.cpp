/*
 * Draws the running tour over the slot and moves it from step to step. A change of step runs
 * sync(), which fills the card, records where the move starts and starts the frame clock; each
 * tick runs showFrame(), which blends towards the current target, and place() turns the result
 * into geometry, the slot's mask and a repaint region. Buttons, keys and clicks on the dark area
 * only call the tour, whose signal leads back to sync(). m_shown and m_cardCentre keep the last
 * placed position, from which the next move departs.
 */
#include "onboarding/guided_tour_overlay.h"

#include "app/mirovane_theme.h"
#include "onboarding/guided_tour.h"
#include "onboarding/onboarding_card.h"
#include "onboarding/soft_shadow.h"
#include "onboarding/title_label.h"
#include "onboarding/tour_card_placement.h"
#include "shell/tour_anchors.h"

#include <QEasingCurve>
#include <QEvent>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWindow>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirovane {

namespace {

// kCorner rounds the hole, the outline, the card and both shadows, so their edges run parallel.
// kMove and kFollow are seconds, the others lengths in widget coordinates.
constexpr double kCorner = 12;
constexpr double kGrow = 7;
constexpr double kMove = 0.22;
// Columns slide in when a step opens them: the hole follows its anchor a little longer.
constexpr double kFollow = 0.5;
constexpr double kGlowBlur = 9;
constexpr double kCardBlur = 18;
constexpr double kCardDrop = 6;
constexpr int kCardWidth = 360;

QPainterPath holePath(const QRectF& hole)
{
    QPainterPath path;
    path.addRoundedRect(hole, kCorner, kCorner);
    return path;
}

// Blends the two corners separately, so position and size change together: a left edge going from
// 100 to 200 stands at 125 for t = 0.25.
QRectF lerp(const QRectF& a, const QRectF& b, double t)
{
    const auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QRectF(QPointF(mix(a.left(), b.left()), mix(a.top(), b.top())),
        QPointF(mix(a.right(), b.right()), mix(a.bottom(), b.bottom())));
}

// The blue outline with its glow; never takes a click, never clipped by the scrim's hole.
class Outline final : public QWidget {
public:
    explicit Outline(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Room for the glow on each side of the hole. place() enlarges the widget by this amount and
    // paintEvent() takes it off again, so both have to use the same value.
    static double margin() { return SoftShadow::margin(kGlowBlur); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double m = margin();
        const QRectF hole = QRectF(rect()).adjusted(m, m, -m, -m);
        QColor glow = MirovaneTheme::blue();
        glow.setAlphaF(0.55f);
        // Drawn at the widget's origin, which lies one margin left of and above the hole; the glow
        // therefore surrounds the hole evenly.
        p.drawPixmap(QPointF(0, 0), SoftShadow::rounded(hole.size(), kCorner, kGlowBlur, glow, devicePixelRatioF(), 2));
        QPen pen(MirovaneTheme::blue(), 2);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(holePath(hole));
    }
};

class TourCard final : public QWidget {
public:
    explicit TourCard(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        // Only the width is fixed; sync() sets the height to suit each step's text.
        setFixedWidth(kCardWidth);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a unit so that the stroke, one unit wide and centred on the path, stays
        // inside the widget instead of losing its outer half.
        const QPainterPath shape = holePath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.fillPath(shape, MirovaneTheme::fallbackSolid());
        QColor stroke = MirovaneTheme::blue();
        stroke.setAlphaF(0.5f);
        p.strokePath(shape, QPen(stroke, 1));
    }
};

} // namespace

// The tour's keys: Return and → move on, ← goes back, Escape ends the tour. Installed on the
// application while the tour runs, after the input monitor, so it sees the keys first: the stage
// must not start playing or change chapters under the tour.
class GuidedTourOverlay::Keys final : public QObject {
public:
    explicit Keys(GuidedTourOverlay& overlay)
        : QObject(&overlay)
        , m_overlay(overlay)
    {
    }

    void setActive(bool active)
    {
        // sync() calls this on every step. Installing a filter again would move it to the front of
        // the application's filters each time, so a repeated state does nothing.
        if (active == m_active)
            return;
        m_active = active;
        if (active)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Enter, and on macOS the arrow keys, carry the keypad modifier, so that one is
        // ignored. With any other modifier, such as Shift+→, the key passes through untouched.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        const int code = key->key();
        const bool ours = code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Right
            || code == Qt::Key_Left || code == Qt::Key_Escape;
        if (!ours || !inTourWindow(watched))
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Claimed, so that no shortcut (Escape for full screen or the editor) fires as well.
            event->accept();
            // The step itself waits for the key press that follows, so one keystroke moves the
            // tour once.
            return true;
        }
        // A held key moves one step only. Its repeats are still swallowed below, otherwise they
        // would reach the stage.
        if (!key->isAutoRepeat()) {
            GuidedTour& tour = m_overlay.m_tour;
            if (code == Qt::Key_Escape)
                tour.stop();
            else if (code == Qt::Key_Left)
                tour.back();
            else
                tour.advance();
        }
        return true;
    }

private:
    bool inTourWindow(QObject* watched) const
    {
        // Keys typed in another window, such as a dialog, are left alone.
        QWidget* window = m_overlay.window();
        if (!window || !window->isActiveWindow())
            return false;
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == window;
        // A key event reaches the native window object before a widget, so that object counts as
        // well. Swallowing the event there keeps it from arriving a second time at the focused
        // widget.
        return watched == static_cast<QObject*>(window->windowHandle());
    }

    GuidedTourOverlay& m_overlay;
    bool m_active = false;
};

GuidedTourOverlay::GuidedTourOverlay(GuidedTour& tour, TourAnchors& anchors, QWidget* slot)
    : QWidget(slot)
    , m_tour(tour)
    , m_anchors(anchors)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("tourScrim"));
    // Beside the slot, not in it: the slot's mask cuts the hole, which would clip the outline.
    m_outline = new Outline(slot->parentWidget() ? slot->parentWidget() : slot);
    // A sibling of the scrim, not its child: hiding or raising the overlay does not affect the
    // card, so sync() does that for the card and the outline separately.
    m_card = new TourCard(slot);
    m_card->setObjectName(QStringLiteral("tourCard"));

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(9);
    auto* head = new QHBoxLayout;
    // A title longer than the card is wide wraps instead of running under the counter.
    m_title = new TitleLabel(QString(), m_card);
    m_title->setObjectName(QStringLiteral("tourTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 14pt; font-weight: bold;"));
    head->addWidget(m_title);
    head->addStretch(1);
    m_counter = new QLabel(m_card);
    m_counter->setObjectName(QStringLiteral("tourCounter"));
    m_counter->setStyleSheet(QStringLiteral("color: rgb(168,184,201); font-family: monospace; font-size: 10.5pt;"));
    head->addWidget(m_counter);
    column->addLayout(head);
    m_text = new QLabel(m_card);
    m_text->setObjectName(QStringLiteral("tourText"));
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.85); font-size: 12.5pt;"));
    column->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    auto* stop = new QPushButton(tr("Tour beenden"), m_card);
    stop->setStyleSheet(OnboardingCard::buttonStyle(OnboardingCard::Style::plain, 11, false));
    connect(stop, &QPushButton::clicked, this, [this] { m_tour.stop(); });
    buttons->addWidget(stop);
    buttons->addStretch(1);
    m_back = new QPushButton(tr("Zurück"), m_card);
    m_back->setStyleSheet(OnboardingCard::buttonStyle(OnboardingCard::Style::plain, 12, false));
    connect(m_back, &QPushButton::clicked, this, [this] { m_tour.back(); });
    buttons->addWidget(m_back);
    m_forward = new QPushButton(m_card);
    m_forward->setStyleSheet(OnboardingCard::buttonStyle(OnboardingCard::Style::prominent, 12, true));
    connect(m_forward, &QPushButton::clicked, this, [this] { m_tour.advance(); });
    buttons->addWidget(m_forward);
    column->addLayout(buttons);
    // Clicking a button leaves the focus where it was; the keys arrive through the application
    // filter instead. The loop covers only buttons that already exist, so further ones belong
    // above it.
    for (QPushButton* b : m_card->findChildren<QPushButton*>())
        b->setFocusPolicy(Qt::NoFocus);

    m_keys = new Keys(*this);
    // Reports the slot's changes of size, position and stacking to eventFilter().
    slot->installEventFilter(this);
    connect(&m_tour, &GuidedTour::stepIndexChanged, this, [this] { sync(true); });
    connect(&m_clock, &FrameClock::tick, this, &GuidedTourOverlay::showFrame);
    // Comes last because it uses the card, the outline and the keys. It picks up a tour that is
    // already running, or puts everything into the hidden state.
    sync(false);
}

QString GuidedTourOverlay::counterText() const
{
    // The index counts from 0, the display from 1: index 2 of 11 steps reads "3/11". Without a
    // step it reads as the first.
    return QStringLiteral("%1/%2").arg(m_tour.stepIndex().value_or(0) + 1).arg(m_tour.stepCount());
}

std::optional<QRectF> GuidedTourOverlay::target() const
{
    const TourStep* step = m_tour.current();
    if (!step || !m_slot)
        return std::nullopt;
    // Asked anew on every call, so a moving element is followed. An anchor at (100, 50) sized 200
    // x 30 gives a hole at (93, 43) sized 214 x 44; an empty one gives no hole, and the whole slot
    // is darkened.
    const QRect anchor = m_anchors.rect(tourTargetName(step->target), m_slot);
    if (anchor.isEmpty())
        return std::nullopt;
    return QRectF(anchor).adjusted(-kGrow, -kGrow, kGrow, kGrow);
}

void GuidedTourOverlay::sync(bool animated)
{
    const TourStep* shown = m_tour.current();
    const bool wasShowing = isVisible();
    // Before the branch, so that the keys are released when the tour ends as well as taken when it
    // starts.
    m_keys->setActive(shown != nullptr);
    if (!shown) {
        m_clock.stop();
        hide();
        m_outline->hide();
        m_card->hide();
        m_shown.reset();
        // Both settings have to be undone: the slot spans the window's content and would otherwise
        // go on catching clicks meant for the controls beneath it.
        if (m_slot) {
            m_slot->clearMask();
            m_slot->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        }
        return;
    }
    // A non-null current() implies that the index is set.
    const int index = *m_tour.stepIndex();
    m_title->setText(shown->title);
    m_counter->setText(counterText());
    // "↑/↓" and "WAV/MP3" are one word each: no line ends on their slash.
    m_text->setText(QString(shown->text).replace(QLatin1Char('/'), QStringLiteral("/\u2060")));
    m_back->setVisible(index >= 1);
    m_forward->setText(index + 1 == m_tour.stepCount() ? tr("Fertig") : tr("Weiter"));
    // As tall as the wrapped text needs at the card's fixed width, never cut short.
    QLayout* layout = m_card->layout();
    // The texts have just changed; the layout has to take them in before it is asked for a height.
    layout->activate();
    m_card->resize(kCardWidth,
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(kCardWidth) : layout->totalSizeHint().height());
    if (m_slot) {
        m_slot->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setGeometry(m_slot->rect());
    }
    // Departing from the last placed position lets a step change in mid-move continue without a
    // jump.
    m_from = m_shown;
    m_cardFrom = m_cardCentre;
    // A tour that was hidden has no place to come from, so start and end coincide. This needs the
    // geometry set above, since the card's centre depends on width() and height().
    if (!(animated && wasShowing)) {
        m_from = target();
        m_cardFrom = tourCardCentre(width(), height(), m_from);
    }
    // The stacking order from bottom to top is scrim, outline, card.
    show();
    raise();
    m_outline->raise();
    m_card->show();
    m_card->raise();
    // Runs even when nothing glides, because the hole follows its anchor until kFollow.
    m_clock.start();
    // On first appearance everything counts as painted, so place() marks the whole scrim for
    // repainting.
    if (!wasShowing)
        m_painted = QRegion(rect());
    // Places the first frame at once instead of waiting for a tick: 0 is the start of the move,
    // kMove its end.
    showFrame(animated && wasShowing ? 0 : kMove);
}

void GuidedTourOverlay::showFrame(double seconds)
{
    const std::optional<QRectF> to = target();
    const QPointF cardTo = tourCardCentre(width(), height(), to);
    // At 0.055 s the progress is 0.25 and the easing yields 0.125; from 0.22 s on t stays 1 and
    // the hole sits exactly on its target.
    const double t = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(std::min(1.0, seconds / kMove));
    // With a hole on one side only there is nothing to blend: it appears or vanishes at once,
    // while the card still glides.
    if (m_from && to)
        m_shown = lerp(*m_from, *to, t);
    else
        m_shown = to;
    m_cardCentre = m_cardFrom + (cardTo - m_cardFrom) * t;
    // Later changes of the anchor are no longer tracked; the next step, or a resize or move of the
    // slot, places the hole again.
    if (seconds >= kFollow)
        m_clock.stop();
    place();
}

void GuidedTourOverlay::place()
{
    // The slot's hit area is everything but the rounded hole: a click there reaches the control beneath.
    QRegion hit(rect());
    if (m_shown) {
        // Rounded with toRect() exactly as in paintScrim(), so the clickable hole and the painted
        // one coincide.
        hit -= QRegion(holePath(QRectF(m_shown->toRect())).toFillPolygon().toPolygon());
        const double m = Outline::margin();
        QRect outline = m_shown->adjusted(-m, -m, m, m).toAlignedRect();
        // m_shown is in the slot's coordinates, but the outline normally sits in the slot's parent
        // and needs the slot's offset added.
        if (m_slot && m_outline->parentWidget() != m_slot)
            outline.translate(m_slot->pos());
        m_outline->setGeometry(outline);
        m_outline->show();
        m_outline->raise();
    } else {
        m_outline->hide();
    }
    // Set on the slot rather than on this widget: with only the scrim masked, the slot itself
    // would still catch a click in the hole.
    if (m_slot)
        m_slot->setMask(hit);
    QRect card(QPoint(), m_card->size());
    card.moveCenter(m_cardCentre.toPoint());
    m_card->move(card.topLeft());
    // Only where the hole and the card's shadow were and are now changes.
    QRegion now;
    if (m_shown)
        now += m_shown->toAlignedRect().adjusted(-2, -2, 2, 2);
    // The added 1 makes up for the fraction cut off by int(). The bottom edge gets kCardDrop more
    // because the shadow is drawn that much lower.
    const int m = int(SoftShadow::margin(kCardBlur)) + 1;
    now += card.adjusted(-m, -m, m, m + int(kCardDrop));
    // The old area is included so that the place the hole has left turns dark again.
    m_dirty = m_painted | now;
    m_painted = now;
    update(m_dirty);
}

void GuidedTourOverlay::paintScrim(QPainter& painter)
{
    QColor dark(0, 0, 0);
    dark.setAlphaF(0.66f);
    // Even-odd fill of the window with a rounded hole, drawn as plain bands around the hole's
    // rectangle plus its four corner slivers: a path fill over the whole window costs far more.
    const QRectF all(rect());
    if (!m_shown) {
        painter.fillRect(all, dark);
    } else {
        // Clipped to the window, as a hole grown past its edge would give bands of negative size.
        // In a window of 800 x 600, a hole at (300, 200) sized 100 x 50 leaves 800 x 200 above,
        // 800 x 350 below, 300 x 50 left and 400 x 50 right.
        const QRectF hole = QRectF(m_shown->toRect()) & all;
        painter.fillRect(QRectF(all.left(), all.top(), all.width(), hole.top() - all.top()), dark);
        painter.fillRect(QRectF(all.left(), hole.bottom(), all.width(), all.bottom() - hole.bottom()), dark);
        painter.fillRect(QRectF(all.left(), hole.top(), hole.left() - all.left(), hole.height()), dark);
        painter.fillRect(QRectF(hole.right(), hole.top(), all.right() - hole.right(), hole.height()), dark);
        // Under the odd-even rule the rectangle and the rounded shape inside it cancel out, which
        // leaves just the four corners to fill.
        QPainterPath corners;
        corners.setFillRule(Qt::OddEvenFill);
        corners.addRect(QRectF(m_shown->toRect()));
        corners.addPath(holePath(QRectF(m_shown->toRect())));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(corners, dark);
    }
    // The card cannot paint beyond its own rectangle, so the scrim draws its shadow. The card's
    // geometry can be used directly because the scrim fills the slot from its origin.
    if (m_card->isVisible()) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.5f);
        const QRectF body = m_card->geometry();
        const double m = SoftShadow::margin(kCardBlur);
        painter.drawPixmap(QPointF(body.left() - m, body.top() - m + kCardDrop),
            SoftShadow::rounded(body.size(), kCorner, kCardBlur, shadow, devicePixelRatioF()));
    }
}

void GuidedTourOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintScrim(painter);
}

void GuidedTourOverlay::mousePressEvent(QMouseEvent* event)
{
    // The hole is outside the mask; every click that lands here is on the dark area.
    if (event->button() == Qt::LeftButton)
        m_tour.advance();
    // Other buttons move nothing but are accepted too; an ignored press would travel on to the
    // parent widget.
    event->accept();
}

bool GuidedTourOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The outline is normally the slot's sibling, so raising the slot would cover it.
    if (watched == m_slot && event->type() == QEvent::ZOrderChange && m_outline->isVisible())
        m_outline->raise();
    const bool moved = event->type() == QEvent::Resize || event->type() == QEvent::Move;
    if (watched == m_slot && moved && isVisible()) {
        setGeometry(m_slot->rect());
        // Resizing ends the glide: the new target becomes the start too, so ticks still to come do
        // not pull the hole back to a position from the old layout.
        m_from = target();
        m_cardFrom = tourCardCentre(width(), height(), m_from);
        m_painted = QRegion(rect());
        showFrame(kMove);
    }
    // The slot's events are only observed here; the slot still handles them itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace mirovane
