#pragma once

class QFont;

namespace mirovane {

// Font sizes in the settings are points of the drawing surface: one point is one
// device-independent pixel, whatever the screen's resolution. Qt's point sizes follow the
// screen's logical resolution instead, so prompter fonts are sized and measured through these.
double fontPoints(const QFont& font);
void setFontPoints(QFont& font, double points);
// The Qt point size that gives a font of that many points.
double qtPointSize(double points);

} // namespace mirovane
