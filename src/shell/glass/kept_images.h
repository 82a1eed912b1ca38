#pragma once

#include <QByteArray>
#include <QImage>

namespace mirovane {

// Pictures that many widgets of one look draw alike (a blurred shadow, the glass of one size):
// made once for the process and kept within a memory budget, so that a rebuilt bar or a new
// stage takes them instead of drawing and blurring them again. For the GUI thread only.
namespace KeptImages {

// A null image when none is kept under `key`.
QImage find(const QByteArray& key);
void keep(const QByteArray& key, const QImage& image);

// A key of a kind and the numbers that decide the picture.
template <typename... Numbers> QByteArray key(const char* kind, Numbers... numbers)
{
    QByteArray key(kind);
    ((key += ' ', key += QByteArray::number(double(numbers), 'g', 17)), ...);
    return key;
}

} // namespace KeptImages

} // namespace mirovane
