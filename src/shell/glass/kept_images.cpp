#include "shell/glass/kept_images.h"

#include <QCache>

namespace mirovane::KeptImages {

namespace {

// In kilobytes: room for the shadows and glass of a few windows' panels at twice the pixels.
constexpr qsizetype kBudget = 48 * 1024;

QCache<QByteArray, QImage>& cache()
{
    static QCache<QByteArray, QImage> images(kBudget);
    return images;
}

} // namespace

QImage find(const QByteArray& key)
{
    const QImage* image = cache().object(key);
    return image ? *image : QImage();
}

void keep(const QByteArray& key, const QImage& image)
{
    if (image.isNull())
        return;
    cache().insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

} // namespace mirovane::KeptImages
