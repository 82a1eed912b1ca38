/*
 * Paints a fixed-size info symbol and lets one defaults key decide whether it is visible.
 * Construction registers an observer that calls follow(), destruction removes it, and a null
 * defaults pointer skips both and leaves the hint visible.
 */
#include "shell/glass/help_hint.h"

#include "platform/defaults/defaults.h"
#include "platform/icons/symbol_icon.h"
#include "shell/glass/glass_environment.h"
#include "shell/glass/glass_look.h"

#include <QPainter>

namespace mirovane {

namespace {

constexpr double kSymbolPoints = 12;
constexpr double kInset = 3;

} // namespace

const QString HelpHint::key = QStringLiteral("showHelpHints");

HelpHint::HelpHint(const QString& text, QWidget* parent)
    : HelpHint(text, GlassEnvironment::defaults(), parent)
{
}

HelpHint::HelpHint(const QString& text, platform::Defaults* defaults, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_defaults(defaults)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setToolTip(text);
    setAccessibleName(text);
    setFixedSize(sizeHint());
    if (m_defaults)
        m_observer = m_defaults->observe(key, [this] { follow(); });
    // Applies the current value without relying on observe() to report it. Under a parent not yet
    // shown this only settles whether the hint appears with it.
    follow();
}

HelpHint::~HelpHint()
{
    // The observer's lambda holds `this`, so it must be gone before the object is.
    if (m_defaults)
        m_defaults->unobserve(m_observer);
}

bool HelpHint::enabled(const platform::Defaults* defaults)
{
    if (!defaults)
        return true;
    return defaults->value(key).toBool().value_or(true);
}

QSize HelpHint::sizeHint() const
{
    // 18 points a side: the symbol's 12 and an inset of 3 at each edge.
    const int side = int(kSymbolPoints + 2 * kInset);
    return QSize(side, side);
}

void HelpHint::follow()
{
    setVisible(enabled(m_defaults));
}

void HelpHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap symbol = platform::symbolIcon(
        QStringLiteral("info.circle"), kSymbolPoints, GlassLook::white(0.55), devicePixelRatioF());
    painter.drawPixmap(QPointF(kInset, kInset), symbol);
}

} // namespace mirovane
