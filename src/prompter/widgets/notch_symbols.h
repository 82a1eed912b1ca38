#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace mirovane {

// The notch bar's symbols, bundled as SVG and keyed by their symbol names ("play.fill", "pin",
// "xmark", …).
struct NotchSymbols {
    // The SVG source of a symbol; empty for a name the bar does not use.
    static QByteArray svg(const QString& name);
    // The symbol in `colour`, `points` high (and as wide as its shape), at the device pixel ratio.
    static QImage image(const QString& name, double points, const QColor& colour, double devicePixelRatio);
};

} // namespace mirovane
