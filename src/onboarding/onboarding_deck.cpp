/*
 * Shows a fixed stack of cards: at rest the top one is a real widget and the rest are painted, and
 * during a step the cards are painted from cached pixmaps. setIndex() has beginMove() record the
 * starting layers and runs the clock, whose ticks repaint until the spring settles and place()
 * shows the live card again. paintFrame() works out a layer for each position and drawCard() draws
 * it. place() reads the clock's state, so the clock has to start or stop before place() runs.
 */
#include "onboarding/onboarding_deck.h"

#include "onboarding/onboarding_card.h"
#include "onboarding/soft_shadow.h"
#include "prompter/spring_curve.h"

#include <QPainter>
#include <QResizeEvent>

namespace mirovane {

namespace {
constexpr double kShadowBlur = 12;
constexpr double kShadowDrop = 5;
} // namespace

OnboardingDeck::OnboardingDeck(QWidget* parent)
    : QWidget(parent)
{
    m_settle = springSettlingTime(response, 1);
    for (int p = 0; p < count; ++p)
        m_from[size_t(p)] = DeckLayer::at(p, 0);
    connect(&m_clock, &FrameClock::tick, this, [this](double seconds) {
        // The clock stops before place(), which reads isAnimating() and would otherwise keep the
        // top card hidden after the move.
        if (seconds >= m_settle) {
            m_clock.stop();
            place();
        }
        update();
    });
}

QRectF OnboardingDeck::cardRect() const
{
    // Live cards, pixmaps and shadow all take their size from here, which keeps them aligned. A
    // deck 540 wide gives a card 488 wide (540 - 26 - 26).
    return QRectF(rect()).adjusted(26, 34, -26, -18);
}

void OnboardingDeck::setCard(int position, OnboardingCard* card)
{
    // The position must lie in 0 to count - 1, and the card must not be null.
    auto& slot = m_cards[size_t(position)];
    // Deletion waits for the event loop, so a card can be replaced from within a click on one of
    // its own buttons.
    if (slot)
        slot->deleteLater();
    slot = card;
    card->setParent(this);
    card->setGeometry(cardRect().toRect());
    card->hide();
    // An empty pixmap forces a new render; with size and ratio unchanged, pixmap() would go on
    // returning the old card's picture.
    m_pixmaps[size_t(position)] = QPixmap();
    place();
    update();
}

void OnboardingDeck::setIndex(int index, bool animated)
{
    index = std::clamp(index, 0, count - 1);
    // During a move the same index still goes through, so that an unanimated call can end the move
    // at once.
    if (index == m_index && !isAnimating())
        return;
    const int from = m_index;
    m_index = index;
    if (animated) {
        beginMove(from, index);
        m_clock.start();
    } else {
        m_clock.stop();
    }
    place();
    update();
}

void OnboardingDeck::beginMove(int from, int to)
{
    // A move that starts mid-move blends on from where the cards are now.
    const double now = m_clock.isRunning() ? m_clock.elapsed() : -1;
    for (int p = 0; p < count; ++p)
        m_from[size_t(p)] = now >= 0 ? layerAt(p, now) : DeckLayer::at(p, from);
    m_index = to;
}

DeckLayer OnboardingDeck::layerAt(int position, double seconds) const
{
    const double t = springValue(seconds, response, 1);
    return DeckLayer::blend(m_from[size_t(position)], DeckLayer::at(position, m_index), t);
}

void OnboardingDeck::place()
{
    const bool moving = isAnimating();
    for (int p = 0; p < count; ++p) {
        OnboardingCard* card = m_cards[size_t(p)];
        if (!card)
            continue;
        card->setGeometry(cardRect().toRect());
        // Child widgets lie above what paintEvent() draws, so a card left visible would cover the
        // moving picture.
        card->setVisible(!moving && p == m_index);
    }
}

// The card with its shadow in one pixmap, so that a moving card costs one transformed draw.
const QPixmap& OnboardingDeck::pixmap(int position)
{
    QPixmap& cached = m_pixmaps[size_t(position)];
    OnboardingCard* card = m_cards[size_t(position)];
    const double ratio = devicePixelRatioF();
    const QSize size = cardRect().toRect().size();
    const double m = SoftShadow::margin(kShadowBlur);
    const QSizeF full(size.width() + 2 * m, size.height() + 2 * m);
    // Three things call for a render: a replaced card (null pixmap), another device pixel ratio,
    // or another card size.
    if (card && (cached.isNull() || cached.devicePixelRatio() != ratio || cached.deviceIndependentSize() != full)) {
        card->resize(size);
        cached = QPixmap((full * ratio).toSize());
        cached.setDevicePixelRatio(ratio);
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        p.drawPixmap(QPointF(0, kShadowDrop), shadow());
        p.end();
        // Without DrawWindowBackground, pixels the card does not paint keep the shadow drawn
        // before. The offset places the card inside the shadow's margin.
        card->render(&cached, QPoint(int(m), int(m)), QRegion(), QWidget::DrawChildren);
        ++m_renders;
    }
    return cached;
}

QPixmap OnboardingDeck::shadow() const
{
    QColor colour(0, 0, 0);
    colour.setAlphaF(0.4f);
    return SoftShadow::rounded(cardRect().toRect().size(), 14, kShadowBlur, colour, devicePixelRatioF());
}

void OnboardingDeck::drawCard(QPainter& painter, int position, const DeckLayer& layer, bool withContent)
{
    const QRectF r = cardRect().toRect();
    const double m = SoftShadow::margin(kShadowBlur);
    painter.save();
    painter.setOpacity(layer.opacity);
    if (layer.scale != 1 || layer.rise != 0) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Scales about the card's centre and lifts it by rise: at scale 0.9 a point 100 right of
        // the centre lands 90 right of it.
        painter.translate(r.center().x(), r.center().y() - layer.rise);
        painter.scale(layer.scale, layer.scale);
        painter.translate(-r.center());
    }
    if (withContent && layer.scale == 1 && layer.rise == 0) {
        // The same pixels as drawPixmap, but a texture fill has Qt's painting threads share the
        // rows, where a plain faded pixmap is blended on this thread alone.
        const QPixmap& card = pixmap(position);
        const QPointF at(r.left() - m, r.top() - m);
        // A texture brush tiles from the brush origin; left at the painter's default, the picture
        // would be shifted inside the rectangle.
        painter.setBrushOrigin(at);
        painter.fillRect(QRectF(at, card.deviceIndependentSize()), QBrush(card));
    } else if (withContent) {
        painter.drawPixmap(QPointF(r.left() - m, r.top() - m), pixmap(position));
    } else {
        painter.drawPixmap(QPointF(r.left() - m, r.top() - m + kShadowDrop), shadow());
    }
    painter.restore();
}

void OnboardingDeck::paintFrame(QPainter& painter, double seconds)
{
    // Negative seconds mean a deck at rest, which is what paintEvent() passes when the clock is
    // not running.
    const bool moving = seconds >= 0;
    // Back to front: a lower position lies above every higher one.
    for (int p = count - 1; p >= 0; --p) {
        if (!m_cards[size_t(p)])
            continue;
        const DeckLayer layer = moving ? layerAt(p, seconds) : DeckLayer::at(p, m_index);
        if (!layer.drawn)
            continue;
        // The live top card paints itself over its shadow.
        drawCard(painter, p, layer, moving || !layer.live);
    }
}

void OnboardingDeck::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter, isAnimating() ? m_clock.elapsed() : -1);
}

void OnboardingDeck::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

} // namespace mirovane
