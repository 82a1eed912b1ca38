#pragma once

#include <QByteArray>
#include <QImage>
#include <utility>

namespace mirovane {

// Pictures that many widgets of one look draw alike (a blurred shadow, the glass of one size):
// made once for the process and kept within a memory budget, so that a rebuilt bar or a new
// stage takes them instead of drawing and blurring them again. For the GUI thread only.
namespace KeptImages {

// A null image when none is kept under `key`.
QImage find(const QByteArray& key);
void keep(const QByteArray& key, const QImage& image);

// A key of a kind and the numbers that decide the picture. Their bytes, not their text: holders
// make their key on every paint.
template <typename... Numbers> QByteArray key(const char* kind, Numbers... numbers)
{
    QByteArray key(kind);
    key.reserve(key.size() + qsizetype(sizeof(double) * sizeof...(numbers)));
    const auto add = [&key](double number) { key.append(reinterpret_cast<const char*>(&number), sizeof number); };
    (add(double(numbers)), ...);
    return key;
}

// The picture kept under `key`, made with `make()` and kept when there is none.
template <typename Make> QImage findOrMake(const QByteArray& key, Make&& make)
{
    QImage image = find(key);
    if (image.isNull()) {
        image = make();
        keep(key, image);
    }
    return image;
}

// One holder's picture: taken from the kept ones, or made with `make()` and kept, whenever its
// key changes; while the key stays, the store is not asked.
class Held {
public:
    template <typename Make> const QImage& get(const QByteArray& key, Make&& make)
    {
        if (m_image.isNull() || key != m_key) {
            m_image = findOrMake(key, std::forward<Make>(make));
            m_key = key;
        }
        return m_image;
    }

private:
    QImage m_image;
    QByteArray m_key;
};

} // namespace KeptImages

} // namespace mirovane
