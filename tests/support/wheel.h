#pragma once

#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace mirovane::test {

// One notch of a mouse wheel (downwards for a negative count) over the middle of `target`,
// delivered as the window system delivers it, so that an ignored event goes on to the parents.
inline void turnWheel(QWidget* target, int notches = -1)
{
    const QPointF local = QRectF(target->rect()).center();
    QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Not sendEvent(), which marks every event as sent by the program; those stay where they land.
    qApp->notify(target, &wheel);
}

} // namespace mirovane::test
