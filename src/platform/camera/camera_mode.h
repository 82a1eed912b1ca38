#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

namespace mirovane::platform {

// One picture size and rate a camera offers, raw or as JPEG. Pure.
struct CameraMode {
    int width = 0;
    int height = 0;
    int fpsNumerator = 30;
    int fpsDenominator = 1;
    bool jpeg = false;

    double fps() const { return fpsDenominator > 0 ? double(fpsNumerator) / fpsDenominator : 0; }
    bool operator==(const CameraMode&) const = default;

    // The mode for `quality`: "720", "1080" and "2160" ask for that size (16:9), anything else
    // for the largest size offered at 25 fps or more. Raw pictures win over JPEG at a size, then
    // the higher rate. Nothing when the size is not offered.
    static std::optional<CameraMode> choose(const QList<CameraMode>& offered, const QString& quality);

    // The size of the preview pictures for a stage of `stage` device pixels: the camera's
    // picture scaled to just cover it, each side rounded up to even pixels (never below the
    // stage, which then shows the pictures unscaled), never larger than the camera's own.
    static QSize previewSize(QSize camera, QSize stage);
};

} // namespace mirovane::platform
