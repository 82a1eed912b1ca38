/*
 * Builds one onboarding card as a column of symbol, title, text and buttons, and paints the
 * rounded panel behind them. The content is read once, in the constructor, so different content
 * needs a new card. buttonStyle() depends on no card, which lets the guided tour use the same
 * button looks.
 */
#include "onboarding/onboarding_card.h"

#include "app/mirovane_theme.h"
#include "onboarding/title_label.h"
#include "platform/icons/symbol_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirovane {

namespace {

QLabel* symbolLabel(const QString& name, double points, const QColor& colour, double ratio, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(platform::symbolIcon(name, points, colour, ratio));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QString OnboardingCard::buttonStyle(Style style, double points, bool semibold)
{
    // For 12 points and semibold this gives "font-size: 12pt; font-weight: 600;", which then fills
    // the %1 of the chosen style sheet.
    const QString font = QStringLiteral("font-size: %1pt; font-weight: %2;").arg(points).arg(semibold ? 600 : 400);
    switch (style) {
    case Style::prominent:
        return QStringLiteral("QPushButton { %1 color: white; background: #0575ff; border: none; border-radius: 6px;"
                              " padding: 5px 14px; } QPushButton:pressed { background: #0461d4; }")
            .arg(font);
    case Style::bordered:
        return QStringLiteral("QPushButton { %1 color: white; background: rgba(255,255,255,0.10);"
                              " border: 1px solid rgba(255,255,255,0.18); border-radius: 6px; padding: 5px 14px; }"
                              " QPushButton:pressed { background: rgba(255,255,255,0.18); }")
            .arg(font);
    // Leaves the switch for the return below, which also serves any value without a case.
    case Style::plain:
        break;
    }
    return QStringLiteral("QPushButton { %1 color: rgb(168,184,201); background: transparent; border: none;"
                          " padding: 2px 4px; } QPushButton:pressed { color: white; }")
        .arg(font);
}

OnboardingCard::OnboardingCard(const Content& content, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    const double ratio = devicePixelRatioF();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(14);
    // Together with the stretch at the end this centres the content vertically in whatever height
    // the card gets.
    layout->addStretch(1);
    layout->addWidget(symbolLabel(content.symbol, content.symbolPoints, MirovaneTheme::blue(), ratio, this));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(7);
    // Stretches on both sides keep title and check mark together in the middle, whether or not the
    // mark is there.
    titleRow->addStretch(1);
    // Wider than the card (the microphone's title with its check mark) it wraps, never cut.
    auto* title = new TitleLabel(content.title, this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: %1pt; font-weight: bold;").arg(content.titlePoints));
    titleRow->addWidget(title);
    if (content.done) {
        auto* check = symbolLabel(QStringLiteral("checkmark.circle.fill"), 14, QColor(52, 199, 89), ratio, this);
        check->setObjectName(QStringLiteral("check"));
        titleRow->addWidget(check);
    }
    titleRow->addStretch(1);
    layout->addLayout(titleRow);

    auto* text = new QLabel(content.text, this);
    text->setObjectName(QStringLiteral("text"));
    // Characters such as < appear as written and are not taken for markup.
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setStyleSheet(QStringLiteral("color: rgb(168,184,201); font-size: 12.5pt;"));
    layout->addWidget(text);

    for (int i = 0; i < content.buttons.size(); ++i) {
        const Button& wanted = content.buttons[i];
        auto* button = new QPushButton(wanted.title, this);
        // Tab reaches it and the window rings it; a click does not take the focus.
        button->setFocusPolicy(Qt::TabFocus);
        button->setStyleSheet(buttonStyle(wanted.style, wanted.points, wanted.semibold));
        if (!wanted.symbol.isEmpty()) {
            button->setIcon(platform::symbolIcon(wanted.symbol));
            button->setIconSize(QSize(14, 14));
        }
        // The action is copied into the lambda because content is only a reference and may be gone
        // by the time of the click. A button without an action does nothing.
        connect(button, &QPushButton::clicked, this, [action = wanted.action] {
            if (action)
                action();
        });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        // Matched by position in the list; an index outside it leaves m_default untouched.
        if (i == content.defaultButton)
            m_default = button;
    }
    layout->addStretch(1);
}

void OnboardingCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Half a unit inside the edge, so the border line is not cut off by the widget's bounds.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    p.fillPath(path, QColor::fromRgbF(0.09f, 0.11f, 0.14f));
    QColor stroke = MirovaneTheme::blue();
    stroke.setAlphaF(0.35f);
    p.strokePath(path, QPen(stroke, 1));
}

} // namespace mirovane
