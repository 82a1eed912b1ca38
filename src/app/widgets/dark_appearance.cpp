#include "app/widgets/dark_appearance.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace mirovane {

namespace {

class DarkStyle : public QProxyStyle {
public:
    DarkStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
    }

    void drawPrimitive(
        PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox || option->state & (State_On | State_NoChange))
            return;
        // Fusion outlines the box a shade darker than the window: on a dark menu or panel an
        // empty box vanishes. A ticked one shows its mark and keeps Fusion's look.
        const bool enabled = option->state & State_Enabled;
        QColor line = option->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
        line.setAlphaF(enabled ? 0.6 : 0.45);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(line, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -1.5, -1.5), 1.5, 1.5);
        painter->restore();
    }
};

} // namespace

QPalette DarkAppearance::palette()
{
    QPalette palette;
    const QColor window(0x1c, 0x1d, 0x22);
    const QColor base(0x14, 0x15, 0x19);
    const QColor text(0xec, 0xee, 0xf2);
    const QColor blue(0x2f, 0x7c, 0xf6);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window.lighter(120));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, blue);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, blue);
    // Qt derives the placeholder from its light palette: near black, unreadable on the dark fields.
    palette.setColor(QPalette::PlaceholderText, QColor(0x86, 0x89, 0x91));

    // Disabled: grey text on the same backgrounds. Fusion draws disabled text a second time,
    // offset, in the Light colour; on a dark palette that reads as embossed and brighter than
    // enabled text, so Light takes the background there.
    const QColor dimmed(0x6e, 0x71, 0x78);
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, dimmed);
    palette.setColor(QPalette::Disabled, QPalette::Light, window);
    palette.setColor(QPalette::Disabled, QPalette::Midlight, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, base);
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    palette.setColor(QPalette::Disabled, QPalette::Button, window.lighter(120));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(140));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, dimmed);
    return palette;
}

QStyle* DarkAppearance::style()
{
    return new DarkStyle;
}

void DarkAppearance::apply(QApplication& app)
{
    app.setStyle(style());
    app.setPalette(palette());
}

} // namespace mirovane
