#pragma once

#include <QImage>
#include <QWidget>

// Resources of a static library must be pulled in by name, from the global namespace.
inline void initGlassResources()
{
    Q_INIT_RESOURCE(ui);
}

namespace mirovane::test {

// The widget drawn alone into a transparent image of its size at pixel ratio 1.
inline QImage renderedAlone(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

} // namespace mirovane::test

#include <QCoreApplication>
#include <QMouseEvent>

namespace mirovane::test {

// A left click at `pos`, delivered straight to the widget.
inline void click(QWidget& widget, const QPoint& pos)
{
    const QPointF local(pos);
    const QPointF global = widget.mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &release);
}

// Counts the emissions of a signal and keeps the last argument.
template <typename Sender, typename Signal> struct SignalCount {
    SignalCount(Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, sender, [this](auto... arguments) {
            ++count;
            ((last = QVariant::fromValue(arguments)), ...);
        });
    }
    int count = 0;
    QVariant last;
};

} // namespace mirovane::test
