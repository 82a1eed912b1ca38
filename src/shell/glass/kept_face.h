#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace mirovane {

// A widget's own drawing, kept as an image while its size, pixel ratio, font and the state that
// decides it (`key`) stay the same. Over a stage that repaints at 120 Hz, antialiased paths and
// text cost far more than one blend of the kept picture.
class KeptFace {
public:
    // Paints the face into `target`, drawing it anew with `paint(QPainter&)` when it changed.
    template <typename Paint> void draw(const QWidget& widget, QPainter& target, const QByteArray& key, Paint&& paint)
    {
        const double ratio = widget.devicePixelRatioF();
        const QSize pixels(int(std::ceil(widget.width() * ratio)), int(std::ceil(widget.height() * ratio)));
        if (pixels.isEmpty())
            return;
        if (m_face.isNull() || key != m_key || m_face.size() != pixels || m_face.devicePixelRatio() != ratio
            || widget.font() != m_font) {
            QImage face(pixels, QImage::Format_ARGB32_Premultiplied);
            face.setDevicePixelRatio(ratio);
            face.fill(Qt::transparent);
            QPainter painter(&face);
            painter.setFont(widget.font());
            paint(painter);
            painter.end();
            m_face = face;
            m_key = key;
            m_font = widget.font();
        }
        target.drawImage(QPointF(0, 0), m_face);
    }
    // The next draw paints anew, for a change the key does not hold.
    void clear() { m_face = QImage(); }

private:
    QImage m_face;
    QByteArray m_key;
    QFont m_font;
};

} // namespace mirovane
