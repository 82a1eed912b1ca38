/*
 * Converts between surface points and Qt point sizes through one resolution, so that setting and
 * measuring agree: at 96 dpi, 72 points become Qt size 54, and 54 * 96 / 72 gives 72 again.
 */
#include "prompter/font_points.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace mirovane {

namespace {

// The resolution Qt's text layout converts point sizes with.
double layoutDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return std::round(screen->logicalDotsPerInchY());
    return 100.0;
}

} // namespace

double fontPoints(const QFont& font)
{
    // Qt reports -1 here for a font sized in points.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * layoutDpi() / 72.0;
}

double qtPointSize(double points)
{
    // The floor keeps the size positive, as setPointSizeF requires.
    return std::max(points, 0.1) * 72.0 / layoutDpi();
}

void setFontPoints(QFont& font, double points)
{
    font.setPointSizeF(qtPointSize(points));
}

} // namespace mirovane
