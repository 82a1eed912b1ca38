#pragma once

#include "onboarding/deck_geometry.h"
#include "onboarding/frame_clock.h"
#include "onboarding/onboarding_card.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <array>

namespace mirovane {

// The stack of five cards. Only the top card is live widgets; the cards behind it, and every card
// while the deck moves, are painted from pixmaps of the cards, made again only when a card is
// replaced or the deck changes size. Steps move on a spring (response 0.3 s, no overshoot).
class OnboardingDeck : public QWidget {
    Q_OBJECT

public:
    static constexpr int count = 5;
    static constexpr double response = 0.3;

    explicit OnboardingDeck(QWidget* parent = nullptr);

    // Takes the card (the deck owns it) for a position; its pixmap is made again.
    void setCard(int position, OnboardingCard* card);
    OnboardingCard* card(int position) const { return m_cards[size_t(position)]; }
    OnboardingCard* topCard() const { return card(m_index); }

    int index() const { return m_index; }
    // Moves the top card, on the spring or at once.
    void setIndex(int index, bool animated);
    bool isAnimating() const { return m_clock.isRunning(); }

    // The card's rectangle inside the deck.
    QRectF cardRect() const;
    // Paints one frame of the deck `seconds` into a move (tests and benchmarks drive this).
    void paintFrame(QPainter& painter, double seconds);
    void beginMove(int from, int to);
    int pixmapRenders() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    const QPixmap& pixmap(int position);
    QPixmap shadow() const;
    DeckLayer layerAt(int position, double seconds) const;
    void drawCard(QPainter& painter, int position, const DeckLayer& layer, bool withContent);

    std::array<QPointer<OnboardingCard>, count> m_cards {};
    std::array<QPixmap, count> m_pixmaps {};
    std::array<DeckLayer, count> m_from {};
    int m_index = 0;
    int m_renders = 0;
    FrameClock m_clock;
    double m_settle = 0.5;
};

} // namespace mirovane
