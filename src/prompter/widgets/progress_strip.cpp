/*
 * Draws the model's progress as a rounded bar and turns left clicks and drags into seeks. The
 * pointer only sets the model's position; the fill is read from the model again at each paint,
 * after progressChanged asks for one.
 */
#include "prompter/widgets/progress_strip.h"

#include "app/app_model.h"
#include "app/mirovane_theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace mirovane {

ProgressStrip::ProgressStrip(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , model_(model)
{
    setFixedHeight(14);
    setAccessibleName(tr("Skriptposition"));
    connect(&model_, &AppModel::progressChanged, this, &ProgressStrip::refresh);
    refresh();
}

double ProgressStrip::fillWidth(double width, double progress)
{
    // std::clamp would let NaN through, as its comparisons all fail.
    if (std::isnan(progress))
        return 0;
    return width * std::clamp(progress, 0.0, 1.0);
}

double ProgressStrip::fraction(double x, double width)
{
    // Avoids dividing by zero before the strip has a width. Normally x = 95 on a width of 380
    // gives 0.25.
    const double f = width < 1 ? x : x / width;
    return std::clamp(f, 0.0, 1.0);
}

void ProgressStrip::refresh()
{
    // std::lround has no defined result for NaN.
    const double progress = std::isnan(model_.progress()) ? 0.0 : model_.progress();
    setAccessibleDescription(tr("%1 Prozent").arg(std::lround(progress * 100)));
    update();
}

void ProgressStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Centres the 3 high bar: at a height of 14 it starts at 5.5.
    const double y = height() / 2.0 - 1.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.14f));
    painter.drawRoundedRect(QRectF(0, y, width(), 3), 1.5, 1.5);
    const double fill = fillWidth(width(), model_.progress());
    if (fill > 0) {
        painter.setBrush(MirovaneTheme::blue());
        painter.drawRoundedRect(QRectF(0, y, fill, 3), 1.5, 1.5);
    }
}

void ProgressStrip::seekTo(double x)
{
    model_.seek(fraction(x, width()));
}

void ProgressStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    seekTo(event->position().x());
    event->accept();
}

void ProgressStrip::mouseMoveEvent(QMouseEvent* event)
{
    // A drag that began here keeps reporting outside the strip; fraction() holds it to the ends.
    if (event->buttons().testFlag(Qt::LeftButton))
        seekTo(event->position().x());
    event->accept();
}

} // namespace mirovane
