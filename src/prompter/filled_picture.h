#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;

namespace mirovane {

// Draws a picture scaled to fill a rectangle, cut at the sides that overflow, mirrored and
// flipped about the rectangle's centre as asked. A picture that already has the rectangle's
// size in device pixels (the camera's, scaled in its pipeline) is copied, not resampled. The
// turned copy lives in one buffer kept from picture to picture, so a repaint without a new
// picture costs no turning.
class FilledPicture {
public:
    // Where a picture goes. Unscaled: `source` (picture pixels) is copied 1:1 to `target`
    // (device pixels), both inside the picture and the rectangle. Scaled: the whole picture
    // is drawn into `target` (logical units) and cut to the rectangle.
    struct Placement {
        bool unscaled = false;
        QRectF target;
        QRectF source;
    };
    // `bounds` in logical units, `ratio` device pixels per unit. Within a device pixel of its
    // own size at the edges, a picture is shown unscaled: a pixel dropped there is not seen,
    // resampling every pixel is.
    static Placement place(QSizeF picture, const QRectF& bounds, double ratio);

    // `veil`, a colour with alpha, is laid over the whole rectangle after the picture, as a
    // fillRect would. On an opaque picture shown unscaled it is laid into the copy that turns
    // the picture, with the painter's own arithmetic: a mirrored picture costs one pass over
    // its pixels less.
    void paint(QPainter& painter, const QImage& image, const QRectF& bounds, bool mirror, bool flip,
        const QColor& veil = Qt::transparent);

private:
    const QImage& prepared(const QImage& image, bool mirror, bool flip, quint32 veil);

    QImage turned_;
    qint64 turnedKey_ = 0; // the picture turned_ holds
    bool turnedMirror_ = false;
    bool turnedFlip_ = false;
    quint32 turnedVeil_ = 0; // premultiplied
};

} // namespace mirovane
